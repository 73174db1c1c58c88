// Typed lists: the integer list's set helpers, Boolean lists in INI
// sections, key/text lists and owning lists of persistent items.
#include "storage/VYList.h"
#include "storage/VyIni.h"
#include "util/VYUtil.h"

#include <gtest/gtest.h>

namespace {
QList<qint32> ValuesOf(std::initializer_list<qint32> V) { return QList<qint32>(V); }

// Appends the values in the given order and keeps duplicates. Sort matters for NextFreeValue,
// which raises on a list that was not sorted.
TIntegerList ListOf(std::initializer_list<qint32> V, bool Sort = false)
{
  TIntegerList L;
  for (qint32 X : V)
    L.Add(X);
  if (Sort)
    L.Sort();
  return L;
}

// Creates a Unicode-format store with an empty file name and replaces its whole content with Text.
std::unique_ptr<TVyIni> MemStore(const char* Text = "")
{
  auto Ini = std::make_unique<TVyIni>(QString(), sifUnicode);
  Ini->SetStrings(QString::fromUtf8(Text));
  return Ini;
}
}

TEST(IntegerList, NextFreeValue)
{
  struct {
    std::initializer_list<qint32> Values;
    qint32 Start;
    qint32 Expected;
  } const Cases[] = {{{1, 2, 3, 5}, 0, 4}, {{2, 3}, 0, 1}, {{}, 0, 1}, {{1, 1, 2}, 0, 3}, {{5, 6}, 4, 7}};
  for (const auto& C : Cases) {
    TIntegerList L = ListOf(C.Values, true);
    qint32 Next = -99;
    EXPECT_TRUE(L.NextFreeValue(C.Start, Next));
    EXPECT_EQ(Next, C.Expected) << L.ToString().toStdString();
  }
  qint32 Next;
  // There is nothing above the qint32 maximum, so the call returns false instead of wrapping. It
  // also returns false when the only value above Start is already in the list.
  EXPECT_FALSE(ListOf({}, true).NextFreeValue(std::numeric_limits<qint32>::max(), Next));
  EXPECT_FALSE(
      ListOf({std::numeric_limits<qint32>::max()}, true).NextFreeValue(std::numeric_limits<qint32>::max() - 1, Next));
  // The unsorted {3,1} must raise EListError with exactly this message.
  try {
    ListOf({3, 1}).NextFreeValue(0, Next);
    FAIL() << "an unsorted list must raise";
  } catch (const EListError& E) {
    EXPECT_EQ(E.Message(), QStringLiteral("TIntegerList must be sorted."));
  }
}

TEST(IntegerList, SortedFlagFollowsChanges)
{
  TIntegerList L = ListOf({3, 1, 2}, true);
  EXPECT_EQ(L.Values(), ValuesOf({1, 2, 3}));
  // Removing an item cannot break sorted order, so {1,2,3} becomes {2,3} and the flag stays set.
  L.Delete(0);
  EXPECT_TRUE(L.Sorted()) << "deleting keeps the order";
  // Writing past the end pads the gap with zeros, and the padded list is no longer flagged as
  // sorted.
  L.SetValueAdd(5, 9);
  EXPECT_FALSE(L.Sorted());
  EXPECT_EQ(L.Values(), ValuesOf({2, 3, 0, 0, 0, 9})) << "padded with zeros so 9 lands at index 5";
  L.SetValueAdd(-1, 4);
  EXPECT_EQ(L.Count(), 7);
  // IncValue takes an index. Index 9 lies past the end, so it pads indexes 7 and 8 with zeros and
  // leaves 1 at 9. Index 0 then goes from 2 to 3.
  EXPECT_EQ(L.IncValue(9), 1);
  EXPECT_EQ(L.GetValueDef(8, -1), 0);
  EXPECT_EQ(L.IncValue(0), 3);

  TIntegerList Copy;
  // Assign takes over the Sorted flag along with the values.
  Copy.Assign(ListOf({4, 5}, true));
  EXPECT_TRUE(Copy.Sorted());
  // Index 2 is one past the end of {4,5}. Reads, exchanges and moves with an out-of-range index
  // raise instead of padding.
  EXPECT_THROW(Copy.GetValue(2), EListError);
  EXPECT_THROW(Copy.Exchange(0, 2), EListError);
  EXPECT_THROW(Copy.Move(-1, 0), EListError);
  // A value already present gives -1. A new value is appended and its index, 2, is returned.
  EXPECT_EQ(Copy.AddUniqueValue(4), -1);
  EXPECT_EQ(Copy.AddUniqueValue(6), 2);
}

