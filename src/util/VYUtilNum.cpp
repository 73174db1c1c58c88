// Number, version and Base64 routines of the shared library.
#include "util/VYUtil.h"

#include <QByteArray>
#include <QIODevice>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cmath>
#include <limits>

// Accepts an optional sign and a '$' or "0x" prefix for hexadecimal, e.g. "-$10" gives -16; spaces
// are rejected.
bool TryStrToInt64(const QString& S, qint64& Value)
{
  QStringView T(S);
  if (T.isEmpty())
    return false;
  bool Neg = false;
  if (T[0] == QLatin1Char('-') || T[0] == QLatin1Char('+')) {
    Neg = T[0] == QLatin1Char('-');
    T = T.mid(1);
  }
  int Base = 10;
  if (T.startsWith(QLatin1Char('$'))) {
    Base = 16;
    T = T.mid(1);
  } else if (T.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
    Base = 16;
    T = T.mid(2);
  }
  if (T.isEmpty())
    return false;
  for (QChar C : T) {
    const char16_t U = C.unicode();
    const bool Dec = U >= u'0' && U <= u'9';
    const bool Hex = (U >= u'a' && U <= u'f') || (U >= u'A' && U <= u'F');
    if (!Dec && !(Base == 16 && Hex))
      return false;
  }
  bool Ok = false;
  // The magnitude is read unsigned so that the negative limit, whose magnitude is one more than
  // the positive limit, still fits.
  const quint64 U = T.toULongLong(&Ok, Base);
  if (!Ok)
    return false;
  constexpr quint64 Max = quint64(std::numeric_limits<qint64>::max());
  if (Neg) {
    if (U > Max + 1)
      return false;
    // Negating Max + 1 as qint64 would overflow, so that value maps straight to the minimum.
    Value = U == Max + 1 ? std::numeric_limits<qint64>::min() : -qint64(U);
  } else {
    if (U > Max)
      return false;
    Value = qint64(U);
  }
  return true;
}

bool TryStrToInt(const QString& S, int& Value)
{
  qint64 V;
  if (!TryStrToInt64(S, V) || V < std::numeric_limits<qint32>::min() || V > std::numeric_limits<qint32>::max())
    return false;
  Value = int(V);
  return true;
}

int StrToIntDef(const QString& S, int Default)
{
  int V;
  return TryStrToInt(S, V) ? V : Default;
}

// Every ThsdSep is dropped and DeciSep becomes '.', so with '.' and ',' the text "1.234,5" becomes
// 1234.5; words such as "inf" fail the character check, and overflow fails isfinite, both giving
// Default.
double StrToFloatDef(const QString& S, double Default, QChar ThsdSep, QChar DeciSep)
{
  QString T;
  T.reserve(S.size());
  for (QChar C : S) {
    if (C == ThsdSep)
      continue;
    T += C == DeciSep ? QLatin1Char('.') : C;
  }
  T = T.trimmed();
  // only plain decimal numbers: digits, one point, an optional exponent
  for (QChar C : T)
    if (!(C.isDigit() && C.unicode() < 128) && C != QLatin1Char('.') && C != QLatin1Char('-') &&
        C != QLatin1Char('+') && C != QLatin1Char('e') && C != QLatin1Char('E'))
      return Default;
  bool Ok = false;
  const double V = T.toDouble(&Ok);
  return Ok && std::isfinite(V) ? V : Default;
}

double StrToFloatThsdDef(const QString& S, double Default)
{
  return StrToFloatDef(S, Default, FormatSettings().ThousandSeparator, FormatSettings().DecimalSeparator);
}

qint64 StrToInt64ThsdDef(const QString& S, qint64 Default)
{
  QString T = S;
  T.remove(FormatSettings().ThousandSeparator);
  qint64 V;
  return TryStrToInt64(T, V) ? V : Default;
}

double StrToCurrThsdDef(const QString& S, double Default)
{
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  // NaN marks failure, since a successful parse is always finite.
  const double V = StrToFloatThsdDef(S, NaN);
  if (std::isnan(V) || std::fabs(V) > 922337203685477.0)
    return Default;
  // E.g. 1.23456 is scaled to 12345.6, rounded to 12346 and returned as 1.2346.
  return std::round(V * 10000.0) / 10000.0;  // currency keeps four decimals
}

