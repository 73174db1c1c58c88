// Starting at login through the user's own autostart entry, over a
// system-wide one or without: the folders are the test's own.
#include "common/TempDir.h"
#include "platform/Autostart.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <chrono>
#include <future>

namespace {
const QString kName = QStringLiteral("example.brenholt.movanto.desktop");
const QByteArray kSystemEntry = "[Desktop Entry]\nType=Application\nName=Movanto\nExec=/usr/bin/movanto\n";

// The test's own configuration folders for as long as it lives (HOME and
// the other XDG folders, data among them, stay in the private home every
// test program gets from its test main).
class TConfigFolders {
public:
  TConfigFolders(const QString& Home, const QString& Dirs)
  {
    qputenv("XDG_CONFIG_HOME", Home.toUtf8());
    qputenv("XDG_CONFIG_DIRS", Dirs.toUtf8());
  }
  ~TConfigFolders()
  {
    qputenv("XDG_CONFIG_HOME", FHome);
    qputenv("XDG_CONFIG_DIRS", FDirs);
  }

private:
  QByteArray FHome = qgetenv("XDG_CONFIG_HOME"), FDirs = qgetenv("XDG_CONFIG_DIRS");
};
}

TEST(Autostart, TheUsersOwnEntryOverTheSystemWideOne)
{
  struct {
    const char* Rule;
    QByteArray System;  // empty: none
    QByteArray UserBefore;
    bool EnabledBefore;
    bool Set;
    const char* UserAfter;  // what the user's entry must contain; nullptr: no entry
  } const Cases[] = {
      {"none at all: switched on, an own entry starts the program", "", "", false, true,
       "Exec=\"/opt/my prog/movanto\""},
      {"own entry only: switched off, removed", "", "[Desktop Entry]\nExec=movanto\n", true, false, nullptr},
      {"system-wide: switched off by an own Hidden=true", kSystemEntry, "", true, false, "Hidden=true"},
      {"system-wide, hidden by the user: switched on, the own entry goes", kSystemEntry,
       "[Desktop Entry]\nHidden=true\n", false, true, nullptr},
      {"system-wide switched off by its maker: an own entry starts it", kSystemEntry + "Hidden=true\n", "", false, true,
       "Exec="},
      {"the GNOME key switches an own entry off as well", "",
       "[Desktop Entry]\nExec=movanto\nX-GNOME-Autostart-enabled=false\n", false, true, "Exec="},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Rule);
    TTempDir Dir;
    const TConfigFolders Folders(Dir.Path(QStringLiteral("home")),
                                 Dir.Path(QStringLiteral("none")) + QLatin1Char(':') + Dir.Path(QStringLiteral("etc")));
    if (!C.System.isEmpty())
      Dir.Write(QStringLiteral("etc/autostart/") + kName, C.System);
    if (!C.UserBefore.isEmpty())
      Dir.Write(QStringLiteral("home/autostart/") + kName, C.UserBefore);
    const TAutostart A(kName, QStringLiteral("/opt/my prog/movanto"));
    EXPECT_EQ(A.Enabled(), C.EnabledBefore);
    QString Error;
    ASSERT_TRUE(A.SetEnabled(C.Set, Error)) << Error.toStdString();
    EXPECT_EQ(A.Enabled(), C.Set);
    const QString User = Dir.Path(QStringLiteral("home/autostart/") + kName);
    EXPECT_EQ(A.UserEntry(), User);
    if (C.UserAfter)
      EXPECT_TRUE(TTempDir::Read(User).contains(C.UserAfter)) << TTempDir::Read(User).toStdString();
    else
      EXPECT_FALSE(QFile::exists(User));
  }
}

TEST(Autostart, AFolderThatCannotBeWrittenIsReportedAndChangesNothing)
{
  TTempDir Dir;
  const TConfigFolders Folders(Dir.Path(QStringLiteral("home")), Dir.Path(QStringLiteral("etc")));
  Dir.Write(QStringLiteral("home/autostart"), "a file where the folder should be");
  const TAutostart A(kName, QStringLiteral("/usr/bin/movanto"));
  QString Error;
  EXPECT_FALSE(A.SetEnabled(true, Error));
  EXPECT_TRUE(Error.contains(QStringLiteral("lässt sich nicht schreiben"))) << Error.toStdString();
  EXPECT_FALSE(A.Enabled());
}

