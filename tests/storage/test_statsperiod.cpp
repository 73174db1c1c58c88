// The periods of the statistics: weeks from Monday with ISO numbers across
// the turn of the year (KW 53, KW 1), months and leap years, their German
// names, stepping, the bounds (the first day with figures, today) and the
// bars of a period; today from the program's clock in Europe/Berlin (CTest
// sets TZ), through the nights the clocks change.
#include "common/Fakes.h"
#include "storage/StatsPeriod.h"

#include <gtest/gtest.h>

namespace {
using K = TStatsPeriodKind;

QDate D(int Y, int M, int Day) { return QDate(Y, M, Day); }

TStatsDay Figures(const QDate& Day, int Taken, qint64 PcSeconds = 0)
{
  TStatsDay F{Day};
  F.Offered = F.Taken = Taken;
  F.PcSeconds = PcSeconds;
  return F;
}
}

TEST(StatsPeriod, PeriodsAndTheirNames)
{
  const struct {
    K Kind;
    QDate Day;
    QDate First, Last;
    const char* Caption;
    const char* Short;
    const char* FileTag;
  } Cases[] = {
      {K::Week, D(2026, 12, 10), D(2026, 12, 7), D(2026, 12, 13), "KW 50: 7.–13. Dezember 2026", "KW 50", "2026-KW50"},
      // Monday and Sunday belong to their own week.
      {K::Week, D(2026, 12, 7), D(2026, 12, 7), D(2026, 12, 13), "KW 50: 7.–13. Dezember 2026", "KW 50", "2026-KW50"},
      {K::Week, D(2026, 12, 13), D(2026, 12, 7), D(2026, 12, 13), "KW 50: 7.–13. Dezember 2026", "KW 50", "2026-KW50"},
      // The first week of 2026 begins in 2025; 2026 has a 53rd that ends in 2027.
      {K::Week, D(2025, 12, 31), D(2025, 12, 29), D(2026, 1, 4), "KW 1: 29. Dezember 2025 – 4. Januar 2026", "KW 1",
       "2026-KW01"},
      {K::Week, D(2027, 1, 2), D(2026, 12, 28), D(2027, 1, 3), "KW 53: 28. Dezember 2026 – 3. Januar 2027", "KW 53",
       "2026-KW53"},
      {K::Week, D(2026, 1, 28), D(2026, 1, 26), D(2026, 2, 1), "KW 5: 26. Januar – 1. Februar 2026", "KW 5",
       "2026-KW05"},
      // The weeks the clocks change in (29 March and 25 October 2026): seven days as any other.
      {K::Week, D(2026, 3, 29), D(2026, 3, 23), D(2026, 3, 29), "KW 13: 23.–29. März 2026", "KW 13", "2026-KW13"},
      {K::Week, D(2026, 10, 25), D(2026, 10, 19), D(2026, 10, 25), "KW 43: 19.–25. Oktober 2026", "KW 43", "2026-KW43"},
      {K::Month, D(2024, 2, 10), D(2024, 2, 1), D(2024, 2, 29), "Februar 2024", "Feb 2024", "2024-02"},
      {K::Month, D(2026, 2, 28), D(2026, 2, 1), D(2026, 2, 28), "Februar 2026", "Feb 2026", "2026-02"},
      {K::Month, D(2026, 12, 31), D(2026, 12, 1), D(2026, 12, 31), "Dezember 2026", "Dez 2026", "2026-12"},
      {K::Year, D(2024, 7, 1), D(2024, 1, 1), D(2024, 12, 31), "2024", "2024", "2024"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Caption);
    const TStatsPeriod P = TStatsPeriod::Containing(C.Kind, C.Day);
    EXPECT_EQ(P.Kind(), C.Kind);
    EXPECT_EQ(P.First(), C.First);
    EXPECT_EQ(P.Last(), C.Last);
    EXPECT_EQ(P.Caption(), QString::fromUtf8(C.Caption));
    EXPECT_EQ(P.ShortCaption(), QString::fromUtf8(C.Short));
    EXPECT_EQ(P.FileTag(), QString::fromUtf8(C.FileTag));
  }
  EXPECT_FALSE(TStatsPeriod::Containing(K::Week, QDate()).IsValid());
}

