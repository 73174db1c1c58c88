#include "platform/SessionEnd.h"

#include <gtest/gtest.h>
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
