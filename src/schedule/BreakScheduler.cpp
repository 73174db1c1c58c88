/*
 * Counts down to the next break with a one-second timer. Each Tick first checks for a stand-still
 * (a timed pause or off-hours), then for absence, and counts a second only while the user is
 * present. At zero it asks through the ShowPrompter hook and, on "now", shows the next exercise of
 * the due catalogue through ShowExercise. The owner supplies the hooks and catalogues and listens
 * to the signals. Configure should come before Start. The timer is stopped while the modal
 * prompter and exercise run, so no tick nests in them.
 */
#include "schedule/BreakScheduler.h"

#include "platform/IdleTime.h"
#include "schedule/MusicHold.h"
#include "util/Clock.h"

#include <QScopeGuard>
#include <QTimer>
#include <algorithm>
#include <utility>

TBreakScheduler::TBreakScheduler(QObject* Parent)
    : QObject(Parent), FTimer(new QTimer(this)), FMusicHold(new TMusicHold(this))
{
  // HoldOtherMusic is read at each call, not here, so the owner may set it later; while it is
  // unset, holding does nothing.
  FMusicHold->HoldPlayers = [this](bool Hold) {
    if (HoldOtherMusic)
      HoldOtherMusic(Hold);
  };
  FTimer->setInterval(1000);
  connect(FTimer, &QTimer::timeout, this, &TBreakScheduler::Tick);
}

TBreakScheduler::~TBreakScheduler() = default;

void TBreakScheduler::SetInterval(int Minutes)
{
  FSettings.IntervalMinutes = Minutes;
  // A new interval restarts the countdown in full: 20 minutes gives 1200 seconds, whatever was
  // left.
  FSecondsToGo = FSettings.IntervalMinutes * 60;
}

TExerciseList* TBreakScheduler::Catalogue(TExerciseType Kind) const
{
  // Yields nullptr when there are no catalogues or for any kind without a list, such as etSound.
  if (!FCatalogues)
    return nullptr;
  switch (Kind) {
    case etActivePause: return &FCatalogues->ActivePause;
    case etEyeRelaxing: return &FCatalogues->EyeRelaxing;
    case etRedizarud: return &FCatalogues->Redizarud;
    case etFitnessTip: return &FCatalogues->FitnessTip;
    default: return nullptr;
  }
}

void TBreakScheduler::Configure(const TSettings& Settings)
{
  FSettings.IdleMinutes = Settings.IdleTime;
  FSettings.EyeRelaxingAfter = Settings.EyeRelaxingAfter;
  FSettings.TimerActive = Settings.TimerActive;
  FSettings.AwayBreakMinutes = Settings.AwayBreakMinutesInForce();
  FSettings.HoldForCall = Settings.HoldsForCall();
  FSettings.PauseOtherMusic = Settings.PausesOtherMusic();
  SetWorkHours(Settings.WorkHoursInForce(), Settings.WorkDays, Settings.WorkFrom, Settings.WorkTo);
  // Only a changed interval resets the countdown, so applying the same settings again keeps the
  // seconds left.
  if (FSettings.IntervalMinutes != Settings.ExerciseIntervall)
    SetInterval(Settings.ExerciseIntervall);
}

void TBreakScheduler::SetWorkHours(bool Only, int Days, int From, int To)
{
  FSettings.WorkHoursOnly = Only;
  FSettings.WorkDays = Days;
  FSettings.WorkFrom = From;
  FSettings.WorkTo = To;
}

bool TBreakScheduler::InWorkingHours(const QDateTime& At) const
{
  if (!FSettings.WorkHoursOnly)
    return true;
  const int From = FSettings.WorkFrom, To = FSettings.WorkTo;
  const int Hour = At.time().hour();
  QDate Day = At.date();
  // From == To takes neither branch: every hour counts, and only the day's bit decides.
  if (From < To) {
    if (Hour < From || Hour >= To)
      return false;
  } else if (From > To) {  // past midnight: the hours after it belong to the day before
    // With From 22 and To 6, 02:00 on Tuesday belongs to Monday's shift, so Monday's bit decides;
    // 12:00 lies before From and is off.
    if (Hour < To)
      Day = Day.addDays(-1);
    else if (Hour < From)
      return false;
  }
  // Bit 0 is Monday (dayOfWeek 1), bit 6 Sunday; 0x1F means Monday to Friday.
  return (FSettings.WorkDays >> (Day.dayOfWeek() - 1)) & 1;
}

