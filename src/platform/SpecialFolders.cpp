/*
 * Maps CSIDL numbers to QStandardPaths locations; unknown numbers give an empty path, and so do
 * the user folders (desktop, documents, music, videos, pictures) when they don't exist on disk.
 * System() hands out one shared instance.
 */
#include "platform/SpecialFolders.h"

#include <QDir>
#include <QStandardPaths>

QString TSpecialFolders::FolderPath(int CSIDL) const
{
  QStandardPaths::StandardLocation Loc;
  // Config, data and home are returned even when absent, so callers can create them.
  bool MustExist = true;
  switch (CSIDL) {
    case 0x00:  // DESKTOP
    case 0x10:  // DESKTOPDIRECTORY
      Loc = QStandardPaths::DesktopLocation;
      break;
    case 0x05:  // PERSONAL
    case 0x0c:  // MYDOCUMENTS
      Loc = QStandardPaths::DocumentsLocation;
      break;
    case 0x0d: Loc = QStandardPaths::MusicLocation; break;     // MYMUSIC
    case 0x0e: Loc = QStandardPaths::MoviesLocation; break;    // MYVIDEO
    case 0x27: Loc = QStandardPaths::PicturesLocation; break;  // MYPICTURES
    case 0x1a:                                                 // APPDATA
      Loc = QStandardPaths::GenericConfigLocation;
      MustExist = false;
      break;
    case 0x1c:  // LOCAL_APPDATA
      Loc = QStandardPaths::GenericDataLocation;
      MustExist = false;
      break;
    case 0x28:  // PROFILE
      Loc = QStandardPaths::HomeLocation;
      MustExist = false;
      break;
    default: return QString();
  }
  const QString Path = QStandardPaths::writableLocation(Loc);
  // An empty location and a missing user folder are both reported as empty, the signal for callers
  // to fall back.
  if (Path.isEmpty() || (MustExist && !QDir(Path).exists()))
    return QString();
  return Path;
}

QString TSpecialFolders::DisplayName(int) const { return QString(); }

QString TSpecialFolders::TempPath() const { return QDir::tempPath(); }

QString TSpecialFolders::CurrentPath() const { return QDir::currentPath(); }

const TSpecialFolders& TSpecialFolders::System()
{
  // A function-local static, built once on the first call; C++ makes that first construction
  // thread-safe.
  static const TSpecialFolders Folders;
  return Folders;
}
