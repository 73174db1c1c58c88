// Routines that read and write typed values through any INI-file interface.
#include "storage/VYUtilIni.h"

#include "storage/IniFiles.h"
#include "storage/RegistryIni.h"
#include "util/VYMessages.h"

void INI_WriteFloat(TCustomIniFile& Ini, const QString& Section, const QString& Key, double Value, int Precision)
{
  // Precision 3 gives the pattern "0.000"; 0 or below gives "0", which writes no fraction digits.
  // The two separator characters are the same ones INI_ReadFloat passes to StrToFloatDef, so a
  // written value reads back.
  const QString Format =
      Precision > 0 ? QStringLiteral("0.") + QString(Precision, QLatin1Char('0')) : QStringLiteral("0");
  Ini.WriteString(Section, Key, FormatFloatVY(Format, QLatin1Char('.'), QLatin1Char(','), Value));
}

double INI_ReadFloat(TCustomIniFile& Ini, const QString& Section, const QString& Key, double Default)
{
  // A missing key reaches StrToFloatDef as an empty string, so it yields Default just like
  // unparsable text does.
  return StrToFloatDef(Ini.ReadString(Section, Key, QString()), Default, QLatin1Char('.'), QLatin1Char(','));
}

void INI_WriteDateTime(TCustomIniFile& Ini, const QString& Section, const QString& Key, TDateTime Value)
{
  // The pattern must stay identical to the one in INI_ReadDateTime, or stored values stop reading
  // back.
  Ini.WriteString(Section, Key, FormatDateTimeVY(QStringLiteral("YYYY-MM-DD HH:NN:SS"), Value));
}

TDateTime INI_ReadDateTime(TCustomIniFile& Ini, const QString& Section, const QString& Key, TDateTime Default)
{
  return StrToDateFormat(QStringLiteral("YYYY-MM-DD HH:NN:SS"), Ini.ReadString(Section, Key, QString()), 2000, Default);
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
  // Rect {1, 2, 30, 40} with separator "," gives "1,2,30,40": Left, Top, Right, Bottom, the order
  // StrToRect reads back.
  return QString::number(Rect.Left) + Sep + QString::number(Rect.Top) + Sep + QString::number(Rect.Right) + Sep +
         QString::number(Rect.Bottom);
}

TRect StrToRect(const QString& S, const TRect& Default, const QString& Sep)
{
  const QStringList Parts = S.split(Sep);
  // "1,2,3" has three parts and gives Default. Parts after the fourth are ignored, so "1, 2,3,4,5"
  // still gives four numbers because each part is trimmed.
  if (Parts.size() < 4)
    return Default;
  int V[4];
  // One part that is not an integer rejects the whole text, never a partly filled rectangle.
  for (int I = 0; I < 4; ++I)
    if (!TryStrToInt(Parts[I].trimmed(), V[I]))
      return Default;
  return TRect{V[0], V[1], V[2], V[3]};
}

void SL_SaveToIni(const QStringList& List, TCustomIniFile& Ini, const QString& Section)
{
  // Erasing first stops numbered keys left from a longer earlier list from surviving next to the
  // new "count".
  Ini.EraseSection(Section);
  // The layout is "count" plus keys "0" to count-1, which SL_LoadFromIniAdd reads back.
  Ini.WriteInteger(Section, QStringLiteral("count"), int(List.size()));
  for (int I = 0; I < List.size(); ++I)
    Ini.WriteString(Section, QString::number(I), List[I]);
}

void SL_LoadFromIni(QStringList& List, TCustomIniFile& Ini, const QString& Section, const QString& Default)
{
  List.clear();
  SL_LoadFromIniAdd(List, Ini, Section, Default);
}

void SL_LoadFromIniAdd(QStringList& List, TCustomIniFile& Ini, const QString& Section, const QString& Default)
{
  int Count = Ini.ReadInteger(Section, QStringLiteral("count"), 0);
  // A damaged file may claim billions of entries; a list can't hold more
  // entries than its section has lines, so a large count is checked.
  if (Count > 4096) {
    // Keys lists every key of the section, "count" included. A count of 1000000 over a section of
    // 5001 keys is cut to 5001 reads, and missing numbers get Default.
    QStringList Keys;
    Ini.ReadSection(Section, Keys);
    Count = std::min(Count, int(Keys.size()));
  }
  // A missing or negative count runs no iteration and leaves List as it was.
  for (int I = 0; I < Count; ++I)
    List.append(Ini.ReadString(Section, QString::number(I), Default));
}
std::unique_ptr<TCustomIniFile> CreateRegistryProgData(const QString& MainKey, bool ForceHKCU)
{
  // The machine-wide store is kept only when it can be written; otherwise the per-user store is
  // used.
  if (!ForceHKCU) {
    auto Machine = std::make_unique<TRegistryIniFile>(MainKey, TRegistryIniFile::rsMachine);
    if (Machine->IsWritable())
      return Machine;
  }
  auto User = std::make_unique<TRegistryIniFile>(MainKey, TRegistryIniFile::rsUser);
  // Even when unwritable, the user store is returned after the message, so the caller never gets
  // an empty pointer.
  if (!User->IsWritable())
    ShowErrorMsg(QStringLiteral("OpenKey-Fehler"));
  return User;
}

QString INI_SafeText(const QString& Text)
{
  // A character is bad when it is a control character below 32 or 127, a blank at the first or
  // last place, or ";" at the first place.
  const auto Bad = [&](qsizetype I) {
    const char16_t C = Text[I].unicode();
    if (C < 32 || C == 127)
      return true;
    if (C == u' ' && (I == 0 || I == Text.size() - 1))
      return true;
    return I == 0 && C == u';';
  };
  qsizetype I = 0;
  // Text without any bad character is returned unchanged, with no copy built.
  while (I < Text.size() && !Bad(I))
    ++I;
  if (I == Text.size())
    return Text;
  QString Out = Text.left(I);
  for (; I < Text.size(); ++I) {
    // Each bad character becomes "%" and two upper-case hex digits: a tab gives "%09", a leading
    // ";" gives "%3B", a trailing blank gives "%20".
    if (Bad(I))
      Out += QStringLiteral("%%1").arg(int(Text[I].unicode()), 2, 16, QLatin1Char('0')).toUpper();
    else
      Out += Text[I];
  }
  return Out;
}
