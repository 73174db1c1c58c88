// Movanto's main routine: one instance per user, the main window in the
// notification area, an orderly end with the session.
#include "app/CommandLine.h"
#include "app/MainDlg.h"
#include "app/SettingsDlg.h"
#include "controls/VYUtilWin.h"
#include "online/OnlineDialogs.h"
#include "platform/DoNotDisturb.h"
#include "platform/IdleTimeProviders.h"
#include "platform/MicrophoneUse.h"
#include "platform/QtMessageBox.h"
#include "platform/SessionAway.h"
#include "platform/SessionEnd.h"
#include "platform/SingleInstance.h"
#include "platform/WebContentView.h"
#include "presentation/ExercisesDlg.h"
#include "sound/AudioOutput.h"
#include "sound/SoundChannels.h"
#include "storage/Settings.h"
#include "util/ProgramName.h"
#include "util/VYMessages.h"
#include "util/VYUtil.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QTranslator>
#include <cstdio>
#include <optional>

namespace {
QtMessageHandler GQtHandler = nullptr;

// Messages that say nothing to the user: the web view's sharing of OpenGL
// contexts is asked for with the first web page on purpose (the driver is
// loaded only then), which Qt reports as late.
void QuietMessages(QtMsgType Type, const QMessageLogContext& Context, const QString& Text)
{
  if (Text.contains(QLatin1String("AA_ShareOpenGLContexts")))
    return;
  if (GQtHandler)
    GQtHandler(Type, Context, Text);
}
}

int main(int argc, char* argv[])
{
  {
    QStringList Args;
    for (int I = 1; I < argc; ++I)
      Args << QString::fromLocal8Bit(argv[I]);
    const TCommandLine Line = ParseCommandLine(Args, ProgramVersion());
    if (!Line.Run) {
      std::fputs(Line.Out.toLocal8Bit().constData(), stdout);
      std::fputs(Line.Err.toLocal8Bit().constData(), stderr);
      return Line.ExitCode;
    }
  }
  GQtHandler = qInstallMessageHandler(QuietMessages);
  // The web engine's start-up report and the page's console stay out of
  // stderr, and so does the engine's own logging below errors that end it.
  QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false\njs.info=false\njs.warning=false"));
  if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--log-level=3");
  // Windows must be placed and kept on top, which Wayland doesn't allow
  // clients: use XWayland unless the user chose a platform.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && IsWaylandSession() && !qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "xcb");
  PrepareWebContentView();  // web exercises show their pages
  QApplication App(argc, argv);
  QApplication::setApplicationName(ProgramName());
  QApplication::setOrganizationName(QStringLiteral("Brenholt"));
  QApplication::setApplicationVersion(ProgramVersion());
  // The menu entry's name: docks group the windows under it, notifications name it.
  QApplication::setDesktopFileName(QStringLiteral("example.brenholt.movanto"));
  QApplication::setQuitOnLastWindowClosed(false);
  SetLocalFormat();
  QTranslator QtGerman;
  if (QtGerman.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&QtGerman);
  TQtMessageBoxHandler Boxes;
  SetMessageBoxHandler(&Boxes);

  int Result = 0;
  if (SingleInstanceCreate(QStringLiteral("BrenholtMovanto"), QStringLiteral("Movanto"), true,
                           TMainDlg::SettingsFileName())) {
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
    if (Idle)
      std::fprintf(stderr, "movanto: Abwesenheit erkannt über %s\n", qPrintable(Idle->Name()));
    else
      std::fprintf(stderr, "movanto: keine Quelle für die Abwesenheit, der Timer zählt immer\n");
    {
      // The hooks keep plain pointers to the online dialogs: they outlive the window.
      std::optional<TOnlineDialogs> OnlineDialogs;
      TMainDlg MainDlg;
      TOnlineDialogs& Online = OnlineDialogs.emplace(MainDlg.ProgramInfo());
      MainDlg.Hooks.UpdateUi = &Online;
      Online.ProgInfo.AboutComment = TMainDlg::GetHealthDisclaimer();
      MainDlg.Hooks.ShowAbout = [&Online](const QString& HealthNotice) { Online.ShowAbout(HealthNotice); };
      SetMainFormVY(&MainDlg);
      MainDlg.SetTitle();
      QObject::connect(SingleInstanceNotifier(), &TSingleInstanceNotifier::RestoreRequested, &MainDlg,
                       &TMainDlg::RestoreFromTray);
      TSessionAwayWatcher Away;
      QObject::connect(&Away, &TSessionAwayWatcher::AwayChanged, &MainDlg, [&MainDlg, &Away](bool IsAway) {
        MainDlg.Scheduler().SetAway(IsAway, Away.Asleep() ? TStatsAwayKind::Asleep : TStatsAwayKind::Locked);
      });
      TSessionEndWatcher SessionEnd;
      QObject::connect(&SessionEnd, &TSessionEndWatcher::SessionEnding, &MainDlg, &TMainDlg::SessionEnding);
      MainDlg.ShowTrayIcon();
      MainDlg.SetIdleSourceKnown(Idle != nullptr);
      TMicrophoneUse Microphone;
      Microphone.Start();
      MainDlg.SetMicrophoneSource(&Microphone);
      MainDlg.Scheduler().Start(true);
      if (MainDlg.ShowMainForm() || !MainDlg.TrayAvailable())
        MainDlg.show();
      Result = App.exec();
      SetMainFormVY(nullptr);
    }
    SetIdleTimeProvider(nullptr);
    SetDoNotDisturbSource(nullptr);
  } else if (!SingleInstanceError().isEmpty()) {
    // Never end unseen: say why, in a box and for a terminal.
    const QString Text = QStringLiteral(
                             "Movanto kann nicht gestartet werden, weil nicht sichergestellt werden kann, "
                             "dass es nur einmal läuft.\r\n\r\n") +
                         SingleInstanceError();
    std::fprintf(stderr, "%s\n", qPrintable(QString(Text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))));
    VYMessageBox(Text, TMsgIcon::Error, TMsgButtons::Ok);
    Result = 1;
  }
  SingleInstanceClose();
  SetMessageBoxHandler(nullptr);
  return Result;
}