namespace {
// The decimal digits of |Value| rounded half away from zero to Decimals
// places, from 15 significant digits (the precision a double carries).
QString RoundedDigits(double Value, int Decimals, int& IntDigits)
{
  char Buf[64];
  // %.14e yields 15 significant digits: 123.456 with Decimals 2 gives Mant "123456000000000" and
  // Exp 2, so IntDigits is 3 and Keep is 5, and the '6' at index 5 rounds "12345" up to "12346".
  std::snprintf(Buf, sizeof Buf, "%.14e", std::fabs(Value));
  QString Mant;
  const char* P = Buf;
  for (; *P && *P != 'e'; ++P)
    if (*P != '.')
      Mant += QLatin1Char(*P);
  const int Exp = std::atoi(P + 1);
  // Digits as an integer scaled by 10^Decimals: Mant holds digit positions
  // from 10^Exp downwards.
  IntDigits = Exp + 1;
  int Keep = IntDigits + Decimals;
  if (Keep < 0)
    return QString();  // rounds to zero
  // Pads with zeros when Keep exceeds the 15 digits held.
  QString D = Mant.leftJustified(std::max<int>(Keep, Mant.size()), QLatin1Char('0'));
  const bool Up = Keep < D.size() && D[Keep] >= QLatin1Char('5');
  D.truncate(Keep);
  if (Up) {
    int I = Keep - 1;
    // A carry past all nines adds a leading 1: 9.996 with two decimals turns "999" into "1000" and
    // raises IntDigits from 1 to 2.
    while (I >= 0 && D[I] == QLatin1Char('9'))
      D[I--] = QLatin1Char('0');
    if (I >= 0)
      D[I] = QChar(D[I].unicode() + 1);
    else {
      D.prepend(QLatin1Char('1'));
      ++IntDigits;
    }
  }
  return D;
}
}

