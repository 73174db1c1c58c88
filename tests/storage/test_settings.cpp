/*
 * Tests TSettings against its rights file and its [Settings] section. The fixture points the
 * program folder at one temporary folder and passes the other to LoadFromFileAdmin, and
 * WriteRights stores rights text UTF-16LE encoded under a given name. Rights are loaded first,
 * then LoadFromIni reads saved values under those rights, and SaveToIni or SaveKey writes them to
 * a TVyIni built without a file name. The key tables check the names and order of the SettingRow
 * entries by TSettingKey index, and Stored reads one key back as the file would hold it.
 */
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
  // Each test gets its own program folder, so a rights file beside the program can be placed in
  // FProgram; TearDown clears it with an empty path.
  void SetUp() override { SetAppDirForTesting(FProgram.Path()); }
  void TearDown() override { SetAppDirForTesting(QString()); }
  // Each call replaces a file of the same name, so the table loops reuse one name for every case.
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
  // No rights file exists in either folder, so every right is granted, FixedInterval stays 0 and
  // MinInterval is lifted to its floor of 15.
  S.LoadFromFileAdmin(FUser.Path());
  EXPECT_TRUE(S.OnlineUpdate && S.Newsletter && S.AllowOwnExercises && S.AllowBackgroundMusic &&
              S.AllowInstructionsSound && S.ShowMainWindowInit && S.ShowRedizarud && S.StartExercisesManually);
  EXPECT_EQ(S.FixedInterval, 0);
  EXPECT_EQ(S.MinInterval, 15);
}

TEST_F(SettingsObjTest, RightsAreReadAndTheIntervalFloorHolds)
{
  // A MinInterval under 15, not a number or negative ends at 15, while 30 is kept beside a
  // FixedInterval of 45; OnlineUpdate is true when missing or "1", false for "0" and "True".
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
    // A fresh record each round, so no case sees the previous one's values.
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
  // ShowRedizarud=1 comes from the program folder's file; the user folder's 0 has no effect.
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
  TSettings T;
  T.LoadFromIni(Ini);
  EXPECT_EQ(T.ActivePausePathImg, S.ActivePausePathImg);
  EXPECT_TRUE(T.ActivePausePathImgEnabled);
  // A path flag never set stays false after the round trip.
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
  // Rights, locks and paths are copied, but Target keeps its own StartExercisesManually and
  // MinInterval, as the last two value checks show.
  Target.Assign(Source);
  EXPECT_TRUE(Target.OnlineUpdate);
  EXPECT_EQ(Target.FixedInterval, 45);
  EXPECT_EQ(Target.ExercisePathMusic, QStringLiteral("/music"));
  EXPECT_FALSE(Target.StartExercisesManually);
  EXPECT_EQ(Target.MinInterval, 15);
  // A source that is a plain TPersistent and not a TSettings makes Assign throw EConvertError.
  TPersistent Other;
  EXPECT_THROW(Target.Assign(Other), EConvertError);
}

TEST_F(SettingsObjTest, ConsiderateBreaksAreLockedOnlyByTheirKeys)
{
  // Lock fields read -1 when the key is missing or empty, 0 when locked off and above 0 when
  // locked on; FixedDimOtherScreens=7 comes out as 1, and FixedAwayBreakMinutes is held to 5 ...
  // 60, so 2 becomes 5 and 600 becomes 60.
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
      // a value that is not a number (or a negative one) locks at the default: on, 10 minutes
      {"[Rights]\r\nFixedHoldForFullScreen=ja\r\nFixedAwayBreakMinutes=-3\r\n", 1, -1, 10, true, true, 10},
      {"[Rights]\r\nFixedDimOtherScreens=\r\n", -1, -1, -1, true, true, 12},  // empty: as if missing
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text);
    WriteRights(FUser, "SettingsA.ini", C.Text);
    TSettings S;
    S.LoadFromFileAdmin(FUser.Path());
    // Set after loading so the unlocked cases show the user's 12 minutes.
    S.AwayBreakMinutes = 12;
    EXPECT_EQ(S.FixedHoldForFullScreen, C.HoldLock);
    EXPECT_EQ(S.FixedDimOtherScreens, C.DimLock);
    EXPECT_EQ(S.FixedAwayBreakMinutes, C.AwayLock);
    EXPECT_EQ(S.HoldsForFullScreen(), C.Holds);
    EXPECT_EQ(S.DimsOtherScreens(), C.Dims);
    EXPECT_EQ(S.AwayBreakMinutesInForce(), C.AwayMinutes);
    S.HoldForFullScreen = S.DimOtherScreens = S.AwayCountsAsBreak = false;  // the user switches all off
    // With every user switch off only the locks remain: a lock above 0 keeps a feature on, and the
    // minutes are the lock or 0, e.g. a lock of -1 gives max(-1, 0) = 0 and 30 gives 30.
    EXPECT_EQ(S.HoldsForFullScreen(), C.HoldLock > 0);
    EXPECT_EQ(S.DimsOtherScreens(), C.DimLock > 0);
    EXPECT_EQ(S.AwayBreakMinutesInForce(), std::max(C.AwayLock, 0));
  }
}

