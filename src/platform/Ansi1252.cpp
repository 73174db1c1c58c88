/*
 * Converts between bytes of a single-byte encoding and UTF-16 text, one byte per code unit each
 * way. Bytes 0x80 to 0x9F go through the table; every other byte equals its code point.
 */
#include "platform/Ansi1252.h"

#include <QHash>

namespace {
// 0x80..0x9F; the five unassigned bytes map to the control character of the same number.
const char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
}

QString DecodeAnsi1252(const char* Data, qsizetype Size)
{
  QString Result(Size, Qt::Uninitialized);
  QChar* Out = Result.data();
  for (qsizetype I = 0; I < Size; ++I) {
    const unsigned char B = static_cast<unsigned char>(Data[I]);
    Out[I] = (B >= 0x80 && B < 0xA0) ? QChar(kHigh[B - 0x80]) : QChar(char16_t(B));
  }
  return Result;
}

QByteArray EncodeAnsi1252(const QString& Text)
{
  static const QHash<char16_t, char> Reverse = [] {
    QHash<char16_t, char> H;
    for (int I = 0; I < 32; ++I)
      H.insert(kHigh[I], char(0x80 + I));
    return H;
  }();
  QByteArray Result(Text.size(), Qt::Uninitialized);
  char* Out = Result.data();
  const QChar* In = Text.constData();
  for (qsizetype I = 0; I < Text.size(); ++I) {
    const char16_t U = In[I].unicode();
    // Characters above 0xFF that the table lacks, including each half of a surrogate pair, become
    // '?', so the byte count always equals the length.
    if (U < 0x80 || (U >= 0xA0 && U <= 0xFF))
      Out[I] = char(U);
    else
      Out[I] = Reverse.value(U, '?');
  }
  return Result;
}
