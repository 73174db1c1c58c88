/*
 * Converts between TDateTime day counts and calendar dates, times of day and QDateTime, raising
 * EConvertError for invalid parts.
 */
#include "util/VYTypes.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

namespace {
// A date's Julian day minus this gives its TDateTime day count: the day after 1899-12-30 becomes
// 1.
constexpr qint64 kJulianDayOfZero = 2415019;  // 1899-12-30
constexpr double kMSecsPerDay = 86400000.0;
}

EConvertError::EConvertError(const QString& Msg) : std::runtime_error(Msg.toStdString()), FMessage(Msg) {}

bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Result)
{
  // Years are limited to 1..9999 even where QDate accepts more.
  if (Year < 1 || Year > 9999 || !QDate::isValid(Year, Month, Day))
    return false;
  Result = double(QDate(Year, Month, Day).toJulianDay() - kJulianDayOfZero);
  return true;
}

bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Result)
{
  if (Hour < 0 || Hour > 23 || Min < 0 || Min > 59 || Sec < 0 || Sec > 59 || MSec < 0 || MSec > 999)
    return false;
  // Example: 06:00:00.000 is 21600000 ms over 86400000, i.e. 0.25.
  Result = ((Hour * 3600.0 + Min * 60.0 + Sec) * 1000.0 + MSec) / kMSecsPerDay;
  return true;
}

TDateTime EncodeDate(int Year, int Month, int Day)
{
  TDateTime R = 0;
  if (!TryEncodeDate(Year, Month, Day, R))
    throw EConvertError(QStringLiteral("Ungültiges Argument für Datumskodierung"));
  return R;
}

TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec)
{
  TDateTime R = 0;
  if (!TryEncodeTime(Hour, Min, Sec, MSec, R))
    throw EConvertError(QStringLiteral("Ungültiges Argument für Zeitkodierung"));
  return R;
}

// Milliseconds since the start of the day, rounded to the nearest one so that
// values written and read back land on the same second.
static qint64 MSecOfDay(TDateTime DT)
{
  // fabs makes a value before day zero give its time the same way: -1.25 yields 0.25, i.e. 06:00.
  double Frac = std::fabs(DT - std::trunc(DT));
  qint64 MS = qint64(std::llround(Frac * kMSecsPerDay));
  // Rounding a fraction just below 1 can reach a full day; it is held at 23:59:59.999 so the hour
  // stays below 24.
  return MS >= qint64(kMSecsPerDay) ? qint64(kMSecsPerDay) - 1 : MS;
}

void DecodeDate(TDateTime DT, int& Year, int& Month, int& Day)
{
  // trunc rounds toward zero, so -1.25 belongs to day -1.
  QDate D = QDate::fromJulianDay(qint64(std::trunc(DT)) + kJulianDayOfZero);
  Year = D.year();
  Month = D.month();
  Day = D.day();
}

void DecodeTime(TDateTime DT, int& Hour, int& Min, int& Sec, int& MSec)
{
  qint64 MS = MSecOfDay(DT);
  Hour = int(MS / 3600000);
  Min = int(MS / 60000 % 60);
  Sec = int(MS / 1000 % 60);
  MSec = int(MS % 1000);
}

TDateTime DateOf(TDateTime DT) { return std::trunc(DT); }

TDateTime TimeOf(TDateTime DT) { return std::fabs(DT - std::trunc(DT)); }

TDateTime QDateTimeToDateTime(const QDateTime& DT)
{
  double Days = double(DT.date().toJulianDay() - kJulianDayOfZero);
  double Time = DT.time().msecsSinceStartOfDay() / kMSecsPerDay;
  // Before day zero the time is subtracted so its size stays the time of day, matching MSecOfDay:
  // day -1 at 06:00 gives -1.25.
  return Days < 0 ? Days - Time : Days + Time;
}

QDateTime DateTimeToQDateTime(TDateTime DT)
{
  QDate D = QDate::fromJulianDay(qint64(std::trunc(DT)) + kJulianDayOfZero);
  return QDateTime(D, QTime::fromMSecsSinceStartOfDay(int(MSecOfDay(DT))));
}

TDateTime Now() { return QDateTimeToDateTime(QDateTime::currentDateTime()); }

TDateTime Date() { return std::trunc(Now()); }
