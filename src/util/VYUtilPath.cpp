// Path routines of the shared library.
#include "util/VYUtil.h"

#include "util/VYMessages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// This is set only through SetAppDirForTesting; while it is non-empty, AppDir returns it
// unchanged.
QString& AppDirOverride()
{
  static QString Dir;
  return Dir;
}

const QChar kSep = QLatin1Char('/');
}

QString AppDir()
{
  if (!AppDirOverride().isEmpty())
    return AppDirOverride();
  QString Dir;
  // Without an application object, the directory comes from the /proc/self/exe link.
  if (QCoreApplication::instance())
    Dir = QCoreApplication::applicationDirPath();
  else
    Dir = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
  return MustEndsWith(kSep, Dir);
}

void SetAppDirForTesting(const QString& Dir) { AppDirOverride() = Dir.isEmpty() ? QString() : MustEndsWith(kSep, Dir); }

QString AppDirAnd(const QString& Path) { return ConcatPath(AppDir(), Path); }

QString AppDirAnd(const QString& Path1, const QString& Path2) { return ConcatPath(AppDir(), Path1, Path2); }

QString ConcatPath(const QString& Path, const QString& AddToPath, bool Expand)
{
  QString Result;
  // One leading '/' or "./" is dropped so that AddToPath joins as relative, e.g. "a" and "/b" give
  // "a/b"; if either side is empty, the two are simply concatenated.
  if (!Path.isEmpty() && !AddToPath.isEmpty()) {
    QString Add = AddToPath;
    if (Add.startsWith(kSep))
      Add.remove(0, 1);
    else if (Add.startsWith(QLatin1String("./")))
      Add.remove(0, 2);
    Result = MustEndsWith(kSep, Path) + Add;
  } else {
    Result = Path + AddToPath;
  }
  if (Expand) {
    // Only the directory part is checked, with a '/' prepended so that a leading "../" also
    // matches; a final ".." without a trailing '/' is not expanded. The cleaned path becomes
    // absolute against the working directory, and the trailing '/' that cleanPath drops is
    // restored.
    const QString Folder = QStringLiteral("/") + ExtractFilePath(Result);
    if (Folder.contains(QLatin1String("/../")) || Folder.contains(QLatin1String("/./"))) {
      const bool Trailing = Result.endsWith(kSep);
      Result = QDir::cleanPath(QFileInfo(Result).absoluteFilePath());
      if (Trailing)
        Result = MustEndsWith(kSep, Result);
    }
  }
  return Result;
}

QString ConcatPath(const QString& Path, const QString& AddToPath, const QString& AddToPath2, bool Expand)
{
  // The two additions are joined without expansion, then expanded once as a whole.
  return ConcatPath(Path, ConcatPath(AddToPath, AddToPath2, false), Expand);
}

QString MustEndsWith(QChar Chr, const QString& S)
{
  // Empty text stays empty, unlike the string overload below, which turns it into EndsWithStr.
  if (S.isEmpty() || EndsWith(S, Chr))
    return S;
  return S + Chr;
}

QString MustEndsWith(const QString& EndsWithStr, const QString& S)
{
  return EndsWith(S, EndsWithStr) ? S : S + EndsWithStr;
}

void DeleteEndsWith(QString& S, const QString& ToDelete)
{
  if (!ToDelete.isEmpty() && EndsWith(S, ToDelete))
    S.chop(ToDelete.size());
}

QString DeleteEndsWithF(const QString& S, const QString& ToDelete)
{
  QString R = S;
  DeleteEndsWith(R, ToDelete);
  return R;
}

QString RemoveTrailingBackslash(const QString& S)
{
  // A '/' after ':' stays, so "C:/" is unchanged.
  if (S.size() >= 2 && S.endsWith(kSep) && S[S.size() - 2] != QLatin1Char(':'))
    return S.left(S.size() - 1);
  return S;
}

QString DeleteFileExt(const QString& FileName)
{
  const int Dot = FileName.lastIndexOf(QLatin1Char('.'));
  const int Delim = std::max(FileName.lastIndexOf(kSep), FileName.lastIndexOf(QLatin1Char(':')));
  // The dot must follow the last '/' or ':', so "dir.v1/file" is unchanged, while ".bashrc" loses
  // everything.
  if (Dot >= 0 && Dot > Delim)
    return FileName.left(Dot);
  return FileName;
}

