#pragma once
// A Wayland client connection of our own beside Qt's, for the services that
// ask the compositor themselves (idle notices, other programs' windows). It
// connects, hands the compositor's globals to its owner, reads what arrives
// while the program waits for events and dispatches it without ever blocking.

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

class QSocketNotifier;
struct wl_display;
struct wl_registry;

class TWaylandConnection {
public:
  // A global the compositor announces: the owner binds what it wants.
  using TGlobal = std::function<void(wl_registry* Registry, quint32 Name, const char* Interface, quint32 Version)>;

  TWaylandConnection();
  ~TWaylandConnection();
  TWaylandConnection(const TWaylandConnection&) = delete;
  TWaylandConnection& operator=(const TWaylandConnection&) = delete;

  // Connects to Display (a socket name or path; empty: the session's
  // WAYLAND_DISPLAY) and hands every global to OnGlobal in one round trip.
  // False outside a Wayland session or when the compositor does not answer.
  bool Connect(const QString& Display, TGlobal OnGlobal);
  wl_display* Display() const { return FDisplay; }
  // Waits for the compositor's answer to everything sent so far; false once
  // the connection broke.
  bool Roundtrip();
  // Calls OnReadable whenever something arrived (with a Qt application only:
  // a connection whose notices nobody reads fills up during a working day).
  void WatchReadable(std::function<void()> OnReadable);
  // Reads and dispatches what has arrived, without waiting; false once the
  // connection broke.
  bool Dispatch();
  // Stops watching and ends the connection; the owner destroys the objects
  // it made over it first.
  void Disconnect();

private:
  static void Global(void* Data, wl_registry* Registry, uint32_t Name, const char* Interface, uint32_t Version);

  wl_display* FDisplay = nullptr;
  wl_registry* FRegistry = nullptr;
  TGlobal FOnGlobal;
  std::unique_ptr<QSocketNotifier> FReadable;
};
