#include "schedule/BreakScheduler.h"

#include "platform/IdleTime.h"
#include "util/VYUtil.h"

#include <QScopeGuard>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <utility>

TBreakScheduler::TBreakScheduler(QObject* Parent) : QObject(Parent), FTimer(new QTimer(this))
{
  FTimer->setInterval(1000);
  connect(FTimer, &QTimer::timeout, this, &TBreakScheduler::Tick);
}

TBreakScheduler::~TBreakScheduler() = default;

void TBreakScheduler::SetInterval(int Minutes)
{
  FSettings.IntervalMinutes = Minutes;
  ResetSecondsToGo();
}

void TBreakScheduler::Configure(const TSettings& Settings)
{
  FSettings.IdleMinutes = Settings.IdleTime;
  FSettings.EyeRelaxingAfter = Settings.EyeRelaxingAfter;
  FSettings.TimerActive = Settings.TimerActive;
  FSettings.AwayBreakMinutes = Settings.AwayBreakMinutesInForce();
  if (FSettings.IntervalMinutes != Settings.ExerciseIntervall)
    SetInterval(Settings.ExerciseIntervall);
}

bool TBreakScheduler::HasTimedActivePauses() const { return HasTimed && HasTimed(etActivePause); }

bool TBreakScheduler::HasTimedEyeRelaxings() const { return HasTimed && HasTimed(etEyeRelaxing); }

TBreakScheduler::TState TBreakScheduler::State() const
{
  if (FStartUp)
    return ssCreating;
  if (FIsRunning)
    return ssRunning;
  return FSettings.TimerActive ? ssPaused : ssOff;
}

bool TBreakScheduler::Pulsing() const { return FTimer->isActive(); }

bool TBreakScheduler::UserAway() const
{
  const quint32 Limit = quint32(FSettings.IdleMinutes) * 60u;
  return IdleLongerThan ? IdleLongerThan(Limit) : UserIdleLongerThan(Limit);
}

void TBreakScheduler::Start(bool Start)
{
  if (FStartUp)
    return;
  if (Start) {
    if (!FIsRunning && HasExercises() && FSettings.TimerActive) {
      FIsRunning = true;
      FAwaySince.reset();  // a pause is no absence
      emit StateChanged();
      FTimer->start();
      Tick();  // shows the countdown at once, one second already counted
    }
  } else if (FIsRunning) {
    FIsRunning = false;
    FTimer->stop();
  }
  if (!FIsRunning)
    FTimeToGoStr = FSettings.TimerActive ? QStringLiteral("Timer pausiert!") : QStringLiteral("Timer ist aus!");
  emit StateChanged();
}

bool TBreakScheduler::TogglePause()
{
  if (!HasExercises())
    return false;
  Start(!FIsRunning);
  return true;
}

bool TBreakScheduler::IdleAtLeast(quint32 Seconds) const
{
  return IdleLongerThan ? IdleLongerThan(Seconds - 1) : UserIdleLongerThan(Seconds - 1);
}

bool TBreakScheduler::BackFromBreak(bool Away)
{
  if (FSettings.AwayBreakMinutes <= 0) {
    FAwaySince.reset();
    return false;
  }
  // The absence is measured here, from the ticks and the clock, so that any
  // away the scheduler knows counts: idle beyond its limit, or idle for the
  // break's whole length (which may be shorter than that limit).
  const quint32 Limit = quint32(FSettings.AwayBreakMinutes) * 60u;
  const quint64 LimitMs = quint64(Limit) * 1000u;
  const quint64 Now = IdleClockMs();
  const bool Proven = FAwaySince && Now - *FAwaySince >= LimitMs;
  const bool LongIdle = !(Away && Proven) && IdleAtLeast(Limit);
  if (Away || LongIdle) {
    // Idle for the whole limit: the absence began that long ago at the latest.
    const quint64 Began = LongIdle && Now >= LimitMs ? Now - LimitMs : Now;
    if (!FAwaySince || Began < *FAwaySince)
      FAwaySince = Began;
    return false;
  }
  if (!FAwaySince)
    return false;
  const bool Long = Now - *FAwaySince >= LimitMs;
  FAwaySince.reset();
  return Long;
}

