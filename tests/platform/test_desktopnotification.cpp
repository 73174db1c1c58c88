// Desktop notifications on a private session bus, answered by a stand-in
// notification daemon in this process.
#include "platform/DesktopNotification.h"

#include <gtest/gtest.h>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusError>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QTest>

namespace {
// Answers on the bus as the notification daemon: the class info names the interface, and Notify's
// signature matches the call it receives. Each accepted call is recorded as one "|"-joined string.
// With Refuse set, it replies AccessDenied through QDBusContext and records nothing, and the
// return value then goes unused.
class TFakeDaemon : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
  bool Refuse = false;
  QStringList Calls;  // app|icon|summary|body|timeout|desktop entry|image path

public slots:
  uint Notify(const QString& AppName, uint ReplacesId, const QString& Icon, const QString& Summary, const QString& Body,
              const QStringList& Actions, const QVariantMap& Hints, int Timeout)
  {
    Q_UNUSED(ReplacesId);
    Q_UNUSED(Actions);
    if (Refuse) {
      sendErrorReply(QDBusError::AccessDenied, QStringLiteral("no notifications now"));
      return 0;
    }
    Calls << QStringList{AppName,
                         Icon,
                         Summary,
                         Body,
                         QString::number(Timeout),
                         Hints.value(QStringLiteral("desktop-entry")).toString(),
                         Hints.value(QStringLiteral("image-path")).toString()}
                 .join(QLatin1Char('|'));
    // The returned ID counts accepted calls, starting from 1.
    return uint(Calls.size());
  }
};

class DesktopNotification : public ::testing::Test {
protected:
  // Without a session bus the test is skipped. Otherwise this process exports the daemon at its
  // path and claims the notification service name, so notifications sent on this bus reach it.
  void SetUp() override
  {
    Bus = QDBusConnection::sessionBus();
    if (!Bus.isConnected())
      GTEST_SKIP() << "no session bus";
    ASSERT_TRUE(
        Bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &Daemon, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(Bus.registerService(QStringLiteral("org.freedesktop.Notifications")));
  }
  // Both are released so the next test can claim them again; a skipped SetUp leaves Bus
  // unconnected, with nothing to release.
  void TearDown() override
  {
    if (!Bus.isConnected())
      return;
    Bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    Bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
  }
  // An empty name gives a connection that stays unconnected until SetUp assigns the session bus.
  QDBusConnection Bus{QString()};
  TFakeDaemon Daemon;
};

// Carries both a theme icon name and an icon file, with a 60000 ms timeout.
TDesktopNotification Note()
{
  TDesktopNotification N;
  N.AppName = QStringLiteral("Movanto");
  N.Title = QStringLiteral("Movanto");
  N.Text = QStringLiteral("Mit dem Hantel-Icon können Sie Movanto wieder öffnen.");
  N.IconName = QStringLiteral("dialog-information");
  N.IconFile = QStringLiteral("/usr/share/icons/hicolor/48x48/apps/movanto.png");
  N.TimeoutMs = 60000;
  return N;
}
}

TEST_F(DesktopNotification, ReachesTheDaemonWithoutTheFallback)
{
  // The desktop file name comes back as the "desktop-entry" hint; the guard clears it when the
  // test ends.
  QGuiApplication::setDesktopFileName(QStringLiteral("example.brenholt.movanto"));
  const auto Restore = qScopeGuard([] { QGuiApplication::setDesktopFileName(QString()); });
  bool FellBack = false;
  ShowDesktopNotification(Note(), [&] { FellBack = true; });
  // qWaitFor runs the event loop for up to 10 s, because the daemon answers in this same process.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Daemon.Calls.isEmpty(); }, 10000));
  EXPECT_EQ(Daemon.Calls.value(0),
            QStringLiteral("Movanto|dialog-information|Movanto|Mit dem Hantel-Icon können Sie Movanto wieder "
                           "öffnen.|60000|example.brenholt.movanto|/usr/share/icons/hicolor/48x48/apps/movanto.png"))
      << "the theme's name and the file, for daemons that don't look the name up";
  // Gives a late fallback 200 ms to show up before it is ruled out.
  QTest::qWait(200);
  EXPECT_FALSE(FellBack);
}

TEST_F(DesktopNotification, RefusedNotificationFallsBack)
{
  // A refused call must end in the fallback, and the refusal path records nothing.
  Daemon.Refuse = true;
  bool FellBack = false;
  ShowDesktopNotification(Note(), [&] { FellBack = true; });
  EXPECT_TRUE(QTest::qWaitFor([&] { return FellBack; }, 10000));
  EXPECT_TRUE(Daemon.Calls.isEmpty());
}

#include "test_desktopnotification.moc"
