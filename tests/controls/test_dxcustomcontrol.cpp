// Colour arithmetic, banded gradients, lines and captions of the owner-drawn controls.
#include "controls/DxCustomControl.h"
#include "util/VYTypes.h"

#include <gtest/gtest.h>
#include <QPainter>
#include <QSet>

TEST(DxColors, ValuesMixesAndGreys)
{
  // The integer packs red in the low byte: 186 + 211 * 256 + 243 * 65536 = 15979450.
  EXPECT_EQ(dxColor(15979450), QColor(186, 211, 243));
  EXPECT_EQ(dxColor(16444898), QColor(226, 237, 250));
  // The reverse packing: 231 + 150 * 256 + 0 * 65536 = 38631.
  EXPECT_EQ(dxColorValue(QColor(231, 150, 0)), 38631u);
  // The percent weights the first colour. Red is 100 * 0.3 + 255 * 0.7 = 208.5 and green is 255 *
  // 0.7 = 178.5; both halves round to the even value.
  EXPECT_EQ(dxMixColors(QColor(100, 0, 255), QColor(255, 255, 255), 30), QColor(208, 178, 255));
  EXPECT_EQ(dxMixColors(QColor(1, 3, 0), QColor(0, 0, 0), 50), QColor(0, 2, 0));  // halves round to even
  // Half of 255 is 127, plus 96 gives 223. Black gives 96, so greys stay between 96 and 223.
  EXPECT_EQ(dxGrayColor(Qt::white), QColor(223, 223, 223));
  EXPECT_EQ(dxGrayColor(Qt::black), QColor(96, 96, 96));
  EXPECT_EQ(dxGrayColor(QColor(239, 235, 231)), QColor(213, 213, 213));  // 235 / 2 + 96
  // A percent above 100 must throw EConvertError with exactly this message instead of mixing.
  try {
    dxMixColors(Qt::red, Qt::blue, 101);
    FAIL() << "no error";
  } catch (const EConvertError& E) {
    EXPECT_EQ(E.Message(), QStringLiteral("Color1Percent 101 muss zwischen 0 und 100 liegen!"));
  }
}

namespace {
// Lists the colours down one column and collapses runs of the same colour, so the result holds one
// entry per band.
QList<QRgb> ColumnColors(const QImage& Img, int X)
{
  QList<QRgb> Result;
  for (int Y = 0; Y < Img.height(); ++Y)
    if (Result.isEmpty() || Result.last() != Img.pixel(X, Y))
      Result.append(Img.pixel(X, Y));
  return Result;
}
}

