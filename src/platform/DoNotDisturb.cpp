/*
 * Tells whether a prompter should wait, and picks the screen it appears on. Reason asks, in this
 * order, the X server's active window, the Wayland compositor through TWaylandFullScreen, the
 * notification server's Inhibited property, dunst's or mako's own pause, and GNOME's banner
 * setting; the || chains stop at the first true answer, so later and slower checks run only when
 * earlier ones say no. The X11 helpers work on Qt's own xcb connection and read 32-bit window
 * properties. GSource holds the installed source for DoNotDisturbSource, and DesktopPrimaryScreen
 * falls back from the desktop's primary screen to the compositor's active output and then the
 * pointer.
 */
#include "platform/DoNotDisturb.h"

#include "platform/IdleTimeProviders.h"
#include "platform/WaylandFullScreen.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/randr.h>
#include <xcb/xcb.h>
#include <QCoreApplication>
#include <QCursor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QStandardPaths>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
// Set by SetDoNotDisturbSource and not owned; nullptr until a source is installed.
TDoNotDisturb* GSource = nullptr;

// Qt's own connection to the X server, or nullptr on other platforms.
xcb_connection_t* XConnection()
{
  auto* App = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return App ? App->connection() : nullptr;
}

xcb_window_t RootWindow(xcb_connection_t* C)
{
  const xcb_screen_iterator_t It = xcb_setup_roots_iterator(xcb_get_setup(C));
  // A setup with no screens gives XCB_WINDOW_NONE, whose properties then read as empty.
  return It.rem ? It.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

xcb_atom_t Atom(xcb_connection_t* C, const char* Name)
{
  using TReply = std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)>;
  // With only_if_exists set, a name no client has interned yet gives XCB_ATOM_NONE instead of
  // creating the atom; a failed request does the same.
  TReply R(xcb_intern_atom_reply(C, xcb_intern_atom(C, 1, uint16_t(strlen(Name)), Name), nullptr), &std::free);
  return R ? R->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The 32-bit values of a window's property (atoms, windows, cardinals).
QList<quint32> Property32(xcb_connection_t* C, xcb_window_t Window, xcb_atom_t Name, xcb_atom_t Type)
{
  QList<quint32> Values;
  if (Name == XCB_ATOM_NONE)
    return Values;
  // Asks for at most 64 values (the length counts 32-bit units) from offset 0, and frees the reply
  // through std::free.
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> R(
      xcb_get_property_reply(C, xcb_get_property(C, 0, Window, Name, Type, 0, 64), nullptr), &std::free);
  // A missing property has format 0 and a property of 8- or 16-bit values another format; both
  // give an empty list.
  if (!R || R->format != 32)
    return Values;
  const auto* Data = static_cast<const quint32*>(xcb_get_property_value(R.get()));
  // The value length is in bytes, so 16 bytes give 4 values.
  const int N = xcb_get_property_value_length(R.get()) / 4;
  for (int I = 0; I < N; ++I)
    Values.append(Data[I]);
  return Values;
}

bool OwnWindow(xcb_connection_t* C, xcb_window_t Window, xcb_atom_t PidAtom)
{
  // The handle check keeps winId() from creating a native window for a QWindow that has none yet.
  for (QWindow* W : QGuiApplication::allWindows())
    if (W->handle() && W->winId() == Window)
      return true;
  // Windows of our process that Qt doesn't list as a QWindow are matched by _NET_WM_PID; a window
  // without that property never counts as ours.
  const QList<quint32> Pid = Property32(C, Window, PidAtom, XCB_ATOM_CARDINAL);
  return !Pid.isEmpty() && qint64(Pid.first()) == QCoreApplication::applicationPid();
}

// The desktop's background window (icons), itself or inside the window
// manager's frame: it covers the screen, but isn't a program in full screen.
bool DesktopWindow(xcb_connection_t* C, xcb_window_t Window)
{
  // Resolved once, on the first call, through the connection of that call; later calls reuse the
  // same atoms.
  static const xcb_atom_t TypeAtom = Atom(C, "_NET_WM_WINDOW_TYPE");
  static const xcb_atom_t DesktopAtom = Atom(C, "_NET_WM_WINDOW_TYPE_DESKTOP");
  if (Property32(C, Window, TypeAtom, XCB_ATOM_ATOM).contains(DesktopAtom))
    return true;
  // Only the direct children are checked, which covers a window manager that puts the desktop
  // window into a frame window one level down.
  std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> Tree(
      xcb_query_tree_reply(C, xcb_query_tree(C, Window), nullptr), &std::free);
  if (!Tree)
    return false;
  const xcb_window_t* Children = xcb_query_tree_children(Tree.get());
  for (int I = 0; I < xcb_query_tree_children_length(Tree.get()); ++I)
    if (Property32(C, Children[I], TypeAtom, XCB_ATOM_ATOM).contains(DesktopAtom))
      return true;
  return false;
}

bool X11HasPrimary(xcb_connection_t* C)
{
  const xcb_window_t Root = RootWindow(C);
  // RandR monitors with get_active set; any monitor flagged primary decides.
  std::unique_ptr<xcb_randr_get_monitors_reply_t, decltype(&std::free)> Monitors(
      xcb_randr_get_monitors_reply(C, xcb_randr_get_monitors(C, Root, 1), nullptr), &std::free);
  if (Monitors) {
    for (auto It = xcb_randr_get_monitors_monitors_iterator(Monitors.get()); It.rem; xcb_randr_monitor_info_next(&It))
      if (It.data->primary)
        return true;
  }
  // Otherwise the older output query: any primary output other than XCB_NONE counts.
  std::unique_ptr<xcb_randr_get_output_primary_reply_t, decltype(&std::free)> Primary(
      xcb_randr_get_output_primary_reply(C, xcb_randr_get_output_primary(C, Root), nullptr), &std::free);
  return Primary && Primary->output != XCB_NONE;
}
}

