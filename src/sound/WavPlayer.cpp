/*
 * Plays WAV files on a worker thread. Play stops any earlier sound, opens the file with libsndfile
 * and an output with out123, then starts a thread running TPlayback::Run. Run reads 4096-frame
 * chunks of signed 16-bit samples and writes them to the output. Stop destroys the TPlayback,
 * whose destructor raises the stop flag and joins the thread before closing the file. This keeps
 * at most one playback per player.
 */
#include "sound/WavPlayer.h"

#include <out123.h>
#include <sndfile.h>
#include <QFile>

#include <atomic>
#include <thread>
#include <vector>

struct TWavPlayer::TPlayback {
  SNDFILE* Sound = nullptr;
  SF_INFO Info{};
  TOut123Ptr Ao;
  bool Loop = false;
  // The owning thread sets this flag and the worker checks it before each chunk, so a stop takes
  // effect after the chunk being written.
  std::atomic<bool> StopRequest{false};
  std::atomic<bool> Finished{false};
  std::thread Worker;

  ~TPlayback()
  {
    StopRequest = true;
    if (Worker.joinable())
      Worker.join();
    if (Sound)
      sf_close(Sound);
  }

  void Run()
  {
    constexpr sf_count_t ChunkFrames = 4096;
    std::vector<short> Buffer(size_t(ChunkFrames * Info.channels));
    sf_count_t FramesThisPass = 0;
    while (!StopRequest) {
      const sf_count_t Frames = sf_readf_short(Sound, Buffer.data(), ChunkFrames);
      if (Frames <= 0) {
        // At the end a looping sound starts over; an empty file never loops.
        if (Loop && Frames == 0 && FramesThisPass > 0 && sf_seek(Sound, 0, SEEK_SET) == 0) {
          FramesThisPass = 0;
          continue;
        }
        break;
      }
      FramesThisPass += Frames;
      const size_t Bytes = size_t(Frames) * size_t(Info.channels) * sizeof(short);
      if (out123_play(Ao.get(), Buffer.data(), Bytes) < Bytes)
        break;
    }
    // A stop discards the audio still queued, while a natural end drains it so the tail of the
    // sound is heard.
    if (StopRequest)
      out123_drop(Ao.get());
    else
      out123_drain(Ao.get());
    Finished = true;
  }
};

TWavPlayer::TWavPlayer() = default;

TWavPlayer::~TWavPlayer() = default;

bool TWavPlayer::Play(const QString& FileName, bool Loop)
{
  Stop();
  auto P = std::make_unique<TPlayback>();
  P->Loop = Loop;
  P->Sound = sf_open(QFile::encodeName(FileName).constData(), SFM_READ, &P->Info);
  // These failure returns happen before any thread starts. P's destructor closes whatever was
  // opened, and the earlier sound is already stopped by then.
  if (!P->Sound || P->Info.channels <= 0 || P->Info.samplerate <= 0)
    return false;
  P->Ao = OpenAudioOutput(FOutput);
  if (!P->Ao || out123_start(P->Ao.get(), P->Info.samplerate, P->Info.channels, MPG123_ENC_SIGNED_16) != OUT123_OK)
    return false;
  P->Worker = std::thread(&TPlayback::Run, P.get());
  FPlayback = std::move(P);
  return true;
}

void TWavPlayer::Stop() { FPlayback.reset(); }

bool TWavPlayer::IsSounding() const { return FPlayback && !FPlayback->Finished; }

TWavPlayer& SystemWavPlayer()
{
  static TWavPlayer Player;
  return Player;
}
