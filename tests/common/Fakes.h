#pragma once
// Stand-ins for the desktop that tests set by hand: the clock, the user's
// idle time and the reason a prompter must wait; catalogues for a scheduler.

#include "catalogue/Exercise.h"
#include "platform/DoNotDisturb.h"
#include "platform/IdleTime.h"
#include "util/Clock.h"

// A clock that moves only when the test moves it; installed while it lives.
class TFakeClock : public TClock {
public:
  explicit TFakeClock(QDateTime Start = QDateTime(QDate(2026, 3, 10), QTime(9, 0)), quint64 StartMs = 5000)
      : FNow(std::move(Start)), FMs(StartMs)
  {
    SetClock(this);
  }
  ~TFakeClock() override { SetClock(nullptr); }
  TFakeClock(const TFakeClock&) = delete;
  TFakeClock& operator=(const TFakeClock&) = delete;

  QDateTime Now() const override { return FNow; }
  quint64 Ms() const override { return FMs; }
  // Both clocks move on together.
  void Advance(qint64 Ms)
  {
    FMs += quint64(Ms);
    FNow = FNow.addMSecs(Ms);
  }
  void AdvanceSeconds(qint64 Seconds) { Advance(Seconds * 1000); }
  void SetNow(const QDateTime& Now) { FNow = Now; }
  void SetMs(quint64 Ms) { FMs = Ms; }

private:
  QDateTime FNow;
  quint64 FMs;
};

// A provider whose idle time the test sets.
class TFakeIdleTime : public TIdleTimeProvider {
public:
  quint64 IdleMilliseconds() override
  {
    ++FQueries;
    return FIdleMs;
  }
  bool GrowsWithClock() const override { return FGrowsWithClock; }
  void SetIdleSeconds(quint64 Seconds) { FIdleMs = Seconds * 1000; }
  void SetIdleMilliseconds(quint64 MS) { FIdleMs = MS; }
  void SetGrowsWithClock(bool Grows) { FGrowsWithClock = Grows; }
  int Queries() const { return FQueries; }

private:
  quint64 FIdleMs = 0;
  bool FGrowsWithClock = false;
  int FQueries = 0;
};

// A source whose answer the test sets.
class TFakeDoNotDisturb : public TDoNotDisturb {
public:
  QString Reason() override
  {
    ++FAsked;
    return FReason;
  }
  void SetReason(const QString& Reason) { FReason = Reason; }
  int Asked() const { return FAsked; }

private:
  QString FReason;
  int FAsked = 0;
};

// Catalogues with one active exercise of each timed kind: a break scheduler
// given them times both kinds.
struct TTimedCatalogues : TCatalogues {
  TTimedCatalogues()
  {
    for (TExerciseType Kind : {etActivePause, etEyeRelaxing}) {
      auto E = std::make_unique<TExercise>();
      E->SetExerciseType(Kind);
      E->SetID(Kind == etActivePause ? QStringLiteral("Aktiv") : QStringLiteral("Auge"));
      E->SetActive(true);
      (Kind == etActivePause ? ActivePause : EyeRelaxing).Add(std::move(E));
    }
  }
};
