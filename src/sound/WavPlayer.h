#pragma once
// Asynchronous WAV playback: one sound at a time, once or in a loop, stopped
// at any moment. libsndfile decodes and libout123 plays on a thread of the
// player's own, so Play returns at once.

#include "sound/AudioOutput.h"

#include <QString>
#include <memory>

class TWavPlayer {
public:
  TWavPlayer();
  ~TWavPlayer();  // stops the sound
  TWavPlayer(const TWavPlayer&) = delete;
  TWavPlayer& operator=(const TWavPlayer&) = delete;

  // Stops the sound playing now and starts FileName. False when the file
  // doesn't decode or no output opens; the earlier sound is stopped anyway.
  bool Play(const QString& FileName, bool Loop);
  void Stop();
  // True while a sound is still being played out.
  bool IsSounding() const;
  void SetOutput(const TAudioOutput& Output) { FOutput = Output; }

private:
  struct TPlayback;
  std::unique_ptr<TPlayback> FPlayback;
  TAudioOutput FOutput;
};

// The player shared by the whole program, like the system's one sound channel.
TWavPlayer& SystemWavPlayer();
