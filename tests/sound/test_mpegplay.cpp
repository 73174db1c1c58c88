// The decoder-library wrapper: loading the library, its errors, and polling
// for the end of play.
#include "sound/MPEGPlay.h"

#include "common/TempDir.h"
#include "mpegdll/SoundFixtures.h"
#include "util/VYUtil.h"

#include <gtest/gtest.h>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// Call must throw TMPEGError with exactly Code and Msg. No throw records a failure, and other
// exception types leave the test.
template <class F>
void ExpectMpegError(F Call, int Code, const QString& Msg)
{
  try {
    Call();
    ADD_FAILURE() << "no TMPEGError raised";
  } catch (const TMPEGError& E) {
    EXPECT_EQ(E.ErrCode(), Code);
    EXPECT_EQ(E.Message(), Msg);
  }
}

const QString NotLoaded = QStringLiteral("MPEG DLL nicht geladen");

// In every case the player ends up unloaded with LastError 0, and later calls raise the not-loaded
// error with code 0. A missing export already reports it from Init.
TEST(MPEGPlayerLoad, ALibraryThatCannotServeIsRefused)
{
  TTempDir Empty;
  struct {
    const char* Name;
    QString Dir;
    int Code;
    QString Msg;
  } Cases[] = {
      {"missing", Empty.Path(), 0, QStringLiteral("MPEG DLL kann nicht geladen werden")},
      {"an export missing", StubDllDir("incomplete"), 0, NotLoaded},
      {"init fails", StubDllDir("failing"), 1, QStringLiteral("Interner Decoder Fehler")},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMPEGPlayer Player;
    Player.SetPathToDLL(C.Dir);
    Player.SetStreamName(SoundFixture("tone.mp3"));
    ExpectMpegError([&] { Player.Init(); }, C.Code, C.Msg);
    EXPECT_FALSE(Player.DLLLoaded());
    EXPECT_EQ(Player.LastError(), 0);
    ExpectMpegError([&] { Player.Play(); }, 0, NotLoaded);
    ExpectMpegError([&] { Player.Deinit(); }, 0, NotLoaded);
  }
}

// PathToDLL works with or without a trailing slash. When it is empty, the program folder set by
// SetAppDirForTesting is searched.
TEST(MPEGPlayerLoad, FindsTheLibraryInItsFolderOrTheProgramFolder)
{
  struct {
    const char* Name;
    QString PathToDLL, AppDir;
  } Cases[] = {
      {"folder", ProgramDir(), QString()},
      {"folder with slash", ProgramDir() + QLatin1Char('/'), QString()},
      {"program folder", QString(), ProgramDir()},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    SetAppDirForTesting(C.AppDir);
    TMPEGPlayer Player;
    Player.SetPathToDLL(C.PathToDLL);
    EXPECT_NO_THROW(Player.Init());
    EXPECT_TRUE(Player.DLLLoaded());
    EXPECT_NO_THROW(Player.Deinit());
    EXPECT_FALSE(Player.DLLLoaded());
  }
  // Resetting the override keeps later tests from seeing this program folder.
  SetAppDirForTesting(QString());
}

TEST(MPEGPlayerProps, OutputDeviceAndPriority)
{
  TMPEGPlayer Player;
  Player.SetOutputDevice(pcmfile);
  EXPECT_EQ(Player.OutputDevice(), wavemapper);  // a PCM file needs its name first
  Player.SetOutFilename(QStringLiteral("/tmp/x.pcm"));
  Player.SetOutputDevice(pcmfile);
  EXPECT_EQ(Player.OutputDevice(), pcmfile);
  EXPECT_EQ(Player.PlayerPriority(), TPlayPriority::Normal);
  // Every priority from 0 up to TimeCritical must read back unchanged.
  for (int P = 0; P <= int(TPlayPriority::TimeCritical); ++P) {
    Player.SetPlayerPriority(TPlayPriority(P));
    EXPECT_EQ(Player.PlayerPriority(), TPlayPriority(P));
  }
  // A timer frequency of 0 turns timer use off.
  Player.SetTimerFreq(0);
  EXPECT_FALSE(Player.UseTimer());
}

// An MP3 in memory read through the stream events, slowly or only once the
// test opens the gate, so that a play lasts long enough to act on it.
struct TSlowStream {
  // Each read waits Delay ms, and only while Gate is open, so a play lasts long enough to pause,
  // stop or destroy it.
  explicit TSlowStream(const char* Fixture = "long.mp3", int Delay = 2)
      : Data(TTempDir::Read(SoundFixture(Fixture))), DelayMs(Delay)
  {
  }
  QByteArray Data;
  int DelayMs;
  // Gate and Reads are atomic because the library's thread reads Gate and increments Reads while
  // the test thread sets or polls them.
  std::atomic<bool> Gate{true};
  qint64 Pos = 0;
  std::atomic<int> Reads{0};
  int Closes = 0;

