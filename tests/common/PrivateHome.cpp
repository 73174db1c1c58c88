/*
 * Makes a temporary folder, points HOME and each XDG variable into it and sends Qt's system-scope
 * settings there too. PrivateHome() builds one static instance on its first call, and that
 * instance's destructor deletes the folder at exit.
 */
#include "common/PrivateHome.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

TPrivateHome::TPrivateHome()
{
  QTemporaryDir Dir(QDir::tempPath() + QStringLiteral("/mvt-home-XXXXXX"));
  // Otherwise the folder would vanish with Dir at the end of this constructor.
  Dir.setAutoRemove(false);
  FPath = Dir.path();
  const QByteArray H = QFile::encodeName(FPath);
  qputenv("HOME", H);
  qputenv("XDG_CONFIG_HOME", H + "/.config");
  qputenv("XDG_DATA_HOME", H + "/.local/share");
  qputenv("XDG_CACHE_HOME", H + "/.cache");
  qputenv("XDG_STATE_HOME", H + "/.local/state");
  qputenv("XDG_CONFIG_DIRS", H + "/etc-xdg");
  qputenv("XDG_RUNTIME_DIR", H + "/run");
  // The runtime folder is created and limited to its owner.
  QDir().mkpath(FPath + QStringLiteral("/run"));
  QFile::setPermissions(FPath + QStringLiteral("/run"),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  // The machine-wide settings scope, which would be /etc/xdg.
  QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, FPath + QStringLiteral("/etc-xdg"));
  QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, FPath + QStringLiteral("/etc-xdg"));
}

TPrivateHome::~TPrivateHome()
{
  // An empty path is skipped, because QDir would then name the working folder.
  if (!FPath.isEmpty())
    QDir(FPath).removeRecursively();
}

const TPrivateHome& PrivateHome()
{
  static const TPrivateHome Home;
  return Home;
}

namespace {
// Before main(): a benchmark's main creates its application first thing.
[[maybe_unused]] const bool GAtStart = (PrivateHome(), true);
}
