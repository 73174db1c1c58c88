#include "platform/SingleInstance.h"

#include "util/VYUtil.h"

#include <unistd.h>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <memory>

namespace {
const QByteArray kRestore = "restore\n";

struct TInstanceState {
  std::unique_ptr<QLockFile> Mutex;
  std::unique_ptr<QLocalServer> Server;
  QString PartOfApplicationTitle;
};

TInstanceState& State()
{
  static TInstanceState S;
  return S;
}

QString CleanName(const QString& Name)
{
  return ReplaceMulti(Name, {QStringLiteral("\\"), QStringLiteral(","), QStringLiteral("+")},
                      {QString(), QString(), QString()});
}

void AskRunningInstanceToRestore(const QString& ServerName)
{
  QLocalSocket Socket;
  Socket.connectToServer(ServerName);
  if (!Socket.waitForConnected(1000))
    return;
  Socket.write(kRestore);
  Socket.waitForBytesWritten(1000);
  Socket.disconnectFromServer();
}
}

TSingleInstanceNotifier* SingleInstanceNotifier()
{
  static TSingleInstanceNotifier Notifier;
  return &Notifier;
}

QString SingleInstanceLockPath(const QString& UniqueAppName)
{
  QString Dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (Dir.isEmpty())
    Dir = QDir::tempPath();
  return Dir + QLatin1Char('/') + CleanName(UniqueAppName) + QStringLiteral("-") + QString::number(getuid()) +
         QStringLiteral(".lock");
}

QString SingleInstanceServerName(const QString& UniqueAppName)
{
  return CleanName(UniqueAppName) + QStringLiteral("-") + QString::number(getuid());
}

bool SingleInstanceCreate(const QString& UniqueAppName, const QString& PartOfApplicationTitle, bool CloseNew)
{
  Q_ASSERT_X(!CleanName(UniqueAppName).isEmpty(), "SingleInstanceCreate", "An empty UniqueAppName is not allowed");
  TInstanceState& S = State();
  S.PartOfApplicationTitle = PartOfApplicationTitle;
  const QString ServerName = SingleInstanceServerName(UniqueAppName);

  auto Lock = std::make_unique<QLockFile>(SingleInstanceLockPath(UniqueAppName));
  Lock->setStaleLockTime(0);  // a lock is stale only when its process is gone
  if (!Lock->tryLock(0)) {
    if (CloseNew)
      AskRunningInstanceToRestore(ServerName);
    return false;
  }
  S.Mutex = std::move(Lock);

  QLocalServer::removeServer(ServerName);  // left behind by a crashed instance
  S.Server = std::make_unique<QLocalServer>();
  S.Server->setSocketOptions(QLocalServer::UserAccessOption);
  QObject::connect(S.Server.get(), &QLocalServer::newConnection, S.Server.get(), [Server = S.Server.get()] {
    while (QLocalSocket* Socket = Server->nextPendingConnection()) {
      QObject::connect(Socket, &QLocalSocket::disconnected, Socket, &QObject::deleteLater);
      QObject::connect(Socket, &QLocalSocket::readyRead, Socket, [Socket] {
        if (Socket->readAll().contains(kRestore))
          emit SingleInstanceNotifier()->RestoreRequested();
      });
    }
  });
  S.Server->listen(ServerName);
  return true;
}

void SingleInstanceClose()
{
  TInstanceState& S = State();
  if (S.Server) {
    S.Server->close();
    S.Server.reset();
  }
  if (S.Mutex) {
    S.Mutex->unlock();
    S.Mutex.reset();
  }
}