QString FormatFloatVY(const QString& Format, QChar ThsdSep, QChar DeciSep, double Value)
{
  if (!std::isfinite(Value))
    return std::isnan(Value) ? QStringLiteral("NAN") : (Value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF"));
  // Only the first ';' section is used. In the integer part, ',' switches on grouping by three and
  // each '0' is a required digit; in the decimal part, '0' is required and '#' is optional. E.g.
  // "#,##0.0#" prints 1234.5 as "1.234,5" with '.' and ','.
  const QString Fmt = Format.section(QLatin1Char(';'), 0, 0);
  const qsizetype Dot = Fmt.indexOf(QLatin1Char('.'));
  const QString IntPart = Dot < 0 ? Fmt : Fmt.left(Dot);
  const QString DecPart = Dot < 0 ? QString() : Fmt.mid(Dot + 1);
  const bool Group = IntPart.contains(QLatin1Char(','));
  const int MinInt = int(IntPart.count(QLatin1Char('0')));
  const int MinDec = int(DecPart.count(QLatin1Char('0')));
  const int MaxDec = MinDec + int(DecPart.count(QLatin1Char('#')));

  int IntDigits = 0;
  QString D = RoundedDigits(Value, MaxDec, IntDigits);
  QString IntStr, DecStr;
  if (IntDigits > 0) {
    IntStr = D.left(IntDigits);
    DecStr = D.mid(IntDigits);
  } else {
    // Below 1 the fraction's leading zeros are restored first; the integer part stays empty unless
    // the format requires digits, so "#.00" prints 0.5 as ",50".
    DecStr = QString(-IntDigits, QLatin1Char('0')) + D;
    DecStr = DecStr.left(MaxDec);
  }
  DecStr = DecStr.leftJustified(MaxDec, QLatin1Char('0'));
  while (IntStr.startsWith(QLatin1Char('0')))
    IntStr.remove(0, 1);
  while (IntStr.size() < MinInt)
    IntStr.prepend(QLatin1Char('0'));
  while (DecStr.size() > MinDec && DecStr.endsWith(QLatin1Char('0')))
    DecStr.chop(1);
  if (Group) {
    for (qsizetype I = IntStr.size() - 3; I > 0; I -= 3)
      IntStr.insert(I, ThsdSep);
  }
  QString Result = IntStr;
  if (!DecStr.isEmpty())
    Result += DeciSep + DecStr;
  // A value that rounds to zero gets no minus sign, so -0.001 with "0.00" prints "0,00".
  const bool Zero = !(IntStr + DecStr).contains(QRegularExpression(QStringLiteral("[1-9]")));
  if (Value < 0 && !Zero)
    Result.prepend(QLatin1Char('-'));
  return Result;
}

QString FormatFloatVY(const QString& Format, double Value)
{
  return FormatFloatVY(Format, FormatSettings().ThousandSeparator, FormatSettings().DecimalSeparator, Value);
}

namespace {
// These are placeholders for unparsable values in CompareContent, each one step inside the qint64
// limits.
constexpr qint64 kLowInt = -9223372036854775807LL;
constexpr qint64 kHighInt = 9223372036854775806LL;

template <class T>
int Sign(T A, T B)
{
  return A < B ? -1 : (A > B ? 1 : 0);
}
}

int CompareContent(const QString& Value1, const QString& Value2, TContentType ContentType, TNullOrder NullOrder,
                   bool SortAsc)
{
  // Low puts unparsable or empty values below all others. noFirst and noLast choose it from the
  // sort direction, so that such values end up first or last after the final negation; noAuto
  // always sorts them low, i.e. first ascending and last descending.
  const bool Low = NullOrder == noAuto || (NullOrder == noFirst && SortAsc) || (NullOrder == noLast && !SortAsc);
  int R = 0;
  switch (ContentType) {
    case ctInteger: {
      const qint64 Null = Low ? kLowInt : kHighInt;
      R = Sign(StrToInt64ThsdDef(Value1, Null), StrToInt64ThsdDef(Value2, Null));
      break;
    }
    case ctDate: {
      // Dates keep their "." separators: removing the thousands separator
      // (also ".") would make every German date unreadable.
      const TDateTime Null = Low ? EncodeDate(1, 1, 1) : EncodeDate(9999, 12, 30);
      R = Sign(StrToDateDef(Value1, Null), StrToDateDef(Value2, Null));
      break;
    }
    case ctFloat: {
      const double Null = Low ? double(kLowInt) : double(kHighInt);
      R = Sign(StrToFloatThsdDef(Value1, Null), StrToFloatThsdDef(Value2, Null));
      break;
    }
    case ctCurrency: {
      const double Null = Low ? -922337203685477.0 : 922337203685477.0;
      R = Sign(std::round(StrToCurrThsdDef(Value1, Null) - StrToCurrThsdDef(Value2, Null)), 0.0);
      break;
    }
    default: R = CompareLogical(Value1, Value2); break;
  }
  return SortAsc ? R : -R;
}

int RandomRange(int First, int Last)
{
  // Both ends are inclusive and the span is computed in 64 bits, so First 1 and Last 6 give 1 to
  // 6; Last below First returns First.
  const qint64 Span = qint64(Last) - First + 1;
  if (Span <= 0)
    return First;
  return int(First + qint64(QRandomGenerator::global()->bounded(quint64(Span))));
}

// NaN gives 0 and values at the qint64 limits saturate; llround rounds halves away from zero, so
// 2.5 gives 3 and -2.5 gives -3.
qint64 VYRound(double X)
{
  if (std::isnan(X))
    return 0;
  if (X >= 9.2233720368547758e18)
    return std::numeric_limits<qint64>::max();
  if (X <= -9.2233720368547758e18)
    return std::numeric_limits<qint64>::min();
  return std::llround(X);
}

namespace {
// Splits at '.' and after a digit run followed by a letter, so "1.2b" gives 1, 2 and 'b' - 123 =
// -25. Zero becomes -200 and lowercase letters give -26 to -1, so any number outranks a letter and
// a letter outranks 0.
QList<qint64> VersionParts(const QString& V)
{
  QList<qint64> Parts;
  const QString S = V + QLatin1Char('.');
  QString Cur;
  auto Flush = [&] {
    const QString C = Cur.trimmed();
    Cur.clear();
    if (C.isEmpty())
      return;
    qint64 N;
    bool AllDigits = true;
    for (QChar Ch : C)
      AllDigits = AllDigits && Ch >= QLatin1Char('0') && Ch <= QLatin1Char('9');
    if (AllDigits && TryStrToInt64(C, N))
      Parts.append(N == 0 ? -200 : N);
    else
      Parts.append(qint64(C[0].unicode()) - 123);
  };
  for (qsizetype I = 0; I < S.size(); ++I) {
    const QChar C = S[I];
    if (C == QLatin1Char('.')) {
      Flush();
      continue;
    }
    Cur += C;
    const bool Digit = C >= QLatin1Char('0') && C <= QLatin1Char('9');
    const QChar Next = S[I + 1 < S.size() ? I + 1 : I];
    if (Digit && I + 1 < S.size() && Next != QLatin1Char('.') &&
        !(Next >= QLatin1Char('0') && Next <= QLatin1Char('9')))
      Flush();
  }
  return Parts;
}
}

bool Ver2GreaterVer1(const QString& Version1, const QString& Version2)
{
  const QString V1 = Version1.toLower(), V2 = Version2.toLower();
  if (V2.isEmpty())
    return false;
  if (V1.isEmpty())
    return true;
  if (V1 == V2)
    return false;
  QList<qint64> P1 = VersionParts(V1), P2 = VersionParts(V2);
  // Padding with -200, the value of 0, makes "1" and "1.0" equal.
  while (P1.size() < P2.size())
    P1.append(-200);
  while (P2.size() < P1.size())
    P2.append(-200);
  for (qsizetype I = 0; I < P1.size(); ++I)
    if (P1[I] != P2[I])
      return P2[I] > P1[I];
  return false;
}

QString Base64Encode(QIODevice& Stream)
{
  // Rewinds first so the whole device is encoded, whatever its position.
  Stream.seek(0);
  return QString::fromLatin1(Stream.readAll().toBase64());
}

void Base64Decode(QIODevice& Dest, const QString& Text) { Dest.write(QByteArray::fromBase64(Text.toLatin1())); }
