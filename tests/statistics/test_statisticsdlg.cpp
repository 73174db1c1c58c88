// The statistics window with a source of fixed figures: the summary, the
// chart and the table show the same numbers; CSV export through a stand-in
// file dialog; deleting asks first.
#include "common/TempDir.h"
#include "statistics/StatisticsDlg.h"

#include <gtest/gtest.h>
#include <QAccessible>
#include <QApplication>
#include <QBarSet>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {
const QDate kToday(2026, 3, 10);

TStatsDay Day(int DaysAgo, int Taken, int Skipped, int Snoozed, qint64 PcSeconds = 0,
              const QMap<QString, int>& HeldBack = {})
{
  TStatsDay D{kToday.addDays(-DaysAgo)};
  D.Offered = Taken + Skipped + Snoozed;
  D.Taken = Taken;
  D.Skipped = Skipped;
  D.Snoozed = Snoozed;
  D.ByKind[1] = Taken + Skipped;
  D.PcSeconds = PcSeconds;
  D.HeldBack = HeldBack;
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
    Source.FirstDay = [this] {
      QDate Oldest;
      for (const TStatsDay& D : Stored)
        if (!Oldest.isValid() || D.Day < Oldest)
          Oldest = D.Day;
      return Oldest;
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

  QList<TStatsDay> Stored = {Day(0, 2, 1, 3, 3 * 3600 + 5 * 60 + 30, {{QStringLiteral("Anruf"), 2}}),
                             Day(6, 1, 0, 0, 0, {{QStringLiteral("Vollbild"), 1}}), Day(20, 4, 0, 1), Day(40, 9, 9, 9)};
  TStatisticsSource Source;
  std::unique_ptr<TStatisticsDlg> Dlg;
  QStringList Questions, Told, Proposals;
  bool Answer = false;
  QString SaveAs;
  TTempDir Dir;
};
}

