// A helper program for the statistics' end-to-end test on a real X server:
// the main window with the real prompter and exercise window (a web page:
// in a process of its own, the program folder's "movanto"), a countdown
// of a few seconds, and, once the exercise window is closed, the statistics
// window, whose summary it prints ("figure=today" lines). SIGTERM ends it as
// it ends the program.
//   statistics_probe PROGRAM_DIR [SHOT.png]   SHOT: the statistics window
//   statistics_probe PROGRAM_DIR --main SHOT.png   the main window with its links, then ends
#include "app/MainDlg.h"
#include "platform/QtMessageBox.h"
#include "platform/SessionEnd.h"
#include "presentation/ExerciseProcess.h"
#include "util/VYUtil.h"

#include <QApplication>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <cstdio>

int main(int argc, char* argv[])
{
  QApplication App(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Movanto"));
  QApplication::setOrganizationName(QStringLiteral("Brenholt"));
  QApplication::setQuitOnLastWindowClosed(false);
  if (argc < 2)
    return 2;
  SetLocalFormat();
  SetAppDirForTesting(QString::fromLocal8Bit(argv[1]));
  const QString Shot = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
  TQtMessageBoxHandler Boxes;
  SetMessageBoxHandler(&Boxes);
  TMainDlg* Main = nullptr;
  DefaultMainDlgHooks().ShowExerciseWindow = [&](TExercise* E, TSettings& S, TExerciseList* Sound,
                                                 const TGetExerciseEvent& Next) {
    const TStatsClose How = RunExerciseWindow(E, S, Sound, Next);
    QTimer::singleShot(200, [&] {
      Main->acStatisticsExecute();
      QWidget* Window = Main->StatisticsWindow();
      if (!Window)
        return;
      // The figures are read without blocking the window: wait for them.
      if (!QTest::qWaitFor([Window] { return !Window->property("loading").toBool(); }, 10000))
        std::fprintf(stderr, "the statistics window is still reading\n");
      for (auto* T : Window->findChildren<QTableWidget*>())
        if (T->accessibleName() == QStringLiteral("Übersicht"))
          for (int Row = 0; Row < T->rowCount(); ++Row)
            std::printf("%s=%s\n", qPrintable(T->item(Row, 0)->text()), qPrintable(T->item(Row, 1)->text()));
      std::fflush(stdout);
      if (!Shot.isEmpty())
        QTimer::singleShot(500, [Window, Shot] { Window->grab().save(Shot); });
    });
    return How;
  };
  // As in the program: the page's process is started while the prompter asks.
  DefaultMainDlgHooks().PrepareExerciseWindow = PrepareExerciseWindow;
  {
    TMainDlg Dlg;
    Main = &Dlg;
    TSessionEndWatcher SessionEnd;
    QObject::connect(&SessionEnd, &TSessionEndWatcher::SessionEnding, &Dlg, &TMainDlg::SessionEnding);
    Dlg.SetTitle();
    if (Shot == QStringLiteral("--main") && argc > 3) {
      Dlg.show();
      QTimer::singleShot(500, [&] {
        Dlg.grab().save(QString::fromLocal8Bit(argv[3]));
        App.exit(0);
      });
      return App.exec();
    }
    Dlg.Scheduler().Start(true);
    Dlg.Scheduler().SetSecondsToGo(3);
    App.exec();
  }
  SetMessageBoxHandler(nullptr);
  return 0;
}
