#pragma once
// "Statistik": the figures of today and of a week, a month or a year the
// user steps through (back to the first day with figures, never into the
// future), a stacked bar chart of the breaks (taken, skipped, snoozed) per
// day, or per month for a year, the same figures as a table (for screen
// readers and for reading exact numbers), export of the period's days as
// CSV, and deleting the statistics.

#include "statistics/StatisticsWindow.h"
#include "storage/StatsPeriod.h"

#include <QDialog>

class QBarSet;
class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTabWidget;

class TStatisticsDlg : public QDialog {
  Q_OBJECT

public:
  explicit TStatisticsDlg(const TStatisticsSource& Source, QWidget* Parent = nullptr);

  // Reads the figures of the period again and shows them (without waiting
  // for them when the source can: "wird geladen…" until they come).
  void Reload();
  // Whether the figures are still being read (also the property "loading").
  bool Loading() const { return FLoading; }
  // The period looked at, and the ways to another one (each reads its figures).
  const TStatsPeriodBrowser& Browser() const { return FBrowser; }
  void SetPeriodKind(TStatsPeriodKind Kind);
  void StepBack();
  void StepForward();
  void GoToCurrent();
  // "Als CSV speichern...": asks for a file and writes the period's days.
  void ExportCsv();
  // "Statistik löschen...": asks, then deletes everything.
  void ClearStatistics();

  // The days as CSV: ";" between fields, German numbers and dates, UTF-8
  // with byte-order mark (so that spreadsheets read the umlauts), CRLF.
  static QByteArray CsvText(const QList<TStatsDay>& Days);
  // "3:05 Std." for the time at the PC.
  static QString DurationText(qint64 Seconds);

  // The days of the period shown (up to today), oldest first.
  const QList<TStatsDay>& Days() const { return FDays; }

  QLabel* lPeriodKind = nullptr;
  QComboBox* cbPeriodKind = nullptr;
  QPushButton* btnCurrent = nullptr;
  QPushButton* btnPrevious = nullptr;
  QPushButton* btnNext = nullptr;
  QLabel* lPeriod = nullptr;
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
  struct TAnswer;
  void BuildWindow();
  void BuildNavigation(class QBoxLayout* Row);
  // After a step: the caption and buttons at once, the figures as they come.
  void Moved(QWidget* Pressed);
  void ShowPeriod();
  void Received(const TAnswer& Answer);
  void Show(const QList<TStatsDay>& Days, const TStatsDay& Today, const QString& Trouble);
  void ShowNoFigures(const QString& Text);
  void FillSummary();
  void FillChart();
  void FillDays();
  void ApplyFonts();
  void ApplyPalette();
  QDate Today() const;

  TStatisticsSource FSource;
  TStatsPeriodBrowser FBrowser;
  QList<TStatsDay> FDays;
  TStatsDay FToday;
  QChart* FChart = nullptr;
  bool FLoading = false;
  int FRequest = 0;  // answers to an older Reload() are dropped
};
