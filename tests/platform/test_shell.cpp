/*
 * Checks how the shell helpers hand work to the desktop and report failures. Web addresses given
 * to RunURL go to QDesktopServices, whose http and https handlers are routed here into
 * TUrlRecorder. Rejected addresses and missing files for RunCmd are caught by TMessagesGuard as
 * German message boxes. The URL handlers are removed at the end so later tests get the desktop's
 * own.
 */
#include "common/ScriptedMessages.h"
#include "common/TempDir.h"
#include "platform/Shell.h"
#include "util/VYUtil.h"

#include <gtest/gtest.h>
#include <QDesktopServices>
#include <QUrl>

namespace {
// Records the addresses the desktop was asked to open.
class TUrlRecorder : public QObject {
  Q_OBJECT
public:
  QList<QUrl> Opened;
public slots:
  void Open(const QUrl& Url) { Opened.append(Url); }
};
}

TEST(Shell, RunURLOpensInternetAddressesOnly)
{
  TUrlRecorder Recorder;
  // QDesktopServices invokes the slot named "Open" with the QUrl for each address of that scheme.
  QDesktopServices::setUrlHandler(QStringLiteral("https"), &Recorder, "Open");
  QDesktopServices::setUrlHandler(QStringLiteral("http"), &Recorder, "Open");
  TMessagesGuard Guard;
  EXPECT_TRUE(RunURL(QStringLiteral("https://example.org/x")));
  EXPECT_TRUE(RunURL(QStringLiteral("www.example.org")));
  ASSERT_EQ(Recorder.Opened.size(), 2);
  EXPECT_EQ(Recorder.Opened[0], QUrl(QStringLiteral("https://example.org/x")));
  EXPECT_EQ(Recorder.Opened[1].host(), QStringLiteral("www.example.org"));
  EXPECT_TRUE(Guard.Boxes.Shown.isEmpty());

  EXPECT_FALSE(RunURL(QStringLiteral("javascript:alert(1)")));
  ASSERT_EQ(Guard.Boxes.Shown.size(), 1);
  EXPECT_TRUE(Guard.Boxes.Shown[0].Text.startsWith(
      QStringLiteral("Die Internetadresse \"javascript:alert(1)\" konnte nicht geöffnet werden.\r\n\r\n")));
  // With false as the second argument, a refused address is expected to show no box, so the count
  // stays at one.
  EXPECT_FALSE(RunURL(QStringLiteral("file:///etc/passwd"), false));
  EXPECT_EQ(Guard.Boxes.Shown.size(), 1);
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
  QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
}

TEST(Shell, RunCmdReportsMissingFilesInGerman)
{
  TTempDir Dir;
  TMessagesGuard Guard;
  EXPECT_FALSE(RunCmd(Dir.Path(QStringLiteral("fehlt.pdf")), QStringLiteral("Bitte neu installieren.")));
  ASSERT_EQ(Guard.Boxes.Shown.size(), 1);
  EXPECT_EQ(Guard.Boxes.Shown[0].Text, QStringLiteral("Die Datei wurde nicht gefunden.\r\n") +
                                           Dir.Path(QStringLiteral("fehlt.pdf")) +
                                           QStringLiteral("\r\nBitte neu installieren."));
  EXPECT_EQ(Guard.Boxes.Shown[0].Icon, TMsgIcon::Error);
  // A path under a missing folder gets the folder message rather than the file message, as the
  // second box.
  EXPECT_FALSE(RunCmd(Dir.Path(QStringLiteral("no/dir/x.pdf"))));
  EXPECT_TRUE(Guard.Boxes.Shown[1].Text.startsWith(QStringLiteral("Das Verzeichnis wurde nicht gefunden.")));
}

#include "test_shell.moc"
