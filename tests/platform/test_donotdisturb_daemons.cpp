// Do-not-disturb of real notification servers on a private session bus:
// dunst (on Xvfb) paused through its control interface, mako (on a headless
// sway, see CMakeLists.txt) in the mode "do-not-disturb".
#include "platform/DoNotDisturb.h"

#include <gtest/gtest.h>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

namespace {
// A notification server started for one test and ended with it.
class TServer {
public:
  // Starts the server with its errors sent to ours, then polls every 50 ms, for at most 10 s,
  // until the server holds the notification name on the session bus or exits; Running then tells
  // whether it came up.
  explicit TServer(const QString& Program)
  {
    FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FProcess.start(Program, {});
    QElapsedTimer T;
    T.start();
    while (T.elapsed() < 10000 && FProcess.state() != QProcess::NotRunning &&
           !QDBusConnection::sessionBus().interface()->isServiceRegistered(
               QStringLiteral("org.freedesktop.Notifications")))
      QTest::qWait(50);
  }
  // Asks the server to end, kills it after 3 s, then waits up to 1 s more for it to finish.
  ~TServer()
  {
    FProcess.terminate();
    if (!FProcess.waitForFinished(3000))
      FProcess.kill();
    FProcess.waitForFinished(1000);
  }
  bool Running() const { return FProcess.state() == QProcess::Running; }

private:
  QProcess FProcess;
};

// True only when the tool exits normally within 5 s and with code 0.
bool RunTool(const QString& Program, const QStringList& Args)
{
  QProcess P;
  P.start(Program, Args);
  return P.waitForFinished(5000) && P.exitStatus() == QProcess::NormalExit && P.exitCode() == 0;
}
}

TEST(DoNotDisturbServers, DunstPausedHoldsThePrompter)
{
  // Runs only when MVT_REAL_X is set and WAYLAND_DISPLAY is empty.
  if (!qEnvironmentVariableIsSet("MVT_REAL_X") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    GTEST_SKIP() << "needs Xvfb and a private session bus";
  TServer Dunst(QStringLiteral("dunst"));
  ASSERT_TRUE(Dunst.Running()) << "dunst did not start";
  // Made before the pause, its Reason still follows each later change, so it is read anew on each
  // call.
  TDesktopDoNotDisturb Desktop;
  EXPECT_FALSE(NotificationServerPaused());
  ASSERT_TRUE(RunTool(QStringLiteral("dunstctl"), {QStringLiteral("set-paused"), QStringLiteral("true")}));
  EXPECT_TRUE(NotificationServerPaused());
  EXPECT_EQ(Desktop.Reason(), QStringLiteral("Nicht stören"));
  ASSERT_TRUE(RunTool(QStringLiteral("dunstctl"), {QStringLiteral("set-paused"), QStringLiteral("false")}));
  EXPECT_FALSE(NotificationServerPaused());
  EXPECT_TRUE(Desktop.Reason().isEmpty());
}

TEST(DoNotDisturbServers, MakoInDoNotDisturbModeHoldsThePrompter)
{
  if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || !QDBusConnection::sessionBus().isConnected())
    GTEST_SKIP() << "needs a Wayland compositor and a private session bus";
  TServer Mako(QStringLiteral("mako"));
  ASSERT_TRUE(Mako.Running()) << "mako did not start";
  // As "makoctl mode -a do-not-disturb" does it.
  auto SetModes = [](const QStringList& Modes) {
    // Calls mako's own SetModes method on its object path; the list given becomes the set of
    // modes, so "default" alone leaves do-not-disturb.
    QDBusMessage Call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                                       QStringLiteral("/fr/emersion/Mako"),
                                                       QStringLiteral("fr.emersion.Mako"), QStringLiteral("SetModes"));
    Call << Modes;
    // An error reply, or no reply at all, makes it false.
    return QDBusConnection::sessionBus().call(Call).type() == QDBusMessage::ReplyMessage;
  };
  EXPECT_FALSE(NotificationServerPaused());
  ASSERT_TRUE(SetModes({QStringLiteral("default"), QStringLiteral("do-not-disturb")}));
  EXPECT_TRUE(NotificationServerPaused());
  EXPECT_EQ(TDesktopDoNotDisturb().Reason(), QStringLiteral("Nicht stören"));
  ASSERT_TRUE(SetModes({QStringLiteral("default")}));
  EXPECT_FALSE(NotificationServerPaused());
}