TEST(StatsPeriod, Stepping)
{
  const struct {
    K Kind;
    QDate Day;
    int Steps;
    QDate First, Last;
  } Cases[] = {
      {K::Week, D(2026, 1, 1), -1, D(2025, 12, 22), D(2025, 12, 28)},  // KW 1 back to KW 52 of 2025
      {K::Week, D(2026, 12, 31), 1, D(2027, 1, 4), D(2027, 1, 10)},    // KW 53 on to KW 1 of 2027
      {K::Week, D(2026, 3, 25), 1, D(2026, 3, 30), D(2026, 4, 5)},     // over the night the clocks go forward
      {K::Week, D(2026, 6, 3), -52, D(2025, 6, 2), D(2025, 6, 8)},
      {K::Month, D(2026, 12, 15), 1, D(2027, 1, 1), D(2027, 1, 31)},
      {K::Month, D(2026, 1, 31), -1, D(2025, 12, 1), D(2025, 12, 31)},
      {K::Month, D(2024, 3, 31), -1, D(2024, 2, 1), D(2024, 2, 29)},
      {K::Month, D(2024, 1, 31), 1, D(2024, 2, 1), D(2024, 2, 29)},
      {K::Month, D(2026, 3, 10), -24, D(2024, 3, 1), D(2024, 3, 31)},
      {K::Year, D(2024, 2, 29), 1, D(2025, 1, 1), D(2025, 12, 31)},
      {K::Year, D(2026, 1, 1), -2, D(2024, 1, 1), D(2024, 12, 31)},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Day.toString(Qt::ISODate).toStdString() + " " + std::to_string(C.Steps));
    const TStatsPeriod P = TStatsPeriod::Containing(C.Kind, C.Day).Stepped(C.Steps);
    EXPECT_EQ(P.First(), C.First);
    EXPECT_EQ(P.Last(), C.Last);
    EXPECT_EQ(P.Stepped(-C.Steps), TStatsPeriod::Containing(C.Kind, C.Day));
  }
}

// A year's bars are its months, each the sum of its days; a week's and a
// month's are their days. Days outside the period count nowhere.
TEST(StatsPeriod, Bars)
{
  const QList<TStatsDay> Days = {Figures(D(2023, 12, 31), 50),   Figures(D(2024, 1, 1), 1, 60),
                                 Figures(D(2024, 1, 31), 2, 60), Figures(D(2024, 2, 29), 4),
                                 Figures(D(2024, 12, 31), 8),    Figures(D(2025, 1, 1), 50)};
  const TStatsPeriod Year = TStatsPeriod::Containing(K::Year, D(2024, 5, 5));
  const QList<TStatsDay> Months = Year.Bars(Days);
  ASSERT_EQ(Months.size(), 12);
  ASSERT_EQ(Year.BarCount(), 12);
  EXPECT_EQ(Months[0].Day, D(2024, 1, 1));
  EXPECT_EQ(Months[0].Taken, 3);
  EXPECT_EQ(Months[0].PcSeconds, 120);
  EXPECT_EQ(Months[1].Day, D(2024, 2, 1));
  EXPECT_EQ(Months[1].Taken, 4);
  EXPECT_EQ(Months[2].Taken + Months[10].Taken, 0);
  EXPECT_EQ(Months[11].Day, D(2024, 12, 1));
  EXPECT_EQ(Months[11].Taken, 8);

  const TStatsPeriod Leap = TStatsPeriod::Containing(K::Month, D(2024, 2, 1));
  const QList<TStatsDay> Feb = Leap.Bars(Days);
  ASSERT_EQ(Feb.size(), 29);
  EXPECT_EQ(Feb[28].Day, D(2024, 2, 29));
  EXPECT_EQ(Feb[28].Taken, 4);
  EXPECT_EQ(Feb[0].Taken, 0);

  // KW 1 of 2025 holds the last days of 2024.
  const TStatsPeriod Week = TStatsPeriod::Containing(K::Week, D(2025, 1, 1));
  const QList<TStatsDay> Week1 = Week.Bars(Days);
  ASSERT_EQ(Week1.size(), 7);
  EXPECT_EQ(Week1[0].Day, D(2024, 12, 30));
  EXPECT_EQ(Week1[0].Day.dayOfWeek(), Qt::Monday);
  EXPECT_EQ(Week1[1].Taken, 8);
  EXPECT_EQ(Week1[2].Taken, 50);
  EXPECT_EQ(Week1[6].Day, D(2025, 1, 5));
}

