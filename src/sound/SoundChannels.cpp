/*
 * Makes each sound channel a wrapper around its own TVYSoundPlayer and installs a factory for such
 * channels. Play stops the player before it sets the new file and loop flag and starts again.
 */
#include "sound/SoundChannels.h"

#include "sound/SoundChannel.h"
#include "sound/VYSoundPlayer.h"

namespace {
class TPlayerChannel : public TSoundChannel {
public:
  void Play(const QString& FileName, bool Loop) override
  {
    FPlayer.Stop();
    FPlayer.SetFileName(FileName);
    FPlayer.SetLOOP(Loop);
    FPlayer.Play();
  }
  void Stop() override { FPlayer.Stop(); }

private:
  TVYSoundPlayer FPlayer;
};
}

void InstallSoundPlayerChannels()
{
  SetSoundChannelFactory([] { return std::make_unique<TPlayerChannel>(); });
}
