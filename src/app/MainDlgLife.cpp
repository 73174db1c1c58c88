// The main window's life: the notification-area icon and its menu, hiding
// there on minimise and close, the exit confirmation and the end of the
// session.
#include "app/MainDlg.h"

#include "platform/IdleTimeProviders.h"
#include "platform/StatusNotifierItem.h"

#include "controls/VYUtilWin.h"
#include "controls/VyColorTabs.h"
#include "platform/DesktopNotification.h"
#include "presentation/Prompter.h"
#include "storage/Settings.h"
#include "storage/VyIni.h"
#include "util/VYMessages.h"
#include "util/VYUtil.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

void TMainDlg::BuildTray()
{
  popTray = new QMenu(this);
  QAction* Open = popTray->addAction(QStringLiteral("Öffnen..."));
  QFont Bold = Open->font();
  Bold.setBold(true);
  Open->setFont(Bold);
  connect(Open, &QAction::triggered, this, &TMainDlg::RestoreFromTray);
  popTray->setDefaultAction(Open);
  popTray->addSeparator();
  const char* Starts[3] = {"&Aktivpause starten", "Augen&relaxing starten", "&Redizarud starten"};
  for (int I = 0; I < 3; ++I)
    connect(popTray->addAction(QString::fromUtf8(Starts[I])), &QAction::triggered, this, [this, I] { StartRandom(I); });
  popTray->addAction(acStatistics);
  popTray->addSeparator();
  popTray->addAction(acTogglePause);
  popTray->addMenu(BuildTimedPauseMenu(popTray));
  popTray->addSeparator();
  popTray->addAction(acExit);

  CreateTaskIcon();
}

void TMainDlg::CreateTaskIcon()
{
  // The theme's name for SNI hosts (their icon lookup), the pixmaps for all.
  TaskIcon = new QSystemTrayIcon(QIcon::fromTheme(QStringLiteral("movanto"), windowIcon()), this);
  TaskIcon->setContextMenu(popTray);
  const auto Clicked = [this] {
    // a left click while no modal window is open
    if (TPrompterDlg* Prompter = TPrompterDlg::Shown())
      Prompter->TakeKeyboard();
    else if (!QApplication::activeModalWidget())
      RestoreFromTray();
  };
  connect(TaskIcon, &QSystemTrayIcon::activated, this, [Clicked](QSystemTrayIcon::ActivationReason Reason) {
    if (Reason == QSystemTrayIcon::Trigger)
      Clicked();
  });
  // On Wayland sessions the panels are StatusNotifierItem hosts that may
  // start after the program, which Qt's icon never learns: an item of our
  // own, registered whenever a host's watcher appears.
  if (!FSni && IsWaylandSession()) {
    FSni = new TStatusNotifierItem(FInfo.ProductName, popTray, this);
    FSni->SetIcon(QStringLiteral("movanto"), windowIcon());
    connect(FSni, &TStatusNotifierItem::Activated, this, Clicked);
  }
}

bool TMainDlg::TrayAvailable() const { return FSni ? FSni->Registered() : QSystemTrayIcon::isSystemTrayAvailable(); }

void TMainDlg::ShowTrayIcon()
{
  TaskIcon->setToolTip(TrayHint());
  if (FSni)
    FSni->SetToolTip(TrayHint());
  else
    TaskIcon->show();
  FInTray = TrayAvailable();
  // The panel may come after the program (at login) or go away: watched
  // every few seconds.
  if (!FTrayWatch) {
    FTrayWatch = new QTimer(this);
    FTrayWatch->setInterval(kTrayWatchMs);
    FTrayWatch->setTimerType(Qt::VeryCoarseTimer);
    connect(FTrayWatch, &QTimer::timeout, this, &TMainDlg::WatchTray);
  }
  FTrayWatch->start();
}

void TMainDlg::WatchTray()
{
  if (FEnding)
    return;
  const bool Available = TrayAvailable();
  if (FSni)
    FSni->SetToolTip(TaskIcon->toolTip());
  else if (Available && !FInTray) {
    // A new icon: Qt chooses between StatusNotifierItem and XEmbed when the
    // icon is made, and the one made without a tray may show nowhere.
    delete TaskIcon;
    CreateTaskIcon();
    TaskIcon->setToolTip(TrayHint());
    TaskIcon->show();
  }
  FInTray = Available;
  // Without a panel, a window hidden there would be out of reach: it comes
  // back, shown.
  if (!Available && isHidden()) {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    WndFromTaskIco(this);
    show();
  }
}

void TMainDlg::SetTitle()
{
  setWindowTitle(ApplicationTitle());
  ColorTabs->SetActivePageIndexFromPageControl(piActivePause);
  EvVyColorTabsChange();
  ColorTabs->update();
}

void TMainDlg::EvVyColorTabsChange()
{
  if (TVyColorPage* Page = ColorTabs->ActivePage())
    pcMain->setCurrentIndex(Page->SourceIndex());
}