TEST_F(SettingsObjTest, WorkingHoursTheTimedPauseAndCallsFollowTheirRights)
{
  // FixedWorkHours locks all four working-hour keys together; 0 holds working hours off against
  // the user's choice, 1 holds them on, and a bad value holds the default off.
  struct {
    const char* Text;
    bool InForce;  // the user chose working hours on
    bool Locked;
    bool PauseAllowed;
  } const Cases[] = {
      {"[Rights]\r\n", true, false, true},
      {"[Rights]\r\nFixedWorkHours=0\r\nAllowTimedPause=0\r\nFixedHoldForCall=0\r\n"
       "FixedPauseOtherMusic=0\r\n",
       false, true, false},
      {"[Rights]\r\nFixedWorkHours=1\r\n", true, true, true},
      {"[Rights]\r\nFixedWorkHours=ja\r\n", false, true, true},  // a bad value locks at the default (off)
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text);
    WriteRights(FUser, "SettingsA.ini", C.Text);
    TSettings S;
    S.LoadFromFileAdmin(FUser.Path());
    S.WorkHoursOnly = true;
    EXPECT_EQ(S.WorkHoursInForce(), C.InForce);
    for (TSettingKey Key : {skWorkHoursOnly, skWorkDays, skWorkFrom, skWorkTo})
      EXPECT_EQ(S.Locked(Key), C.Locked);
    // AllowTimedPause=0 removes the timed pause and locks PausedUntil with it.
    EXPECT_EQ(S.AllowTimedPause, C.PauseAllowed);
    EXPECT_EQ(S.Locked(skPausedUntil), !C.PauseAllowed);
    // Holding for a call and pausing other music stay on unless their lock is 0 and count as
    // locked whenever the lock is 0 or above, so a missing lock key reads below 0.
    EXPECT_EQ(S.HoldsForCall(), S.FixedHoldForCall != 0);
    EXPECT_EQ(S.Locked(skHoldForCall), S.FixedHoldForCall >= 0);
    EXPECT_EQ(S.PausesOtherMusic(), S.FixedPauseOtherMusic != 0);
    EXPECT_EQ(S.Locked(skPauseOtherMusic), S.FixedPauseOtherMusic >= 0);
  }
}

// ---------------------------------------------------------------- the table

