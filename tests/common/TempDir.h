/*
 * Each TTempDir owns a fresh temporary folder that goes with it. Write creates any missing
 * subfolders and stores the bytes, and Read returns a whole file.
 */
#pragma once
// A temporary folder per test with helpers to write and read raw files.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

class TTempDir {
public:
  QString Path(const QString& Name = QString()) const { return Name.isEmpty() ? FDir.path() : FDir.filePath(Name); }

  QString Write(const QString& Name, const QByteArray& Bytes) const
  {
    const QString P = Path(Name);
    QDir().mkpath(QFileInfo(P).absolutePath());
    QFile F(P);
    // The path is returned even if opening fails; Read then yields an empty array.
    if (F.open(QIODevice::WriteOnly))
      F.write(Bytes);
    return P;
  }

  static QByteArray Read(const QString& Path)
  {
    QFile F(Path);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
  }

private:
  QTemporaryDir FDir;
};
