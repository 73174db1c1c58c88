/*
 * Learns from the compositor when the seat has gone idle and when it resumes, over
 * ext-idle-notify-v1 or KWin's org_kde_kwin_idle. The constructor binds the seat and the allowed
 * notifier globals, asks for one notice after TimeoutMs, and has the connection read from the
 * event loop. The listeners set FIdle and its start time, which IdleMilliseconds turns into a
 * running count. Any failure ends the connection and leaves Name empty.
 */
#include "platform/WaylandIdleTime.h"

#include "util/Clock.h"

#include <cstring>
#include <ctime>

#include <wayland-client.h>
#include "ext-idle-notify-v1-client-protocol.h"
#include "kde-idle-client-protocol.h"

namespace {
// The idle and resume events of both protocols land on the same two methods.
void ExtIdled(void* Data, ext_idle_notification_v1*) { static_cast<TWaylandIdleTime*>(Data)->OnIdle(); }
void ExtResumed(void* Data, ext_idle_notification_v1*) { static_cast<TWaylandIdleTime*>(Data)->OnResumed(); }
const ext_idle_notification_v1_listener kExtListener = {ExtIdled, ExtResumed};

void KdeIdle(void* Data, org_kde_kwin_idle_timeout*) { static_cast<TWaylandIdleTime*>(Data)->OnIdle(); }
void KdeResumed(void* Data, org_kde_kwin_idle_timeout*) { static_cast<TWaylandIdleTime*>(Data)->OnResumed(); }
const org_kde_kwin_idle_timeout_listener kKdeListener = {KdeIdle, KdeResumed};
}

TWaylandIdleTime::TWaylandIdleTime(TProtocol Wanted, int TimeoutMs, const QString& Display)
    : FWanted(Wanted), FTimeoutMs(TimeoutMs)
{
  const bool Connected =
      FConnection.Connect(Display, [this](wl_registry* Registry, quint32 Name, const char* Interface, quint32 Version) {
        OnGlobal(Registry, Name, Interface, Version);
      });
  if (!Connected)
    return;
  // Both protocols need a seat to watch; without one nothing is asked.
  if (!FSeat) {
    Disconnect();
    return;
  }
  // When both notifiers are bound, ext-idle-notify is used and the KDE global stays unused until
  // Disconnect.
  if (FNotifier) {
    FNotification = ext_idle_notifier_v1_get_idle_notification(FNotifier, uint32_t(FTimeoutMs), FSeat);
    ext_idle_notification_v1_add_listener(FNotification, &kExtListener, this);
    FProtocol = wpExtIdleNotify;
  } else if (FKdeIdle) {
    FKdeTimeout = org_kde_kwin_idle_get_idle_timeout(FKdeIdle, FSeat, uint32_t(FTimeoutMs));
    org_kde_kwin_idle_timeout_add_listener(FKdeTimeout, &kKdeListener, this);
    FProtocol = wpKdeIdle;
  } else {
    Disconnect();
    return;
  }
  // The round trip sends the request, so a broken connection shows here rather than at the first
  // query.
  if (!FConnection.Roundtrip()) {
    Disconnect();
    return;
  }
  // The notices arrive while the program waits for events.
  FConnection.WatchReadable([this] { Dispatch(); });
}

TWaylandIdleTime::~TWaylandIdleTime() { Disconnect(); }

void TWaylandIdleTime::OnGlobal(wl_registry* Registry, quint32 Name, const char* Interface, quint32)
{
  // FWanted excludes only the other protocol's notifier; the seat is always bound, at version 1.
  if (!FSeat && std::strcmp(Interface, wl_seat_interface.name) == 0)
    FSeat = static_cast<wl_seat*>(wl_registry_bind(Registry, Name, &wl_seat_interface, 1));
  else if (!FNotifier && FWanted != wpKdeIdle && std::strcmp(Interface, ext_idle_notifier_v1_interface.name) == 0)
    FNotifier =
        static_cast<ext_idle_notifier_v1*>(wl_registry_bind(Registry, Name, &ext_idle_notifier_v1_interface, 1));
  else if (!FKdeIdle && FWanted != wpExtIdleNotify && std::strcmp(Interface, org_kde_kwin_idle_interface.name) == 0)
    FKdeIdle = static_cast<org_kde_kwin_idle*>(wl_registry_bind(Registry, Name, &org_kde_kwin_idle_interface, 1));
}

void TWaylandIdleTime::OnIdle()
{
  FIdle = true;
  FIdleSince = Now();
}

void TWaylandIdleTime::OnResumed() { FIdle = false; }

quint64 TWaylandIdleTime::Now() const { return Clock().Ms(); }

bool TWaylandIdleTime::Dispatch()
{
  if (!FConnection.Display())
    return false;
  const bool Ok = FConnection.Dispatch();
  if (!Ok) {
    // The compositor went away: its last word on idleness no longer holds.
    Disconnect();
    FIdle = false;
  }
  return Ok;
}

quint64 TWaylandIdleTime::IdleMilliseconds()
{
  Dispatch();
  if (!FIdle)
    return 0;
  const quint64 T = Now();
  // The notice comes only after TimeoutMs of idleness, so that span is added: with a 60000 ms
  // timeout and the notice 5000 ms ago, the result is 65000. A clock that went back counts as 0
  // elapsed.
  return (T >= FIdleSince ? T - FIdleSince : 0) + quint64(FTimeoutMs);
}

QString TWaylandIdleTime::Name() const
{
  switch (FProtocol) {
    case wpExtIdleNotify: return QStringLiteral("Wayland ext-idle-notify-v1");
    case wpKdeIdle: return QStringLiteral("Wayland org_kde_kwin_idle");
    default: return QString();
  }
}

// Notification objects go before their managers, the seat after them, and the connection last.
void TWaylandIdleTime::Disconnect()
{
  if (FNotification)
    ext_idle_notification_v1_destroy(FNotification);
  if (FNotifier)
    ext_idle_notifier_v1_destroy(FNotifier);
  if (FKdeTimeout)
    org_kde_kwin_idle_timeout_release(FKdeTimeout);
  if (FKdeIdle)
    org_kde_kwin_idle_destroy(FKdeIdle);
  if (FSeat)
    wl_seat_destroy(FSeat);
  FConnection.Disconnect();
  FNotification = nullptr;
  FNotifier = nullptr;
  FKdeTimeout = nullptr;
  FKdeIdle = nullptr;
  FSeat = nullptr;
}
