// The statistics window with a source of fixed figures: the summary, the
// chart and the table show the same numbers; CSV export through a stand-in
// file dialog; deleting asks first.
#include "common/TempDir.h"
#include "statistics/StatisticsDlg.h"

#include <gtest/gtest.h>
#include <QBarSet>
#include <QChartView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {
const QDate kToday(2026, 3, 10);

TStatsDay Day(int DaysAgo, int Taken, int Skipped, int Snoozed, qint64 PcSeconds = 0)
{
  TStatsDay D{kToday.addDays(-DaysAgo)};
  D.Offered = Taken + Skipped + Snoozed;
  D.Taken = Taken;
  D.Skipped = Skipped;
  D.Snoozed = Snoozed;
  D.ByKind[1] = Taken + Skipped;
  D.PcSeconds = PcSeconds;
  return D;
}

class StatisticsDlgTest : public ::testing::Test {
protected:
  StatisticsDlgTest()
  {
    Source.Today = [] { return kToday; };
    Source.Days = [this](const QDate& First, const QDate& Last) {
      QList<TStatsDay> Result;
      for (const TStatsDay& D : Stored)
        if (D.Day >= First && D.Day <= Last)
          Result.append(D);
      return Result;
    };
    Source.Clear = [this] {
      Stored.clear();
      return true;
    };
    Source.Ask = [this](QWidget*, const QString& Q) {
      Questions << Q;
      return Answer;
    };
    Source.Tell = [this](QWidget*, const QString& T, bool) { Told << T; };
    Source.SaveFileName = [this](QWidget*, const QString&, const QString& Proposal) {
      Proposals << Proposal;
      return SaveAs;
    };
  }
  QString Summary(int Row, int Column) const { return Dlg->tblSummary->item(Row, Column)->text(); }

  QList<TStatsDay> Stored = {Day(0, 2, 1, 3, 3 * 3600 + 5 * 60 + 30), Day(6, 1, 0, 0), Day(20, 4, 0, 1),
                             Day(40, 9, 9, 9)};
  TStatisticsSource Source;
  std::unique_ptr<TStatisticsDlg> Dlg;
  QStringList Questions, Told, Proposals;
  bool Answer = false;
  QString SaveAs;
  TTempDir Dir;
};
}

TEST_F(StatisticsDlgTest, SummaryChartAndTableShowTheSameFigures)
{
  Dlg = std::make_unique<TStatisticsDlg>(Source);
  struct {
    int Row;
    const char* Figure;
    const char* Today;
    const char* Week;
    const char* Month;
  } const Rows[] = {
      {0, "Angebotene Pausen", "6", "7", "12"},   {1, "Gemachte Pausen", "2", "3", "7"},
      {2, "Übersprungene Pausen", "1", "1", "1"}, {3, "Verschobene Pausen", "3", "3", "4"},
      {4, "Aktivpausen", "3", "4", "8"},          {9, "Zeit am PC", "3:05 Std.", "3:05 Std.", "3:05 Std."},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Figure);
    EXPECT_EQ(Summary(R.Row, 0), QString::fromUtf8(R.Figure));
    EXPECT_EQ(Summary(R.Row, 1), QString::fromUtf8(R.Today));
    EXPECT_EQ(Summary(R.Row, 2), QString::fromUtf8(R.Week));
    EXPECT_EQ(Summary(R.Row, 3), QString::fromUtf8(R.Month));
  }
  // 30 bars, oldest first; the day 40 days ago is not among them.
  ASSERT_EQ(Dlg->SetTaken->count(), TStatisticsDlg::kChartDays);
  EXPECT_EQ(Dlg->SetTaken->at(29), 2);
  EXPECT_EQ(Dlg->SetSkipped->at(29), 1);
  EXPECT_EQ(Dlg->SetSnoozed->at(29), 3);
  EXPECT_EQ(Dlg->SetTaken->at(23), 1);
  EXPECT_EQ(Dlg->SetTaken->at(9), 4);
  // The table: the newest day first, the same numbers.
  ASSERT_EQ(Dlg->tblDays->rowCount(), TStatisticsDlg::kChartDays);
  EXPECT_EQ(Dlg->tblDays->item(0, 0)->text(), QStringLiteral("Di., 10.03.2026"));
  EXPECT_EQ(Dlg->tblDays->item(0, 2)->text(), QStringLiteral("2"));
  EXPECT_EQ(Dlg->tblDays->item(20, 2)->text(), QStringLiteral("4"));
  // What a screen reader says.
  EXPECT_FALSE(Dlg->ChartView->accessibleName().isEmpty());
  EXPECT_TRUE(
      Dlg->ChartView->accessibleDescription().contains(QStringLiteral("7 gemacht, 1 übersprungen, 4 verschoben")));
  EXPECT_FALSE(Dlg->tblDays->accessibleName().isEmpty());
  EXPECT_FALSE(Dlg->tblSummary->accessibleName().isEmpty());
}

