// Sleep, lock and screen saver as time away: a private bus (dbus-daemon with
// a test configuration) serves as both system and session bus, a stand-in
// logind answers which session is ours, and the test sends the signals the
// real services would.
#include "platform/SessionAway.h"

#include <gtest/gtest.h>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Every lookup on TStandInLogind answers this path. Lock and Unlock sent on any other session path
// must be ignored, which OtherSessionsLocksAreNotOurs checks with "_2".
const QString kSessionPath = QStringLiteral("/org/freedesktop/login1/session/_37");

// Exports all its slots under the login1 manager interface. GetSession records the id it was
// given, so the test can check that the watcher asked for the XDG_SESSION_ID set in
// SetUpTestSuite.
class TStandInLogind : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
  QString AskedFor;
public slots:
  QDBusObjectPath GetSession(const QString& Id)
  {
    AskedFor = Id;
    return QDBusObjectPath(kSessionPath);
  }
  QDBusObjectPath GetSessionByPID(uint) { return QDBusObjectPath(kSessionPath); }
};

class SessionAwayTest : public ::testing::Test {
protected:
  // Runs once for the suite, in this order: write the bus configuration, start the daemon, wait
  // for its socket, point both bus variables at it, then claim org.freedesktop.login1. The
  // variables must be set before any TSessionAwayWatcher connects.
  static void SetUpTestSuite()
  {
    Dir = new QTemporaryDir;
    const QString Socket = Dir->path() + QStringLiteral("/bus");
    QFile Config(Dir->path() + QStringLiteral("/bus.conf"));
    ASSERT_TRUE(Config.open(QIODevice::WriteOnly));
    // The policy lets any user own any name and send or receive anything, so the test's own
    // connection can take the login1 name.
    Config.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                                "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                "<busconfig><type>custom</type><listen>unix:path=%1</listen>"
                                "<auth>EXTERNAL</auth><policy context=\"default\">"
                                "<allow user=\"*\"/><allow own=\"*\"/><allow send_destination=\"*\"/>"
                                "<allow receive_sender=\"*\"/></policy></busconfig>\n")
                     .arg(Socket)
                     .toUtf8());
    Config.close();
    Daemon = new QProcess;
    Daemon->start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--nofork"), QStringLiteral("--config-file=") + Config.fileName()});
    ASSERT_TRUE(Daemon->waitForStarted());
    // Waits for dbus-daemon to create the socket, polling up to 100 times at 50 ms, about 5 s.
    for (int I = 0; I < 100 && !QFile::exists(Socket); ++I)
      QTest::qWait(50);
    ASSERT_TRUE(QFile::exists(Socket));
    const QByteArray Address = "unix:path=" + Socket.toUtf8();
    // System and session bus share one daemon, so logind signals and screen saver signals reach
    // the watcher through the same bus.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", Address);
    qputenv("DBUS_SESSION_BUS_ADDRESS", Address);
    qputenv("XDG_SESSION_ID", "37");
    Logind = new TStandInLogind;
    QDBusConnection Own = Services();
    ASSERT_TRUE(Own.isConnected());
    ASSERT_TRUE(Own.registerService(QStringLiteral("org.freedesktop.login1")));
    // From here on, GetSession and GetSessionByPID are answered from this process on the
    // "services" connection.
    ASSERT_TRUE(Own.registerObject(QStringLiteral("/org/freedesktop/login1"), Logind, QDBusConnection::ExportAllSlots));
  }
  static void TearDownTestSuite()
  {
    // The connection exporting Logind is closed before Logind is deleted, and the daemon is
    // stopped before the folder holding its socket is removed.
    QDBusConnection::disconnectFromBus(QStringLiteral("services"));
    delete Logind;
    Daemon->terminate();
    Daemon->waitForFinished();
    delete Daemon;
    delete Dir;
  }
  // Because the connection is named "services", every call after the first returns the same
  // connection, the one owning org.freedesktop.login1. Signals therefore come from that name's
  // owner.
  static QDBusConnection Services()
  {
    return QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS"), QStringLiteral("services"));
  }
  // Sends a signal as the stand-in services would.
  static void Emit(const QString& Path, const QString& Interface, const QString& Name, const QVariantList& Args = {})
  {
    QDBusMessage M = QDBusMessage::createSignal(Path, Interface, Name);
    M.setArguments(Args);
    Services().send(M);
  }
  static void Sleep(bool On)
  {
    // PrepareForSleep carries true when going to sleep and false on waking.
    Emit(QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
         QStringLiteral("PrepareForSleep"), {On});
  }
  static void Lock(bool On)
  {
    // Lock and Unlock carry no arguments. Only the object path says whose session they concern.
    Emit(kSessionPath, QStringLiteral("org.freedesktop.login1.Session"),
         On ? QStringLiteral("Lock") : QStringLiteral("Unlock"));
  }
  static void Saver(bool On)
  {
    Emit(QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("org.freedesktop.ScreenSaver"),
         QStringLiteral("ActiveChanged"), {On});
  }

  static inline QTemporaryDir* Dir = nullptr;
  static inline QProcess* Daemon = nullptr;
  static inline TStandInLogind* Logind = nullptr;
};
}

