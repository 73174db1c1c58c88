// libmpegdll: decodes MPEG audio with libmpg123 and plays it through
// libout123 on a thread of its own. One loaded copy plays one stream; the
// exported calls at the end of this file are the whole interface.
#include "MpegDllApi.h"

#include <mpg123.h>
#include <out123.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace {

constexpr int BytesPerSample = 2;  // the decoder always delivers signed 16 bit
// The default output of a desktop: PulseAudio (also served by PipeWire), else
// ALSA. OpenAL would open a silent fallback device on machines without sound.
const char* const DefaultDrivers = "pulse,alsa";
constexpr double DeviceBufferSeconds = 0.2;

// Owns one decoder handle and one output handle, both created by Init and used for every stream
// opened after it. The caller's thread opens, seeks and closes. Work runs on Worker and owns the
// decoder and the output from StartWorker until StopWorker joins it. Mode, PosSamples,
// SeekRequest, StopRequest and PauseRequest are the state that both threads touch.
class TMpegLib {
public:
  // Destruction releases both handles whatever RefCount says, so the global Lib frees them when
  // the library is unloaded.
  ~TMpegLib() { Release(); }

  bool Init();
  void Deinit();
  int Open(const char* FileName, int StreamFlag, TMpegOpenStreamCB OpenCB, TMpegCloseStreamCB CloseCB,
           TMpegRestartStreamCB RestartCB, TMpegReadStreamCB ReadCB, TMpegSeekStreamCB SeekCB,
           TMpegGetStreamSizeCB SizeCB, void* User);
  int Pause(int Continue);
  int Restart();
  int Stop();
  int SetPriority(int Priority);
  int SetOutputDevice(int Device, const char* FileName);
  int Play(int StartPos, int EndPos, uint8_t* PlayStopped);
  int Close();
  int Seek(int Position);
  int ResetPlayerMode(int& Result);

  // The getters answer 0 while nothing is open. Close keeps Rate, so the Opened test is what hides
  // a closed stream's values.
  int Frequency() const { return Opened ? int(Rate) : 0; }
  int Bitrate() const { return Opened ? FBitrate.load() : 0; }
  int Layer() const { return Opened ? FLayer : 0; }
  int PlayerMode() const { return Mode.load(); }
  int CurrentPos() const { return Opened ? SamplesToMs(PosSamples.load()) : 0; }
  int Length() const { return Opened ? SamplesToMs(LengthSamples) : 0; }
  // True between a successful Init and the Release done by the last matching Deinit; every
  // exported call but init tests it first.
  bool Ready() const { return Mh != nullptr; }

private:
  // Playing and paused are the modes in which the playing thread owns the decoder. Stopped means a
  // play ended by itself, and its thread may still be waiting to be joined.
  bool WorkerActive() const { return Mode == mpegPlaying || Mode == mpegPaused; }
  // Samples are counted per channel: at 44100 Hz, 66150 samples give 66150 * 1000 / 44100 = 1500
  // ms. With no rate yet the answer is 0.
  int SamplesToMs(int64_t Samples) const
  {
    const long R = Rate.load();
    return R > 0 ? int(Samples * 1000 / R) : 0;
  }
  // The inverse: 1500 ms at 44100 Hz gives 1500 * 44100 / 1000 = 66150 samples, computed in 64
  // bits so that long positions do not overflow.
  int64_t MsToSamples(int Ms) const { return int64_t(Ms) * Rate.load() / 1000; }
  int EnsureOutput();
  void CloseOutput();
  int Rewind();
  void StartWorker();
  void StopWorker();
  void Work();
  void UpdateInfo();
  bool ReadFormat();
  void Release();

  // Adapters with the signatures libmpg123 expects for a replaced reader. The decoder hands them
  // the handle given to mpg123_open_handle, which is this object.
  static mpg123_ssize_t ReadThunk(void* Handle, void* Buffer, size_t Bytes);
  static off_t SeekThunk(void* Handle, off_t Offset, int Whence);

