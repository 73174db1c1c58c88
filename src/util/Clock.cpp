/*
 * Serves wall time and boot-time milliseconds from the system clock, unless SetClock installed a
 * replacement, which Clock() then returns.
 */
#include "util/Clock.h"

#include <ctime>

namespace {
const TClock* GClock = nullptr;
}

QDateTime TClock::Now() const { return QDateTime::currentDateTime(); }

quint64 TClock::Ms() const
{
  timespec T{};
  clock_gettime(CLOCK_BOOTTIME, &T);
  return quint64(T.tv_sec) * 1000u + quint64(T.tv_nsec) / 1000000u;
}

const TClock& Clock()
{
  static const TClock System;
  return GClock ? *GClock : System;
}

void SetClock(const TClock* Clock) { GClock = Clock; }
