#include "storage/Settings.h"

#include "platform/FileNoCase.h"
#include "storage/VyIni.h"
#include "util/VYUtil.h"

#include <algorithm>

namespace {
const QString kRights = QStringLiteral("Rights");
const QString kSettings = QStringLiteral("Settings");
const QString kAdminFile = QStringLiteral("SettingsA.ini");

// What a right does to the settings of kSettingRows that name it.
enum class TRightUse {
  Grants,        // a Boolean: 0 locks them
  GivesDefault,  // a Boolean: the default of the setting
  Fixes,         // a number: from LockFrom on, the setting is fixed
  Floor,         // a number: the lowest value of the interval
};

// One key of [Rights]. A missing key (or an empty value) reads as Missing. A
// number below Min is a bad value where BelowMin says so, else Min; above
// Max it is Max. A bad value (not a whole number) reads as Bad: a lock key
// then locks at the default of the setting it locks instead of granting it.
struct TRightRow {
  const char* Name;
  TRightUse Use;
  bool TSettings::*BoolField;
  qint32 TSettings::*IntField;
  qint32 Missing;
  qint32 Min;
  qint32 Max;
  TOutOfRange BelowMin;
  qint32 Bad;
  qint32 LockFrom;
};

constexpr TRightRow Right(const char* Name, bool TSettings::*Field, TRightUse Use = TRightUse::Grants)
{
  return {Name, Use, Field, nullptr, 1, 0, 1, TOutOfRange::Clamp, 0, 0};
}

constexpr TRightRow Lock(const char* Name, qint32 TSettings::*Field, qint32 Missing, qint32 Max, qint32 Bad,
                         qint32 LockFrom)
{
  return {Name, TRightUse::Fixes, nullptr, Field, Missing, 0, Max, TOutOfRange::Default, Bad, LockFrom};
}

constexpr const TSettingRow& kInterval = SettingRow(skExerciseIntervall);
constexpr const TSettingRow& kAwayMinutes = SettingRow(skAwayBreakMinutes);

// In the order of the rights table in the README.
const TRightRow kRightRows[] = {
    Right("OnlineUpdate", &TSettings::OnlineUpdate),
    Right("Newsletter", &TSettings::Newsletter),
    Right("AllowOwnExercises", &TSettings::AllowOwnExercises),
    Right("AllowBackgroundMusic", &TSettings::AllowBackgroundMusic),
    Right("AllowInstructionsSound", &TSettings::AllowInstructionsSound),
    Right("ShowRedizarud", &TSettings::ShowRedizarud),
    Right("StartExercisesManually", &TSettings::StartExercisesManually),
    {"MinInterval", TRightUse::Floor, nullptr, &TSettings::MinInterval, kInterval.Min, kInterval.Min,
     SettingRows::kNoMax, TOutOfRange::Clamp, kInterval.Min, 0},
    // 0: the user chooses; 1 or more: fixed (into the interval's range when used).
    Lock("FixedInterval", &TSettings::FixedInterval, 0, SettingRows::kNoMax, kInterval.Default, 1),
    Right("ShowMainWindowInit", &TSettings::ShowMainWindowInit, TRightUse::GivesDefault),
    Right("AllowAutostartChange", &TSettings::AllowAutostartChange),
    Right("Statistics", &TSettings::Statistics),
    // -1: the user chooses; 0 fixes off, 1 on.
    Lock("FixedHoldForFullScreen", &TSettings::FixedHoldForFullScreen, -1, 1, SettingRow(skHoldForFullScreen).Default,
         0),
    Lock("FixedDimOtherScreens", &TSettings::FixedDimOtherScreens, -1, 1, SettingRow(skDimOtherScreens).Default, 0),
    // -1: the user chooses; 0 fixes off; else the minutes, into their range.
    Lock("FixedAwayBreakMinutes", &TSettings::FixedAwayBreakMinutes, -1, kAwayMinutes.Max, kAwayMinutes.Default, 0),
    // -1: the user chooses; 0 fixes off, 1 on.
    Lock("FixedHoldForCall", &TSettings::FixedHoldForCall, -1, 1, SettingRow(skHoldForCall).Default, 0),
    Lock("FixedPauseOtherMusic", &TSettings::FixedPauseOtherMusic, -1, 1, SettingRow(skPauseOtherMusic).Default, 0),
    Lock("FixedWorkHours", &TSettings::FixedWorkHours, -1, 1, SettingRow(skWorkHoursOnly).Default, 0),
    Right("AllowTimedPause", &TSettings::AllowTimedPause),
};

const TRightRow* FindRight(const char* Name)
{
  if (!Name)
    return nullptr;
  for (const TRightRow& R : kRightRows)
    if (qstrcmp(R.Name, Name) == 0)
      return &R;
  return nullptr;
}

qint32 ReadRightNumber(TCustomIniFile& Ini, const TRightRow& R)
{
  const QString Text = Ini.ReadString(kRights, QLatin1String(R.Name), QString());
  if (Text.isEmpty())
    return R.Missing;
  int Value;
  if (!TryStrToInt(Text, Value))
    return R.Bad;
  if (Value < R.Min)
    return R.BelowMin == TOutOfRange::Clamp ? R.Min : R.Bad;
  return std::min(Value, R.Max);
}
}