  void Attach(TMPEGPlayer& P)
  {
    P.SetResource(true);
    // The stream handle is the TSlowStream itself, and OnCloseStream checks that the same handle
    // comes back.
    P.OnOpenStream = [this](TMPEGPlayer*, bool& CannotSeek, void*& Stream) {
      CannotSeek = true;
      Stream = this;
    };
    P.OnCloseStream = [this](TMPEGPlayer*, void* Stream) {
      EXPECT_EQ(Stream, this);
      ++Closes;
    };
    // Rewinding to 0 lets Play on an already open stream play it again from the start.
    P.OnRestartStream = [this](TMPEGPlayer*, void*, bool& Ok) {
      Pos = 0;
      Ok = true;
    };
    P.OnReadStream = [this](TMPEGPlayer*, void*, void* Buffer, int BytesToRead, int& BytesRead, bool& Ok) {
      while (!Gate)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::this_thread::sleep_for(std::chrono::milliseconds(DelayMs));
      ++Reads;
      // BytesRead is capped at what remains, so at the end of Data the callback returns 0 bytes
      // while still reporting Ok.
      BytesRead = int(std::min<qint64>(BytesToRead, Data.size() - Pos));
      std::memcpy(Buffer, Data.constData() + Pos, size_t(BytesRead));
      Pos += BytesRead;
      Ok = true;
    };
  }
};

class MPEGPlayerTest : public ::testing::Test {
protected:
  // OutFilename is set before pcmfile, because SetOutputDevice keeps wavemapper while no output
  // file name is set. The played sound lands in out.pcm for analysis.
  void SetUp() override
  {
    Player = std::make_unique<TMPEGPlayer>();
    Player->SetPathToDLL(ProgramDir());
    Player->SetOutFilename(Pcm);
    Player->SetOutputDevice(pcmfile);
    Player->OnPlayEnd = [this](QObject* Sender) {
      EXPECT_EQ(Sender, Player.get());
      ++PlayEnds;
    };
    ASSERT_NO_THROW(Player->Init());
  }
  // The PCM output is analysed as 2 channels at 44100 Hz.
  TPcmFacts PcmFacts() const { return AnalysePcm(TTempDir::Read(Pcm), 2, 44100); }
  // PlayEnded reflects the library's own end, which the timer tick has not yet seen.
  bool LibraryDone() { return Player->PlayEnded(); }

  TTempDir Temp;
  QString Pcm = Temp.Path(QStringLiteral("out.pcm"));
  std::unique_ptr<TMPEGPlayer> Player;
  int PlayEnds = 0;
};

TEST_F(MPEGPlayerTest, TheFirstTickAfterTheEndReportsIt)
{
  int LastPos = -1, LastLen = -1;
  Player->OnPosUpdate = [&](int Position, int Length) {
    LastPos = Position;
    LastLen = Length;
  };
  TSlowStream S("tone.mp3", 0);
  S.Attach(*Player);
  Player->Open();
  S.Gate = false;  // holds the library's thread back until the checks below are done
  Player->Play();
  EXPECT_TRUE(Player->PlayStarted());
  // Open counted 1 play and Play counted another, giving 2.
  EXPECT_EQ(Player->PlayedXTimes(), 2);
  EXPECT_TRUE(Player->PosUpdateTimer()->isActive());
  EXPECT_EQ(Player->PosUpdateTimer()->interval(), 100);

  // Without the event loop no tick comes: the end waits for the next one.
  S.Gate = true;
  // Without the event loop no timer tick arrives, so OnPlayEnd fires only once UpdateTimer is
  // called by hand.
  ASSERT_TRUE(WaitWithoutEvents([this] { return LibraryDone(); }));
  EXPECT_EQ(PlayEnds, 0);
  Player->UpdateTimer();
  EXPECT_EQ(PlayEnds, 1);
  EXPECT_FALSE(Player->PlayStarted());
  EXPECT_FALSE(Player->PosUpdateTimer()->isActive());
  EXPECT_FALSE(Player->GetPlayStopped());  // the flag was cleared for OnPlayEnd
  EXPECT_NEAR(LastPos, 1000, 30);
  EXPECT_NEAR(LastLen, 1000, 30);

  const TPcmFacts F = PcmFacts();
  // One second of tone at 44100 Hz gives 44100 frames, with a pitch near 440 Hz.
  EXPECT_EQ(F.Frames, 44100);
  EXPECT_NEAR(F.PitchHz, 440, 5);

  // Playing again restarts the open stream.
  Player->Play();
  EXPECT_EQ(Player->PlayedXTimes(), 3);
  ASSERT_TRUE(WaitWithEvents([this] { return PlayEnds == 2; }));
  // The second play appends to the same PCM file, doubling the frames.
  EXPECT_EQ(PcmFacts().Frames, 2 * 44100);
  Player.reset();  // closes the stream while S still exists
}

