#pragma once
// Whether another program shows a window in full screen, as the Wayland
// compositor tells over a connection of our own (the program's windows may
// be on XWayland, whose X server knows only X clients). Two protocols, in
// this order: the wlroots compositors' list of toplevels
// (zwlr_foreign_toplevel_manager_v1) and KWin's window management
// (org_kde_plasma_window_management). Compositors without either (GNOME,
// weston) tell nothing: Available() is false.

#include "platform/WaylandConnection.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

struct wl_registry;
struct wl_output;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;
struct zwlr_foreign_toplevel_manager_v1;
struct org_kde_plasma_window_management;

class TWaylandFullScreen {
public:
  enum TProtocol { fpNone, fpWlrForeignToplevel, fpPlasmaWindows };
  // Connects to the compositor of WAYLAND_DISPLAY (or Display, a socket name
  // or path). Windows whose app id is one of OwnAppIds (case-insensitive)
  // or whose process is this one are the program's own and never count.
  explicit TWaylandFullScreen(const QString& Display = QString(), const QStringList& OwnAppIds = QStringList());
  ~TWaylandFullScreen();
  TWaylandFullScreen(const TWaylandFullScreen&) = delete;
  TWaylandFullScreen& operator=(const TWaylandFullScreen&) = delete;

  bool Available() const { return FProtocol != fpNone; }
  TProtocol Protocol() const { return FProtocol; }
  QString Name() const;
  // The active window belongs to another program and is in full screen.
  // Reads what the compositor sent first, without waiting.
  bool ActiveFullScreen();
  // The app id of that window (for the log and the tests), else empty.
  QString ActiveFullScreenAppId();
  // Where the output of the active window begins in the compositor's
  // layout (wlroots compositors only); false where that isn't known.
  bool ActiveOutputPosition(QPoint& Position);
  // Reads what the compositor sent, without waiting; false once the
  // connection broke (full screen then is no longer seen).
  bool Dispatch();
  // Waits for the compositor's answer to everything sent so far (tests).
  bool Roundtrip();

  // One window as the compositor describes it.
  struct TWindow {
    void* Handle = nullptr;       // zwlr_foreign_toplevel_handle_v1 or org_kde_plasma_window
    wl_output* Output = nullptr;  // the last one it entered
    QString AppId;
    qint64 Pid = 0;
    bool Active = false, FullScreen = false;
    // The wlroots protocol sends a state in parts, ended by "done".
    bool PendingActive = false, PendingFullScreen = false;
  };
  // The listeners' entry points (plain C callbacks of libwayland).
  void OnGlobal(wl_registry* Registry, quint32 Name, const char* Interface, quint32 Version);
  TWindow* Window(void* Handle);
  void AddWlrToplevel(void* Handle);
  void AddPlasmaWindow(quint32 Id);
  void RemoveWindow(void* Handle);
  // An output's place in the layout.
  struct TOutput {
    wl_output* Output = nullptr;
    zxdg_output_v1* Xdg = nullptr;
    QPoint Position;
    bool Logical = false;  // the position came from xdg-output
  };
  TOutput* Output(wl_output* Output);
  TOutput* XdgOutput(zxdg_output_v1* Xdg);

private:
  void Disconnect();
  const TWindow* ActiveWindow() const;

  TProtocol FProtocol = fpNone;
  QStringList FOwnAppIds;
  TWaylandConnection FConnection;
  zwlr_foreign_toplevel_manager_v1* FWlr = nullptr;
  org_kde_plasma_window_management* FPlasma = nullptr;
  QList<TWindow> FWindows;
  QList<TOutput> FOutputs;
  zxdg_output_manager_v1* FXdgOutputs = nullptr;
};
