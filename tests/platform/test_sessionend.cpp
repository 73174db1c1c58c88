#include "common/Fakes.h"
#include "common/ScriptedMessages.h"
#include "common/TempDir.h"
#include "platform/SessionEnd.h"
#include "schedule/StatsRecorder.h"
#include "storage/VyMemIni.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>
#include <QSignalSpy>
#include <QStringList>
#include <csignal>

TEST(SessionEnd, TerminationSignalsArriveOnTheEventLoop)
{
  TSessionEndWatcher Watcher;
  QSignalSpy Ending(&Watcher, &TSessionEndWatcher::SessionEnding);
  for (int Signal : {SIGTERM, SIGHUP}) {
    const int Before = int(Ending.size());
    std::raise(Signal);  // would end the process without the watcher
    EXPECT_TRUE(Ending.size() > Before || Ending.wait(1000)) << Signal;
  }
}

// A program busy for long (the event loop not running) still ends: at a
// second signal, or when the loop hasn't answered the first in time.
TEST(SessionEnd, BusyProgramStillEnds)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        TSessionEndWatcher Watcher;
        std::raise(SIGTERM);
        std::raise(SIGTERM);
        std::_Exit(0);
      },
      ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_EXIT(
      {
        SetSessionEndStuckSeconds(1);
        TSessionEndWatcher Watcher;
        std::raise(SIGHUP);
        for (int I = 0; I < 100; ++I)
          ::usleep(50000);  // busy, never back in the event loop
        std::_Exit(0);
      },
      ::testing::KilledBySignal(SIGHUP), "");
}

namespace {
QStringList GLogLines;
void CollectLog(QtMsgType, const QMessageLogContext&, const QString& Text) { GLogLines.append(Text); }

// Files may grow to Bytes only, as on a full disk (writes past it fail with
// EFBIG instead of a signal), for as long as the guard lives.
class TFullDisk {
public:
  explicit TFullDisk(rlim_t Bytes)
  {
    ::getrlimit(RLIMIT_FSIZE, &FOld);
    FOldAction = std::signal(SIGXFSZ, SIG_IGN);
    rlimit Small = FOld;
    Small.rlim_cur = Bytes;
    ::setrlimit(RLIMIT_FSIZE, &Small);
  }
  ~TFullDisk()
  {
    ::setrlimit(RLIMIT_FSIZE, &FOld);
    std::signal(SIGXFSZ, FOldAction);
  }

private:
  rlimit FOld{};
  void (*FOldAction)(int) = nullptr;
};
}

// Logging out with a full disk: the save at the session's end asks nobody
// (a box would keep the program alive, and each further SIGTERM stacked
// another), tries once, says so in one line and leaves the old file.
TEST(SessionEnd, AFullDiskAtLogoutAsksNothingAndTriesOnce)
{
  TTempDir Dir;
  const QByteArray Old = "[Settings]\r\nTimerActive=1\r\n";
  const QString Path = Dir.Write(QStringLiteral("Settings.ini"), Old);
  TMessagesGuard Guard;
  for (int I = 0; I < 3; ++I)
    Guard.Boxes.Answer(TMsgResult::Retry);  // a user who keeps trying
  TVyMemIniFile Ini(Path);
  Ini.WriteString(QStringLiteral("Settings"), QStringLiteral("TimerActive"), QStringLiteral("0, and much more text"));
  TSessionEndWatcher Watcher;
  int Saves = 0;
  bool Saved = true;
  QObject::connect(&Watcher, &TSessionEndWatcher::SessionEnding, [&] {
    ++Saves;
    Saved = Ini.SaveFile();
  });
  QSignalSpy Ending(&Watcher, &TSessionEndWatcher::SessionEnding);
  GLogLines.clear();
  const QtMessageHandler Previous = qInstallMessageHandler(CollectLog);
  {
    const TFullDisk Full(rlim_t(Old.size()));
    std::raise(SIGTERM);
    EXPECT_TRUE(Ending.size() > 0 || Ending.wait(2000));
  }
  qInstallMessageHandler(Previous);
  EXPECT_EQ(Saves, 1);
  EXPECT_FALSE(Saved);
  EXPECT_TRUE(Guard.Boxes.Shown.isEmpty())
      << Guard.Boxes.Shown.size() << " boxes, the first: " << Guard.Boxes.Shown.value(0).Text.toStdString();
  ASSERT_EQ(GLogLines.size(), 1) << GLogLines.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(GLogLines[0].contains(QStringLiteral("nicht gespeichert"))) << GLogLines[0].toStdString();
  EXPECT_FALSE(GLogLines[0].contains(QLatin1Char('\n')));
  EXPECT_EQ(TTempDir::Read(Path), Old);
  EXPECT_EQ(QDir(Dir.Path()).entryList(QDir::Files).size(), 1);  // no temporary file left
}

// A prompter still up when the session ends closes with the program: that
// is no answer, so the statistics keep it as shown, not as snoozed.
TEST(SessionEnd, APrompterClosedByTheEndIsNotAnswered)
{
  TTempDir Dir;
  const QString File = Dir.Path(QStringLiteral("Statistik.sqlite"));
  const QDate Day(2026, 3, 10);
  {
    const TFakeClock Clock(QDateTime(Day, QTime(10, 0)));
    TStatsRecorder Recorder(File);
    TSessionEndWatcher Watcher;
    QSignalSpy Ending(&Watcher, &TSessionEndWatcher::SessionEnding);
    Recorder.PrompterShown(etActivePause);
    std::raise(SIGTERM);
    ASSERT_TRUE(Ending.size() > 0 || Ending.wait(2000));
    // The prompter's own loop ends with the program; it says "not now".
    Recorder.PrompterAnswered(etActivePause, false, 600);
    Recorder.Flush(true);
  }
  TStatsStore Store(File);
  const TStatsDay D = Store.Days(Day, Day).value(0);
  EXPECT_EQ(D.Offered, 1);
  EXPECT_EQ(D.Snoozed, 0);
}
