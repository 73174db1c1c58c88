// The own-folders dialog on a real X server, saved as pictures to look at.
#include "app/SettingsDlg.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTest>

TEST(SettingsDlgOnX, Screenshots)
{
  // The test is skipped unless a real X server is announced through MVT_REAL_X.
  if (!qEnvironmentVariableIsSet("MVT_REAL_X"))
    GTEST_SKIP() << "needs a real X server";
  const QString Dir = QDir::tempPath() + QStringLiteral("/mvt-screens");
  QDir().mkpath(Dir);
  // One pass with own exercises allowed and one with them locked, each saved to its own picture.
  for (bool Allowed : {true, false}) {
    TSettings S;
    S.AllowOwnExercises = Allowed;
    S.ActivePausePathImg = QStringLiteral("/home/anna/Übungen/Aktivpausen");
    S.ActivePausePathImgEnabled = true;
    S.EyeRelaxingPathImg = QStringLiteral("/home/anna/Übungen/Augen");
    TSettingsDlg Dlg;
    Dlg.SetSettings(S);
    Dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dlg));
    const QRect Screen = Dlg.screen()->availableGeometry();
    // The dialog must open centred across the screen's free area, with one pixel of slack for
    // rounding.
    EXPECT_LE(std::abs(Dlg.geometry().center().x() - Screen.center().x()), 1);  // centred
    const QString File = Dir + (Allowed ? QStringLiteral("/settings.png") : QStringLiteral("/settings-locked.png"));
    ASSERT_TRUE(Dlg.grab().save(File));
    std::printf("screenshot: %s\n", qPrintable(File));
  }
}
