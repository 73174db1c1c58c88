#include "common/TempDir.h"
#include "storage/Settings.h"
#include "storage/VyIni.h"
#include "storage/VyMemIni.h"
#include "util/VYUtil.h"

#include <gtest/gtest.h>

namespace {
// A program folder and a settings folder of the test's own.
class SettingsObjTest : public ::testing::Test {
protected:
  void SetUp() override { SetAppDirForTesting(FProgram.Path()); }
  void TearDown() override { SetAppDirForTesting(QString()); }
  void WriteRights(const TTempDir& Where, const char* Name, const char* Text)
  {
    Where.Write(QString::fromUtf8(Name), TVyMemIniFile::EncodeText(QString::fromUtf8(Text), TIniEncoding::Utf16LE));
  }
  TTempDir FProgram, FUser;
};
}

TEST_F(SettingsObjTest, WithoutRightsFileEveryRightIsGranted)
{
  TSettings S;
  EXPECT_FALSE(S.OnlineUpdate);  // a new record holds nothing
  EXPECT_EQ(S.MinInterval, 0);
  S.LoadFromFileAdmin(FUser.Path());
  EXPECT_TRUE(S.OnlineUpdate && S.Newsletter && S.AllowOwnExercises && S.AllowBackgroundMusic &&
              S.AllowInstructionsSound && S.ShowMainWindowInit && S.ShowRedizarud && S.StartExercisesManually);
  EXPECT_EQ(S.FixedInterval, 0);
  EXPECT_EQ(S.MinInterval, 15);
}

TEST_F(SettingsObjTest, RightsAreReadAndTheIntervalFloorHolds)
{
  struct {
    const char* Text;
    int Min;
    int Fixed;
    bool Online;
  } const Cases[] = {
      {"[Rights]\r\nMinInterval=10\r\n", 15, 0, true},
      {"[Rights]\r\nMinInterval=30\r\nFixedInterval=45\r\n", 30, 45, true},
      {"[Rights]\r\nMinInterval=abc\r\nOnlineUpdate=0\r\n", 15, 0, false},
      {"[Rights]\r\nOnlineUpdate=True\r\n", 15, 0, false},  // only "1" is true
      {"[Rights]\r\nOnlineUpdate=1\r\nMinInterval=-5\r\n", 15, 0, true},
  };
  for (const auto& C : Cases) {
    WriteRights(FUser, "SettingsA.ini", C.Text);
    TSettings S;
    S.LoadFromFileAdmin(FUser.Path());
    EXPECT_EQ(S.MinInterval, C.Min) << C.Text;
    EXPECT_EQ(S.FixedInterval, C.Fixed) << C.Text;
    EXPECT_EQ(S.OnlineUpdate, C.Online) << C.Text;
  }
}

TEST_F(SettingsObjTest, RightsFileBesideTheProgramWins)
{
  WriteRights(FUser, "SettingsA.ini", "[Rights]\r\nNewsletter=0\r\nShowRedizarud=0\r\n");
  WriteRights(FProgram, "settingsa.INI", "[Rights]\r\nShowRedizarud=1\r\n");  // found regardless of case
  TSettings S;
  S.LoadFromFileAdmin(FUser.Path());
  EXPECT_TRUE(S.ShowRedizarud);
  EXPECT_TRUE(S.Newsletter);  // the user's folder copy is not read at all
}