QDateTime TBreakScheduler::TomorrowsStart(const QDateTime& Now) const
{
  QDateTime Start = Now;
  Start.setTime(QTime(0, 0));
  Start = Start.addDays(1);
  if (!FSettings.WorkHoursOnly || (FSettings.WorkDays & 0x7F) == 0)
    return Start;
  // Searches from tomorrow, never today. Example: on Friday with WorkDays 0x1F and WorkFrom 8, Day
  // 2 yields Monday 08:00.
  for (int Day = 0; Day < 7; ++Day) {
    QDateTime Begin = Now;
    Begin.setDate(Now.date().addDays(1 + Day));
    Begin.setTime(QTime(FSettings.WorkFrom, 0));
    if ((FSettings.WorkDays >> (Begin.date().dayOfWeek() - 1)) & 1)
      return Begin;
  }
  return Start;
}

void TBreakScheduler::PauseUntil(const QDateTime& Until)
{
  const bool Pause = Until.isValid() && Until > Clock().Now();
  // An invalid or past time ends a timed pause; with none running, nothing happens and nothing is
  // signalled.
  if (!Pause && !FPausedUntil.isValid())
    return;
  FPausedUntil = Pause ? Until : QDateTime();
  Recheck();
  emit TimedPauseChanged();  // told once the countdown shows it
}

void TBreakScheduler::Recheck()
{
  if (!FIsRunning)
    return;
  StandStill();
  emit Ticked();
}

bool TBreakScheduler::StandStill()
{
  if (!FPausedUntil.isValid() && !FSettings.WorkHoursOnly && FStandStill == ssNone)
    return false;  // the usual case: no wall time needed
  const QDateTime Now = Clock().Now();
  // An expired pause is cleared here, on the first tick past its end.
  if (FPausedUntil.isValid() && Now >= FPausedUntil) {
    FPausedUntil = QDateTime();
    emit TimedPauseChanged();
  }
  TStandStill Still = ssNone;
  if (FPausedUntil.isValid())
    Still = ssTimedPause;
  else if (!InWorkingHours(Now))
    Still = ssOffHours;
  const TStandStill Was = std::exchange(FStandStill, Still);
  if (Still == ssNone) {
    // At the start of the working hours the countdown starts in full.
    if (Was == ssOffHours)
      FSecondsToGo = FSettings.IntervalMinutes * 60;
    return false;
  }
  // Only on the tick a stand-still begins while a prompter is already due is the held-back break
  // reported, once; FHeldBackTold stays set until the countdown is positive again.
  if (Was == ssNone && FSecondsToGo <= 0 && !std::exchange(FHeldBackTold, true)) {
    const TExerciseType Kind = DueKind();
    if (Kind != etSound)
      emit BreakHeldBack(Kind, Still == ssTimedPause ? QStringLiteral("Pausiert") : QStringLiteral("Feierabend"));
  }
  // Standing still is no absence, and no time at the PC.
  FAwaySince.reset();
  FAwayEnded.reset();
  FShowsAway = false;
  return true;
}

bool TBreakScheduler::HasTimed(TExerciseType Kind) const
{
  // Only active pauses and eye relaxing come by the timer.
  if (Kind != etActivePause && Kind != etEyeRelaxing)
    return false;
  const TExerciseList* List = Catalogue(Kind);
  return List && List->HasActive();
}

TBreakScheduler::TState TBreakScheduler::State() const
{
  // The order matters: during start-up the scheduler counts as being created, even if it is
  // already running.
  if (FStartUp)
    return ssCreating;
  if (FIsRunning)
    return ssRunning;
  return FSettings.TimerActive ? ssPaused : ssOff;
}

bool TBreakScheduler::Pulsing() const { return FTimer->isActive(); }

