// Calls from a real sound server: a private PulseAudio with an output (and
// so a monitor source) and a microphone source of its own, started by the
// test; parecord is the program in the call. Skipped where PulseAudio or
// parecord is missing.
#include "common/TempDir.h"
#include "platform/MicrophoneUse.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

namespace {
// Waits (handling events) until the condition holds, at most Ms.
template <class F>
bool WaitFor(F Condition, int Ms = 5000)
{
  // Processes events between checks, so signals queued by the object under test reach their slots.
  // The condition is tested before the deadline, so one that holds at expiry still counts.
  QDeadlineTimer Deadline(Ms);
  while (!Condition()) {
    if (Deadline.hasExpired())
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(10);
  }
  return true;
}

// Runs a private PulseAudio server on a socket in a temporary folder, and the callers recording
// from it.
class MicrophoneUseTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("parecord")).isEmpty())
      GTEST_SKIP() << "pulseaudio or parecord missing";
    const QString Socket = FDir.Path(QStringLiteral("native"));
    // Anonymous native protocol on the private socket; the null sink "out" brings the monitor
    // source "out.monitor", and the null source "mic" stands for a microphone.
    FDir.Write(QStringLiteral("pa.script"),
               QStringLiteral("load-module module-native-protocol-unix socket=%1 auth-anonymous=1\n"
                              "load-module module-null-sink sink_name=out\n"
                              "load-module module-null-source source_name=mic\n")
                   .arg(Socket)
                   .toUtf8());
    // Home and XDG folders point into the temporary folder, so the server reads and writes nothing
    // of the user's.
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    Env.insert(QStringLiteral("HOME"), FDir.Path());
    Env.insert(QStringLiteral("XDG_RUNTIME_DIR"), FDir.Path());
    Env.insert(QStringLiteral("XDG_CONFIG_HOME"), FDir.Path());
    Env.insert(QStringLiteral("XDG_DATA_HOME"), FDir.Path());
    Env.insert(QStringLiteral("XDG_STATE_HOME"), FDir.Path());
    Env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    FServer.setProcessEnvironment(Env);
    FServer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FServer.setStandardOutputFile(QProcess::nullDevice());
    // -n skips the default script so that only pa.script loads, and --exit-idle-time=-1 keeps the
    // server running while no client is connected.
    FServer.start(QStringLiteral("pulseaudio"),
                  {QStringLiteral("--daemonize=no"), QStringLiteral("-n"), QStringLiteral("--use-pid-file=no"),
                   QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--log-level=error"), QStringLiteral("-F"),
                   FDir.Path(QStringLiteral("pa.script"))});
    ASSERT_TRUE(FServer.waitForStarted(5000));
    FServerAddress = QStringLiteral("unix:") + Socket;
    // Set in the test's own environment, so that TMicrophoneUse connects to this server.
    qputenv("PULSE_SERVER", FServerAddress.toUtf8());
    // waitForStarted only means the process launched; the socket file appears once the server
    // listens.
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(Socket); }, 10000)) << "the server did not come up";
  }
  void TearDown() override
  {
    // Callers are killed before the server they record from.
    for (QProcess* P : {&FCaller, &FMonitorCaller, &FServer})
      if (P->state() != QProcess::NotRunning) {
        P->kill();
        P->waitForFinished(5000);
      }
    qunsetenv("PULSE_SERVER");
  }
  // parecord recording from the named source.
  void Record(QProcess& Caller, const QString& Source)
  {
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    Env.insert(QStringLiteral("PULSE_SERVER"), FServerAddress);
    Env.insert(QStringLiteral("HOME"), FDir.Path());
    Caller.setProcessEnvironment(Env);
    Caller.setStandardOutputFile(QProcess::nullDevice());
    // Records raw audio from Source and discards it, which keeps a recording stream open on the
    // server.
    Caller.start(QStringLiteral("parecord"), {QStringLiteral("--raw"), QStringLiteral("-d"), Source});
    ASSERT_TRUE(Caller.waitForStarted(5000));
  }

  TTempDir FDir;
  QProcess FServer, FCaller, FMonitorCaller;
  QString FServerAddress;
};
}

TEST_F(MicrophoneUseTest, ARecordingFromAMicrophoneIsACallAndItsEndIsSeen)
{
  TMicrophoneUse Mic;
  int Changes = 0;
  QObject::connect(&Mic, &TMicrophoneUse::Changed, [&] { ++Changes; });
  ASSERT_TRUE(Mic.Start());
  EXPECT_TRUE(Mic.Connected());
  EXPECT_FALSE(Mic.InUse());

  // Recording what the output plays (a monitor) is no call.
  Record(FMonitorCaller, QStringLiteral("out.monitor"));
  // Waits 1.5 s with events handled on both sides, so a wrongly seen call would have had time to
  // arrive.
  QCoreApplication::processEvents();
  QThread::msleep(1500);
  QCoreApplication::processEvents();
  EXPECT_FALSE(Mic.InUse());
  EXPECT_EQ(Changes, 0);

  Record(FCaller, QStringLiteral("mic"));
  EXPECT_TRUE(WaitFor([&] { return Mic.InUse(); })) << "the recording was not seen";
  EXPECT_EQ(Mic.Recordings(), 1);
  EXPECT_TRUE(WaitFor([&] { return Changes >= 1; })) << "Changed was not signalled";

  // Timing starts once the caller has exited, so only the time to notice the end is measured.
  QElapsedTimer Since;
  FCaller.kill();
  FCaller.waitForFinished(5000);
  Since.start();
  EXPECT_TRUE(WaitFor([&] { return !Mic.InUse(); })) << "the end of the call was not seen";
  EXPECT_LT(Since.elapsed(), 5000);
  EXPECT_TRUE(Mic.Connected());

  // The server goes away: no call, not connected.
  FServer.kill();
  FServer.waitForFinished(5000);
  EXPECT_TRUE(WaitFor([&] { return !Mic.Connected(); }));
  EXPECT_FALSE(Mic.InUse());
}

TEST_F(MicrophoneUseTest, WithoutASoundServerThereIsNothingToFollow)
{
  // Overrides SetUp's address with a socket that does not exist in the temporary folder.
  qputenv("PULSE_SERVER", FDir.Path(QStringLiteral("nothing-here")).prepend(QStringLiteral("unix:")).toUtf8());
  QElapsedTimer Took;
  Took.start();
  TMicrophoneUse Mic;
  EXPECT_FALSE(Mic.Start());
  EXPECT_FALSE(Mic.Connected());
  EXPECT_FALSE(Mic.InUse());
  EXPECT_LT(Took.elapsed(), 5000) << "no wait for a server that is not there";
}
