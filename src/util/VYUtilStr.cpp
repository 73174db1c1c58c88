// Text routines of the shared library.
#include "util/VYUtil.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

// Case-insensitive equality; strings of different size are unequal at once, without building
// either upper-case key.
bool SameText(const QString& S1, const QString& S2)
{
  return S1.size() == S2.size() && UpperCaseKey(S1) == UpperCaseKey(S2);
}

QString UpperCaseKey(const QString& S) { return S.toUpper(); }

bool BeginsWith(const QString& S, const QString& SubStr)
{
  return SubStr.size() <= S.size() && SameText(S.left(SubStr.size()), SubStr);
}

bool EndsWith(const QString& S, const QString& SubStr)
{
  return SubStr.size() <= S.size() && SameText(S.right(SubStr.size()), SubStr);
}

bool EndsWith(const QString& S, std::initializer_list<QString> SubStrs)
{
  for (const QString& Sub : SubStrs)
    if (EndsWith(S, Sub))
      return true;
  return false;
}

bool EndsWith(const QString& S, QChar EndChar) { return !S.isEmpty() && S.back().toUpper() == EndChar.toUpper(); }

// Returns a 1-based position, or 0 when SubStr is absent: indexOf gives -1 for no match, and
// adding 1 turns that into 0. Example: PosNC("NA", "banana") finds index 2 and returns 3.
int PosNC(const QString& SubStr, const QString& S)
{
  if (SubStr.isEmpty())
    return 0;
  return int(UpperCaseKey(S).indexOf(UpperCaseKey(SubStr))) + 1;
}

int PosLR(QChar SubChr, const QString& S) { return PosLR(SubChr, S, int(S.size())); }

// Searches from FromPos (1-based) back to the start, case-insensitively, and returns the 1-based
// position of the first hit. Example: PosLR('A', "banana", 5) checks positions 5 and then 4, and
// returns 4. A FromPos outside 1..size returns 0.
int PosLR(QChar SubChr, const QString& S, int FromPos)
{
  if (FromPos > S.size() || FromPos < 1)
    return 0;
  const QChar Up = SubChr.toUpper();
  for (int I = FromPos; I >= 1; --I)
    if (S[I - 1].toUpper() == Up)
      return I;
  return 0;
}

// Finds the Occurance-th match counted from the right end by restarting PosLR one character left
// of the last hit. Example: 'a' in "banana" with Occurance 2 hits at 6 and then at 4, so it
// returns 4. A count below 1, or more than the number of matches, gives 0.
int PosLRNr(QChar SubChr, const QString& S, int Occurance)
{
  int Pos = int(S.size()) + 1;
  for (int N = 0; N < Occurance; ++N) {
    Pos = Pos - 1 >= 1 ? PosLR(SubChr, S, Pos - 1) : 0;
    if (Pos == 0)
      return 0;
  }
  return Occurance > 0 ? Pos : 0;
}

// Forward 1-based search; indexOf uses its case-sensitive default here. A FromPos below 1 is
// treated as 1, and a FromPos past the end finds nothing and gives 0.
int IScan(QChar CH, const QString& S, int FromPos)
{
  if (FromPos < 1)
    FromPos = 1;
  const qsizetype I = S.indexOf(CH, FromPos - 1);
  return I < 0 ? 0 : int(I) + 1;
}

