// The decoder library through its exported calls, as the player sees them.
#include "MpegDllApi.h"
#include "common/TempDir.h"
#include "mpegdll/SoundFixtures.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {

// Holds the dlopen handle and one pointer per export, found by the exported name.
struct TMpegDll {
  void* H = nullptr;
  TMpegInit init = nullptr;
  TMpegDeinit deinit = nullptr;
  TMpegOpen Open = nullptr;
  TMpegPause Pause = nullptr;
  TMpegRestart Restart = nullptr;
  TMpegStop Stop = nullptr;
  TMpegSetPriority SetPriority = nullptr;
  TMpegSetOutputDevice SetOutputDevice = nullptr;
  TMpegPlay Play = nullptr;
  TMpegClose Close = nullptr;
  TMpegGetValue GetFrequency = nullptr, GetBitrate = nullptr, GetLayer = nullptr, GetPlayerMode = nullptr,
                GetCurrentPos = nullptr, GetLength = nullptr;
  TMpegResetPlayerMode ResetPlayerMode = nullptr;
  TMpegSeek Seek = nullptr;
  TMpegLastError LastError = nullptr;

  template <class T>
  void Get(T& F, const char* Name)
  {
    // An ASSERT in a void helper returns from Get only, so Load carries on. This is why SetUp
    // wraps Load in ASSERT_NO_FATAL_FAILURE.
    F = reinterpret_cast<T>(dlsym(H, Name));
    ASSERT_NE(F, nullptr) << Name;
  }

  void Load()
  {
    // RTLD_NOW resolves every symbol at once. RTLD_LOCAL keeps the library's symbols out of later
    // lookups by other libraries.
    H = dlopen(QFile::encodeName(ProgramDir() + QStringLiteral("/libmpegdll.so")).constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(H, nullptr) << dlerror();
    Get(init, "init");
    Get(deinit, "deinit");
    Get(Open, "Open");
    Get(Pause, "Pause");
    Get(Restart, "Restart");
    Get(Stop, "Stop");
    Get(SetPriority, "SetPriority");
    Get(SetOutputDevice, "SetOutputDevice");
    Get(Play, "Play");
    Get(Close, "Close");
    Get(GetFrequency, "GetFrequency");
    Get(GetBitrate, "GetBitrate");
    Get(GetLayer, "GetLayer");
    Get(GetPlayerMode, "GetPlayerMode");
    Get(GetCurrentPos, "GetCurrentPos");
    Get(GetLength, "GetLength");
    Get(ResetPlayerMode, "ResetPlayerMode");
    Get(Seek, "Seek");
    Get(LastError, "LastError");
  }
};

// An MP3 in memory served through the stream callbacks; each read can be
// slowed down so that a play lasts long enough to act on it.
struct TMemStream {
  QByteArray Data;
  // The read position in Data. The seek and restart callbacks change it.
  qint64 Pos = 0;
  bool CannotSeek = false;
  int ReadDelayMs = 0;
  // Atomic because the decoder thread counts reads while the test thread polls the count.
  std::atomic<int> Reads{0};
  int Closes = 0;
  int Restarts = 0;

