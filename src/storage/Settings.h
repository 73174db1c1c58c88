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