void TMainDlg::ShowBaloon(bool ShowAlways)
{
  if (!ShowAlways) {
    TVyIni Ini(FIniName);
    FSettings->LoadKey(Ini, skShowBaloonCount);
    if (FSettings->ShowBaloonCount > 2)
      return;
    ++FSettings->ShowBaloonCount;
    FSettings->SaveKey(Ini, skShowBaloonCount);
  }
  TellUser(QStringLiteral("Mit dem Hantel-Icon können Sie %1 wieder öffnen, wenn Sie es geschlossen oder "
                          "minimiert haben. Sie finden das Icon im Infobereich der Taskleiste neben der Uhr.")
               .arg(FInfo.ProductName),
           QSystemTrayIcon::Information, 60000);
}

void TMainDlg::TellUser(const QString& Text, QSystemTrayIcon::MessageIcon Icon, int TimeoutMs)
{
  TDesktopNotification Note;
  Note.AppName = FInfo.ProductName;
  Note.Title = FInfo.ProductName;
  Note.Text = Text;
  Note.IconName = ProgramIconName();
  Note.IconFile = ProgramIconFile();
  Note.TimeoutMs = TimeoutMs;
  // Without a notification daemon the tray icon shows the balloon itself.
  ShowDesktopNotification(Note, [TrayIcon = QPointer<QSystemTrayIcon>(TaskIcon), Note, Icon] {
    if (TrayIcon)
      TrayIcon->showMessage(Note.Title, Note.Text, Icon, Note.TimeoutMs);
  });
}

void TMainDlg::acExitExecute()
{
  AllowClose = true;
  close();
}

void TMainDlg::closeEvent(QCloseEvent* Event)
{
  if (FEnding) {
    Event->accept();
    return;
  }
  if (!AllowClose) {
    // closing only hides the window in the notification area
    Event->ignore();
    ApplicationEvents1Minimize();
    return;
  }
  const QString Text = QStringLiteral(
                           "Wenn Sie %1 beenden, werden keine Übungen mehr zeitgesteuert ausgeführt. Mit \"%2\" können "
                           "Sie das Fenster schließen, ohne das Programm zu beenden.\r\n\r\n%1 wirklich beenden?")
                           .arg(FInfo.ProductName, acMinimize->text());
  AllowClose = VYMessageBox(Text, TMsgIcon::Question, TMsgButtons::YesNo) == TMsgResult::Yes;
  if (!AllowClose) {
    Event->ignore();
    return;
  }
  Event->accept();
  EndProgram();
}

void TMainDlg::EndProgram()
{
  FEnding = true;
  if (FTrayWatch)
    FTrayWatch->stop();
  TaskIcon->hide();
  // exit() rather than quit(): quitting would ask every window to close again
  QApplication::exit(0);
}

void TMainDlg::changeEvent(QEvent* Event)
{
  QWidget::changeEvent(Event);
  if (Event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) && TrayAvailable())
    QTimer::singleShot(0, this, &TMainDlg::ApplicationEvents1Minimize);
}

void TMainDlg::ApplicationEvents1Minimize()
{
  SaveSettings();
  if (!TrayAvailable()) {
    // Without a notification area the window stays reachable in the task bar.
    showMinimized();
    TellNoTrayOnce();
    return;
  }
  WndToTaskIco();
  hide();
  ShowBaloon(false);
}

void TMainDlg::TellNoTrayOnce()
{
  TVyIni Ini(FIniName);
  FSettings->LoadKey(Ini, skNoTrayInfoShown);
  if (FSettings->NoTrayInfoShown)
    return;
  FSettings->NoTrayInfoShown = true;
  FSettings->SaveKey(Ini, skNoTrayInfoShown);
  VYMessageBox(QStringLiteral("Diese Arbeitsumgebung zeigt keinen Infobereich (Tray) an. %1 bleibt deshalb beim "
                              "Schließen und Minimieren als Fenster in der Taskleiste, damit Sie es jederzeit "
                              "wieder öffnen können. Beenden können Sie %1 über \"Beenden\".")
                   .arg(FInfo.ProductName),
               TMsgIcon::Information, TMsgButtons::Ok);
}

void TMainDlg::RestoreFromTray()
{
  // With the prompter up the user comes to answer it.
  if (TPrompterDlg* Prompter = TPrompterDlg::Shown()) {
    Prompter->TakeKeyboard();
    return;
  }
  setWindowState(windowState() & ~Qt::WindowMinimized);
  WndFromTaskIco(this);
  show();
  raise();
  activateWindow();
}

void TMainDlg::SessionEnding()
{
  // No confirmation: save, remove the icon, end.
  SaveSettings();
  AllowClose = true;
  EndProgram();
}

void TMainDlg::showEvent(QShowEvent* Event)
{
  QWidget::showEvent(Event);
  if (!FPlaced && !Event->spontaneous()) {
    // Centred in the screen's free area (a panel takes its share), once:
    // later showings come back where the user left the window.
    FPlaced = true;
    if (const QScreen* Screen = screen())
      move(Screen->availableGeometry().center() - rect().center());
  }
  for (TExercisePage& P : Pages)
    LV_MaximizeColumn(P.ListView, 0);
  if (QCoreApplication::closingDown())
    return;
  QTimer::singleShot(0, this, [this] {
    if (ShowHealthDisclaimer) {
      ShowHealthDisclaimer = false;
      VYMessageBox(GetHealthDisclaimer(), TMsgIcon::Information, TMsgButtons::Ok);
    }
    if (FSettings->OnlineUpdate) {
      FOnlineUpdate->SetUi(Hooks.UpdateUi);
      FOnlineUpdate->Execute(false);
    }
  });
}