bool TBreakScheduler::UserAway() const
{
  // Minutes become seconds, so 5 gives 300. An IdleLongerThan hook, when set, replaces the
  // platform's idle query.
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
      FAwayEnded.reset();
      emit StateChanged();
      FTimer->start();
      Tick();  // shows the countdown at once, one second already counted
    }
  } else if (FIsRunning) {
    FIsRunning = false;
    FTimer->stop();
  }
  // Sent on every call past the start-up check, even when nothing changed; a start sends it twice.
  emit StateChanged();
}

bool TBreakScheduler::TogglePause()
{
  // Without exercises nothing toggles, and the caller learns so from false.
  if (!HasExercises())
    return false;
  Start(!FIsRunning);
  return true;
}

bool TBreakScheduler::IdleAtLeast(quint32 Seconds) const
{
  // "At least N" is asked as "longer than N-1": 300 asks for longer than 299. Callers here pass at
  // least 60.
  return IdleLongerThan ? IdleLongerThan(Seconds - 1) : UserIdleLongerThan(Seconds - 1);
}

bool TBreakScheduler::BackFromBreak(bool Away)
{
  if (FSettings.AwayBreakMinutes <= 0) {
    FAwaySince.reset();
    FAwayEnded.reset();
    return false;
  }
  // The absence is measured here, from the ticks and the clock, so that any
  // away the scheduler knows counts: idle beyond its limit, or idle for the
  // break's whole length (which may be shorter than that limit), or a lock
  // or sleep from the moment it began to the moment it ended.
  const quint32 Limit = quint32(FSettings.AwayBreakMinutes) * 60u;
  const quint64 LimitMs = quint64(Limit) * 1000u;
  const quint64 Now = Clock().Ms();
  const bool Proven = FAwaySince && Now - *FAwaySince >= LimitMs;
  // Once an away is proven long enough, the idle query is skipped.
  const bool LongIdle = !(Away && Proven) && IdleAtLeast(Limit);
  if (Away || LongIdle) {
    // Idle for the whole limit: the absence began that long ago at the latest.
    const quint64 Began = LongIdle && Now >= LimitMs ? Now - LimitMs : Now;
    if (!FAwaySince || Began < *FAwaySince)
      FAwaySince = Began;
    FAwayEnded.reset();
    return false;
  }
  if (!FAwaySince)
    return false;
  // The end is the moment SetAway(false) stamped, else now. Example: with a limit of 600000 ms, an
  // away from 1000000 to 1500000 ms lasts 500000 ms, which is too short and is dropped.
  const quint64 End = FAwayEnded.value_or(Now);
  const bool Long = End >= *FAwaySince && End - *FAwaySince >= LimitMs;
  FAwaySince.reset();
  FAwayEnded.reset();
  return Long;
}

TExerciseType TBreakScheduler::DueKind() const
{
  const bool Eye = HasTimed(etEyeRelaxing), Active = HasTimed(etActivePause);
  // With EyeRelaxingAfter 3, three active pauses bring the count to 3, so eye relaxing comes next
  // and resets the count to 0.
  if (Eye && (FActivePauseCount >= FSettings.EyeRelaxingAfter || !Active))
    return etEyeRelaxing;
  return Active ? etActivePause : etSound;
}

void TBreakScheduler::TakeAwayAsBreak()
{
  // An absence counts as the due break for the alternation, but it moves no catalogue rotation.
  const TExerciseType Kind = DueKind();
  if (Kind == etEyeRelaxing)
    FActivePauseCount = 0;
  else if (Kind == etActivePause)
    ++FActivePauseCount;
  FSecondsToGo = FSettings.IntervalMinutes * 60;
}

bool TBreakScheduler::HoldsPrompter()
{
  const bool Call = FSettings.HoldForCall && MicrophoneInUse;
  if (!HoldPrompter && !Call)
    return false;
  // The reason is cached and asked again only when it is empty or after HoldRecheckSeconds calls,
  // which is one call per tick while a break is due.
  if (FHoldReason.isEmpty() || --FHoldRecheck <= 0) {
    FHoldReason = HoldPrompter ? HoldPrompter() : QString();
    if (FHoldReason.isEmpty() && Call && MicrophoneInUse())
      FHoldReason = QStringLiteral("Anruf");
    FHoldRecheck = HoldRecheckSeconds;
  }
  if (FHoldReason.isEmpty())
    return false;
  // Holds the countdown at zero instead of letting Tick push it further below.
  FSecondsToGo = 0;
  if (!std::exchange(FHeldBackTold, true)) {
    const TExerciseType Kind = DueKind();
    if (Kind != etSound)
      emit BreakHeldBack(Kind, FHoldReason);
  }
  return true;
}