  static TMemStream* Of(void* P) { return static_cast<TMemStream*>(P); }
  // The User pointer given to Open becomes the stream handle, which every later callback receives
  // as Stream.
  static void OpenCB(void* User, bool* CannotSeek, void** Stream)
  {
    *CannotSeek = Of(User)->CannotSeek;
    *Stream = User;
  }
  static void CloseCB(void*, void* Stream) { ++Of(Stream)->Closes; }
  // Rewinds to the start and always reports success. The count shows whether the decoder asked for
  // a restart.
  static void RestartCB(void*, void* Stream, bool* Ok)
  {
    ++Of(Stream)->Restarts;
    Of(Stream)->Pos = 0;
    *Ok = true;
  }
  static void ReadCB(void*, void* Stream, void* Buffer, int32_t BytesToRead, int32_t* BytesRead, bool* Ok)
  {
    TMemStream* S = Of(Stream);
    if (S->ReadDelayMs)
      std::this_thread::sleep_for(std::chrono::milliseconds(S->ReadDelayMs));
    ++S->Reads;
    // Reads as much as remains, so a read at the end gives 0 bytes and still reports Ok.
    const qint64 N = std::min<qint64>(BytesToRead, S->Data.size() - S->Pos);
    std::memcpy(Buffer, S->Data.constData() + S->Pos, size_t(N));
    S->Pos += N;
    *BytesRead = int32_t(N);
    *Ok = true;
  }
  static void SeekCB(void*, void* Stream, int64_t Distance, int32_t MoveMethod, int64_t* NewPosition)
  {
    TMemStream* S = Of(Stream);
    // 0 seeks from the start, 1 from the current position, anything else from the end. For
    // example, with Pos 200 and Distance -300 under method 1, the target is -100. That is refused
    // with -1, and Pos stays unchanged.
    const qint64 Base = MoveMethod == 0 ? 0 : MoveMethod == 1 ? S->Pos : S->Data.size();
    const qint64 Target = Base + Distance;
    if (Target < 0 || Target > S->Data.size()) {
      *NewPosition = -1;
      return;
    }
    S->Pos = Target;
    *NewPosition = Target;
  }
  static void SizeCB(void*, void* Stream, int64_t* Size) { *Size = Of(Stream)->Data.size(); }
};

class MpegDllTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(Dll.Load());
    // init must succeed, otherwise every call fails with mpegErrMode.
    ASSERT_TRUE(Dll.init());
  }
  void TearDown() override
  {
    // H stays null when dlopen failed, and then there is nothing to release.
    if (Dll.H) {
      Dll.deinit();
      dlclose(Dll.H);
    }
  }

  void OpenFile(const QString& FileName)
  {
    // Stream flag 0 with no callbacks reads the named file.
    Dll.Open(QFile::encodeName(FileName).constData(), 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  }
  void OpenStream(TMemStream& S)
  {
    // Stream flag 1 routes every read through S. S must outlive the open stream, until Close or
    // deinit.
    Dll.Open(nullptr, 1, &TMemStream::OpenCB, &TMemStream::CloseCB, &TMemStream::RestartCB, &TMemStream::ReadCB,
             &TMemStream::SeekCB, &TMemStream::SizeCB, &S);
  }
  // Plays the open stream into the PCM file and waits for its end.
  void PlayToEnd(int StartPos = 0, int EndPos = 0)
  {
    Dll.SetOutputDevice(mpegDevPcmFile, QFile::encodeName(Pcm).constData());
    ASSERT_EQ(Dll.LastError(), 0);
    // Ended is the flag that the decoder sets when play reaches its end.
    ASSERT_EQ(Dll.Play(StartPos, EndPos, &Ended), 0) << Dll.LastError();
    // Ended is written by the decoder thread, so it is read through an atomic reference.
    ASSERT_TRUE(WaitWithoutEvents([this] { return std::atomic_ref<uint8_t>(Ended).load() != 0; }));
  }
  TPcmFacts PcmFacts(int Channels = 2, int Rate = 44100) const
  {
    return AnalysePcm(TTempDir::Read(Pcm), Channels, Rate);
  }

  TMpegDll Dll;
  TTempDir Temp;
  // Declared after Temp, so the temporary folder exists when the path is built.
  QString Pcm = Temp.Path(QStringLiteral("out.pcm"));
  uint8_t Ended = 0;
};

TEST_F(MpegDllTest, DecodesTheWholeFileIntoPcm)
{
  OpenFile(SoundFixture("tone.mp3"));
  ASSERT_EQ(Dll.LastError(), 0);
  // 44100 frames at 44100 Hz last one second, and GetLength and GetCurrentPos give about 1000, so
  // positions are in milliseconds.
  EXPECT_EQ(Dll.GetFrequency(), 44100);
  EXPECT_EQ(Dll.GetLayer(), 3);
  EXPECT_EQ(Dll.GetBitrate(), 128);
  EXPECT_NEAR(Dll.GetLength(), 1000, 30);
  EXPECT_EQ(Dll.GetPlayerMode(), mpegOpened);

  ASSERT_NO_FATAL_FAILURE(PlayToEnd());
  const TPcmFacts F = PcmFacts();
  EXPECT_EQ(F.Frames, 44100);  // encoder delay and padding are trimmed
  EXPECT_GT(F.Rms, 0.3);       // the 440 Hz tone at half scale, not silence
  EXPECT_NEAR(F.PitchHz, 440, 5);
  EXPECT_EQ(Dll.GetPlayerMode(), mpegStopped);
  EXPECT_NEAR(Dll.GetCurrentPos(), 1000, 30);

  // The first reset turns stopped back into opened and returns 1. A second reset finds nothing to
  // do and returns 0.
  EXPECT_EQ(Dll.ResetPlayerMode(), 1);
  EXPECT_EQ(Dll.ResetPlayerMode(), 0);
  EXPECT_EQ(Dll.GetPlayerMode(), mpegOpened);
}

