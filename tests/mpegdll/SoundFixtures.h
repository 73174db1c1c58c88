#pragma once
// Sound fixtures (made at build time) and checks of decoded PCM, shared by
// the sound tests.

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QThread>
#include <cmath>
#include <cstring>

inline QString SoundFixture(const char* Name) { return QStringLiteral(MVT_SOUND_FIXTURES "/") + QLatin1String(Name); }

inline QString ProgramDir() { return QStringLiteral(MVT_PROGRAM_DIR); }

// The folder of a broken stand-in library: "incomplete" or "failing".
inline QString StubDllDir(const char* Kind) { return QStringLiteral(MVT_STUB_DLL_DIR) + QLatin1String(Kind); }

// What raw signed 16-bit PCM holds: its length, loudness and pitch (taken
// from the zero crossings of the first channel).
struct TPcmFacts {
  qint64 Frames = 0;
  double Rms = 0;  // of full scale, 0..1
  double PitchHz = 0;
};

inline TPcmFacts AnalysePcm(const QByteArray& Bytes, int Channels, int Rate)
{
  TPcmFacts R;
  const qint64 Samples = Bytes.size() / 2;
  R.Frames = Samples / Channels;
  if (R.Frames == 0)
    return R;
  double Sum = 0;
  qint64 Crossings = 0;
  qint16 Prev = 0;
  for (qint64 I = 0; I < R.Frames; ++I) {
    qint16 S;
    std::memcpy(&S, Bytes.constData() + I * Channels * 2, 2);
    Sum += double(S) * S;
    if (I > 0 && ((Prev < 0) != (S < 0)))
      ++Crossings;
    Prev = S;
  }
  R.Rms = std::sqrt(Sum / double(R.Frames)) / 32768.0;
  R.PitchHz = double(Crossings) / 2.0 / (double(R.Frames) / Rate);
  return R;
}

// Waits for Done without touching the event loop (so no timer fires).
template <class Pred>
bool WaitWithoutEvents(Pred Done, int TimeoutMs = 5000)
{
  QElapsedTimer T;
  T.start();
  while (!Done()) {
    if (T.elapsed() > TimeoutMs)
      return false;
    QThread::msleep(1);
  }
  return true;
}

// Waits for Done while the event loop runs.
template <class Pred>
bool WaitWithEvents(Pred Done, int TimeoutMs = 5000)
{
  QElapsedTimer T;
  T.start();
  while (!Done()) {
    if (T.elapsed() > TimeoutMs)
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
  return true;
}