  // Counts the Init calls not yet matched by a Deinit. Only the first Init creates the handles,
  // and only the Deinit that brings the count to 0 frees them.
  int RefCount = 0;
  mpg123_handle* Mh = nullptr;
  out123_handle* Ao = nullptr;

  bool Opened = false;
  bool StreamMode = false;
  // Set by the stream's open callback. While it is true, SeekThunk refuses and Seek answers
  // mpegErrNoSeek.
  bool CannotSeek = false;
  void* User = nullptr;
  void* Stream = nullptr;
  TMpegCloseStreamCB CloseCB = nullptr;
  TMpegRestartStreamCB RestartCB = nullptr;
  TMpegReadStreamCB ReadCB = nullptr;
  TMpegSeekStreamCB SeekCB = nullptr;

  std::atomic<long> Rate{0};  // read by the getters while the playing thread may change it
  int Channels = 0;
  int Encoding = 0;
  int FLayer = 0;
  std::atomic<int> FBitrate{0};
  // Total samples as mpg123_length reported them at Open, or 0 when the decoder cannot tell.
  int64_t LengthSamples = 0;

  int Device = mpegDevDefault;
  std::string OutFile;
  bool OutputOpen = false;
  bool OutputStarted = false;
  // The format the device was started with; EnsureOutput compares it with the decoder's format to
  // decide on a restart.
  long OutRate = 0;
  int OutChannels = 0;
  int OutEncoding = 0;

  // Kept in -15..15 by SetPriority; Work turns it into a nice value when it starts.
  int Priority = 0;
  std::thread Worker;
  std::atomic<int> Mode{mpegReady};
  std::atomic<bool> StopRequest{false};
  // Guards PauseRequest and orders StopRequest against the worker's wait, so a stop or a continue
  // sent just before the wait is not missed.
  std::mutex PauseMutex;
  std::condition_variable PauseCv;
  bool PauseRequest = false;
  // Samples played so far. The worker writes it, and CurrentPos may read it from any thread.
  std::atomic<int64_t> PosSamples{0};
  // -1 means no request. Seek stores a target while a play runs and Work takes it with exchange,
  // so the latest target wins.
  std::atomic<int64_t> SeekRequest{-1};
  // -1 plays to the end. EndFlag is the caller's byte, which Work sets to 1 only when a play ends
  // by itself.
  int64_t EndSample = -1;
  uint8_t* EndFlag = nullptr;
};