TEST_F(MpegDllTest, PlayRangeAndSeekChooseWhatIsPlayed)
{
  struct {
    const char* Name;
    int SeekTo, StartPos, EndPos;
    qint64 Frames;
  } Cases[] = {
      {"end position", 0, 0, 500, 22050},
      {"start position", 0, 19000, 0, 44100},
      {"seek before playing", 18000, 0, 0, 2 * 44100},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // PlayToEnd waits for a non-zero Ended, so each case has to clear it first.
    Ended = 0;
    OpenFile(SoundFixture("long.mp3"));
    if (C.SeekTo) {
      Dll.Seek(C.SeekTo);
      EXPECT_EQ(Dll.LastError(), 0);
      EXPECT_NEAR(Dll.GetCurrentPos(), C.SeekTo, 30);
    }
    ASSERT_NO_FATAL_FAILURE(PlayToEnd(C.StartPos, C.EndPos));
    Dll.Close();  // Close truncates nothing: the next play opens the PCM file afresh
    EXPECT_NEAR(double(PcmFacts().Frames), double(C.Frames), 1152);
  }
}

TEST_F(MpegDllTest, EveryCallLeavesItsErrorCode)
{
  uint8_t Flag = 0;
  TMemStream Unseekable;
  Unseekable.Data = TTempDir::Read(SoundFixture("tone.mp3"));
  Unseekable.CannotSeek = true;
  const QByteArray BadFolder = QFile::encodeName(Temp.Path(QStringLiteral("missing/out.pcm")));
  struct {
    const char* Name;
    std::function<void()> Call;
    int Code;
  } Cases[] = {
      {"play before open", [&] { EXPECT_NE(Dll.Play(0, 0, &Flag), 0); }, mpegErrMode},
      {"restart before open", [&] { Dll.Restart(); }, mpegErrMode},
      {"missing file", [&] { OpenFile(Temp.Path(QStringLiteral("nix.mp3"))); }, mpegErrInput},
      {"not MPEG audio", [&] { OpenFile(SoundFixture("corrupt.mp3")); }, mpegErrInput},
      {"stream without handle",
       [&] { Dll.Open(nullptr, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); }, mpegErrInput},
      {"pause before play",
       [&] {
         OpenFile(SoundFixture("tone.mp3"));
         Dll.Pause(0);
       },
       mpegErrMode},
      {"continue when not paused",
       [&] {
         OpenFile(SoundFixture("tone.mp3"));
         Dll.Pause(1);
       },
       mpegErrMode},
      {"seek on a stream that cannot seek",
       [&] {
         OpenStream(Unseekable);
         Dll.Seek(100);
       },
       mpegErrNoSeek},
      {"PCM file without name", [&] { Dll.SetOutputDevice(mpegDevPcmFile, ""); }, mpegErrOutput},
      {"unknown device", [&] { Dll.SetOutputDevice(7, "x"); }, mpegErrOutput},
      {"PCM file in a missing folder",
       [&] {
         OpenFile(SoundFixture("tone.mp3"));
         Dll.SetOutputDevice(mpegDevPcmFile, BadFolder.constData());
         EXPECT_NE(Dll.Play(0, 0, &Flag), 0);
       },
       mpegErrOutput},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    C.Call();
    EXPECT_EQ(Dll.LastError(), C.Code);
    Dll.GetFrequency();  // a call that succeeds clears it
    EXPECT_EQ(Dll.LastError(), 0);
    Dll.Close();
  }
  // None of these plays started, so the end flag was never set.
  EXPECT_EQ(Flag, 0);
}

TEST_F(MpegDllTest, StreamModeDecodesLikeAFile)
{
  OpenFile(SoundFixture("tone.mp3"));
  ASSERT_NO_FATAL_FAILURE(PlayToEnd());
  Dll.Close();
  // The PCM written from the file is the reference for the stream run.
  const QByteArray FromFile = TTempDir::Read(Pcm);

  TMemStream S;
  S.Data = TTempDir::Read(SoundFixture("tone.mp3"));
  OpenStream(S);
  ASSERT_EQ(Dll.LastError(), 0);
  EXPECT_NEAR(Dll.GetLength(), 1000, 30);
  Ended = 0;
  ASSERT_NO_FATAL_FAILURE(PlayToEnd());
  Dll.Close();
  EXPECT_EQ(TTempDir::Read(Pcm), FromFile);
  // Close reaches the stream through CloseCB exactly once.
  EXPECT_EQ(S.Closes, 1);
}

