#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

namespace {
// Writes all of Data at the file's current position, resuming after
// interruptions and short writes; errno tells why it stopped.
bool WriteAll(int Fd, const QByteArray& Data)
{
  const char* P = Data.constData();
  qsizetype Left = Data.size();
  while (Left > 0) {
    const ssize_t N = ::write(Fd, P, size_t(Left));
    if (N < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    if (N == 0) {
      errno = EIO;
      return false;
    }
    P += N;
    Left -= N;
  }
  return true;
}

bool SyncAndClose(int Fd)
{
  if (::fsync(Fd) != 0 && errno != EINVAL && errno != EROFS) {
    const int E = errno;
    ::close(Fd);
    errno = E;
    return false;
  }
  return ::close(Fd) == 0 || errno == EINTR;
}

QString ErrorOf(int ErrorNumber) { return SystemErrorText(ErrorNumber); }

// Writes through a new file beside the target; false with errno when the
// temporary file couldn't be created (TempFailed) or anything after that
// failed (the temporary file is removed then).
bool WriteThroughTemporary(const QByteArray& Target, const QByteArray& Data, mode_t Mode, bool& TempFailed,
                           int& ErrorNumber)
{
  QByteArray Temp = Target + ".XXXXXX";
  const int Fd = ::mkostemp(Temp.data(), O_CLOEXEC);
  if (Fd < 0) {
    TempFailed = true;
    ErrorNumber = errno;
    return false;
  }
  TempFailed = false;
  bool Ok = ::fchmod(Fd, Mode) == 0 || errno == EPERM;
  if (Ok)
    Ok = WriteAll(Fd, Data);
  if (!Ok) {
    ErrorNumber = errno;
    ::close(Fd);
    ::unlink(Temp.constData());
    return false;
  }
  if (!SyncAndClose(Fd) || ::rename(Temp.constData(), Target.constData()) != 0) {
    ErrorNumber = errno;
    ::unlink(Temp.constData());
    return false;
  }
  return true;
}

// Overwrites the existing file in place. The new size is reserved first;
// a disk without room fails there and the old content stays untouched.
bool WriteInPlace(const QByteArray& Target, const QByteArray& Data, off_t OldSize, int& ErrorNumber)
{
  const int Fd = ::open(Target.constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
  if (Fd < 0) {
    ErrorNumber = errno;
    return false;
  }
  if (Data.size() > OldSize) {
    const int R = ::posix_fallocate(Fd, 0, off_t(Data.size()));
    if (R != 0 && R != EOPNOTSUPP && R != EINVAL) {
      ErrorNumber = R;
      ::close(Fd);
      return false;
    }
  }
  if (!WriteAll(Fd, Data) || ::ftruncate(Fd, off_t(Data.size())) != 0) {
    ErrorNumber = errno;
    ::close(Fd);
    return false;
  }
  if (!SyncAndClose(Fd)) {
    ErrorNumber = errno;
    return false;
  }
  return true;
}
}

QString SystemErrorText(int ErrorNumber)
{
  switch (ErrorNumber) {
    case ENOSPC:
    case EDQUOT: return QStringLiteral("Auf dem Datenträger ist nicht genügend Speicherplatz vorhanden.");
    case EFBIG: return QStringLiteral("Die Datei überschreitet die zulässige Dateigröße.");
    case EACCES:
    case EPERM: return QStringLiteral("Zugriff verweigert.");
    case EROFS: return QStringLiteral("Der Datenträger ist schreibgeschützt.");
    case ENOENT: return QStringLiteral("Die Datei oder der Ordner wurde nicht gefunden.");
    case ENOTDIR: return QStringLiteral("Ein Teil des Pfades ist kein Ordner.");
    case EISDIR: return QStringLiteral("Der Pfad ist ein Ordner.");
    case EIO: return QStringLiteral("Ein-/Ausgabefehler beim Zugriff auf den Datenträger.");
    case ENAMETOOLONG: return QStringLiteral("Der Dateiname ist zu lang.");
    case ELOOP: return QStringLiteral("Der Pfad enthält zu viele symbolische Verknüpfungen.");
    case EMFILE:
    case ENFILE: return QStringLiteral("Es sind zu viele Dateien geöffnet.");
    case ENOMEM: return QStringLiteral("Nicht genügend Arbeitsspeicher.");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("Die Datei wird gerade von einem anderen Programm verwendet.");
    default: return QStringLiteral("Systemfehler Nr. %1.").arg(ErrorNumber);
  }
}

bool WriteFileAtomic(const QString& FileName, const QByteArray& Data, QString& Error)
{
  // A link is followed, so the file it points to gets the new content and
  // the link stays.
  QString Path = FileName;
  const QFileInfo Info(FileName);
  if (Info.isSymLink() && Info.exists())
    Path = Info.canonicalFilePath();
  const QByteArray Target = QFile::encodeName(Path);

  struct stat St {};
  const bool Exists = ::stat(Target.constData(), &St) == 0;
  if (!Exists && errno != ENOENT) {
    Error = ErrorOf(errno);
    return false;
  }
  if (Exists && !S_ISREG(St.st_mode)) {
    Error = QStringLiteral("Der Pfad ist keine gewöhnliche Datei; sie wird nicht überschrieben.");
    return false;
  }
  mode_t Mode = 0;
  if (Exists) {
    Mode = St.st_mode & 07777;
  } else {
    const mode_t Mask = ::umask(0);
    ::umask(Mask);
    Mode = 0666 & ~Mask;
  }

  bool TempFailed = false;
  int ErrorNumber = 0;
  if (WriteThroughTemporary(Target, Data, Mode, TempFailed, ErrorNumber))
    return true;
  // A folder the user may not write, holding a file the user may write.
  if (TempFailed && Exists && (ErrorNumber == EACCES || ErrorNumber == EPERM) &&
      ::access(Target.constData(), W_OK) == 0) {
    if (WriteInPlace(Target, Data, St.st_size, ErrorNumber))
      return true;
  }
  Error = ErrorOf(ErrorNumber);
  return false;
}

bool ReplaceFileAtomic(const QString& FileName, const QByteArray& Data, QString& Error)
{
  const QByteArray Target = QFile::encodeName(FileName);
  struct stat St {};
  if (::lstat(Target.constData(), &St) == 0 && S_ISDIR(St.st_mode)) {
    Error = ErrorOf(EISDIR);
    return false;
  }
  const mode_t Mask = ::umask(0);
  ::umask(Mask);
  bool TempFailed = false;
  int ErrorNumber = 0;
  if (WriteThroughTemporary(Target, Data, 0666 & ~Mask, TempFailed, ErrorNumber))
    return true;
  Error = ErrorOf(ErrorNumber);
  return false;
}