// Replaces OldPattern from StartPos (1-based) on, and copies the text before StartPos unchanged. A
// positive Count limits the number of replacements; 0 or less replaces all. Matches don't overlap
// and inserted text is never searched again, so "aaa" with "aa"→"b" gives "ba".
QString MyReplace(const QString& Source, const QString& OldPattern, const QString& NewPattern, int StartPos, int Flags,
                  int Count)
{
  if (OldPattern == NewPattern || Source.isEmpty() || OldPattern.isEmpty())
    return Source;
  const Qt::CaseSensitivity CS = (Flags & rfIgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
  QString Result;
  Result.reserve(Source.size());
  qsizetype Copied = 0;
  qsizetype From = std::max(StartPos, 1) - 1;
  int Done = 0;
  while (From <= Source.size() - OldPattern.size()) {
    const qsizetype Hit = Source.indexOf(OldPattern, From, CS);
    if (Hit < 0)
      break;
    Result += QStringView(Source).mid(Copied, Hit - Copied);
    Result += NewPattern;
    Copied = From = Hit + OldPattern.size();
    if (Count > 0 && ++Done >= Count)
      break;
  }
  Result += QStringView(Source).mid(Copied);
  return Result;
}

// One left-to-right pass that tries every pattern at each position. The first listed pattern that
// matches wins, so with {"a","ab"} the text "ab" becomes NewPatterns[0] + "b". Lists of different
// size leave the source unchanged, and empty patterns are skipped.
QString ReplaceMulti(const QString& Source, const QStringList& OldPatterns, const QStringList& NewPatterns,
                     bool CaseSensitive)
{
  if (OldPatterns.size() != NewPatterns.size())
    return Source;
  const Qt::CaseSensitivity CS = CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  QString Result;
  qsizetype I = 0;
  while (I < Source.size()) {
    bool Replaced = false;
    for (qsizetype P = 0; P < OldPatterns.size(); ++P) {
      const QString& Old = OldPatterns[P];
      if (!Old.isEmpty() && QStringView(Source).mid(I).startsWith(Old, CS)) {
        Result += NewPatterns[P];
        I += Old.size();
        Replaced = true;
        break;
      }
    }
    if (!Replaced)
      Result += Source[I++];
  }
  return Result;
}

QString RepeatStr(const QString& S, int Count) { return Count <= 0 ? QString() : S.repeated(Count); }

QString StrDef(const QString& S, const QString& Default) { return S.isEmpty() ? Default : S; }

QString ConcatSeparator(const QString& Separator, const QString& S1, const QString& S2)
{
  if (!S1.isEmpty() && !S2.isEmpty())
    return S1 + Separator + S2;
  return S1 + S2;
}

QString ConcatSeparator(const QString& Separator, const QString& S1, const QString& S2, const QString& S3)
{
  // Joining the last two parts first keeps an empty part from leaving a doubled separator: ("-",
  // "a", "", "c") gives "a-c".
  return ConcatSeparator(Separator, S1, ConcatSeparator(Separator, S2, S3));
}

bool IsInt(const QString& S, bool ThsdSep)
{
  QString T = S;
  if (ThsdSep)
    T.remove(FormatSettings().ThousandSeparator);
  // Any space rejects the text, whatever TryStrToInt would accept.
  if (T.contains(QLatin1Char(' ')))
    return false;
  int V;
  return TryStrToInt(T, V);
}

// Finds the first run of ASCII digits and gives a 1-based NumStart: "ab12c3" gives NumStart 3 and
// NumLength 2. Without a digit it returns false and leaves both outputs untouched.
bool ExtractFirstNumber(const QString& S, int& NumStart, int& NumLength)
{
  for (int I = 0; I < S.size(); ++I) {
    if (S[I] >= QLatin1Char('0') && S[I] <= QLatin1Char('9')) {
      int J = I;
      while (J < S.size() && S[J] >= QLatin1Char('0') && S[J] <= QLatin1Char('9'))
        ++J;
      NumStart = I + 1;
      NumLength = J - I;
      return true;
    }
  }
  return false;
}

int ExtractFirstNumber(const QString& S, int Default)
{
  int Start, Len;
  if (!ExtractFirstNumber(S, Start, Len))
    return Default;
  return StrToIntDef(S.mid(Start - 1, Len), Default);
}

// From the first ASCII digit on, takes the run of ASCII digits and dots: "v1.2.3 beta" gives
// "1.2.3". A trailing dot stays in the result; text without a digit gives an empty string.
QString ExtractFirstVersion(const QString& S)
{
  int Start, Len;
  if (!ExtractFirstNumber(S, Start, Len))
    return QString();
  int J = Start - 1;
  while (J < S.size() && (S[J].isDigit() && S[J].unicode() < 128 ? true : S[J] == QLatin1Char('.')))
    ++J;
  return S.mid(Start - 1, J - (Start - 1));
}

// Splits at the first separator only, so "a=b=c" with "=" gives Key "a" and Value "b=c". With the
// separator absent or empty, Key is the whole text, Value is cleared and the result is false.
bool SplitKeyValue(const QString& S, QString& Key, QString& Value, const QString& Separator)
{
  const qsizetype Pos = Separator.isEmpty() ? -1 : S.indexOf(Separator);
  if (Pos < 0) {
    Key = S;
    Value.clear();
    return false;
  }
  Key = S.left(Pos);
  Value = S.mid(Pos + Separator.size());
  return true;
}

QString BoolToIntStr(bool B) { return B ? QStringLiteral("1") : QStringLiteral("0"); }

QString BoolToStrVY(bool B) { return B ? QStringLiteral("Ja") : QStringLiteral("Nein"); }

int BoolToInt(bool B) { return B ? 1 : 0; }

QString PluralCaption(qint64 Count, const QString& CaptionOne, const QString& CaptionMany, bool ThsdSep)
{
  const QString Num = FormatFloatVY(ThsdSep ? QStringLiteral(",0") : QStringLiteral("0"), double(Count));
  return Num + QLatin1Char(' ') + (Count == 1 ? CaptionOne : CaptionMany);
}

int ArrayIndexOf(std::initializer_list<QString> Items, const QString& S)
{
  int I = 0;
  for (const QString& Item : Items) {
    if (SameText(Item, S))
      return I;
    ++I;
  }
  return -1;
}

int ArrayIndexOf(const QStringList& Items, const QString& S) { return SL_IndexOf(Items, S); }

namespace {
// Mask matching with backtracking on the last "many" symbol; linear in
// practice, never exponential.
bool MatchOne(QStringView Mask, QStringView S, QChar One, QChar Many)
{
  qsizetype M = 0, I = 0, StarM = -1, StarI = 0;
  while (I < S.size()) {
    if (M < Mask.size() && Mask[M] == Many) {
      StarM = M++;
      StarI = I;
    } else if (M < Mask.size() && (Mask[M] == One || Mask[M] == S[I])) {
      ++M;
      ++I;
    } else if (StarM >= 0) {
      M = StarM + 1;
      I = ++StarI;
    } else {
      return false;
    }
  }
  while (M < Mask.size() && Mask[M] == Many)
    ++M;
  return M == Mask.size();
}
}

// With ListWithNoExtension a name without an extension gets a trailing dot, so a mask such as "*."
// matches it. Mask, text and both symbols are upper-cased, so the match is case-insensitive; the
// first matching mask ends the search.
bool Matches(const QStringList& Masks, const QString& S, bool ListWithNoExtension, QChar ExactOneSymbol,
             QChar ManySymbol)
{
  QString Text = S;
  if (ListWithNoExtension && ExtractFileExt(Text).isEmpty())
    Text += QLatin1Char('.');
  const QString Up = UpperCaseKey(Text);
  for (const QString& Mask : Masks)
    if (MatchOne(UpperCaseKey(Mask), Up, ExactOneSymbol.toUpper(), ManySymbol.toUpper()))
      return true;
  return false;
}

int CompareLogical(const QString& S1, const QString& S2)
{
  // German collation independent of the process locale; digit runs compare
  // as numbers, so "Item 9" sorts before "Item 10".
  thread_local const QCollator Collator = [] {
    QCollator C{QLocale(QLocale::German, QLocale::Germany)};
    C.setNumericMode(true);
    C.setCaseSensitivity(Qt::CaseInsensitive);
    return C;
  }();
  const int R = Collator.compare(S1, S2);
  return R < 0 ? -1 : (R > 0 ? 1 : 0);
}

// Cuts S to MaxChars characters and appends an ellipsis: "Hallo Welt" with 5 gives "Hallo…". A
// negative limit leaves only the ellipsis.
QString LimitText(const QString& S, qsizetype MaxChars)
{
  if (S.size() <= MaxChars)
    return S;
  qsizetype N = std::max<qsizetype>(MaxChars, 0);
  // A high surrogate at the cut would leave half a surrogate pair, so it is dropped as well.
  if (N > 0 && S[N - 1].isHighSurrogate())
    --N;
  return S.left(N) + QChar(0x2026);
}