void SetDoNotDisturbSource(TDoNotDisturb* Source) { GSource = Source; }

TDoNotDisturb* DoNotDisturbSource() { return GSource; }

bool ActiveWindowFullScreen()
{
  xcb_connection_t* C = XConnection();
  if (!C)
    return false;
  // The four atoms are resolved once, through the first connection seen.
  static const xcb_atom_t ActiveAtom = Atom(C, "_NET_ACTIVE_WINDOW");
  static const xcb_atom_t StateAtom = Atom(C, "_NET_WM_STATE");
  static const xcb_atom_t FullAtom = Atom(C, "_NET_WM_STATE_FULLSCREEN");
  static const xcb_atom_t PidAtom = Atom(C, "_NET_WM_PID");
  const QList<quint32> Active = Property32(C, RootWindow(C), ActiveAtom, XCB_ATOM_WINDOW);
  // A window manager that names no active window, or names none, leaves the answer to the
  // topmost-window scan.
  if (Active.isEmpty() || Active.first() == XCB_WINDOW_NONE)
    return X11ScreenCoveredByWindow();
  // An atom that was never interned can't be in any window's state, so no window is in full
  // screen.
  if (FullAtom == XCB_ATOM_NONE)
    return false;
  const xcb_window_t Window = Active.first();
  return Property32(C, Window, StateAtom, XCB_ATOM_ATOM).contains(FullAtom) && !OwnWindow(C, Window, PidAtom);
}

