#pragma once
// A tiny HTTPS server on 127.0.0.1 for the online tests, with a self-signed
// certificate that only the tests' downloads trust. Each path gets a fixed
// answer; a path without one gets 404. Requests are counted per path.

#include "online/VYOnlineUpdate.h"

#include <QFile>
#include <QHash>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <functional>

class TLocalServer {
public:
  TLocalServer()
  {
    QSslConfiguration Config = QSslConfiguration::defaultConfiguration();
    Config.setLocalCertificate(Certificate());
    QFile KeyFile(QStringLiteral(MVT_TEST_CERT_DIR "/localhost-test.key"));
    KeyFile.open(QIODevice::ReadOnly);
    Config.setPrivateKey(QSslKey(&KeyFile, QSsl::Rsa));
    Server.setSslConfiguration(Config);
    Server.listen(QHostAddress::LocalHost);
    QObject::connect(&Server, &QTcpServer::pendingConnectionAvailable, [this] {
      while (QTcpSocket* S = Server.nextPendingConnection())
        QObject::connect(S, &QTcpSocket::readyRead, S, [this, S] { Answer(S); });
    });
  }

  static QSslCertificate Certificate()
  {
    const auto Certs = QSslCertificate::fromPath(QStringLiteral(MVT_TEST_CERT_DIR "/localhost-test.crt"));
    return Certs.value(0);
  }
  // A download that trusts this server.
  static std::unique_ptr<THttpTextFetcher> TrustingFetcher(int TimeoutMs = 5000)
  {
    auto F = std::make_unique<THttpTextFetcher>(TimeoutMs);
    F->SetExtraCaCertificates({Certificate()});
    return F;
  }

  QString Base() const { return QStringLiteral("https://127.0.0.1:%1").arg(Server.serverPort()); }
  // A plain text answer for a path.
  void Serve(const QByteArray& Path, const QByteArray& Body)
  {
    Answers[Path] = "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                    QByteArray::number(Body.size()) + "\r\nConnection: close\r\n\r\n" + Body;
  }
  void Silence(const QByteArray& Path) { Answers[Path] = QByteArray(); }

  QHash<QByteArray, QByteArray> Answers;  // an empty answer never answers
  QHash<QByteArray, int> Requests;
  std::function<void(const QByteArray& Path)> OnRequest;

private:
  void Answer(QTcpSocket* S)
  {
    const QByteArray Request = S->readAll();
    const QByteArray Path = Request.split(' ').value(1);
    ++Requests[Path];
    if (OnRequest)
      OnRequest(Path);
    if (!Answers.contains(Path)) {
      S->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    } else if (Answers[Path].isEmpty()) {
      return;
    } else {
      S->write(Answers[Path]);
    }
    S->disconnectFromHost();
  }

  QSslServer Server;
};
