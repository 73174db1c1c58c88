/*
 * Turns a kind (week, month or year) and a day into the calendar span that holds it. It steps such
 * spans back and forth, names them in German for captions, headings and file names, and splits
 * them into bars of days or months that sum daily figures. A TStatsPeriod with dates is built only
 * through Containing, so First and Last always sit on the kind's boundaries, and Stepped
 * re-anchors through Containing as well. TStatsPeriodBrowser keeps today, the oldest known day and
 * the period looked at. After its constructor and every setter except GoToCurrent, it calls Clamp
 * so the period neither starts after today nor ends before the first day with figures.
 */
#include "storage/StatsPeriod.h"

#include <QLocale>
#include <algorithm>

namespace {
const QLocale& German()
{
  // Built once, on the first call, and fixed to German whatever the system locale is.
  static const QLocale L(QLocale::German, QLocale::Germany);
  return L;
}

// The standalone form is the one used without a day beside it, as in a caption that names only the
// month and year.
QString MonthName(int Month) { return German().standaloneMonthName(Month, QLocale::LongFormat); }

// Three letters, as charts and tables abbreviate months.
const char* const kMonthShortNames[] = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun",
                                        "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};

// "7.–13. Dezember 2026", "26. Januar – 1. Februar 2026", "29. Dezember 2025 – 4. Januar 2026".
QString DayRange(const QDate& First, const QDate& Last)
{
  // End always carries the full date of Last; the branches below shorten First by what it shares
  // with Last.
  const QString End = QStringLiteral("%1. %2 %3").arg(Last.day()).arg(MonthName(Last.month())).arg(Last.year());
  if (First.year() != Last.year())
    return QStringLiteral("%1. %2 %3 – %4").arg(First.day()).arg(MonthName(First.month())).arg(First.year()).arg(End);
  if (First.month() != Last.month())
    return QStringLiteral("%1. %2 – %3").arg(First.day()).arg(MonthName(First.month()), End);
  // Same month and year: only First's day stands before the dash, so 7 and 13 December 2026 give
  // "7.–13. Dezember 2026".
  return QStringLiteral("%1.–%2").arg(First.day()).arg(End);
}

// Year is handled after the switch, so a value outside the enum also gets the Year text and every
// path returns.
QString ByKind(TStatsPeriodKind Kind, const char* Week, const char* Month, const char* Year)
{
  switch (Kind) {
    case TStatsPeriodKind::Week: return QString::fromUtf8(Week);
    case TStatsPeriodKind::Month: return QString::fromUtf8(Month);
    case TStatsPeriodKind::Year: break;
  }
  return QString::fromUtf8(Year);
}
}

// The clamp keeps the index inside the array: 0 gives "Jan", 13 gives "Dez".
QString StatsMonthShortName(int Month) { return QString::fromUtf8(kMonthShortNames[std::clamp(Month, 1, 12) - 1]); }

QString StatsPeriodKindName(TStatsPeriodKind Kind) { return ByKind(Kind, "Woche", "Monat", "Jahr"); }

QString StatsPeriodPreviousName(TStatsPeriodKind Kind)
{
  return ByKind(Kind, "Vorherige Woche", "Vorheriger Monat", "Vorheriges Jahr");
}

QString StatsPeriodNextName(TStatsPeriodKind Kind)
{
  return ByKind(Kind, "Nächste Woche", "Nächster Monat", "Nächstes Jahr");
}

QString StatsPeriodCurrentName(TStatsPeriodKind Kind)
{
  return ByKind(Kind, "Aktuelle Woche", "Aktueller Monat", "Aktuelles Jahr");
}

TStatsPeriod::TStatsPeriod(TStatsPeriodKind Kind, const QDate& First, const QDate& Last)
    : FKind(Kind), FFirst(First), FLast(Last)
{
}

TStatsPeriod TStatsPeriod::Containing(TStatsPeriodKind Kind, const QDate& Day)
{
  // An invalid day yields a default period, whose invalid FFirst makes IsValid false.
  if (!Day.isValid())
    return {};
  switch (Kind) {
    case TStatsPeriodKind::Week: {
      // dayOfWeek runs from 1 (Monday) to 7 (Sunday), so this goes back to Monday: Thursday 10
      // December 2026 has 4, goes back 3 days to Monday the 7th and ends on Sunday the 13th.
      const QDate Monday = Day.addDays(1 - Day.dayOfWeek());
      return {Kind, Monday, Monday.addDays(6)};
    }
    case TStatsPeriodKind::Month: {
      const QDate First(Day.year(), Day.month(), 1);
      // The last day is the next month's first minus one, so February 2024 ends on the 29th.
      return {Kind, First, First.addMonths(1).addDays(-1)};
    }
    case TStatsPeriodKind::Year: break;
  }
  return {Kind, QDate(Day.year(), 1, 1), QDate(Day.year(), 12, 31)};
}

TStatsPeriod TStatsPeriod::Stepped(int Steps) const
{
  if (!IsValid())
    return {};
  switch (FKind) {
    // Computed in 64 bits so a large Steps cannot overflow int; Containing then snaps the result
    // to its Monday.
    case TStatsPeriodKind::Week: return Containing(FKind, FFirst.addDays(7 * qint64(Steps)));
    // FFirst is the 1st, so addMonths never has to shorten the day; Containing recomputes the
    // month's last day.
    case TStatsPeriodKind::Month: return Containing(FKind, FFirst.addMonths(Steps));
    case TStatsPeriodKind::Year: break;
  }
  return Containing(FKind, FFirst.addYears(Steps));
}

