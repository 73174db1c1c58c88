#include "platform/IdleTimeProviders.h"

#include "platform/WaylandIdleTime.h"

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
  // Only a number counts: a service that answers with text doesn't know.
  const QVariant& Answer = Reply.arguments().first();
  switch (Answer.metaType().id()) {
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::LongLong: break;
    default: return false;
  }
  bool Ok = false;
  const qlonglong V = Answer.toLongLong(&Ok);
  if (!Ok || V < 0)
    return false;
  MS = quint64(V);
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
  if (auto P = TDBusIdleTime::Mutter(); P->Available())
    return P;
  if (auto P = std::make_unique<TWaylandIdleTime>(); P->Available())
    return P;
  if (auto P = TDBusIdleTime::FreedesktopScreenSaver(); P->Available())
    return P;
  if (IsWaylandSession())
    return nullptr;
  if (auto P = std::make_unique<TX11IdleTime>(); P->Available())
    return P;
  return nullptr;
}
