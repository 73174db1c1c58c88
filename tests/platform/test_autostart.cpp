// Starting at login through the user's own autostart entry, over a
// system-wide one or without: the folders are the test's own.
#include "common/TempDir.h"
#include "platform/Autostart.h"

#include <gtest/gtest.h>

namespace {
const QString kName = QStringLiteral("example.brenholt.movanto.desktop");
const QByteArray kSystemEntry = "[Desktop Entry]\nType=Application\nName=Movanto\nExec=/usr/bin/movanto\n";

// The test's own configuration folders for as long as it lives.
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