bool X11ScreenCoveredByWindow()
{
  xcb_connection_t* C = XConnection();
  if (!C)
    return false;
  static const xcb_atom_t PidAtom = Atom(C, "_NET_WM_PID");
  std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> Tree(
      xcb_query_tree_reply(C, xcb_query_tree(C, RootWindow(C)), nullptr), &std::free);
  if (!Tree)
    return false;
  const xcb_window_t* Children = xcb_query_tree_children(Tree.get());
  const int N = xcb_query_tree_children_length(Tree.get());
  QList<QRect> Open;  // the screens (in device pixels) whose topmost window is still to be found
  for (QScreen* S : QGuiApplication::screens()) {
    const QRect G = S->geometry();
    const qreal R = S->devicePixelRatio();
    // Qt's screen geometry is in device-independent pixels and the X server's in device pixels;
    // with a ratio of 2 a screen of 1920x1080 at 0,0 becomes 3840x2160.
    Open.append(QRect(qRound(G.x() * R), qRound(G.y() * R), qRound(G.width() * R), qRound(G.height() * R)));
  }
  // The children come bottom first: look from the top down.
  for (int I = N - 1; I >= 0 && !Open.isEmpty(); --I) {
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> A(
        xcb_get_window_attributes_reply(C, xcb_get_window_attributes(C, Children[I]), nullptr), &std::free);
    // Unmapped windows and input-only windows draw nothing, so they can't cover a screen.
    if (!A || A->map_state != XCB_MAP_STATE_VIEWABLE || A->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT)
      continue;
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> G(
        xcb_get_geometry_reply(C, xcb_get_geometry(C, Children[I]), nullptr), &std::free);
    if (!G)
      continue;
    // The geometry excludes the border on each side; a window of 1916x1076 with a border of 2
    // covers 1920x1080.
    const QRect Window(G->x, G->y, G->width + 2 * G->border_width, G->height + 2 * G->border_width);
    // Walking the list backwards lets removeAt drop a screen without skipping the next one.
    for (int S = int(Open.size()) - 1; S >= 0; --S) {
      if (!Window.intersects(Open[S]))
        continue;
      // The first window over a screen decides for it: covering it fully, and neither ours nor the
      // desktop's background, answers true.
      if (Window.contains(Open[S]) && !OwnWindow(C, Children[I], PidAtom) && !DesktopWindow(C, Children[I]))
        return true;
      // A screen whose topmost window is smaller, ours or the desktop's is settled, so windows
      // below it are no longer compared with it.
      Open.removeAt(S);  // something smaller lies on top of this screen
    }
  }
  // Also reached when the scan found no window over any screen.
  return false;
}

bool NotificationsInhibited()
{
  QDBusConnection Bus = QDBusConnection::sessionBus();
  if (!Bus.isConnected())
    return false;
  QDBusMessage Get = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  Get << QStringLiteral("org.freedesktop.Notifications") << QStringLiteral("Inhibited");
  Get.setAutoStartService(false);  // a question, not a reason to start a server
  // Blocks the caller for at most one second; an error reply or a timeout counts as not inhibited.
  const QDBusMessage Reply = Bus.call(Get, QDBus::Block, 1000);
  if (Reply.type() != QDBusMessage::ReplyMessage || Reply.arguments().isEmpty())
    return false;
  // The Get reply wraps the value in a D-Bus variant; only a real boolean true counts, so a server
  // that answers with another type is taken as not inhibited.
  const QVariant Value = Reply.arguments().first().value<QDBusVariant>().variant();
  return Value.typeId() == QMetaType::Bool && Value.toBool();
}

namespace {
// One call to the notification server; an empty list when it doesn't answer.
QList<QVariant> AskNotificationServer(const QString& Path, const QString& Interface, const QString& Method,
                                      const QList<QVariant>& Args = {})
{
  QDBusConnection Bus = QDBusConnection::sessionBus();
  if (!Bus.isConnected())
    return {};
  QDBusMessage Call =
      QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"), Path, Interface, Method);
  Call.setArguments(Args);
  Call.setAutoStartService(false);
  // Blocks for at most one second and, like NotificationsInhibited, doesn't start a server that
  // isn't running.
  const QDBusMessage Reply = Bus.call(Call, QDBus::Block, 1000);
  return Reply.type() == QDBusMessage::ReplyMessage ? Reply.arguments() : QList<QVariant>();
}
}

bool NotificationServerPaused()
{
  const QString Path = QStringLiteral("/org/freedesktop/Notifications");
  const QList<QVariant> Info = AskNotificationServer(Path, QStringLiteral("org.freedesktop.Notifications"),
                                                     QStringLiteral("GetServerInformation"));
  // The first value of GetServerInformation is the server's name; no answer gives an empty name
  // and false.
  const QString Server = Info.value(0).toString();
  if (Server == QLatin1String("dunst")) {
    const QList<QVariant> Paused =
        AskNotificationServer(Path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                              {QStringLiteral("org.dunstproject.cmd0"), QStringLiteral("paused")});
    // An empty answer gives an invalid QVariant, whose type is not Bool, so false.
    const QVariant Value = Paused.value(0).value<QDBusVariant>().variant();
    return Value.typeId() == QMetaType::Bool && Value.toBool();
  }
  if (Server == QLatin1String("mako")) {
    const QList<QVariant> Modes = AskNotificationServer(
        QStringLiteral("/fr/emersion/Mako"), QStringLiteral("fr.emersion.Mako"), QStringLiteral("ListModes"));
    // The first reply value is read as a list of mode names; no answer gives an empty list.
    return Modes.value(0).toStringList().contains(QStringLiteral("do-not-disturb"));
  }
  return false;
}

