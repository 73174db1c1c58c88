#include "platform/IdleTimeProviders.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>

// Xlib defines macros (Bool, Status) that clash with Qt's headers: after them.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace {
constexpr int kDBusTimeoutMs = 250;  // asked every second: never wait long
}

TX11IdleTime::TX11IdleTime()
{
  Display* D = XOpenDisplay(nullptr);
  if (!D)
    return;
  int Event = 0, Error = 0;
  if (!XScreenSaverQueryExtension(D, &Event, &Error)) {
    XCloseDisplay(D);
    return;
  }
  FDisplay = D;
  FInfo = XScreenSaverAllocInfo();
}

TX11IdleTime::~TX11IdleTime()
{
  if (FInfo)
    XFree(FInfo);
  if (FDisplay)
    XCloseDisplay(static_cast<Display*>(FDisplay));
}

quint64 TX11IdleTime::IdleMilliseconds()
{
  if (!FDisplay || !FInfo)
    return 0;
  auto* D = static_cast<Display*>(FDisplay);
  auto* Info = static_cast<XScreenSaverInfo*>(FInfo);
  if (!XScreenSaverQueryInfo(D, DefaultRootWindow(D), Info))
    return 0;
  return Info->idle;
}

TDBusIdleTime::TDBusIdleTime(const QString& Service, const QString& Path, const QString& Interface,
                             const QString& Method)
    : FService(Service), FPath(Path), FInterface(Interface), FMethod(Method)
{
}

std::unique_ptr<TDBusIdleTime> TDBusIdleTime::Mutter()
{
  return std::make_unique<TDBusIdleTime>(QStringLiteral("org.gnome.Mutter.IdleMonitor"),
                                         QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"),
                                         QStringLiteral("org.gnome.Mutter.IdleMonitor"), QStringLiteral("GetIdletime"));
}

std::unique_ptr<TDBusIdleTime> TDBusIdleTime::FreedesktopScreenSaver()
{
  return std::make_unique<TDBusIdleTime>(
      QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
      QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("GetSessionIdleTime"));
}

bool TDBusIdleTime::Query(quint64& MS) const
{
  QDBusConnection Bus = QDBusConnection::sessionBus();
  if (!Bus.isConnected())
    return false;
  const QDBusMessage Call = QDBusMessage::createMethodCall(FService, FPath, FInterface, FMethod);
  const QDBusMessage Reply = Bus.call(Call, QDBus::Block, kDBusTimeoutMs);
  if (Reply.type() != QDBusMessage::ReplyMessage || Reply.arguments().isEmpty())
    return false;
  bool Ok = false;
  const qulonglong V = Reply.arguments().first().toULongLong(&Ok);
  if (!Ok)
    return false;
  MS = V;
  return true;
}

bool TDBusIdleTime::Available()
{
  quint64 MS = 0;
  return Query(MS);
}

quint64 TDBusIdleTime::IdleMilliseconds()
{
  quint64 MS = 0;
  if (Query(MS))
    FLast = MS;
  else
    FLast = 0;  // a service that stops answering counts the user as present
  return FLast;
}

bool IsWaylandSession()
{
  return qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

std::unique_ptr<TIdleTimeProvider> CreateIdleTimeProvider()
{
  auto TryDBus = [](std::unique_ptr<TDBusIdleTime> P) -> std::unique_ptr<TIdleTimeProvider> {
    if (P->Available())
      return P;
    return nullptr;
  };
  auto TryX11 = []() -> std::unique_ptr<TIdleTimeProvider> {
    auto P = std::make_unique<TX11IdleTime>();
    if (P->Available())
      return P;
    return nullptr;
  };
  if (IsWaylandSession()) {
    if (auto P = TryDBus(TDBusIdleTime::Mutter()))
      return P;
    if (auto P = TryDBus(TDBusIdleTime::FreedesktopScreenSaver()))
      return P;
    return TryX11();
  }
  if (auto P = TryX11())
    return P;
  if (auto P = TryDBus(TDBusIdleTime::Mutter()))
    return P;
  return TryDBus(TDBusIdleTime::FreedesktopScreenSaver());
}