TEST_F(MPEGPlayerTest, WithoutOnPlayEndTheFlagStaysForPlayStopped)
{
  // With no OnPlayEnd handler, the stopped flag stays set for callers to poll, and the mode falls
  // back to opened.
  Player->OnPlayEnd = nullptr;
  Player->SetStreamName(SoundFixture("tone.mp3"));
  Player->Play();
  ASSERT_TRUE(WaitWithoutEvents([this] { return LibraryDone(); }));
  Player->UpdateTimer();
  EXPECT_FALSE(Player->PlayStarted());
  EXPECT_TRUE(Player->GetPlayStopped());
  EXPECT_EQ(Player->GetPlayMode(), plmOpened);
}

TEST_F(MPEGPlayerTest, WrongRequestsRaiseTheirMessages)
{
  struct {
    const char* Name;
    std::function<void()> Call;
    int Code;
    const char* Msg;
  } Cases[] = {
      {"open without stream name", [&] { Player->Open(); }, 254,
       "Nicht spezifizierter Stream kann nicht abgespielt werden"},
      {"pause before play", [&] { Player->Pause(true); }, 2, "Ungültiger Modus"},
      {"restart before open", [&] { Player->Restart(); }, 2, "Ungültiger Modus"},
      {"not MPEG audio",
       [&] {
         Player->SetStreamName(SoundFixture("corrupt.mp3"));
         Player->Play();
       },
       3, "Eingangs-Stream Fehler"},
      {"missing file",
       [&] {
         Player->SetStreamName(Temp.Path(QStringLiteral("nix.mp3")));
         Player->Open();
       },
       3, "Eingangs-Stream Fehler"},
      {"PCM file in a missing folder",
       [&] {
         Player->SetStreamName(SoundFixture("tone.mp3"));
         Player->SetOutFilename(Temp.Path(QStringLiteral("missing/out.pcm")));
         Player->Play();
       },
       5, "Fehler im Ausgabegerät"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    ExpectMpegError(C.Call, C.Code, QString::fromUtf8(C.Msg));
    // Every failing request leaves the player not started.
    EXPECT_FALSE(Player->PlayStarted());
  }
  Player->Pause(false);  // only clears the flag
  EXPECT_FALSE(Player->Paused());
}

TEST_F(MPEGPlayerTest, ANewStreamNameClosesTheOpenStream)
{
  Player->SetStreamName(SoundFixture("tone.mp3"));
  Player->Open();
  EXPECT_TRUE(Player->Opened());
  EXPECT_EQ(Player->PlayedXTimes(), 1);
  Player->SetStreamName(SoundFixture("other.mp3"));
  EXPECT_FALSE(Player->Opened());
  // A new stream name closes the old stream and resets the play count. The 22050 Hz frequency
  // shows the new file was opened.
  EXPECT_EQ(Player->PlayedXTimes(), 0);
  Player->Open();
  EXPECT_EQ(Player->GetFrequency(), 22050);
}

TEST_F(MPEGPlayerTest, PauseResumeAndStopAStream)
{
  TSlowStream S;
  S.Attach(*Player);
  Player->Play();
  // Waiting for more than 3 reads ensures playback is underway. Play while paused resumes rather
  // than restarting.
  ASSERT_TRUE(WaitWithoutEvents([&] { return S.Reads > 3; }));
  Player->Pause(true);
  EXPECT_TRUE(Player->Paused());
  EXPECT_EQ(Player->GetPlayMode(), plmPaused);
  Player->Play();  // resumes
  EXPECT_FALSE(Player->Paused());
  EXPECT_EQ(Player->GetPlayMode(), plmPlaying);
  Player->Stop();
  EXPECT_FALSE(Player->PlayStarted());
  EXPECT_EQ(Player->GetPlayMode(), plmStopped);
  Player->Close();
  // Close ends the stream through OnCloseStream exactly once.
  EXPECT_EQ(S.Closes, 1);
}

TEST_F(MPEGPlayerTest, DestroyingThePlayerWhileItPlaysEndsTheLibraryThread)
{
  TSlowStream S;
  S.Attach(*Player);
  Player->Play();
  ASSERT_TRUE(WaitWithoutEvents([&] { return S.Reads > 3; }));
  Player.reset();
  // The read count frozen over 30 ms shows the library thread stopped with the player, and the
  // stream was closed once.
  const int Reads = S.Reads;
  QThread::msleep(30);
  EXPECT_EQ(S.Reads, Reads);
  EXPECT_EQ(S.Closes, 1);
}

}  // namespace