TEST(IntegerList, SearchingAndCounting)
{
  TIntegerList L = ListOf({7, 3, 7, 9, 7});
  int Last = 0;
  // Last receives the index of the final match. Here the 7s sit at 0, 2 and 4.
  EXPECT_EQ(L.CountValue(7, Last), 3);
  EXPECT_EQ(Last, 4);
  // With 7 at indexes 0, 2 and 4, a second argument of 2 yields 2, and 4 yields -1.
  EXPECT_EQ(L.IndexOf(7, 2), 2);
  EXPECT_EQ(L.IndexOf(7, 4), -1);
  qint32 V = 0;
  // NextValue finds the smallest value above the given one, so 7 gives 9 and 9 gives none.
  EXPECT_TRUE(L.NextValue(7, V));
  EXPECT_EQ(V, 9);
  EXPECT_FALSE(L.NextValue(9, V));
  EXPECT_TRUE(L.MinValue(V));
  EXPECT_EQ(V, 3);
  EXPECT_EQ(TIntegerList().MaxValueDef(-5), -5);
  // Only the first 7 is removed.
  EXPECT_TRUE(L.DeleteValue(7));
  EXPECT_EQ(L.Values(), ValuesOf({3, 7, 9, 7}));
  // The range constructor fills From to To inclusive, and it yields an empty list when From
  // exceeds To.
  EXPECT_EQ(TIntegerList(3, 5).Values(), ValuesOf({3, 4, 5}));
  EXPECT_EQ(TIntegerList(5, 3).Count(), 0);
}

TEST(IntegerList, RandomUniqueDrawsEveryValueOnce)
{
  TIntegerList L(1, 50);
  QList<qint32> Drawn;
  qint32 V;
  // Each drawn value is removed from the list, so the loop ends on an empty list. The sorted draws
  // must match 1 to 50 with no repeats.
  while (L.GetValueRandomUnique(V))
    Drawn.append(V);
  std::sort(Drawn.begin(), Drawn.end());
  EXPECT_EQ(Drawn, TIntegerList(1, 50).Values());
  EXPECT_EQ(L.Count(), 0);
}

TEST(IntegerList, MissingNumbers)
{
  const TIntegerList L = ListOf({6, 2, 4});
  TIntegerList Out;
  // With both flags false, every number in 1 to 10 that is absent counts. With both set, only the
  // gaps between the smallest value 2 and the largest value 6 remain.
  EXPECT_TRUE(L.FindMissingNumbers(1, 10, false, false, Out));
  EXPECT_EQ(Out.Values(), ValuesOf({1, 3, 5, 7, 8, 9, 10}));
  EXPECT_TRUE(L.FindMissingNumbers(1, 10, true, true, Out));
  EXPECT_EQ(Out.Values(), ValuesOf({3, 5}));
  // When nothing is missing, the call returns false and leaves Out empty.
  EXPECT_FALSE(ListOf({1, 2}).FindMissingNumbers(1, 2, false, false, Out));
  EXPECT_EQ(Out.Count(), 0);
  qint32 M = 0;
  // With the first flag set, 1 lies below the smallest value 2 and is skipped, so 3 is first.
  EXPECT_TRUE(L.GetFirstMissingNumber(1, 10, true, false, M));
  EXPECT_EQ(M, 3);
  EXPECT_FALSE(ListOf({1, 2, 3}).GetFirstMissingNumber(1, 3, false, false, M));
}

