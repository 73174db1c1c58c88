#pragma once
// Whether the desktop wants no interruption now: the active window shows a
// program in full screen, or the desktop's do-not-disturb is on. The main
// window asks the installed source when a timed prompter is due; tests
// install a fake.

#include <QString>
#include <memory>

class QScreen;

class TDoNotDisturb {
public:
  virtual ~TDoNotDisturb() = default;
  // "Vollbild", "Nicht stören", or empty when a prompter may come.
  virtual QString Reason() = 0;
};

class TWaylandFullScreen;

// The desktop's: the X server's active window and the Wayland compositor's
// (our own windows never count), and the notification server's or GNOME's
// do-not-disturb.
class TDesktopDoNotDisturb : public TDoNotDisturb {
public:
  // Connects to the Wayland compositor, where the session has one.
  TDesktopDoNotDisturb();
  ~TDesktopDoNotDisturb() override;
  QString Reason() override;
  // Some source tells when another program's window is in full screen: the
  // compositor, or on an X11 session the X server.
  bool FullScreenKnown() const;
  // What tells it, for the log; empty when nothing does.
  QString FullScreenSourceName() const;

private:
  std::unique_ptr<TWaylandFullScreen> FWayland;
};

// Not owned; nullptr: nothing holds a prompter back.
void SetDoNotDisturbSource(TDoNotDisturb* Source);
TDoNotDisturb* DoNotDisturbSource();

// The parts of the desktop's answer.
// The window the window manager calls active is in full screen and belongs
// to another program (X11, also through XWayland; false on other platforms).
// Where the window manager names no active window (weston's), the topmost
// window over a screen that covers all of it counts.
bool ActiveWindowFullScreen();
// The topmost mapped window over one of the screens covers that screen
// entirely and is neither ours nor the desktop's background (X11 only).
bool X11ScreenCoveredByWindow();
// The notification server says "Inhibited" (where it offers the property);
// asked without starting a server.
bool NotificationsInhibited();
// The running notification server's own do-not-disturb: dunst paused
// (its control interface), mako in the mode "do-not-disturb" (as "makoctl
// mode" lists it). Other servers: false.
bool NotificationServerPaused();
// GNOME's notification banners are switched off.
bool GnomeBannersOff();

// The screen for the prompter and the exercise window: the one the desktop
// calls primary; where the desktop names none, the one with the mouse pointer
// (on Wayland: the one of the window the user works in, where the
// compositor tells).
QScreen* DesktopPrimaryScreen();
