#pragma once
// Replaces a file's content as a whole: the data goes to a temporary file in
// the same folder, which is renamed over the old file only when complete. A
// crash or a full disk leaves either the old or the new file, never a part.

#include <QByteArray>
#include <QString>

bool WriteFileAtomic(const QString& FileName, const QByteArray& Data, QString& Error);
