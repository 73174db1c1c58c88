// The sound component: which player a file goes to, looping, switching,
// broken files and libraries, and the WAV player behind it.
#include "sound/VYSoundPlayer.h"

#include "common/TempDir.h"
#include "mpegdll/SoundFixtures.h"
#include "sound/AudioOutput.h"
#include "sound/MPEGPlay.h"
#include "sound/WavPlayer.h"
#include "util/VYUtil.h"

#include <gtest/gtest.h>
#include <QFileInfo>

#include <memory>

namespace {

// With no probe installed the player reports no sound, so Play refuses both an MP3 and a WAV, no
// player kind is chosen, and no MP3 wrapper is ever created.
TEST(VYSoundPlayerNoOutput, NothingPlaysAndNothingWaits)
{
  SetSoundCardProbe(nullptr);  // as on a machine without audio output
  TVYSoundPlayer Player;
  EXPECT_FALSE(Player.HasSound());
  for (const char* Name : {"tone.mp3", "tone.wav"}) {
    Player.SetFileName(SoundFixture(Name));
    EXPECT_FALSE(Player.Play()) << Name;
    EXPECT_EQ(Player.PlayerType(), ptNone);
    EXPECT_FALSE(Player.IsPlaying());
  }
  EXPECT_EQ(Player.MP3Player(), nullptr);
}

TEST(VYSoundPlayerNoOutput, TheRealProbeFindsNoFallbackDevice)
{
  // Where no audio output runs (as in CI) the probe must say so, not settle
  // for a silent fallback device.
  InstallSoundCardProbe();
  TVYSoundPlayer Player;
  // The probe is cleared before any check can end the test early, so no later test inherits the
  // real probe.
  SetSoundCardProbe(nullptr);
  if (Player.HasSound())
    GTEST_SKIP() << "this machine has an audio output";
  Player.SetFileName(SoundFixture("tone.wav"));
  EXPECT_FALSE(Player.Play());
}

// A sound output is reported; MP3s go into one PCM file and WAVs into
// another, both as raw 16-bit PCM.
class VYSoundPlayerTest : public ::testing::Test {
protected:
  // The player is built last, so it starts with the probe, the program folder and both PCM outputs
  // already in place.
  void SetUp() override
  {
    SetSoundCardProbe([] { return true; });
    SetAppDirForTesting(ProgramDir());
    TVYSoundPlayer::SetPcmOutputForTesting(Mp3Pcm);
    SystemWavPlayer().SetOutput({"raw", QFile::encodeName(WavPcm)});
    Player = std::make_unique<TVYSoundPlayer>();
  }
  // The player goes first, so anything still playing stops while the test's outputs are set; then
  // every global setting is emptied again for the tests without output.
  void TearDown() override
  {
    Player.reset();
    SystemWavPlayer().Stop();
    SystemWavPlayer().SetOutput({});
    TVYSoundPlayer::SetPcmOutputForTesting(QString());
    SetAppDirForTesting(QString());
    SetSoundCardProbe(nullptr);
  }
  // The copy takes a new name so that its extension, not the fixture's, picks the player.
  QString Copy(const char* Fixture, const QString& Name) const
  {
    const QString Target = Temp.Path(Name);
    QFile::copy(SoundFixture(Fixture), Target);
    return Target;
  }
  // Samples are 16-bit, 2 bytes per channel; one second of stereo at 44.1 kHz is 176400 bytes,
  // giving 44100 frames.
  static qint64 Frames(const QString& Pcm, int Channels = 2) { return QFileInfo(Pcm).size() / (2 * Channels); }
  bool PlayOf(const QString& FileName)
  {
    Player->SetFileName(FileName);
    return Player->Play();
  }

