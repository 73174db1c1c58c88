/*
 * Measures a WAV or MP3 file's playing time in milliseconds without playing it. SoundLengthMs
 * first checks that the path is a file with one of the two extensions. It then looks for a cached
 * result under a mutex. On a miss it reads the file outside the lock, through libsndfile or
 * mpg123, and stores the result. Cache entries are keyed by absolute path and are only valid while
 * the file's size and modification time match. Both readers turn a frame count and a sample rate
 * into milliseconds through one shared helper.
 */
#include "sound/SoundLength.h"

#include "util/VYUtil.h"

#include <mpg123.h>
#include <sndfile.h>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {
std::optional<qint64> Milliseconds(qint64 Frames, long Rate)
{
  if (Frames <= 0 || Rate <= 0)
    return std::nullopt;
  // Integer division drops any remainder. For example, 66150 frames at 44100 Hz gives
  // 66150*1000/44100 = 1500 ms, and a zero or negative count or rate gives nothing.
  return Frames * 1000 / Rate;
}

std::optional<qint64> WavLength(const QString& FileName)
{
  SF_INFO Info{};
  SNDFILE* Sound = sf_open(QFile::encodeName(FileName).constData(), SFM_READ, &Info);
  if (!Sound)
    return std::nullopt;
  sf_close(Sound);
  return Milliseconds(Info.frames, Info.samplerate);
}

std::optional<qint64> Mp3Length(const QString& FileName)
{
  // mpg123_init runs only once, on the first MP3. If it fails, every later MP3 returns nothing
  // without trying again.
  static const bool Ready = mpg123_init() == MPG123_OK;
  if (!Ready)
    return std::nullopt;
  mpg123_handle* Mh = mpg123_new(nullptr, nullptr);
  if (!Mh)
    return std::nullopt;
  // Broken frames are skipped quietly: the length is all that is asked.
  mpg123_param(Mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  std::optional<qint64> Ms;
  if (mpg123_open(Mh, QFile::encodeName(FileName).constData()) == MPG123_OK) {
    long Rate = 0;
    int Channels = 0, Encoding = 0;
    // Scanning counts every frame; the header alone may guess.
    if (mpg123_scan(Mh) == MPG123_OK && mpg123_getformat(Mh, &Rate, &Channels, &Encoding) == MPG123_OK)
      Ms = Milliseconds(qint64(mpg123_length(Mh)), Rate);
    mpg123_close(Mh);
  }
  mpg123_delete(Mh);
  return Ms;
}

struct TKnownLength {
  qint64 Size = -1;
  QDateTime Modified;
  std::optional<qint64> Ms;
};
}

std::optional<qint64> SoundLengthMs(const QString& FileName)
{
  const QFileInfo Info(FileName);
  if (!Info.isFile())
    return std::nullopt;
  const QString Ext = ExtractFileExt(FileName);
  const bool Mp3 = SameText(Ext, QStringLiteral(".mp3"));
  if (!Mp3 && !SameText(Ext, QStringLiteral(".wav")))
    return std::nullopt;

  static QMutex Mutex;
  static QHash<QString, TKnownLength> Known;
  const QString Key = Info.absoluteFilePath();
  const qint64 Size = Info.size();
  const QDateTime Modified = Info.lastModified();
  {
    QMutexLocker Lock(&Mutex);
    const auto It = Known.constFind(Key);
    if (It != Known.constEnd() && It->Size == Size && It->Modified == Modified)
      return It->Ms;
  }
  // Read outside the lock: an MP3 is scanned to its end.
  const std::optional<qint64> Ms = Mp3 ? Mp3Length(FileName) : WavLength(FileName);
  QMutexLocker Lock(&Mutex);
  // A failed read (nullopt) is cached as well, so a broken file is not decoded again until its
  // size or modification time changes.
  Known.insert(Key, {Size, Modified, Ms});
  return Ms;
}
