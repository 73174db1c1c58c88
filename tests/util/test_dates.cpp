/*
 * Tests parsing and formatting of TDateTime values. StrToDateFormat reads input by a format of D,
 * M, Y, H, N and S fields, where bracketed parts are optional. On a mismatch it raises
 * EConvertError with German messages unless a default is passed. FormatDateTimeVY uses fixed
 * German forms. The last test covers default-returning parsing, seconds-to-time conversion, values
 * before day zero and conversion through QDateTime.
 */
#include "util/VYUtil.h"

#include <gtest/gtest.h>
#include <QDateTime>

namespace {
TDateTime DT(int Y, int M, int D, int H = 0, int N = 0, int S = 0)
{
  // The time is a fraction of a day, added to the day count.
  return EncodeDate(Y, M, D) + EncodeTime(H, N, S, 0);
}
}

TEST(Dates, StrToDateFormatParses)
{
  struct {
    const char* Format;
    const char* Input;
    TDateTime Expected;
  } const Cases[] = {
      {"D.M.YY", "6.5.24", DT(2024, 5, 6)},
      {"DD.MM.YYYY", "06.05.2024", DT(2024, 5, 6)},
      {"YYYY-MM-DD", "2024-05-06", DT(2024, 5, 6)},
      {"YYYY-MM-DD", "2024/05/06", DT(2024, 5, 6)},  // any separator character is skipped
      {"YYYY-MM-DD HH:NN:SS", "2024-05-06 13:14:15", DT(2024, 5, 6, 13, 14, 15)},
      {"DD.MM.YYYY [HH:NN:SS]", "06.05.2024", DT(2024, 5, 6)},
      {"DD.MM.YYYY [HH:NN:SS]", "06.05.2024 07:08:09", DT(2024, 5, 6, 7, 8, 9)},
      {"DD.MM.YYYY [HH:NN:SS]", "06.05.2024 7", DT(2024, 5, 6)},
      {"YYYY-MM-DD", "2024-05-06 10:00", DT(2024, 5, 6)},
      {"HH:NN:SS", "13:14:15", EncodeTime(13, 14, 15, 0)},
      {"YYYY", "0024", DT(24, 1, 1)},
  };
  // YY with 2000 reads 24 as 2024, while YYYY keeps 0024 as year 24. Any separator matches any
  // separator. An absent or incomplete bracketed part is dropped, and input beyond the format is
  // ignored.
  for (const auto& C : Cases)
    EXPECT_DOUBLE_EQ(StrToDateFormat(QString::fromUtf8(C.Format), QString::fromUtf8(C.Input), 2000), C.Expected)
        << C.Format << " / " << C.Input;
}

TEST(Dates, StrToDateFormatRaisesConversionErrors)
{
  struct {
    const char* Format;
    const char* Input;
    const char* Message;
  } const Cases[] = {
      {"DD.MM.YYYY", "06.05.24", "Format \"DD.MM.YYYY\" stimmt nicht mit der Eingabe \"06.05.24\" überein."},
      {"D.D", "1.2", "Format \"D.D\" enthält den Wert \"D\" mehrfach."},
      {"DD.MM.YYYY", "0x.05.2024", "Extrahierter Wert \"0x\" ist keine Zahl (Format: \"DD.MM.YYYY\")."},
      {"D.M.Y", "a.5.2024", "Extrahierter Wert \"a\" ist keine Zahl (Format: \"D.M.Y\")."},
      {"DD.MM.YYYY [HH", "06.05.2024", "Option in Format \"DD.MM.YYYY [HH\" nicht abgeschlossen."},
      {"YYYY-MM-DD HH:NN:SS", "2024-05-06",
       "Format \"YYYY-MM-DD HH:NN:SS\" stimmt nicht mit der Eingabe \"2024-05-06\" überein."},
      {"YYYY-MM-DD", "2024-02-30", "Ungültiges Argument für Datumskodierung"},
      {"HH:NN", "25:00", "Ungültiges Argument für Zeitkodierung"},
  };
  // Each input must fail with exactly this message: too few digits, a repeated field letter, a
  // non-numeric field, an unclosed bracket, missing required fields, or an invalid day or hour.
  for (const auto& C : Cases) {
    try {
      StrToDateFormat(QString::fromUtf8(C.Format), QString::fromUtf8(C.Input), 2000);
      ADD_FAILURE() << "no error for " << C.Format << " / " << C.Input;
    } catch (const EConvertError& E) {
      EXPECT_EQ(E.Message(), QString::fromUtf8(C.Message));
    }
  }
  // When a default is passed, a mismatching or empty input returns it instead of raising.
  EXPECT_DOUBLE_EQ(StrToDateFormat(QStringLiteral("DD.MM.YYYY"), QStringLiteral("06.05.24"), 2000, 42.0), 42.0);
  EXPECT_DOUBLE_EQ(StrToDateFormat(QStringLiteral("DD.MM.YYYY"), QString(), 2000, 42.0), 42.0);
}

