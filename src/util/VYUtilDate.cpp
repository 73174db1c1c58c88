// Date and time routines of the shared library, with the program's fixed
// German formats.
#include "util/VYUtil.h"

#include <QDateTime>
#include <array>

// One settings object is shared by the whole process and built on first use; SetLocalFormat fills
// it, and the date and number routines read it.
TFormatSettingsVY& FormatSettings()
{
  static TFormatSettingsVY Settings;
  return Settings;
}

void SetLocalFormat()
{
  // Formats are the program's own and never follow the process locale, so
  // there is nothing to re-read while running.
  TFormatSettingsVY& F = FormatSettings();
  // Here '/' stands for DateSeparator when FormatDateTimeVY prints it, so this format prints a
  // two-digit day and month separated by '.'.
  F.ShortDateFormat = QStringLiteral("DD/MM/YYYY");
  F.DateSeparator = QLatin1Char('.');
  // Equal separators would make numbers ambiguous, so only in that case are they reset to '.' for
  // thousands and ',' for decimals.
  if (F.DecimalSeparator == F.ThousandSeparator) {
    F.ThousandSeparator = QLatin1Char('.');
    F.DecimalSeparator = QLatin1Char(',');
  }
}

// Walks the format in runs of one letter, compared case-insensitively, and prints each run as one
// field; N is minutes and Z is milliseconds.
QString FormatDateTimeVY(const QString& Format, TDateTime DT)
{
  int Y, Mo, D, H, N, S, Z;
  DecodeDate(DT, Y, Mo, D);
  DecodeTime(DT, H, N, S, Z);
  const TFormatSettingsVY& F = FormatSettings();
  QString R;
  auto Num = [&R](int V, int Width) { R += QStringLiteral("%1").arg(V, Width, 10, QLatin1Char('0')); };
  for (qsizetype I = 0; I < Format.size();) {
    const QChar C = Format[I];
    const QChar U = C.toUpper();
    qsizetype Run = 1;
    while (I + Run < Format.size() && Format[I + Run].toUpper() == U)
      ++Run;
    // Quoted text is copied without its quotes and without being interpreted; an unclosed quote
    // copies the rest of the format.
    if (C == QLatin1Char('"') || C == QLatin1Char('\'')) {
      const qsizetype End = Format.indexOf(C, I + 1);
      R += Format.mid(I + 1, (End < 0 ? Format.size() : End) - I - 1);
      I = End < 0 ? Format.size() : End + 1;
      continue;
    }
    switch (U.unicode()) {
      // One or two Y print the year modulo 100 in two digits, and three or more pad it to four;
      // Num never truncates a longer value.
      case 'Y': Run <= 2 ? Num(Y % 100, 2) : Num(Y, 4); break;
      case 'M': Num(Mo, Run >= 2 ? 2 : 1); break;
      case 'D': Num(D, Run >= 2 ? 2 : 1); break;
      case 'H': Num(H, Run >= 2 ? 2 : 1); break;
      case 'N': Num(N, Run >= 2 ? 2 : 1); break;
      case 'S': Num(S, Run >= 2 ? 2 : 1); break;
      // Only ZZZ or longer pads to three digits.
      case 'Z': Num(Z, Run >= 3 ? 3 : 1); break;
      case '/': R += QString(Run, F.DateSeparator); break;
      case ':': R += QString(Run, F.TimeSeparator); break;
      default: R += Format.mid(I, Run); break;
    }
    I += Run;
  }
  return R;
}

namespace {
// Month and day start at 1 and the rest at 0, so fields absent from the format keep these values;
// Set marks the fields already read.
struct TDateParts {
  std::array<int, 7> Value{0, 1, 1, 0, 0, 0, 0};  // Y M D H N S Z
  std::array<bool, 7> Set{};
  int YearDigits = 0;
};

int LetterIndex(QChar C)
{
  switch (C.toUpper().unicode()) {
    case 'Y': return 0;
    case 'M': return 1;
    case 'D': return 2;
    case 'H': return 3;
    case 'N': return 4;
    case 'S': return 5;
    case 'Z': return 6;
    default: return -1;
  }
}

bool IsAsciiDigit(QChar C) { return C >= QLatin1Char('0') && C <= QLatin1Char('9'); }

// Holds references to both strings, so it must not outlive them.
class TDateFormatParser {
public:
  TDateFormatParser(const QString& Format, const QString& Input) : FFormat(Format), FInput(Input) {}

