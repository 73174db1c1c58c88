#pragma once
// "Statistik": the figures of today, the last 7 and the last 30 days, a
// stacked bar chart of the breaks per day (taken, skipped, snoozed), the
// same figures per day as a table (for screen readers and for reading
// exact numbers), export as CSV and deleting the statistics.

#include "statistics/StatisticsWindow.h"

#include <QDialog>

class QBarSet;
class QChart;
class QChartView;
class QLabel;
class QPushButton;
class QTableWidget;
class QTabWidget;

class TStatisticsDlg : public QDialog {
  Q_OBJECT

public:
  static constexpr int kChartDays = 30;

  explicit TStatisticsDlg(const TStatisticsSource& Source, QWidget* Parent = nullptr);

  // Reads the figures again and shows them (without waiting for them when
  // the source can: "wird geladen…" until they come).
  void Reload();
  // Whether the figures are still being read (also the property "loading").
  bool Loading() const { return FLoading; }
  // "Als CSV speichern...": asks for a file and writes the days shown.
  void ExportCsv();
  // "Statistik löschen...": asks, then deletes everything.
  void ClearStatistics();

  // The days as CSV: ";" between fields, German numbers and dates, UTF-8
  // with byte-order mark (so that spreadsheets read the umlauts), CRLF.
  static QByteArray CsvText(const QList<TStatsDay>& Days);
  // "3:05 Std." for the time at the PC.
  static QString DurationText(qint64 Seconds);

  const QList<TStatsDay>& Days() const { return FDays; }

  QTableWidget* tblSummary = nullptr;
  QTabWidget* pcViews = nullptr;
  QChartView* ChartView = nullptr;
  QTableWidget* tblDays = nullptr;
  QLabel* lPrivacy = nullptr;
  // "Statistik wird geladen…", or why the figures can't be shown.
  QLabel* lState = nullptr;
  QPushButton* btnExport = nullptr;
  QPushButton* btnClear = nullptr;
  QPushButton* btnClose = nullptr;
  QBarSet* SetTaken = nullptr;
  QBarSet* SetSkipped = nullptr;
  QBarSet* SetSnoozed = nullptr;

protected:
  void changeEvent(QEvent* Event) override;

private:
  void BuildWindow();
  void Show(const QList<TStatsDay>& Days, const QString& Trouble);
  void FillSummary();
  void FillChart();
  void FillDays();
  void ApplyPalette();

  TStatisticsSource FSource;
  QList<TStatsDay> FDays;  // the last kChartDays days, oldest first
  QChart* FChart = nullptr;
  bool FLoading = false;
  int FRequest = 0;  // answers to an older Reload() are dropped
};