QString ChangeFileExtVY(const QString& FileName, const QString& NewExtension)
{
  if (FileName.isEmpty())
    return QString();
  QString Name = DeleteFileExt(FileName);
  QString Ext = NewExtension.startsWith(QLatin1Char('.')) ? NewExtension : QStringLiteral(".") + NewExtension;
  // After "C:" a '/' is inserted; an empty NewExtension leaves a trailing '.'.
  if (Name.endsWith(QLatin1Char(':')) && Ext.size() > 1)
    Name += kSep;
  return Name + Ext;
}

// Returns the last DirCount components after dropping one trailing separator, e.g. "a/b/c/" with 2
// gives "b/c"; with fewer separators, the whole path is returned.
QString ExtractLastDir(const QString& S, QChar Separator, int DirCount)
{
  QString P = S;
  if (P.endsWith(Separator))
    P.chop(1);
  int Pos = P.size();
  for (int I = 0; I < DirCount && Pos > 0; ++I)
    Pos = P.lastIndexOf(Separator, Pos - 1);
  if (Pos < 0)
    return P;
  return P.mid(Pos + 1);
}

QString ExtractFilePath(const QString& FileName)
{
  const int Pos = std::max(FileName.lastIndexOf(kSep), FileName.lastIndexOf(QLatin1Char(':')));
  // Keeps the separator, and ':' counts as one, so "C:file" gives "C:"; with no separator the
  // result is empty text.
  return FileName.left(Pos + 1);
}

QString ExtractFileName(const QString& FileName)
{
  const int Pos = std::max(FileName.lastIndexOf(kSep), FileName.lastIndexOf(QLatin1Char(':')));
  return FileName.mid(Pos + 1);
}

QString ExtractFileExt(const QString& FileName)
{
  const QString Base = DeleteFileExt(FileName);
  return FileName.mid(Base.size());
}

bool SameDir(const QString& Dir1, const QString& Dir2)
{
  return SameText(MustEndsWith(kSep, Dir1), MustEndsWith(kSep, Dir2));
}

bool HasDrive(const QString& Path)
{
  return Path.size() >= 2 && Path[1] == QLatin1Char(':') && Path[0].toUpper() >= QLatin1Char('A') &&
         Path[0].toUpper() <= QLatin1Char('Z');
}

bool HasDriveOnly(const QString& Path)
{
  if (!HasDrive(Path))
    return false;
  QString P = Path;
  if (P.endsWith(kSep) || P.endsWith(QLatin1Char('\\')))
    P.chop(1);
  return P.size() == 2;
}

bool IsUNC(const QString& Path)
{
  return Path.startsWith(QLatin1String("\\\\")) || Path.startsWith(QLatin1String("//"));
}

bool IsURL(const QString& Path) { return Path.contains(QLatin1String("://")); }

QString GetSpecialFolder(int CSIDL)
{
  QStandardPaths::StandardLocation Loc;
  switch (CSIDL) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY: Loc = QStandardPaths::DesktopLocation; break;
    case CSIDL_PERSONAL: Loc = QStandardPaths::DocumentsLocation; break;
    case CSIDL_MYMUSIC: Loc = QStandardPaths::MusicLocation; break;
    case CSIDL_MYVIDEO: Loc = QStandardPaths::MoviesLocation; break;
    case CSIDL_MYPICTURES: Loc = QStandardPaths::PicturesLocation; break;
    case CSIDL_APPDATA: Loc = QStandardPaths::GenericConfigLocation; break;
    case CSIDL_LOCAL_APPDATA: Loc = QStandardPaths::GenericDataLocation; break;
    case CSIDL_PROFILE: Loc = QStandardPaths::HomeLocation; break;
    default: return QString();
  }
  return QStandardPaths::writableLocation(Loc);
}

QString GetAppDataDir(const QString& DirsToAdd, const QString& FileToAdd)
{
  QString Dir = MustEndsWith(kSep, GetSpecialFolder(CSIDL_APPDATA));
  if (!DirsToAdd.isEmpty()) {
    Dir = MustEndsWith(kSep, ConcatPath(Dir, DirsToAdd));
    // Subdirectories are created only when DirsToAdd is given; the file itself is not created.
    QDir().mkpath(Dir);
  }
  return ConcatPath(Dir, FileToAdd);
}

QString GetTempDir()
{
  const QString Dir = QDir::tempPath();
  return Dir.isEmpty() ? QString() : MustEndsWith(kSep, Dir);
}
