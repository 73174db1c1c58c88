#include "platform/Autostart.h"

#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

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
    if (QFile::exists(Entry))
      return Entry;
  }
  return QString();
}

bool TAutostart::Starts(const QString& Entry)
{
  // Desktop files are close enough to INI files for these two keys; both
  // values are plain words.
  QSettings File(Entry, QSettings::IniFormat);
  File.beginGroup(QStringLiteral("Desktop Entry"));
  const bool Hidden = File.value(QStringLiteral("Hidden")).toString() == QLatin1String("true");
  const bool Off = File.value(QStringLiteral("X-GNOME-Autostart-enabled")).toString() == QLatin1String("false");
  return !Hidden && !Off;
}

bool TAutostart::Enabled() const
{
  if (QFile::exists(UserEntry()))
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
    if (QFile::remove(User) || !QFile::exists(User))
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
  QString Why;
  if (WriteFileAtomic(User, Text, Why))
    return true;
  Error = QStringLiteral("Der Eintrag „%1“ lässt sich nicht schreiben: %2").arg(QDir::toNativeSeparators(User), Why);
  return false;
}
