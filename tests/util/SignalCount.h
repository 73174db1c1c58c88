#pragma once
// Counts the emissions of one signal (the tests link no Qt Test module).

#include <QObject>

class TSignalCount {
public:
  template <class Sender, class Signal>
  TSignalCount(Sender* Obj, Signal Sig)
  {
    QObject::connect(Obj, Sig, &FContext, [this](auto&&...) { ++FCount; });
  }
  int count() const { return FCount; }
  void clear() { FCount = 0; }

private:
  QObject FContext;
  int FCount = 0;
};
