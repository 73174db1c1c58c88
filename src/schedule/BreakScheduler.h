#pragma once
// The break scheduler: counts the working time down once a second, stands
// still while the user is away (a long absence counts as a break), chooses
// between active pause and eye relaxing, and asks its owner to show the
// prompter (which may have to wait) and the exercise. It
// knows no windows: the main window renders its state and answers its
// callbacks; tests call Tick() directly with a fake idle source.

#include "catalogue/Exercise.h"
#include "storage/Settings.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QTimer;

// The settings of the timer page that the countdown depends on.
// The defaults are those of the settings file.
struct TSchedulerSettings {
  int IntervalMinutes = SettingSpec(skExerciseIntervall).Default;
  int IdleMinutes = SettingSpec(skIdleTime).Default;               // away longer than this stops the countdown
  int EyeRelaxingAfter = SettingSpec(skEyeRelaxingAfter).Default;  // active pauses before an eye relaxing
  bool TimerActive = SettingSpec(skTimerActive).Default != 0;      // "Zeitsteuerung aktiv"
  // away at least this long counts as a break; 0: never
  int AwayBreakMinutes = SettingSpec(skAwayBreakMinutes).Default;
};

class TBreakScheduler : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TBreakScheduler)

public:
  enum TState { ssCreating, ssRunning, ssPaused, ssOff };

  explicit TBreakScheduler(QObject* Parent = nullptr);
  ~TBreakScheduler() override;

  // ---- what the owner provides
  // Whether a kind (etActivePause, etEyeRelaxing) has timed exercises.
  std::function<bool(TExerciseType Kind)> HasTimed;
  // The prompter for the due kind: true for "Jetzt"; otherwise it puts the
  // snooze time in seconds into SecondsToGo.
  std::function<bool(bool ActivePause, int& SecondsToGo)> ShowPrompter;
  // Shows the next exercise of a kind; false when its catalogue yields none.
  std::function<bool(TExerciseType Kind)> PlayExercise;
  // Whether the user has been away longer than the given seconds; the
  // desktop's idle time unless a test puts in its own.
  std::function<bool(quint32 LimitSeconds)> IdleLongerThan;
  // Why the prompter must wait ("Vollbild", "Nicht stören"), empty when it
  // may come. Asked when the countdown ends and, while it waits, again every
  // HoldRecheckSeconds.
  std::function<QString()> HoldPrompter;
  static constexpr int HoldRecheckSeconds = 5;

  // A monotonic clock in milliseconds for the prompter's wait after the
  // user's return; tests put in their own. Ticks never read a clock: a jump
  // of the wall clock changes nothing, and one tick is one second.
  std::function<quint64()> MonotonicMs;

  // ---- time away that the desktop tells besides the idle time
  // How long the prompter waits after the screen was unlocked or the
  // computer woke up.
  static constexpr int kPrompterHoldSeconds = 60;
  // The screen is locked or the computer sleeps (true), or the user is back
  // (false). Away, the countdown stands still as while the user is idle and
  // no prompter comes; a prompter that is up is withdrawn (PrompterWithdrawn)
  // and asked for again later. Back, the prompter waits kPrompterHoldSeconds.
  void SetAway(bool Away);
  bool Away() const { return FAway; }
  // Whether a due prompter waits (away, or in the minute after the return).
  bool PrompterHeld() const;

  // ---- settings
  const TSchedulerSettings& Settings() const { return FSettings; }
  // Takes the timer page's values (the away time in force); a changed
  // interval restarts the countdown at its full length.
  void Configure(const TSettings& Settings);
  // A new interval restarts the countdown at its full length.
  void SetInterval(int Minutes);
  void SetIdleMinutes(int Minutes) { FSettings.IdleMinutes = Minutes; }
  void SetEyeRelaxingAfter(int Count) { FSettings.EyeRelaxingAfter = Count; }
  void SetTimerActive(bool Active) { FSettings.TimerActive = Active; }
  void SetAwayBreakMinutes(int Minutes) { FSettings.AwayBreakMinutes = Minutes; }

  // ---- commands
  // The owner is ready: until then Start does nothing.
  void EndStartUp() { FStartUp = false; }
  // Switches the countdown on (if there is something to time and the timer
  // is active) or off, and tells the new state.
  void Start(bool Start);
  // One second of the countdown; at zero the prompter and the exercise.
  void Tick();
  // Pause or resume by the user: false (and nothing changes) when no kind
  // has timed exercises.
  bool TogglePause();
  void ResetSecondsToGo() { FSecondsToGo = FSettings.IntervalMinutes * 60; }
  // Stops the pulse for a manual action; the result goes to ResumeAfterPause.
  bool PauseIntern();
  void ResumeAfterPause(bool WasRunning);

  // ---- state
  bool HasTimedActivePauses() const;
  bool HasTimedEyeRelaxings() const;
  bool HasExercises() const { return HasTimedActivePauses() || HasTimedEyeRelaxings(); }
  TState State() const;
  bool StartUp() const { return FStartUp; }
  bool IsRunning() const { return FIsRunning; }
  // Whether the one-second pulse runs (off while prompting or exercising).
  bool Pulsing() const;
  int SecondsToGo() const { return FSecondsToGo; }
  void SetSecondsToGo(int Seconds) { FSecondsToGo = Seconds; }
  int ActivePauseCount() const { return FActivePauseCount; }
  // "HH:NN:SS", "inaktiv", "wartet (...)", "Timer pausiert!" or "Timer ist aus!".
  const QString& TimeToGoStr() const { return FTimeToGoStr; }
  // The countdown has ended and the prompter waits (HoldPrompter's reason).
  bool PrompterWaiting() const { return FSecondsToGo <= 0 && !FHoldReason.isEmpty(); }

signals:
  // Running, paused or off changed (or was confirmed by Start).
  void StateChanged();
  // One second was counted, or the user was seen away: TimeToGoStr is new.
  void Ticked();
  // The screen was locked while the prompter was up: the owner closes it; its
  // answer doesn't count.
  void PrompterWithdrawn();
  // For the statistics: the countdown ended and the prompter is shown, and
  // how it was answered ("Jetzt", or the snooze time in SecondsToGo).
  void PrompterShown(TExerciseType Kind);
  void PrompterAnswered(TExerciseType Kind, bool Now, int SecondsToGo);
  // A tick of the running countdown: the user at the PC, or seen away.
  void SecondCounted(bool Away);

private:
  bool UserAway() const;
  bool IdleAtLeast(quint32 Seconds) const;
  // Follows the user's absences on every tick: true on the tick the user is
  // back from one of at least AwayBreakMinutes.
  bool BackFromBreak(bool Away);
  // The due kind counts as done, and the countdown starts again in full.
  void TakeAwayAsBreak();
  bool HoldsPrompter(bool Away);
  quint64 NowMs() const;
  // ShowPrompter with the statistics' signals around it; a prompter withdrawn
  // by a lock counts as not answered.
  bool Prompt(bool ActivePause);

  TSchedulerSettings FSettings;
  QTimer* FTimer = nullptr;
  bool FStartUp = true;
  bool FIsRunning = false;
  int FSecondsToGo = 0;
  int FActivePauseCount = 0;
  QString FTimeToGoStr;
  QString FHoldReason;
  int FHoldRecheck = 0;
  std::optional<quint64> FAwaySince;  // when the current absence began (IdleClockMs)
  bool FAway = false;
  bool FPrompting = false;
  bool FWithdrawn = false;
  quint64 FHoldUntil = 0;  // MonotonicMs; 0: no wait
};