// A second Init only counts. The first one builds both handles, and if either fails, both are
// freed and the count is reset, so a later Init tries again from scratch.
bool TMpegLib::Init()
{
  if (RefCount++ > 0)
    return true;
  mpg123_init();
  int Err = MPG123_OK;
  Mh = mpg123_new(nullptr, &Err);
  Ao = out123_new();
  if (!Mh || !Ao) {
    Release();
    RefCount = 0;
    return false;
  }
  mpg123_param(Mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  // All output formats are cleared, and then only signed 16-bit mono or stereo is allowed at each
  // rate the decoder knows. Every decoded frame is therefore Channels * 2 bytes, which the
  // arithmetic in Work with BytesPerSample relies on.
  mpg123_format_none(Mh);
  const long* Rates = nullptr;
  size_t RateCount = 0;
  mpg123_rates(&Rates, &RateCount);
  for (size_t I = 0; I < RateCount; ++I)
    mpg123_format(Mh, Rates[I], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  out123_param_int(Ao, OUT123_FLAGS, OUT123_QUIET);
  // A short device buffer: the end of play (and a loop's restart) comes
  // when the sound has really ended, not after a long server buffer.
  out123_param_float(Ao, OUT123_DEVICEBUFFER, DeviceBufferSeconds);
  Mode = mpegReady;
  return true;
}

// A Deinit without a matching Init does nothing, rather than driving the count below zero.
void TMpegLib::Deinit()
{
  if (RefCount > 0 && --RefCount == 0)
    Release();
}

// Close runs first so that the stream's close callback fires. The StopWorker and CloseOutput after
// it cover a thread or output left over with nothing open. Afterwards Ready is false until the
// next Init.
void TMpegLib::Release()
{
  if (Opened)
    Close();
  StopWorker();
  CloseOutput();
  if (Ao)
    out123_del(Ao);
  if (Mh)
    mpg123_delete(Mh);
  Ao = nullptr;
  Mh = nullptr;
}

// A stream still open is closed first, together with its play. In stream mode the open callback
// must hand back a non-null Stream; if it does not, or no callback is given, mpegErrInput is
// returned and no close callback runs. In file mode an empty or null name fails the same way.
int TMpegLib::Open(const char* FileName, int StreamFlag, TMpegOpenStreamCB OpenCB, TMpegCloseStreamCB CloseCB_,
                   TMpegRestartStreamCB RestartCB_, TMpegReadStreamCB ReadCB_, TMpegSeekStreamCB SeekCB_,
                   TMpegGetStreamSizeCB SizeCB, void* User_)
{
  if (!Mh)
    return mpegErrMode;
  if (Opened)
    Close();
  StreamMode = StreamFlag != 0;
  int R;
  if (StreamMode) {
    User = User_;
    CloseCB = CloseCB_;
    RestartCB = RestartCB_;
    ReadCB = ReadCB_;
    SeekCB = SeekCB_;
    CannotSeek = false;
    Stream = nullptr;
    if (OpenCB)
      OpenCB(User, &CannotSeek, &Stream);
    if (!Stream)
      return mpegErrInput;
    // The decoder reads through ReadThunk and SeekThunk with this object as the handle, so the
    // callbacks get the User and Stream set above.
    mpg123_replace_reader_handle(Mh, ReadThunk, SeekThunk, nullptr);
    R = mpg123_open_handle(Mh, this);
    int64_t Size = -1;
    if (R == MPG123_OK && SizeCB)
      SizeCB(User, Stream, &Size);
    // A known size lets the decoder estimate the stream's length; a size of 0 or less is not
    // passed on.
    if (R == MPG123_OK && Size > 0)
      mpg123_set_filesize(Mh, off_t(Size));
  } else {
    if (!FileName || !*FileName)
      return mpegErrInput;
    // Restores the decoder's own file reading, which an earlier stream may have replaced.
    mpg123_replace_reader(Mh, nullptr, nullptr);
    R = mpg123_open(Mh, FileName);
  }
  // The first frame must decode: a file that is not MPEG audio fails here.
  if (R == MPG123_OK)
    R = ReadFormat() ? MPG123_OK : MPG123_ERR;
  // On failure the decoder is closed, and so is the stream in stream mode. Opened stays false and
  // Mode is not changed.
  if (R != MPG123_OK) {
    mpg123_close(Mh);
    if (StreamMode && CloseCB)
      CloseCB(User, Stream);
    Stream = nullptr;
    return mpegErrInput;
  }
  // mpg123_length gives a negative code when the length is unknown. That becomes 0, which
  // GetLength reports as 0 ms.
  const off_t Len = mpg123_length(Mh);
  LengthSamples = Len > 0 ? int64_t(Len) : 0;
  Opened = true;
  PosSamples = 0;
  EndSample = -1;
  EndFlag = nullptr;
  UpdateInfo();
  Mode = mpegOpened;
  return mpegErrNone;
}

// Fills Rate, Channels and Encoding from the decoder; right after an open, this makes it read up
// to the first frame.
bool TMpegLib::ReadFormat()
{
  long R = 0;
  if (mpg123_getformat(Mh, &R, &Channels, &Encoding) != MPG123_OK)
    return false;
  Rate = R;
  return true;
}

// Takes the bitrate and layer of the frame the decoder read last, so a variable bitrate follows
// the playing. On failure the old values remain.
void TMpegLib::UpdateInfo()
{
  mpg123_frameinfo Info{};
  if (mpg123_info(Mh, &Info) == MPG123_OK) {
    FBitrate = Info.bitrate;
    FLayer = Info.layer;
  }
}

// The worker is joined before the decoder is closed, because it reads from the decoder. The output
// is closed too, so the next Play opens the device afresh.
int TMpegLib::Close()
{
  if (!Opened)
    return mpegErrMode;
  StopWorker();
  CloseOutput();
  mpg123_close(Mh);
  if (StreamMode && CloseCB)
    CloseCB(User, Stream);
  Stream = nullptr;
  Opened = false;
  PosSamples = 0;
  LengthSamples = 0;
  Mode = mpegReady;
  return mpegErrNone;
}

// Only allowed while no play runs. A device other than mpegDevDefault or mpegDevPcmFile, or the
// PCM file without a name, is refused with mpegErrOutput. An open output is closed only when the
// device or the file really changes, and the next EnsureOutput opens it anew.
int TMpegLib::SetOutputDevice(int Device_, const char* FileName)
{
  if (WorkerActive())
    return mpegErrMode;
  const std::string File = FileName ? FileName : "";
  if ((Device_ != mpegDevDefault && Device_ != mpegDevPcmFile) || (Device_ == mpegDevPcmFile && File.empty()))
    return mpegErrOutput;
  if (Device_ != Device || (Device_ == mpegDevPcmFile && File != OutFile)) {
    // Joins a thread left over from a play that ended by itself, before the output is closed.
    StopWorker();
    CloseOutput();
  }
  Device = Device_;
  OutFile = Device_ == mpegDevPcmFile ? File : std::string();
  return mpegErrNone;
}

// Takes effect at the next start of the playing thread, because Work reads Priority only at its
// beginning. For example, 20 is stored as 15.
int TMpegLib::SetPriority(int Priority_)
{
  Priority = std::clamp(Priority_, -15, 15);
  return mpegErrNone;
}

// Opens the device on first use and starts it in the decoder's current format. If the running
// format differs, the queued sound is drained and the device is restarted. A failed start closes
// the output, so the next call opens it again.
int TMpegLib::EnsureOutput()
{
  if (!OutputOpen) {
    const int R =
        Device == mpegDevPcmFile ? out123_open(Ao, "raw", OutFile.c_str()) : out123_open(Ao, DefaultDrivers, nullptr);
    if (R != OUT123_OK)
      return mpegErrOutput;
    OutputOpen = true;
    OutputStarted = false;
  }
  if (OutputStarted && (OutRate != Rate || OutChannels != Channels || OutEncoding != Encoding)) {
    out123_drain(Ao);
    out123_stop(Ao);
    OutputStarted = false;
  }
  if (!OutputStarted) {
    if (out123_start(Ao, Rate, Channels, Encoding) != OUT123_OK) {
      CloseOutput();
      return mpegErrOutput;
    }
    OutputStarted = true;
    OutRate = Rate;
    OutChannels = Channels;
    OutEncoding = Encoding;
  }
  return mpegErrNone;
}

void TMpegLib::CloseOutput()
{
  if (OutputOpen)
    out123_close(Ao);  // stops and drains
  OutputOpen = false;
  OutputStarted = false;
}

// Refused while nothing is open or a play runs. StartPos 0 keeps the current position. EndPos 2000
// at 44100 Hz stops the play at sample 88200, and EndPos 0 plays to the end.
int TMpegLib::Play(int StartPos, int EndPos, uint8_t* PlayStopped)
{
  if (!Opened || WorkerActive())
    return mpegErrMode;
  StopWorker();  // joins a play that has ended by itself
  // The seek runs here on the caller's thread, since no worker is active yet.
  if (StartPos > 0 && Seek(StartPos) != mpegErrNone)
    return mpegErrNoSeek;
  if (const int R = EnsureOutput(); R != mpegErrNone)
    return R;
  EndSample = EndPos > 0 ? MsToSamples(EndPos) : -1;
  EndFlag = PlayStopped;
  StartWorker();
  return mpegErrNone;
}

// Goes back to the start for Restart. A seekable source is sought to 0. A file that fails to seek
// ends here, while a stream that fails to seek, or cannot seek at all, goes on to the restart
// callback.
int TMpegLib::Rewind()
{
  if (!CannotSeek) {
    const off_t R = mpg123_seek(Mh, 0, SEEK_SET);
    if (R >= 0) {
      PosSamples = 0;
      return mpegErrNone;
    }
    if (!StreamMode)
      return mpegErrNoSeek;
  }
  // A stream that cannot seek is asked to start over and read afresh.
  bool Ok = false;
  if (RestartCB)
    RestartCB(User, Stream, &Ok);
  if (!Ok)
    return mpegErrNoSeek;
  // Once the stream has started over, the decoder is reopened on it, because its buffered state
  // belongs to the old read, and the first frame's format is read again.
  mpg123_close(Mh);
  if (mpg123_open_handle(Mh, this) != MPG123_OK || !ReadFormat())
    return mpegErrInput;
  PosSamples = 0;
  return mpegErrNone;
}

// Works in any open state, during a play as well: the thread is stopped, the source rewound and a
// new play started. That play keeps the end position and flag of the last Play.
int TMpegLib::Restart()
{
  if (!Opened)
    return mpegErrMode;
  StopWorker();
  if (const int R = Rewind(); R != mpegErrNone)
    return R;
  if (const int R = EnsureOutput(); R != mpegErrNone)
    return R;
  StartWorker();
  return mpegErrNone;
}

// Mode becomes mpegStopped only when a play was running or paused. A play that had already ended
// keeps its mpegStopped, and a stream that never played stays mpegOpened. EndFlag is not touched,
// because Work sets it only on an end of its own.
int TMpegLib::Stop()
{
  if (!Opened)
    return mpegErrMode;
  const bool WasActive = WorkerActive();
  StopWorker();
  if (WasActive)
    Mode = mpegStopped;
  return mpegErrNone;
}

// Continue 0 moves Playing to Paused and any other value moves Paused to Playing, in one atomic
// step. A second pause, or a continue without a pause, therefore answers mpegErrMode. The playing
// thread then pauses or resumes the device itself.
int TMpegLib::Pause(int Continue)
{
  int Expected = Continue ? mpegPaused : mpegPlaying;
  if (!Mode.compare_exchange_strong(Expected, Continue ? mpegPlaying : mpegPaused))
    return mpegErrMode;
  {
    std::lock_guard Lock(PauseMutex);
    PauseRequest = !Continue;
  }
  PauseCv.notify_all();
  return mpegErrNone;
}

int TMpegLib::Seek(int Position)
{
  if (!Opened)
    return mpegErrMode;
  if (CannotSeek)
    return mpegErrNoSeek;
  // A negative position counts as 0.
  const int64_t Target = MsToSamples(std::max(0, Position));
  if (WorkerActive()) {
    SeekRequest = Target;  // the playing thread owns the decoder now
    return mpegErrNone;
  }
  // Not playing: a thread left over from an ended play is joined first, so that only this thread
  // uses the decoder.
  StopWorker();
  const off_t R = mpg123_seek(Mh, off_t(Target), SEEK_SET);
  if (R < 0)
    return mpegErrNoSeek;
  // mpg123_seek returns the sample offset it reached, which can differ from the target, so the
  // position is taken from it.
  PosSamples = R;
  return mpegErrNone;
}

// Only a play that ended (mpegStopped) goes back to mpegOpened and reports 1. Any other mode is
// left as it is and reports 0, and the call itself always succeeds.
int TMpegLib::ResetPlayerMode(int& Result)
{
  int Expected = mpegStopped;
  Result = Mode.compare_exchange_strong(Expected, mpegOpened) ? 1 : 0;
  return mpegErrNone;
}

// The flags are reset before the thread exists, so it sees no stop or seek from an earlier play.
// Mode is set to Playing before the thread starts, so WorkerActive is true as soon as Play
// returns.
void TMpegLib::StartWorker()
{
  StopRequest = false;
  PauseRequest = false;
  SeekRequest = -1;
  Mode = mpegPlaying;
  // Every caller has run StopWorker before this, so Worker is not joinable here; assigning to a
  // joinable std::thread would end the program.
  Worker = std::thread(&TMpegLib::Work, this);
}

// With no thread running, this only sets and clears the flags. Mode is left to the caller: Stop
// sets it and Close resets it.
void TMpegLib::StopWorker()
{
  {
    std::lock_guard Lock(PauseMutex);
    StopRequest = true;
    PauseRequest = false;
  }
  PauseCv.notify_all();
  if (Worker.joinable())
    Worker.join();
  // Cleared after the join, so the flag is clear between plays.
  StopRequest = false;
}

// Runs on Worker until a stop request, the end of the source, EndSample or a failed output. Each
// pass handles a pause, then a pending seek, then decodes one block and plays it.
void TMpegLib::Work()
{
  // Windows-style priority -15..15 to a nice value; raising it needs rights
  // the program usually lacks, so a refusal is ignored.
  const int Nice = Priority <= -15 ? 19 : Priority >= 15 ? -20 : -5 * Priority;
  if (Nice != 0)
    setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), Nice);

  // At least 16384 bytes, or the decoder's largest block if that is bigger.
  std::vector<unsigned char> Buffer(std::max<size_t>(mpg123_outblock(Mh), 16384));
  bool Ended = false;
  while (!StopRequest) {
    {
      std::unique_lock Lock(PauseMutex);
      if (PauseRequest) {
        // The device stays paused while the thread waits. Only a continue or a stop ends the wait,
        // and a stop leaves the loop without resuming the device.
        out123_pause(Ao);
        PauseCv.wait(Lock, [this] { return !PauseRequest || StopRequest; });
        if (StopRequest)
          break;
        out123_continue(Ao);
      }
    }
    // A failed seek is dropped and the play goes on where it was. A successful one throws away the
    // sound still queued in the output, so the jump is heard at once.
    if (const int64_t Target = SeekRequest.exchange(-1); Target >= 0) {
      const off_t R = mpg123_seek(Mh, off_t(Target), SEEK_SET);
      if (R >= 0) {
        out123_drop(Ao);
        PosSamples = R;
      }
    }
    size_t Done = 0;
    const int R = mpg123_read(Mh, Buffer.data(), Buffer.size(), &Done);
    // A format change in mid-stream restarts the device in the new format after the old sound has
    // played out. If the device will not start, the loop is left.
    if (R == MPG123_NEW_FORMAT) {
      ReadFormat();
      out123_drain(Ao);
      out123_stop(Ao);
      OutputStarted = out123_start(Ao, Rate, Channels, Encoding) == OUT123_OK;
      if (!OutputStarted)
        break;
      OutRate = Rate;
      OutChannels = Channels;
      OutEncoding = Encoding;
    }
    // Frames are samples per channel, so stereo at 2 bytes each makes 4 bytes a frame, and 4608
    // decoded bytes are 1152 frames.
    const size_t FrameBytes = size_t(Channels) * BytesPerSample;
    int64_t Frames = FrameBytes ? int64_t(Done / FrameBytes) : 0;
    const int64_t Pos = PosSamples.load();
    // Any result other than MPG123_OK or MPG123_NEW_FORMAT ends the play, the regular MPG123_DONE
    // as well as errors. The bytes read along with it are still played.
    bool AtEnd = R == MPG123_DONE || (R != MPG123_OK && R != MPG123_NEW_FORMAT);
    // Clips the block at the end position. With EndSample 44100, Pos 43000 and 1152 frames, only
    // 1100 are played; at or past the end, none are.
    if (EndSample >= 0 && Pos + Frames >= EndSample) {
      Frames = std::max<int64_t>(0, EndSample - Pos);
      AtEnd = true;
    }
    if (Frames > 0) {
      const size_t Bytes = size_t(Frames) * FrameBytes;
      if (out123_play(Ao, Buffer.data(), Bytes) < Bytes && !StopRequest)
        AtEnd = true;  // the output failed: this play is over
      // The position advances only by what was handed to the output.
      PosSamples = Pos + Frames;
      UpdateInfo();
    }
    if (AtEnd) {
      Ended = true;
      break;
    }
  }
  // A stopped play drops the queued sound at once. A play that ended by itself lets the sound
  // finish, then sets Mode and finally the caller's flag, with release ordering.
  if (!Ended) {
    out123_drop(Ao);
    return;
  }
  out123_drain(Ao);
  Mode = mpegStopped;
  if (EndFlag)
    std::atomic_ref<uint8_t>(*EndFlag).store(1, std::memory_order_release);
}

