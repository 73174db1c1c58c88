// The desktop's do-not-disturb without a desktop: GNOME's switch is read
// through a stand-in "gsettings" on the PATH, and nothing counts as full
// screen away from an X server.
#include "common/TempDir.h"
#include "platform/DoNotDisturb.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QGuiApplication>
#include <QScopeGuard>

// A script named gsettings, put first on PATH, logs its arguments, prints the case's answer and
// exits with the case's code. Only a desktop list naming GNOME, alone or after another name, runs
// it. Banners count as off only for "false" with exit 0, and for KDE or no desktop the log must
// stay absent.
TEST(DoNotDisturb, GnomeBannersAreReadOnlyOnGnome)
{
  TTempDir Bin;
  const QString Log = Bin.Path(QStringLiteral("asked.log"));
  // PATH and XDG_CURRENT_DESKTOP get their old values back when the test ends.
  const auto Restore = qScopeGuard([Path = qgetenv("PATH"), Desktop = qgetenv("XDG_CURRENT_DESKTOP")] {
    qputenv("PATH", Path);
    qputenv("XDG_CURRENT_DESKTOP", Desktop);
  });
  qputenv("PATH", Bin.Path().toLocal8Bit() + ':' + qgetenv("PATH"));
  struct {
    const char* Desktop;
    const char* Answer;  // what "gsettings get org.gnome.desktop.notifications show-banners" prints
    int Exit;
    bool Off;
    bool Asked;
  } const Cases[] = {
      {"ubuntu:GNOME", "false", 0, true, true},
      {"GNOME", "true", 0, false, true},
      {"GNOME", "No such schema", 1, false, true},
      {"KDE", "false", 0, false, false},
      {"", "false", 0, false, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.Desktop) + " " + C.Answer);
    // The log is removed for each case, so an existing log proves that this very case asked.
    QFile::remove(Log);
    const QString Script =
        Bin.Write(QStringLiteral("gsettings"), QStringLiteral("#!/bin/sh\necho \"$*\" >> '%1'\necho '%2'\nexit %3\n")
                                                   .arg(Log, QString::fromUtf8(C.Answer))
                                                   .arg(C.Exit)
                                                   .toUtf8());
    // Only the owner may read, write and run the script.
    QFile::setPermissions(Script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_CURRENT_DESKTOP", C.Desktop);
    EXPECT_EQ(GnomeBannersOff(), C.Off);
    EXPECT_EQ(QFile::exists(Log), C.Asked);
    if (C.Asked) {
      EXPECT_EQ(TTempDir::Read(Log).trimmed(), QByteArray("get org.gnome.desktop.notifications show-banners"));
    }
  }
}

// Asserts a platform other than X; then no window counts as full screen, and the desktop's primary
// screen is Qt's own.
TEST(DoNotDisturb, NoFullScreenAndOneScreenAwayFromX)
{
  ASSERT_NE(QGuiApplication::platformName(), QStringLiteral("xcb"));
  EXPECT_FALSE(ActiveWindowFullScreen());
  EXPECT_EQ(DesktopPrimaryScreen(), QGuiApplication::primaryScreen());
}