bool GnomeBannersOff()
{
  // Only desktops whose XDG_CURRENT_DESKTOP contains GNOME, in any case, are asked.
  if (!qEnvironmentVariable("XDG_CURRENT_DESKTOP").contains(QLatin1String("GNOME"), Qt::CaseInsensitive))
    return false;
  const QString Tool = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
  if (Tool.isEmpty())
    return false;
  QProcess P;
  P.start(Tool,
          {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.notifications"), QStringLiteral("show-banners")});
  // A process that doesn't start or finish within two seconds counts as banners on; it is killed
  // and given half a second to end.
  if (!P.waitForFinished(2000)) {
    P.kill();
    P.waitForFinished(500);
    return false;
  }
  // gsettings prints the boolean as "true" or "false"; only a clean exit printing "false" counts.
  return P.exitCode() == 0 && P.readAllStandardOutput().trimmed() == "false";
}

TDesktopDoNotDisturb::TDesktopDoNotDisturb()
{
  // Outside a Wayland session FWayland stays empty and only the X11 checks apply.
  if (!IsWaylandSession())
    return;
  QStringList Own{QGuiApplication::desktopFileName(), QCoreApplication::applicationName()};
  // Passes the program's desktop file name and application name along with an empty string.
  FWayland = std::make_unique<TWaylandFullScreen>(QString(), Own);
  // A compositor that offers nothing leaves FWayland empty, so Reason and FullScreenSourceName
  // skip it.
  if (!FWayland->Available())
    FWayland.reset();
}

TDesktopDoNotDisturb::~TDesktopDoNotDisturb() = default;

bool TDesktopDoNotDisturb::FullScreenKnown() const { return !FullScreenSourceName().isEmpty(); }

QString TDesktopDoNotDisturb::FullScreenSourceName() const
{
  if (FWayland && FWayland->Available())
    return FWayland->Name();
  // In a Wayland session Qt may still hold an XWayland connection, which sees only X clients, so
  // it isn't named as the source.
  if (XConnection() && !IsWaylandSession())
    return QStringLiteral("X11");
  return QString();
}

QString TDesktopDoNotDisturb::Reason()
{
  // Full screen is checked before do-not-disturb, so both being true gives "Vollbild".
  if (ActiveWindowFullScreen() || (FWayland && FWayland->ActiveFullScreen()))
    return QStringLiteral("Vollbild");
  // Each check may block: up to one second for each D-Bus question and two and a half seconds for
  // gsettings.
  if (NotificationsInhibited() || NotificationServerPaused() || GnomeBannersOff())
    return QStringLiteral("Nicht stören");
  return QString();
}

QScreen* DesktopPrimaryScreen()
{
  QScreen* Primary = QGuiApplication::primaryScreen();
  // With one screen there is no choice to make.
  if (QGuiApplication::screens().size() < 2)
    return Primary;
  // On X11 Qt's primary screen is used only when RandR names a primary monitor or output.
  if (xcb_connection_t* C = XConnection(); C && X11HasPrimary(C))
    return Primary;
  // On Wayland the pointer is known only over our own windows: the output
  // of the window the user works in, as the compositor tells.
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    TWaylandFullScreen Compositor;
    QPoint At;
    if (Compositor.ActiveOutputPosition(At))
      for (QScreen* S : QGuiApplication::screens())
        if (S->geometry().topLeft() == At)
          return S;
  }
  // Last resort: the screen under the pointer, or Qt's primary screen when the pointer lies over
  // none.
  QScreen* Pointer = QGuiApplication::screenAt(QCursor::pos());
  return Pointer ? Pointer : Primary;
}
