/*
 * Tracks other programs' top-level windows through one of two compositor protocols and answers
 * whether the active one is in full screen. The constructor connects, lets OnGlobal bind the
 * outputs, the xdg-output manager and whichever window protocol is announced first, then gives
 * each output an xdg-output and does two round trips so the window list and its states are filled.
 * The C listeners below find their TWindow or TOutput by proxy pointer and update it, and queries
 * call Dispatch first. Disconnect destroys every proxy and the connection, after which Available
 * is false.
 */
#include "platform/WaylandFullScreen.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstring>

#include <wayland-client.h>
#include "plasma-window-management-client-protocol.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace {
// The versions whose events the listeners below know.
constexpr quint32 kWlrVersion = 3;
constexpr quint32 kPlasmaVersion = 4;

// Every listener is registered with this object as its user data.
TWaylandFullScreen* Self(void* Data) { return static_cast<TWaylandFullScreen*>(Data); }

// wlroots: a toplevel's state comes as an array of state values, in force
// with the next "done".
void WlrTitle(void*, zwlr_foreign_toplevel_handle_v1*, const char*) {}
void WlrAppId(void* Data, zwlr_foreign_toplevel_handle_v1* H, const char* AppId)
{
  if (auto* W = Self(Data)->Window(H))
    W->AppId = QString::fromUtf8(AppId);
}
void WlrOutputEnter(void* Data, zwlr_foreign_toplevel_handle_v1* H, wl_output* O)
{
  if (auto* W = Self(Data)->Window(H))
    W->Output = O;
}
void WlrOutputLeave(void* Data, zwlr_foreign_toplevel_handle_v1* H, wl_output* O)
{
  if (auto* W = Self(Data)->Window(H); W && W->Output == O)
    W->Output = nullptr;
}
// Each state event starts from nothing, so a flag missing from the array is off; the array holds
// size / 4 values, e.g. 8 bytes give two.
void WlrState(void* Data, zwlr_foreign_toplevel_handle_v1* H, wl_array* State)
{
  auto* W = Self(Data)->Window(H);
  if (!W)
    return;
  W->PendingActive = W->PendingFullScreen = false;
  const auto* Values = static_cast<const uint32_t*>(State->data);
  for (size_t I = 0; I < State->size / sizeof(uint32_t); ++I) {
    if (Values[I] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED)
      W->PendingActive = true;
    else if (Values[I] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_FULLSCREEN)
      W->PendingFullScreen = true;
  }
}
// The pending flags become current only here, so a query never sees a half-sent state.
void WlrDone(void* Data, zwlr_foreign_toplevel_handle_v1* H)
{
  if (auto* W = Self(Data)->Window(H)) {
    W->Active = W->PendingActive;
    W->FullScreen = W->PendingFullScreen;
  }
}
// The window leaves the list before its proxy is destroyed, so Disconnect does not destroy it a
// second time.
void WlrClosed(void* Data, zwlr_foreign_toplevel_handle_v1* H)
{
  Self(Data)->RemoveWindow(H);
  zwlr_foreign_toplevel_handle_v1_destroy(H);
}
void WlrParent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}
const zwlr_foreign_toplevel_handle_v1_listener kWlrHandleListener = {WlrTitle, WlrAppId, WlrOutputEnter, WlrOutputLeave,
                                                                     WlrState, WlrDone,  WlrClosed,      WlrParent};

// The window enters the list before any of its events can be dispatched, so the handle callbacks
// find it.
void WlrToplevel(void* Data, zwlr_foreign_toplevel_manager_v1*, zwlr_foreign_toplevel_handle_v1* H)
{
  Self(Data)->AddWlrToplevel(H);
  zwlr_foreign_toplevel_handle_v1_add_listener(H, &kWlrHandleListener, Data);
}
void WlrFinished(void*, zwlr_foreign_toplevel_manager_v1*) {}
const zwlr_foreign_toplevel_manager_v1_listener kWlrManagerListener = {WlrToplevel, WlrFinished};

