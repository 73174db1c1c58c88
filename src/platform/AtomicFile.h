#pragma once
// Replaces a file's content as a whole: the data goes to a temporary file in
// the same folder, which is renamed over the old file only when every write,
// the flush to the disk and the close succeeded. A crash or a full disk
// leaves either the old or the new file, never a part.
//
// When the folder can't take a temporary file but the file itself may be
// written, the file is written in place: its new size is reserved on the
// disk first, so a full disk still leaves the old content as it was.
// A path that is not a regular file (a pipe, a device, a folder) is left
// alone and reported as an error.

#include <QByteArray>
#include <QString>

bool WriteFileAtomic(const QString& FileName, const QByteArray& Data, QString& Error);

// Puts a new file of our own at FileName, always through a temporary file
// renamed over the path: a link there is replaced, never followed, and
// nothing at the path is opened. A folder at the path is an error.
bool ReplaceFileAtomic(const QString& FileName, const QByteArray& Data, QString& Error);

// The German text of a system error number (errno), for messages that name
// the reason a file couldn't be read or written.
QString SystemErrorText(int ErrorNumber);