QString TStatsPeriod::Caption() const
{
  if (!IsValid())
    return {};
  switch (FKind) {
    case TStatsPeriodKind::Week:
      return QStringLiteral("KW %1: %2").arg(FFirst.weekNumber()).arg(DayRange(FFirst, FLast));
    case TStatsPeriodKind::Month: return QStringLiteral("%1 %2").arg(MonthName(FFirst.month())).arg(FFirst.year());
    case TStatsPeriodKind::Year: break;
  }
  return QString::number(FFirst.year());
}

QString TStatsPeriod::ShortCaption() const
{
  if (!IsValid())
    return {};
  switch (FKind) {
    case TStatsPeriodKind::Week: return QStringLiteral("KW %1").arg(FFirst.weekNumber());
    case TStatsPeriodKind::Month:
      return QStringLiteral("%1 %2").arg(StatsMonthShortName(FFirst.month())).arg(FFirst.year());
    case TStatsPeriodKind::Year: break;
  }
  return QString::number(FFirst.year());
}

QString TStatsPeriod::FileTag() const
{
  if (!IsValid())
    return {};
  switch (FKind) {
    case TStatsPeriodKind::Week: {
      int Year = 0;
      // The week's year comes from weekNumber, not from FFirst: the week starting 29 December 2025
      // is tagged "2026-KW01", with the number padded to two digits.
      const int Week = FFirst.weekNumber(&Year);
      return QStringLiteral("%1-KW%2").arg(Year).arg(Week, 2, 10, QLatin1Char('0'));
    }
    case TStatsPeriodKind::Month:
      return QStringLiteral("%1-%2").arg(FFirst.year()).arg(FFirst.month(), 2, 10, QLatin1Char('0'));
    case TStatsPeriodKind::Year: break;
  }
  return QString::number(FFirst.year());
}

int TStatsPeriod::BarCount() const
{
  if (!IsValid())
    return 0;
  // That gives 7 bars for a week, 28 to 31 for a month and 12 for a year.
  return BarsAreMonths() ? 12 : int(FFirst.daysTo(FLast)) + 1;
}

QDate TStatsPeriod::BarFirst(int Bar) const { return BarsAreMonths() ? FFirst.addMonths(Bar) : FFirst.addDays(Bar); }

QList<TStatsDay> TStatsPeriod::Bars(const QList<TStatsDay>& Days) const
{
  QList<TStatsDay> Result;
  for (int Bar = 0; Bar < BarCount(); ++Bar)
    Result.append(TStatsDay{BarFirst(Bar)});
  for (const TStatsDay& D : Days) {
    if (!Contains(D.Day))
      continue;
    // A year begins on 1 January, so month minus one is its bar; otherwise the bar is the day's
    // offset from FFirst. Several entries for one day add up in the same bar.
    Result[BarsAreMonths() ? D.Day.month() - 1 : int(FFirst.daysTo(D.Day))] += D;
  }
  return Result;
}

TStatsPeriodBrowser::TStatsPeriodBrowser(const QDate& Today, TStatsPeriodKind Kind)
    : FToday(Today), FPeriod(TStatsPeriod::Containing(Kind, Today))
{
  // With the oldest day not yet known, the first day is taken as today minus
  // TStatsStore::kKeepDays.
  Clamp();
}

bool TStatsPeriodBrowser::SetFirstDay(const QDate& Oldest)
{
  FOldest = Oldest;
  FOldestKnown = true;
  return Clamp();
}

bool TStatsPeriodBrowser::SetToday(const QDate& Today)
{
  if (Today == FToday)
    return false;
  const TStatsPeriod Before = FPeriod;
  // Must be tested before FToday changes: only a period showing the old today follows the new one,
  // and an older period stays where it is.
  if (IsCurrent())
    FPeriod = TStatsPeriod::Containing(Kind(), Today);
  FToday = Today;
  Clamp();
  return FPeriod != Before;
}

void TStatsPeriodBrowser::SetKind(TStatsPeriodKind Kind)
{
  if (Kind == this->Kind())
    return;
  // A week belongs to the month and year of its Thursday, as its number does.
  const QDate Anchor = this->Kind() == TStatsPeriodKind::Week ? FPeriod.First().addDays(3) : FPeriod.Last();
  // The minimum keeps the switch from landing after today. On 10 December 2026, going from the
  // month December 2026 to weeks anchors on the 10th rather than the 31st and gives KW 50.
  FPeriod = TStatsPeriod::Containing(Kind, std::min(Anchor, FToday));
  Clamp();
}

bool TStatsPeriodBrowser::Step(int Steps)
{
  // Only one step is checked against the bounds; a larger Steps may overshoot, and Clamp then
  // pulls the period back. Zero passes and merely re-clamps.
  if ((Steps < 0 && !CanGoBack()) || (Steps > 0 && !CanGoForward()))
    return false;
  FPeriod = FPeriod.Stepped(Steps);
  Clamp();
  return true;
}

bool TStatsPeriodBrowser::Clamp()
{
  // The oldest day the file keeps, counted back from today.
  const QDate Kept = FToday.addDays(-TStatsStore::kKeepDays);
  if (!FOldestKnown)
    FFirstDay = Kept;
  else if (!FOldest.isValid() || FOldest > FToday)
    FFirstDay = FToday;
  else
    FFirstDay = std::max(FOldest, Kept);
  const TStatsPeriod Before = FPeriod;
  // A period beginning after today is replaced by today's; one ending before the first day is
  // replaced by that day's.
  if (FPeriod.First() > FToday)
    FPeriod = TStatsPeriod::Containing(Kind(), FToday);
  else if (FPeriod.Last() < FFirstDay)
    FPeriod = TStatsPeriod::Containing(Kind(), FFirstDay);
  return FPeriod != Before;
}
