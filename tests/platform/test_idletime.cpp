// Idle time from a real X server (Xvfb) and from D-Bus services on a private
// session bus.
#include "platform/IdleTime.h"
#include "platform/IdleTimeProviders.h"
#include "util/VYUtil.h"

#include <gtest/gtest.h>
#include <QDBusConnection>
#include <QDBusContext>
#include <QProcess>
#include <QThread>

namespace {
class TFakeMutter : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.gnome.Mutter.IdleMonitor")
public:
  quint64 Value = 0;
public slots:
  quint64 GetIdletime() { return Value; }
};

// The screen saver service of desktops that have no idle time to give
// answers "not supported", as Plasma on Wayland does.
class TFakeScreenSaver : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
  bool Supported = false;
  uint Answer = 4000;
public slots:
  uint GetSessionIdleTime()
  {
    if (!Supported)
      sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.NotSupported"), QStringLiteral("not supported"));
    return Answer;
  }
};

bool RealX() { return qEnvironmentVariableIsSet("MVT_REAL_X"); }
}

TEST(IdleTime, X11ScreenSaverExtension)
{
  if (!RealX())
    GTEST_SKIP() << "needs an X server";
  TX11IdleTime X11;
  ASSERT_TRUE(X11.Available());
  QThread::msleep(1200);
  EXPECT_GE(X11.IdleMilliseconds(), 1000u);
  // input resets it, as a key press would
  QProcess::execute(QStringLiteral("xdotool"),
                    {QStringLiteral("mousemove"), QStringLiteral("10"), QStringLiteral("20")});
  QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("shift")});
  EXPECT_LT(X11.IdleMilliseconds(), 1000u);
  SetIdleTimeProvider(&X11);
  EXPECT_EQ(SecondsIdle(), 0u);
  SetIdleTimeProvider(nullptr);
}