TEST_F(MpegDllTest, RestartPlaysTheOpenStreamAgainWithoutReopening)
{
  // The file is gone after the first play: only the open stream can restart.
  const QString Copy = Temp.Path(QStringLiteral("copy.mp3"));
  ASSERT_TRUE(QFile::copy(SoundFixture("tone.mp3"), Copy));
  OpenFile(Copy);
  ASSERT_NO_FATAL_FAILURE(PlayToEnd());
  ASSERT_TRUE(QFile::remove(Copy));
  Ended = 0;
  Dll.Restart();
  ASSERT_EQ(Dll.LastError(), 0);
  // Restart plays again without the deleted file. The PCM file then holds both plays, 2 * 44100
  // frames.
  ASSERT_TRUE(WaitWithoutEvents([this] { return std::atomic_ref<uint8_t>(Ended).load() != 0; }));
  Dll.Close();
  const TPcmFacts F = PcmFacts();
  EXPECT_EQ(F.Frames, 2 * 44100);
  EXPECT_NEAR(F.PitchHz, 440, 5);

  // A stream that cannot seek is asked to start over.
  TMemStream S;
  S.Data = TTempDir::Read(SoundFixture("tone.mp3"));
  S.CannotSeek = true;
  OpenStream(S);
  Ended = 0;
  ASSERT_NO_FATAL_FAILURE(PlayToEnd());
  Ended = 0;
  Dll.Restart();
  ASSERT_EQ(Dll.LastError(), 0);
  ASSERT_TRUE(WaitWithoutEvents([this] { return std::atomic_ref<uint8_t>(Ended).load() != 0; }));
  Dll.Close();
  // A stream that cannot seek is rewound through RestartCB exactly once.
  EXPECT_EQ(S.Restarts, 1);
  EXPECT_NEAR(double(PcmFacts().Frames), 2 * 44100.0, 1152);
}

TEST_F(MpegDllTest, PauseContinueAndStopActOnTheRunningPlay)
{
  TMemStream S;
  S.Data = TTempDir::Read(SoundFixture("long.mp3"));
  // Delaying each read by 2 ms makes the long file play long enough to be paused and stopped. More
  // than 5 reads shows that decoding is under way.
  S.ReadDelayMs = 2;
  OpenStream(S);
  Dll.SetOutputDevice(mpegDevPcmFile, QFile::encodeName(Pcm).constData());
  ASSERT_EQ(Dll.Play(0, 0, &Ended), 0);
  ASSERT_TRUE(WaitWithoutEvents([&] { return S.Reads > 5; }));

  Dll.Pause(0);
  EXPECT_EQ(Dll.LastError(), 0);
  EXPECT_EQ(Dll.GetPlayerMode(), mpegPaused);
  // The first wait lets a read in progress finish. No reads may follow after that.
  QThread::msleep(30);
  const int ReadsPaused = S.Reads;
  QThread::msleep(30);
  EXPECT_EQ(S.Reads, ReadsPaused);

  Dll.Pause(1);
  EXPECT_EQ(Dll.LastError(), 0);
  EXPECT_EQ(Dll.GetPlayerMode(), mpegPlaying);
  // After continuing, reads go on past the paused count.
  EXPECT_TRUE(WaitWithoutEvents([&] { return S.Reads > ReadsPaused + 3; }));

  Dll.Stop();
  EXPECT_EQ(Dll.LastError(), 0);
  EXPECT_EQ(Dll.GetPlayerMode(), mpegStopped);
  const int ReadsStopped = S.Reads;
  QThread::msleep(30);
  EXPECT_EQ(S.Reads, ReadsStopped);
  EXPECT_EQ(Ended, 0);  // stopping is not the end of play
}

TEST_F(MpegDllTest, DeinitDuringPlayEndsTheThreadAndClosesTheStream)
{
  TMemStream S;
  S.Data = TTempDir::Read(SoundFixture("long.mp3"));
  S.ReadDelayMs = 2;
  OpenStream(S);
  Dll.SetOutputDevice(mpegDevPcmFile, QFile::encodeName(Pcm).constData());
  ASSERT_EQ(Dll.Play(0, 0, &Ended), 0);
  ASSERT_TRUE(WaitWithoutEvents([&] { return S.Reads > 5; }));
  // deinit ends the decoder thread while it is playing: reads stop, and the stream is closed once.
  Dll.deinit();
  const int Reads = S.Reads;
  QThread::msleep(30);
  EXPECT_EQ(S.Reads, Reads);
  EXPECT_EQ(S.Closes, 1);
  Dll.Open(nullptr, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(Dll.LastError(), mpegErrMode);  // released: nothing works until init
  // TearDown calls deinit, so the library is initialised again first.
  ASSERT_TRUE(Dll.init());                  // for TearDown
}

}  // namespace
