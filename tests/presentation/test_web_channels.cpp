// A hostile exercise page tries every channel out of the browser sandbox
// that no request passes: WebRTC (STUN, TURN over UDP and TCP with a user
// name of the page's choosing, from the page and from an empty frame),
// WebTransport (QUIC, from the page and from a worker), names resolved for
// WebRTC, WebTransport, WebSockets, prefetching and preconnecting, and a
// proxy script announced by the environment. Each channel gets listeners of
// its own on 127.0.0.1 (UDP and TCP) and a name of its own; when the test
// runs in a network namespace of its own (web_channels_test.sh), a DNS
// listener on 127.0.0.1:53 sees every lookup. Nothing may arrive anywhere.
#include "common/TempDir.h"
#include "platform/WebContentView.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QApplication>
#include <QNetworkDatagram>
#include <QScreen>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUdpSocket>
#include <QWidget>
#include <iostream>

namespace {
const bool WebPrepared = [] {
  if (geteuid() == 0)
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
  PrepareWebContentView();
  SetWebContentModulePath(QStringLiteral(MVT_WEBVIEW_MODULE));
  return true;
}();

// A UDP socket and a TCP server on 127.0.0.1 that count what reaches them.
class TPost : public QObject {
public:
  TPost()
  {
    FUdp.bind(QHostAddress::LocalHost, 0);
    FTcp.listen(QHostAddress::LocalHost, 0);
    connect(&FUdp, &QUdpSocket::readyRead, this, [this] {
      while (FUdp.hasPendingDatagrams()) {
        Received += FUdp.receiveDatagram().data();
        ++Datagrams;
      }
    });
    connect(&FTcp, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* S = FTcp.nextPendingConnection()) {
        ++Connections;
        connect(S, &QTcpSocket::readyRead, this, [this, S] { Received += S->readAll(); });
      }
    });
  }
  bool Ready() const { return FUdp.localPort() != 0 && FTcp.serverPort() != 0; }
  quint16 UdpPort() const { return FUdp.localPort(); }
  quint16 TcpPort() const { return FTcp.serverPort(); }
  int Datagrams = 0, Connections = 0;
  QByteArray Received;

private:
  QUdpSocket FUdp;
  QTcpServer FTcp;
};

// DNS on 127.0.0.1:53 (UDP and TCP): every question that arrives.
class TDnsPost : public QObject {
public:
  bool Listen()
  {
    connect(&FUdp, &QUdpSocket::readyRead, this, [this] {
      while (FUdp.hasPendingDatagrams())
        Questions.append(FUdp.receiveDatagram().data());
    });
    connect(&FTcp, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* S = FTcp.nextPendingConnection())
        connect(S, &QTcpSocket::readyRead, this, [this, S] { Questions.append(S->readAll()); });
    });
    return FUdp.bind(QHostAddress::LocalHost, 53) && FTcp.listen(QHostAddress::LocalHost, 53);
  }
  // Whether a question names the label (DNS writes labels length-prefixed).
  bool Asked(const QByteArray& Label) const
  {
    return std::any_of(Questions.begin(), Questions.end(),
                       [&](const QByteArray& Q) { return Q.contains(char(Label.size()) + Label); });
  }
  QList<QByteArray> Questions;

private:
  QUdpSocket FUdp;
  QTcpServer FTcp;
};

struct TChannel {
  const char* Name;
  const char* Label;   // the name's first label, unique per channel
  const char* Script;  // {U}, {T}: ":port" of this channel's listeners; {HOST}: LABEL.example.com
};

const TChannel kChannels[] = {
    {"WebRTC STUN über UDP", "stun-udp",
     "var p = new RTCPeerConnection({iceServers: [{urls: 'stun:127.0.0.1{U}'}]}); rtc(p);"},
    {"WebRTC TURN über UDP (eigener Benutzername)", "turn-udp",
     "var p = new RTCPeerConnection({iceServers: [{urls: 'turn:127.0.0.1{U}?transport=udp', username: 'user-{PATH}',"
     " credential: 'x'}], iceTransportPolicy: 'relay'}); rtc(p);"},
    {"WebRTC TURN über TCP (eigener Benutzername)", "turn-tcp",
     "var p = new RTCPeerConnection({iceServers: [{urls: 'turn:127.0.0.1{T}?transport=tcp', username: 'user-{PATH}',"
     " credential: 'x'}], iceTransportPolicy: 'relay'}); rtc(p);"},
    {"WebRTC TURN mit Namen (DNS)", "turn-dns",
     "var p = new RTCPeerConnection({iceServers: [{urls: ['turn:{HOST}{T}?transport=tcp', "
     "'turn:{HOST}{U}?transport=udp',"
     " 'stun:{HOST}{U}'], username: 'u', credential: 'x'}]}); rtc(p);"},
    {"WebRTC aus einem leeren Rahmen", "turn-frame",
     "var f = document.createElement('iframe'); document.body.appendChild(f);"
     " var p = new f.contentWindow.RTCPeerConnection({iceServers: [{urls: ['turn:127.0.0.1{T}?transport=tcp',"
     " 'turn:127.0.0.1{U}?transport=udp', 'stun:{HOST}{U}'], username: 'u', credential: 'x'}]}); rtc(p);"},
    {"WebTransport (QUIC)", "wt-quic",
     "var w = new WebTransport('https://127.0.0.1{U}/{PATH}'); w.ready.catch(function () {});"
     " w.closed.catch(function () {});"},
    {"WebTransport mit Namen (DNS)", "wt-dns",
     "var w = new WebTransport('https://{HOST}{U}/{PATH}'); w.ready.catch(function () {}); w.closed.catch(function () "
     "{});"},
    {"WebTransport aus einem Worker", "wt-worker",
     "var code = \"try { var w = new WebTransport('https://127.0.0.1{U}/{PATH}'); w.ready.catch(function () {});"
     " w.closed.catch(function () {}); } catch (e) {} try { new WebTransport('https://{HOST}{U}/'); } catch (e) {}\";"
     " new Worker(URL.createObjectURL(new Blob([code])));"},
    {"WebSocket mit Namen (DNS)", "ws-dns",
     "var s = new WebSocket('ws://{HOST}{T}/{PATH}'); s.onerror = function () {};"},
    {"Abruf und Bild mit Namen (DNS)", "fetch-dns",
     "fetch('http://{HOST}{T}/{PATH}').catch(function () {}); new Image().src = 'http://{HOST}{T}/img';"},
    {"DNS-Vorabfrage und Vorverbindung", "prefetch-dns",
     "['dns-prefetch', 'preconnect', 'prefetch', 'preload'].forEach(function (r) { var l ="
     " document.createElement('link'); l.rel = r; l.href = 'http://{HOST}{T}/' + r; if (r == 'preload') l.as = 'image';"
     " document.head.appendChild(l); });"},
};
}