void TBreakScheduler::SetAway(bool Away, TStatsAwayKind Kind)
{
  // Repeated reports of the same state are ignored, so the away kind and its timestamps keep their
  // first values.
  if (Away == FAway)
    return;
  FAway = Away;
  const quint64 Now = Clock().Ms();
  if (Away) {
    FAwayKind = Kind;
    emit AwayChanged(true, Kind);
    // A prompter showing when the user leaves is withdrawn once; Prompt then drops its answer.
    if (FPrompting && !FWithdrawn) {
      FWithdrawn = true;
      emit PrompterWithdrawn();
    }
    if (FIsRunning) {
      // The absence began now, not when the next tick sees it.
      if (FSettings.AwayBreakMinutes > 0 && (!FAwaySince || Now < *FAwaySince))
        FAwaySince = Now;
      FAwayEnded.reset();
      FShowsAway = true;
      emit Ticked();
    }
  } else {
    // After coming back, the prompter waits kPrompterHoldSeconds more (see PrompterHeld).
    FHoldUntil = Now + quint64(kPrompterHoldSeconds) * 1000u;
    // The end is stamped only while an absence is being measured.
    if (FAwaySince)
      FAwayEnded = Now;
    emit AwayChanged(false, FAwayKind);
  }
}

// FHoldUntil 0 means no hold has been set yet.
bool TBreakScheduler::PrompterHeld() const { return FAway || (FHoldUntil != 0 && Clock().Ms() < FHoldUntil); }

bool TBreakScheduler::Prompt(TExerciseType Kind)
{
  if (!ShowPrompter)
    return false;
  emit PrompterShown(Kind);
  FPrompting = true;
  FWithdrawn = false;
  // Clears FPrompting on every way out of the modal ShowPrompter.
  const auto Done = qScopeGuard([this] { FPrompting = false; });
  if (FSettings.PauseOtherMusic && PrompterSound)
    FMusicHold->PrompterSound(PrompterSound());
  const TPrompterAnswer Answer = ShowPrompter(Kind);
  // A withdrawn prompter reports no answer and leaves the countdown at zero, so it asks again once
  // the user is back and the hold is over.
  if (std::exchange(FWithdrawn, false)) {
    FSecondsToGo = 0;  // asked again once the user is back and the wait is over
    return false;
  }
  if (!Answer.Now)
    FSecondsToGo = Answer.SnoozeSeconds;
  emit PrompterAnswered(Kind, Answer.Now, Answer.Now ? 0 : Answer.SnoozeSeconds);
  return Answer.Now;
}

void TBreakScheduler::Show(TExercise& Exercise)
{
  if (!ShowExercise)
    return;
  emit ExerciseStarted(Exercise);
  const bool HoldMusic = FSettings.PauseOtherMusic && HasOwnSound && HasOwnSound(Exercise);
  if (HoldMusic)
    FMusicHold->ExerciseBegins();
  const auto Release = qScopeGuard([this, HoldMusic] {
    if (HoldMusic)
      FMusicHold->ExerciseEnds();
  });
  // Closed stands if ShowExercise leaves by an exception. The guards unwind in reverse order:
  // ExerciseEnded is sent before the music is released.
  TStatsClose How = TStatsClose::Closed;
  const auto Ended = qScopeGuard([this, &How] { emit ExerciseEnded(How); });
  How = ShowExercise(Exercise);
}

TExercise* TBreakScheduler::NextExercise(TExerciseType Kind)
{
  // Redizarud is never taken from rotation here. The exercise is returned for the caller to show,
  // and the countdown is left as it is.
  TExerciseList* List = Kind == etRedizarud ? nullptr : Catalogue(Kind);
  const int Index = List ? List->GetNextExerciseIndex() : -1;
  if (Index < 0)
    return nullptr;
  emit RotationMoved();
  TExercise* Next = (*List)[Index];
  emit ExerciseStarted(*Next);
  return Next;
}