TEST(DxGradient, BandsCoverTheRowsInOrder)
{
  QImage Img;
  dxCreateGradientRect(20, 40, QColor(0, 0, 0), QColor(0, 0, 255), 8, gsTop, false, Img);
  ASSERT_EQ(Img.size(), QSize(20, 40));
  // Reads the last column to show that the bands fill the whole width.
  const QList<QRgb> Bands = ColumnColors(Img, 19);
  ASSERT_EQ(Bands.size(), 8);
  EXPECT_EQ(Bands.first(), qRgb(0, 0, 0));
  EXPECT_EQ(Bands.last(), qRgb(0, 0, 255));
  // Blue steps by 255 / 7 per band over eight bands, which truncates to 36 on band 1.
  EXPECT_EQ(qBlue(Bands[1]), 36);             // 255 / 7 = 36.43
  EXPECT_EQ(Img.pixel(0, 4), qRgb(0, 0, 0));  // band 0: rows 0..4 (40 / 8 = 5)
  EXPECT_EQ(Img.pixel(0, 5), Bands[1]);

  dxCreateGradientRect(20, 40, QColor(0, 0, 0), QColor(0, 0, 255), 8, gsBottom, false, Img);
  EXPECT_EQ(Img.pixel(0, 0), qRgb(0, 0, 255));  // swapped: the end colour on top

  // gsLeft runs the bands across columns: 30 / 3 = 10 columns each. The middle band's red is 255 /
  // 2.
  dxCreateGradientRect(30, 4, QColor(0, 0, 0), QColor(255, 0, 0), 3, gsLeft, false, Img);
  EXPECT_EQ(Img.pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(Img.pixel(10, 3), qRgb(128, 0, 0));  // 127.5 rounds to even
  EXPECT_EQ(Img.pixel(29, 0), qRgb(255, 0, 0));

  QImage Untouched(3, 3, QImage::Format_RGB32);
  // A zero width leaves the target image as it was, including its size.
  dxCreateGradientRect(0, 10, Qt::black, Qt::white, 8, gsTop, false, Untouched);
  EXPECT_EQ(Untouched.size(), QSize(3, 3));
}

TEST(DxGradient, DitheringFraysBandStartsAndRepeatsTheStrip)
{
  QImage Img;
  int Calls = 0;
  // Always returns the largest allowed offset, so the fraying is the same on every run.
  auto Random = [&Calls](int Range) {
    ++Calls;
    return Range - 1;  // the farthest offset each time
  };
  // Four bands of 64 / 4 = 16 rows each, with blue 0, 85, 170 and 255.
  dxCreateGradientRect(40, 64, QColor(0, 0, 0), QColor(0, 0, 255), 4, gsTop, true, Img, Random);
  EXPECT_GT(Calls, 0);
  // Band 1 starts at row 16 and the spread is 64 / 3 = 21 rows: the previous
  // colour reaches at most 20 rows past the band start.
  const QRgb Band0 = qRgb(0, 0, 0), Band1 = qRgb(0, 0, 85);
  EXPECT_EQ(Img.pixel(0, 16), Band0);
  EXPECT_EQ(Img.pixel(0, 31), Band0);
  EXPECT_EQ(Img.pixel(0, 36), Band1);  // band 2 frays band 1's colour into rows 32..52
  EXPECT_EQ(Img.pixel(0, 53), qRgb(0, 0, 170));
  // The dithered pattern is 16 columns wide and repeats across the width, so every column equals
  // the one at X modulo 16.
  for (int Y = 0; Y < 64; ++Y)
    for (int X = 16; X < 40; ++X)
      ASSERT_EQ(Img.pixel(X, Y), Img.pixel(X % 16, Y)) << X << "," << Y;
}

TEST(DxDrawLine, EndPointExcluded)
{
  QImage Img(8, 8, QImage::Format_RGB32);
  Img.fill(Qt::white);
  QPainter P(&Img);
  P.setPen(Qt::black);
  // The last point is not drawn, so the horizontal line fills columns 1 to 4 only.
  dxDrawLine(P, 1, 1, 5, 1);
  // The diagonal sets (0,7), (1,6) and (2,5) and leaves (3,4) untouched.
  dxDrawLine(P, 0, 7, 3, 4);
  P.end();
  for (int X = 1; X <= 4; ++X)
    EXPECT_EQ(Img.pixel(X, 1), qRgb(0, 0, 0));
  EXPECT_EQ(Img.pixel(5, 1), qRgb(255, 255, 255));
  EXPECT_EQ(Img.pixel(2, 5), qRgb(0, 0, 0));
  EXPECT_EQ(Img.pixel(3, 4), qRgb(255, 255, 255));
}

TEST(DxRenderText, EmptyAndAmpersandCaptionsMeasureOneLine)
{
  QImage Img(100, 50, QImage::Format_RGB32);
  QPainter P(&Img);
  const TdxFont Font{QFont(QStringLiteral("Sans"), 10), Qt::black};
  QRect Line(0, 0, 100, 0), Amp(0, 0, 100, 0), Empty(0, 0, 100, 0), Two(0, 0, 100, 0);
  // With dxCalcRect nothing is drawn; the needed size is written back into the rectangle.
  dxRenderText(nullptr, P, QStringLiteral("Tipp"), Font, true, true, Line, dxCalcRect | int(Qt::TextWordWrap));
  // A lone ampersand and an empty caption must still measure one line high, not zero.
  dxRenderText(nullptr, P, QStringLiteral("&"), Font, true, true, Amp, dxCalcRect | int(Qt::TextWordWrap));
  dxRenderText(nullptr, P, QString(), Font, true, true, Empty, dxCalcRect | int(Qt::TextWordWrap));
  dxRenderText(nullptr, P, QStringLiteral("Tipp\nTipp"), Font, true, true, Two, dxCalcRect | int(Qt::TextWordWrap));
  EXPECT_GT(Line.height(), 0);
  EXPECT_EQ(Amp.height(), Line.height());
  EXPECT_EQ(Empty.height(), Line.height());
  EXPECT_GT(Two.height(), Line.height());
  // A short caption keeps its own width rather than the full 100 pixels.
  EXPECT_LT(Line.width(), 100);
}
