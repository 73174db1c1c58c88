#pragma once
// The periods the statistics are looked at by: calendar weeks (Monday to
// Sunday, numbered as ISO 8601 and the German calendar do), months and
// years; their German names; their bars (the days of a week or a month,
// the months of a year); and the way through them, from the first day with
// figures to today.

#include "storage/StatsStore.h"

#include <QDate>
#include <QList>
#include <QString>

enum class TStatsPeriodKind : int { Week = 0, Month = 1, Year = 2 };
inline constexpr TStatsPeriodKind kStatsPeriodKinds[] = {TStatsPeriodKind::Week, TStatsPeriodKind::Month,
                                                         TStatsPeriodKind::Year};

// "Jan", "Feb", "Mär", ... "Dez" (Month 1 to 12).
QString StatsMonthShortName(int Month);
// "Woche", "Monat", "Jahr".
QString StatsPeriodKindName(TStatsPeriodKind Kind);
// "Vorherige Woche", "Vorheriger Monat", "Vorheriges Jahr".
QString StatsPeriodPreviousName(TStatsPeriodKind Kind);
// "Nächste Woche", "Nächster Monat", "Nächstes Jahr".
QString StatsPeriodNextName(TStatsPeriodKind Kind);
// "Aktuelle Woche", "Aktueller Monat", "Aktuelles Jahr".
QString StatsPeriodCurrentName(TStatsPeriodKind Kind);

class TStatsPeriod {
public:
  TStatsPeriod() = default;
  // The week (month, year) that holds Day.
  static TStatsPeriod Containing(TStatsPeriodKind Kind, const QDate& Day);

  TStatsPeriodKind Kind() const { return FKind; }
  QDate First() const { return FFirst; }
  QDate Last() const { return FLast; }
  bool IsValid() const { return FFirst.isValid(); }
  bool Contains(const QDate& Day) const { return Day >= FFirst && Day <= FLast; }
  // The period Steps further on (back when negative).
  TStatsPeriod Stepped(int Steps) const;

  // "KW 50: 7.–13. Dezember 2026", "KW 1: 29. Dezember 2025 – 4. Januar 2026",
  // "Dezember 2026", "2026".
  QString Caption() const;
  // For a column heading: "KW 50", "Dez 2026", "2026".
  QString ShortCaption() const;
  // For a file name: "2026-KW50" (the year the week belongs to), "2026-12", "2026".
  QString FileTag() const;

  // The bars of the period: its days, or the months of a year.
  bool BarsAreMonths() const { return FKind == TStatsPeriodKind::Year; }
  int BarCount() const;
  QDate BarFirst(int Bar) const;
  // The figures of each bar (in order, BarCount() of them, each dated with
  // its first day): the sums of the given days that fall into it; bars
  // without any are empty.
  QList<TStatsDay> Bars(const QList<TStatsDay>& Days) const;

  bool operator==(const TStatsPeriod& Other) const = default;

private:
  TStatsPeriod(TStatsPeriodKind Kind, const QDate& First, const QDate& Last);

  TStatsPeriodKind FKind = TStatsPeriodKind::Week;
  QDate FFirst;
  QDate FLast;
};

// Which period is looked at: never one that begins after today, nor one
// that ends before the first day with figures (which is never taken to be
// earlier than the file keeps them, TStatsStore::kKeepDays before today).
class TStatsPeriodBrowser {
public:
  explicit TStatsPeriodBrowser(const QDate& Today, TStatsPeriodKind Kind = TStatsPeriodKind::Week);

  const TStatsPeriod& Period() const { return FPeriod; }
  TStatsPeriodKind Kind() const { return FPeriod.Kind(); }
  QDate Today() const { return FToday; }
  // The first day that can have figures.
  QDate FirstDay() const { return FFirstDay; }

  // The oldest day in the file; invalid when the file holds none (then
  // today is the first). Until it is known, the first day is the oldest
  // the file keeps. True when the period had to move.
  bool SetFirstDay(const QDate& Oldest);
  // A new day: the current period follows it; an older one stays.
  bool SetToday(const QDate& Today);
  // The period of that kind holding the last day of the one looked at (of
  // a week: its Thursday, which gives a week its year), or today when that
  // is earlier.
  void SetKind(TStatsPeriodKind Kind);

  bool CanGoBack() const { return FPeriod.First() > FFirstDay; }
  bool CanGoForward() const { return FPeriod.Last() < FToday; }
  bool IsCurrent() const { return FPeriod.Contains(FToday); }
  bool Back() { return Step(-1); }
  bool Forward() { return Step(1); }
  void GoToCurrent() { FPeriod = TStatsPeriod::Containing(Kind(), FToday); }

  // The days of the period that can have figures: from the first day to
  // today at most.
  QDate ShownFirst() const { return std::max(FPeriod.First(), FFirstDay); }
  QDate ShownLast() const { return std::min(FPeriod.Last(), FToday); }

private:
  bool Step(int Steps);
  // Moves the period into the days from the first to today; true when it moved.
  bool Clamp();

  QDate FToday;
  QDate FOldest;  // as the file says; invalid: none, or not known yet
  bool FOldestKnown = false;
  QDate FFirstDay;
  TStatsPeriod FPeriod;
};
