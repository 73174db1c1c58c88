#pragma once
// Types shared by every subsystem: the date-time value, the three-valued
// Boolean, the content types of typed text comparison and the conversion error.

#include <QString>
#include <stdexcept>

// A point in time as days since 1899-12-30 00:00 (the fraction is the time of
// day). A value with no date part is a time of day alone.
using TDateTime = double;

enum TBoolean3 { blUnknown, blTrue, blFalse };

enum TContentType {
  ctUnknown,
  ctString,
  ctInteger,
  ctDate,
  ctTime,
  ctFloat,
  ctCurrency,
  ctTimeStamp,
  ctDateTime,
  ctBool,
  ctImageFileName,
  ctBlank,
  ctDateInterval
};

enum TNullOrder { noAuto, noFirst, noLast };

// An exception that keeps its message as a QString.
template <class Base>
class TMessageError : public Base {
public:
  explicit TMessageError(const QString& Msg) : Base(Msg.toStdString()), FMessage(Msg) {}
  QString Message() const { return FMessage; }

private:
  QString FMessage;
};

// A programming error found at run time (a wrong wiring, a call out of order).
class EAssertionFailed : public TMessageError<std::logic_error> {
public:
  using TMessageError::TMessageError;
};

// Raised when a text doesn't convert to the value asked for.
class EConvertError : public std::runtime_error {
public:
  explicit EConvertError(const QString& Msg);
  QString Message() const { return FMessage; }

private:
  QString FMessage;
};

// Date-time arithmetic. EncodeDate/EncodeTime raise EConvertError for
// impossible values.
TDateTime EncodeDate(int Year, int Month, int Day);
TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec);
bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Result);
bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Result);
void DecodeDate(TDateTime DT, int& Year, int& Month, int& Day);
void DecodeTime(TDateTime DT, int& Hour, int& Min, int& Sec, int& MSec);
TDateTime DateOf(TDateTime DT);
TDateTime TimeOf(TDateTime DT);
TDateTime Now();
TDateTime Date();

class QDateTime;
QDateTime DateTimeToQDateTime(TDateTime DT);
TDateTime QDateTimeToDateTime(const QDateTime& DT);
