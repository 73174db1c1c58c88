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

// Every test gets a temporary folder of its own (TMPDIR), as another
// user's machine would have.
class SingleInstanceTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    FOldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(Tmp.Path()));
  }
  void TearDown() override
  {
    SingleInstanceClose();
    qputenv("TMPDIR", FOldTmp);
  }
  QString Stem() const { return Tmp.Path(QStringLiteral("movanto-")) + QString::number(getuid()); }
  TTempDir Tmp;
  QByteArray FOldTmp;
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
  ASSERT_TRUE(SingleInstanceCreate(Name, QStringLiteral("Movanto"), true, Ini));
  EXPECT_EQ(QFileInfo(SingleInstanceLockPath(Name, Ini)).absolutePath(), Stem());
  EXPECT_EQ(QFileInfo(SingleInstanceServerName(Name, Ini)).absolutePath(), Stem());
  EXPECT_EQ(ModeOf(Stem()) & 0777, 0700u);

  QProcessEnvironment OtherSession = QProcessEnvironment::systemEnvironment();
  OtherSession.insert(QStringLiteral("XDG_RUNTIME_DIR"), Tmp.Path(QStringLiteral("other-runtime")));
  EXPECT_EQ(RunProbe(Name, Ini, OtherSession), 1);
  OtherSession.remove(QStringLiteral("XDG_RUNTIME_DIR"));
  EXPECT_EQ(RunProbe(Name, Ini, OtherSession), 1);
  EXPECT_EQ(RunProbe(Name, Tmp.Path(QStringLiteral("other/Settings.ini"))), 0) << "another settings file";
}

// A folder of that name made by someone else, or open to others, or a link
// is passed over for a fresh one; later starts walk the same way to it.
TEST_F(SingleInstanceTest, ForeignOrOpenFoldersArePassedOver)
{
  const QString Name = QStringLiteral("BrenholtMovantoTest4");
  ASSERT_TRUE(QDir().mkdir(Stem()));
  QFile::setPermissions(Stem(), QFileDevice::Permissions(0x7777));  // open to everyone
  ASSERT_TRUE(QFile::link(Tmp.Path(), Stem() + QStringLiteral("-1")));
  ASSERT_TRUE(QDir().mkdir(Stem() + QStringLiteral("-2")));
  const bool Foreign = ::chown(QFile::encodeName(Stem() + QStringLiteral("-2")).constData(), getuid() + 1, -1) == 0;
  ASSERT_TRUE(SingleInstanceCreate(Name, QStringLiteral("Movanto"), true));
  const QString Used = QFileInfo(SingleInstanceLockPath(Name)).absolutePath();
  EXPECT_EQ(Used, Stem() + (Foreign ? QStringLiteral("-3") : QStringLiteral("-2")));
  EXPECT_EQ(ModeOf(Used) & 0777, 0700u);
  EXPECT_TRUE(QDir(Stem()).isEmpty()) << "nothing of ours in the open folder";
  EXPECT_EQ(RunProbe(Name), 1);
}

// When no private folder can be had, the start says why.
TEST_F(SingleInstanceTest, NoPrivateFolderIsReported)
{
  const QString Name = QStringLiteral("BrenholtMovantoTest5");
  qputenv("TMPDIR", QFile::encodeName(Tmp.Write(QStringLiteral("a-file"), "x")));
  EXPECT_FALSE(SingleInstanceCreate(Name, QStringLiteral("Movanto"), true));
  EXPECT_TRUE(SingleInstanceError().startsWith(QStringLiteral("Der Ordner \""))) << SingleInstanceError().toStdString();
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  EXPECT_EQ(RunProbe(Name, QString(), Env), 2);
}
