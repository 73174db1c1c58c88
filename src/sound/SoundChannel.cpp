/*
 * Keeps one process-wide channel factory and makes channels from it. When no factory is installed,
 * or the factory returns null, the caller gets a channel whose Play and Stop do nothing.
 */
#include "sound/SoundChannel.h"

namespace {
class TSilentChannel : public TSoundChannel {
public:
  void Play(const QString&, bool) override {}
  void Stop() override {}
};

TSoundChannelFactory& Factory()
{
  // The factory is a function-local static, so it exists before the first SetSoundChannelFactory
  // or CreateSoundChannel call, whatever the start-up order.
  static TSoundChannelFactory F;
  return F;
}
}

void SetSoundChannelFactory(TSoundChannelFactory Factory_) { Factory() = std::move(Factory_); }

std::unique_ptr<TSoundChannel> CreateSoundChannel()
{
  if (Factory())
    if (auto Channel = Factory()())
      return Channel;
  return std::make_unique<TSilentChannel>();
}
