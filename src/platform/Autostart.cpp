#include "platform/Autostart.h"

#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>

namespace {
// The program's path as one quoted argument of a desktop entry's Exec: the
// quoting escapes " ` $ and \ with a backslash, the string's own escaping
// doubles every backslash again, and % stands for field codes.
QString QuotedExec(const QString& Path)
{
  QString Quoted;
  for (const QChar C : Path) {
    if (C == QLatin1Char('"') || C == QLatin1Char('`') || C == QLatin1Char('$') || C == QLatin1Char('\\'))
      Quoted += QLatin1Char('\\');
    Quoted += C;
  }
  Quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  Quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
  return QLatin1Char('"') + Quoted + QLatin1Char('"');
}

// Whether anything is at Path, a dangling link included.
bool Present(const QString& Path)
{
  struct stat St {};
  return ::lstat(QFile::encodeName(Path).constData(), &St) == 0;
}

// The content of the regular file at Path (a link to one is followed);
// false for anything else. Opened without blocking, so a pipe someone put
// there can't stop the start.
bool ReadRegularFile(const QString& Path, QByteArray& Text)
{
  const int Fd = ::open(QFile::encodeName(Path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (Fd < 0)
    return false;
  struct stat St {};
  constexpr off_t kMaxEntry = 256 * 1024;
  if (::fstat(Fd, &St) != 0 || !S_ISREG(St.st_mode) || St.st_size > kMaxEntry) {
    ::close(Fd);
    return false;
  }
  char Buffer[4096];
  for (;;) {
    const ssize_t N = ::read(Fd, Buffer, sizeof Buffer);
    if (N < 0 && errno == EINTR)
      continue;
    if (N <= 0)
      break;
    Text.append(Buffer, N);
    if (Text.size() > kMaxEntry)
      break;
  }
  ::close(Fd);
  return true;
}
}

TAutostart::TAutostart(const QString& FileName, const QString& Exec) : FFileName(FileName), FExec(Exec) {}

QString TAutostart::UserEntry() const
{
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart/") +
         FFileName;
}

QString TAutostart::SystemEntry() const
{
  QString Dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
  if (Dirs.isEmpty())
    Dirs = QStringLiteral("/etc/xdg");
  for (const QString& Dir : Dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
    const QString Entry = Dir + QStringLiteral("/autostart/") + FFileName;
    if (Present(Entry))
      return Entry;
  }
  return QString();
}

bool TAutostart::Starts(const QString& Entry)
{
  // Only the group [Desktop Entry] counts; both keys take plain words. An
  // entry that is no readable regular file starts nothing.
  QByteArray Text;
  if (!ReadRegularFile(Entry, Text))
    return false;
  bool InGroup = false, Hidden = false, Off = false;
  for (const QByteArray& Raw : Text.split('\n')) {
    const QByteArray Line = Raw.trimmed();
    if (Line.startsWith('[')) {
      InGroup = Line == "[Desktop Entry]";
      continue;
    }
    const qsizetype Eq = Line.indexOf('=');
    if (!InGroup || Eq < 0)
      continue;
    const QByteArray Key = Line.left(Eq).trimmed(), Value = Line.mid(Eq + 1).trimmed();
    if (Key == "Hidden")
      Hidden = Value == "true";
    else if (Key == "X-GNOME-Autostart-enabled")
      Off = Value == "false";
  }
  return !Hidden && !Off;
}

bool TAutostart::Enabled() const
{
  // An entry the desktop can't read (a dangling link, a pipe) counts as none.
  QByteArray Text;
  if (Present(UserEntry()) && ReadRegularFile(UserEntry(), Text))
    return Starts(UserEntry());
  const QString System = SystemEntry();
  return !System.isEmpty() && Starts(System);
}

bool TAutostart::SetEnabled(bool On, QString& Error) const
{
  if (Enabled() == On)
    return true;
  const QString User = UserEntry();
  const QString System = SystemEntry();
  const bool SystemStarts = !System.isEmpty() && Starts(System);
  // Our own entry only where the system-wide one doesn't already do it.
  if (On == SystemStarts) {
    // A link goes, not what it points to.
    if (::unlink(QFile::encodeName(User).constData()) == 0 || !Present(User))
      return true;
    Error = QStringLiteral("Der Eintrag „%1“ lässt sich nicht entfernen.").arg(QDir::toNativeSeparators(User));
    return false;
  }
  QByteArray Text = "[Desktop Entry]\nType=Application\nName=Movanto\n";
  if (On) {
    Text += "Exec=" + QuotedExec(FExec).toUtf8() + "\nIcon=movanto\nTerminal=false\nX-GNOME-Autostart-enabled=true\n";
  } else {
    Text += "Hidden=true\n";
  }
  QDir().mkpath(QFileInfo(User).absolutePath());
  // A file of our own replaces whatever is there (a link to another file
  // included, which stays as it was); nothing there is opened for writing.
  QString Why;
  if (ReplaceFileAtomic(User, Text, Why))
    return true;
  Error = QStringLiteral("Der Eintrag „%1“ lässt sich nicht schreiben: %2").arg(QDir::toNativeSeparators(User), Why);
  return false;
}
