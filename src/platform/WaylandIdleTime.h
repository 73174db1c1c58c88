#pragma once
// The user's idle time from the Wayland compositor, over a connection of our
// own (the windows may stay on XWayland, whose X server sees only the input
// of X clients). The compositor tells only "idle for the timeout" and
// "resumed": the idle time is the time since the idle notice plus the
// timeout. Two protocols, in this order: ext-idle-notify-v1 and KDE's
// org_kde_kwin_idle.

#include "platform/IdleTime.h"
#include "platform/WaylandConnection.h"

#include <QString>

struct wl_registry;
struct wl_seat;
struct ext_idle_notifier_v1;
struct ext_idle_notification_v1;
struct org_kde_kwin_idle;
struct org_kde_kwin_idle_timeout;

class TWaylandIdleTime : public TIdleTimeProvider {
public:
  enum TProtocol { wpAny, wpExtIdleNotify, wpKdeIdle };
  // Connects to the compositor of WAYLAND_DISPLAY (or Display, a socket name
  // or path) and asks for a notice after TimeoutMs without input. Only picks
  // the given protocol, unless wpAny.
  explicit TWaylandIdleTime(TProtocol Wanted = wpAny, int TimeoutMs = 5000, const QString& Display = QString());
  ~TWaylandIdleTime() override;
  TWaylandIdleTime(const TWaylandIdleTime&) = delete;
  TWaylandIdleTime& operator=(const TWaylandIdleTime&) = delete;

  bool Available() const { return FProtocol != wpAny; }
  TProtocol Protocol() const { return FProtocol; }
  quint64 IdleMilliseconds() override;
  bool GrowsWithClock() const override { return true; }
  QString Name() const override;
  // Reads what the compositor sent, without waiting; false once the
  // connection broke (the user then counts as present).
  bool Dispatch();

  // The listeners' entry points (plain C callbacks of libwayland).
  void OnGlobal(wl_registry* Registry, quint32 Name, const char* Interface, quint32 Version);
  void OnIdle();
  void OnResumed();

private:
  // The program's clock (util/Clock.h).
  quint64 Now() const;
  void Disconnect();

  TProtocol FWanted;
  TProtocol FProtocol = wpAny;
  int FTimeoutMs;
  TWaylandConnection FConnection;
  wl_seat* FSeat = nullptr;
  ext_idle_notifier_v1* FNotifier = nullptr;
  ext_idle_notification_v1* FNotification = nullptr;
  org_kde_kwin_idle* FKdeIdle = nullptr;
  org_kde_kwin_idle_timeout* FKdeTimeout = nullptr;
  bool FIdle = false;
  quint64 FIdleSince = 0;
};