// The outputs' places in the layout: the xdg-output's logical position
// (wlroots sends none in wl_output's geometry), else wl_output's.
void OutputGeometry(void* Data, wl_output* O, int32_t X, int32_t Y, int32_t, int32_t, int32_t, const char*, const char*,
                    int32_t)
{
  // A position from xdg-output is kept even when wl_output's geometry arrives after it.
  if (auto* Out = Self(Data)->Output(O); Out && !Out->Logical)
    Out->Position = QPoint(X, Y);
}
void XdgPosition(void* Data, zxdg_output_v1* X, int32_t Left, int32_t Top)
{
  if (auto* Out = Self(Data)->XdgOutput(X)) {
    Out->Position = QPoint(Left, Top);
    Out->Logical = true;
  }
}
void XdgSize(void*, zxdg_output_v1*, int32_t, int32_t) {}
void XdgDone(void*, zxdg_output_v1*) {}
void XdgText(void*, zxdg_output_v1*, const char*) {}
// XdgText serves both the name and the description events.
const zxdg_output_v1_listener kXdgOutputListener = {XdgPosition, XdgSize, XdgDone, XdgText, XdgText};
void OutputMode(void*, wl_output*, uint32_t, int32_t, int32_t, int32_t) {}
void OutputDone(void*, wl_output*) {}
void OutputScale(void*, wl_output*, int32_t) {}
void OutputText(void*, wl_output*, const char*) {}
// The listener tables list their handlers in the protocol's event order; events nobody needs get
// handlers that do nothing.
const wl_output_listener kOutputListener = {OutputGeometry, OutputMode, OutputDone,
                                            OutputScale,    OutputText, OutputText};

// KWin: each window's state is a set of flags.
using PW = org_kde_plasma_window;
void PlasmaString(void*, PW*, const char*) {}
void PlasmaAppId(void* Data, PW* H, const char* AppId)
{
  if (auto* W = Self(Data)->Window(H))
    W->AppId = QString::fromUtf8(AppId);
}
// Flags is a bit set, so a window can be active and full screen at the same time.
void PlasmaState(void* Data, PW* H, uint32_t Flags)
{
  if (auto* W = Self(Data)->Window(H)) {
    W->Active = Flags & ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE;
    W->FullScreen = Flags & ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_FULLSCREEN;
  }
}
void PlasmaDesktop(void*, PW*, int32_t) {}
// As with the wlroots closed event, the list entry goes first, then the proxy.
void PlasmaUnmapped(void* Data, PW* H)
{
  Self(Data)->RemoveWindow(H);
  org_kde_plasma_window_destroy(H);
}
void PlasmaNothing(void*, PW*) {}
void PlasmaParent(void*, PW*, PW*) {}
void PlasmaGeometry(void*, PW*, int32_t, int32_t, uint32_t, uint32_t) {}
// The pid lets ActiveFullScreenAppId skip this process's own windows; wlroots windows keep Pid 0.
void PlasmaPid(void* Data, PW* H, uint32_t Pid)
{
  if (auto* W = Self(Data)->Window(H))
    W->Pid = Pid;
}
void PlasmaMenu(void*, PW*, const char*, const char*) {}
const org_kde_plasma_window_listener kPlasmaWindowListener = {
    PlasmaString,  PlasmaAppId,  PlasmaState,    PlasmaDesktop, PlasmaString, PlasmaUnmapped,
    PlasmaNothing, PlasmaParent, PlasmaGeometry, PlasmaNothing, PlasmaPid,    PlasmaString,
    PlasmaString,  PlasmaMenu,   PlasmaString,   PlasmaString,  PlasmaString};

void PlasmaShowDesktop(void*, org_kde_plasma_window_management*, uint32_t) {}
// A new window is announced by id only; AddPlasmaWindow asks for its object.
void PlasmaWindow(void* Data, org_kde_plasma_window_management*, uint32_t Id) { Self(Data)->AddPlasmaWindow(Id); }
void PlasmaStacking(void*, org_kde_plasma_window_management*, wl_array*) {}
void PlasmaStackingUuid(void*, org_kde_plasma_window_management*, const char*) {}
void PlasmaWindowUuid(void*, org_kde_plasma_window_management*, uint32_t, const char*) {}
const org_kde_plasma_window_management_listener kPlasmaListener = {PlasmaShowDesktop, PlasmaWindow, PlasmaStacking,
                                                                   PlasmaStackingUuid, PlasmaWindowUuid};
}

