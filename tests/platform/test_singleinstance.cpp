#include "common/TempDir.h"
#include "platform/SingleInstance.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHostInfo>
#include <QProcess>
#include <QSignalSpy>
#include <functional>

namespace {
int RunProbe(const QString& Name, const QString& Key = QString(),
             const QProcessEnvironment& Env = QProcessEnvironment::systemEnvironment())
{
  QProcess Probe;
  Probe.setProcessEnvironment(Env);
  Probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/single_instance_probe"), {Name, Key});
  // keep our event loop running so the first instance can answer
  QElapsedTimer T;
  T.start();
  while (!Probe.waitForFinished(10) && T.elapsed() < 10000)
    QCoreApplication::processEvents();
  return Probe.exitCode();
}

// Every test gets temporary, runtime and cache folders of its own, as
// another user's machine would have.
class SingleInstanceTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    for (const char* Name : {"TMPDIR", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME"})
      FOld.append({Name, qgetenv(Name)});
    qputenv("TMPDIR", QFile::encodeName(Tmp.Path()));
    QDir().mkpath(Runtime());
    QFile::setPermissions(Runtime(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(Runtime()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(Cache()));
  }
  void TearDown() override
  {
    SingleInstanceClose();
    for (const auto& [Name, Value] : FOld)
      qputenv(Name, Value);
  }
  QString Stem() const { return Tmp.Path(QStringLiteral("movanto-")) + QString::number(getuid()); }
  QString Runtime() const { return Tmp.Path(QStringLiteral("run")); }
  QString Cache() const { return Tmp.Path(QStringLiteral("cache")); }
  TTempDir Tmp;
  QList<QPair<const char*, QByteArray>> FOld;
};

mode_t ModeOf(const QString& Path)
{
  struct stat St {};
  return ::lstat(QFile::encodeName(Path).constData(), &St) == 0 ? St.st_mode : 0;
}
}

TEST_F(SingleInstanceTest, SecondStartRestoresTheFirstAndEnds)
{
  const QString Name = QStringLiteral("Brenholt,Movanto+Test1");
  ASSERT_TRUE(SingleInstanceCreate(Name, QStringLiteral("Movanto"), true));
  QSignalSpy Restore(SingleInstanceNotifier(), &TSingleInstanceNotifier::RestoreRequested);
  EXPECT_EQ(RunProbe(Name), 1);
  for (int I = 0; I < 100 && Restore.isEmpty(); ++I)
    Restore.wait(20);
  EXPECT_EQ(Restore.size(), 1);
  SingleInstanceClose();
  EXPECT_EQ(RunProbe(Name), 0);  // after closing, the next start is the first again
}

TEST_F(SingleInstanceTest, LockOfAVanishedProcessIsRecovered)
{
  const QString Name = QStringLiteral("BrenholtMovantoTest2");
  QFile Lock(SingleInstanceLockPath(Name));
  ASSERT_TRUE(Lock.open(QIODevice::WriteOnly));
  Lock.write("2147483646\nmovanto\n" + QHostInfo::localHostName().toUtf8() + "\n");
  Lock.close();
  EXPECT_TRUE(SingleInstanceCreate(Name, QStringLiteral("Movanto"), true));
  SingleInstanceClose();
  EXPECT_FALSE(QFile::exists(SingleInstanceLockPath(Name)));
}

// Lock and socket lie together in a folder of the user's own that nobody
// else can enter; their names follow the settings file, not the session.
TEST_F(SingleInstanceTest, OneInstancePerSettingsFileWhateverTheSession)
{
  const QString Name = QStringLiteral("BrenholtMovantoTest3");
  const QString Ini = Tmp.Path(QStringLiteral("home/Settings.ini"));
  const QString Folder = Runtime() + QStringLiteral("/movanto");
  ASSERT_TRUE(SingleInstanceCreate(Name, QStringLiteral("Movanto"), true, Ini));
  EXPECT_EQ(QFileInfo(SingleInstanceLockPath(Name, Ini)).absolutePath(), Folder);
  EXPECT_EQ(QFileInfo(SingleInstanceServerName(Name, Ini)).absolutePath(), Folder);
  EXPECT_EQ(ModeOf(Folder) & 0777, 0700u);

  QProcessEnvironment OtherSession = QProcessEnvironment::systemEnvironment();
  OtherSession.insert(QStringLiteral("TMPDIR"), Tmp.Path(QStringLiteral("other-tmp")));
  EXPECT_EQ(RunProbe(Name, Ini, OtherSession), 1);
  EXPECT_EQ(RunProbe(Name, Tmp.Path(QStringLiteral("other/Settings.ini"))), 0) << "another settings file";
}

// Nothing another user can make outside the user's own folders blocks the
// start: files in the temporary folder of every name the program once used,
// a runtime folder that is not the user's alone, none at all, a temporary
// folder that is missing. Without a usable runtime folder, or with one whose
// socket path would be too long, a private folder in the user's cache takes
// lock and socket, and a second start still finds the first.
TEST_F(SingleInstanceTest, OtherUsersAndOddFoldersDoNotBlockTheStart)
{
  const QString Long = Tmp.Path(QStringLiteral("r")) + QString(200, QLatin1Char('x'));
  struct {
    const char* Rule;
    std::function<void()> Prepare;
    bool InCache;
  } const Cases[] = {
      {"another user's files in the temporary folder",
       [this] {
         for (int I = 0; I < 10; ++I)
           Tmp.Write(QFileInfo(Stem() + (I ? QStringLiteral("-%1").arg(I) : QString())).fileName(), "taken");
       },
       false},
      {"no temporary folder and no runtime folder",
       [this] {
         qputenv("TMPDIR", QFile::encodeName(Tmp.Path(QStringLiteral("missing"))));
         qunsetenv("XDG_RUNTIME_DIR");
       },
       true},
      {"a runtime folder open to others",
       [this] { QFile::setPermissions(Runtime(), QFileDevice::Permissions(0x7755)); }, true},
      {"a runtime folder that is a link",
       [this] {
         QDir().rename(Runtime(), Runtime() + QStringLiteral("-real"));
         QFile::link(Runtime() + QStringLiteral("-real"), Runtime());
       },
       true},
      {"a socket path too long for the runtime folder",
       [&Long] {
         QDir().mkpath(Long);
         QFile::setPermissions(Long, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
         qputenv("XDG_RUNTIME_DIR", QFile::encodeName(Long));
         qputenv("TMPDIR", QFile::encodeName(Long));
       },
       true},
  };
  int N = 0;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Rule);
    TearDown();
    SetUp();
    C.Prepare();
    const QString Name = QStringLiteral("BrenholtMovantoTest6-%1").arg(++N);
    ASSERT_TRUE(SingleInstanceCreate(Name, QStringLiteral("Movanto"), true)) << SingleInstanceError().toStdString();
    const QString Folder = (C.InCache ? Cache() : Runtime()) + QStringLiteral("/movanto");
    EXPECT_EQ(QFileInfo(SingleInstanceLockPath(Name)).absolutePath(), Folder);
    EXPECT_EQ(ModeOf(Folder) & 0777, 0700u);
    QSignalSpy Restore(SingleInstanceNotifier(), &TSingleInstanceNotifier::RestoreRequested);
    EXPECT_EQ(RunProbe(Name), 1);
    for (int I = 0; I < 100 && Restore.isEmpty(); ++I)
      Restore.wait(20);
    EXPECT_EQ(Restore.size(), 1) << "the second start brought the first forward";
    SingleInstanceClose();
  }
}

// When no private folder can be had, the start says why.
TEST_F(SingleInstanceTest, NoPrivateFolderIsReported)
{
  const QString Name = QStringLiteral("BrenholtMovantoTest5");
  qunsetenv("XDG_RUNTIME_DIR");
  qputenv("XDG_CACHE_HOME", QFile::encodeName(Tmp.Write(QStringLiteral("a-file"), "x")));
  EXPECT_FALSE(SingleInstanceCreate(Name, QStringLiteral("Movanto"), true));
  EXPECT_TRUE(SingleInstanceError().startsWith(QStringLiteral("Der Ordner \""))) << SingleInstanceError().toStdString();
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  EXPECT_EQ(RunProbe(Name, QString(), Env), 2);
}
