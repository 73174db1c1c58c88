#pragma once
// The machine's audio output, reached through libout123 (PulseAudio,
// PipeWire, ALSA, ... whichever answers first).

#include <QByteArray>
#include <memory>

struct out123_struct;

// Where sound goes: an empty driver is the system's default output; tests
// name a file driver ("raw", "wav") with the file as the device.
struct TAudioOutput {
  QByteArray Driver;
  QByteArray Device;
};

struct TOut123Deleter {
  void operator()(out123_struct* Handle) const;
};
using TOut123Ptr = std::unique_ptr<out123_struct, TOut123Deleter>;

// A quiet output handle opened on Output; empty when it cannot be opened.
TOut123Ptr OpenAudioOutput(const TAudioOutput& Output);

// True when the default output opens and takes 16-bit stereo at 44.1 kHz.
bool AudioOutputAvailable();

// Puts AudioOutputAvailable behind HasSoundCard. The program calls it once
// at start; without it (as in tests) HasSoundCard is false.
void InstallSoundCardProbe();
