// Routines on lists of texts (SL_).
#include "util/VYUtil.h"

// Empty text gives an empty list; one trailing separator is dropped, so "a;b;" gives two items but
// "a;;" keeps one empty item.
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
  // Matches case-insensitively through UpperCaseKey, checking equal length first.
  for (int I = 0; I < Strings.size(); ++I)
    if (Strings[I].size() == S.size() && UpperCaseKey(Strings[I]) == Key)
      return I;
  return -1;
}

bool SL_Delete(QStringList& Strings, const QStringList& ToDelete)
{
  bool Removed = false;
  // Runs backwards so that removeAt does not shift entries still to be checked; every matching
  // entry, duplicates included, is removed.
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
