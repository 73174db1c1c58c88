/*
 * Keeps the one installed idle-time provider and its last answer. UserIdleLongerThan uses that
 * answer to skip asking, while SecondsIdle always asks.
 */
#include "platform/IdleTime.h"

#include "util/Clock.h"

namespace {
TIdleTimeProvider* GProvider = nullptr;

// The last answer of the provider and when it came.
struct TIdleBound {
  TIdleTimeProvider* Provider = nullptr;
  quint64 IdleMs = 0;
  quint64 At = 0;
} GBound;

}

void SetIdleTimeProvider(TIdleTimeProvider* Provider)
{
  GProvider = Provider;
  GBound = TIdleBound();
}

TIdleTimeProvider* IdleTimeProvider() { return GProvider; }

bool UserIdleLongerThan(quint32 LimitSeconds)
{
  TIdleTimeProvider* Provider = GProvider;
  if (!Provider)
    return false;
  auto Exceeds = [LimitSeconds](quint64 MS) { return MS / 1000u > LimitSeconds; };
  const quint64 Now = Clock().Ms();
  // Example: limit 60 s, last answer 10000 ms, 20000 ms later. The bound is 30000 ms, which is 30
  // s and not over 60, so the answer is false without asking. Now >= At drops the shortcut if the
  // clock went back.
  if (Provider->GrowsWithClock() && GBound.Provider == Provider && Now >= GBound.At &&
      !Exceeds(GBound.IdleMs + (Now - GBound.At)))
    return false;
  const quint64 MS = Provider->IdleMilliseconds();
  GBound = {Provider, MS, Now};
  return Exceeds(MS);
}

// Unsigned subtraction wraps: with TickLastInput 4294967000 and TickNow 500, the difference is 796
// ms, which is 0 seconds.
quint32 SecondsIdleFromTicks(quint32 TickNow, quint32 TickLastInput) { return (TickNow - TickLastInput) / 1000u; }

quint32 SecondsIdle()
{
  TIdleTimeProvider* Provider = IdleTimeProvider();
  if (!Provider)
    return 0;
  const quint64 MS = Provider->IdleMilliseconds();
  return quint32(std::min<quint64>(MS / 1000u, 0xFFFFFFFFu));
}