  TTempDir Temp;
  QString Mp3Pcm = Temp.Path(QStringLiteral("mp3.pcm"));
  QString WavPcm = Temp.Path(QStringLiteral("wav.pcm"));
  std::unique_ptr<TVYSoundPlayer> Player;
};

TEST_F(VYSoundPlayerTest, TheExtensionChoosesThePlayer)
{
  // The extension is matched without regard to case ("Tone.MP3", "Ping.Wav"); a corrupt MP3 named
  // ".wav" still goes to the WAV player and fails there, leaving ptWav; a path to no file gets no
  // player at all.
  struct {
    const char* Fixture;
    const char* Name;
    bool Plays;
    TPlayerType Type;
  } Cases[] = {
      {"tone.mp3", "Tone.MP3", true, ptMP3},        {"tone.wav", "Ping.Wav", true, ptWav},
      {"sound.ogg", "sound.ogg", false, ptNone},    {nullptr, "missing.mp3", false, ptNone},
      {"corrupt.mp3", "corrupt.wav", false, ptWav},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // A case without a fixture gets only a path in the temp folder, with no file behind it.
    const QString File = C.Fixture ? Copy(C.Fixture, QLatin1String(C.Name)) : Temp.Path(QLatin1String(C.Name));
    EXPECT_EQ(PlayOf(File), C.Plays);
    EXPECT_EQ(Player->PlayerType(), C.Type);
    if (C.Type == ptWav) {
      EXPECT_EQ(Player->WavPlaying(), C.Plays);
    }
    Player->Stop();
    EXPECT_FALSE(Player->IsPlaying());
  }
}

TEST_F(VYSoundPlayerTest, ALoopedMP3StartsOverFromTheOpenFile)
{
  // The tone lasts one second, so 3 * 44100 frames means at least three passes, all read after the
  // file was gone.
  const QString Mp3 = Copy("tone.mp3", QStringLiteral("loop.mp3"));
  Player->SetLOOP(true);
  ASSERT_TRUE(PlayOf(Mp3));
  ASSERT_TRUE(QFile::remove(Mp3));  // a reopen would fail now
  ASSERT_TRUE(WaitWithEvents([&] { return Frames(Mp3Pcm) >= 3 * 44100; }));
  EXPECT_TRUE(Player->IsPlaying());
  EXPECT_GE(Player->MP3Player()->PlayedXTimes(), 4);
  Player->Stop();
  EXPECT_FALSE(Player->IsPlaying());
  EXPECT_NEAR(AnalysePcm(TTempDir::Read(Mp3Pcm), 2, 44100).PitchHz, 440, 5);
}

TEST_F(VYSoundPlayerTest, AnMP3WithoutLoopEndsOnce)
{
  ASSERT_TRUE(PlayOf(SoundFixture("tone.mp3")));
  ASSERT_TRUE(WaitWithEvents([&] { return !Player->IsPlaying(); }));
  // The wait and the event pass let any late output arrive; exactly 44100 frames shows a single
  // pass and nothing more.
  QThread::msleep(150);
  QCoreApplication::processEvents();
  EXPECT_EQ(Frames(Mp3Pcm), 44100);
  EXPECT_EQ(Player->MP3Player()->PlayedXTimes(), 2);
}

TEST_F(VYSoundPlayerTest, ASecondMP3SwitchesFiles)
{
  ASSERT_TRUE(PlayOf(SoundFixture("long.mp3")));
  TMPEGPlayer* Wrapper = Player->MP3Player();
  ASSERT_TRUE(PlayOf(SoundFixture("other.mp3")));
  EXPECT_EQ(Player->MP3Player(), Wrapper);  // the library stays loaded
  EXPECT_EQ(Wrapper->StreamName(), SoundFixture("other.mp3"));
  ASSERT_TRUE(WaitWithEvents([&] { return !Player->IsPlaying(); }));
  // The PCM file holds only other.mp3, half a second of mono at 22.05 kHz, which is 11025 frames,
  // so nothing of long.mp3 is left in it.
  const TPcmFacts F = AnalysePcm(TTempDir::Read(Mp3Pcm), 1, 22050);
  EXPECT_EQ(F.Frames, 11025);
  EXPECT_NEAR(F.PitchHz, 880, 10);
}

TEST_F(VYSoundPlayerTest, ACorruptMP3DiscardsTheWrapperAndTheNextLoadsAfresh)
{
  // Unlike a missing library, a file that fails to decode drops the wrapper, and the next MP3
  // builds a new one.
  EXPECT_FALSE(PlayOf(SoundFixture("corrupt.mp3")));
  EXPECT_EQ(Player->MP3Player(), nullptr);
  EXPECT_FALSE(Player->IsPlaying());
  EXPECT_TRUE(PlayOf(SoundFixture("tone.mp3")));
  ASSERT_NE(Player->MP3Player(), nullptr);
  EXPECT_TRUE(Player->MP3Player()->DLLLoaded());
}

TEST_F(VYSoundPlayerTest, AMissingLibraryIsReportedToTheCallerButWavStillPlays)
{
  TTempDir Empty;
  // An empty folder holds no library: the first Play reports the failed load, and the second
  // reports that the kept wrapper has no library, with error code 0.
  Player->SetDLLDir(Empty.Path());
  Player->SetFileName(SoundFixture("tone.mp3"));
  try {
    Player->Play();
    ADD_FAILURE() << "no error";
  } catch (const TMPEGError& E) {
    EXPECT_EQ(E.Message(), QStringLiteral("MPEG DLL kann nicht geladen werden"));
  }
  try {
    Player->Play();
    ADD_FAILURE() << "no error";
  } catch (const TMPEGError& E) {
    EXPECT_EQ(E.Message(), QStringLiteral("MPEG DLL nicht geladen"));
    EXPECT_EQ(E.ErrCode(), 0);
  }
  EXPECT_TRUE(PlayOf(SoundFixture("tone.wav")));
  Player.reset();  // releasing a wrapper that never loaded raises nothing
}

TEST_F(VYSoundPlayerTest, AWavCountsAsPlayingUntilStop)
{
  ASSERT_TRUE(PlayOf(SoundFixture("tone.wav")));
  EXPECT_TRUE(Player->WavPlaying());
  // The WAV player sounds without the event loop, so the wait does not process events.
  ASSERT_TRUE(WaitWithoutEvents([] { return !SystemWavPlayer().IsSounding(); }));
  const TPcmFacts F = AnalysePcm(TTempDir::Read(WavPcm), 2, 44100);
  EXPECT_EQ(F.Frames, 44100);
  EXPECT_NEAR(F.PitchHz, 440, 5);
  // IsPlaying stays true after the sound has ended.
  EXPECT_TRUE(Player->IsPlaying());  // the end of a WAV is not noticed

  Player->TogglePlay();  // so toggling a finished WAV stops instead of playing
  EXPECT_FALSE(Player->IsPlaying());
  EXPECT_FALSE(SystemWavPlayer().IsSounding());
  EXPECT_EQ(Frames(WavPcm), 44100);
}

TEST_F(VYSoundPlayerTest, ALoopedWavRepeatsUntilStopped)
{
  Player->SetLOOP(true);
  ASSERT_TRUE(PlayOf(SoundFixture("tone.wav")));
  ASSERT_TRUE(WaitWithoutEvents([&] { return Frames(WavPcm) >= 3 * 44100; }));
  EXPECT_TRUE(SystemWavPlayer().IsSounding());
  Player->Stop();
  EXPECT_FALSE(SystemWavPlayer().IsSounding());
  EXPECT_FALSE(Player->WavPlaying());
  // A count that stays the same after 20 ms shows that Stop ended the looping output, not just the
  // flag.
  const qint64 Stopped = Frames(WavPcm);
  QThread::msleep(20);
  EXPECT_EQ(Frames(WavPcm), Stopped);
}

TEST_F(VYSoundPlayerTest, StopStopsOnlyTheKindStartedLast)
{
  SystemWavPlayer().SetOutput({"test", {}});  // a looping WAV into the void
  Player->SetLOOP(true);
  // First half: a looping WAV, then an MP3; Stop ends only the MP3 and the WAV keeps sounding.
  ASSERT_TRUE(PlayOf(SoundFixture("tone.wav")));
  Player->SetLOOP(false);
  ASSERT_TRUE(PlayOf(SoundFixture("long.mp3")));
  Player->Stop();
  EXPECT_FALSE(Player->IsPlaying());
  EXPECT_TRUE(SystemWavPlayer().IsSounding());

  // Second half: a looping MP3, then a WAV; Stop silences the WAV while the MP3 still counts as
  // started.
  Player->SetLOOP(true);
  ASSERT_TRUE(PlayOf(SoundFixture("long.mp3")));
  ASSERT_TRUE(PlayOf(SoundFixture("tone.wav")));
  Player->Stop();
  EXPECT_FALSE(SystemWavPlayer().IsSounding());
  EXPECT_TRUE(Player->MP3Player()->PlayStarted());
}

TEST_F(VYSoundPlayerTest, DestroyingThePlayerWhileAnMP3PlaysStopsIt)
{
  Player->SetLOOP(true);
  ASSERT_TRUE(PlayOf(SoundFixture("long.mp3")));
  Player.reset();
  // A file size that does not grow after destruction shows the looping MP3 was stopped by the
  // player's destructor.
  const qint64 Size = QFileInfo(Mp3Pcm).size();
  QThread::msleep(20);
  EXPECT_EQ(QFileInfo(Mp3Pcm).size(), Size);
}

}  // namespace

namespace {

// Needs a real audio output; tests/mpegdll/check_real_output.sh runs it
// against a recorded PulseAudio null sink.
TEST(VYSoundPlayerRealOutput, DISABLED_PlaysAWavThenAnMP3)
{
  // The player lives in its own scope, so it is destroyed before the program folder and the probe
  // are reset.
  InstallSoundCardProbe();
  SetAppDirForTesting(ProgramDir());
  {
    TVYSoundPlayer Player;
    ASSERT_TRUE(Player.HasSound());
    Player.SetFileName(SoundFixture("tone.wav"));
    ASSERT_TRUE(Player.Play());
    EXPECT_TRUE(WaitWithoutEvents([] { return !SystemWavPlayer().IsSounding(); }));
    Player.Stop();
    Player.SetFileName(SoundFixture("other.mp3"));
    ASSERT_TRUE(Player.Play());
    EXPECT_TRUE(WaitWithEvents([&] { return !Player.IsPlaying(); }));
  }
  SetAppDirForTesting(QString());
  SetSoundCardProbe(nullptr);
}

}  // namespace
