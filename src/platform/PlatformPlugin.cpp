#include "platform/PlatformPlugin.h"

#include <QDir>
#include <QLibraryInfo>

namespace {
// The file of a platform plug-in: "libq<name>.so", the Wayland one also as
// "libqwayland-generic.so" (and its EGL sibling).
bool Installed(const QString& Name, const QStringList& PluginDirs)
{
  QStringList Files{QStringLiteral("libq%1.so").arg(Name)};
  if (Name == QLatin1String("wayland"))
    Files << QStringLiteral("libqwayland-generic.so") << QStringLiteral("libqwayland-egl.so");
  for (const QString& Dir : PluginDirs)
    for (const QString& File : Files)
      if (QFileInfo::exists(Dir + QStringLiteral("/platforms/") + File))
        return true;
  return false;
}
}

QString FallbackPlatformPlugin(const QString& Requested, const QStringList& PluginDirs, bool HaveXDisplay)
{
  // "wayland;xcb" already names its own fallback; so do the plug-in's options after ':'.
  if (Requested.contains(QLatin1Char(';')))
    return QString();
  const QString Name = Requested.section(QLatin1Char(':'), 0, 0).trimmed();
  if (Name.isEmpty() || Installed(Name, PluginDirs))
    return QString();
  if (Name != QLatin1String("xcb") && HaveXDisplay && Installed(QStringLiteral("xcb"), PluginDirs))
    return QStringLiteral("xcb");
  return QString();
}

QStringList QtPluginDirs()
{
  QStringList Dirs = qEnvironmentVariable("QT_PLUGIN_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
  Dirs << QLibraryInfo::path(QLibraryInfo::PluginsPath);
  return Dirs;
}
