// Other programs in full screen as a real Wayland compositor tells it,
// started headless by wayland_compositor_test.sh: a stand-in player in full
// screen (a native Wayland client, and an XWayland one where the compositor
// runs XWayland) holds the prompter; windowed, closed or our own it doesn't.
#include "platform/DoNotDisturb.h"
#include "platform/WaylandFullScreen.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <functional>

namespace {
const QString kClientId = QStringLiteral("mvt.fullscreen.client");

// Any non-empty MVT_WAYLAND_EXPECT marks a run under the compositor script.
bool OnCompositor() { return !qEnvironmentVariableIsEmpty("MVT_WAYLAND_EXPECT"); }

// The protocol the compositor must offer: "wlr", "plasma" or "none".
QString ExpectedProtocol() { return qEnvironmentVariable("MVT_WAYLAND_FULLSCREEN", QStringLiteral("none")); }

// Polls every 50 ms while handling events, and checks once more after the time is up, so a success
// at the last moment still counts.
bool WaitFor(const std::function<bool()>& Done, int Ms = 8000)
{
  QElapsedTimer T;
  T.start();
  while (T.elapsed() < Ms) {
    if (Done())
      return true;
    QTest::qWait(50);
  }
  return Done();
}

// The stand-in player on the given Qt platform; ended with the object.
class TClient {
public:
  // Starts fullscreen_client from the test's own folder on the given Qt platform. For xcb, DISPLAY
  // is set to the compositor's XWayland display taken from MVT_XWAYLAND_DISPLAY. When FullScreen
  // is false, the window opens windowed.
  TClient(const QString& Platform, bool FullScreen, const QString& AppId = kClientId)
  {
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    Env.insert(QStringLiteral("QT_QPA_PLATFORM"), Platform);
    if (Platform == QLatin1String("xcb"))
      Env.insert(QStringLiteral("DISPLAY"), qEnvironmentVariable("MVT_XWAYLAND_DISPLAY"));
    FProcess.setProcessEnvironment(Env);
    FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList Args{AppId};
    if (!FullScreen)
      Args << QStringLiteral("--windowed");
    FProcess.start(QCoreApplication::applicationDirPath() + QStringLiteral("/fullscreen_client"), Args);
  }
  // Ends the client when the object goes, killing it if it hasn't finished after 3 s.
  ~TClient()
  {
    FProcess.terminate();
    if (!FProcess.waitForFinished(3000)) {
      FProcess.kill();
      FProcess.waitForFinished(1000);
    }
  }
  // Collects the client's output until "shown" appears or the client exits; true only if "shown"
  // was seen within the wait.
  bool Shown()
  {
    return WaitFor([this] {
             FProcess.waitForReadyRead(10);
             FOut += FProcess.readAllStandardOutput();
             return FOut.contains("shown") || FProcess.state() == QProcess::NotRunning;
           }) &&
           FOut.contains("shown");
  }

private:
  QProcess FProcess;
  QByteArray FOut;
};

// The parameter is the player's Qt platform; xcb runs are skipped when no XWayland display is
// given.
class WaylandFullScreen : public ::testing::TestWithParam<QString> {
protected:
  void SetUp() override
  {
    if (!OnCompositor())
      GTEST_SKIP() << "runs under wayland_compositor_test.sh";
    if (GetParam() == QLatin1String("xcb") && qEnvironmentVariableIsEmpty("MVT_XWAYLAND_DISPLAY"))
      GTEST_SKIP() << "the compositor runs no XWayland here";
  }
};
}

// MVT_WAYLAND_FULLSCREEN names the protocol the compositor should offer: "wlr" and "plasma" map to
// their sources, and anything else maps to none. Full screen counts as known exactly when a
// protocol is offered.
TEST(WaylandFullScreenSource, TheCompositorsProtocolIsChosen)
{
  if (!OnCompositor())
    GTEST_SKIP() << "runs under wayland_compositor_test.sh";
  TWaylandFullScreen Source;
  const QString Want = ExpectedProtocol();
  EXPECT_EQ(Source.Protocol(), Want == QLatin1String("wlr")      ? TWaylandFullScreen::fpWlrForeignToplevel
                               : Want == QLatin1String("plasma") ? TWaylandFullScreen::fpPlasmaWindows
                                                                 : TWaylandFullScreen::fpNone);
  TDesktopDoNotDisturb Desktop;
  EXPECT_EQ(Desktop.FullScreenKnown(), Want != QLatin1String("none")) << Desktop.FullScreenSourceName().toStdString();
}

