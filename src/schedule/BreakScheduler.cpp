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
  if (!Away) {
    --FSecondsToGo;
    FTimeToGoStr = FormatDateTimeVY(QStringLiteral("HH:NN:SS"), SecondsToTime(std::max(FSecondsToGo, 0)));
  } else {
    FTimeToGoStr = QStringLiteral("inaktiv");
  }
  emit Ticked();
  emit SecondCounted(Away);
  if (FSecondsToGo > 0 || PrompterHeld())
    return;

  // The prompter and the exercise run modal loops: no tick may nest in them.
  FTimer->stop();
  const auto Restart = qScopeGuard([this] {
    if (FIsRunning)
      FTimer->start();
  });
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
