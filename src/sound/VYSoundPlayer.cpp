/*
 * Implements TVYSoundPlayer. Play chooses a backend by extension: WAV goes to the shared system
 * WAV player, MP3 to a TMPEGPlayer that is created on first use and then reused. The MP3 wrapper
 * is only rebuilt after a play fails with its library loaded. FPlayerType records what the last
 * Play started, so Stop and IsPlaying address that backend only. An MP3 loops by restarting from
 * its end-of-play callback, while a WAV is passed its loop flag directly.
 */
#include "sound/VYSoundPlayer.h"

#include "sound/MPEGPlay.h"
#include "sound/WavPlayer.h"
#include "util/VYUtil.h"

#include <QFile>

namespace {
QString& PcmOutputForTesting()
{
  static QString FileName;
  return FileName;
}
}  // namespace

void TVYSoundPlayer::SetPcmOutputForTesting(const QString& FileName) { PcmOutputForTesting() = FileName; }

// Whether a sound output exists is taken once, at construction. Without one, every Play returns
// false.
TVYSoundPlayer::TVYSoundPlayer(QObject* Owner) : QObject(Owner), FHasSound(HasSoundCard()) {}

TVYSoundPlayer::~TVYSoundPlayer()
{
  if (FHasSound && FWavPlaying)
    SystemWavPlayer().Stop();
  // A wrapper that never got its library loaded has nothing to release.
  if (FMP3Player) {
    try {
      FMP3Player->Stop();
    } catch (const TMPEGError&) {
    }
    if (FMP3Player->DLLLoaded()) {
      try {
        FMP3Player->Deinit();
      } catch (const TMPEGError&) {
      }
    }
    FMP3Player.reset();
  }
}

bool TVYSoundPlayer::Play()
{
  // The type is reset before any check, so a refused Play leaves Stop and IsPlaying with nothing
  // to act on.
  FPlayerType = ptNone;
  if (!QFile::exists(FFileName) || !FHasSound)
    return false;
  const QString Ext = ExtractFileExt(FFileName);
  if (SameText(Ext, QStringLiteral(".mp3")))
    return PlayMP3();
  if (!SameText(Ext, QStringLiteral(".wav")))
    return false;
  FPlayerType = ptWav;
  FWavPlaying = SystemWavPlayer().Play(FFileName, FLoop);
  return FWavPlaying;
}

bool TVYSoundPlayer::PlayMP3()
{
  FPlayerType = ptMP3;
  if (FMP3Player) {
    FMP3Player->SetStreamName(FFileName);
  } else {
    FMP3Player = std::make_unique<TMPEGPlayer>();
    FMP3Player->SetPathToDLL(FDLLDir);
    FMP3Player->SetStreamName(FFileName);
    FMP3Player->SetTimerFreq(100);
    FMP3Player->OnPlayEnd = [this](QObject* Sender) { MP3PlayerPlayEnd(Sender); };
    FMP3Player->SetUseTimer(true);
    // The test PCM file is read only when a wrapper is created. Changing it affects players
    // created afterwards, not one that already has a wrapper.
    if (!PcmOutputForTesting().isEmpty()) {
      FMP3Player->SetOutFilename(PcmOutputForTesting());
      FMP3Player->SetOutputDevice(pcmfile);
    }
    FMP3Player->Init();  // a library that doesn't load is the caller's affair
  }
  try {
    FMP3Player->Play();
    return true;
  } catch (...) {
    // A wrapper without its library keeps refusing, so later plays tell the
    // caller; otherwise the next play starts with a freshly loaded library.
    if (!FMP3Player->DLLLoaded())
      throw;
    DiscardMP3Player();
    return false;
  }
}

// Errors from Deinit are swallowed because the wrapper is dropped in any case. The next PlayMP3
// then builds and initialises a fresh one.
void TVYSoundPlayer::DiscardMP3Player()
{
  try {
    FMP3Player->Deinit();
  } catch (const TMPEGError&) {
  }
  FMP3Player.reset();
}

void TVYSoundPlayer::Stop()
{
  switch (FPlayerType) {
    case ptMP3:
      if (FMP3Player) {
        try {
          FMP3Player->Stop();
        } catch (const TMPEGError&) {
        }
      }
      break;
    case ptWav:
      SystemWavPlayer().Stop();
      FWavPlaying = false;
      break;
    case ptNone: break;
  }
}

bool TVYSoundPlayer::IsPlaying() const
{
  switch (FPlayerType) {
    // An MP3 counts as playing from the moment TMPEGPlayer reports it started until it reports it
    // paused.
    case ptMP3: return FMP3Player && FMP3Player->PlayStarted() && !FMP3Player->Paused();
    case ptWav: return FWavPlaying;
    case ptNone: break;
  }
  return false;
}

void TVYSoundPlayer::TogglePlay()
{
  if (IsPlaying())
    Stop();
  else
    Play();
}

void TVYSoundPlayer::MP3PlayerPlayEnd(QObject*)
{
  // Only a looping player with a live wrapper restarts at the end of the stream. Otherwise the
  // wrapper is simply left idle.
  if (!FLoop || !FMP3Player)
    return;
  try {
    FMP3Player->Restart();
  } catch (const TMPEGError&) {
  }
}
