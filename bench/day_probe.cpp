// The program as it sits in the tray all day, for the day benchmark
// (bench/day_footprint.sh): the main window hidden with its tray icon and
// running countdown, the exercise window opened as the program opens it.
// Each line on stdin starts one exercise: "web" the next active pause (web
// pages), "picture" the next Redizarud (pictures with music); the probe
// prints "shown KIND" before and "ended KIND" after it. "prepare" gets the
// exercise window ready as the prompter does; "countdown N MS" lets the
// countdown run out in N seconds, and the prompter that comes then is
// answered "Jetzt" after MS milliseconds (the probe prints "prompter" when
// it comes, "jetzt" when it answers, and "ended timed" after the exercise);
// "quit" ends the probe.
//   day_probe PROGRAM_DIR [--in-process]
// --in-process: web pages in the probe's own process, as before the
// exercise window had a process of its own (the figures to compare with).
#include "app/MainDlg.h"
#include "platform/WebContentView.h"
#include "presentation/ExerciseProcess.h"
#include "schedule/BreakScheduler.h"
#include "sound/AudioOutput.h"
#include "sound/SoundChannels.h"
#include "util/VYUtil.h"

#include <unistd.h>
#include <QApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <utility>

int main(int argc, char* argv[])
{
  if (argc < 2) {
    std::fprintf(stderr, "usage: day_probe PROGRAM_DIR\n");
    return 2;
  }
  PrepareWebContentView();
  QApplication App(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Movanto"));
  QApplication::setOrganizationName(QStringLiteral("Brenholt"));
  QApplication::setQuitOnLastWindowClosed(false);
  SetLocalFormat();
  SetAppDirForTesting(QString::fromLocal8Bit(argv[1]));
  InstallSoundCardProbe();
  InstallSoundPlayerChannels();
  if (argc > 2 && qstrcmp(argv[2], "--in-process") == 0)
    SetExerciseChildProgram(QString());
  DefaultMainDlgHooks().ShowExerciseWindow = [](TExercise* E, TSettings& S, TExerciseList* Sound,
                                                const TGetExerciseEvent& Next) {
    return RunExerciseWindow(E, S, Sound, Next);
  };
  DefaultMainDlgHooks().PrepareExerciseWindow = PrepareExerciseWindow;
  int AnswerMs = 0;
  bool Timed = false;
  DefaultMainDlgHooks().ShowPrompter = [&AnswerMs, &Timed](bool) {
    std::printf("prompter\n");
    std::fflush(stdout);
    QEventLoop Wait;
    QTimer::singleShot(AnswerMs, &Wait, &QEventLoop::quit);
    Wait.exec();
    std::printf("jetzt\n");
    std::fflush(stdout);
    Timed = true;
    return TPrompterAnswer{true, 0};
  };

  TMainDlg Main;
  Main.SetTitle();
  Main.ShowTrayIcon();
  Main.Scheduler().Start(true);
  QObject::connect(&Main.Scheduler(), &TBreakScheduler::ExerciseEnded, [&Timed] {
    if (!std::exchange(Timed, false))
      return;
    std::printf("ended timed\n");
    std::fflush(stdout);
  });
  QByteArray Pending;
  bool Busy = false;
  QSocketNotifier Input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&Input, &QSocketNotifier::activated, [&] {
    char Buffer[256];
    const ssize_t N = read(STDIN_FILENO, Buffer, sizeof Buffer);
    if (N <= 0) {
      Input.setEnabled(false);
      App.quit();
      return;
    }
    Pending.append(Buffer, int(N));
    int End;
    while ((End = int(Pending.indexOf('\n'))) >= 0) {
      const QByteArray Line = Pending.left(End).trimmed();
      Pending.remove(0, End + 1);
      if (Line == "quit") {
        App.quit();
        return;
      }
      if (Line == "prepare") {  // as while the prompter asks
        PrepareExerciseWindow(true);
        continue;
      }
      if (Line.startsWith("countdown ")) {
        const QList<QByteArray> Words = Line.split(' ');
        AnswerMs = Words.value(2).toInt();
        Main.Scheduler().SetSecondsToGo(Words.value(1).toInt());
        continue;
      }
      if (Busy || (Line != "web" && Line != "picture"))
        continue;
      // Started from the event loop, as the countdown starts it.
      QTimer::singleShot(0, &Main, [&, Line] {
        Busy = true;
        std::printf("shown %s\n", Line.constData());
        std::fflush(stdout);
        Main.Scheduler().RunNextExercise(Line == "web" ? etActivePause : etRedizarud);
        std::printf("ended %s\n", Line.constData());
        std::fflush(stdout);
        Busy = false;
      });
    }
  });
  std::printf("ready %lld\n", qint64(getpid()));
  std::fflush(stdout);
  return App.exec();
}