  // Parses FFormat[From, To) against the input from Pos on.
  void Parse(qsizetype From, qsizetype To, qsizetype& Pos, TDateParts& Parts)
  {
    qsizetype I = From;
    while (I < To) {
      const QChar C = FFormat[I];
      // An optional group is parsed on copies of Parts and Pos, which are kept only on success, so
      // "HH:NN[:SS]" reads both "12:30" and "12:30:45".
      if (C == QLatin1Char('[')) {
        const qsizetype Close = MatchingBracket(I, To);
        TDateParts Trial = Parts;
        qsizetype TrialPos = Pos;
        try {
          Parse(I + 1, Close, TrialPos, Trial);
          Parts = Trial;
          Pos = TrialPos;
        } catch (const EConvertError&) {
        }
        I = Close + 1;
        continue;
      }
      const int L = LetterIndex(C);
      // A literal skips one input character without comparing it, so "DD.MM" also reads "01-02";
      // at the end of the input nothing is skipped.
      if (L < 0) {
        if (Pos < FInput.size())
          ++Pos;
        ++I;
        continue;
      }
      qsizetype Run = 1;
      while (I + Run < To && FFormat[I + Run].toUpper() == C.toUpper())
        ++Run;
      if (Parts.Set[L])
        throw EConvertError(
            QStringLiteral("Format \"%1\" enthält den Wert \"%2\" mehrfach.").arg(FFormat, FFormat.mid(I, Run)));
      QString Digits;
      // Two or more letters read exactly that many characters; a single letter reads all the
      // digits that follow, e.g. all of "123".
      if (Run >= 2) {
        if (Pos + Run > FInput.size())
          throw EConvertError(
              QStringLiteral("Format \"%1\" stimmt nicht mit der Eingabe \"%2\" überein.").arg(FFormat, FInput));
        Digits = FInput.mid(Pos, Run);
      } else {
        qsizetype End = Pos;
        while (End < FInput.size() && IsAsciiDigit(FInput[End]))
          ++End;
        if (End == Pos) {
          if (Pos >= FInput.size())
            throw EConvertError(
                QStringLiteral("Format \"%1\" stimmt nicht mit der Eingabe \"%2\" überein.").arg(FFormat, FInput));
          End = Pos + 1;  // report the character that is not a digit
        }
        Digits = FInput.mid(Pos, End - Pos);
      }
      // Nine characters at most keep toInt within int range.
      bool AllDigits = Digits.size() <= 9;
      for (QChar D : Digits)
        AllDigits = AllDigits && IsAsciiDigit(D);
      if (!AllDigits)
        throw EConvertError(
            QStringLiteral("Extrahierter Wert \"%1\" ist keine Zahl (Format: \"%2\").").arg(Digits, FFormat));
      Parts.Value[L] = Digits.toInt();
      Parts.Set[L] = true;
      if (L == 0)
        Parts.YearDigits = int(Digits.size());
      Pos += Digits.size();
      I += Run;
    }
  }

  // Tracks nesting depth from Open so that inner brackets are passed over; if no match is found
  // before To, it throws.
  qsizetype MatchingBracket(qsizetype Open, qsizetype To) const
  {
    int Depth = 0;
    for (qsizetype J = Open; J < To; ++J) {
      if (FFormat[J] == QLatin1Char('['))
        ++Depth;
      else if (FFormat[J] == QLatin1Char(']') && --Depth == 0)
        return J;
    }
    throw EConvertError(QStringLiteral("Option in Format \"%1\" nicht abgeschlossen.").arg(FFormat));
  }

private:
  const QString& FFormat;
  const QString& FInput;
};
}

// The century is added only for exactly two year digits: "24" with 2000 gives 2024, while "0024"
// read by YYYY stays year 24.
TDateTime StrToDateFormat(const QString& InputFormat, const QString& S, int CenturyForTwoDigitYear)
{
  TDateParts Parts;
  qsizetype Pos = 0;
  TDateFormatParser(InputFormat, S).Parse(0, InputFormat.size(), Pos, Parts);
  int Year = Parts.Value[0];
  if (Parts.YearDigits == 2)
    Year += CenturyForTwoDigitYear;
  const TDateTime Time = EncodeTime(Parts.Value[3], Parts.Value[4], Parts.Value[5], Parts.Value[6]);
  // With no year above zero, only the time is returned; for a negative day number the time is
  // subtracted instead of added.
  if (Year > 0) {
    const TDateTime D = EncodeDate(Year, Parts.Value[1], Parts.Value[2]);
    return D < 0 ? D - Time : D + Time;
  }
  return Time;
}

TDateTime StrToDateFormat(const QString& InputFormat, const QString& S, int CenturyForTwoDigitYear, TDateTime Default)
{
  if (S.isEmpty())
    return Default;
  try {
    return StrToDateFormat(InputFormat, S, CenturyForTwoDigitYear);
  } catch (const EConvertError&) {
    return Default;
  }
}

bool TryStrToDate(const QString& S, TDateTime& Value)
{
  // Expects day, month and an optional year split by DateSeparator, each one to four ASCII digits;
  // a missing year means the current one.
  const QStringList Parts = S.trimmed().split(FormatSettings().DateSeparator);
  if (Parts.size() < 2 || Parts.size() > 3)
    return false;
  int N[3] = {0, 0, QDate::currentDate().year()};
  int YearDigits = 4;
  for (qsizetype I = 0; I < Parts.size(); ++I) {
    const QString& P = Parts[I];
    if (P.isEmpty() || P.size() > 4)
      return false;
    for (QChar C : P)
      if (!IsAsciiDigit(C))
        return false;
    N[I] = P.toInt();
    if (I == 2)
      YearDigits = int(P.size());
  }
  if (YearDigits <= 2) {
    // two-digit years fall into the 50 years before and after today
    const int Current = QDate::currentDate().year();
    // E.g. in 2080, "99" gives 2099, while "20" gives 2020, which is more than 50 years back and
    // so becomes 2120.
    N[2] += Current / 100 * 100;
    if (N[2] < Current - 50)
      N[2] += 100;
    else if (N[2] > Current + 50)
      N[2] -= 100;
  }
  return TryEncodeDate(N[2], N[1], N[0], Value);
}

TDateTime StrToDateDef(const QString& S, TDateTime Default)
{
  TDateTime V;
  return TryStrToDate(S, V) ? V : Default;
}

// The result is in days, so 43200 seconds give 0.5.
TDateTime SecondsToTime(qint64 Seconds) { return double(Seconds) / 86400.0; }

TDateTime FileTimeToDateTime(qint64 MSecsSinceEpochUtc)
{
  return QDateTimeToDateTime(QDateTime::fromMSecsSinceEpoch(MSecsSinceEpochUtc, Qt::UTC).toLocalTime());
}
