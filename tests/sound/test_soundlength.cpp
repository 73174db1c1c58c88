// The length of a sound file without playing it.
#include "sound/SoundLength.h"

#include "common/TempDir.h"
#include "mpegdll/SoundFixtures.h"

#include <gtest/gtest.h>
#include <QFile>

TEST(SoundLength, WavAndMp3FilesTellTheirLength)
{
  struct {
    QString File;
    std::optional<qint64> Ms;
    qint64 Slack;  // an MP3's frames end where its last frame ends
  } const Cases[] = {
      {SoundFixture("tone.wav"), 1000, 0},
      {SoundFixture("tone.mp3"), 1000, 30},
      {SoundFixture("other.mp3"), 500, 30},  // 22.05 kHz
      {SoundFixture("long.mp3"), 20000, 30},
      // Varying bit rate and no header with the length: the frames are counted.
      {SoundFixture("vbr.mp3"), 3000, 60},
      {SoundFixture("corrupt.mp3"), std::nullopt, 0},
      {SoundFixture("sound.ogg"), std::nullopt, 0},  // not a kind the player plays
      {SoundFixture("fehlt.wav"), std::nullopt, 0},
      {SoundFixture(""), std::nullopt, 0},  // a folder
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.File.toStdString());
    const std::optional<qint64> Ms = SoundLengthMs(C.File);
    ASSERT_EQ(Ms.has_value(), C.Ms.has_value());
    if (Ms) {
      EXPECT_NEAR(*Ms, *C.Ms, C.Slack);
    }
    EXPECT_EQ(SoundLengthMs(C.File), Ms) << "asked again";
  }
}

TEST(SoundLength, AFileReplacedOnDiskIsReadAgain)
{
  TTempDir Dir;
  const QString File = Dir.Path(QStringLiteral("Signal.WAV"));
  ASSERT_TRUE(QFile::copy(SoundFixture("tone.wav"), File));
  EXPECT_EQ(SoundLengthMs(File), 1000);
  QFile::remove(File);
  ASSERT_TRUE(QFile::copy(SoundFixture("vbr.wav"), File));
  EXPECT_EQ(SoundLengthMs(File), 3000);
  QFile::remove(File);
  EXPECT_EQ(SoundLengthMs(File), std::nullopt);
}