// The watcher is built only after the bus is up. The test waits for SessionFound before listening
// to AwayChanged. Rows four and five show that sleeping while locked changes nothing: Away stays
// true, Asleep stays false, no AwayChanged is sent, and only Unlock ends the absence.
TEST_F(SessionAwayTest, SleepLockAndScreenSaverAreTimeAwayUntilTheLastEnds)
{
  TSessionAwayWatcher W;
  QSignalSpy Found(&W, &TSessionAwayWatcher::SessionFound);
  ASSERT_TRUE(Found.wait(5000));
  EXPECT_EQ(W.SessionPath(), kSessionPath);
  EXPECT_EQ(Logind->AskedFor, QStringLiteral("37"));
  QList<bool> Changes;
  QObject::connect(&W, &TSessionAwayWatcher::AwayChanged, [&Changes](bool Away) { Changes.append(Away); });
  struct {
    const char* Rule;
    std::function<void()> Signal;
    bool Away;
    QList<bool> Changes;
    bool Asleep = false;  // the kind of the absence
  } const Cases[] = {
      {"the computer goes to sleep", [] { Sleep(true); }, true, {true}, true},
      {"and wakes up", [] { Sleep(false); }, false, {false}},
      {"the session is locked", [] { Lock(true); }, true, {true}},
      {"sleeping while locked: no news, still a lock", [] { Sleep(true); }, true, {}},
      {"awake, still locked", [] { Sleep(false); }, true, {}},
      {"unlocked", [] { Lock(false); }, false, {false}},
      {"the screen saver starts", [] { Saver(true); }, true, {true}},
      {"and ends", [] { Saver(false); }, false, {false}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Rule);
    // Cleared per row, so each expected list covers only the changes caused by that row's signal.
    Changes.clear();
    C.Signal();
    QTest::qWait(200);  // a local bus delivers within milliseconds
    EXPECT_EQ(W.Away(), C.Away);
    EXPECT_EQ(W.Asleep(), C.Asleep);
    EXPECT_EQ(Changes, C.Changes);
  }
}

// A Lock for session "_2" rather than "_37" must leave the watcher present.
TEST_F(SessionAwayTest, OtherSessionsLocksAreNotOurs)
{
  TSessionAwayWatcher W;
  QSignalSpy Found(&W, &TSessionAwayWatcher::SessionFound);
  ASSERT_TRUE(Found.wait(5000));
  Emit(QStringLiteral("/org/freedesktop/login1/session/_2"), QStringLiteral("org.freedesktop.login1.Session"),
       QStringLiteral("Lock"));
  QTest::qWait(300);
  EXPECT_FALSE(W.Away());
}

#include "test_sessionaway.moc"
