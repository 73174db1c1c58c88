/*
 * Checks the text, number, mask, version, list and command-line helpers from util/VYUtil.h, each
 * pinned to exact results on small inputs. The search helpers return 1-based positions with 0 for
 * not found. ArrayIndexOf and SL_IndexOfBeginsWith instead return 0-based indexes with -1. Many
 * comparisons ignore case, including German umlauts, while IScan and MyReplace without flags are
 * case-sensitive. Table-driven tests loop over local structs and stream the input into the failure
 * message.
 */
#include "util/VYUtil.h"

#include <gtest/gtest.h>
#include <QCoreApplication>

TEST(Text, CaseInsensitiveSearches)
{
  // Prefix and suffix checks ignore case even for "Ü"/"ü". An empty prefix always matches, a
  // prefix longer than the text never does, and an empty text never ends with a character.
  EXPECT_TRUE(BeginsWith(QStringLiteral("Übung.ini"), QStringLiteral("üB")));
  EXPECT_TRUE(BeginsWith(QStringLiteral("x"), QString()));
  EXPECT_FALSE(BeginsWith(QStringLiteral("a"), QStringLiteral("ab")));
  EXPECT_TRUE(EndsWith(QStringLiteral("Bild.JPG"), {QStringLiteral(".png"), QStringLiteral(".jpg")}));
  EXPECT_FALSE(EndsWith(QString(), QLatin1Char('a')));
  // Positions are 1-based: "äb" starts at the third character of "xxäb".
  EXPECT_EQ(PosNC(QStringLiteral("ÄB"), QStringLiteral("xxäb")), 3);
  EXPECT_EQ(PosNC(QStringLiteral("q"), QStringLiteral("abc")), 0);
  // PosLR searches from the right. In "/a/b/c" the slashes sit at 1, 3 and 5, so the last is 5.
  // Starting at 4 finds 3, and a start past the end of "/a" returns 0 rather than being clamped.
  EXPECT_EQ(PosLR(QLatin1Char('/'), QStringLiteral("/a/b/c")), 5);
  EXPECT_EQ(PosLR(QLatin1Char('/'), QStringLiteral("/a/b/c"), 4), 3);
  EXPECT_EQ(PosLR(QLatin1Char('/'), QStringLiteral("/a"), 9), 0);
  // PosLRNr counts matches from the right: the 2nd slash from the end of "/a/b/c" is at 3. Asking
  // for the 4th, when only three exist, gives 0.
  EXPECT_EQ(PosLRNr(QLatin1Char('/'), QStringLiteral("/a/b/c"), 2), 3);
  EXPECT_EQ(PosLRNr(QLatin1Char('/'), QStringLiteral("/a/b/c"), 4), 0);
  // IScan starts at the given 1-based position and finds the "b" at 4. The search for "B" fails,
  // so it is case-sensitive.
  EXPECT_EQ(IScan(QLatin1Char('b'), QStringLiteral("abab"), 3), 4);
  EXPECT_EQ(IScan(QLatin1Char('B'), QStringLiteral("abab"), 1), 0);
}

