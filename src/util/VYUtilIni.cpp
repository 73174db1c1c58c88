// Routines that read and write typed values through any INI-file interface.
#include "util/VYUtil.h"

#include "storage/IniFiles.h"

void INI_WriteFloat(TCustomIniFile& Ini, const QString& Section, const QString& Key, double Value, int Precision)
{
  // Precision 2 gives the format "0.00", and zero or less gives "0"; with ',' as decimal
  // separator, 3.14159 is stored as "3,14".
  const QString Format = Precision > 0 ? QStringLiteral("0.") + QString(Precision, QLatin1Char('0')) : QStringLiteral("0");
  Ini.WriteString(Section, Key, FormatFloatVY(Format, QLatin1Char('.'), QLatin1Char(','), Value));
}

double INI_ReadFloat(TCustomIniFile& Ini, const QString& Section, const QString& Key, double Default)
{
  // Reads with the same fixed separators INI_WriteFloat writes, independent of FormatSettings; a
  // missing key reads as empty text and gives Default.
  return StrToFloatDef(Ini.ReadString(Section, Key, QString()), Default, QLatin1Char('.'), QLatin1Char(','));
}

void INI_WriteDateTime(TCustomIniFile& Ini, const QString& Section, const QString& Key, TDateTime Value)
{
  Ini.WriteString(Section, Key, FormatDateTimeVY(QStringLiteral("YYYY-MM-DD HH:NN:SS"), Value));
}

TDateTime INI_ReadDateTime(TCustomIniFile& Ini, const QString& Section, const QString& Key, TDateTime Default)
{
  // Uses the format INI_WriteDateTime writes; because YYYY reads four digits, the century 2000 is
  // never added, and an empty value gives Default.
  return StrToDateFormat(QStringLiteral("YYYY-MM-DD HH:NN:SS"), Ini.ReadString(Section, Key, QString()), 2000,
                         Default);
}

void INI_WriteRect(TCustomIniFile& Ini, const QString& Section, const QString& Key, const TRect& Rect)
{
  Ini.WriteString(Section, Key, RectToStr(Rect, QStringLiteral(",")));
}

TRect INI_ReadRect(TCustomIniFile& Ini, const QString& Section, const QString& Key, const TRect& Default)
{
  return StrToRect(Ini.ReadString(Section, Key, QString()), Default, QStringLiteral(","));
}

QString RectToStr(const TRect& Rect, const QString& Sep)
{
  return QString::number(Rect.Left) + Sep + QString::number(Rect.Top) + Sep + QString::number(Rect.Right) + Sep +
         QString::number(Rect.Bottom);
}

TRect StrToRect(const QString& S, const TRect& Default, const QString& Sep)
{
  // Needs at least four parts; parts beyond the fourth are ignored, and any part that is not an
  // integer gives Default.
  const QStringList Parts = S.split(Sep);
  if (Parts.size() < 4)
    return Default;
  int V[4];
  for (int I = 0; I < 4; ++I)
    if (!TryStrToInt(Parts[I].trimmed(), V[I]))
      return Default;
  return TRect{V[0], V[1], V[2], V[3]};
}