TWaylandFullScreen::TWaylandFullScreen(const QString& Display, const QStringList& OwnAppIds) : FOwnAppIds(OwnAppIds)
{
  // Connect returns after its round trip, so OnGlobal has run for every global present by the next
  // step.
  const bool Connected =
      FConnection.Connect(Display, [this](wl_registry* Registry, quint32 Name, const char* Interface, quint32 Version) {
        OnGlobal(Registry, Name, Interface, Version);
      });
  if (!Connected)
    return;
  // Without a window protocol nothing can be answered; the outputs and xdg manager already bound
  // are released by Disconnect.
  if (FProtocol == fpNone) {
    Disconnect();
    return;
  }
  // The xdg-outputs are made here, not in OnGlobal, because the manager and the outputs may be
  // announced in either order.
  if (FXdgOutputs)
    for (TOutput& O : FOutputs) {
      O.Xdg = zxdg_output_manager_v1_get_xdg_output(FXdgOutputs, O.Output);
      zxdg_output_v1_add_listener(O.Xdg, &kXdgOutputListener, this);
    }
  // The windows there now, then their states.
  if (!Roundtrip()) {
    Disconnect();
    return;
  }
  // From here on, events are dispatched whenever the socket is readable, not only when a query
  // comes.
  FConnection.WatchReadable([this] { Dispatch(); });
}

TWaylandFullScreen::~TWaylandFullScreen() { Disconnect(); }

void TWaylandFullScreen::OnGlobal(wl_registry* Registry, quint32 Name, const char* Interface, quint32 Version)
{
  // Only the first xdg-output manager is bound, while every output is kept.
  if (!FXdgOutputs && std::strcmp(Interface, zxdg_output_manager_v1_interface.name) == 0) {
    FXdgOutputs = static_cast<zxdg_output_manager_v1*>(
        wl_registry_bind(Registry, Name, &zxdg_output_manager_v1_interface, std::min(Version, 2u)));
    return;
  }
  if (std::strcmp(Interface, wl_output_interface.name) == 0) {
    TOutput Out;
    // Versions are capped at what the listeners handle, e.g. a compositor offering wl_output 4 is
    // bound at 2.
    Out.Output = static_cast<wl_output*>(wl_registry_bind(Registry, Name, &wl_output_interface, std::min(Version, 2u)));
    wl_output_add_listener(Out.Output, &kOutputListener, this);
    FOutputs.append(Out);
    return;
  }
  // The listener goes on at once: the compositor lists its windows right after the bind.
  if (FProtocol != fpPlasmaWindows && !FWlr &&
      std::strcmp(Interface, zwlr_foreign_toplevel_manager_v1_interface.name) == 0) {
    FWlr = static_cast<zwlr_foreign_toplevel_manager_v1*>(
        wl_registry_bind(Registry, Name, &zwlr_foreign_toplevel_manager_v1_interface, std::min(Version, kWlrVersion)));
    zwlr_foreign_toplevel_manager_v1_add_listener(FWlr, &kWlrManagerListener, this);
    // Setting the protocol closes the Plasma branch, so whichever of the two protocols is
    // announced first is the one used.
    FProtocol = fpWlrForeignToplevel;
  } else if (FProtocol != fpWlrForeignToplevel && !FPlasma &&
             std::strcmp(Interface, org_kde_plasma_window_management_interface.name) == 0) {
    FPlasma = static_cast<org_kde_plasma_window_management*>(wl_registry_bind(
        Registry, Name, &org_kde_plasma_window_management_interface, std::min(Version, kPlasmaVersion)));
    org_kde_plasma_window_management_add_listener(FPlasma, &kPlasmaListener, this);
    FProtocol = fpPlasmaWindows;
  }
}

TWaylandFullScreen::TWindow* TWaylandFullScreen::Window(void* Handle)
{
  // A linear search by proxy pointer; null for a handle not in the list.
  for (TWindow& W : FWindows)
    if (W.Handle == Handle)
      return &W;
  return nullptr;
}

void TWaylandFullScreen::AddWlrToplevel(void* Handle)
{
  TWindow W;
  W.Handle = Handle;
  FWindows.append(W);
}

void TWaylandFullScreen::AddPlasmaWindow(quint32 Id)
{
  // The listener is attached before the next dispatch, so the events sent for the new window are
  // handled.
  PW* Handle = org_kde_plasma_window_management_get_window(FPlasma, Id);
  org_kde_plasma_window_add_listener(Handle, &kPlasmaWindowListener, this);
  TWindow W;
  W.Handle = Handle;
  FWindows.append(W);
}

void TWaylandFullScreen::RemoveWindow(void* Handle)
{
  // Removes every entry with that handle.
  FWindows.removeIf([Handle](const TWindow& W) { return W.Handle == Handle; });
}

