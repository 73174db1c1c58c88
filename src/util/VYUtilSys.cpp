// Command line, idle time, sound card and shell error texts.
#include "util/VYUtil.h"

#include <QCoreApplication>

namespace {
// A single probe kept in a function-local static, so it exists from first use on; it is empty
// until SetSoundCardProbe sets it.
std::function<bool()>& SoundCardProbe()
{
  static std::function<bool()> Probe;
  return Probe;
}
}

// Strips one leading '-' or '/' and compares the rest case-insensitively, so "/DEBUG" and "-debug"
// match "debug" but "--debug" does not. An empty argument never matches.
bool ParamMatches(const QString& Arg, const QString& Param)
{
  if (Arg.isEmpty())
    return false;
  QString A = Arg;
  if (A.startsWith(QLatin1Char('-')) || A.startsWith(QLatin1Char('/')))
    A.remove(0, 1);
  return SameText(A, Param);
}

// Index 0 of QCoreApplication::arguments() is the program itself, so ParamNr counts from 1; an
// index outside the list gives false.
bool HasParam(int ParamNr, const QString& Param)
{
  const QStringList Args = QCoreApplication::arguments();
  if (ParamNr < 1 || ParamNr >= Args.size())
    return false;
  return ParamMatches(Args[ParamNr], Param);
}

// Matches the parameter at any position after the program name.
bool HasParam(const QString& Param)
{
  const QStringList Args = QCoreApplication::arguments();
  for (qsizetype I = 1; I < Args.size(); ++I)
    if (ParamMatches(Args[I], Param))
      return true;
  return false;
}

void SetSoundCardProbe(std::function<bool()> Probe) { SoundCardProbe() = std::move(Probe); }

// Without a probe set, the answer is false.
bool HasSoundCard() { return SoundCardProbe() ? SoundCardProbe()() : false; }

// Turns an error code into a German message followed by CRLF and the file name. Code 31 also names
// the file's extension inside the message.
QString GetShellExecuteError(int ErrorCode, const QString& FullFileName)
{
  QString Msg;
  switch (ErrorCode) {
    case 0: Msg = QStringLiteral("Zu wenig Speicher."); break;
    case 2: Msg = QStringLiteral("Die Datei wurde nicht gefunden."); break;
    case 3: Msg = QStringLiteral("Das Verzeichnis wurde nicht gefunden."); break;
    case 5: Msg = QStringLiteral("Der Zugriff auf die Datei wurde vom Betriebssystem verweigert."); break;
    case 6: Msg = QStringLiteral("Bibliothek forderte separate Datensegmente für jede Task an."); break;
    case 8: Msg = QStringLiteral("Zuwenig Speicher, um den Vorgang auszuführen."); break;
    case 10: Msg = QStringLiteral("Falsche Windows-Version."); break;
    case 11:
      Msg =
          QStringLiteral("Ungültige ausführbare Datei. Entweder keine Windows-Anwendung oder Fehler in der EXE-Datei.");
      break;
    case 12: Msg = QStringLiteral("Anwendung für ein anderes Betriebssystem."); break;
    case 13: Msg = QStringLiteral("Anwendung für MS-DOS 4.0."); break;
    case 14: Msg = QStringLiteral("Typ der ausführbaren Datei unbekannt."); break;
    case 15:
      Msg = QStringLiteral("Versuch, eine Real-Mode-Anwendung (für eine frühere Windows-Version) zu laden.");
      break;
    case 16:
      Msg = QStringLiteral(
          "Versuch, eine zweite Instanz einer ausführbaren Datei mit mehreren Datensegmenten, die "
          "nicht als nur lesbar  gekennzeichnet waren, zu laden.");
      break;
    case 19:
      Msg = QStringLiteral(
          "Versuch, eine komprimierte ausführbare Datei zu laden. Die Datei muß dekomprimiert werden, "
          "bevor sie geladen werden kann.");
      break;
    case 20:
      Msg = QStringLiteral(
          "Ungültige dynamische Linkbibliothek (DLL). Eine der DLLs, die benötigt wurde, um die "
          "Anwendung auszuführen, war beschädigt.");
      break;
    case 21: Msg = QStringLiteral("Anwendung benötigt Windows-32-Bit-Erweiterungen."); break;
    case 27: Msg = QStringLiteral("Die Datei-Verknüpfung ist unvollständig oder ungültig."); break;
    case 28: Msg = QStringLiteral("Die DDE-Transaktion konnte durch ein Timeout nicht fertiggestellt werden."); break;
    case 29: Msg = QStringLiteral("Die DDE-Transaktion ist fehlgeschlagen."); break;
    case 30:
      Msg = QStringLiteral(
          "Die DDE-Transaktion nicht fertiggestellt werden, da andere DDE-Transaktionen verarbeitet wurden.");
      break;
    case 31:
      Msg = QStringLiteral("Es wurde kein Programm gefunden, das Dateien des Typs \"%1\" ausführen kann.")
                .arg(ExtractFileExt(FullFileName));
      break;
    case 32: Msg = QStringLiteral("Die angegebene DLL wurde nicht gefunden."); break;
    // Codes above 32 give an empty string, without the file name. Any other code that is not
    // listed gets a generic message with its number.
    default:
      if (ErrorCode > 32)
        return QString();
      Msg = QStringLiteral("Fehler %1: Datei konnte nicht ausgeführt werden.").arg(ErrorCode);
      break;
  }
  return Msg + QStringLiteral("\r\n") + FullFileName;
}