// Bytes is capped at INT32_MAX for the callback. A missing callback, or Ok false, reaches the
// decoder as a read error (-1); a read of 0 with Ok true is the end of the data.
mpg123_ssize_t TMpegLib::ReadThunk(void* Handle, void* Buffer, size_t Bytes)
{
  auto* Self = static_cast<TMpegLib*>(Handle);
  if (!Self->ReadCB)
    return -1;
  int32_t Read = 0;
  bool Ok = false;
  Self->ReadCB(Self->User, Self->Stream, Buffer, int32_t(std::min<size_t>(Bytes, 0x7fffffff)), &Read, &Ok);
  return Ok ? mpg123_ssize_t(Read) : -1;
}

// Whence goes through unchanged as MoveMethod, since SEEK_SET, SEEK_CUR and SEEK_END are 0, 1 and
// 2 as the contract numbers them. A stream that cannot seek, or has no seek callback, answers -1,
// as does a negative NewPosition from the callback; the decoder takes all of these as a failed
// seek.
off_t TMpegLib::SeekThunk(void* Handle, off_t Offset, int Whence)
{
  auto* Self = static_cast<TMpegLib*>(Handle);
  if (Self->CannotSeek || !Self->SeekCB)
    return -1;
  int64_t NewPos = -1;
  Self->SeekCB(Self->User, Self->Stream, int64_t(Offset), Whence, &NewPos);
  return off_t(NewPos);
}