TEST(Dates, FormattingUsesTheFixedGermanForms)
{
  const TDateTime V = DT(2024, 12, 31, 8, 5, 9);
  EXPECT_EQ(FormatDateTimeVY(QStringLiteral("YYYY-MM-DD HH:NN:SS"), V), QStringLiteral("2024-12-31 08:05:09"));
  EXPECT_EQ(FormatDateTimeVY(FormatSettings().ShortDateFormat, V), QStringLiteral("31.12.2024"));
  // Quoted text is copied literally, and single field letters drop leading zeros.
  EXPECT_EQ(FormatDateTimeVY(QStringLiteral("D.M.YY 'Uhr' H"), V), QStringLiteral("31.12.24 Uhr 8"));
  // A value that sits a hair below a full second still formats as that second.
  EXPECT_EQ(FormatDateTimeVY(QStringLiteral("HH:NN:SS"), EncodeTime(10, 0, 0, 0) - 1e-10), QStringLiteral("10:00:00"));
}

TEST(Dates, GermanDateParsingAndConversions)
{
  EXPECT_DOUBLE_EQ(StrToDateDef(QStringLiteral("31.12.2024"), 0), DT(2024, 12, 31));
  EXPECT_DOUBLE_EQ(StrToDateDef(QStringLiteral("1.1.0001"), 0), EncodeDate(1, 1, 1));
  // Only day.month.year text is accepted. ISO text and an invalid day both give the default.
  EXPECT_DOUBLE_EQ(StrToDateDef(QStringLiteral("2024-12-31"), -5), -5);
  EXPECT_DOUBLE_EQ(StrToDateDef(QStringLiteral("31.02.2024"), -5), -5);
  EXPECT_DOUBLE_EQ(SecondsToTime(90), 90.0 / 86400.0);
  // The seconds are divided by 86400, so 3725 seconds are 1 hour, 2 minutes and 5 seconds.
  EXPECT_EQ(FormatDateTimeVY(QStringLiteral("HH:NN:SS"), SecondsToTime(3725)), QStringLiteral("01:02:05"));
  int Y, M, D, H, N, S, Z;
  const TDateTime Before = EncodeDate(1899, 12, 29) - EncodeTime(6, 0, 0, 0);  // dates before day 0
  // The fraction of a negative value is read as a positive time of day, so six hours before the
  // day gives hour 6 of that day, not the previous evening.
  DecodeDate(Before, Y, M, D);
  DecodeTime(Before, H, N, S, Z);
  EXPECT_EQ(QDate(Y, M, D), QDate(1899, 12, 29));
  EXPECT_EQ(H, 6);
  EXPECT_DOUBLE_EQ(QDateTimeToDateTime(DateTimeToQDateTime(DT(2030, 1, 2, 3, 4, 5))), DT(2030, 1, 2, 3, 4, 5));
}