TEST(IntegerList, TextForms)
{
  QStringList Runs;
  // A run of adjacent numbers becomes From-To with its length in parentheses, and a lone number
  // stays bare.
  ListOf({1, 2, 3, 5, 7, 8}).GetConnectedNumbers(Runs);
  EXPECT_EQ(Runs, QStringList({"1-3 (3)", "5", "7-8 (2)"}));
  // An empty list must clear Runs, not leave the three earlier entries.
  TIntegerList().GetConnectedNumbers(Runs);
  EXPECT_TRUE(Runs.isEmpty());

  struct {
    const char* Text;
    bool IgnoreIllegal;
    std::initializer_list<qint32> Expected;
  } const Cases[] = {{"1-3,7", false, {1, 2, 3, 7}},
                     {"1-3,x,7", false, {1, 2, 3, 0, 7}},
                     {"1-3,x,7", true, {1, 2, 3, 7}},
                     {"5,", false, {5}},
                     {",5", false, {0, 5}},
                     {" 5,-5,3-1", false, {0, 0}},
                     {"", false, {}},
                     {"4-a", true, {}}};
  // Each input starts from {99}, which checks that FromString replaces the content. An illegal
  // item becomes the default 0 unless IgnoreIllegal drops it. A trailing comma adds nothing, but a
  // leading one yields the default.
  for (const auto& C : Cases) {
    TIntegerList L = ListOf({99});
    L.FromString(QString::fromUtf8(C.Text), 0, C.IgnoreIllegal);
    EXPECT_EQ(L.Values(), ValuesOf(C.Expected)) << C.Text;
  }
  TIntegerList L = ListOf({1});
  // Unlike FromString, this appends to the existing {1}. Both "x" and " 3", with its leading
  // space, become the default -1.
  L.FromStringList({"2", "x", " 3"}, -1, false);
  EXPECT_EQ(L.ToString(), QStringLiteral("1,2,-1,-1"));
  EXPECT_EQ(TIntegerList().ToString(), QString());
}

TEST(BooleanList, IniRoundTripStopsAtFirstGap)
{
  // Loading stops at the first missing or empty key. B lacks key 2, so 3=1 is never read. C has an
  // empty value at key 1, so 2=1 is never read.
  auto Ini = MemStore("[B]\n0=1\n1=0\n3=1\n[C]\n0=1\n1=\n2=1\n");
  TBooleanList L;
  L.LoadFromIni(*Ini, QStringLiteral("B"));
  EXPECT_EQ(L.Values(), QList<bool>({true, false}));
  L.LoadFromIni(*Ini, QStringLiteral("C"));
  EXPECT_EQ(L.Values(), QList<bool>({true}));

  TBooleanList W(3, true);
  W.SetValue(1, false);
  // The stale 3=1 is absent afterwards, so saving replaces the section's keys with 0 to Count-1,
  // written as 1 or 0.
  W.SaveToIni(*Ini, QStringLiteral("B"));
  QStringList Lines;
  Ini->ReadSectionValues(QStringLiteral("B"), Lines);
  EXPECT_EQ(Lines, QStringList({"0=1", "1=0", "2=1"}));
  // Each value becomes Ja or Nein, and every line ends in CRLF, including the last.
  EXPECT_EQ(W.GetTextStr(), QStringLiteral("Ja\r\nNein\r\nJa\r\n"));
}

TEST(BooleanList, SizingAndPadding)
{
  TBooleanList L;
  // Setting index 3 on an empty list pads indexes 0 to 2 with false.
  L.SetValueAlways(3, true, false);
  EXPECT_EQ(L.Values(), QList<bool>({false, false, false, true}));
  // The list is cut to 2 items, then grown again with the fill value true.
  L.SetSize(2, true);
  EXPECT_EQ(L.Count(), 2);
  L.SetSize(4, true);
  EXPECT_EQ(L.Values(), QList<bool>({false, false, true, true}));
  L.Exchange(0, 3);
  // Sorting places false before true.
  L.Sort();
  EXPECT_EQ(L.Values(), QList<bool>({false, false, true, true}));
  L.SetAllValues(false);
  EXPECT_EQ(L.IndexOf(true), -1);
  // Index 4 on a four-item list raises.
  EXPECT_THROW(L.GetValue(4), EListError);
}

