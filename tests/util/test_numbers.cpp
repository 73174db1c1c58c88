/*
 * Tests the numeric helpers: float formatting and parsing with explicit or German separators,
 * rounding, random ranges, and type-aware comparison of cell texts with null ordering. It also
 * covers Base64 through QIODevice positions, idle seconds from tick counts or an injected
 * provider, and German texts for shell execution error codes.
 */
#include "common/Fakes.h"
#include "platform/IdleTime.h"
#include "util/VYUtil.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QSet>

TEST(Numbers, FormatFloat)
{
  struct {
    const char* Format;
    double Value;
    const char* Expected;
  } const Cases[] = {
      {"0.00", 2.5, "2,50"},
      {"0.00", 2.675, "2,68"},
      {"0.00", -0.001, "0,00"},
      {"0", 2.5, "3"},
      {"0", -2.5, "-3"},
      {",0", 1234567, "1.234.567"},
      {"#,##0.00", 1234.5, "1.234,50"},
      {"0.##", 1.5, "1,5"},
      {"0.00", 0.125, "0,13"},
      {"0.000", 1e-7, "0,000"},
      {"0", 1e15, "1000000000000000"},
      {"0.00", 99.995, "100,00"},
  };
  // Halves round away from zero, so 2.5 gives 3, -2.5 gives -3 and 0.125 gives 0,13. 2.675 still
  // gives 2,68 although its binary value lies just below. -0.001 prints without a sign, and 99.995
  // carries into 100,00.
  for (const auto& C : Cases)
    EXPECT_EQ(FormatFloatVY(QString::fromUtf8(C.Format), QLatin1Char('.'), QLatin1Char(','), C.Value),
              QString::fromUtf8(C.Expected))
        << C.Format << " " << C.Value;
}

TEST(Numbers, ParseFloatWithSeparators)
{
  struct {
    const char* S;
    double Expected;
  } const Cases[] = {{"2,50", 2.5},    {"2.50", 250}, {"1.234,5", 1234.5}, {"abc", -1},  {"", -1},
                     {"-3,25", -3.25}, {"inf", -1},   {"1,2,3", -1},       {"1e3", 1000}};
  // '.' is the thousands separator and ',' the decimal one, so 2.50 is 250. A second decimal
  // separator, "inf" and empty input give the default, while an exponent is accepted.
  for (const auto& C : Cases)
    EXPECT_DOUBLE_EQ(StrToFloatDef(QString::fromUtf8(C.S), -1, QLatin1Char('.'), QLatin1Char(',')), C.Expected) << C.S;
  EXPECT_DOUBLE_EQ(StrToFloatThsdDef(QStringLiteral("1.000,5"), 0), 1000.5);
  EXPECT_EQ(StrToInt64ThsdDef(QStringLiteral("9.000.000.000"), 0), 9000000000LL);
  EXPECT_EQ(StrToInt64ThsdDef(QStringLiteral("x"), 7), 7);
  // Currency keeps four decimals, so 1,23456 rounds to 1,2346.
  EXPECT_DOUBLE_EQ(StrToCurrThsdDef(QStringLiteral("1,23456"), 0), 1.2346);
}

TEST(Numbers, RoundingAndRandom)
{
  EXPECT_EQ(VYRound(2.5), 3);
  EXPECT_EQ(VYRound(-2.5), -3);
  EXPECT_EQ(VYRound(0.0), 0);
  EXPECT_EQ(VYRound(1.49), 1);
  QSet<int> Seen;
  // 2000 draws make it practically certain that all three values appear.
  for (int I = 0; I < 2000; ++I) {
    const int R = RandomRange(1, 3);
    ASSERT_GE(R, 1);
    ASSERT_LE(R, 3);
    Seen.insert(R);
  }
  EXPECT_EQ(Seen.size(), 3);
  EXPECT_EQ(RandomRange(5, 5), 5);
  // When To lies below From, From is returned.
  EXPECT_EQ(RandomRange(5, 2), 5);
}

