#pragma once
// A channel that plays one sound file at a time, asynchronously: playing a
// new file first stops the one before. Windows and controls play their short
// sounds through it; the program's sound player stands behind it, tests put a
// recorder in its place.

#include <QString>
#include <functional>
#include <memory>

class TSoundChannel {
public:
  virtual ~TSoundChannel() = default;
  // Plays FileName from its beginning, once or looped; a missing file or no
  // sound output means silence, never an error.
  virtual void Play(const QString& FileName, bool Loop = false) = 0;
  virtual void Stop() = 0;
};

using TSoundChannelFactory = std::function<std::unique_ptr<TSoundChannel>()>;

// Installs how new channels are made; an empty factory gives silent channels.
void SetSoundChannelFactory(TSoundChannelFactory Factory);
// A new channel from the installed factory (never null).
std::unique_ptr<TSoundChannel> CreateSoundChannel();
