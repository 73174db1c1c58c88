#pragma once
// Time since the user's last keyboard or mouse input. The program installs
// the first real provider that answers (CreateIdleTimeProvider); tests install
// a fake. The bound below is measured with the program's clock (util/Clock.h).

#include <QString>
#include <QtGlobal>

class TIdleTimeProvider {
public:
  virtual ~TIdleTimeProvider() = default;
  virtual quint64 IdleMilliseconds() = 0;
  // The desktop's idle counters grow with the clock between two inputs and
  // drop to zero on input, so a value read once plus the time since is an
  // upper bound of the idle time now. A provider that can jump says false.
  virtual bool GrowsWithClock() const { return false; }
  // The source's name for the start-up log line.
  virtual QString Name() const { return QString(); }
};

// Seconds since the last keyboard or mouse input, from the installed idle-time provider.
quint32 SecondsIdle();
// The same from two 32-bit millisecond tick counts; a wrap between them is harmless.
quint32 SecondsIdleFromTicks(quint32 TickNow, quint32 TickLastInput);

// Not owned; nullptr means "no provider" (the user counts as present).
void SetIdleTimeProvider(TIdleTimeProvider* Provider);
TIdleTimeProvider* IdleTimeProvider();

// Whether the user has been idle for more than LimitSeconds whole seconds.
// A provider that grows with the clock is asked again only once its last
// answer plus the time since could pass the limit: while the user works, the
// desktop is asked about once per limit instead of on every call.
bool UserIdleLongerThan(quint32 LimitSeconds);