namespace {
// The file's key names and the order SaveToIni writes them in: stored files
// rely on both.
const char* const kSavedKeys[] = {"TimerActive",        "PrompterSound",
                                  "ShowWindowAtStart",  "ExerciseIntervall",
                                  "EyeRelaxingAfter",   "IdleTime",
                                  "HoldForFullScreen",  "DimOtherScreens",
                                  "AwayCountsAsBreak",  "AwayBreakMinutes",
                                  "HoldForCall",        "PauseOtherMusic",
                                  "WorkHoursOnly",      "WorkDays",
                                  "WorkFrom",           "WorkTo",
                                  "ActivePausePathImg", "ActivePausePathImgEnabled",
                                  "EyeRelaxingPathImg", "EyeRelaxingPathImgEnabled",
                                  "RedizarudPathImg",   "RedizarudPathImgEnabled",
                                  "ExercisePathMusic",  "ExercisePathMusicEnabled",
                                  "RedizarudPathMusic", "RedizarudPathMusicEnabled"};
// Once-only keys follow the saved ones in TSettingKey order; SaveToIni leaves them out and only
// SaveKey writes them.
const char* const kOnceKeys[] = {"ShowHealthDisclaimer", "ShowBaloonCount", "NoTrayInfoShown", "NoIdleSourceInfoShown",
                                 "PausedUntil"};

const QString kSection = QStringLiteral("Settings");

// The value of a key as the file writes it.
QString Stored(const TSettings& S, TSettingKey Key)
{
  TVyIni Ini(QString(), sifUnicode);
  S.SaveKey(Ini, Key);
  return Ini.ReadString(kSection, QLatin1String(SettingRow(Key).Name), QStringLiteral("<none>"));
}

// A value of the key's type other than its default (and inside its range).
QString OtherValue(const TSettingRow& Row)
{
  // Bools flip; numbers step one up, or one down when the default is the maximum, so the value
  // stays in range, e.g. ExerciseIntervall's default 150 gives 151; text keys fall through to a
  // path with a space and an umlaut.
  switch (Row.Type) {
    case TSettingType::Bool: return Row.Default ? QStringLiteral("0") : QStringLiteral("1");
    case TSettingType::Int: return QString::number(Row.Default == Row.Max ? Row.Default - 1 : Row.Default + 1);
    case TSettingType::Text: break;
  }
  return QStringLiteral("/home/u/Ordner mit Ä");
}
}

TEST_F(SettingsObjTest, EveryKeyHasItsDefaultAndRoundTripsThroughTheFile)
{
  TSettings Rights;
  Rights.LoadFromFileAdmin(FUser.Path());  // no rights file: everything granted
  // The two tables together must cover exactly skSettingCount keys, so each key index maps into
  // one table.
  ASSERT_EQ(std::size(kSavedKeys) + std::size(kOnceKeys), std::size_t(skSettingCount));
  for (int K = 0; K < skSettingCount; ++K) {
    const auto Key = TSettingKey(K);
    const TSettingRow& Row = SettingRow(Key);
    const QString Name = QLatin1String(Row.Name);
    SCOPED_TRACE(Row.Name);
    // Index K selects kSavedKeys first and kOnceKeys after it, so the enum order must match the
    // file order.
    EXPECT_EQ(Name, QString::fromLatin1(K < int(std::size(kSavedKeys)) ? kSavedKeys[K]
                                                                       : kOnceKeys[K - std::size(kSavedKeys)]));

    // A missing key reads as the default, a fresh record holds it already.
    TVyIni Empty(QString(), sifUnicode);
    TSettings S = Rights;
    S.LoadFromIni(Empty);
    // Text keys default to an empty string, the rest to their number, e.g. "1" for a bool that
    // defaults on.
    const QString Default = Row.Type == TSettingType::Text ? QString() : QString::number(Row.Default);
    EXPECT_EQ(Stored(S, Key), Default);
    EXPECT_EQ(Stored(TSettings(), Key), Default);

    // Another value goes to the file and comes back.
    TVyIni File(QString(), sifUnicode);
    // Loading the other value must change what SaveKey stores, and SaveToIni must write it too
    // unless the key is once-only.
    File.WriteString(kSection, Name, OtherValue(Row));
    S.LoadFromIni(File);
    EXPECT_EQ(Stored(S, Key), OtherValue(Row));
    TVyIni Out(QString(), sifUnicode);
    S.SaveToIni(Out);
    EXPECT_EQ(Out.ReadString(kSection, Name, QStringLiteral("<none>")),
              Row.Once ? QStringLiteral("<none>") : OtherValue(Row));  // once-only keys only by SaveKey
  }
  // SaveToIni writes the keys in the file's order, and only those.
  TVyIni Out(QString(), sifUnicode);
  // ReadSection returns keys in the order written, which must equal kSavedKeys with no once-only
  // key among them.
  Rights.SaveToIni(Out);
  QStringList Keys;
  Out.ReadSection(kSection, Keys);
  QStringList Expected;
  for (const char* K : kSavedKeys)
    Expected << QLatin1String(K);
  EXPECT_EQ(Keys, Expected);
}