TEST_F(SettingsObjTest, OwnFoldersRoundTripInOrder)
{
  TSettings S;
  S.ActivePausePathImg = QStringLiteral("/home/u/Übungen");
  S.ActivePausePathImgEnabled = true;
  S.RedizarudPathMusic = QStringLiteral("/m");
  S.RedizarudPathMusicEnabled = true;
  TVyIni Ini(QString(), sifUnicode);
  S.SaveToIni(Ini);
  QStringList Keys;
  Ini.ReadSection(QStringLiteral("Settings"), Keys);
  EXPECT_EQ(Keys, (QStringList{QStringLiteral("ActivePausePathImg"), QStringLiteral("ActivePausePathImgEnabled"),
                               QStringLiteral("EyeRelaxingPathImg"), QStringLiteral("EyeRelaxingPathImgEnabled"),
                               QStringLiteral("RedizarudPathImg"), QStringLiteral("RedizarudPathImgEnabled"),
                               QStringLiteral("ExercisePathMusic"), QStringLiteral("ExercisePathMusicEnabled"),
                               QStringLiteral("RedizarudPathMusic"), QStringLiteral("RedizarudPathMusicEnabled")}));
  TSettings T;
  T.LoadFromIni(Ini);
  EXPECT_EQ(T.ActivePausePathImg, S.ActivePausePathImg);
  EXPECT_TRUE(T.ActivePausePathImgEnabled);
  EXPECT_FALSE(T.EyeRelaxingPathImgEnabled);
  EXPECT_EQ(T.RedizarudPathMusic, QStringLiteral("/m"));
  EXPECT_TRUE(T.RedizarudPathMusicEnabled);
}

TEST_F(SettingsObjTest, AssignKeepsManualStartAndMinimumInterval)
{
  TSettings Source, Target;
  Source.OnlineUpdate = true;
  Source.FixedInterval = 45;
  Source.StartExercisesManually = true;
  Source.MinInterval = 60;
  Source.ExercisePathMusic = QStringLiteral("/music");
  Target.StartExercisesManually = false;
  Target.MinInterval = 15;
  Target.Assign(Source);
  EXPECT_TRUE(Target.OnlineUpdate);
  EXPECT_EQ(Target.FixedInterval, 45);
  EXPECT_EQ(Target.ExercisePathMusic, QStringLiteral("/music"));
  EXPECT_FALSE(Target.StartExercisesManually);
  EXPECT_EQ(Target.MinInterval, 15);
  TPersistent Other;
  EXPECT_THROW(Target.Assign(Other), EConvertError);
}

TEST_F(SettingsObjTest, ConsiderateBreaksAreLockedOnlyByTheirKeys)
{
  struct {
    const char* Text;
    int HoldLock, DimLock, AwayLock;
    bool Holds, Dims;
    int AwayMinutes;  // in force, the user's choice being on with 12 minutes
  } const Cases[] = {
      {"[Rights]\r\n", -1, -1, -1, true, true, 12},
      {"[Rights]\r\nFixedHoldForFullScreen=0\r\nFixedDimOtherScreens=0\r\nFixedAwayBreakMinutes=0\r\n", 0, 0, 0, false,
       false, 0},
      {"[Rights]\r\nFixedHoldForFullScreen=1\r\nFixedDimOtherScreens=7\r\nFixedAwayBreakMinutes=30\r\n", 1, 1, 30, true,
       true, 30},
      {"[Rights]\r\nFixedAwayBreakMinutes=2\r\n", -1, -1, 5, true, true, 5},  // into 5 ... 60
      {"[Rights]\r\nFixedAwayBreakMinutes=600\r\n", -1, -1, 60, true, true, 60},
      {"[Rights]\r\nFixedHoldForFullScreen=ja\r\nFixedAwayBreakMinutes=-3\r\n", -1, -1, -1, true, true, 12},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text);
    WriteRights(FUser, "SettingsA.ini", C.Text);
    TSettings S;
    S.LoadFromFileAdmin(FUser.Path());
    S.AwayBreakMinutes = 12;
    EXPECT_EQ(S.FixedHoldForFullScreen, C.HoldLock);
    EXPECT_EQ(S.FixedDimOtherScreens, C.DimLock);
    EXPECT_EQ(S.FixedAwayBreakMinutes, C.AwayLock);
    EXPECT_EQ(S.HoldsForFullScreen(), C.Holds);
    EXPECT_EQ(S.DimsOtherScreens(), C.Dims);
    EXPECT_EQ(S.AwayBreakMinutesInForce(), C.AwayMinutes);
    S.HoldForFullScreen = S.DimOtherScreens = S.AwayCountsAsBreak = false;  // the user switches all off
    EXPECT_EQ(S.HoldsForFullScreen(), C.HoldLock > 0);
    EXPECT_EQ(S.DimsOtherScreens(), C.DimLock > 0);
    EXPECT_EQ(S.AwayBreakMinutesInForce(), std::max(C.AwayLock, 0));
  }
}
