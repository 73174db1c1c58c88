#pragma once
// The user may ask for a Qt platform plug-in that isn't installed (the
// Wayland one comes in a package of its own): Qt would then end the program
// before it could say anything. Checked before the application starts.

#include <QString>
#include <QStringList>

// The plug-in to use instead of the one QT_QPA_PLATFORM names (Requested),
// or empty when that one is installed in one of PluginDirs' "platforms"
// folders or nothing better is there: xcb, when an X display is there
// (XWayland) and the xcb plug-in is installed.
QString FallbackPlatformPlugin(const QString& Requested, const QStringList& PluginDirs, bool HaveXDisplay);
// The folders Qt looks in for plug-ins: QT_PLUGIN_PATH's, then Qt's own.
QStringList QtPluginDirs();
