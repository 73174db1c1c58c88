/*
 * Opens sound output through out123 and, as the sound-card probe handed to SetSoundCardProbe,
 * checks that the default output plays signed 16-bit stereo at 44100 Hz.
 */
#include "platform/AudioOutput.h"

#include "util/VYUtil.h"

#include <out123.h>

void TOut123Deleter::operator()(out123_struct* Handle) const { out123_del(Handle); }

TOut123Ptr OpenAudioOutput(const TAudioOutput& Output)
{
  TOut123Ptr Ao(out123_new());
  if (!Ao)
    return nullptr;
  out123_param_int(Ao.get(), OUT123_FLAGS, OUT123_QUIET);
  // An empty name passes nullptr, so out123 picks its default driver or device.
  const char* Driver = Output.Driver.isEmpty() ? nullptr : Output.Driver.constData();
  const char* Device = Output.Device.isEmpty() ? nullptr : Output.Device.constData();
  if (out123_open(Ao.get(), Driver, Device) != OUT123_OK)
    return nullptr;
  return Ao;
}

bool AudioOutputAvailable()
{
  TOut123Ptr Ao = OpenAudioOutput(TAudioOutput());
  if (!Ao)
    return false;
  const int Encodings = out123_encodings(Ao.get(), 44100, 2);
  return Encodings > 0 && (Encodings & MPG123_ENC_SIGNED_16) == MPG123_ENC_SIGNED_16;
}

void InstallSoundCardProbe() { SetSoundCardProbe(&AudioOutputAvailable); }
