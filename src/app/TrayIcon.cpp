#include "app/TrayIcon.h"

#include "controls/CountdownText.h"
#include "platform/DesktopNotification.h"
#include "platform/IdleTimeProviders.h"
#include "platform/StatusNotifierItem.h"
#include "platform/TrayWatch.h"
#include "presentation/Prompter.h"
#include "schedule/BreakScheduler.h"
#include "util/VYUtil.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <utility>

TTrayIcon::TTrayIcon(QWidget* Window, const TBreakScheduler& Scheduler, const QString& ProductName, QAction* Statistics,
                     QAction* TogglePause, QMenu* TimedPause, QAction* Exit)
    : QObject(Window), FWindow(Window), FScheduler(Scheduler), FProductName(ProductName)
{
  setObjectName(QStringLiteral("TrayIcon"));
  FMenu = new QMenu(Window);
  FMenu->setObjectName(QStringLiteral("popTray"));
  QAction* Open = FMenu->addAction(QStringLiteral("Öffnen..."));
  QFont Bold = Open->font();
  Bold.setBold(true);
  Open->setFont(Bold);
  connect(Open, &QAction::triggered, this, &TTrayIcon::RestoreRequested);
  FMenu->setDefaultAction(Open);
  FMenu->addSeparator();
  const struct {
    const char* Caption;
    TExerciseType Kind;
  } Starts[] = {{"&Aktivpause starten", etActivePause},
                {"Augen&relaxing starten", etEyeRelaxing},
                {"&Redizarud starten", etRedizarud}};
  for (const auto& S : Starts)
    connect(FMenu->addAction(QString::fromUtf8(S.Caption)), &QAction::triggered, this,
            [this, Kind = S.Kind] { emit StartRequested(Kind); });
  FMenu->addAction(Statistics);
  FMenu->addSeparator();
  FMenu->addAction(TogglePause);
  if (TimedPause) {
    TimedPause->setParent(FMenu, TimedPause->windowFlags());
    FMenu->addMenu(TimedPause);
  }
  FMenu->addSeparator();
  FMenu->addAction(Exit);
  CreateIcon();
  // The hint follows the countdown: at once when the state changes, else
  // every ten seconds.
  connect(&Scheduler, &TBreakScheduler::StateChanged, this, [this] {
    if (FScheduler.State() != TBreakScheduler::ssCreating)
      SetHint();
  });
  connect(&Scheduler, &TBreakScheduler::Ticked, this, &TTrayIcon::ShowCountdown);
}

void TTrayIcon::CreateIcon()
{
  // The theme's name for SNI hosts (their icon lookup), the pixmaps for all.
  FIcon = new QSystemTrayIcon(QIcon::fromTheme(QStringLiteral("movanto"), FWindow->windowIcon()), this);
  FIcon->setObjectName(QStringLiteral("TaskIcon"));
  FIcon->setContextMenu(FMenu);
  const auto Clicked = [this] {
    // a left click while no modal window is open
    if (TPrompterDlg* Prompter = TPrompterDlg::Shown())
      Prompter->TakeKeyboard();
    else if (!QApplication::activeModalWidget())
      emit RestoreRequested();
  };
  connect(FIcon, &QSystemTrayIcon::activated, this, [Clicked](QSystemTrayIcon::ActivationReason Reason) {
    if (Reason == QSystemTrayIcon::Trigger)
      Clicked();
  });
  // On Wayland sessions the panels are StatusNotifierItem hosts that may
  // start after the program, which Qt's icon never learns: an item of our
  // own, registered whenever a host's watcher appears.
  if (!FSni && IsWaylandSession()) {
    FSni = new TStatusNotifierItem(FProductName, FMenu, this);
    FSni->SetIcon(QStringLiteral("movanto"), FWindow->windowIcon());
    connect(FSni, &TStatusNotifierItem::Activated, this, Clicked);
  }
}