// The one player of this library; every exported call works on it.
TMpegLib Lib;
// The outcome of the last exported call other than LastError.
std::atomic<int> Error{mpegErrNone};

// Records Code as the last error and hands it back, so a call can store and test its result in one
// step.
int Done(int Code)
{
  Error = Code;
  return Code;
}

}  // namespace

// C linkage keeps the plain names the player resolves, and default visibility exports them even
// when the build hides symbols by default.
#define MPEGDLL_EXPORT extern "C" __attribute__((visibility("default")))
// Every call but init needs an initialised library.
#define MPEGDLL_NEED_INIT(Fail) \
  if (!Lib.Ready()) {           \
    Done(mpegErrMode);          \
    return Fail;                \
  }

MPEGDLL_EXPORT bool init(void)
{
  const bool Ok = Lib.Init();
  Done(Ok ? mpegErrNone : mpegErrInternal);
  return Ok;
}

// Reports no error even when called without a matching init.
MPEGDLL_EXPORT void deinit(void)
{
  Lib.Deinit();
  Done(mpegErrNone);
}

MPEGDLL_EXPORT void Open(const char* FileName, int32_t StreamFlag, TMpegOpenStreamCB OpenCB, TMpegCloseStreamCB CloseCB,
                         TMpegRestartStreamCB RestartCB, TMpegReadStreamCB ReadCB, TMpegSeekStreamCB SeekCB,
                         TMpegGetStreamSizeCB SizeCB, void* User)
{
  // The empty argument makes the macro's return a plain return in these void calls.
  MPEGDLL_NEED_INIT()
  Done(Lib.Open(FileName, StreamFlag, OpenCB, CloseCB, RestartCB, ReadCB, SeekCB, SizeCB, User));
}

