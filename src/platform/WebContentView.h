#pragma once
// The browser view that shows web exercises (local HTML pages). The browser
// engine is large, so it lives in a module of its own ("libmvt_webview.so"
// beside the program) that is loaded the first time a view is created: a
// user who never sees a web exercise never has the engine in memory.
//
// The module exports one C function, WEB_CONTENT_VIEW_ENTRY, that creates a
// TWebContentView as a child of the given widget. This header is all the
// program and the module share; keep it free of anything but Qt Widgets.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class QColor;
class QMenu;
class QUrl;
class QWidget;

class TWebContentView {
public:
  virtual ~TWebContentView() = default;
  // The child window that shows the page. Deleting it deletes this view;
  // the parent given at creation owns it.
  virtual QWidget* Widget() = 0;
  virtual void Load(const QUrl& Url) = 0;
  // The colour shown where the page paints nothing, and before it loads.
  virtual void SetBackgroundColor(const QColor& Color) = 0;

  // Called for every key pressed in the page before the page handles it,
  // with the key's Windows virtual-key code (Escape = 27). The page still
  // gets the key.
  std::function<void(int WinKeyCode)> OnPreKeyEvent;
  // Called with the context menu the page is about to show; a menu left
  // without actions is not shown.
  std::function<void(QMenu* Menu)> OnBeforeContextMenu;

  // Pages come from anywhere and are kept in a sandbox: a page may load
  // files of its own folder and of these folders (set before Load), and
  // nothing else: no other file, nothing from a network, no navigation
  // elsewhere, no JavaScript dialogs, no new windows.
  QStringList AllowedFolders;
};

// The module's entry: TWebContentView* mvt_create_web_content_view(QWidget* Parent).
inline constexpr char WEB_CONTENT_VIEW_ENTRY[] = "mvt_create_web_content_view";
using TCreateWebContentViewFunc = TWebContentView* (*)(QWidget* Parent);

// Says that this program shows web pages (call it at start, before or after
// the QApplication is created); without it pages show their text only. Loads
// nothing: the OpenGL context the engine shares with the widgets and the
// engine itself come with the first view.
void PrepareWebContentView();

// The engine's switches that close the channels a page could reach the
// network by without a request the sandbox sees: no WebRTC over UDP, no
// QUIC and no WebTransport, no connection but through a proxy that can't be
// reached (so no name is looked up, and no proxy auto-detection), no
// background traffic. Whoever starts an
// engine for exercise pages (this process, or a helper process) passes them.
// Defined here with the two below, so the program and the module share them.
inline QStringList WebSandboxChromiumFlags()
{
  return {
      // WebRTC: no UDP at all; TCP only through the proxy below.
      QStringLiteral("--force-webrtc-ip-handling-policy=disable_non_proxied_udp"),
      QStringLiteral("--webrtc-ip-handling-policy=disable_non_proxied_udp"),
      QStringLiteral("--enforce-webrtc-ip-permission-check"),
      QStringLiteral("--disable-features=WebRtcHideLocalIpsWithMdns"),
      // No QUIC, and the interface that speaks it is gone.
      QStringLiteral("--disable-quic"),
      QStringLiteral("--disable-blink-features=WebTransport,RTCPeerConnection"),
      // A fixed proxy for every address, the machine's own included, that
      // nobody can listen on (port 0 of the loopback device): whatever
      // connection a page still gets the engine to make (WebRTC over TCP,
      // from a frame the page script hasn't reached) ends there, no name is
      // looked up for it, and no proxy script is fetched or guessed.
      QStringLiteral("--proxy-server=http://127.0.0.1:0"),
      QStringLiteral("--proxy-bypass-list=<-loopback>"),
      QStringLiteral("--no-pings"),
      QStringLiteral("--disable-background-networking"),
      QStringLiteral("--disable-domain-reliability"),
      QStringLiteral("--disable-component-update"),
  };
}

// Adds them to QTWEBENGINE_CHROMIUM_FLAGS (keeping what is there); must run
// before the engine starts. CreateWebContentView calls it.
inline void ApplyWebSandboxChromiumFlags()
{
  QStringList Flags =
      QString::fromLocal8Bit(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  for (const QString& F : WebSandboxChromiumFlags())
    if (!Flags.contains(F))
      Flags.append(F);
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", Flags.join(QLatin1Char(' ')).toLocal8Bit());
}

// The script every exercise page (and every frame in it) runs first: it
// removes the WebRTC and WebTransport interfaces from the page.
inline QString WebSandboxPageScript()
{
  return QStringLiteral(R"((function () {
  var gone = ['RTCPeerConnection', 'webkitRTCPeerConnection', 'RTCDataChannel', 'RTCSessionDescription',
              'RTCIceCandidate', 'RTCRtpSender', 'RTCRtpReceiver', 'RTCRtpTransceiver', 'RTCDtlsTransport',
              'RTCIceTransport', 'RTCSctpTransport', 'RTCCertificate', 'RTCDTMFSender', 'RTCPeerConnectionIceEvent',
              'RTCPeerConnectionIceErrorEvent', 'RTCTrackEvent', 'RTCDataChannelEvent', 'RTCStatsReport',
              'RTCError', 'RTCErrorEvent', 'WebTransport', 'WebTransportError'];
  for (var i = 0; i < gone.length; ++i) {
    try { delete window[gone[i]]; } catch (e) {}
    try { Object.defineProperty(window, gone[i], {value: undefined, writable: false, configurable: false}); }
    catch (e) {}
  }
})();)");
}

// A new view as a child of Parent, loading the module the first time;
// nullptr when the module is missing or cannot be loaded (the caller then
// shows the exercise without its page).
TWebContentView* CreateWebContentView(QWidget* Parent);
// Whether the module is in memory.
bool WebContentModuleLoaded();
// The module file that CreateWebContentView loads: "libmvt_webview.so" in
// the program folder unless set (tests point at the build's copy).
QString WebContentModulePath();
void SetWebContentModulePath(const QString& Path);

// Tests replace the module by a factory of their own; an empty one restores it.
using TWebContentViewFactory = std::function<TWebContentView*(QWidget* Parent)>;
void SetWebContentViewFactory(TWebContentViewFactory Factory);
