#include "platform/SingleInstance.h"

#include "platform/AtomicFile.h"
#include "util/VYUtil.h"

#include <sys/stat.h>
#include <sys/un.h>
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

namespace {
// A private folder Name inside Parent, made when missing; empty when Parent
// or the folder isn't ours alone. Why says what went wrong.
QString PrivateSubfolder(const QString& Parent, int& Why)
{
  const QString Dir = Parent + QStringLiteral("/movanto");
  const QByteArray Path = QFile::encodeName(Dir);
  if (::mkdir(Path.constData(), 0700) != 0 && errno != EEXIST) {
    Why = errno;
    return QString();
  }
  struct stat St {};
  // Our own folder with other rights (a restored backup) is made private.
  if (::lstat(Path.constData(), &St) == 0 && S_ISDIR(St.st_mode) && St.st_uid == ::getuid() &&
      (St.st_mode & 0777) != 0700)
    ::chmod(Path.constData(), 0700);
  if (IsPrivateFolder(Path))
    return Dir;
  Why = EEXIST;
  return QString();
}

// The user's runtime folder when it is really theirs: an absolute path to a
// folder of the user's, open to nobody else (as the system makes it).
QString RuntimeFolder()
{
  const QString Runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!Runtime.startsWith(QLatin1Char('/')) || !IsPrivateFolder(QFile::encodeName(Runtime)))
    return QString();
  return Runtime;
}

// The user's cache folder ($XDG_CACHE_HOME, else ~/.cache), made when missing.
QString CacheFolder()
{
  QString Cache = qEnvironmentVariable("XDG_CACHE_HOME");
  if (!Cache.startsWith(QLatin1Char('/'))) {
    const QString Home = qEnvironmentVariable("HOME");
    if (!Home.startsWith(QLatin1Char('/')))
      return QString();
    Cache = Home + QStringLiteral("/.cache");
  }
  QDir().mkpath(Cache);
  return Cache;
}

// Whether a socket of that many bytes of file name fits into the address.
bool SocketFits(const QString& Dir, qsizetype NameBytes)
{
  return QFile::encodeName(Dir).size() + 1 + NameBytes < qsizetype(sizeof(sockaddr_un::sun_path));
}

// Lock and socket go where no other user can put anything: the runtime
// folder, or else a private folder in the user's own cache; also there when
// the socket's path would be too long for the runtime folder.
QString InstanceFolder(qsizetype NameBytes, QString* Error)
{
  int Why = ENOENT;
  QString Fallback;
  const QString Runtime = RuntimeFolder();
  if (!Runtime.isEmpty()) {
    const QString Dir = PrivateSubfolder(Runtime, Why);
    if (!Dir.isEmpty() && SocketFits(Dir, NameBytes))
      return Dir;
    Fallback = Dir;
  }
  const QString Cache = CacheFolder();
  QString Dir = Cache.isEmpty() ? QString() : PrivateSubfolder(Cache, Why);
  if (!Dir.isEmpty() && (SocketFits(Dir, NameBytes) || Fallback.isEmpty()))
    return Dir;  // a lock without socket still keeps the rule
  if (!Fallback.isEmpty())
    return Fallback;
  if (Error) {
    const QString Where = Cache.isEmpty() ? QStringLiteral("~/.cache/movanto") : Cache + QStringLiteral("/movanto");
    *Error = Why == EEXIST
                 ? QStringLiteral("Der Ordner \"%1\" gehört einem anderen Benutzer oder ist für andere zugänglich.")
                       .arg(Where)
                 : QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden: %2").arg(Where, SystemErrorText(Why));
  }
  return QString();
}

// The longest file name of an instance in its folder ("<name>.sock").
qsizetype SocketNameBytes(const QString& UniqueAppName, const QString& Key)
{
  return QFile::encodeName(InstanceName(UniqueAppName, Key)).size() + 5;
}
// Names of a usual length, for those who ask for the folder alone.
constexpr qsizetype kUsualNameBytes = 48;
}

QString SingleInstanceFolder(QString* Error) { return InstanceFolder(kUsualNameBytes, Error); }

QString SingleInstanceLockPath(const QString& UniqueAppName, const QString& Key)
{
  const QString Dir = InstanceFolder(SocketNameBytes(UniqueAppName, Key), nullptr);
  return Dir.isEmpty() ? QString()
                       : Dir + QLatin1Char('/') + InstanceName(UniqueAppName, Key) + QStringLiteral(".lock");
}

QString SingleInstanceServerName(const QString& UniqueAppName, const QString& Key)
{
  const QString Dir = InstanceFolder(SocketNameBytes(UniqueAppName, Key), nullptr);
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
  const QString Dir = InstanceFolder(SocketNameBytes(UniqueAppName, Key), &S.Error);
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
