// Movanto's main routine: one instance per user, the main window in the
// notification area, an orderly end with the session.
#include "app/MainDlg.h"
#include "app/SettingsDlg.h"
#include "controls/VYUtilWin.h"
#include "online/OnlineDialogs.h"
#include "platform/DoNotDisturb.h"
#include "platform/IdleTimeProviders.h"
#include "platform/QtMessageBox.h"
#include "platform/SessionEnd.h"
#include "platform/SingleInstance.h"
#include "platform/WebContentView.h"
#include "presentation/ExercisesDlg.h"
#include "sound/AudioOutput.h"
#include "sound/SoundChannels.h"
#include "storage/Settings.h"
#include "util/VYUtil.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <optional>

int main(int argc, char* argv[])
{
  // Windows must be placed and kept on top, which Wayland doesn't allow
  // clients: use XWayland unless the user chose a platform.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && IsWaylandSession() && !qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "xcb");
  PrepareWebContentView();  // web exercises show their pages
  QApplication App(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Movanto"));
  QApplication::setOrganizationName(QStringLiteral("Brenholt"));
  QApplication::setApplicationVersion(QStringLiteral("3.5"));
  QApplication::setQuitOnLastWindowClosed(false);
  SetLocalFormat();
  QTranslator QtGerman;
  if (QtGerman.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&QtGerman);
  TQtMessageBoxHandler Boxes;
  SetMessageBoxHandler(&Boxes);

  int Result = 0;
  if (SingleInstanceCreate(QStringLiteral("BrenholtMovanto"), QStringLiteral("Movanto"), true)) {
    InstallSoundCardProbe();
    InstallSoundPlayerChannels();
    DefaultMainDlgHooks().ShowExerciseWindow = ShowExercisesDlg;
    DefaultMainDlgHooks().ShowOwnFoldersDialog = [](TSettings& Copy) {
      TSettingsDlg Dialog(MainFormVY());
      Dialog.SetSettings(Copy);
      if (Dialog.exec() != QDialog::Accepted)
        return false;
      Copy.Assign(Dialog.Settings());
      return true;
    };
    std::unique_ptr<TIdleTimeProvider> Idle = CreateIdleTimeProvider();
    SetIdleTimeProvider(Idle.get());
    TDesktopDoNotDisturb DoNotDisturb;
    SetDoNotDisturbSource(&DoNotDisturb);
    {
      // The hooks keep plain pointers to the online dialogs: they outlive the window.
      std::optional<TOnlineDialogs> OnlineDialogs;
      TMainDlg MainDlg;
      TOnlineDialogs& Online = OnlineDialogs.emplace(MainDlg.ProgramInfo());
      MainDlg.Hooks.UpdateUi = &Online;
      MainDlg.Hooks.ShowAbout = [&Online](const QString& HealthNotice) { Online.ShowAbout(HealthNotice); };
      SetMainFormVY(&MainDlg);
      MainDlg.SetTitle();
      QObject::connect(SingleInstanceNotifier(), &TSingleInstanceNotifier::RestoreRequested, &MainDlg,
                       &TMainDlg::RestoreFromTray);
      TSessionEndWatcher SessionEnd;
      QObject::connect(&SessionEnd, &TSessionEndWatcher::SessionEnding, &MainDlg, &TMainDlg::SessionEnding);
      MainDlg.ShowTrayIcon();
      MainDlg.StartTimer(true);
      if (MainDlg.ShowMainForm() || !MainDlg.TrayAvailable())
        MainDlg.show();
      Result = App.exec();
      SetMainFormVY(nullptr);
    }
    SetIdleTimeProvider(nullptr);
    SetDoNotDisturbSource(nullptr);
  }
  SingleInstanceClose();
  SetMessageBoxHandler(nullptr);
  return Result;
}