void TBreakScheduler::RunExercise(TExercise& Exercise)
{
  const bool WasRunning = PauseIntern();
  // The timer restarts only if it ran before and nothing stopped the scheduler during the
  // exercise.
  const auto Resume = qScopeGuard([this, WasRunning] { ResumeAfterPause(WasRunning); });
  Show(Exercise);
  // A Redizarud leaves the countdown as it was.
  if (Exercise.ExerciseType() != etRedizarud)
    FSecondsToGo = FSettings.IntervalMinutes * 60;
}

bool TBreakScheduler::RunNextExercise(TExerciseType Kind)
{
  TExerciseList* List = Catalogue(Kind);
  const int Index = List ? List->GetNextExerciseIndex() : -1;
  // Returns false when the kind has no catalogue or its list yields no index.
  if (Index < 0)
    return false;
  emit RotationMoved();
  RunExercise(*(*List)[Index]);
  return true;
}

void TBreakScheduler::Tick()
{
  if (!FIsRunning)
    return;
  if (StandStill()) {
    emit Ticked();
    return;
  }
  // Away comes either from SetAway or from idling past the idle limit.
  const bool Away = FAway || UserAway();
  if (BackFromBreak(Away))
    TakeAwayAsBreak();
  // A positive countdown clears the hold, so the next due break asks the hooks afresh.
  if (FSecondsToGo > 0) {
    FHoldReason.clear();
    FHeldBackTold = false;
  }
  // From here on, a second is counted only while the user is present and PrompterWaiting is false;
  // while away, the seconds stand still.
  FShowsAway = Away;
  // The owner gets the exercise window ready while the last seconds run:
  // its process takes a moment to start.
  if (!Away && !PrompterWaiting() && --FSecondsToGo == kPrompterNearSeconds && DueKind() != etSound)
    emit PrompterNear();
  // A manual exercise never comes this way: only the timed prompter waits.
  const bool Held = FSecondsToGo <= 0 && HoldsPrompter();
  emit Ticked();
  emit SecondCounted(Away);
  // Stops while seconds remain, while a hold reason applies, or while the user is away or within
  // the hold after returning. The countdown then stays at 0 or below, so the prompter comes on the
  // first free tick.
  if (FSecondsToGo > 0 || Held || PrompterHeld())
    return;

  // The prompter and the exercise run modal loops: no tick may nest in them.
  FTimer->stop();
  // Restarts the timer after the recursive Tick below, unless the scheduler was stopped meanwhile.
  const auto Restart = qScopeGuard([this] {
    if (FIsRunning)
      FTimer->start();
  });
  // Whoever answers the prompter is back: an absence before it is settled.
  FAwaySince.reset();
  FAwayEnded.reset();
  const TExerciseType Kind = DueKind();
  if (Kind != etSound && Prompt(Kind)) {
    if (Kind == etEyeRelaxing)
      FActivePauseCount = 0;
    else
      ++FActivePauseCount;
    // List is not null here: DueKind returns these kinds only when HasTimed found their catalogue.
    TExerciseList* List = Catalogue(Kind);
    const int Index = List->GetNextExerciseIndex();
    if (Index >= 0) {
      emit RotationMoved();
      Show(*(*List)[Index]);
      // The countdown restarts only when an exercise was shown; otherwise it stays at zero or
      // below.
      FSecondsToGo = FSettings.IntervalMinutes * 60;
    }
  }
  // The immediate tick shows the new countdown and counts its first second, as Start does, while
  // the timer is still stopped.
  if (HasExercises())
    Tick();
}

bool TBreakScheduler::PauseIntern()
{
  // Stops the ticks without clearing FIsRunning, so State still reports the scheduler as running.
  const bool WasRunning = FIsRunning;
  FTimer->stop();
  return WasRunning;
}

void TBreakScheduler::ResumeAfterPause(bool WasRunning)
{
  // A Start(false) during the exercise keeps the timer off.
  if (WasRunning && FIsRunning)
    FTimer->start();
}
