// Idle time from a real X server (Xvfb) and from D-Bus services on a private
// session bus.
#include "platform/IdleTime.h"
#include "platform/IdleTimeProviders.h"
#include "util/VYUtil.h"

#include <gtest/gtest.h>
#include <QDBusConnection>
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

  qputenv("XDG_SESSION_TYPE", "wayland");
  auto OnWayland = CreateIdleTimeProvider();
  ASSERT_NE(OnWayland, nullptr);
  EXPECT_NE(dynamic_cast<TDBusIdleTime*>(OnWayland.get()), nullptr);
  qputenv("XDG_SESSION_TYPE", "x11");
  auto OnX11 = CreateIdleTimeProvider();
  EXPECT_NE(dynamic_cast<TX11IdleTime*>(OnX11.get()), nullptr);

  Own.unregisterService(QStringLiteral("org.gnome.Mutter.IdleMonitor"));
  EXPECT_EQ(Mutter->IdleMilliseconds(), 0u);  // a vanished service counts the user as present
  QDBusConnection::disconnectFromBus(QStringLiteral("fake-mutter"));
  ServiceThread.quit();
  ServiceThread.wait();
}

#include "test_idletime.moc"