bool TTrayIcon::Available() const { return FSni ? FSni->Registered() : QSystemTrayIcon::isSystemTrayAvailable(); }

QString TTrayIcon::Hint() const { return FWindow->windowTitle() + QStringLiteral(" - ") + CountdownText(FScheduler); }

void TTrayIcon::SetHint()
{
  FLastHintUpdate = 0;
  PutHint(Hint());
}

void TTrayIcon::PutHint(const QString& Text)
{
  FIcon->setToolTip(Text);
  if (FSni)
    FSni->SetToolTip(Text);
}

void TTrayIcon::ShowCountdown()
{
  // A new hint is a message to the desktop's tray, and the program runs all day.
  if (++FLastHintUpdate < 10 && FScheduler.SecondsToGo() > 0)
    return;
  FLastHintUpdate = 0;
  // While the prompter waits this runs every second: only news go out.
  const QString Text = Hint();
  if (Text != FIcon->toolTip())
    PutHint(Text);
}

void TTrayIcon::Show()
{
  PutHint(Hint());
  if (!FSni)
    FIcon->show();
  FInTray = Available();
  // The panel may come after the program (at login) or go away: the desktop
  // tells (a StatusNotifierItem host's watcher on the bus, an XEmbed tray's
  // selection on the X server).
  if (std::exchange(FFollowing, true))
    return;
  if (FSni) {
    connect(FSni, &TStatusNotifierItem::RegisteredChanged, this, &TTrayIcon::TrayChanged);
  } else {
    auto* Watch = new TTrayWatch(this);
    connect(Watch, &TTrayWatch::Changed, this, &TTrayIcon::TrayChanged);
  }
}

void TTrayIcon::TrayChanged()
{
  if (FEnded)
    return;
  const bool Now = Available();
  if (!FSni && Now && !FInTray) {
    // A new icon: Qt chooses between StatusNotifierItem and XEmbed when the
    // icon is made, and the one made without a tray may show nowhere.
    delete FIcon;
    CreateIcon();
    FIcon->setToolTip(Hint());
    FIcon->show();
  }
  FInTray = Now;
  if (!Now)
    emit NoTray();
}

void TTrayIcon::End()
{
  FEnded = true;
  FIcon->hide();
}

QString TTrayIcon::ProgramIconName()
{
  if (QIcon::hasThemeIcon(QStringLiteral("movanto")))
    return QStringLiteral("movanto");
  return QUrl::fromLocalFile(AppDirAnd(QStringLiteral("Data/Images/movanto_48.png"))).toString();
}

QString TTrayIcon::ProgramIconFile()
{
  // The installed theme's picture, else the one beside the program.
  for (const QString& File : {QStringLiteral("/usr/share/icons/hicolor/48x48/apps/movanto.png"),
                              AppDirAnd(QStringLiteral("Data/Images/movanto_48.png"))})
    if (QFileInfo::exists(File))
      return File;
  return QString();
}

void TTrayIcon::TellUser(const QString& Text, QSystemTrayIcon::MessageIcon Icon, int TimeoutMs)
{
  TDesktopNotification Note;
  Note.AppName = FProductName;
  Note.Title = FProductName;
  Note.Text = Text;
  Note.IconName = ProgramIconName();
  Note.IconFile = ProgramIconFile();
  Note.TimeoutMs = TimeoutMs;
  Tell(Note, Icon);
}

void TTrayIcon::Tell(const TDesktopNotification& Note, QSystemTrayIcon::MessageIcon Icon)
{
  // Without a notification daemon the tray icon shows the balloon itself
  // (one that is not shown has none).
  ShowDesktopNotification(Note, [TrayIcon = QPointer<QSystemTrayIcon>(FIcon), Note, Icon] {
    if (TrayIcon && TrayIcon->isVisible())
      TrayIcon->showMessage(Note.Title, Note.Text, Icon, Note.TimeoutMs < 0 ? 10000 : Note.TimeoutMs);
  });
}
