// Routines on lists of texts (SL_).
#include "util/VYUtil.h"

#include "storage/IniFiles.h"

void SL_LoadStr(QStringList& List, const QString& S, const QString& Separator)
{
  List.clear();
  if (S.isEmpty())
    return;
  if (Separator.isEmpty()) {
    List.append(S);
    return;
  }
  List = S.split(Separator);
  if (S.endsWith(Separator))
    List.removeLast();
}

int SL_IndexOf(const QStringList& Strings, const QString& S)
{
  const QString Key = UpperCaseKey(S);
  for (int I = 0; I < Strings.size(); ++I)
    if (Strings[I].size() == S.size() && UpperCaseKey(Strings[I]) == Key)
      return I;
  return -1;
}

bool SL_Delete(QStringList& Strings, const QStringList& ToDelete)
{
  bool Removed = false;
  for (qsizetype I = Strings.size() - 1; I >= 0; --I) {
    if (SL_IndexOf(ToDelete, Strings[I]) >= 0) {
      Strings.removeAt(I);
      Removed = true;
    }
  }
  return Removed;
}

bool SL_DeleteFirst(QStringList& Strings, const QString& S)
{
  const int I = SL_IndexOf(Strings, S);
  if (I < 0)
    return false;
  Strings.removeAt(I);
  return true;
}

int SL_IndexOfBeginsWith(const QString& S, const QStringList& Strings)
{
  for (int I = 0; I < Strings.size(); ++I)
    if (BeginsWith(S, Strings[I]))
      return I;
  return -1;
}

void SL_SaveToIni(const QStringList& List, TCustomIniFile& Ini, const QString& Section)
{
  Ini.EraseSection(Section);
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
    QStringList Keys;
    Ini.ReadSection(Section, Keys);
    Count = std::min(Count, int(Keys.size()));
  }
  for (int I = 0; I < Count; ++I)
    List.append(Ini.ReadString(Section, QString::number(I), Default));
}