// The summary (today and the period), the chart and the table show the same
// figures, for each kind of period.
TEST_F(StatisticsDlgTest, SummaryChartAndTableFollowThePeriod)
{
  Dlg = std::make_unique<TStatisticsDlg>(Source);
  const struct {
    TStatsPeriodKind Kind;
    const char* Caption;
    const char* Heading;
    const char* Period[5];  // offered, taken, skipped, snoozed, active pauses
    int Bars;
    QList<QPair<int, int>> Taken;  // bar, breaks taken
    QStringList Rows;              // the table's first and last row
    const char* Described;
    int NewestBar;  // the bar of the table's first row
  } Cases[] = {
      {TStatsPeriodKind::Week,
       "KW 11: 9.–15. März 2026",
       "KW 11",
       {"6", "2", "1", "3", "3"},
       7,
       {{0, 0}, {1, 2}, {6, 0}},
       {"Di., 10.03.2026", "Mo., 09.03.2026"},
       "2 gemacht, 1 übersprungen, 3 verschoben",
       1},
      {TStatsPeriodKind::Month,
       "März 2026",
       "Mär 2026",
       {"7", "3", "1", "3", "4"},
       31,
       {{3, 1}, {9, 2}, {30, 0}},
       {"Di., 10.03.2026", "So., 01.03.2026"},
       "3 gemacht, 1 übersprungen, 3 verschoben",
       9},
      // A year by months; the figures begin on 29 January.
      {TStatsPeriodKind::Year,
       "2026",
       "2026",
       {"39", "16", "10", "13", "26"},
       12,
       {{0, 9}, {1, 4}, {2, 3}, {11, 0}},
       {"März 2026", "Januar 2026"},
       "16 gemacht, 10 übersprungen, 13 verschoben",
       2},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Caption);
    Dlg->SetPeriodKind(C.Kind);
    EXPECT_EQ(Dlg->lPeriod->text(), QString::fromUtf8(C.Caption));
    EXPECT_EQ(Dlg->cbPeriodKind->currentText(), StatsPeriodKindName(C.Kind));
    EXPECT_EQ(Dlg->tblSummary->horizontalHeaderItem(1)->text(), QStringLiteral("Heute"));
    EXPECT_EQ(Dlg->tblSummary->horizontalHeaderItem(2)->text(), QString::fromUtf8(C.Heading));
    const char* Today[] = {"6", "2", "1", "3", "3"};
    for (int Row = 0; Row < 5; ++Row) {
      EXPECT_EQ(Summary(Row, 1), QString::fromUtf8(Today[Row])) << Summary(Row, 0).toStdString();
      EXPECT_EQ(Summary(Row, 2), QString::fromUtf8(C.Period[Row])) << Summary(Row, 0).toStdString();
    }
    EXPECT_EQ(Summary(9, 0), QStringLiteral("Zeit am PC"));
    EXPECT_EQ(Summary(9, 2), QStringLiteral("3:05 Std."));
    ASSERT_EQ(Dlg->SetTaken->count(), C.Bars);
    for (const auto& [Bar, Taken] : C.Taken)
      EXPECT_EQ(Dlg->SetTaken->at(Bar), Taken) << "bar " << Bar;
    // The table: the newest first, up to today.
    ASSERT_GE(Dlg->tblDays->rowCount(), 2);
    EXPECT_EQ(Dlg->tblDays->item(0, 0)->text(), C.Rows[0]);
    EXPECT_EQ(Dlg->tblDays->item(Dlg->tblDays->rowCount() - 1, 0)->text(), C.Rows[1]);
    EXPECT_EQ(Dlg->tblDays->item(0, 2)->text(), QString::number(Dlg->SetTaken->at(C.NewestBar)));
    // What a screen reader says.
    EXPECT_TRUE(Dlg->ChartView->accessibleName().contains(QString::fromUtf8(C.Caption)));
    EXPECT_TRUE(Dlg->ChartView->accessibleDescription().contains(QString::fromUtf8(C.Described)))
        << Dlg->ChartView->accessibleDescription().toStdString();
  }
  EXPECT_EQ(Dlg->tblDays->accessibleName(), QStringLiteral("Zahlen je Monat"));
  EXPECT_FALSE(Dlg->tblSummary->accessibleName().isEmpty());
  // The breaks held back, in all and by reason: a row for each reason of
  // today or of the period.
  const auto Rows = [this] {
    QStringList Texts;
    for (int Row = 10; Row < Dlg->tblSummary->rowCount(); ++Row)
      Texts << QStringLiteral("%1=%2/%3").arg(Summary(Row, 0), Summary(Row, 1), Summary(Row, 2));
    return Texts.join(QStringLiteral(", "));
  };
  EXPECT_EQ(Rows(), QStringLiteral("Zurückgehaltene Pausen=2/3, davon Anruf=2/2, davon Vollbild=0/1"));
  Dlg->SetPeriodKind(TStatsPeriodKind::Week);
  EXPECT_EQ(Rows(), QStringLiteral("Zurückgehaltene Pausen=2/2, davon Anruf=2/2"));
}

// Back to the week of the first day with figures and no further, forward
// to today's and no further; today's figures stay in their column.
TEST_F(StatisticsDlgTest, SteppingThroughTheWeeks)
{
  Dlg = std::make_unique<TStatisticsDlg>(Source);
  EXPECT_FALSE(Dlg->btnNext->isEnabled());
  EXPECT_FALSE(Dlg->btnCurrent->isEnabled());
  Dlg->StepForward();  // not into the future
  EXPECT_EQ(Dlg->lPeriod->text(), QStringLiteral("KW 11: 9.–15. März 2026"));
  Dlg->btnPrevious->click();
  EXPECT_EQ(Dlg->lPeriod->text(), QStringLiteral("KW 10: 2.–8. März 2026"));
  EXPECT_EQ(Summary(0, 1), QStringLiteral("6"));
  EXPECT_EQ(Summary(0, 2), QStringLiteral("1"));
  EXPECT_EQ(Dlg->tblDays->rowCount(), 7);
  EXPECT_TRUE(Dlg->btnNext->isEnabled());
  EXPECT_TRUE(Dlg->btnCurrent->isEnabled());
  int Steps = 1;
  while (Dlg->btnPrevious->isEnabled() && Steps < 20) {
    Dlg->btnPrevious->click();
    ++Steps;
  }
  // The figures begin on Thursday, 29 January.
  EXPECT_EQ(Steps, 6);
  EXPECT_EQ(Dlg->lPeriod->text(), QStringLiteral("KW 5: 26. Januar – 1. Februar 2026"));
  EXPECT_EQ(Dlg->tblDays->rowCount(), 4);
  EXPECT_EQ(Summary(0, 2), QStringLiteral("27"));
  EXPECT_EQ(Dlg->SetTaken->at(3), 9);
  // Another kind holds the week's Thursday.
  Dlg->SetPeriodKind(TStatsPeriodKind::Month);
  EXPECT_EQ(Dlg->lPeriod->text(), QStringLiteral("Januar 2026"));
  EXPECT_FALSE(Dlg->btnPrevious->isEnabled());
  Dlg->btnCurrent->click();
  EXPECT_EQ(Dlg->lPeriod->text(), QStringLiteral("März 2026"));
  EXPECT_FALSE(Dlg->btnCurrent->isEnabled());
}

