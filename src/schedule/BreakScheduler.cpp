#include "schedule/BreakScheduler.h"

#include "platform/IdleTime.h"
#include "util/VYUtil.h"

#include <QScopeGuard>
#include <QTimer>
#include <algorithm>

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

void TBreakScheduler::Tick()
{
  if (!FIsRunning)
    return;
  const bool Away = UserAway();
  if (!Away) {
    --FSecondsToGo;
    FTimeToGoStr = FormatDateTimeVY(QStringLiteral("HH:NN:SS"), SecondsToTime(std::max(FSecondsToGo, 0)));
  } else {
    FTimeToGoStr = QStringLiteral("inaktiv");
  }
  emit Ticked();
  emit SecondCounted(Away);
  if (FSecondsToGo > 0)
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
    if (AskPrompter(false)) {
      FActivePauseCount = 0;
      if (PlayExercise)
        PlayExercise(etEyeRelaxing);
    }
  } else if (HasTimedActivePauses() && AskPrompter(true)) {
    ++FActivePauseCount;
    if (PlayExercise)
      PlayExercise(etActivePause);
  }
  if (HasExercises())
    Tick();
}

bool TBreakScheduler::AskPrompter(bool ActivePause)
{
  if (!ShowPrompter)
    return false;
  const TExerciseType Kind = ActivePause ? etActivePause : etEyeRelaxing;
  emit PrompterShown(Kind);
  const bool Now = ShowPrompter(ActivePause, FSecondsToGo);
  emit PrompterAnswered(Kind, Now, FSecondsToGo);
  return Now;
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
