// The main window's life: its tray icon, hiding there on minimise and
// close (or staying in the task bar without a tray), the exit confirmation
// and the end of the session.
#include "app/MainDlg.h"

#include "app/TrayIcon.h"
#include "controls/VYUtilWin.h"
#include "controls/VyColorTabs.h"
#include "presentation/Prompter.h"
#include "storage/Settings.h"
#include "storage/VyIni.h"
#include "util/VYMessages.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

void TMainDlg::BuildTray()
{
  FTray = new TTrayIcon(this, *FScheduler, FInfo.ProductName, acStatistics, acTogglePause, BuildTimedPauseMenu(this),
                        acExit);
  connect(FTray, &TTrayIcon::RestoreRequested, this, &TMainDlg::RestoreFromTray);
  connect(FTray, &TTrayIcon::StartRequested, this, [this](TExerciseType Kind) {
    StartRandom(Kind == etActivePause ? piActivePause : Kind == etEyeRelaxing ? piEyeRelaxing : piRedizarud);
  });
  // Without a panel, a window hidden there would be out of reach: it comes
  // back, shown.
  connect(FTray, &TTrayIcon::NoTray, this, [this] {
    if (!FEnding && isHidden()) {
      setWindowState(windowState() & ~Qt::WindowMinimized);
      WndFromTaskIco(this);
      show();
    }
  });
}

void TMainDlg::ShowTrayIcon() { FTray->Show(); }

bool TMainDlg::TrayAvailable() const { return FTray->Available(); }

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
  FTray->TellUser(QStringLiteral("Mit dem Hantel-Icon können Sie %1 wieder öffnen, wenn Sie es geschlossen oder "
                                 "minimiert haben. Sie finden das Icon im Infobereich der Taskleiste neben der Uhr.")
                      .arg(FInfo.ProductName),
                  QSystemTrayIcon::Information, 60000);
}

void TMainDlg::acExitExecute()
{
  FAllowClose = true;
  close();
}

void TMainDlg::closeEvent(QCloseEvent* Event)
{
  if (FEnding) {
    Event->accept();
    return;
  }
  if (!FAllowClose) {
    // closing only hides the window in the notification area
    Event->ignore();
    ApplicationEvents1Minimize();
    return;
  }
  const QString Text = QStringLiteral(
                           "Wenn Sie %1 beenden, werden keine Übungen mehr zeitgesteuert ausgeführt. Schließen Sie nur "
                           "das Fenster, bleibt %1 im Infobereich und startet die Übungen weiter.\r\n\r\n%1 "
                           "wirklich beenden?")
                           .arg(FInfo.ProductName);
  FAllowClose = VYMessageBox(Text, TMsgIcon::Question, TMsgButtons::YesNoDefaultNo) == TMsgResult::Yes;
  if (!FAllowClose) {
    Event->ignore();
    return;
  }
  Event->accept();
  EndProgram();
}

void TMainDlg::EndProgram()
{
  FEnding = true;
  FTray->End();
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
  FAllowClose = true;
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
    if (FShowHealthDisclaimer) {
      FShowHealthDisclaimer = false;
      VYMessageBox(GetHealthDisclaimer(), TMsgIcon::Information, TMsgButtons::Ok);
    }
    if (FSettings->OnlineUpdate) {
      FOnlineUpdate->SetUi(FHooks.UpdateUi);
      FOnlineUpdate->Execute(false);
    }
  });
}
