#pragma once
// Time since the user's last keyboard or mouse input. The main window
// installs the first real provider that answers; tests install a fake.

#include <QtGlobal>

class TIdleTimeProvider {
public:
  virtual ~TIdleTimeProvider() = default;
  virtual quint64 IdleMilliseconds() = 0;
};

// Not owned; nullptr means "no provider" (the user counts as present).
void SetIdleTimeProvider(TIdleTimeProvider* Provider);
TIdleTimeProvider* IdleTimeProvider();

// A provider whose idle time the test sets.
class TFakeIdleTime : public TIdleTimeProvider {
public:
  quint64 IdleMilliseconds() override { return FIdleMs; }
  void SetIdleSeconds(quint64 Seconds) { FIdleMs = Seconds * 1000; }
  void SetIdleMilliseconds(quint64 MS) { FIdleMs = MS; }

private:
  quint64 FIdleMs = 0;
};