TEST(Numbers, CompareContentByType)
{
  struct {
    const char* A;
    const char* B;
    TContentType Type;
    TNullOrder Nulls;
    bool Asc;
    int Sign;
  } const Cases[] = {
      {"9", "10", ctInteger, noAuto, true, -1},
      {"1.000", "999", ctInteger, noAuto, true, 1},
      {"Item 9", "Item 10", ctString, noAuto, true, -1},
      {"item 10", "Item 10", ctString, noAuto, true, 0},
      {"Äpfel", "Birnen", ctString, noAuto, true, -1},
      {"31.12.2023", "1.1.2024", ctDate, noAuto, true, -1},
      {"2,5", "10", ctFloat, noAuto, true, -1},
      {"", "5", ctInteger, noAuto, true, -1},
      {"", "5", ctInteger, noAuto, false, 1},
      {"", "5", ctInteger, noFirst, true, -1},
      {"", "5", ctInteger, noFirst, false, -1},
      {"", "5", ctInteger, noLast, true, 1},
      {"", "5", ctInteger, noLast, false, 1},
      {"x", "1.1.2024", ctDate, noLast, true, 1},
      {"1,005", "1,004", ctCurrency, noAuto, true, 0},
      {"3", "1", ctCurrency, noAuto, false, -1},
  };
  // Integers compare by value after thousands separators are dropped, so 1.000 is above 999. Digit
  // runs in strings compare by value, and case is ignored. Under noAuto, empty texts sort first
  // ascending and last descending. noFirst and noLast hold regardless of direction, and an
  // unparsable date counts as empty.
  for (const auto& C : Cases) {
    const int R = CompareContent(QString::fromUtf8(C.A), QString::fromUtf8(C.B), C.Type, C.Nulls, C.Asc);
    EXPECT_EQ((R > 0) - (R < 0), C.Sign) << C.A << " vs " << C.B << " type " << C.Type;
  }
}

TEST(Numbers, Base64RoundTripsBinaryData)
{
  QByteArray Data;
  for (int I = 0; I < 256; ++I)
    Data.append(char(I));
  QBuffer Source(&Data);
  Source.open(QIODevice::ReadOnly);
  Source.seek(100);  // encoding always starts at the beginning
  const QString Text = Base64Encode(Source);
  QByteArray Out("xy");
  QBuffer Dest(&Out);
  Dest.open(QIODevice::ReadWrite);
  // Decoding writes at the current position, so "xy" stays in front.
  Dest.seek(2);
  Base64Decode(Dest, Text);
  EXPECT_EQ(Out, QByteArray("xy") + Data);
  QByteArray Empty;
  QBuffer EmptyBuf(&Empty);
  EmptyBuf.open(QIODevice::ReadOnly);
  // An empty source encodes to an empty string.
  EXPECT_EQ(Base64Encode(EmptyBuf), QString());
}

TEST(System, IdleSeconds)
{
  // Idle time is the tick difference in milliseconds, truncated to seconds: 4000 gives 4 and 999
  // gives 0. With the wrapped tick, 32-bit subtraction yields 2500 ms.
  EXPECT_EQ(SecondsIdleFromTicks(5000, 1000), 4u);
  EXPECT_EQ(SecondsIdleFromTicks(999, 0), 0u);
  EXPECT_EQ(SecondsIdleFromTicks(1500, 0xFFFFFC18u), 2u);  // the counter wrapped after the last input
  TFakeIdleTime Fake;
  // With a provider set, 61999 ms give 61 seconds. Without one, the result is 0.
  SetIdleTimeProvider(&Fake);
  Fake.SetIdleMilliseconds(0);
  EXPECT_EQ(SecondsIdle(), 0u);
  Fake.SetIdleMilliseconds(61999);
  EXPECT_EQ(SecondsIdle(), 61u);
  SetIdleTimeProvider(nullptr);
  EXPECT_EQ(SecondsIdle(), 0u);
}

TEST(System, ShellErrorTexts)
{
  // Known codes give a German text, then CRLF and the file name. Code 31 names the extension, code
  // 7 gets a numbered generic text, and an unknown code like 42 gives an empty string.
  EXPECT_EQ(GetShellExecuteError(2, QStringLiteral("/x/a.doc")),
            QStringLiteral("Die Datei wurde nicht gefunden.\r\n/x/a.doc"));
  EXPECT_EQ(
      GetShellExecuteError(31, QStringLiteral("/x/a.xyz")),
      QStringLiteral("Es wurde kein Programm gefunden, das Dateien des Typs \".xyz\" ausführen kann.\r\n/x/a.xyz"));
  EXPECT_EQ(GetShellExecuteError(7, QStringLiteral("f")),
            QStringLiteral("Fehler 7: Datei konnte nicht ausgeführt werden.\r\nf"));
  EXPECT_EQ(GetShellExecuteError(42, QStringLiteral("f")), QString());
  EXPECT_TRUE(GetShellExecuteError(16, QString()).contains(QStringLiteral("nur lesbar  gekennzeichnet")));
}