MPEGDLL_EXPORT void Pause(int32_t Continue)
{
  MPEGDLL_NEED_INIT()
  Done(Lib.Pause(Continue));
}

MPEGDLL_EXPORT void Restart(void)
{
  MPEGDLL_NEED_INIT()
  Done(Lib.Restart());
}

MPEGDLL_EXPORT void Stop(void)
{
  MPEGDLL_NEED_INIT()
  Done(Lib.Stop());
}

MPEGDLL_EXPORT void SetPriority(int32_t Priority)
{
  MPEGDLL_NEED_INIT()
  Done(Lib.SetPriority(Priority));
}

MPEGDLL_EXPORT void SetOutputDevice(int32_t Device, const char* FileName)
{
  MPEGDLL_NEED_INIT()
  Done(Lib.SetOutputDevice(Device, FileName));
}

MPEGDLL_EXPORT int32_t Play(int32_t StartPos, int32_t EndPos, uint8_t* PlayStopped)
{
  // The only control call with a status result: 0 when the play started, -1 otherwise, with the
  // detail in LastError.
  MPEGDLL_NEED_INIT(-1)
  return Done(Lib.Play(StartPos, EndPos, PlayStopped)) == mpegErrNone ? 0 : -1;
}

MPEGDLL_EXPORT void Close(void)
{
  MPEGDLL_NEED_INIT()
  Done(Lib.Close());
}