TEST_F(StatisticsDlgTest, CsvExportOfThePeriod)
{
  Dlg = std::make_unique<TStatisticsDlg>(Source);
  SaveAs = Dir.Path(QStringLiteral("out.csv"));
  Dlg->btnExport->click();
  const QByteArray Csv = TTempDir::Read(SaveAs);
  ASSERT_TRUE(
      Csv.startsWith("\xEF\xBB\xBF"
                     "Tag;Angebotene Pausen;Gemachte Pausen;"));
  QList<QByteArray> Lines = Csv.split('\n');
  ASSERT_EQ(Lines.size(), 1 + 2 + 1);  // header, Monday and today, nothing after the last CRLF
  EXPECT_EQ(Lines[1], QByteArray("09.03.2026;0;0;0;0;0;0;0;0;0;0,00;0,00\r"));
  EXPECT_EQ(Lines[2], QByteArray("10.03.2026;6;2;1;3;3;0;0;0;0;0,00;3,09\r"));
  // A year: a row a day, from the first day with figures to today.
  Dlg->SetPeriodKind(TStatsPeriodKind::Year);
  Dlg->ExportCsv();
  Lines = TTempDir::Read(SaveAs).split('\n');
  ASSERT_EQ(Lines.size(), 1 + 41 + 1);
  EXPECT_TRUE(Lines[1].startsWith("29.01.2026;27;9;9;9;18;")) << Lines[1].toStdString();
  // A month gone by: all its days.
  Dlg->SetPeriodKind(TStatsPeriodKind::Month);
  Dlg->StepBack();
  Dlg->ExportCsv();
  Lines = TTempDir::Read(SaveAs).split('\n');
  ASSERT_EQ(Lines.size(), 1 + 28 + 1);
  EXPECT_TRUE(Lines[18].startsWith("18.02.2026;5;4;0;1;")) << Lines[18].toStdString();
  // The name proposed names the period.
  EXPECT_EQ(Proposals, (QStringList{QStringLiteral("Movanto-Statistik-2026-KW11.csv"),
                                    QStringLiteral("Movanto-Statistik-2026.csv"),
                                    QStringLiteral("Movanto-Statistik-2026-02.csv")}));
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
  Dlg->StepBack();
  Answer = false;
  Dlg->btnClear->click();
  EXPECT_EQ(Questions.size(), 1);
  EXPECT_EQ(Summary(0, 2), QStringLiteral("1"));
  Answer = true;
  Dlg->btnClear->click();
  EXPECT_TRUE(Stored.isEmpty());
  // Nothing left to go back to: today's week, empty.
  EXPECT_EQ(Dlg->lPeriod->text(), QStringLiteral("KW 11: 9.–15. März 2026"));
  EXPECT_FALSE(Dlg->btnPrevious->isEnabled());
  EXPECT_EQ(Summary(0, 1), QStringLiteral("0"));
  EXPECT_EQ(Summary(0, 2), QStringLiteral("0"));
  EXPECT_EQ(Dlg->SetTaken->at(1), 0);
}

