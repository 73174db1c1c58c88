#pragma once
// Desktop notifications through the freedesktop notification service on the
// session bus. An icon embedded in an XEmbed tray has no notification of its
// own (Qt would draw a tooltip-like balloon beside it), so the program's hints
// go to the desktop's notification daemon, and only where none answers to
// the fallback the caller gives.

#include <QString>
#include <functional>

struct TDesktopNotification {
  QString AppName;
  QString Title;
  QString Text;
  QString IconName;    // a themed icon name such as "dialog-information", or a file URL
  QString IconFile;    // the same picture as a file, for daemons that find no theme icon (sent as "image-path")
  int TimeoutMs = -1;  // -1: the daemon's default
};

// Sends the notification without waiting for the answer; Fallback runs later
// on the event loop when there is no session bus or no daemon takes it.
void ShowDesktopNotification(const TDesktopNotification& Note, std::function<void()> Fallback);
