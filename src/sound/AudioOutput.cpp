#include "sound/AudioOutput.h"

#include "util/VYUtil.h"

#include <out123.h>

namespace {
// The outputs of a desktop: PulseAudio (also served by PipeWire), else ALSA.
// The other libout123 drivers are left out: OpenAL opens a silent fallback
// device on machines without sound, and probing JACK and PortAudio takes
// seconds there.
const char* const DefaultDrivers = "pulse,alsa";
}  // namespace

void TOut123Deleter::operator()(out123_struct* Handle) const { out123_del(Handle); }

TOut123Ptr OpenAudioOutput(const TAudioOutput& Output)
{
  TOut123Ptr Ao(out123_new());
  if (!Ao)
    return nullptr;
  out123_param_int(Ao.get(), OUT123_FLAGS, OUT123_QUIET);
  // A short device buffer, so that stopping and the end come without delay.
  out123_param_float(Ao.get(), OUT123_DEVICEBUFFER, 0.2);
  const char* Driver = Output.Driver.isEmpty() ? DefaultDrivers : Output.Driver.constData();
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
