#pragma once
// What an administrator may lock (from "SettingsA.ini") and the user's own
// exercise and music folders (from the user's settings file).

#include "util/Persistent.h"

#include <QString>

class TCustomIniFile;

class TSettings : public TPersistent {
public:
  QString ClassName() const override { return QStringLiteral("TSettings"); }

  // Fills the rights from "SettingsA.ini" in the program folder, or, when
  // there is none, from the one in SettingsPaths.
  void LoadFromFileAdmin(const QString& SettingsPaths);
  void LoadFromIni(TCustomIniFile& Ini);
  void SaveToIni(TCustomIniFile& Ini) const;
  // Copies everything except StartExercisesManually and MinInterval.
  void Assign(const TPersistent& Source) override;
  // The rights file that LoadFromFileAdmin reads; empty when there is none.
  static QString AdminFileName(const QString& SettingsPaths);

  bool OnlineUpdate = false;
  bool Newsletter = false;
  bool AllowOwnExercises = false;
  bool AllowBackgroundMusic = false;
  bool AllowInstructionsSound = false;
  bool ShowRedizarud = false;
  bool StartExercisesManually = false;
  qint32 MinInterval = 0;
  qint32 FixedInterval = 0;
  bool ShowMainWindowInit = false;
  bool AllowAutostartChange = true;  // users may switch starting at login on and off
  bool Statistics = true;            // "Statistics": breaks are counted and can be looked at
  // The administrator's locks of the considerate breaks on the timer page;
  // -1 (no key) leaves the choice to the user, 0 fixes it off, 1 on. The
  // away-time lock holds the minutes (5 to 60) or 0 for off.
  qint32 FixedHoldForFullScreen = -1;
  qint32 FixedDimOtherScreens = -1;
  qint32 FixedAwayBreakMinutes = -1;
  // The user's choices on the timer page (kept in Settings.ini with that page).
  bool HoldForFullScreen = true;
  bool DimOtherScreens = true;
  bool AwayCountsAsBreak = true;
  qint32 AwayBreakMinutes = 10;
  // The choices in force: the administrator's where locked, else the user's.
  bool HoldsForFullScreen() const
  {
    return FixedHoldForFullScreen >= 0 ? FixedHoldForFullScreen > 0 : HoldForFullScreen;
  }
  bool DimsOtherScreens() const { return FixedDimOtherScreens >= 0 ? FixedDimOtherScreens > 0 : DimOtherScreens; }
  // Minutes of absence that count as a break; 0: none does.
  qint32 AwayBreakMinutesInForce() const;
  static constexpr qint32 AwayBreakMin = 5;
  static constexpr qint32 AwayBreakMax = 60;
  QString ActivePausePathImg;
  bool ActivePausePathImgEnabled = false;
  QString EyeRelaxingPathImg;
  bool EyeRelaxingPathImgEnabled = false;
  QString RedizarudPathImg;
  bool RedizarudPathImgEnabled = false;
  QString ExercisePathMusic;
  bool ExercisePathMusicEnabled = false;
  QString RedizarudPathMusic;
  bool RedizarudPathMusicEnabled = false;
};
