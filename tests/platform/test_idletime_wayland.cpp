// Idle time from a real Wayland compositor, started headless by
// wayland_compositor_test.sh: the compositor's idle notices become a growing
// idle time, input ends it, and the break scheduler stands still meanwhile.
// Input comes from a virtual keyboard (wtype) where the compositor offers
// one, else from KDE's fake-input protocol.
#include "common/Fakes.h"
#include "controls/CountdownText.h"
#include "platform/IdleTime.h"
#include "platform/IdleTimeProviders.h"
#include "platform/WaylandIdleTime.h"
#include "schedule/BreakScheduler.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <cstring>

#include <wayland-client.h>
#include "fake-input-client-protocol.h"

namespace {
constexpr int kTimeoutMs = 1000;  // the idle notice comes after a second without input

bool OnCompositor() { return !qEnvironmentVariableIsEmpty("MVT_WAYLAND_EXPECT"); }

bool Expected(const char* Protocol)
{
  return qEnvironmentVariable("MVT_WAYLAND_EXPECT").split(QLatin1Char(',')).contains(QLatin1String(Protocol));
}

// Moves the pointer by fake input over a connection of its own.
bool FakeInput()
{
  wl_display* D = wl_display_connect(nullptr);
  if (!D)
    return false;
  org_kde_kwin_fake_input* Fake = nullptr;
  wl_registry* R = wl_display_get_registry(D);
  const wl_registry_listener L = {
      [](void* Data, wl_registry* Reg, uint32_t Name, const char* Interface, uint32_t) {
        if (std::strcmp(Interface, org_kde_kwin_fake_input_interface.name) == 0)
          *static_cast<org_kde_kwin_fake_input**>(Data) =
              static_cast<org_kde_kwin_fake_input*>(wl_registry_bind(Reg, Name, &org_kde_kwin_fake_input_interface, 1));
      },
      [](void*, wl_registry*, uint32_t) {}};
  wl_registry_add_listener(R, &L, &Fake);
  wl_display_roundtrip(D);
  const bool Ok = Fake != nullptr;
  if (Fake) {
    org_kde_kwin_fake_input_authenticate(Fake, "Movanto tests", "simulated user input");
    org_kde_kwin_fake_input_pointer_motion(Fake, wl_fixed_from_int(3), wl_fixed_from_int(2));
    wl_display_roundtrip(D);
    org_kde_kwin_fake_input_destroy(Fake);
  }
  wl_registry_destroy(R);
  wl_display_disconnect(D);
  return Ok;
}

// A key press as the user's, by whichever way the compositor takes.
void UserInput()
{
  QProcess Wtype;
  Wtype.start(QStringLiteral("wtype"), {QStringLiteral("-k"), QStringLiteral("Shift_L")});
  if (Wtype.waitForFinished(5000) && Wtype.exitStatus() == QProcess::NormalExit && Wtype.exitCode() == 0)
    return;
  ASSERT_TRUE(FakeInput()) << "the compositor takes neither a virtual keyboard nor fake input";
}

// Polls the provider until Done holds for its answer or 5 s passed.
bool WaitFor(TIdleTimeProvider& P, const std::function<bool(quint64)>& Done)
{
  QElapsedTimer T;
  T.start();
  while (T.elapsed() < 5000) {
    if (Done(P.IdleMilliseconds()))
      return true;
    QTest::qWait(50);
  }
  return false;
}
}

