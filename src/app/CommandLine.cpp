/*
 * Reads the arguments once, left to right. The first -h/--help or -v/--version returns at once
 * with Run false, exit code 0 and the help or version text in Out. Qt's own options are passed
 * over, and those that take a value skip the next argument with them. The first other argument
 * stops the scan with exit code 2 and a German error in Err that names it. When nothing stops the
 * scan, the default TCommandLine comes back with Run true.
 */
#include "app/CommandLine.h"

namespace {
// Qt's own options, taken by QApplication; those in the second list take a value.
const QStringList kQtFlags = {QStringLiteral("-reverse"), QStringLiteral("-widgetcount"), QStringLiteral("-nograb"),
                              QStringLiteral("-dograb"), QStringLiteral("-sync")};
// An option from this list that is the last argument has no value to take, so it falls through to
// the error below: a lone trailing -platform gives "unbekannte Option „-platform“" and exit code
// 2.
const QStringList kQtWithValue = {QStringLiteral("-platform"),
                                  QStringLiteral("-platformpluginpath"),
                                  QStringLiteral("-platformtheme"),
                                  QStringLiteral("-plugin"),
                                  QStringLiteral("-qwindowgeometry"),
                                  QStringLiteral("-qwindowicon"),
                                  QStringLiteral("-qwindowtitle"),
                                  QStringLiteral("-display"),
                                  QStringLiteral("-name"),
                                  QStringLiteral("-title"),
                                  QStringLiteral("-geometry"),
                                  QStringLiteral("-session"),
                                  QStringLiteral("-style"),
                                  QStringLiteral("-stylesheet")};

// German usage text; %1 becomes the version.
QString Help(const QString& Version)
{
  return QStringLiteral(
             "Aufruf: movanto [OPTION]\n"
             "Movanto %1 erinnert an kurze Pausen und bietet Übungen für zwischendurch an.\n"
             "\n"
             "Optionen:\n"
             "  -h, --help     diese Hilfe anzeigen und beenden\n"
             "  -v, --version  die Version anzeigen und beenden\n"
             "\n"
             "Ohne Option startet Movanto im Infobereich der Kontrollleiste; läuft es schon,\n"
             "holt ein zweiter Aufruf das Fenster nach vorn.\n"
             "Mehr dazu: man movanto\n")
      .arg(Version);
}
}

TCommandLine ParseCommandLine(const QStringList& Args, const QString& Version)
{
  TCommandLine R;
  for (int I = 0; I < Args.size(); ++I) {
    const QString& A = Args[I];
    // Help and version win over anything after them but not over an error before them: the
    // arguments "x --help" report the unexpected x and never reach the help.
    if (A == QLatin1String("--help") || A == QLatin1String("-h")) {
      R = {false, 0, Help(Version), QString()};
      return R;
    }
    if (A == QLatin1String("--version") || A == QLatin1String("-v")) {
      R = {false, 0, QStringLiteral("Movanto %1\n").arg(Version), QString()};
      return R;
    }
    if (kQtFlags.contains(A))
      continue;
    if (kQtWithValue.contains(A) && I + 1 < Args.size()) {
      ++I;
      continue;
    }
    // A leading '-' marks an unknown option and anything else an unexpected argument, so "foo"
    // gives "movanto: unerwartetes Argument „foo“" followed by the usage line in Err.
    const QString What =
        A.startsWith(QLatin1Char('-')) ? QStringLiteral("unbekannte Option") : QStringLiteral("unerwartetes Argument");
    R = {false, 2, QString(), QStringLiteral("movanto: %1 „%2“\nAufruf: movanto [--help] [--version]\n").arg(What, A)};
    return R;
  }
  return R;
}
