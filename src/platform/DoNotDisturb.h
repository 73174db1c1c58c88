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

// The desktop's: the X server's active window (our own windows never count)
// and the notification server's or GNOME's do-not-disturb.
class TDesktopDoNotDisturb : public TDoNotDisturb {
public:
  QString Reason() override;
};

// Not owned; nullptr: nothing holds a prompter back.
void SetDoNotDisturbSource(TDoNotDisturb* Source);
TDoNotDisturb* DoNotDisturbSource();

// The parts of the desktop's answer.
// The window the window manager calls active is in full screen and belongs
// to another program (X11, also through XWayland; false on other platforms).
bool ActiveWindowFullScreen();
// The notification server says "Inhibited" (where it offers the property);
// asked without starting a server.
bool NotificationsInhibited();
// GNOME's notification banners are switched off.
bool GnomeBannersOff();

// The screen for the prompter and the exercise window: the one the desktop
// calls primary; where the desktop names none, the one with the mouse pointer.
QScreen* DesktopPrimaryScreen();
