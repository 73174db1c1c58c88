// The update dialog, the about box and the feedback dialog on a real X
// server, saved as pictures to look at.
#include "online/InfoForm.h"
#include "online/OnlineUpdateDlg.h"
#include "online/VyProgInfo.h"
#include "online/WishDlg.h"
#include "util/VYUtil.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QScreen>
#include <QTest>

namespace {
// A folder in the temp directory; mkpath also succeeds when it already exists.
QString ScreenDir()
{
  const QString Dir = QDir::tempPath() + QStringLiteral("/mvt-screens");
  QDir().mkpath(Dir);
  return Dir;
}

// Waits until the window is exposed, gives painting 100 ms, checks horizontal centring within 2
// pixels, then saves a grab and prints its path.
void Save(QWidget& W, const QString& Name)
{
  // A failed assert leaves Save early and nothing is written.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
  QTest::qWait(100);
  const QRect Screen = W.screen()->availableGeometry();
  EXPECT_LE(std::abs(W.geometry().center().x() - Screen.center().x()), 2) << qPrintable(Name);  // centred
  const QString File = ScreenDir() + QLatin1Char('/') + Name;
  ASSERT_TRUE(W.grab().save(File));
  std::printf("screenshot: %s\n", qPrintable(File));
}

class DialogsOnX : public ::testing::Test {
protected:
  void SetUp() override
  {
    // Skipped unless MVT_REAL_X is set.
    if (!qEnvironmentVariableIsSet("MVT_REAL_X"))
      GTEST_SKIP() << "needs a real X server";
    SetAppDirForTesting(QStringLiteral(MVT_SOURCE_DIR));
  }
  void TearDown() override { SetAppDirForTesting(QString()); }
};
}

TEST_F(DialogsOnX, UpdateDialog)
{
  // Three days back in the locale's short date form, as the dialog would show it.
  const QString Date = FormatDateTimeVY(FormatSettings().ShortDateFormat, DateOf(Now()) - 3);
  struct {
    const char* File;
    QString Msg;
    bool Settings;
  } const Cases[] = {
      {"update-hint.png", QString(), false},
      {"update-new.png",
       QStringLiteral("<font xxxxsize=\"12\">Die <b>neue Version 3.6</b> ist verfügbar!</font><br><br>&nbsp;&nbsp;- "
                      "<a href=\"https://www.brenholt.example/update.php?prog=mvt\">Download der neuen Version</a>"
                      "<br>&nbsp;&nbsp;- <a href=\"https://www.brenholt.example/mvtchg.htm\">Was ist neu</a><br><br>"
                      "<b><font size=\"11\">Weitere Neuigkeiten</font></b><br><ul><li><b>%1</b><br>Neue Übungen "
                      "für den Nacken</ul>")
           .arg(Date),
       true},
      {"update-error.png",
       QStringLiteral("<FONT color=\"clWhite\" bgcolor=\"clRed\"><b> Fehler </b></font> Connection refused"), false},
  };
  for (const auto& C : Cases) {
    // Each picture gets a new dialog filled directly, with no fetch.
    TOnlineUpdateDlg Dlg(nullptr, QStringLiteral("Movanto"), QStringLiteral("3.5"));
    Dlg.FUpdMessage = C.Msg;
    Dlg.FAutoUpdateInterval = aai8Weeks;
    Dlg.show();
    // Opens the interval settings for the new-version picture only.
    if (C.Settings)
      Dlg.lSettingsClick();
    Save(Dlg, QString::fromLatin1(C.File));
  }
}

TEST_F(DialogsOnX, AboutBoxAndFeedback)
{
  TProgramInfo Info;
  TVyProgInfo ProgInfo(Info);
  ProgInfo.Maker.PhoneFax = QStringLiteral("Tel: +49 69 90009-120\nFax: +49 69 90009-129");
  // A long notice, so the picture shows how the comment wraps.
  TInfoForm Form(ProgInfo, QStringLiteral("Die Übungen ersetzen keine ärztliche Beratung. Bei Beschwerden fragen Sie "
                                          "bitte Ihren Arzt."));
  Form.show();
  Save(Form, QStringLiteral("about.png"));

  TWishDlg Wish(ProgInfo);
  Wish.show();
  Save(Wish, QStringLiteral("wish.png"));
}