TEST_P(WaylandFullScreen, AnotherProgramInFullScreenHoldsThePrompterUntilItEnds)
{
  if (ExpectedProtocol() == QLatin1String("none"))
    GTEST_SKIP() << "this compositor tells no full screen";
  TWaylandFullScreen Source;
  // Blind takes the player's app id, in different letter case, as its own, so its match must
  // ignore case and it must not count the player.
  TWaylandFullScreen Blind(QString(), {QStringLiteral("MVT.Fullscreen.Client")});  // the player as if it were ours
  TDesktopDoNotDisturb Desktop;
  ASSERT_TRUE(Source.Available());
  EXPECT_FALSE(Source.ActiveFullScreen());
  {
    TClient Player(GetParam(), true);
    ASSERT_TRUE(Player.Shown());
    // The player is already on screen before the test waits for the compositor's report.
    ASSERT_TRUE(WaitFor([&] { return Source.ActiveFullScreen(); })) << "the full-screen window was not seen";
    if (GetParam() == QLatin1String("wayland")) {
      // The app id is compared only for the native client.
      EXPECT_EQ(Source.ActiveFullScreenAppId(), kClientId);
    }
    EXPECT_TRUE(WaitFor([&] { return Desktop.Reason() == QLatin1String("Vollbild"); }));
    if (GetParam() == QLatin1String("wayland")) {
      // Blind gets 300 ms and a dispatch, so it has had the compositor's events before it is
      // asked.
      QTest::qWait(300);
      Blind.Dispatch();
      EXPECT_FALSE(Blind.ActiveFullScreen()) << "our own window in full screen must not hold the prompter";
    }
  }
  // The player ended with its scope, so its window must drop out.
  EXPECT_TRUE(WaitFor([&] { return !Source.ActiveFullScreen(); })) << "the closed window still counts";
  EXPECT_TRUE(Desktop.Reason().isEmpty());
}

TEST_P(WaylandFullScreen, AWindowedProgramHoldsNothing)
{
  if (ExpectedProtocol() == QLatin1String("none"))
    GTEST_SKIP() << "this compositor tells no full screen";
  TWaylandFullScreen Source;
  TClient Player(GetParam(), false);
  ASSERT_TRUE(Player.Shown());
  QTest::qWait(500);
  // The roundtrip makes sure the compositor's events have arrived before the test expects no full
  // screen.
  Source.Roundtrip();
  EXPECT_FALSE(Source.ActiveFullScreen());
}

INSTANTIATE_TEST_SUITE_P(Clients, WaylandFullScreen,
                         ::testing::Values(QStringLiteral("wayland"), QStringLiteral("xcb")),
                         [](const auto& Info) { return Info.param == QLatin1String("xcb") ? "XWayland" : "Native"; });

// The program itself on XWayland, as it starts on Wayland sessions: the X
// server's view. weston's window manager names no active window, so the
// window that covers a whole screen counts.
TEST(XWaylandFullScreen, AnXClientCoveringTheScreenHoldsThePrompter)
{
  // Runs only as an X client on the compositor's XWayland. A windowed client must not count, a
  // full-screen one must, and once it ends it must drop out again.
  if (QGuiApplication::platformName() != QLatin1String("xcb") || !OnCompositor())
    GTEST_SKIP() << "runs on the compositor's XWayland (MVT_ON_XWAYLAND=1)";
  TDesktopDoNotDisturb Desktop;
  EXPECT_FALSE(ActiveWindowFullScreen());
  {
    TClient Windowed(QStringLiteral("xcb"), false);
    ASSERT_TRUE(Windowed.Shown());
    QTest::qWait(500);
    EXPECT_FALSE(ActiveWindowFullScreen());
  }
  {
    TClient Player(QStringLiteral("xcb"), true);
    ASSERT_TRUE(Player.Shown());
    EXPECT_TRUE(WaitFor([] { return ActiveWindowFullScreen(); }));
    EXPECT_EQ(Desktop.Reason(), QStringLiteral("Vollbild"));
  }
  EXPECT_TRUE(WaitFor([] { return !ActiveWindowFullScreen(); }));
}
