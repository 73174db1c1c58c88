#include "platform/SingleInstance.h"

#include "platform/AtomicFile.h"
#include "util/VYUtil.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <cerrno>
#include <memory>

namespace {
const QByteArray kRestore = "restore\n";
// A folder taken by someone else is passed over for the next name.
constexpr int kFolderTries = 10;

struct TInstanceState {
  std::unique_ptr<QLockFile> Mutex;
  std::unique_ptr<QLocalServer> Server;
  QString PartOfApplicationTitle;
  QString Error;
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

// The name of the instance: the program and its settings file.
QString InstanceName(const QString& UniqueAppName, const QString& Key)
{
  const QString File = Key.isEmpty() ? QString() : QDir::cleanPath(QDir(Key).absolutePath());
  const QByteArray Hash = QCryptographicHash::hash(File.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  return CleanName(UniqueAppName) + QLatin1Char('-') + QString::fromLatin1(Hash);
}

// Ours alone: a real folder (no link), owned by us, readable by nobody else.
bool IsPrivateFolder(const QByteArray& Path)
{
  struct stat St {};
  return ::lstat(Path.constData(), &St) == 0 && S_ISDIR(St.st_mode) && St.st_uid == ::getuid() &&
         (St.st_mode & 0777) == 0700;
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

QString SingleInstanceError() { return State().Error; }

QString SingleInstanceFolder(QString* Error)
{
  const QString Stem = QDir::tempPath() + QStringLiteral("/movanto-") + QString::number(::getuid());
  int LastError = 0;
  for (int I = 0; I < kFolderTries; ++I) {
    const QString Dir = I == 0 ? Stem : Stem + QLatin1Char('-') + QString::number(I);
    const QByteArray Path = QFile::encodeName(Dir);
    if (::mkdir(Path.constData(), 0700) != 0 && errno != EEXIST) {
      LastError = errno;
      if (errno == ENOENT || errno == ENOTDIR || errno == EACCES || errno == EROFS)
        break;  // no folder can be made there at all
      continue;
    }
    if (IsPrivateFolder(Path))
      return Dir;
    LastError = EEXIST;
  }
  if (Error) {
    *Error =
        LastError == EEXIST
            ? QStringLiteral(
                  "Die Ordner \"%1\" und \"%1-1\" bis \"%1-%2\" gehören einem anderen Benutzer oder "
                  "sind für andere zugänglich.")
                  .arg(Stem)
                  .arg(kFolderTries - 1)
            : QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden: %2").arg(Stem, SystemErrorText(LastError));
  }
  return QString();
}

QString SingleInstanceLockPath(const QString& UniqueAppName, const QString& Key)
{
  const QString Dir = SingleInstanceFolder();
  return Dir.isEmpty() ? QString()
                       : Dir + QLatin1Char('/') + InstanceName(UniqueAppName, Key) + QStringLiteral(".lock");
}

QString SingleInstanceServerName(const QString& UniqueAppName, const QString& Key)
{
  const QString Dir = SingleInstanceFolder();
  return Dir.isEmpty() ? QString()
                       : Dir + QLatin1Char('/') + InstanceName(UniqueAppName, Key) + QStringLiteral(".sock");
}

bool SingleInstanceCreate(const QString& UniqueAppName, const QString& PartOfApplicationTitle, bool CloseNew,
                          const QString& Key)
{
  Q_ASSERT_X(!CleanName(UniqueAppName).isEmpty(), "SingleInstanceCreate", "An empty UniqueAppName is not allowed");
  TInstanceState& S = State();
  S.PartOfApplicationTitle = PartOfApplicationTitle;
  S.Error.clear();
  const QString Dir = SingleInstanceFolder(&S.Error);
  if (Dir.isEmpty())
    return false;
  const QString Base = Dir + QLatin1Char('/') + InstanceName(UniqueAppName, Key);
  const QString ServerName = Base + QStringLiteral(".sock");

  auto Lock = std::make_unique<QLockFile>(Base + QStringLiteral(".lock"));
  Lock->setStaleLockTime(0);  // a lock is stale only when its process is gone
  if (!Lock->tryLock(0)) {
    if (Lock->error() != QLockFile::LockFailedError) {
      S.Error = QStringLiteral("Die Sperrdatei \"%1\" kann nicht angelegt werden.").arg(Base + QStringLiteral(".lock"));
      return false;
    }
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
  // Without the socket the program still runs; later starts just can't
  // bring it to the front.
  if (!S.Server->listen(ServerName))
    qWarning("single instance: no socket %s: %s", qPrintable(ServerName), qPrintable(S.Server->errorString()));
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
