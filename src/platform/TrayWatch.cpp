#include "platform/TrayWatch.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QMetaObject>

namespace {
const char kXEmbedSignal[] = "systemTrayWindowChanged(QScreen*)";

// The platform's native interface as the QObject it is (Qt declares the
// class only in its private headers; QObject is its one base).
QObject* NativeInterface()
{
  return qGuiApp ? reinterpret_cast<QObject*>(QGuiApplication::platformNativeInterface()) : nullptr;
}
}

TTrayWatch::TTrayWatch(QObject* Parent) : QObject(Parent)
{
  // XEmbed: Qt's X11 platform follows the tray manager's selection (the
  // MANAGER message on the root window, the tray window's destruction) and
  // tells through its native interface; other platforms lack the signal.
  if (QObject* Native = NativeInterface(); Native && Native->metaObject()->indexOfSignal(kXEmbedSignal) >= 0) {
    FXEmbed = connect(Native, SIGNAL(systemTrayWindowChanged(QScreen*)), this, SLOT(XEmbedTrayChanged()),
                      Qt::QueuedConnection);
  }
  // StatusNotifierItem hosts: their watcher's name on the session bus.
  QDBusConnection Bus = QDBusConnection::sessionBus();
  if (Bus.isConnected()) {
    auto* Hosts = new QDBusServiceWatcher(QStringLiteral("org.kde.StatusNotifierWatcher"), Bus,
                                          QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(Hosts, &QDBusServiceWatcher::serviceOwnerChanged, this, &TTrayWatch::Changed, Qt::QueuedConnection);
  }
}

void TTrayWatch::XEmbedTrayChanged() { emit Changed(); }
