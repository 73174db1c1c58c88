#pragma once
// Tells the program that the desktop session ends or the process is asked to
// stop (log-out and service managers send SIGTERM, a closed terminal SIGHUP),
// so it can save its settings and quit in order. The signal handler only
// writes to a pipe; the notification arrives on the event loop. A program
// too busy to take it still ends: at a second signal, or when the event
// loop hasn't answered within a few seconds (10 unless set). From the first
// notice on no message box is shown (see SessionEnds): a box waiting for
// an answer would keep the ending session waiting.

#include <QObject>

class QSocketNotifier;

void SetSessionEndStuckSeconds(int Seconds);

class TSessionEndWatcher : public QObject {
  Q_OBJECT
public:
  explicit TSessionEndWatcher(QObject* Parent = nullptr);
  ~TSessionEndWatcher() override;

signals:
  void SessionEnding();

private:
  QSocketNotifier* FNotifier = nullptr;
};
