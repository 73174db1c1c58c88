#pragma once
// Whether a program records from a microphone: a recording stream of the
// sound server (a source output) on a real source, not on the monitor of an
// output, and not paused. It follows the server's change notices on
// libpulse's own thread, which PipeWire answers through pipewire-pulse as
// well; it polls nothing and records nothing itself.

#include <QObject>
#include <atomic>
#include <memory>

class TMicrophoneUse : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TMicrophoneUse)

public:
  explicit TMicrophoneUse(QObject* Parent = nullptr);
  ~TMicrophoneUse() override;

  // Connects to the sound server the environment names (PULSE_SERVER, the
  // user's runtime folder), without starting one; false when there is none.
  bool Start();
  // Connected to a sound server (false again when it goes away).
  bool Connected() const { return FConnected; }
  // Recording streams on real sources right now.
  int Recordings() const { return FRecordings; }
  bool InUse() const { return FRecordings > 0; }

signals:
  // Recordings changed (in the thread of the object).
  void Changed();

private:
  struct TPulse;
  friend struct TPulse;
  std::unique_ptr<TPulse> FPulse;
  std::atomic<bool> FConnected{false};
  std::atomic<int> FRecordings{0};
};