// From the current period back to the one holding the first day with
// figures, and forward again to today's: no step past either end.
TEST(StatsPeriod, BrowsingStopsAtTheFirstDayAndToday)
{
  const struct {
    K Kind;
    QDate Today;
    QDate Oldest;
    int StepsBack;     // to the period of the first day
    QDate FirstShown;  // of that period: from the first day on
    QDate LastShown;
  } Cases[] = {
      {K::Week, D(2026, 1, 1), D(2025, 12, 30), 0, D(2025, 12, 30), D(2026, 1, 1)},
      {K::Week, D(2026, 1, 5), D(2025, 12, 28), 2, D(2025, 12, 28), D(2025, 12, 28)},
      {K::Month, D(2026, 1, 1), D(2025, 12, 30), 1, D(2025, 12, 30), D(2025, 12, 31)},
      {K::Month, D(2026, 3, 10), D(2025, 2, 15), 13, D(2025, 2, 15), D(2025, 2, 28)},
      {K::Year, D(2026, 1, 1), D(2024, 2, 29), 2, D(2024, 2, 29), D(2024, 12, 31)},
      {K::Year, D(2026, 3, 10), D(2026, 3, 10), 0, D(2026, 3, 10), D(2026, 3, 10)},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(StatsPeriodKindName(C.Kind).toStdString() + " " + C.Today.toString(Qt::ISODate).toStdString());
    TStatsPeriodBrowser B(C.Today, C.Kind);
    EXPECT_FALSE(B.SetFirstDay(C.Oldest));
    EXPECT_TRUE(B.IsCurrent());
    EXPECT_FALSE(B.CanGoForward());
    EXPECT_FALSE(B.Forward());
    EXPECT_EQ(B.ShownLast(), C.Today);
    int Steps = 0;
    while (B.Back())
      ++Steps;
    EXPECT_EQ(Steps, C.StepsBack);
    EXPECT_FALSE(B.CanGoBack());
    EXPECT_TRUE(B.Period().Contains(C.Oldest));
    EXPECT_EQ(B.ShownFirst(), C.FirstShown);
    EXPECT_EQ(B.ShownLast(), C.LastShown);
    EXPECT_EQ(B.IsCurrent(), C.StepsBack == 0);
    while (B.Forward())
      --Steps;
    EXPECT_EQ(Steps, 0);
    EXPECT_TRUE(B.IsCurrent());
    EXPECT_EQ(B.ShownLast(), C.Today);
  }
}

// The first day the window goes back to: the oldest in the file, but not
// before what the file keeps; today when the file is empty (or holds only
// days ahead of the clock); until the file has answered, as far as it keeps.
TEST(StatsPeriod, TheFirstDay)
{
  const QDate Today = D(2026, 3, 10);
  const QDate Kept = Today.addDays(-TStatsStore::kKeepDays);
  const struct {
    QDate Oldest;
    QDate First;
  } Cases[] = {
      {D(2025, 6, 1), D(2025, 6, 1)},
      {D(2001, 1, 1), Kept},  // a clock that was once far behind
      {QDate(), Today},
      {D(2026, 4, 1), Today},
  };
  EXPECT_EQ(TStatsPeriodBrowser(Today).FirstDay(), Kept);
  for (const auto& C : Cases) {
    TStatsPeriodBrowser B(Today, K::Month);
    B.SetFirstDay(C.Oldest);
    EXPECT_EQ(B.FirstDay(), C.First) << C.Oldest.toString(Qt::ISODate).toStdString();
  }
  // Looking at an old month when the figures are deleted: back to today's.
  TStatsPeriodBrowser B(Today, K::Month);
  B.SetFirstDay(D(2025, 6, 1));
  B.Back();
  B.Back();
  EXPECT_EQ(B.Period().First(), D(2026, 1, 1));
  EXPECT_TRUE(B.SetFirstDay(QDate()));
  EXPECT_EQ(B.Period().First(), D(2026, 3, 1));
  EXPECT_FALSE(B.CanGoBack());
}