// A source that answers later: the window shows that it is reading (no
// figures of the period before), then the figures; a period without today
// waits for both answers; an answer with trouble shows the reason and no
// figure; an answer to an older request is dropped; a period that turns out
// to lie before the first day moves on and is read again.
TEST_F(StatisticsDlgTest, FiguresThatComeLater)
{
  struct TRequest {
    QDate First, Last;
    TStatisticsSource::TDaysDone Done;
  };
  QList<TRequest> Asked;
  Source.DaysLater = [&Asked](const QDate& First, const QDate& Last, TStatisticsSource::TDaysDone Done) {
    Asked.append({First, Last, std::move(Done)});
  };
  const auto Reply = [&](int I, const QString& Trouble = QString()) {
    Asked[I].Done(Trouble.isEmpty() ? Source.Days(Asked[I].First, Asked[I].Last) : QList<TStatsDay>(),
                  Trouble.isEmpty() ? Source.FirstDay() : QDate(), Trouble);
  };
  Dlg = std::make_unique<TStatisticsDlg>(Source);
  ASSERT_EQ(Asked.size(), 1);
  EXPECT_EQ(Asked[0].First, QDate(2026, 3, 9));
  EXPECT_EQ(Asked[0].Last, kToday);
  EXPECT_TRUE(Dlg->Loading());
  EXPECT_TRUE(Dlg->lState->isVisibleTo(Dlg.get()));
  EXPECT_EQ(Dlg->lState->text(), QStringLiteral("Statistik wird geladen…"));
  EXPECT_FALSE(Dlg->btnExport->isEnabled());
  Reply(0);
  EXPECT_FALSE(Dlg->Loading());
  EXPECT_FALSE(Dlg->lState->isVisibleTo(Dlg.get()));
  EXPECT_EQ(Summary(0, 1), QStringLiteral("6"));
  EXPECT_TRUE(Dlg->btnPrevious->isEnabled());

  // Last week, and today apart.
  Dlg->StepBack();
  ASSERT_EQ(Asked.size(), 3);
  EXPECT_EQ(Asked[1].First, QDate(2026, 3, 2));
  EXPECT_EQ(Asked[1].Last, QDate(2026, 3, 8));
  EXPECT_EQ(Asked[2].First, kToday);
  EXPECT_EQ(Summary(0, 2), QString());
  Reply(1);
  EXPECT_TRUE(Dlg->Loading());
  Reply(2);
  EXPECT_FALSE(Dlg->Loading());
  EXPECT_EQ(Summary(0, 1), QStringLiteral("6"));
  EXPECT_EQ(Summary(0, 2), QStringLiteral("1"));

  Dlg->Reload();
  Dlg->Reload();
  ASSERT_EQ(Asked.size(), 7);
  const QString Locked = QStringLiteral("Die Statistikdatei wird gerade von einem anderen Programm benutzt.");
  Reply(5, Locked);
  Reply(6);
  EXPECT_EQ(Dlg->lState->text(), Locked);
  EXPECT_TRUE(Dlg->lState->isVisibleTo(Dlg.get()));
  EXPECT_EQ(Summary(0, 1), QStringLiteral("–"));
  EXPECT_EQ(Summary(0, 2), QStringLiteral("–"));
  EXPECT_EQ(Dlg->tblDays->rowCount(), 0);
  EXPECT_FALSE(Dlg->btnExport->isEnabled());
  Reply(3);  // the older request's answers
  Reply(4);
  EXPECT_EQ(Summary(0, 1), QStringLiteral("–"));

  // Meanwhile the figures were deleted elsewhere: today's week, read anew.
  Dlg->Reload();
  Stored.clear();
  Reply(7);
  Reply(8);
  ASSERT_EQ(Asked.size(), 10);
  EXPECT_EQ(Asked[9].First, kToday);
  EXPECT_EQ(Dlg->lPeriod->text(), QStringLiteral("KW 11: 9.–15. März 2026"));
  Reply(9);
  EXPECT_FALSE(Dlg->Loading());
  EXPECT_EQ(Summary(0, 2), QStringLiteral("0"));
  EXPECT_FALSE(Dlg->btnPrevious->isEnabled());
}

// A table is one stop of the Tab order (the arrows move inside it): Tab from
// the summary goes on to the next control, Shift+Tab back.
TEST_F(StatisticsDlgTest, TablesAreOneTabStop)
{
  Dlg = std::make_unique<TStatisticsDlg>(Source);
  Dlg->show();
  QApplication::setActiveWindow(Dlg.get());
  Dlg->tblSummary->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(QApplication::focusWidget(), Dlg->tblSummary);
  QTest::keyClick(Dlg->tblSummary, Qt::Key_Tab);
  EXPECT_NE(QApplication::focusWidget(), Dlg->tblSummary);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), Dlg->tblSummary);
}

