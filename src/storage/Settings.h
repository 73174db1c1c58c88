#pragma once
// The user's settings (the section [Settings] of the settings file) and what
// an administrator may lock (the section [Rights] of "SettingsA.ini"). Every
// key of [Settings] is read and written here, from the table kSettingRows:
// its type, default, range and the right that locks it. Windows edit a
// TSettings and hand it back; nothing else touches those keys.

#include "util/Persistent.h"

#include <QString>
#include <array>
#include <limits>

class TCustomIniFile;

// The keys of [Settings], in the order SaveToIni writes them.
enum TSettingKey : int {
  skTimerActive,
  skPrompterSound,
  skShowWindowAtStart,
  skExerciseIntervall,
  skEyeRelaxingAfter,
  skIdleTime,
  skHoldForFullScreen,
  skDimOtherScreens,
  skAwayCountsAsBreak,
  skAwayBreakMinutes,
  skHoldForCall,
  skPauseOtherMusic,
  skWorkHoursOnly,
  skWorkDays,
  skWorkFrom,
  skWorkTo,
  skActivePausePathImg,
  skActivePausePathImgEnabled,
  skEyeRelaxingPathImg,
  skEyeRelaxingPathImgEnabled,
  skRedizarudPathImg,
  skRedizarudPathImgEnabled,
  skExercisePathMusic,
  skExercisePathMusicEnabled,
  skRedizarudPathMusic,
  skRedizarudPathMusicEnabled,
  // Written only at the moment they change (SaveKey), never by SaveToIni.
  skShowHealthDisclaimer,
  skShowBaloonCount,
  skNoTrayInfoShown,
  skNoIdleSourceInfoShown,
  skPausedUntil,
  skSettingCount
};

class TSettings : public TPersistent {
public:
  TSettings();
  QString ClassName() const override { return QStringLiteral("TSettings"); }

  // Fills the rights from "SettingsA.ini" in the program folder, or, when
  // there is none, from the one in SettingsPaths. A lock key whose value is
  // not a number in its range locks at the setting's default.
  void LoadFromFileAdmin(const QString& SettingsPaths);
  // Reads every key of [Settings] (missing ones get their default, numbers
  // their range); the interval is the fixed one where the rights fix it, so
  // the rights are loaded first.
  void LoadFromIni(TCustomIniFile& Ini);
  // Writes the keys of [Settings] that the window saves (all but the
  // once-only ones).
  void SaveToIni(TCustomIniFile& Ini) const;
  // One key, read or written at once (the once-only notices).
  void LoadKey(TCustomIniFile& Ini, TSettingKey Key);
  void SaveKey(TCustomIniFile& Ini, TSettingKey Key) const;
  // Copies everything except StartExercisesManually and MinInterval.
  void Assign(const TPersistent& Source) override;
  // The rights file that LoadFromFileAdmin reads; empty when there is none.
  static QString AdminFileName(const QString& SettingsPaths);

  // The range a number may take, the rights included (the interval starts
  // at MinInterval).
  int Min(TSettingKey Key) const;
  static int Max(TSettingKey Key);
  // Whether the rights file locks the key (its control is disabled).
  bool Locked(TSettingKey Key) const;

  // ---- rights ([Rights] of "SettingsA.ini"); a record not yet loaded grants little
  bool OnlineUpdate = false;
  bool Newsletter = false;
  bool AllowOwnExercises = false;
  bool AllowBackgroundMusic = false;
  bool AllowInstructionsSound = false;
  bool ShowRedizarud = false;
  bool StartExercisesManually = false;
  qint32 MinInterval = 0;
  qint32 FixedInterval = 0;
  bool ShowMainWindowInit = false;   // also the default of ShowWindowAtStart
  bool AllowAutostartChange = true;  // users may switch starting at login on and off
  bool Statistics = true;            // "Statistics": breaks are counted and can be looked at
  // The administrator's locks of the considerate breaks on the timer page;
  // -1 (no key) leaves the choice to the user, 0 fixes it off, 1 on. The
  // away-time lock holds the minutes or 0 for off.
  qint32 FixedHoldForFullScreen = -1;
  qint32 FixedDimOtherScreens = -1;
  qint32 FixedAwayBreakMinutes = -1;
  // -1: the user chooses whether the breaks keep to the working hours; 0
  // fixes it off, 1 on (with the hours of the settings file).
  qint32 FixedWorkHours = -1;
  qint32 FixedHoldForCall = -1;  // -1: the user chooses; 0 fixes off, 1 on
  qint32 FixedPauseOtherMusic = -1;
  bool AllowTimedPause = true;  // "Pausieren" for a while is offered