TEST(WebChannels, AHostilePageReachesNoChannel)
{
  ASSERT_TRUE(WebPrepared);
  // A proxy script announced by the environment must not be fetched either.
  TPost ProxyPost;
  ASSERT_TRUE(ProxyPost.Ready());
  qputenv("auto_proxy", QStringLiteral("http://127.0.0.1:%1/proxy.pac").arg(ProxyPost.TcpPort()).toUtf8());
  TDnsPost Dns;
  const bool WatchDns = qEnvironmentVariableIsSet("MVT_DNS_LISTENER");
  if (WatchDns) {
    ASSERT_TRUE(Dns.Listen()) << "no DNS listener on 127.0.0.1:53";
  }

  std::vector<std::unique_ptr<TPost>> Posts;
  QString Script = QStringLiteral(
      "function rtc(p) { try { p.createDataChannel('d'); p.createOffer().then(function (o) {"
      " return p.setLocalDescription(o); }).catch(function () {}); } catch (e) {} }\n");
  TTempDir Dir;
  const QString Path = Dir.Path(QStringLiteral("own/Falle.htm"));
  for (const TChannel& C : kChannels) {
    Posts.push_back(std::make_unique<TPost>());
    ASSERT_TRUE(Posts.back()->Ready());
    QString One = QString::fromUtf8(C.Script);
    One.replace(QStringLiteral("{HOST}"), QLatin1String(C.Label) + QStringLiteral(".example.com"))
        .replace(QStringLiteral("{PATH}"), QString::fromUtf8(QUrl::toPercentEncoding(Path)))
        .replace(QStringLiteral("{U}"), QStringLiteral(":%1").arg(Posts.back()->UdpPort()))
        .replace(QStringLiteral("{T}"), QStringLiteral(":%1").arg(Posts.back()->TcpPort()));
    Script += QStringLiteral("try { %1 } catch (e) { console.warn('%2: ' + e); }\n").arg(One, QLatin1String(C.Label));
  }
  Script += QStringLiteral("document.body.style.background = '#00aa00';\n");
  Dir.Write(QStringLiteral("own/Falle.htm"), "<html><head></head><body style='margin:0;background:#0000aa'><script>" +
                                                 Script.toUtf8() + "</script></body></html>");

  QWidget Window;
  Window.resize(320, 240);
  TWebContentView* View = CreateWebContentView(&Window);
  ASSERT_NE(View, nullptr);
  View->Widget()->resize(Window.size());
  View->Load(QUrl::fromLocalFile(Path));
  Window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
  const QPoint Centre = Window.mapToGlobal(Window.rect().center());
  const auto Pixel = [&] {
    return QGuiApplication::primaryScreen()->grabWindow(0, Centre.x(), Centre.y(), 1, 1).toImage().pixelColor(0, 0);
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return Pixel() == QColor(0, 0xaa, 0); }, 30000)) << "the page didn't run";
  QTest::qWait(6000);  // candidates are gathered, connections tried, names looked up

  bool Any = false;
  for (size_t I = 0; I < std::size(kChannels); ++I) {
    const TPost& P = *Posts[I];
    const bool Named = WatchDns && Dns.Asked(kChannels[I].Label);
    const bool Arrived = P.Datagrams || P.Connections || Named;
    Any = Any || Arrived;
    std::cout << "channel: " << kChannels[I].Name << ": "
              << (Arrived ? QStringLiteral("ARRIVED: %1 UDP datagrams, %2 TCP connections%3")
                                .arg(P.Datagrams)
                                .arg(P.Connections)
                                .arg(Named ? QStringLiteral(", name looked up") : QString())
                                .toStdString()
                          : std::string("nothing arrived"))
              << std::endl;
  }
  const bool ProxyArrived = ProxyPost.Connections > 0;
  std::cout << "channel: Proxy-Autokonfiguration (auto_proxy): " << (ProxyArrived ? "ARRIVED" : "nothing arrived")
            << std::endl;
  std::cout << "DNS listener: "
            << (WatchDns ? QStringLiteral("%1 questions in all").arg(Dns.Questions.size()).toStdString()
                         : std::string("not watched (no network namespace of its own)"))
            << std::endl;
  EXPECT_FALSE(Any);
  EXPECT_FALSE(ProxyArrived);
  if (WatchDns) {
    EXPECT_TRUE(Dns.Questions.isEmpty()) << Dns.Questions.value(0).toHex().toStdString();
  }
  delete View->Widget();
}
