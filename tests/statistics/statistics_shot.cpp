// Shows the statistics window with a month of made-up figures and saves a
// picture of it (for looking at the window by eye, light or dark, at any
// QT_SCALE_FACTOR), its chart or its table.   statistics_shot FILE.png [dark] [table]
#include "statistics/StatisticsDlg.h"

#include <QApplication>
#include <QPalette>
#include <QRandomGenerator>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTimer>

int main(int argc, char* argv[])
{
  QApplication App(argc, argv);
  if (argc < 2)
    return 2;
  const QByteArrayList Options(argv + 2, argv + argc);
  if (Options.contains("dark")) {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette P;
    P.setColor(QPalette::Window, QColor(45, 45, 48));
    P.setColor(QPalette::WindowText, QColor(230, 230, 230));
    P.setColor(QPalette::Base, QColor(30, 30, 32));
    P.setColor(QPalette::AlternateBase, QColor(50, 50, 54));
    P.setColor(QPalette::Text, QColor(230, 230, 230));
    P.setColor(QPalette::Button, QColor(60, 60, 64));
    P.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    P.setColor(QPalette::Mid, QColor(100, 100, 100));
    P.setColor(QPalette::Midlight, QColor(70, 70, 70));
    QApplication::setPalette(P);
  }
  const QDate Today(2026, 3, 10);
  TStatisticsSource Source;
  Source.Today = [Today] { return Today; };
  Source.Days = [](const QDate& First, const QDate& Last) {
    QRandomGenerator Random(7);
    QList<TStatsDay> Days;
    for (QDate D = First; D <= Last; D = D.addDays(1)) {
      TStatsDay Day{D};
      if (D.dayOfWeek() <= 5) {
        Day.Taken = Random.bounded(1, 4);
        Day.Skipped = Random.bounded(0, 2);
        Day.Snoozed = Random.bounded(0, 3);
        Day.Offered = Day.Taken + Day.Skipped + Day.Snoozed;
        Day.ByKind[1] = Day.Taken;
        Day.ByKind[2] = Day.Skipped;
        Day.NaturalBreaks = Random.bounded(1, 5);
        Day.PcSeconds = Random.bounded(4 * 3600, 8 * 3600);
      }
      Days.append(Day);
    }
    return Days;
  };
  TStatisticsDlg Dlg(Source);
  Dlg.setWindowTitle(QStringLiteral("Statistik - Movanto"));
  if (Options.contains("table"))
    Dlg.pcViews->setCurrentIndex(1);
  Dlg.show();
  QTimer::singleShot(300, [&] {
    Dlg.grab().save(QString::fromLocal8Bit(argv[1]));
    QApplication::quit();
  });
  return QApplication::exec();
}