  // ---- the user's settings ([Settings]); defaults from kSettingRows
  bool TimerActive;
  qint32 PrompterSound;
  bool ShowWindowAtStart;
  qint32 ExerciseIntervall;  // minutes; the fixed interval where the rights fix it
  qint32 EyeRelaxingAfter;   // active pauses before an eye relaxing
  qint32 IdleTime;           // minutes away that stop the countdown
  // The considerate breaks: the user's own choice, kept while a lock holds.
  bool HoldForFullScreen;
  bool DimOtherScreens;
  bool AwayCountsAsBreak;
  qint32 AwayBreakMinutes;
  // "Nur erinnern: [Tage] von [WorkFrom] bis [WorkTo] Uhr"; WorkDays has bit
  // 0 for Monday up to bit 6 for Sunday. WorkTo 24 is midnight; WorkTo below
  // WorkFrom runs past midnight.
  bool HoldForCall;      // "Nicht stören, solange das Mikrofon benutzt wird"
  bool PauseOtherMusic;  // "Musik anderer Programme während der Übung anhalten"
  bool WorkHoursOnly;
  qint32 WorkDays;
  qint32 WorkFrom;
  qint32 WorkTo;
  QString ActivePausePathImg;
  bool ActivePausePathImgEnabled;
  QString EyeRelaxingPathImg;
  bool EyeRelaxingPathImgEnabled;
  QString RedizarudPathImg;
  bool RedizarudPathImgEnabled;
  QString ExercisePathMusic;
  bool ExercisePathMusicEnabled;
  QString RedizarudPathMusic;
  bool RedizarudPathMusicEnabled;
  bool ShowHealthDisclaimer;
  qint32 ShowBaloonCount;  // how often the tray hint was shown, plus one
  bool NoTrayInfoShown;
  bool NoIdleSourceInfoShown;
  // The end of a pause for a while (ISO 8601, UTC); empty: none.
  QString PausedUntil;

  // The choices in force: the administrator's where locked, else the user's.
  bool HoldsForFullScreen() const
  {
    return FixedHoldForFullScreen >= 0 ? FixedHoldForFullScreen > 0 : HoldForFullScreen;
  }
  bool DimsOtherScreens() const { return FixedDimOtherScreens >= 0 ? FixedDimOtherScreens > 0 : DimOtherScreens; }
  bool HoldsForCall() const { return FixedHoldForCall >= 0 ? FixedHoldForCall > 0 : HoldForCall; }
  bool PausesOtherMusic() const { return FixedPauseOtherMusic >= 0 ? FixedPauseOtherMusic > 0 : PauseOtherMusic; }
  bool WorkHoursInForce() const { return FixedWorkHours >= 0 ? FixedWorkHours > 0 : WorkHoursOnly; }
  // Minutes of absence that count as a break; 0: none does.
  qint32 AwayBreakMinutesInForce() const;
};

enum class TSettingType { Bool, Int, Text };
// What a stored number outside its range becomes: the nearest end, or the default.
enum class TOutOfRange { Clamp, Default };

// One key of [Settings]. Right names the key of [Rights] that locks it (for
// ShowWindowAtStart: the right that gives its default).
struct TSettingRow {
  const char* Name;
  TSettingType Type;
  bool TSettings::*BoolField;
  qint32 TSettings::*IntField;
  QString TSettings::*TextField;
  qint32 Default;  // Bool: 0 or 1; Text: always empty
  qint32 Min;
  qint32 Max;
  TOutOfRange OutOfRange;
  const char* Right;
  bool Once;  // written only by SaveKey
};

namespace SettingRows {
constexpr qint32 kNoMin = std::numeric_limits<qint32>::min();
constexpr qint32 kNoMax = std::numeric_limits<qint32>::max();
constexpr TSettingRow Bool(const char* Name, bool TSettings::*Field, bool Default, const char* Right = nullptr,
                           bool Once = false)
{
  return {Name, TSettingType::Bool, Field, nullptr, nullptr, Default ? 1 : 0, 0, 1, TOutOfRange::Clamp, Right, Once};
}
constexpr TSettingRow Int(const char* Name, qint32 TSettings::*Field, qint32 Default, qint32 Min, qint32 Max,
                          TOutOfRange OutOfRange = TOutOfRange::Clamp, const char* Right = nullptr, bool Once = false)
{
  return {Name, TSettingType::Int, nullptr, Field, nullptr, Default, Min, Max, OutOfRange, Right, Once};
}
constexpr TSettingRow Text(const char* Name, QString TSettings::*Field, const char* Right, bool Once = false)
{
  return {Name, TSettingType::Text, nullptr, nullptr, Field, 0, 0, 0, TOutOfRange::Clamp, Right, Once};
}
}