// Another kind of period holds the day looked at: a week's Thursday (which
// gives it its number's year), the last day of a month or year, or today.
TEST(StatsPeriod, AnotherKindKeepsTheDayLookedAt)
{
  const QDate Today = D(2027, 6, 9);
  const struct {
    K From;
    QDate Day;
    K To;
    QDate First;
  } Cases[] = {
      {K::Week, D(2026, 12, 31), K::Year, D(2026, 1, 1)},  // KW 53 of 2026 (to 3 January 2027)
      {K::Week, D(2025, 12, 31), K::Year, D(2026, 1, 1)},  // KW 1 of 2026 (from 29 December 2025)
      {K::Week, D(2026, 1, 28), K::Month, D(2026, 1, 1)},  // 26 January to 1 February
      {K::Month, D(2026, 2, 10), K::Week, D(2026, 2, 23)}, {K::Year, D(2025, 3, 1), K::Month, D(2025, 12, 1)},
      {K::Year, D(2027, 1, 1), K::Week, D(2027, 6, 7)},  // this year: today's week
      {K::Month, D(2027, 6, 1), K::Year, D(2027, 1, 1)},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Day.toString(Qt::ISODate).toStdString());
    TStatsPeriodBrowser B(Today, C.From);
    B.SetFirstDay(D(2025, 7, 1));
    while (!B.Period().Contains(C.Day) && B.Back()) {
    }
    ASSERT_TRUE(B.Period().Contains(C.Day));
    B.SetKind(C.To);
    EXPECT_EQ(B.Kind(), C.To);
    EXPECT_EQ(B.Period().First(), C.First);
  }
}

// Today as the program's clock tells it, in Europe/Berlin: a day is a
// calendar day, 23 or 25 hours long when the clocks change. The current
// week follows into the next; a week looked back at stays.
TEST(StatsPeriod, TodayFollowsTheClockThroughTheNightsTheClocksChange)
{
  ASSERT_EQ(QDateTime(D(2026, 7, 1), QTime(12, 0)).offsetFromUtc(), 7200) << "TZ=Europe/Berlin expected";
  const struct {
    QDateTime Start;
    int Hours;
    QDate Today;
    QDate Monday;
  } Cases[] = {
      // Sunday 29 March: 23 hours; 23 hours after 00:30 is Monday 00:30.
      {QDateTime(D(2026, 3, 29), QTime(0, 30)), 23, D(2026, 3, 30), D(2026, 3, 30)},
      {QDateTime(D(2026, 3, 29), QTime(0, 30)), 22, D(2026, 3, 29), D(2026, 3, 23)},
      // Sunday 25 October: 25 hours; 24 hours after 00:30 is still Sunday.
      {QDateTime(D(2026, 10, 25), QTime(0, 30)), 24, D(2026, 10, 25), D(2026, 10, 19)},
      {QDateTime(D(2026, 10, 25), QTime(0, 30)), 25, D(2026, 10, 26), D(2026, 10, 26)},
      // New Year's night: KW 53 of 2026 goes on into 2027.
      {QDateTime(D(2026, 12, 31), QTime(23, 30)), 1, D(2027, 1, 1), D(2026, 12, 28)},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Start.toString(Qt::ISODate).toStdString() + " +" + std::to_string(C.Hours) + " h");
    TFakeClock Clock(C.Start);
    TStatsPeriodBrowser Current(Clock.Now().date());
    TStatsPeriodBrowser Back(Clock.Now().date());
    Back.SetFirstDay(D(2026, 1, 1));
    Back.Back();
    const TStatsPeriod Before = Back.Period();
    Clock.AdvanceSeconds(qint64(C.Hours) * 3600);
    Current.SetToday(Clock.Now().date());
    Back.SetToday(Clock.Now().date());
    EXPECT_EQ(Current.Today(), C.Today);
    EXPECT_EQ(Current.Period().First(), C.Monday);
    EXPECT_TRUE(Current.IsCurrent());
    EXPECT_EQ(Current.ShownLast(), C.Today);
    EXPECT_EQ(Back.Period(), Before);
  }
}
