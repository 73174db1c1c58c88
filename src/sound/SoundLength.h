#pragma once
// How long a sound file plays, known without playing it: a WAV file's frames
// from its header, an MP3 file's frames counted by the decoder (so files of
// varying bit rate come out right too). The kinds are those the sound player
// plays, told by the extension. Each file is read once; one that changed on
// disk since (size or time) is read again.

#include <QString>
#include <optional>

// The length in milliseconds; nothing for a missing file, another kind or a
// file that doesn't decode. Safe to call from any thread.
std::optional<qint64> SoundLengthMs(const QString& FileName);
