/*
 * Builds the idle-time sources: the X server's screen-saver counter, one D-Bus method, and a
 * wrapper that asks a service and the X counter side by side until one proves it counts.
 * CreateIdleTimeProvider probes GNOME's monitor, Wayland, the freedesktop screen saver, then X11.
 * It returns the first that answers. D-Bus services found outside Wayland are wrapped with the X
 * counter when that is reachable. A failed query reads as zero idle time.
 */
#include "platform/IdleTimeProviders.h"

#include "platform/WaylandIdleTime.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <cstdio>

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
  // Without the extension there is no counter to read, so the display is closed again and
  // Available() stays false.
  if (!XScreenSaverQueryExtension(D, &Event, &Error)) {
    XCloseDisplay(D);
    return;
  }
  FDisplay = D;
  // If this allocation fails, FInfo stays null and IdleMilliseconds answers 0.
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
  // Waits at most kDBusTimeoutMs; an error reply or a timeout is not a ReplyMessage and gives
  // false.
  const QDBusMessage Reply = Bus.call(Call, QDBus::Block, kDBusTimeoutMs);
  if (Reply.type() != QDBusMessage::ReplyMessage || Reply.arguments().isEmpty())
    return false;
  // Only a number counts: a service that answers with text doesn't know.
  const QVariant& Answer = Reply.arguments().first();
  // Only the four integer types pass; a double or a string is refused even when it would convert.
  switch (Answer.metaType().id()) {
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::LongLong: break;
    default: return false;
  }
  bool Ok = false;
  const qlonglong V = Answer.toLongLong(&Ok);
  // Rejects negative answers from the signed types, so -1 never becomes a huge idle time.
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

TMovingIdleTime::TMovingIdleTime(std::unique_ptr<TIdleTimeProvider> Service, std::unique_ptr<TIdleTimeProvider> Counter,
                                 quint64 ProofMs)
    : FService(std::move(Service)), FCounter(std::move(Counter)), FProofMs(ProofMs)
{
}

quint64 TMovingIdleTime::IdleMilliseconds()
{
  // After the choice only that source is asked; the other is never asked again.
  if (FChosen)
    return FChosen->IdleMilliseconds();
  const quint64 S = FService->IdleMilliseconds();
  const quint64 C = FCounter->IdleMilliseconds();
  // With ProofMs 10000: a service at 12000 is chosen. A service at 3000 with the counter at 15000
  // picks the counter, since 3000 < 5000. A service at 6000 with the counter at 15000 chooses
  // nothing and answers 15000.
  if (S >= FProofMs)
    Choose(FService.get(), QStringLiteral("movanto: Abwesenheit erkannt über %1").arg(FService->Name()));
  else if (C >= FProofMs && S < FProofMs / 2)
    Choose(FCounter.get(), QStringLiteral("movanto: %1 zählt nicht mit, Abwesenheit erkannt über %2")
                               .arg(FService->Name(), FCounter->Name()));
  // The larger answer counts, so a service stuck at 0 cannot hide the counter's idle time.
  return qMax(S, C);
}

void TMovingIdleTime::Choose(TIdleTimeProvider* P, const QString& Line)
{
  FChosen = P;
  if (FTell)
    FTell(Line);
  else
    std::fprintf(stderr, "%s\n", qPrintable(Line));
}

QString TMovingIdleTime::Name() const { return FChosen ? FChosen->Name() : FService->Name(); }

namespace {
// A service of an X11 session, checked against the X server's own counter.
std::unique_ptr<TIdleTimeProvider> CheckedAgainstX11(std::unique_ptr<TIdleTimeProvider> Service)
{
  if (IsWaylandSession())
    return Service;
  auto X11 = std::make_unique<TX11IdleTime>();
  // Without an X display or the extension, the service is returned unchecked.
  if (!X11->Available())
    return Service;
  return std::make_unique<TMovingIdleTime>(std::move(Service), std::move(X11));
}
}

std::unique_ptr<TIdleTimeProvider> CreateIdleTimeProvider()
{
  // Available() makes one real call, and that same object is kept.
  if (auto P = TDBusIdleTime::Mutter(); P->Available())
    return CheckedAgainstX11(std::move(P));
  if (auto P = std::make_unique<TWaylandIdleTime>(); P->Available())
    return P;
  if (auto P = TDBusIdleTime::FreedesktopScreenSaver(); P->Available())
    return CheckedAgainstX11(std::move(P));
  // In a Wayland session without the services above, no provider is made rather than falling back
  // to the X counter.
  if (IsWaylandSession())
    return nullptr;
  if (auto P = std::make_unique<TX11IdleTime>(); P->Available())
    return P;
  return nullptr;
}