// The period by keyboard: the buttons are reached by Tab (those that have
// nothing to do are left out), Alt+Left and Alt+Right step from anywhere in
// the window, the arrow keys choose the kind; a button that has reached the
// end hands the focus to the other arrow. The screen shows the period's
// name whole.
TEST_F(StatisticsDlgTest, StepsByKeyboard)
{
  Dlg = std::make_unique<TStatisticsDlg>(Source);
  Dlg->show();
  QApplication::setActiveWindow(Dlg.get());
  const auto Shown = [this] {
    const QLabel* L = Dlg->lPeriod;
    EXPECT_TRUE(L->isVisible());
    EXPECT_GE(L->contentsRect().width(), L->fontMetrics().horizontalAdvance(L->text())) << L->text().toStdString();
    return L->text();
  };
  const auto Focus = [] { return QApplication::focusWidget(); };
  EXPECT_EQ(Shown(), QStringLiteral("KW 11: 9.–15. März 2026"));
  Dlg->cbPeriodKind->setFocus(Qt::TabFocusReason);
  QTest::keyClick(Focus(), Qt::Key_Tab);
  ASSERT_EQ(Focus(), Dlg->btnPrevious);
  EXPECT_EQ(Dlg->btnPrevious->accessibleName(), QStringLiteral("Vorherige Woche"));
  EXPECT_EQ(Dlg->btnPrevious->toolTip(), QStringLiteral("Vorherige Woche (Alt+Pfeil links)"));
  EXPECT_EQ(Dlg->btnNext->accessibleName(), QStringLiteral("Nächste Woche"));
  QTest::keyClick(Focus(), Qt::Key_Space);
  EXPECT_EQ(Shown(), QStringLiteral("KW 10: 2.–8. März 2026"));
  EXPECT_EQ(Focus(), Dlg->btnPrevious);
  // A screen reader hears the new period with the button that has the focus.
  EXPECT_EQ(QAccessible::queryAccessibleInterface(Focus())->text(QAccessible::Description),
            QStringLiteral("Gezeigt: KW 10: 2.–8. März 2026"));
  QTest::keyClick(Focus(), Qt::Key_Tab);
  ASSERT_EQ(Focus(), Dlg->btnNext);
  QTest::keyClick(Focus(), Qt::Key_Space);
  EXPECT_EQ(Shown(), QStringLiteral("KW 11: 9.–15. März 2026"));
  EXPECT_FALSE(Dlg->btnNext->isEnabled());
  EXPECT_EQ(Focus(), Dlg->btnPrevious);
  QTest::keyClick(Focus(), Qt::Key_Backtab);
  EXPECT_EQ(Focus(), Dlg->cbPeriodKind);

  Dlg->tblSummary->setFocus(Qt::TabFocusReason);
  QTest::keyClick(Dlg->tblSummary, Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(Shown(), QStringLiteral("KW 10: 2.–8. März 2026"));
  QTest::keyClick(Dlg->tblSummary, Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(Shown(), QStringLiteral("KW 9: 23. Februar – 1. März 2026"));
  QTest::keyClick(Dlg->tblSummary, Qt::Key_Right, Qt::AltModifier);
  EXPECT_EQ(Shown(), QStringLiteral("KW 10: 2.–8. März 2026"));
  EXPECT_EQ(Focus(), Dlg->tblSummary);

  Dlg->cbPeriodKind->setFocus(Qt::TabFocusReason);
  QTest::keyClick(Dlg->cbPeriodKind, Qt::Key_Down);
  EXPECT_EQ(Shown(), QStringLiteral("März 2026"));
  EXPECT_EQ(Dlg->btnPrevious->accessibleName(), QStringLiteral("Vorheriger Monat"));
  EXPECT_EQ(Dlg->btnCurrent->text(), QStringLiteral("Aktueller Monat"));
  EXPECT_EQ(Dlg->tblSummary->horizontalHeaderItem(2)->text(), QStringLiteral("Mär 2026"));
}