void TBreakScheduler::TakeAwayAsBreak()
{
  const bool EyeDue =
      HasTimedEyeRelaxings() && (FActivePauseCount >= FSettings.EyeRelaxingAfter || !HasTimedActivePauses());
  if (EyeDue)
    FActivePauseCount = 0;
  else if (HasTimedActivePauses())
    ++FActivePauseCount;
  ResetSecondsToGo();
}

bool TBreakScheduler::HoldsPrompter(bool Away)
{
  if (!HoldPrompter)
    return false;
  if (FHoldReason.isEmpty() || --FHoldRecheck <= 0) {
    FHoldReason = HoldPrompter();
    FHoldRecheck = HoldRecheckSeconds;
  }
  if (FHoldReason.isEmpty())
    return false;
  FSecondsToGo = 0;
  if (!Away)
    FTimeToGoStr = QStringLiteral("wartet (%1)").arg(FHoldReason);
  return true;
}

quint64 TBreakScheduler::NowMs() const
{
  if (MonotonicMs)
    return MonotonicMs();
  return quint64(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

void TBreakScheduler::SetAway(bool Away)
{
  if (Away == FAway)
    return;
  FAway = Away;
  if (Away) {
    if (FPrompting && !FWithdrawn) {
      FWithdrawn = true;
      emit PrompterWithdrawn();
    }
    if (FIsRunning) {
      FTimeToGoStr = QStringLiteral("inaktiv");
      emit Ticked();
    }
  } else {
    FHoldUntil = NowMs() + quint64(kPrompterHoldSeconds) * 1000u;
  }
}

bool TBreakScheduler::PrompterHeld() const { return FAway || (FHoldUntil != 0 && NowMs() < FHoldUntil); }

bool TBreakScheduler::Prompt(bool ActivePause)
{
  if (!ShowPrompter)
    return false;
  const TExerciseType Kind = ActivePause ? etActivePause : etEyeRelaxing;
  emit PrompterShown(Kind);
  FPrompting = true;
  FWithdrawn = false;
  const bool Now = ShowPrompter(ActivePause, FSecondsToGo);
  FPrompting = false;
  if (std::exchange(FWithdrawn, false)) {
    FSecondsToGo = 0;  // asked again once the user is back and the wait is over
    return false;
  }
  emit PrompterAnswered(Kind, Now, FSecondsToGo);
  return Now;
}

void TBreakScheduler::Tick()
{
  if (!FIsRunning)
    return;
  const bool Away = FAway || UserAway();
  if (BackFromBreak(Away))
    TakeAwayAsBreak();
  if (FSecondsToGo > 0)
    FHoldReason.clear();
  if (Away) {
    FTimeToGoStr = QStringLiteral("inaktiv");
  } else if (!PrompterWaiting()) {
    --FSecondsToGo;
    FTimeToGoStr = FormatDateTimeVY(QStringLiteral("HH:NN:SS"), SecondsToTime(std::max(FSecondsToGo, 0)));
  }
  // A manual exercise never comes this way: only the timed prompter waits.
  const bool Held = FSecondsToGo <= 0 && HoldsPrompter(Away);
  emit Ticked();
  emit SecondCounted(Away);
  if (FSecondsToGo > 0 || Held || PrompterHeld())
    return;

  // The prompter and the exercise run modal loops: no tick may nest in them.
  FTimer->stop();
  const auto Restart = qScopeGuard([this] {
    if (FIsRunning)
      FTimer->start();
  });
  // Whoever answers the prompter is back: an absence before it is settled.
  FAwaySince.reset();
  const bool EyeDue =
      HasTimedEyeRelaxings() && (FActivePauseCount >= FSettings.EyeRelaxingAfter || !HasTimedActivePauses());
  if (EyeDue) {
    if (Prompt(false)) {
      FActivePauseCount = 0;
      if (PlayExercise)
        PlayExercise(etEyeRelaxing);
    }
  } else if (HasTimedActivePauses() && Prompt(true)) {
    ++FActivePauseCount;
    if (PlayExercise)
      PlayExercise(etActivePause);
  }
  if (HasExercises())
    Tick();
}

bool TBreakScheduler::PauseIntern()
{
  const bool WasRunning = FIsRunning;
  FTimer->stop();
  return WasRunning;
}

void TBreakScheduler::ResumeAfterPause(bool WasRunning)
{
  if (WasRunning && FIsRunning)
    FTimer->start();
}
