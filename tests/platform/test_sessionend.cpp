#include "platform/SessionEnd.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QSignalSpy>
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