TEST_F(StatisticsDlgTest, CsvExport)
{
  Dlg = std::make_unique<TStatisticsDlg>(Source);
  SaveAs = Dir.Path(QStringLiteral("out.csv"));
  Dlg->btnExport->click();
  EXPECT_EQ(Proposals, QStringList{QStringLiteral("Movanto-Statistik-2026-03-10.csv")});
  const QByteArray Csv = TTempDir::Read(SaveAs);
  ASSERT_TRUE(
      Csv.startsWith("\xEF\xBB\xBF"
                     "Tag;Angebotene Pausen;Gemachte Pausen;"));
  const QList<QByteArray> Lines = Csv.split('\n');
  ASSERT_EQ(Lines.size(), 1 + TStatisticsDlg::kChartDays + 1);  // header, days, nothing after the last CRLF
  EXPECT_EQ(Lines[30], QByteArray("10.03.2026;6;2;1;3;3;0;0;0;0;0,00;3,09\r"));
  EXPECT_TRUE(Told.isEmpty());

  SaveAs.clear();  // cancelled
  Dlg->ExportCsv();
  SaveAs = Dir.Path(QStringLiteral("no/such/folder/out.csv"));
  Dlg->ExportCsv();
  ASSERT_EQ(Told.size(), 1);
  EXPECT_TRUE(Told[0].startsWith(QStringLiteral("Die Datei"))) << Told[0].toStdString();
}

TEST_F(StatisticsDlgTest, DeletingAsksFirst)
{
  Dlg = std::make_unique<TStatisticsDlg>(Source);
  Answer = false;
  Dlg->btnClear->click();
  EXPECT_EQ(Questions.size(), 1);
  EXPECT_EQ(Summary(0, 3), QStringLiteral("12"));
  Answer = true;
  Dlg->btnClear->click();
  EXPECT_TRUE(Stored.isEmpty());
  EXPECT_EQ(Summary(0, 3), QStringLiteral("0"));
  EXPECT_EQ(Dlg->SetTaken->at(29), 0);
}

// A source that answers later: the window shows that it is reading, then
// the figures; an answer with trouble shows the reason and no figure; an
// answer to an older request is dropped.
TEST_F(StatisticsDlgTest, FiguresThatComeLater)
{
  QList<TStatisticsSource::TDaysDone> Waiting;
  Source.DaysLater = [&Waiting](const QDate&, const QDate&, TStatisticsSource::TDaysDone Done) {
    Waiting.append(std::move(Done));
  };
  Dlg = std::make_unique<TStatisticsDlg>(Source);
  ASSERT_EQ(Waiting.size(), 1);
  EXPECT_TRUE(Dlg->Loading());
  EXPECT_TRUE(Dlg->lState->isVisibleTo(Dlg.get()));
  EXPECT_EQ(Dlg->lState->text(), QStringLiteral("Statistik wird geladen…"));
  EXPECT_FALSE(Dlg->btnExport->isEnabled());
  Waiting[0](Stored, QString());
  EXPECT_FALSE(Dlg->Loading());
  EXPECT_FALSE(Dlg->lState->isVisibleTo(Dlg.get()));
  EXPECT_EQ(Summary(0, 1), QStringLiteral("6"));

  Dlg->Reload();
  Dlg->Reload();
  ASSERT_EQ(Waiting.size(), 3);
  const QString Locked = QStringLiteral("Die Statistikdatei wird gerade von einem anderen Programm benutzt.");
  Waiting[2]({}, Locked);
  EXPECT_EQ(Dlg->lState->text(), Locked);
  EXPECT_TRUE(Dlg->lState->isVisibleTo(Dlg.get()));
  EXPECT_EQ(Summary(0, 1), QStringLiteral("–"));
  EXPECT_EQ(Dlg->tblDays->rowCount(), 0);
  Waiting[1](Stored, QString());  // the older request's answer
  EXPECT_EQ(Summary(0, 1), QStringLiteral("–"));
}
