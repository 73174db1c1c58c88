/*
 * Opens a private libwayland connection, hands each global from the registry to the owner's
 * callback during one round trip, then lets the owner read incoming events without blocking,
 * either from a Qt socket notifier or by calling Dispatch itself. The owner must destroy its own
 * proxies before Disconnect ends the registry, the display and the notifier.
 */
#include "platform/WaylandConnection.h"

#include <poll.h>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <wayland-client.h>

namespace {
void GlobalRemoved(void*, wl_registry*, uint32_t) {}
}

void TWaylandConnection::Global(void* Data, wl_registry* Registry, uint32_t Name, const char* Interface,
                                uint32_t Version)
{
  // Data is the this pointer given to wl_registry_add_listener in Connect.
  auto* Self = static_cast<TWaylandConnection*>(Data);
  if (Self->FOnGlobal)
    Self->FOnGlobal(Registry, Name, Interface, Version);
}

TWaylandConnection::TWaylandConnection() = default;

TWaylandConnection::~TWaylandConnection()
{
  // The notifier is deleted at once here, so Disconnect has nothing left to defer.
  FReadable.reset();
  Disconnect();
}

bool TWaylandConnection::Connect(const QString& Display, TGlobal OnGlobal)
{
  if (Display.isEmpty() && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_SOCKET"))
    return false;  // not a Wayland session: libwayland would try "wayland-0" anyway
  const QByteArray Name = Display.toLocal8Bit();
  // A null name lets libwayland choose the session's display itself.
  FDisplay = wl_display_connect(Display.isEmpty() ? nullptr : Name.constData());
  if (!FDisplay)
    return false;
  FOnGlobal = std::move(OnGlobal);
  static const wl_registry_listener Listener = {Global, GlobalRemoved};
  FRegistry = wl_display_get_registry(FDisplay);
  wl_registry_add_listener(FRegistry, &Listener, this);
  // The round trip makes the compositor send every global before Connect returns, so OnGlobal has
  // seen them all.
  if (wl_display_roundtrip(FDisplay) < 0) {
    Disconnect();
    return false;
  }
  return true;
}

bool TWaylandConnection::Roundtrip() { return FDisplay && wl_display_roundtrip(FDisplay) >= 0; }

void TWaylandConnection::WatchReadable(std::function<void()> OnReadable)
{
  if (!FDisplay || !QCoreApplication::instance())
    return;
  FReadable = std::make_unique<QSocketNotifier>(wl_display_get_fd(FDisplay), QSocketNotifier::Read);
  QObject::connect(FReadable.get(), &QSocketNotifier::activated, FReadable.get(), std::move(OnReadable));
}

bool TWaylandConnection::Dispatch()
{
  if (!FDisplay)
    return false;
  bool Ok = true;
  // prepare_read fails while events are still queued, so they are dispatched until the queue is
  // empty before a read may start.
  while (Ok && wl_display_prepare_read(FDisplay) != 0)
    Ok = wl_display_dispatch_pending(FDisplay) >= 0;
  if (Ok) {
    wl_display_flush(FDisplay);
    pollfd P{wl_display_get_fd(FDisplay), POLLIN, 0};
    // A zero timeout polls without waiting; with nothing to read, the prepared read is cancelled.
    if (poll(&P, 1, 0) > 0)
      Ok = wl_display_read_events(FDisplay) >= 0;
    else
      wl_display_cancel_read(FDisplay);
  }
  return Ok && wl_display_dispatch_pending(FDisplay) >= 0 && wl_display_get_error(FDisplay) == 0;
}

void TWaylandConnection::Disconnect()
{
  if (FReadable) {
    // Dispatch may run inside the notifier's own signal: it goes later.
    FReadable->setEnabled(false);
    FReadable.release()->deleteLater();
  }
  if (FRegistry)
    wl_registry_destroy(FRegistry);
  if (FDisplay)
    wl_display_disconnect(FDisplay);
  FRegistry = nullptr;
  FDisplay = nullptr;
  FOnGlobal = nullptr;
}
