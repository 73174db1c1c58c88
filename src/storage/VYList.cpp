/*
 * Implements the list and boxed-value helpers declared in VYList.h. The boxed values copy only
 * into their own type. TString hashes its UTF-16 code units as little-endian bytes with a
 * mix-and-finalise byte hash. TIntegerList keeps a sorted flag that NextFreeValue insists on, and
 * its gap searches go through one private walker. TBooleanList stores itself as numbered keys of
 * an INI section. A mutex-guarded, process-wide registry maps class names to factories so that
 * object lists can rebuild items by name.
 */
#include "storage/VYList.h"

#include "util/VYUtil.h"

#include <QMutex>
#include <QRandomGenerator>
#include <algorithm>
#include <limits>

// Declared [[noreturn]], so callers can rely on it never returning; it always throws EListError
// with the offending index in the message.
void RaiseListIndexError(qsizetype Index)
{
  throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

// ---------------------------------------------------------------- boxed values

bool TInteger::AssignTo(TPersistent& Dest) const
{
  // A destination of any other type is left untouched and false is returned; the same holds for
  // the TBoolean and TString versions below.
  auto* D = dynamic_cast<TInteger*>(&Dest);
  if (D)
    D->Value = Value;
  return D != nullptr;
}

bool TBoolean::AssignTo(TPersistent& Dest) const
{
  auto* D = dynamic_cast<TBoolean*>(&Dest);
  if (D)
    D->Value = Value;
  return D != nullptr;
}

bool TString::AssignTo(TPersistent& Dest) const
{
  auto* D = dynamic_cast<TString*>(&Dest);
  if (D)
    D->Value = Value;
  return D != nullptr;
}

namespace {
// Every call in this file passes K from 4 to 25, so neither shift reaches 32.
inline quint32 Rot(quint32 X, int K) { return (X << K) | (X >> (32 - K)); }

inline void Mix(quint32& A, quint32& B, quint32& C)
{
  A -= C;
  A ^= Rot(C, 4);
  C += B;
  B -= A;
  B ^= Rot(A, 6);
  A += C;
  C -= B;
  C ^= Rot(B, 8);
  B += A;
  A -= C;
  A ^= Rot(C, 16);
  C += B;
  B -= A;
  B ^= Rot(A, 19);
  A += C;
  C -= B;
  C ^= Rot(B, 4);
  B += A;
}

inline void Final(quint32& A, quint32& B, quint32& C)
{
  C ^= B;
  C -= Rot(B, 14);
  A ^= C;
  A -= Rot(C, 11);
  B ^= A;
  B -= Rot(A, 25);
  C ^= B;
  C -= Rot(B, 16);
  A ^= C;
  A -= Rot(C, 4);
  B ^= A;
  B -= Rot(A, 14);
  C ^= B;
  C -= Rot(B, 24);
}

// Builds the word little-endian whatever the host's byte order, so the hash is the same on every
// platform; N below 4 leaves the upper bytes zero.
inline quint32 Word(const quint8* K, size_t N)
{
  quint32 W = 0;
  for (size_t I = 0; I < N; ++I)
    W |= quint32(K[I]) << (8 * I);
  return W;
}
}

quint32 HashLittle(const void* Key, size_t Length, quint32 InitVal)
{
  quint32 A, B, C;
  // A, B and C all start from the same value, which depends on Length and InitVal.
  A = B = C = 0xdeadbeef + quint32(Length) + InitVal;
  const auto* K = static_cast<const quint8*>(Key);
  // Strictly greater: a tail of exactly 12 bytes goes through Final, not Mix. For 13 bytes, one
  // block is mixed and the 13th byte alone goes into A before Final.
  while (Length > 12) {
    A += Word(K, 4);
    B += Word(K + 4, 4);
    C += Word(K + 8, 4);
    Mix(A, B, C);
    Length -= 12;
    K += 12;
  }
  // Only a zero-length key reaches this line, because the loop always leaves 1 to 12 bytes of any
  // longer key; the starting value is returned without Final.
  if (Length == 0)
    return C;
  // The last block: bytes beyond Length count as zero.
  A += Word(K, std::min<size_t>(Length, 4));
  if (Length > 4)
    B += Word(K + 4, std::min<size_t>(Length - 4, 4));
  if (Length > 8)
    C += Word(K + 8, Length - 8);
  Final(A, B, C);
  return C;
}

qint32 TString::GetHashCode() const
{
  QByteArray Bytes;
  // Each code unit gives its low byte and then its high byte, so "A" hashes the two bytes 0x41,
  // 0x00.
  Bytes.reserve(Value.size() * 2);
  for (QChar Ch : Value) {
    Bytes.append(char(Ch.unicode() & 0xFF));
    Bytes.append(char(Ch.unicode() >> 8));
  }
  return qint32(HashLittle(Bytes.constData(), size_t(Bytes.size()), 0));
}

// ---------------------------------------------------------------- TIntegerList

TIntegerList::TIntegerList(qint32 Min, qint32 Max)
{
  // The counter is 64 bits wide so that Max equal to the largest qint32 still ends the loop; Min
  // above Max gives an empty list.
  for (qint64 V = Min; V <= Max; ++V)
    FItems.append(qint32(V));
}

void TIntegerList::SetSorted(bool Value)
{
  if (Value)
    Sort();
  else
    FSorted = false;
}

void TIntegerList::Insert(int Index, qint32 Value)
{
  if (Index < 0 || Index > Count())
    RaiseListIndexError(Index);
  FItems.insert(Index, Value);
  FSorted = false;
}

int TIntegerList::AddUniqueValue(qint32 Value) { return IndexOf(Value) >= 0 ? -1 : Add(Value); }

qint32 TIntegerList::IncValue(int Index)
{
  // Beyond the end GetValueDef yields 0 and SetValueAdd pads with zeros. For [5], IncValue(3)
  // gives [5, 0, 0, 1] and returns 1; a negative index appends 1.
  const qint32 V = GetValueDef(Index, 0) + 1;
  SetValueAdd(Index, V);
  return V;
}

int TIntegerList::IndexOf(qint32 Value, int Occurrence) const
{
  // Found is incremented before the comparison, so Occurrence 0 or below never matches and gives
  // -1.
  int Found = 0;
  for (int I = 0; I < Count(); ++I)
    if (FItems[I] == Value && ++Found == Occurrence)
      return I;
  return -1;
}

int TIntegerList::CountValue(qint32 Value, int& LastIndex) const
{
  int N = 0;
  LastIndex = -1;
  for (int I = 0; I < Count(); ++I)
    if (FItems[I] == Value) {
      ++N;
      LastIndex = I;
    }
  return N;
}

bool TIntegerList::DeleteValue(qint32 Value)
{
  const int I = IndexOf(Value);
  if (I < 0)
    return false;
  // Only the first occurrence goes, and the sorted flag is kept because removal keeps the order.
  FItems.removeAt(I);
  return true;
}

void TIntegerList::Move(int CurIndex, int NewIndex)
{
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  FItems.move(CurIndex, NewIndex);
  FSorted = false;
}

bool TIntegerList::MinValue(qint32& Min) const
{
  if (FItems.isEmpty())
    return false;
  Min = *std::min_element(FItems.begin(), FItems.end());
  return true;
}

bool TIntegerList::MaxValue(qint32& Max) const
{
  if (FItems.isEmpty())
    return false;
  Max = *std::max_element(FItems.begin(), FItems.end());
  return true;
}

qint32 TIntegerList::MaxValueDef(qint32 Default) const
{
  qint32 Max;
  return MaxValue(Max) ? Max : Default;
}

// Works on unsorted lists: for [9, 4, 6] and CmpValue 4 it finds 6; false when no value exceeds
// CmpValue.
bool TIntegerList::NextValue(qint32 CmpValue, qint32& Next) const
{
  bool Found = false;
  for (qint32 V : FItems)
    if (V > CmpValue && (!Found || V < Next)) {
      Next = V;
      Found = true;
    }
  return Found;
}

bool TIntegerList::NextFreeValue(qint32 Start, qint32& Next) const
{
  if (!FSorted)
    throw EListError(QStringLiteral("TIntegerList must be sorted."));
  if (Start == std::numeric_limits<qint32>::max())
    return false;
  // The candidate is 64 bits wide so that it can step past the largest qint32. For [3, 4, 5, 8]
  // and Start 2 it climbs 3, 4, 5 to 6, then 8 ends the scan. Duplicates are skipped by the
  // continue.
  qint64 Candidate = qint64(Start) + 1;
  for (qint32 V : FItems) {
    if (V < Candidate)
      continue;
    if (V > Candidate)
      break;
    ++Candidate;
  }
  if (Candidate > std::numeric_limits<qint32>::max())
    return false;
  Next = qint32(Candidate);
  return true;
}

bool TIntegerList::GetValueRandomUnique(qint32& Value)
{
  if (FItems.isEmpty())
    return false;
  // bounded(n) returns values in [0, n). Removing the drawn entry means repeated calls never
  // return the same entry twice.
  const int I = int(QRandomGenerator::global()->bounded(quint32(Count())));
  Value = FItems[I];
  FItems.removeAt(I);
  return true;
}

void TIntegerList::WalkMissing(qint32 First, qint32 Last, bool MinAsFirst, bool MaxAsLast,
                               const std::function<bool(qint32)>& Visit) const
{
  // MinValue and MaxValue write only when the list has entries, so an empty list keeps the given
  // First and Last.
  if (MinAsFirst)
    MinValue(First);
  if (MaxAsLast)
    MaxValue(Last);
  // Works on a sorted copy, so the list itself and its flag stay as they are. For [5, 2] over 1..6
  // it visits 1, 3, 4 and 6; First above Last visits nothing.
  QList<qint32> Have = FItems;
  std::sort(Have.begin(), Have.end());
  auto It = Have.cbegin();
  for (qint64 V = First; V <= Last; ++V) {
    while (It != Have.cend() && *It < V)
      ++It;
    if ((It == Have.cend() || *It != V) && !Visit(qint32(V)))
      return;
  }
}

bool TIntegerList::FindMissingNumbers(qint32 First, qint32 Last, bool MinAsFirst, bool MaxAsLast,
                                      TIntegerList& List) const
{
  List.Clear();
  WalkMissing(First, Last, MinAsFirst, MaxAsLast, [&List](qint32 V) {
    List.FItems.append(V);
    return true;
  });
  // The walker delivers the gaps in ascending order, so the result is marked sorted without
  // calling Sort.
  List.FSorted = true;
  return List.Count() > 0;
}

bool TIntegerList::GetFirstMissingNumber(qint32 First, qint32 Last, bool MinAsFirst, bool MaxAsLast,
                                         qint32& Missing) const
{
  bool Found = false;
  WalkMissing(First, Last, MinAsFirst, MaxAsLast, [&](qint32 V) {
    Missing = V;
    Found = true;
    return false;
  });
  return Found;
}

void TIntegerList::GetConnectedNumbers(QStringList& Strings) const
{
  Strings.clear();
  int I = 0;
  // Runs follow the stored order, not sorted order: [1, 2, 3, 7, 5] gives "1-3 (3)", "7", "5". The
  // 64-bit comparison keeps the largest qint32 from overflowing.
  while (I < Count()) {
    int J = I;
    while (J + 1 < Count() && qint64(FItems[J + 1]) == qint64(FItems[J]) + 1)
      ++J;
    if (J == I)
      Strings.append(QString::number(FItems[I]));
    else
      Strings.append(QStringLiteral("%1-%2 (%3)").arg(FItems[I]).arg(FItems[J]).arg(J - I + 1));
    I = J + 1;
  }
}

void TIntegerList::FromString(const QString& S, qint32 Default, bool IgnoreIllegal)
{
  // For "1-3,,7" the empty middle part is illegal and adds Default unless IgnoreIllegal is set. A
  // reversed range such as "5-3" counts as legal but adds nothing.
  Clear();
  QStringList Parts = S.split(QLatin1Char(','));
  if (!Parts.isEmpty() && Parts.last().isEmpty())
    Parts.removeLast();  // a final "," (or an empty text) adds nothing
  for (const QString& Part : Parts) {
    bool Legal = false;
    const qsizetype Dash = Part.indexOf(QLatin1Char('-'));
    if (Dash >= 0) {
      int From, To;
      const QString L = Part.left(Dash), R = Part.mid(Dash + 1);
      if (IsInt(L) && IsInt(R) && TryStrToInt(L, From) && TryStrToInt(R, To)) {
        Legal = true;
        for (qint64 V = From; V <= To; ++V)
          Add(qint32(V));
      }
    } else if (int V; IsInt(Part) && TryStrToInt(Part, V)) {
      Legal = true;
      Add(V);
    }
    if (!Legal && !IgnoreIllegal)
      Add(Default);
  }
}

void TIntegerList::FromStringList(const QStringList& Strings, qint32 Default, bool IgnoreIllegal)
{
  // Unlike FromString, it does not clear first: the values are appended to what is already there.
  for (const QString& S : Strings) {
    int V;
    if (IsInt(S) && TryStrToInt(S, V))
      Add(V);
    else if (!IgnoreIllegal)
      Add(Default);
  }
}

QString TIntegerList::ToString() const
{
  QStringList Parts;
  Parts.reserve(FItems.size());
  // Writes plain values only, with no ranges.
  for (qint32 V : FItems)
    Parts.append(QString::number(V));
  return Parts.join(QLatin1Char(','));
}

// ---------------------------------------------------------------- TBooleanList

TBooleanList::TBooleanList(int ValuesCount, bool DefValue) { AddValues(ValuesCount, DefValue); }

void TBooleanList::AddValues(int Count, bool Value)
{
  for (int I = 0; I < Count; ++I)
    Add(Value);
}

void TBooleanList::SetAllValues(bool Value) { std::fill(FItems.begin(), FItems.end(), Value); }

void TBooleanList::SetSize(int Count, bool Default)
{
  // A negative Count is taken as 0. Shrinking keeps the leading values, and growing appends
  // Default.
  const int Wanted = std::max(0, Count);
  if (Wanted < this->Count())
    FItems.resize(Wanted);
  else
    AddValues(Wanted - this->Count(), Default);
}

QString TBooleanList::GetTextStr() const
{
  QString S;
  for (bool B : FItems)
    S += (B ? QStringLiteral("Ja") : QStringLiteral("Nein")) + QStringLiteral("\r\n");
  return S;
}

void TBooleanList::LoadFromIni(TCustomIniFile& Ini, const QString& Section)
{
  Clear();
  // Reads the keys "0", "1", ... until the first missing or empty one. Only the text "1" counts as
  // true.
  for (int I = 0;; ++I) {
    const QString S = Ini.ReadString(Section, QString::number(I), QString());
    if (S.isEmpty())
      break;
    Add(S == QLatin1String("1"));
  }
}

void TBooleanList::SaveToIni(TCustomIniFile& Ini, const QString& Section) const
{
  // The section is erased first, so a longer earlier list leaves no stale keys that the next load
  // would read.
  Ini.EraseSection(Section);
  for (int I = 0; I < Count(); ++I)
    Ini.WriteBool(Section, QString::number(I), FItems[I]);
}

// ---------------------------------------------------------------- TStringStrList

int TStringStrList::Add(const QString& Key)
{
  FKeys.append(Key);
  // A null slot keeps FValues parallel to FKeys; GetValue reports false for it, so GetValueDef
  // then returns Default.
  FValues.push_back(nullptr);
  return Count() - 1;
}

int TStringStrList::Add(const QString& Key, const QString& Value)
{
  FKeys.append(Key);
  FValues.push_back(std::make_unique<TString>(Value));
  return Count() - 1;
}

int TStringStrList::IndexOf(const QString& Key) const { return SL_IndexOf(FKeys, Key); }

void TStringStrList::Delete(int Index)
{
  if (Index < 0 || Index >= Count())
    RaiseListIndexError(Index);
  FKeys.removeAt(Index);
  // Both containers are shortened at the same index to keep them parallel.
  FValues.erase(FValues.begin() + Index);
}

void TStringStrList::Clear()
{
  FKeys.clear();
  FValues.clear();
}

bool TStringStrList::GetValue(int Index, QString& Value) const
{
  if (Index < 0 || Index >= Count() || !FValues[size_t(Index)])
    return false;
  Value = FValues[size_t(Index)]->Value;
  return true;
}

bool TStringStrList::GetValue(const QString& Key, QString& Value) const { return GetValue(IndexOf(Key), Value); }

QString TStringStrList::GetValueDef(const QString& Key, const QString& Default) const
{
  QString V;
  return GetValue(Key, V) ? V : Default;
}

// ---------------------------------------------------------------- persistent items

void TVyPersistent::LoadFromIni(TCustomIniFile&, const QString&) {}

void TVyPersistent::SaveToIni(TCustomIniFile&, const QString&) {}

namespace {
struct TClassRegistry {
  QMutex Lock;
  QHash<QString, TVyClassFactory> Classes;  // upper-cased name -> factory
};

TClassRegistry& Registry()
{
  // A function-local static is built on first use, and C++ makes that construction thread-safe;
  // Lock then guards every access to the map.
  static TClassRegistry R;
  return R;
}
}

void RegisterVyClass(const QString& Name, TVyClassFactory Factory)
{
  TClassRegistry& R = Registry();
  QMutexLocker Locker(&R.Lock);
  // Names are stored through UpperCaseKey so that the lookup in FindVyClass uses the same form.
  // Registering a name again replaces the earlier factory.
  R.Classes.insert(UpperCaseKey(Name), std::move(Factory));
}

TVyClassFactory FindVyClass(const QString& Name)
{
  TClassRegistry& R = Registry();
  QMutexLocker Locker(&R.Lock);
  // An unknown name gives a default-constructed, empty std::function, which callers test before
  // calling.
  return R.Classes.value(UpperCaseKey(Name));
}

bool IsNumberedSectionName(const QString& Section, const QString& Prefix)
{
  return BeginsWith(Section, Prefix) && IsInt(Section.mid(Prefix.size()));
}