// The README tells users to link the entry into their autostart folder:
// switching replaces the link by a file of our own or removes the link, and
// leaves what it pointed to as it was; a dangling link creates nothing at
// its target.
TEST(Autostart, ALinkIsReplacedNeverWrittenThrough)
{
  const QByteArray kMenuEntry = "[Desktop Entry]\nType=Application\nName=Menu entry\nExec=/usr/bin/movanto\n";
  const QByteArray kHiddenCopy = "[Desktop Entry]\nType=Application\nName=My copy\nHidden=true\n";
  struct {
    const char* Rule;
    QByteArray Target;  // empty: the link dangles
    bool Set;
    const char* UserAfter;  // what the user's own file must contain; nullptr: no entry
  } const Cases[] = {
      {"a link to a menu entry, switched off", kMenuEntry, false, "Hidden=true"},
      {"a dangling link, switched off", "", false, "Hidden=true"},
      {"a link to a hidden copy, switched on", kHiddenCopy, true, nullptr},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Rule);
    TTempDir Dir;
    const TConfigFolders Folders(Dir.Path(QStringLiteral("home")), Dir.Path(QStringLiteral("etc")));
    Dir.Write(QStringLiteral("etc/autostart/") + kName, kSystemEntry);
    const QString Target = Dir.Path(QStringLiteral("share/applications/") + kName);
    if (!C.Target.isEmpty())
      Dir.Write(QStringLiteral("share/applications/") + kName, C.Target);
    const QString User = Dir.Path(QStringLiteral("home/autostart/") + kName);
    QDir().mkpath(QFileInfo(User).absolutePath());
    ASSERT_TRUE(QFile::link(Target, User));
    const TAutostart A(kName, QStringLiteral("/usr/bin/movanto"));
    EXPECT_EQ(A.Enabled(), !C.Set);
    QString Error;
    ASSERT_TRUE(A.SetEnabled(C.Set, Error)) << Error.toStdString();
    EXPECT_EQ(A.Enabled(), C.Set);
    EXPECT_FALSE(QFileInfo(User).isSymLink());
    if (C.UserAfter)
      EXPECT_TRUE(TTempDir::Read(User).contains(C.UserAfter)) << TTempDir::Read(User).toStdString();
    else
      EXPECT_FALSE(QFileInfo::exists(User));
    if (!C.Target.isEmpty())
      EXPECT_EQ(TTempDir::Read(Target), C.Target);
    else
      EXPECT_FALSE(QFileInfo::exists(Target));
  }
}

// A pipe at the entry's path must not hold up the start (reading it would
// wait for a writer forever); switching replaces it by a file.
TEST(Autostart, APipeAtTheEntryNeitherBlocksNorIsWritten)
{
  TTempDir Dir;
  const TConfigFolders Folders(Dir.Path(QStringLiteral("home")), Dir.Path(QStringLiteral("etc")));
  Dir.Write(QStringLiteral("etc/autostart/") + kName, kSystemEntry);
  const QString User = Dir.Path(QStringLiteral("home/autostart/") + kName);
  QDir().mkpath(QFileInfo(User).absolutePath());
  ASSERT_EQ(::mkfifo(QFile::encodeName(User).constData(), 0600), 0);
  const TAutostart A(kName, QStringLiteral("/usr/bin/movanto"));
  auto Asked = std::async(std::launch::async, [&A] { return A.Enabled(); });
  if (Asked.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    // Let the stuck reader go, so the test ends with a failure, not a hang.
    const int Fd = ::open(QFile::encodeName(User).constData(), O_WRONLY | O_NONBLOCK);
    if (Fd >= 0)
      ::close(Fd);
    Asked.wait();
    FAIL() << "reading the autostart entry blocked on a pipe";
  }
  EXPECT_TRUE(Asked.get()) << "a pipe is no entry: the system-wide one counts";
  QString Error;
  ASSERT_TRUE(A.SetEnabled(false, Error)) << Error.toStdString();
  EXPECT_FALSE(A.Enabled());
  EXPECT_TRUE(QFileInfo(User).isFile() && !QFileInfo(User).isSymLink());
  EXPECT_TRUE(TTempDir::Read(User).contains("Hidden=true"));
}