TEST(StringStrList, LookupByKeyIgnoresCase)
{
  TStringStrList L;
  L.Add(QStringLiteral("Eins"), QStringLiteral("1"));
  L.Add(QStringLiteral("Leer"));
  QString V;
  // The key lookup ignores case.
  EXPECT_TRUE(L.GetValue(QStringLiteral("EINS"), V));
  EXPECT_EQ(V, QStringLiteral("1"));
  // Index 1 holds a key added without text, so it reports false, just as index 5 past the end
  // does.
  EXPECT_FALSE(L.GetValue(1, V)) << "a key without attached text";
  EXPECT_FALSE(L.GetValue(5, V));
  EXPECT_EQ(L.GetValueDef(QStringLiteral("zwei"), QStringLiteral("d")), QStringLiteral("d"));
}

TEST(BoxedValues, HashIsLookup3OfUtf16Bytes)
{
  // Reference values of the lookup3 self-test.
  EXPECT_EQ(HashLittle("", 0, 0), 0xdeadbeefu);
  EXPECT_EQ(HashLittle("Four score and seven years ago", 30, 0), 0x17770551u);
  EXPECT_EQ(HashLittle("Four score and seven years ago", 30, 1), 0xcd628161u);
  const char Utf16[] = {'A', 0, 'b', 0};
  // GetHashCode hashes the UTF-16 little-endian bytes with seed 0. For "Ab" that means the four
  // bytes 'A',0,'b',0, with the result cast to qint32.
  EXPECT_EQ(TString(QStringLiteral("Ab")).GetHashCode(), qint32(HashLittle(Utf16, 4, 0)));
  EXPECT_EQ(TString(42).Value, QStringLiteral("42"));
  TInteger A(5), B;
  B.Assign(A);
  EXPECT_EQ(B.Value, 5);
  // An empty TString cannot convert to an integer, so Assign raises.
  EXPECT_THROW(B.Assign(TString()), EConvertError);
}

// ---------------------------------------------------------------- persistent items

namespace {
// A persistent item that stores only Name. TCircle adds the Class key, which lets a load recreate
// the derived type.
class TShape : public TVyPersistent {
public:
  QString ClassName() const override { return QStringLiteral("TShape"); }
  void LoadFromIni(TCustomIniFile& Ini, const QString& Section) override
  {
    Name = Ini.ReadString(Section, QStringLiteral("Name"), QString());
  }
  void SaveToIni(TCustomIniFile& Ini, const QString& Section) override
  {
    Ini.WriteString(Section, QStringLiteral("Name"), Name);
  }
  QString Name;

protected:
  // Copies Name into any TShape target, including a TCircle, and returns whether the target was
  // one.
  bool AssignTo(TPersistent& Dest) const override
  {
    auto* D = dynamic_cast<TShape*>(&Dest);
    if (D)
      D->Name = Name;
    return D;
  }
};

class TCircle : public TShape {
public:
  QString ClassName() const override { return QStringLiteral("TCircle"); }
  // Writes Class after Name. TShape writes no Class, and loading then creates the base type.
  void SaveToIni(TCustomIniFile& Ini, const QString& Section) override
  {
    TShape::SaveToIni(Ini, Section);
    Ini.WriteString(Section, QStringLiteral("Class"), ClassName());
  }
};
}

