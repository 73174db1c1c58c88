#pragma once
// The Windows-1252 code page, in which settings files without a byte-order
// mark and ANSI stores are written.

#include <QByteArray>
#include <QString>

QString DecodeAnsi1252(const char* Data, qsizetype Size);
inline QString DecodeAnsi1252(const QByteArray& Data) { return DecodeAnsi1252(Data.constData(), Data.size()); }
// Characters outside the code page become "?".
QByteArray EncodeAnsi1252(const QString& Text);
