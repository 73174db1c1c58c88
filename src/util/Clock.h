#pragma once
// The program's one clock: the wall time for what is stored and shown, and
// milliseconds that only grow (and keep counting while the computer sleeps)
// for measuring. The break scheduler, the idle-time sources and the
// statistics read it here; tests install a clock of their own.

#include <QDateTime>
#include <QtGlobal>

class TClock {
public:
  virtual ~TClock() = default;
  // The local wall time.
  virtual QDateTime Now() const;
  // Milliseconds since boot, sleep included (CLOCK_BOOTTIME).
  virtual quint64 Ms() const;
};

// The installed clock, else the system's.
const TClock& Clock();
// Not owned; nullptr restores the system's.
void SetClock(const TClock* Clock);
