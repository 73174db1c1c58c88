// Shows one exercise in the exercise window on the current X display and
// saves what the screen shows after a while, then closes it; says so when
// the user closed it first.
// Usage: exercises_probe KIND MEDIUM DESCRIPTOR OUT.png [DELAY_MS]
//   KIND: activepause | eyerelaxing | redizarud | fitnesstip; MEDIUM may be
//   "-" for none; DESCRIPTOR is the exercise's INI file or "-".
//   MVT_PROBE_APPDIR names another program folder (for its Data/Images).
#include "platform/WebContentView.h"
#include "presentation/ExercisesDlg.h"
#include "util/VYUtil.h"

#include <unistd.h>
#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s KIND MEDIUM DESCRIPTOR OUT.png [DELAY_MS]\n", argv[0]);
    return 2;
  }
  if (geteuid() == 0)
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
  PrepareWebContentView();
  QApplication App(argc, argv);
  SetWebContentModulePath(QCoreApplication::applicationDirPath() + QStringLiteral("/../libmvt_webview.so"));
  // The program folder whose Data/Images has the logo and icons, if not the build's.
  if (!qEnvironmentVariableIsEmpty("MVT_PROBE_APPDIR"))
    SetAppDirForTesting(qEnvironmentVariable("MVT_PROBE_APPDIR"));

  const QString Kind = QString::fromLocal8Bit(argv[1]);
  const QString Medium = QString::fromLocal8Bit(argv[2]);
  const QString Descriptor = QString::fromLocal8Bit(argv[3]);
  const QString Out = QString::fromLocal8Bit(argv[4]);
  const int Delay = argc > 5 ? std::atoi(argv[5]) : 3000;

  TExercise Ex;
  if (Descriptor != QStringLiteral("-"))
    Ex.LoadFromFile(Descriptor, QStringLiteral("Movanto"));
  if (Medium != QStringLiteral("-"))
    Ex.SetFileName(Medium);
  Ex.SetExerciseType(Kind == QStringLiteral("redizarud")     ? etRedizarud
                     : Kind == QStringLiteral("eyerelaxing") ? etEyeRelaxing
                     : Kind == QStringLiteral("fitnesstip")  ? etFitnessTip
                                                             : etActivePause);
  TExercisesDlg Dlg;
  Dlg.SetExercise(&Ex);
  bool TimedOut = false;
  QTimer::singleShot(Delay, &Dlg, [&] {
    TimedOut = true;
    const bool Saved = QGuiApplication::primaryScreen()->grabWindow(0).save(Out);
    std::printf("%s %s\n", Saved ? "saved" : "not saved", qPrintable(Out));
    Dlg.reject();
  });
  Dlg.Execute();
  if (!TimedOut)
    std::printf("closed by the user after %d s\n", Dlg.Seconds());
  std::fflush(stdout);
  return 0;
}
