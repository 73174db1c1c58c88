// Shows the statistics window with more than a year of made-up figures and
// saves a picture of it (for looking at the window by eye, light or dark,
// at any QT_SCALE_FACTOR and font), its chart or its table, by week, month
// or year, the current period or one a few steps back.
//   statistics_shot FILE.png [dark] [table] [week|month|year] [back=N] [font=FAMILY:POINTS]
#include "common/DarkScheme.h"
#include "statistics/StatisticsDlg.h"

#include <QApplication>
#include <QPalette>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTimer>

namespace {
// The same figures for a day, whichever range asks for it.
TStatsDay MadeUp(const QDate& D)
{
  TStatsDay Day{D};
  if (D.dayOfWeek() > 5)
    return Day;
  QRandomGenerator Random(quint32(D.toJulianDay()));
  Day.Taken = Random.bounded(1, 6);
  Day.Skipped = Random.bounded(0, 3);
  Day.Snoozed = Random.bounded(0, 4);
  Day.Offered = Day.Taken + Day.Skipped + Day.Snoozed;
  Day.ByKind[1] = Day.Taken;
  Day.ByKind[2] = Day.Skipped;
  Day.NaturalBreaks = Random.bounded(1, 5);
  Day.AwaySeconds = Random.bounded(600, 3600);
  Day.PcSeconds = Random.bounded(4 * 3600, 8 * 3600);
  if (Random.bounded(4) == 0)
    Day.HeldBack[QStringLiteral("Anruf")] = Random.bounded(1, 3);
  if (Random.bounded(6) == 0)
    Day.HeldBack[QStringLiteral("Vollbild")] = 1;
  return Day;
}
}

int main(int argc, char* argv[])
{
  QApplication App(argc, argv);
  if (argc < 2)
    return 2;
  const QByteArrayList Options(argv + 2, argv + argc);
  if (Options.contains("dark")) {
    UseDarkScheme();
  }
  int Back = 0;
  for (const QByteArray& O : Options) {
    if (O.startsWith("back="))
      Back = O.mid(5).toInt();
    if (O.startsWith("font=")) {
      const QList<QByteArray> Parts = O.mid(5).split(':');
      QApplication::setFont(QFont(QString::fromUtf8(Parts.value(0)), Parts.value(1, "10").toInt()));
    }
  }
  const QDate Today(2026, 3, 10);
  TStatisticsSource Source;
  Source.Today = [Today] { return Today; };
  Source.FirstDay = [Today] { return Today.addDays(-440); };
  Source.Days = [Today](const QDate& First, const QDate& Last) {
    QList<TStatsDay> Days;
    for (QDate D = std::max(First, Today.addDays(-440)); D <= Last; D = D.addDays(1))
      Days.append(MadeUp(D));
    return Days;
  };
  TStatisticsDlg Dlg(Source);
  Dlg.setWindowTitle(QStringLiteral("Statistik - Movanto"));
  if (Options.contains("month"))
    Dlg.SetPeriodKind(TStatsPeriodKind::Month);
  if (Options.contains("year"))
    Dlg.SetPeriodKind(TStatsPeriodKind::Year);
  for (int I = 0; I < Back; ++I)
    Dlg.StepBack();
  if (Options.contains("table"))
    Dlg.pcViews->setCurrentIndex(1);
  Dlg.show();
  QTimer::singleShot(300, [&] {
    Dlg.grab().save(QString::fromLocal8Bit(argv[1]));
    QApplication::quit();
  });
  return QApplication::exec();
}
