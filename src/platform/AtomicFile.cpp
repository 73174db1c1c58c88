#include "platform/AtomicFile.h"

#include <QSaveFile>

bool WriteFileAtomic(const QString& FileName, const QByteArray& Data, QString& Error)
{
  QSaveFile File(FileName);
  if (!File.open(QIODevice::WriteOnly)) {
    Error = File.errorString();
    return false;
  }
  if (File.write(Data) != Data.size()) {
    Error = File.errorString();
    File.cancelWriting();
    return false;
  }
  if (!File.commit()) {
    Error = File.errorString();
    return false;
  }
  return true;
}
