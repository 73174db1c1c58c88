// Does what a benchmark does with the user's folders: records statistics,
// saves settings, fills a cache, all at their default places. Linked like a
// benchmark (the private home, no test main), it must leave the HOME and XDG
// folders it was started with untouched (private_home_test.sh looks).
#include "common/PrivateHome.h"
#include "storage/StatsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <cstdio>

int main(int argc, char** argv)
{
  QCoreApplication App(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Brenholt"));
  QCoreApplication::setApplicationName(QStringLiteral("Movanto"));
  TStatsStore Store(TStatsStore::DefaultFileName());
  TStatsEvent E;
  E.At = 1773100000;
  E.Day = QDate(2026, 3, 10);
  const bool Written = Store.Write({E}, {{E.Day, 60}});
  Store.Close();
  QSettings Settings;
  Settings.setValue(QStringLiteral("Probe"), 1);
  Settings.sync();
  const QString Cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  QDir().mkpath(Cache);
  QFile Stamp(Cache + QStringLiteral("/stamp"));
  const bool Cached = Stamp.open(QIODevice::WriteOnly) && Stamp.write("x") == 1;
  for (const QString& Where : {TStatsStore::DefaultFileName(), Settings.fileName(), Stamp.fileName()})
    std::printf("%s\n", qPrintable(Where));
  const bool Inside = TStatsStore::DefaultFileName().startsWith(PrivateHome().Path() + QLatin1Char('/')) &&
                      Settings.fileName().startsWith(PrivateHome().Path() + QLatin1Char('/'));
  return Written && Cached && Inside ? 0 : 1;
}