TEST(Text, Replacing)
{
  // Matches are taken left to right without overlap, so "aaa" yields one replacement and a
  // left-over "a".
  EXPECT_EQ(MyReplace(QStringLiteral("aaa"), QStringLiteral("aa"), QStringLiteral("b")), QStringLiteral("ba"));
  // Without rfIgnoreCase, "A" does not match "a".
  EXPECT_EQ(MyReplace(QStringLiteral("xAx"), QStringLiteral("a"), QStringLiteral("b"), 1, rfIgnoreCase),
            QStringLiteral("xbx"));
  EXPECT_EQ(MyReplace(QStringLiteral("xAx"), QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("xAx"));
  // The fourth argument is a start position: from 2 on, the first "a" is kept. In the next case
  // the sixth argument stops after two replacements.
  EXPECT_EQ(MyReplace(QStringLiteral("a-a-a"), QStringLiteral("a"), QStringLiteral("b"), 2), QStringLiteral("a-b-b"));
  EXPECT_EQ(MyReplace(QStringLiteral("a-a-a"), QStringLiteral("a"), QStringLiteral("b"), 1, 0, 2),
            QStringLiteral("b-b-a"));
  EXPECT_EQ(MyReplace(QString(), QStringLiteral("a"), QStringLiteral("b")), QString());
  // replaced text is not scanned again; the first matching pattern wins
  EXPECT_EQ(ReplaceMulti(QStringLiteral("a&b<c"), {QStringLiteral("&"), QStringLiteral("<")},
                         {QStringLiteral("&amp;"), QStringLiteral("&lt;")}),
            QStringLiteral("a&amp;b&lt;c"));
  // Patterns are tried in list order and matched without case, so "a" wins over the longer "ab"
  // and leaves "B". Passing true makes matching case-sensitive. An empty replacement list leaves
  // the text as it is.
  EXPECT_EQ(ReplaceMulti(QStringLiteral("AB"), {QStringLiteral("a"), QStringLiteral("ab")},
                         {QStringLiteral("1"), QStringLiteral("2")}),
            QStringLiteral("1B"));
  EXPECT_EQ(ReplaceMulti(QStringLiteral("AB"), {QStringLiteral("a")}, {QStringLiteral("1")}, true),
            QStringLiteral("AB"));
  EXPECT_EQ(ReplaceMulti(QStringLiteral("ab"), {QStringLiteral("a")}, {}), QStringLiteral("ab"));
}

TEST(Text, SmallHelpers)
{
  EXPECT_EQ(RepeatStr(QStringLiteral("ab"), 3), QStringLiteral("ababab"));
  // A negative count gives an empty string. ConcatSeparator skips empty parts, so no doubled ", "
  // appears.
  EXPECT_EQ(RepeatStr(QStringLiteral("ab"), -1), QString());
  EXPECT_EQ(ConcatSeparator(QStringLiteral(", "), QStringLiteral("a"), QString(), QStringLiteral("c")),
            QStringLiteral("a, c"));
  EXPECT_EQ(StrDef(QString(), QStringLiteral("d")), QStringLiteral("d"));
  QString Key, Value;
  // The split happens at the first "=", so later ones stay in the value. Without "=", the call
  // returns false, puts the whole text in Key and clears Value.
  EXPECT_TRUE(SplitKeyValue(QStringLiteral("a=b=c"), Key, Value));
  EXPECT_EQ(Key, QStringLiteral("a"));
  EXPECT_EQ(Value, QStringLiteral("b=c"));
  EXPECT_FALSE(SplitKeyValue(QStringLiteral("abc"), Key, Value));
  EXPECT_EQ(Key, QStringLiteral("abc"));
  EXPECT_TRUE(Value.isEmpty());
  EXPECT_EQ(BoolToStrVY(true), QStringLiteral("Ja"));
  // ArrayIndexOf ignores case and returns a 0-based index, or -1 when there is no match.
  EXPECT_EQ(ArrayIndexOf({QStringLiteral("a"), QStringLiteral("B")}, QStringLiteral("b")), 1);
  EXPECT_EQ(ArrayIndexOf({QStringLiteral("a")}, QStringLiteral("c")), -1);
}

TEST(Text, Numbers)
{
  struct {
    const char* S;
    bool Int;
  } const IntCases[] = {{"12", true},          {"-12", true},  {"+7", true},         {"", false},
                        {"1 2", false},        {" 1", false},  {"2147483647", true}, {"2147483648", false},
                        {"-2147483648", true}, {"1.5", false}, {"$1F", true},        {"abc", false}};
  // IsInt accepts an optional sign and a "$" hex prefix. It rejects empty text, spaces anywhere
  // and decimals. Values must fit 32 bits: 2147483647 passes and 2147483648 fails, while
  // -2147483648 is allowed.
  for (const auto& C : IntCases)
    EXPECT_EQ(IsInt(QString::fromUtf8(C.S)), C.Int) << C.S;
  // With the second argument set, "1.234" is also accepted.
  EXPECT_TRUE(IsInt(QStringLiteral("1.234"), true));
  // The second argument is returned when no number is found. Leading words before the number are
  // skipped.
  EXPECT_EQ(ExtractFirstNumber(QStringLiteral("10 Minuten"), 0), 10);
  EXPECT_EQ(ExtractFirstNumber(QStringLiteral("keine"), 5), 5);
  EXPECT_EQ(ExtractFirstNumber(QStringLiteral("in 15 min"), 0), 15);
  int Start = 0, Len = 0;
  // The out-parameters give the 1-based start and length of the digits: "123" in "ab123c" starts
  // at 3 with length 3.
  EXPECT_TRUE(ExtractFirstNumber(QStringLiteral("ab123c"), Start, Len));
  EXPECT_EQ(Start, 3);
  EXPECT_EQ(Len, 3);
  EXPECT_EQ(ExtractFirstVersion(QStringLiteral("Version 3.5.1 beta")), QStringLiteral("3.5.1"));
  EXPECT_EQ(ExtractFirstVersion(QStringLiteral("none")), QString());
  EXPECT_EQ(PluralCaption(1, QStringLiteral("Übung"), QStringLiteral("Übungen"), true), QStringLiteral("1 Übung"));
  // With true, thousands are grouped with a dot ("1.234"); with false, digits are plain. A count
  // of 0 takes the plural form.
  EXPECT_EQ(PluralCaption(1234, QStringLiteral("Übung"), QStringLiteral("Übungen"), true),
            QStringLiteral("1.234 Übungen"));
  EXPECT_EQ(PluralCaption(1234, QStringLiteral("Übung"), QStringLiteral("Übungen"), false),
            QStringLiteral("1234 Übungen"));
  EXPECT_EQ(PluralCaption(0, QStringLiteral("Übung"), QStringLiteral("Übungen")), QStringLiteral("0 Übungen"));
}

TEST(Text, MaskMatching)
{
  struct {
    const char* Masks;
    const char* S;
    bool NoExt;
    bool Match;
  } const Cases[] = {
      {"*.jpg", "Bild.JPG", false, true},
      {"*.jpg;*.png", "a.png", false, true},
      {"*.jpg", "a.jpeg", false, false},
      {"?.ini", "a.ini", false, true},
      {"?.ini", "ab.ini", false, false},
      {"*", "", false, true},
      {"*.", "README", true, true},
      {"*.", "README", false, false},
      {"a*b*c", "aXXbYYc", false, true},
      {"a*b*c", "aXXbYY", false, false},
      {"*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false, false},
  };
  // Masks are split at ";" and any of them may match, ignoring case. With NoExt set, "*." matches
  // names without an extension. The last row, with many stars over thirty "a"s and no "b", must
  // return false.
  for (const auto& C : Cases) {
    QStringList Masks = QString::fromUtf8(C.Masks).split(QLatin1Char(';'));
    EXPECT_EQ(Matches(Masks, QString::fromUtf8(C.S), C.NoExt), C.Match) << C.Masks << " ~ " << C.S;
  }
}

TEST(Text, VersionComparison)
{
  struct {
    const char* V1;
    const char* V2;
    bool Newer;
  } const Cases[] = {
      {"3.5", "3.5.1", true}, {"3.5", "3.5.0", false}, {"3.5", "3.5b", true},   {"3.10", "3.9", false},
      {"3.9", "3.10", true},  {"3.5", "3.5", false},   {"", "1.0", true},       {"1.0", "", false},
      {"3.5b", "3.5", false}, {"3.5a", "3.5b", true},  {"3.5B", "3.5b", false}, {"3.5.1", "3.6", true},
  };
  // Parts are compared as numbers, so 3.10 is newer than 3.9, and "3.5.0" equals "3.5". A trailing
  // letter makes a version newer, "a" sorts before "b", and a case change alone is not newer. An
  // empty version is older than any other.
  for (const auto& C : Cases)
    EXPECT_EQ(Ver2GreaterVer1(QString::fromUtf8(C.V1), QString::fromUtf8(C.V2)), C.Newer) << C.V1 << " -> " << C.V2;
}

TEST(Lists, LoadDeleteAndSearch)
{
  QStringList L;
  // Empty items between separators are kept, a trailing separator adds no empty item, and an empty
  // input clears the list.
  SL_LoadStr(L, QStringLiteral("a;;b"), QStringLiteral(";"));
  EXPECT_EQ(L, (QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")}));
  SL_LoadStr(L, QStringLiteral("a;"), QStringLiteral(";"));
  EXPECT_EQ(L, QStringList{QStringLiteral("a")});
  SL_LoadStr(L, QString(), QStringLiteral(";"));
  EXPECT_TRUE(L.isEmpty());

  L = {QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")};
  // SL_Delete removes every match regardless of case and returns whether anything was removed.
  // SL_DeleteFirst removes only the first match, here the exact "x".
  EXPECT_TRUE(SL_Delete(L, {QStringLiteral("a")}));
  EXPECT_EQ(L, (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
  EXPECT_FALSE(SL_Delete(L, {QStringLiteral("x")}));
  L = {QStringLiteral("x"), QStringLiteral("X")};
  EXPECT_TRUE(SL_DeleteFirst(L, QStringLiteral("x")));
  EXPECT_EQ(L, QStringList{QStringLiteral("X")});
  // Each list entry is tested as a case-insensitive prefix of the text, and the 0-based index of
  // the matching entry is returned.
  EXPECT_EQ(SL_IndexOfBeginsWith(QStringLiteral("http://x"), {QStringLiteral("ftp:"), QStringLiteral("HTTP:")}), 1);
  EXPECT_EQ(SL_IndexOfBeginsWith(QStringLiteral("x"), {QStringLiteral("y")}), -1);
}

TEST(Lists, QuickSortSortsEveryRange)
{
  QList<int> Values;
  for (int I = 0; I < 500; ++I)
    Values.append((I * 7919) % 503);
  QList<int> Expected = Values;
  std::sort(Expected.begin(), Expected.end());
  // The comparator returns negative, zero or positive like a compare function. Both bounds are
  // inclusive indexes, hence size-1.
  MQuickSort(Values, 0, int(Values.size()) - 1, [](int A, int B) { return A - B; });
  EXPECT_EQ(Values, Expected);
  QList<int> Part{5, 4, 3, 2, 1};
  // Only indexes 1 to 3 are sorted: {4,3,2} becomes {2,3,4}, and the outer 5 and 1 stay put.
  MQuickSort(Part, 1, 3, [](int A, int B) { return A - B; });
  EXPECT_EQ(Part, (QList<int>{5, 2, 3, 4, 1}));
}

TEST(CommandLine, ParamMatchesWithOneDashOrSlash)
{
  // One leading "/" or "-" is dropped and the name matches without case. "--" is rejected, as is
  // an empty parameter.
  EXPECT_TRUE(ParamMatches(QStringLiteral("/Test"), QStringLiteral("test")));
  EXPECT_TRUE(ParamMatches(QStringLiteral("-TEST"), QStringLiteral("test")));
  EXPECT_TRUE(ParamMatches(QStringLiteral("test"), QStringLiteral("test")));
  EXPECT_FALSE(ParamMatches(QStringLiteral("--test"), QStringLiteral("test")));
  EXPECT_FALSE(ParamMatches(QString(), QString()));
  EXPECT_FALSE(HasParam(99, QStringLiteral("x")));
}