bool TWaylandFullScreen::Dispatch()
{
  if (!FConnection.Display())
    return false;
  const bool Ok = FConnection.Dispatch();
  // Disconnect clears the display, so later calls return false at the top.
  if (!Ok)
    Disconnect();
  return Ok;
}

bool TWaylandFullScreen::Roundtrip()
{
  // Twice: the first answer announces new windows, the second their states.
  for (int I = 0; I < 2; ++I)
    if (!FConnection.Roundtrip()) {
      Disconnect();
      return false;
    }
  return true;
}

const TWaylandFullScreen::TWindow* TWaylandFullScreen::ActiveWindow() const
{
  // If several windows claim to be active, the first in list order is taken.
  for (const TWindow& W : FWindows)
    if (W.Active)
      return &W;
  return nullptr;
}

TWaylandFullScreen::TOutput* TWaylandFullScreen::Output(wl_output* Output)
{
  for (TOutput& O : FOutputs)
    if (O.Output == Output)
      return &O;
  return nullptr;
}

TWaylandFullScreen::TOutput* TWaylandFullScreen::XdgOutput(zxdg_output_v1* Xdg)
{
  for (TOutput& O : FOutputs)
    if (O.Xdg == Xdg)
      return &O;
  return nullptr;
}

bool TWaylandFullScreen::ActiveOutputPosition(QPoint& Position)
{
  Dispatch();
  const TWindow* W = ActiveWindow();
  // Only the wlroots output events set Output, so with KWin's protocol the answer is always false.
  const TOutput* O = W && W->Output ? Output(W->Output) : nullptr;
  if (!O)
    return false;
  Position = O->Position;
  return true;
}

bool TWaylandFullScreen::ActiveFullScreen() { return !ActiveFullScreenAppId().isNull(); }

QString TWaylandFullScreen::ActiveFullScreenAppId()
{
  Dispatch();
  const TWindow* W = ActiveWindow();
  // A window with this process's pid is the program's own; Pid 0 means the compositor gave none.
  if (!W || !W->FullScreen || (W->Pid != 0 && W->Pid == QCoreApplication::applicationPid()))
    return QString();
  // Empty entries are skipped so they never match a window that has no app id.
  for (const QString& Own : FOwnAppIds)
    if (!Own.isEmpty() && W->AppId.compare(Own, Qt::CaseInsensitive) == 0)
      return QString();
  // A full-screen window without an app id still yields a non-null empty string, so
  // ActiveFullScreen reports true; only the null string means none.
  return W->AppId.isNull() ? QStringLiteral("") : W->AppId;
}

QString TWaylandFullScreen::Name() const
{
  switch (FProtocol) {
    case fpWlrForeignToplevel: return QStringLiteral("Wayland zwlr_foreign_toplevel_manager_v1");
    case fpPlasmaWindows: return QStringLiteral("Wayland org_kde_plasma_window_management");
    default: return QString();
  }
}

void TWaylandFullScreen::Disconnect()
{
  // Window proxies go first, each destroyed by its protocol's own call since Handle is untyped;
  // outputs and managers follow, and the connection comes last.
  for (const TWindow& W : FWindows) {
    if (FProtocol == fpWlrForeignToplevel)
      zwlr_foreign_toplevel_handle_v1_destroy(static_cast<zwlr_foreign_toplevel_handle_v1*>(W.Handle));
    else if (FProtocol == fpPlasmaWindows)
      org_kde_plasma_window_destroy(static_cast<PW*>(W.Handle));
  }
  FWindows.clear();
  for (const TOutput& O : FOutputs) {
    if (O.Xdg)
      zxdg_output_v1_destroy(O.Xdg);
    wl_output_destroy(O.Output);
  }
  FOutputs.clear();
  if (FXdgOutputs)
    zxdg_output_manager_v1_destroy(FXdgOutputs);
  FXdgOutputs = nullptr;
  if (FWlr)
    zwlr_foreign_toplevel_manager_v1_destroy(FWlr);
  if (FPlasma)
    org_kde_plasma_window_management_destroy(FPlasma);
  FConnection.Disconnect();
  FWlr = nullptr;
  FPlasma = nullptr;
  // Reset last, so Available turns false and a second Disconnect, such as the destructor's, finds
  // nothing to destroy.
  FProtocol = fpNone;
}
