/*
 * Resolves a path whose last part may differ in letter case. An exact hit comes back unchanged.
 * Otherwise the parent folder's entries, hidden and system ones included, are compared
 * case-insensitively, and the first match in listing order wins.
 */
#include "platform/FileNoCase.h"

#include <QDir>
#include <QFileInfo>

QString FindFileNoCase(const QString& Path)
{
  if (Path.isEmpty())
    return QString();
  const QFileInfo Info(Path);
  if (Info.exists())
    return Path;
  const QDir Dir = Info.dir();
  if (!Dir.exists())
    return QString();
  const QString Wanted = Info.fileName();
  const QStringList Entries = Dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& Entry : Entries)
    if (Entry.compare(Wanted, Qt::CaseInsensitive) == 0)
      return Dir.filePath(Entry);
  return QString();
}

bool FileExistsNoCase(const QString& Path) { return !FindFileNoCase(Path).isEmpty(); }
