#include "storage/Settings.h"

#include "platform/FileNoCase.h"
#include "storage/VyIni.h"
#include "util/VYUtil.h"

#include <algorithm>

namespace {
const QString kRights = QStringLiteral("Rights");
const QString kSettings = QStringLiteral("Settings");
const QString kAdminFile = QStringLiteral("SettingsA.ini");
constexpr int kIntervalFloor = 15;
}

QString TSettings::AdminFileName(const QString& SettingsPaths)
{
  const QString Beside = FindFileNoCase(AppDirAnd(kAdminFile));
  if (!Beside.isEmpty())
    return Beside;
  if (SettingsPaths.isEmpty())
    return QString();
  return FindFileNoCase(ConcatPath(SettingsPaths, kAdminFile));
}

void TSettings::LoadFromFileAdmin(const QString& SettingsPaths)
{
  // A missing file reads as empty, which grants every right.
  TVyIni Ini(AdminFileName(SettingsPaths));
  Ini.SetSaveAtFree(false);
  OnlineUpdate = Ini.ReadBool(kRights, QStringLiteral("OnlineUpdate"), true);
  Newsletter = Ini.ReadBool(kRights, QStringLiteral("Newsletter"), true);
  AllowOwnExercises = Ini.ReadBool(kRights, QStringLiteral("AllowOwnExercises"), true);
  AllowBackgroundMusic = Ini.ReadBool(kRights, QStringLiteral("AllowBackgroundMusic"), true);
  AllowInstructionsSound = Ini.ReadBool(kRights, QStringLiteral("AllowInstructionsSound"), true);
  FixedInterval = Ini.ReadInteger(kRights, QStringLiteral("FixedInterval"), 0);
  ShowMainWindowInit = Ini.ReadBool(kRights, QStringLiteral("ShowMainWindowInit"), true);
  ShowRedizarud = Ini.ReadBool(kRights, QStringLiteral("ShowRedizarud"), true);
  StartExercisesManually = Ini.ReadBool(kRights, QStringLiteral("StartExercisesManually"), true);
  MinInterval = std::max(Ini.ReadInteger(kRights, QStringLiteral("MinInterval"), kIntervalFloor), kIntervalFloor);
  AllowAutostartChange = Ini.ReadBool(kRights, QStringLiteral("AllowAutostartChange"), true);
  Statistics = Ini.ReadBool(kRights, QStringLiteral("Statistics"), true);
  // Locks: a key that is missing or not a number leaves the choice to the user.
  auto Lock = [&Ini](const QString& Key, int Max) {
    const int Value = Ini.ReadInteger(kRights, Key, -1);
    return Value < 0 ? -1 : std::min(Value, Max);
  };
  FixedHoldForFullScreen = Lock(QStringLiteral("FixedHoldForFullScreen"), 1);
  FixedDimOtherScreens = Lock(QStringLiteral("FixedDimOtherScreens"), 1);
  FixedAwayBreakMinutes = Lock(QStringLiteral("FixedAwayBreakMinutes"), AwayBreakMax);
  if (FixedAwayBreakMinutes > 0)
    FixedAwayBreakMinutes = std::max(FixedAwayBreakMinutes, AwayBreakMin);
}

qint32 TSettings::AwayBreakMinutesInForce() const
{
  if (FixedAwayBreakMinutes >= 0)
    return FixedAwayBreakMinutes;
  return AwayCountsAsBreak ? std::clamp(AwayBreakMinutes, AwayBreakMin, AwayBreakMax) : 0;
}

void TSettings::LoadFromIni(TCustomIniFile& Ini)
{
  ActivePausePathImg = Ini.ReadString(kSettings, QStringLiteral("ActivePausePathImg"), QString());
  ActivePausePathImgEnabled = Ini.ReadBool(kSettings, QStringLiteral("ActivePausePathImgEnabled"), false);
  EyeRelaxingPathImg = Ini.ReadString(kSettings, QStringLiteral("EyeRelaxingPathImg"), QString());
  EyeRelaxingPathImgEnabled = Ini.ReadBool(kSettings, QStringLiteral("EyeRelaxingPathImgEnabled"), false);
  RedizarudPathImg = Ini.ReadString(kSettings, QStringLiteral("RedizarudPathImg"), QString());
  RedizarudPathImgEnabled = Ini.ReadBool(kSettings, QStringLiteral("RedizarudPathImgEnabled"), false);
  ExercisePathMusic = Ini.ReadString(kSettings, QStringLiteral("ExercisePathMusic"), QString());
  ExercisePathMusicEnabled = Ini.ReadBool(kSettings, QStringLiteral("ExercisePathMusicEnabled"), false);
  RedizarudPathMusic = Ini.ReadString(kSettings, QStringLiteral("RedizarudPathMusic"), QString());
  RedizarudPathMusicEnabled = Ini.ReadBool(kSettings, QStringLiteral("RedizarudPathMusicEnabled"), false);
}

void TSettings::SaveToIni(TCustomIniFile& Ini) const
{
  Ini.WriteString(kSettings, QStringLiteral("ActivePausePathImg"), ActivePausePathImg);
  Ini.WriteBool(kSettings, QStringLiteral("ActivePausePathImgEnabled"), ActivePausePathImgEnabled);
  Ini.WriteString(kSettings, QStringLiteral("EyeRelaxingPathImg"), EyeRelaxingPathImg);
  Ini.WriteBool(kSettings, QStringLiteral("EyeRelaxingPathImgEnabled"), EyeRelaxingPathImgEnabled);
  Ini.WriteString(kSettings, QStringLiteral("RedizarudPathImg"), RedizarudPathImg);
  Ini.WriteBool(kSettings, QStringLiteral("RedizarudPathImgEnabled"), RedizarudPathImgEnabled);
  Ini.WriteString(kSettings, QStringLiteral("ExercisePathMusic"), ExercisePathMusic);
  Ini.WriteBool(kSettings, QStringLiteral("ExercisePathMusicEnabled"), ExercisePathMusicEnabled);
  Ini.WriteString(kSettings, QStringLiteral("RedizarudPathMusic"), RedizarudPathMusic);
  Ini.WriteBool(kSettings, QStringLiteral("RedizarudPathMusicEnabled"), RedizarudPathMusicEnabled);
}

void TSettings::Assign(const TPersistent& Source)
{
  const auto* S = dynamic_cast<const TSettings*>(&Source);
  if (!S) {
    TPersistent::Assign(Source);
    return;
  }
  const bool KeepManually = StartExercisesManually;
  const qint32 KeepMin = MinInterval;
  *this = *S;
  StartExercisesManually = KeepManually;
  MinInterval = KeepMin;
}
