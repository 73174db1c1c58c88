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
#include "platform/PlatformPlugin.h"
#include "platform/QtMessageBox.h"
#include "platform/SessionAway.h"
#include "platform/SessionEnd.h"
#include "platform/SingleInstance.h"
#include "platform/WebContentView.h"
#include "presentation/ExerciseProcess.h"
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
#include <cstring>
#include <optional>

namespace {
QtMessageHandler GQtHandler = nullptr;

// Messages that say nothing to the user: the web view's sharing of OpenGL
// contexts is asked for with the first web page on purpose (the driver is
// loaded only then), which Qt reports as late; Qt's tray looks for an X11
// signal that the Wayland platform lacks.
void QuietMessages(QtMsgType Type, const QMessageLogContext& Context, const QString& Text)
{
  if (Text.contains(QLatin1String("AA_ShareOpenGLContexts")) ||
      Text.contains(QLatin1String("QPlatformNativeInterface::systemTrayWindowChanged")))
    return;
  if (GQtHandler)
    GQtHandler(Type, Context, Text);
}
}

int main(int argc, char* argv[])
{
  // The exercise window of a web exercise, started by the program itself.
  const bool ExerciseChild = argc == 2 && std::strcmp(argv[1], EXERCISE_CHILD_OPTION) == 0;
  if (ExerciseChild)
    MarkExerciseTiming("child: started");
  if (!ExerciseChild) {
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
  // A platform the user chose but whose plug-in isn't installed (Wayland's
  // comes with qt6-wayland): XWayland instead of Qt's abort.
  if (const QString Instead = FallbackPlatformPlugin(qEnvironmentVariable("QT_QPA_PLATFORM"), QtPluginDirs(),
                                                     !qEnvironmentVariableIsEmpty("DISPLAY"));
      !Instead.isEmpty()) {
    const QString Asked = qEnvironmentVariable("QT_QPA_PLATFORM");
    std::fprintf(stderr, "movanto: Qt-Plattform „%s“ ist nicht installiert%s, es wird %s verwendet\n",
                 qPrintable(Asked), Asked.startsWith(QLatin1String("wayland")) ? " (Paket qt6-wayland)" : "",
                 qPrintable(Instead));
    qputenv("QT_QPA_PLATFORM", Instead.toUtf8());
  }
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
  if (ExerciseChild) {
    InstallSoundCardProbe();
    InstallSoundPlayerChannels();
    const int ChildResult = RunExerciseChild();
    SetMessageBoxHandler(nullptr);
    return ChildResult;
  }

  int Result = 0;
  if (SingleInstanceCreate(QStringLiteral("BrenholtMovanto"), QStringLiteral("Movanto"), true,
                           TMainDlg::SettingsFileName())) {
    InstallSoundCardProbe();
    InstallSoundPlayerChannels();
    // Web exercises in a process of their own: the browser engine leaves
    // memory with the window.
    DefaultMainDlgHooks().ShowExerciseWindow = [](TExercise* Exercise, TSettings& Settings, TExerciseList* Sound,
                                                  const TGetExerciseEvent& Next) {
      return RunExerciseWindow(Exercise, Settings, Sound, Next);
    };
    DefaultMainDlgHooks().PrepareExerciseWindow = PrepareExerciseWindow;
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
    if (DoNotDisturb.FullScreenKnown())
      std::fprintf(stderr, "movanto: Vollbild erkannt über %s\n", qPrintable(DoNotDisturb.FullScreenSourceName()));
    else
      std::fprintf(stderr, "movanto: Vollbild anderer Programme ist auf dieser Arbeitsumgebung nicht erkennbar%s\n",
                   IsWaylandSession() ? " (nur Fenster über XWayland, wo sie eine ganze Anzeige decken)" : "");
    {
      // The hooks keep plain pointers to the online dialogs: they outlive the window.
      std::optional<TOnlineDialogs> OnlineDialogs;
      TMainDlg MainDlg;
      TOnlineDialogs& Online = OnlineDialogs.emplace(MainDlg.ProgramInfo());
      MainDlg.Hooks().UpdateUi = &Online;
      Online.ProgInfo.AboutComment = TMainDlg::GetHealthDisclaimer();
      MainDlg.Hooks().ShowAbout = [&Online](const QString& HealthNotice) { Online.ShowAbout(HealthNotice); };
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
      MainDlg.SetFullScreenSourceKnown(DoNotDisturb.FullScreenKnown());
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