TEST(IdleTime, DBusIdleMonitorAndTheChoiceOfProvider)
{
  if (!RealX())
    GTEST_SKIP() << "needs a session bus";
  QDBusConnection Bus = QDBusConnection::sessionBus();
  ASSERT_TRUE(Bus.isConnected());
  EXPECT_FALSE(TDBusIdleTime::Mutter()->Available());  // no such service yet

  // The fake service lives on a connection of its own in another thread, as a real one would.
  QThread ServiceThread;
  ServiceThread.start();
  TFakeMutter Fake;
  Fake.moveToThread(&ServiceThread);
  Fake.Value = 61999;
  QDBusConnection Own = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-mutter"));
  ASSERT_TRUE(Own.registerService(QStringLiteral("org.gnome.Mutter.IdleMonitor")));
  ASSERT_TRUE(
      Own.registerObject(QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"), &Fake, QDBusConnection::ExportAllSlots));
  auto Mutter = TDBusIdleTime::Mutter();
  EXPECT_TRUE(Mutter->Available());
  EXPECT_EQ(Mutter->IdleMilliseconds(), 61999u);

  // GNOME's monitor comes first, on X11 too
  for (const char* Session : {"wayland", "x11"}) {
    qputenv("XDG_SESSION_TYPE", Session);
    auto P = CreateIdleTimeProvider();
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(P->Name(), QStringLiteral("org.gnome.Mutter.IdleMonitor (D-Bus)")) << Session;
  }

  Own.unregisterService(QStringLiteral("org.gnome.Mutter.IdleMonitor"));
  EXPECT_EQ(Mutter->IdleMilliseconds(), 0u);  // a vanished service counts the user as present
  // Without it: the X server's counter, but never in a Wayland session,
  // where XWayland's X server sees only the input of X clients.
  auto OnX11 = CreateIdleTimeProvider();
  EXPECT_NE(dynamic_cast<TX11IdleTime*>(OnX11.get()), nullptr);
  qputenv("XDG_SESSION_TYPE", "wayland");
  EXPECT_EQ(CreateIdleTimeProvider(), nullptr);
  qunsetenv("XDG_SESSION_TYPE");
  QDBusConnection::disconnectFromBus(QStringLiteral("fake-mutter"));
  ServiceThread.quit();
  ServiceThread.wait();
}

TEST(IdleTime, ScreenSaverServiceCountsOnlyWithARealNumber)
{
  if (!RealX())
    GTEST_SKIP() << "needs a session bus";
  QThread ServiceThread;
  ServiceThread.start();
  TFakeScreenSaver Fake;
  Fake.moveToThread(&ServiceThread);
  QDBusConnection Own = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-saver"));
  ASSERT_TRUE(Own.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
  ASSERT_TRUE(
      Own.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &Fake, QDBusConnection::ExportAllSlots));
  auto Saver = TDBusIdleTime::FreedesktopScreenSaver();
  EXPECT_FALSE(Saver->Available());
  qputenv("XDG_SESSION_TYPE", "wayland");
  EXPECT_EQ(CreateIdleTimeProvider(), nullptr);
  Fake.Supported = true;
  EXPECT_TRUE(Saver->Available());
  EXPECT_EQ(Saver->IdleMilliseconds(), 4000u);
  auto P = CreateIdleTimeProvider();
  ASSERT_NE(P, nullptr);
  EXPECT_EQ(P->Name(), QStringLiteral("org.freedesktop.ScreenSaver (D-Bus)"));
  qunsetenv("XDG_SESSION_TYPE");
  QDBusConnection::disconnectFromBus(QStringLiteral("fake-saver"));
  ServiceThread.quit();
  ServiceThread.wait();
}

// A screen saver service that answers, but always 0, as some desktops'
// stand-ins do: the X server's counter, which moves, wins.
TEST(IdleTime, AServiceThatNeverCountsLosesToTheXServersCounter)
{
  if (!RealX())
    GTEST_SKIP() << "needs an X server and a session bus";
  QThread ServiceThread;
  ServiceThread.start();
  TFakeScreenSaver Fake;
  Fake.Supported = true;
  Fake.Answer = 0;
  Fake.moveToThread(&ServiceThread);
  QDBusConnection Own = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-saver-0"));
  ASSERT_TRUE(Own.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
  ASSERT_TRUE(
      Own.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &Fake, QDBusConnection::ExportAllSlots));
  qputenv("XDG_SESSION_TYPE", "x11");
  auto Created = CreateIdleTimeProvider();
  ASSERT_NE(dynamic_cast<TMovingIdleTime*>(Created.get()), nullptr) << "the service is checked against the X server";

  TMovingIdleTime Idle(TDBusIdleTime::FreedesktopScreenSaver(), std::make_unique<TX11IdleTime>(), 1500);
  QStringList Told;
  Idle.SetOnChoice([&Told](const QString& Line) { Told << Line; });
  QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("shift")});
  EXPECT_LT(Idle.IdleMilliseconds(), 1000u);
  EXPECT_EQ(Idle.Chosen(), nullptr);
  QThread::msleep(800);
  EXPECT_GE(Idle.IdleMilliseconds(), 700u) << "before the choice the larger answer counts";
  QThread::msleep(1000);
  EXPECT_GE(Idle.IdleMilliseconds(), 1500u);
  ASSERT_NE(dynamic_cast<TX11IdleTime*>(Idle.Chosen()), nullptr);
  EXPECT_EQ(Idle.Name(), QStringLiteral("X11 MIT-SCREEN-SAVER"));
  QThread::msleep(200);
  Idle.IdleMilliseconds();
  EXPECT_EQ(Told, QStringList{QStringLiteral("movanto: org.freedesktop.ScreenSaver (D-Bus) zählt nicht mit, "
                                             "Abwesenheit erkannt über X11 MIT-SCREEN-SAVER")})
      << "told once";
  QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("shift")});
  EXPECT_LT(Idle.IdleMilliseconds(), 1000u) << "input still ends the idle time";

  // A service that counts keeps its place.
  Fake.Answer = 4000;
  TMovingIdleTime Counting(TDBusIdleTime::FreedesktopScreenSaver(), std::make_unique<TX11IdleTime>(), 1500);
  Counting.SetOnChoice([](const QString&) {});
  EXPECT_EQ(Counting.IdleMilliseconds(), 4000u);
  EXPECT_EQ(Counting.Name(), QStringLiteral("org.freedesktop.ScreenSaver (D-Bus)"));
  EXPECT_NE(dynamic_cast<TDBusIdleTime*>(Counting.Chosen()), nullptr);

  qunsetenv("XDG_SESSION_TYPE");
  QDBusConnection::disconnectFromBus(QStringLiteral("fake-saver-0"));
  ServiceThread.quit();
  ServiceThread.wait();
}

#include "test_idletime.moc"