TEST(WaylandIdleTime, IdleNoticesGrowAndInputEndsThemForEachProtocol)
{
  if (!OnCompositor())
    GTEST_SKIP() << "runs against a compositor started by wayland_compositor_test.sh";
  struct {
    TWaylandIdleTime::TProtocol Protocol;
    const char* Key;
    const char* Name;
  } const Cases[] = {
      {TWaylandIdleTime::wpExtIdleNotify, "ext", "Wayland ext-idle-notify-v1"},
      {TWaylandIdleTime::wpKdeIdle, "kde", "Wayland org_kde_kwin_idle"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TWaylandIdleTime P(C.Protocol, kTimeoutMs);
    if (!Expected(C.Key)) {
      EXPECT_FALSE(P.Available()) << "offered, but the test doesn't expect it: update MVT_WAYLAND_EXPECT";
      continue;
    }
    ASSERT_TRUE(P.Available());
    EXPECT_EQ(P.Name(), QLatin1String(C.Name));
    UserInput();
    ASSERT_TRUE(WaitFor(P, [](quint64 MS) { return MS == 0; }));
    ASSERT_TRUE(WaitFor(P, [](quint64 MS) { return MS >= kTimeoutMs; })) << "no idle notice";
    // from the notice on, the idle time grows with the clock
    const quint64 First = P.IdleMilliseconds();
    QTest::qWait(600);
    const quint64 Later = P.IdleMilliseconds();
    EXPECT_GE(Later, First + 500);
    EXPECT_LT(Later, First + 2000);
    UserInput();
    EXPECT_TRUE(WaitFor(P, [](quint64 MS) { return MS == 0; })) << "input did not end the idle time";
  }
}

TEST(WaylandIdleTime, TheCompositorComesBeforeScreenSaverServiceAndX11)
{
  if (!OnCompositor())
    GTEST_SKIP() << "runs against a compositor started by wayland_compositor_test.sh";
  const auto P = CreateIdleTimeProvider();
  ASSERT_NE(P, nullptr);
  const auto* Wayland = dynamic_cast<const TWaylandIdleTime*>(P.get());
  ASSERT_NE(Wayland, nullptr) << P->Name().toStdString();
  // ext-idle-notify is preferred where both are offered
  EXPECT_EQ(Wayland->Protocol(), Expected("ext") ? TWaylandIdleTime::wpExtIdleNotify : TWaylandIdleTime::wpKdeIdle);
}

TEST(WaylandIdleTime, TheCountdownShowsInactiveAfterTheLimitAndRunsAgainAfterInput)
{
  if (!OnCompositor())
    GTEST_SKIP() << "runs against a compositor started by wayland_compositor_test.sh";
  TWaylandIdleTime P(TWaylandIdleTime::wpAny, kTimeoutMs);
  ASSERT_TRUE(P.Available());
  SetIdleTimeProvider(&P);
  const auto Restore = qScopeGuard([] { SetIdleTimeProvider(nullptr); });
  TTimedCatalogues Catalogues;
  TBreakScheduler S;
  S.SetCatalogues(&Catalogues);
  // The desktop's idle time as the program asks for it, with the limit's
  // minutes read as seconds: an idle limit of 2 "minutes" is passed after 2 s.
  S.IdleLongerThan = [](quint32 LimitSeconds) { return UserIdleLongerThan(LimitSeconds / 60); };
  S.SetInterval(15);
  S.SetIdleMinutes(2);
  S.EndStartUp();
  UserInput();
  ASSERT_TRUE(WaitFor(P, [](quint64 MS) { return MS == 0; }));
  S.Start(true);
  S.PauseIntern();  // the test ticks itself
  ASSERT_EQ(S.SecondsToGo(), 15 * 60 - 1);
  S.Tick();
  EXPECT_EQ(CountdownText(S), QStringLiteral("00:14:58"));

  // The program waits for events meanwhile, and so reads the idle notice.
  QTest::qWait(3500);
  S.Tick();
  S.Tick();
  EXPECT_EQ(CountdownText(S), QStringLiteral("inaktiv"));
  EXPECT_EQ(S.SecondsToGo(), 15 * 60 - 2);

  UserInput();
  ASSERT_TRUE(WaitFor(P, [](quint64 MS) { return MS == 0; }));
  S.Tick();
  EXPECT_EQ(CountdownText(S), QStringLiteral("00:14:57"));
}