TSettings::TSettings()
{
  for (const TSettingRow& Row : kSettingRows) {
    switch (Row.Type) {
      case TSettingType::Bool: this->*Row.BoolField = Row.Default != 0; break;
      case TSettingType::Int: this->*Row.IntField = Row.Default; break;
      case TSettingType::Text: (this->*Row.TextField).clear(); break;
    }
  }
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
  for (const TRightRow& R : kRightRows) {
    if (R.BoolField)
      this->*R.BoolField = Ini.ReadBool(kRights, QLatin1String(R.Name), R.Missing != 0);
    else
      this->*R.IntField = ReadRightNumber(Ini, R);
  }
  // Fixed on, the away time is at least the shortest one that counts.
  if (FixedAwayBreakMinutes > 0)
    FixedAwayBreakMinutes = std::max(FixedAwayBreakMinutes, kAwayMinutes.Min);
}

int TSettings::Min(TSettingKey Key) const
{
  const TSettingRow& Row = SettingRow(Key);
  if (Key == skExerciseIntervall)
    return std::clamp(MinInterval, Row.Min, Row.Max);
  return Row.Min;
}

int TSettings::Max(TSettingKey Key) { return SettingRow(Key).Max; }

bool TSettings::Locked(TSettingKey Key) const
{
  const TRightRow* R = FindRight(SettingRow(Key).Right);
  if (!R)
    return false;
  switch (R->Use) {
    case TRightUse::Grants: return !(this->*R->BoolField);
    case TRightUse::Fixes: return this->*R->IntField >= R->LockFrom;
    case TRightUse::GivesDefault:
    case TRightUse::Floor: break;
  }
  return false;
}

qint32 TSettings::AwayBreakMinutesInForce() const
{
  if (FixedAwayBreakMinutes >= 0)
    return FixedAwayBreakMinutes;
  return AwayCountsAsBreak ? std::clamp(AwayBreakMinutes, kAwayMinutes.Min, kAwayMinutes.Max) : 0;
}

void TSettings::LoadKey(TCustomIniFile& Ini, TSettingKey Key)
{
  const TSettingRow& Row = SettingRow(Key);
  const QString Name = QLatin1String(Row.Name);
  switch (Row.Type) {
    case TSettingType::Bool: {
      const TRightRow* R = FindRight(Row.Right);
      const bool Default = R && R->Use == TRightUse::GivesDefault ? this->*R->BoolField : Row.Default != 0;
      this->*Row.BoolField = Ini.ReadBool(kSettings, Name, Default);
      break;
    }
    case TSettingType::Int: {
      int Value =
          Key == skExerciseIntervall && Locked(Key) ? FixedInterval : Ini.ReadInteger(kSettings, Name, Row.Default);
      const int Lo = Min(Key);
      const int Hi = Max(Key);
      if (Value < Lo || Value > Hi)
        Value = Row.OutOfRange == TOutOfRange::Clamp ? std::clamp(Value, Lo, Hi) : Row.Default;
      this->*Row.IntField = Value;
      break;
    }
    case TSettingType::Text: this->*Row.TextField = Ini.ReadString(kSettings, Name, QString()); break;
  }
}

void TSettings::SaveKey(TCustomIniFile& Ini, TSettingKey Key) const
{
  const TSettingRow& Row = SettingRow(Key);
  const QString Name = QLatin1String(Row.Name);
  switch (Row.Type) {
    case TSettingType::Bool: Ini.WriteBool(kSettings, Name, this->*Row.BoolField); break;
    case TSettingType::Int: Ini.WriteInteger(kSettings, Name, this->*Row.IntField); break;
    case TSettingType::Text: Ini.WriteString(kSettings, Name, this->*Row.TextField); break;
  }
}

void TSettings::LoadFromIni(TCustomIniFile& Ini)
{
  for (int Key = 0; Key < skSettingCount; ++Key)
    LoadKey(Ini, TSettingKey(Key));
}

void TSettings::SaveToIni(TCustomIniFile& Ini) const
{
  for (int Key = 0; Key < skSettingCount; ++Key)
    if (!kSettingRows[std::size_t(Key)].Once)
      SaveKey(Ini, TSettingKey(Key));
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