MPEGDLL_EXPORT int32_t GetFrequency(void)
{
  // Each getter clears the last error, and it answers 0 while nothing is open.
  MPEGDLL_NEED_INIT(0)
  Done(mpegErrNone);
  return Lib.Frequency();
}

MPEGDLL_EXPORT int32_t GetBitrate(void)
{
  MPEGDLL_NEED_INIT(0)
  Done(mpegErrNone);
  return Lib.Bitrate();
}

MPEGDLL_EXPORT int32_t GetLayer(void)
{
  MPEGDLL_NEED_INIT(0)
  Done(mpegErrNone);
  return Lib.Layer();
}

MPEGDLL_EXPORT int32_t GetPlayerMode(void)
{
  // Before init, the mode is reported as mpegReady.
  MPEGDLL_NEED_INIT(mpegReady)
  Done(mpegErrNone);
  return Lib.PlayerMode();
}

MPEGDLL_EXPORT int32_t GetCurrentPos(void)
{
  MPEGDLL_NEED_INIT(0)
  Done(mpegErrNone);
  return Lib.CurrentPos();
}

MPEGDLL_EXPORT int32_t GetLength(void)
{
  MPEGDLL_NEED_INIT(0)
  Done(mpegErrNone);
  return Lib.Length();
}

MPEGDLL_EXPORT int32_t ResetPlayerMode(void)
{
  MPEGDLL_NEED_INIT(0)
  int Result = 0;
  Done(Lib.ResetPlayerMode(Result));
  return Result;
}

