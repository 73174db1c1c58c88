#pragma once
// Values and lists of texts in INI files, and the program's registry data:
// the INI families of the shared routines.

#include "util/VYUtil.h"

#include <QStringList>
#include <memory>

class TCustomIniFile;

// Sections are sub-keys, keys are values.
std::unique_ptr<TCustomIniFile> CreateRegistryProgData(const QString& MainKey, bool ForceHKCU = false);
// Text that can stand as a key or a value of an INI line and reads back the
// same: line breaks and other control characters, and blanks and ";" where
// reading would trim or skip them, become "%" and two hex digits.
QString INI_SafeText(const QString& Text);
void SL_SaveToIni(const QStringList& List, TCustomIniFile& Ini, const QString& Section);
void SL_LoadFromIni(QStringList& List, TCustomIniFile& Ini, const QString& Section, const QString& Default = QString());
void SL_LoadFromIniAdd(QStringList& List, TCustomIniFile& Ini, const QString& Section,
                       const QString& Default = QString());
void INI_WriteFloat(TCustomIniFile& Ini, const QString& Section, const QString& Key, double Value, int Precision);
double INI_ReadFloat(TCustomIniFile& Ini, const QString& Section, const QString& Key, double Default);
void INI_WriteDateTime(TCustomIniFile& Ini, const QString& Section, const QString& Key, TDateTime Value);
TDateTime INI_ReadDateTime(TCustomIniFile& Ini, const QString& Section, const QString& Key, TDateTime Default);
void INI_WriteRect(TCustomIniFile& Ini, const QString& Section, const QString& Key, const TRect& Rect);
TRect INI_ReadRect(TCustomIniFile& Ini, const QString& Section, const QString& Key, const TRect& Default);