TEST_F(SettingsObjTest, NumbersOutsideTheirRangeAreClampedOrReset)
{
  // Most numbers clamp to the nearest bound (ExerciseIntervall 5 to 15, 501 to 500) and a
  // non-number takes the default (150), but PrompterSound, WorkFrom, WorkTo and WorkDays reset
  // out-of-range values to a fixed one instead, e.g. PrompterSound 4 to 0 and WorkDays 128 to 31.
  struct {
    TSettingKey Key;
    const char* Text;
    int Expected;
  } const Cases[] = {
      {skExerciseIntervall, "5", 15},
      {skExerciseIntervall, "501", 500},
      {skExerciseIntervall, "abc", 150},
      {skEyeRelaxingAfter, "0", 1},
      {skEyeRelaxingAfter, "10", 9},
      {skIdleTime, "0", 1},
      {skIdleTime, "100", 99},
      {skAwayBreakMinutes, "4", 5},
      {skAwayBreakMinutes, "99", 60},
      {skPrompterSound, "4", 0},
      {skPrompterSound, "-1", 0},
      {skPrompterSound, "3", 3},
      {skShowBaloonCount, "7", 7},
      {skWorkFrom, "24", 8},
      {skWorkTo, "0", 18},
      {skWorkDays, "0", 31},
      {skWorkDays, "128", 31},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(SettingRow(C.Key).Name) + "=" + C.Text);
    TVyIni File(QString(), sifUnicode);
    File.WriteString(kSection, QLatin1String(SettingRow(C.Key).Name), QLatin1String(C.Text));
    TSettings S;
    S.LoadFromIni(File);
    EXPECT_EQ(Stored(S, C.Key), QString::number(C.Expected));
  }
  // The arrows of the number fields take the same range.
  TSettings S;
  // Min is asked of a record and Max of the class: the floor can follow the loaded rights, as
  // MinInterval=45 lifts a saved 20 to 45 in the next test, while the ceiling cannot.
  EXPECT_EQ(S.Min(skExerciseIntervall), 15);
  EXPECT_EQ(TSettings::Max(skExerciseIntervall), 500);
  EXPECT_EQ(S.Min(skAwayBreakMinutes), 5);
  EXPECT_EQ(TSettings::Max(skAwayBreakMinutes), 60);
}