MPEGDLL_EXPORT void Seek(int32_t Position)
{
  MPEGDLL_NEED_INIT()
  Done(Lib.Seek(Position));
}

// Reads the last outcome without changing it.
MPEGDLL_EXPORT int32_t LastError(void) { return Error.load(); }

// The definitions above must match the contract the player resolves.
static_assert(std::is_same_v<decltype(&init), TMpegInit>);
static_assert(std::is_same_v<decltype(&deinit), TMpegDeinit>);
static_assert(std::is_same_v<decltype(&Open), TMpegOpen>);
static_assert(std::is_same_v<decltype(&Pause), TMpegPause>);
static_assert(std::is_same_v<decltype(&Restart), TMpegRestart>);
static_assert(std::is_same_v<decltype(&Stop), TMpegStop>);
static_assert(std::is_same_v<decltype(&SetPriority), TMpegSetPriority>);
static_assert(std::is_same_v<decltype(&SetOutputDevice), TMpegSetOutputDevice>);
static_assert(std::is_same_v<decltype(&Play), TMpegPlay>);
static_assert(std::is_same_v<decltype(&Close), TMpegClose>);
static_assert(std::is_same_v<decltype(&GetFrequency), TMpegGetValue>);
static_assert(std::is_same_v<decltype(&GetBitrate), TMpegGetValue>);
static_assert(std::is_same_v<decltype(&GetLayer), TMpegGetValue>);
static_assert(std::is_same_v<decltype(&GetPlayerMode), TMpegGetValue>);
static_assert(std::is_same_v<decltype(&GetCurrentPos), TMpegGetValue>);
static_assert(std::is_same_v<decltype(&GetLength), TMpegGetValue>);
static_assert(std::is_same_v<decltype(&ResetPlayerMode), TMpegResetPlayerMode>);
static_assert(std::is_same_v<decltype(&Seek), TMpegSeek>);
static_assert(std::is_same_v<decltype(&LastError), TMpegLastError>);