// clang-format off
inline constexpr std::array<TSettingRow, skSettingCount> kSettingRows = [] {
  using namespace SettingRows;
  using T = TSettings;
  const auto Own = "AllowOwnExercises";
  const auto Music = "AllowBackgroundMusic";
  return std::array<TSettingRow, skSettingCount>{{
    Bool("TimerActive", &T::TimerActive, true),
    Int("PrompterSound", &T::PrompterSound, 0, 0, 3, TOutOfRange::Default),
    Bool("ShowWindowAtStart", &T::ShowWindowAtStart, true, "ShowMainWindowInit"),
    Int("ExerciseIntervall", &T::ExerciseIntervall, 150, 15, 500, TOutOfRange::Clamp, "FixedInterval"),
    Int("EyeRelaxingAfter", &T::EyeRelaxingAfter, 2, 1, 9),
    Int("IdleTime", &T::IdleTime, 20, 1, 99),
    Bool("HoldForFullScreen", &T::HoldForFullScreen, true, "FixedHoldForFullScreen"),
    Bool("DimOtherScreens", &T::DimOtherScreens, true, "FixedDimOtherScreens"),
    Bool("AwayCountsAsBreak", &T::AwayCountsAsBreak, true, "FixedAwayBreakMinutes"),
    Int("AwayBreakMinutes", &T::AwayBreakMinutes, 10, 5, 60, TOutOfRange::Clamp, "FixedAwayBreakMinutes"),
    Bool("HoldForCall", &T::HoldForCall, true, "FixedHoldForCall"),
    Bool("PauseOtherMusic", &T::PauseOtherMusic, true, "FixedPauseOtherMusic"),
    Bool("WorkHoursOnly", &T::WorkHoursOnly, false, "FixedWorkHours"),
    Int("WorkDays", &T::WorkDays, 0x1F, 1, 0x7F, TOutOfRange::Default, "FixedWorkHours"),
    Int("WorkFrom", &T::WorkFrom, 8, 0, 23, TOutOfRange::Default, "FixedWorkHours"),
    Int("WorkTo", &T::WorkTo, 18, 1, 24, TOutOfRange::Default, "FixedWorkHours"),
    Text("ActivePausePathImg", &T::ActivePausePathImg, Own),
    Bool("ActivePausePathImgEnabled", &T::ActivePausePathImgEnabled, false, Own),
    Text("EyeRelaxingPathImg", &T::EyeRelaxingPathImg, Own),
    Bool("EyeRelaxingPathImgEnabled", &T::EyeRelaxingPathImgEnabled, false, Own),
    Text("RedizarudPathImg", &T::RedizarudPathImg, Own),
    Bool("RedizarudPathImgEnabled", &T::RedizarudPathImgEnabled, false, Own),
    Text("ExercisePathMusic", &T::ExercisePathMusic, Music),
    Bool("ExercisePathMusicEnabled", &T::ExercisePathMusicEnabled, false, Music),
    Text("RedizarudPathMusic", &T::RedizarudPathMusic, Music),
    Bool("RedizarudPathMusicEnabled", &T::RedizarudPathMusicEnabled, false, Music),
    Bool("ShowHealthDisclaimer", &T::ShowHealthDisclaimer, true, nullptr, true),
    Int("ShowBaloonCount", &T::ShowBaloonCount, 1, kNoMin, kNoMax, TOutOfRange::Clamp, nullptr, true),
    Bool("NoTrayInfoShown", &T::NoTrayInfoShown, false, nullptr, true),
    Bool("NoIdleSourceInfoShown", &T::NoIdleSourceInfoShown, false, nullptr, true),
    Text("PausedUntil", &T::PausedUntil, "AllowTimedPause", true),
  }};
}();
// clang-format on

constexpr const TSettingRow& SettingRow(TSettingKey Key) { return kSettingRows[std::size_t(Key)]; }