TEST(VyObjectList, LoadRestoresRegisteredClassesAndStopsAtGap)
{
  // Registration makes TCircle creatable by name, and the lowercase "tcircle" in P2 still matches.
  RegisterClass<TCircle>();
  // P3 is empty, so P4 is never reached.
  auto Ini = MemStore("[P1]\nName=a\n[P2]\nClass=tcircle\nName=b\n[P3]\n[P4]\nName=d\n");
  TVyObjectList<TShape> L;
  int Created = 0;
  // The empty Name shows that the event fires after creation but before the item loads its
  // section.
  L.OnCreateItem = [&](TVyObjectList<TShape>&, TShape& Item) {
    ++Created;
    EXPECT_TRUE(Item.Name.isEmpty()) << "announced before the item reads itself";
  };
  L.LoadFromIni(*Ini, QStringLiteral("P"));
  ASSERT_EQ(L.Count(), 2) << "an empty section ends the list";
  EXPECT_EQ(Created, 2);
  EXPECT_EQ(L[0]->ClassName(), QStringLiteral("TShape"));
  EXPECT_EQ(L[1]->ClassName(), QStringLiteral("TCircle"));
  EXPECT_EQ(L[1]->Name, QStringLiteral("b"));

  // TSquare is not registered, so loading raises at P2 after P1 has been read.
  auto Bad = MemStore("[P1]\nName=a\n[P2]\nClass=TSquare\n");
  try {
    L.LoadFromIni(*Bad, QStringLiteral("P"));
    FAIL() << "an unknown class must raise";
  } catch (const EListError& E) {
    EXPECT_EQ(E.Message(), QStringLiteral("Call RegisterClass(NewClass) first!"));
  }
  // The load discarded the two earlier items first. Only the item read before the error remains.
  ASSERT_EQ(L.Count(), 1) << "items read before the error stay";
  EXPECT_EQ(L[0]->Name, QStringLiteral("a"));
}

TEST(VyObjectList, SaveErasesOnlyNumberedSectionsAndSkipsWithoutGaps)
{
  // Only HotSpot followed by digits is erased before saving, so HotSpot9 disappears while
  // HotSpotX, HotSpot and Other1 stay.
  auto Ini = MemStore("[HotSpot1]\nName=x\n[HotSpot9]\nName=y\n[HotSpotX]\nk=1\n[HotSpot]\nk=1\n[Other1]\nk=1\n");
  TVyObjectList<TShape> L;
  for (const char* N : {"a", "b", "c"}) {
    auto S = std::make_unique<TShape>();
    S->Name = QString::fromUtf8(N);
    L.Add(std::move(S));
  }
  // The skipped index leaves no gap in the numbering. Items 0 and 2 become HotSpot1 and HotSpot2,
  // so c lands in HotSpot2.
  L.OnSaveItemToIni = [](TVyObjectList<TShape>&, int Index, bool& Save) { Save = Index != 1; };
  L.SaveToIni(*Ini, QStringLiteral("HotSpot"));
  QStringList Sections;
  Ini->ReadSections(Sections);
  EXPECT_EQ(Sections, QStringList({"HotSpotX", "HotSpot", "Other1", "HotSpot1", "HotSpot2"}));
  EXPECT_EQ(Ini->ReadString(QStringLiteral("HotSpot2"), QStringLiteral("Name"), QString()), QStringLiteral("c"));
  EXPECT_FALSE(Ini->ValueExists(QStringLiteral("HotSpot1"), QStringLiteral("Class"))) << "the list writes no class";
}

TEST(VyObjectList, AssignCopiesItemsOfTheirOwnClass)
{
  RegisterClass<TCircle>();
  TVyObjectList<TShape> Src;
  Src.FileName = QStringLiteral("f.ini");
  Src.Add(std::make_unique<TShape>());
  auto C = std::make_unique<TCircle>();
  C->Name = QStringLiteral("rund");
  Src.Add(std::move(C));
  TVyObjectList<TShape> Dst;
  Dst.Add(std::make_unique<TShape>());
  // Dst's own item is dropped. Each source item is recreated with its own class and assigned, and
  // FileName is copied too.
  Dst.Assign(Src);
  ASSERT_EQ(Dst.Count(), 2);
  EXPECT_EQ(Dst.FileName, QStringLiteral("f.ini"));
  EXPECT_EQ(Dst[1]->ClassName(), QStringLiteral("TCircle"));
  EXPECT_EQ(Dst[1]->Name, QStringLiteral("rund"));
  // The copies are new objects, not shared pointers.
  EXPECT_NE(Dst[1], Src[1]);
  EXPECT_THROW(Dst.Delete(2), EListError);
  EXPECT_THROW(Dst.Move(0, 5), EListError);
}