// Each key the rights file locks, and what the window shows and the
// scheduler gets then; a lock key whose value is not a number locks at the
// setting's default instead of leaving the setting free.
TEST_F(SettingsObjTest, RightsLockTheirKeysAndABadNumberLocksAtTheDefault)
{
  // A FixedInterval of 0 is no lock; a positive one locks and is clamped (900 to 500), and a
  // higher MinInterval beats it (30 over 20); MinInterval alone raises the value without locking;
  // a malformed or negative FixedInterval locks at 150, while a malformed MinInterval keeps the
  // floor at 15, leaving 20.
  struct {
    const char* Rights;
    const char* Saved;  // in [Settings]
    TSettingKey Key;
    bool Locked;
    // For the switch and minute locks and for paths behind AllowOwnExercises or
    // AllowBackgroundMusic, the stored value stays the user's own (FixedAwayBreakMinutes=30 still
    // stores 12); for the interval, the lock's value is stored.
    const char* InForce;  // the value the key reads as
  } const Cases[] = {
      {"", "ExerciseIntervall=200", skExerciseIntervall, false, "200"},
      {"FixedInterval=60", "ExerciseIntervall=200", skExerciseIntervall, true, "60"},
      {"FixedInterval=0", "ExerciseIntervall=200", skExerciseIntervall, false, "200"},
      {"FixedInterval=900", "", skExerciseIntervall, true, "500"},
      {"MinInterval=30\r\nFixedInterval=20", "", skExerciseIntervall, true, "30"},
      {"MinInterval=45", "ExerciseIntervall=20", skExerciseIntervall, false, "45"},
      {"FixedInterval=60abc", "ExerciseIntervall=200", skExerciseIntervall, true, "150"},
      {"FixedInterval=-1", "ExerciseIntervall=200", skExerciseIntervall, true, "150"},
      {"MinInterval=60abc", "ExerciseIntervall=20", skExerciseIntervall, false, "20"},  // floor 15
      {"FixedHoldForFullScreen=0", "HoldForFullScreen=1", skHoldForFullScreen, true, "1"},
      {"FixedDimOtherScreens=1", "DimOtherScreens=0", skDimOtherScreens, true, "0"},
      {"FixedAwayBreakMinutes=30", "AwayBreakMinutes=12", skAwayBreakMinutes, true, "12"},
      {"FixedAwayBreakMinutes=0", "AwayCountsAsBreak=1", skAwayCountsAsBreak, true, "1"},
      {"AllowOwnExercises=0", "ActivePausePathImg=/x", skActivePausePathImg, true, "/x"},
      {"AllowOwnExercises=0", "RedizarudPathImgEnabled=1", skRedizarudPathImgEnabled, true, "1"},
      {"AllowBackgroundMusic=0", "ExercisePathMusic=/m", skExercisePathMusic, true, "/m"},
      {"AllowBackgroundMusic=0", "ActivePausePathImg=/x", skActivePausePathImg, false, "/x"},
      // not a lock: the right gives the default, the user's choice wins
      {"ShowMainWindowInit=0", "", skShowWindowAtStart, false, "0"},
      {"ShowMainWindowInit=0", "ShowWindowAtStart=1", skShowWindowAtStart, false, "1"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.Rights) + " | " + C.Saved);
    WriteRights(FUser, "SettingsA.ini", (std::string("[Rights]\r\n") + C.Rights + "\r\n").c_str());
    TSettings S;
    S.LoadFromFileAdmin(FUser.Path());
    TVyIni File(QString(), sifUnicode);
    const QString Saved = QString::fromUtf8(C.Saved);
    // An empty Saved writes nothing; otherwise the text before the first '=' is the key and the
    // rest the value.
    if (!Saved.isEmpty())
      File.WriteString(kSection, Saved.section(QLatin1Char('='), 0, 0), Saved.section(QLatin1Char('='), 1));
    S.LoadFromIni(File);
    EXPECT_EQ(S.Locked(C.Key), C.Locked);
    EXPECT_EQ(Stored(S, C.Key), QString::fromUtf8(C.InForce));
  }
}

// Every numeric lock key: a malformed value locks (at the default of the
// setting it locks), it never leaves the setting to the user.
TEST_F(SettingsObjTest, MalformedLockNumbersLockAtTheDefault)
{
  struct {
    const char* Key;
    TSettingKey Locks;
    // A pointer to member lets one loop read a different qint32 field per case.
    qint32 TSettings::*Field;
    int Expected;
  } const Cases[] = {
      {"FixedInterval", skExerciseIntervall, &TSettings::FixedInterval, 150},
      {"MinInterval", skExerciseIntervall, &TSettings::MinInterval, 15},
      {"FixedHoldForFullScreen", skHoldForFullScreen, &TSettings::FixedHoldForFullScreen, 1},
      {"FixedDimOtherScreens", skDimOtherScreens, &TSettings::FixedDimOtherScreens, 1},
      {"FixedAwayBreakMinutes", skAwayBreakMinutes, &TSettings::FixedAwayBreakMinutes, 10},
  };
  // Trailing letters, a fraction, a word, a bare hex prefix and a number too large for 32 bits
  // must all count as malformed.
  for (const char* Bad : {"60abc", "1.5", "ja", "0x", "99999999999"}) {
    for (const auto& C : Cases) {
      SCOPED_TRACE(std::string(C.Key) + "=" + Bad);
      WriteRights(FUser, "SettingsA.ini", (std::string("[Rights]\r\n") + C.Key + "=" + Bad + "\r\n").c_str());
      TSettings S;
      S.LoadFromFileAdmin(FUser.Path());
      EXPECT_EQ(S.*C.Field, C.Expected);
      // MinInterval is a floor and not a lock, so its malformed value leaves the interval free at
      // the floor of 15; every other key locks.
      EXPECT_EQ(S.Locked(C.Locks), C.Field != &TSettings::MinInterval);
    }
  }
}
