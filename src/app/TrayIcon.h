#pragma once
// The program's icon in the notification area: its menu, its tooltip (the
// window's title and the countdown), following a tray that appears after the
// program or goes away (the desktop tells; nothing is asked on a timer), and
// telling the user through a desktop notification or, where no notification
// daemon answers, the icon's balloon.

#include "catalogue/Exercise.h"

#include <QObject>
#include <QSystemTrayIcon>

class QAction;
class QMenu;
class QWidget;
class TBreakScheduler;
class TStatusNotifierItem;
struct TDesktopNotification;

class TTrayIcon : public QObject {
  Q_OBJECT

public:
  // The menu: "Öffnen...", a random start of each kind, then the window's
  // statistics, pause, pause-for-a-while (a submenu, taken over; may be
  // null) and exit actions. The icon is Window's; its menu is a child of
  // Window.
  TTrayIcon(QWidget* Window, const TBreakScheduler& Scheduler, const QString& ProductName, QAction* Statistics,
            QAction* TogglePause, QMenu* TimedPause, QAction* Exit);

  // Whether the icon sits in a notification area now (on Wayland sessions:
  // whether a StatusNotifierItem host took our own item).
  bool Available() const;
  // Shows the icon and follows the tray from now on.
  void Show();
  // The program ends: the icon goes, nothing is watched any more.
  void End();
  // The tooltip: the window's title and what the countdown shows.
  QString Hint() const;
  // Puts the hint on the icon now (else it follows the countdown's ticks).
  void SetHint();
  // A desktop notification from the program, with its icon; the balloon
  // where no daemon takes it.
  void TellUser(const QString& Text, QSystemTrayIcon::MessageIcon Icon, int TimeoutMs);
  void Tell(const TDesktopNotification& Note, QSystemTrayIcon::MessageIcon Icon);

signals:
  // "Öffnen..." or a left click while no modal window is open.
  void RestoreRequested();
  void StartRequested(TExerciseType Kind);
  // The notification area went away, or a change left none.
  void NoTray();

private:
  void CreateIcon();
  // The desktop told of a tray that came or went.
  void TrayChanged();
  void ShowCountdown();
  // The tooltip of the icon, and of our own StatusNotifierItem where there is one.
  void PutHint(const QString& Text);
  // The program's icon for notifications: the theme's name where installed,
  // else the picture beside the program.
  static QString ProgramIconName();
  // The same picture as a file (empty when there is none).
  static QString ProgramIconFile();

  QWidget* FWindow;
  const TBreakScheduler& FScheduler;
  QString FProductName;
  QMenu* FMenu = nullptr;
  QSystemTrayIcon* FIcon = nullptr;
  TStatusNotifierItem* FSni = nullptr;  // Wayland sessions: our own StatusNotifierItem
  bool FFollowing = false;              // the tray's comings and goings are followed
  bool FInTray = false;
  bool FEnded = false;
  int FLastHintUpdate = 0;
};
