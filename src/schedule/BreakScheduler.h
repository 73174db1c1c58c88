#pragma once
// The break scheduler: the whole break cycle. It counts the working time down
// once a second, stands still while the user is away (a long absence counts
// as a break), chooses between active pause and eye relaxing from the
// catalogues' active exercises, asks its owner to show the prompter (which
// may have to wait) and the exercise, and starts the countdown again after
// it. Exercises started by hand come through RunExercise. Everything the
// statistics record is one of its signals. It knows no windows: the main
// window shows its state and answers its callbacks; tests call Tick()
// directly with a fake idle source and the program's clock (util/Clock.h).

#include "catalogue/Exercise.h"
#include "storage/Settings.h"
#include "storage/StatsStore.h"
#include "util/Clock.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QTimer;
class TMusicHold;

// The settings of the timer page that the countdown depends on.
// The defaults are those of the settings file.
struct TSchedulerSettings {
  int IntervalMinutes = SettingRow(skExerciseIntervall).Default;
  int IdleMinutes = SettingRow(skIdleTime).Default;               // away longer than this stops the countdown
  int EyeRelaxingAfter = SettingRow(skEyeRelaxingAfter).Default;  // active pauses before an eye relaxing
  bool TimerActive = SettingRow(skTimerActive).Default != 0;      // "Zeitsteuerung aktiv"
  // away at least this long counts as a break; 0: never
  int AwayBreakMinutes = SettingRow(skAwayBreakMinutes).Default;
  // "Nur erinnern: [Tage] von [WorkFrom] bis [WorkTo] Uhr" (see TSettings).
  bool WorkHoursOnly = SettingRow(skWorkHoursOnly).Default != 0;
  int WorkDays = SettingRow(skWorkDays).Default;
  int WorkFrom = SettingRow(skWorkFrom).Default;
  int WorkTo = SettingRow(skWorkTo).Default;
  // "Nicht stören, solange das Mikrofon benutzt wird"
  bool HoldForCall = SettingRow(skHoldForCall).Default != 0;
  // "Musik anderer Programme während der Übung anhalten"
  bool PauseOtherMusic = SettingRow(skPauseOtherMusic).Default != 0;
};

// How the user answered the prompter: "Jetzt", or later in SnoozeSeconds.
struct TPrompterAnswer {
  bool Now = false;
  int SnoozeSeconds = 0;
};

class TBreakScheduler : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TBreakScheduler)

public:
  enum TState { ssCreating, ssRunning, ssPaused, ssOff };

  explicit TBreakScheduler(QObject* Parent = nullptr);
  ~TBreakScheduler() override;

  // ---- what the owner provides
  // The catalogues (not owned): a kind is timed while one of its exercises
  // is active, and the exercises come from their rotation.
  void SetCatalogues(TCatalogues* Catalogues) { FCatalogues = Catalogues; }
  // The prompter for the due kind (etActivePause, etEyeRelaxing).
  std::function<TPrompterAnswer(TExerciseType Kind)> ShowPrompter;
  // Shows an exercise until the user closes it; answers how it was closed.
  // Meanwhile the exercise window may ask NextExercise for another one.
  std::function<TStatsClose(TExercise& Exercise)> ShowExercise;
  // Whether the user has been away longer than the given seconds; the
  // desktop's idle time unless a test puts in its own.
  std::function<bool(quint32 LimitSeconds)> IdleLongerThan;
  // Why the prompter must wait ("Vollbild", "Nicht stören"), empty when it
  // may come. Asked when the countdown ends and, while it waits, again every
  // HoldRecheckSeconds.
  std::function<QString()> HoldPrompter;
  static constexpr int HoldRecheckSeconds = 5;
  // Whether a program records from a microphone (a call): the prompter
  // waits as for full screen, with "Anruf", while HoldForCall is on.
  std::function<bool()> MicrophoneInUse;
  // Whether an exercise plays a sound of its own (Redizarud music); while
  // it shows, the user's media players are held (true) and then released
  // (false), if PauseOtherMusic is on.
  std::function<bool(const TExercise& Exercise)> HasOwnSound;
  std::function<void(bool Hold)> HoldOtherMusic;
  // The file of the sound the prompter plays (empty: none). One longer than
  // a second holds the players too, from before it starts until it has
  // played (not until the prompter closes), if PauseOtherMusic is on; an
  // exercise with its own sound that follows keeps them held throughout.
  std::function<QString()> PrompterSound;
  // Who decides when the players are held (the sound lengths, the sound's end).
  TMusicHold& MusicHold() const { return *FMusicHold; }

  // PrompterNear comes this many seconds before the countdown runs out.
  static constexpr int kPrompterNearSeconds = 5;

  // ---- time away that the desktop tells besides the idle time
  // How long the prompter waits after the screen was unlocked or the
  // computer woke up.
  static constexpr int kPrompterHoldSeconds = 60;
  // The screen is locked or the computer sleeps (true, with which of them),
  // or the user is back (false). Away, the countdown stands still as while
  // the user is idle and no prompter comes; a prompter that is up is
  // withdrawn (PrompterWithdrawn) and asked for again later. Back, the
  // prompter waits kPrompterHoldSeconds.
  void SetAway(bool Away, TStatsAwayKind Kind = TStatsAwayKind::Locked);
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
  void SetWorkHours(bool Only, int Days, int From, int To);
  void SetHoldForCall(bool Hold) { FSettings.HoldForCall = Hold; }
  void SetPauseOtherMusic(bool Pause) { FSettings.PauseOtherMusic = Pause; }

  // ---- standing still: a pause for a while, or outside the working hours
  // The running countdown stands still until then (the wall time of the
  // clock); a time not in the future ends the pause. The pulse keeps going
  // so that the pause ends by itself.
  void PauseUntil(const QDateTime& Until);
  void PauseFor(int Minutes) { PauseUntil(Clock().Now().addSecs(qint64(Minutes) * 60)); }
  // "bis morgen": until the working hours of the next working day begin,
  // else until midnight.
  void PauseUntilTomorrow() { PauseUntil(TomorrowsStart(Clock().Now())); }
  // "Fortsetzen".
  void EndTimedPause() { PauseUntil(QDateTime()); }
  // The end of the pause for a while; invalid when there is none.
  QDateTime PausedUntil() const { return FPausedUntil; }
  // Whether the wall time At lies in the working hours (always, when the
  // breaks don't keep to them).
  bool InWorkingHours(const QDateTime& At) const;
  QDateTime TomorrowsStart(const QDateTime& Now) const;
  enum TStandStill { ssNone, ssTimedPause, ssOffHours };
  // Why the running countdown stands still, as of the last tick.
  TStandStill StandsStill() const { return FIsRunning ? FStandStill : ssNone; }

  // ---- commands
  // The owner is ready: until then Start does nothing.
  void EndStartUp() { FStartUp = false; }
  // Switches the countdown on (if there is something to time and the timer
  // is active) or off, and tells the new state.
  void Start(bool Start);
  // One second of the countdown; at zero the prompter and the exercise.
  void Tick();
  // Shows at once whether the countdown stands still after a change of the
  // working hours or the pause, without counting a second.
  void Recheck();
  // Pause or resume by the user: false (and nothing changes) when no kind
  // has timed exercises.
  bool TogglePause();
  // An exercise the user started (a page's button, at random, the tray):
  // the pulse stands still while it shows, and the countdown starts again
  // in full afterwards, unless it was a Redizarud.
  void RunExercise(TExercise& Exercise);
  // The next exercise of a kind's rotation, run as RunExercise; false when
  // the catalogue yields none.
  bool RunNextExercise(TExerciseType Kind);
  // The exercise window asks for another exercise of a kind ("Überspringen",
  // "Tipp"): the next of its rotation, nullptr when there is none.
  TExercise* NextExercise(TExerciseType Kind);
  // Stops the pulse for a window of the user's (about box, own folders);
  // the result goes to ResumeAfterPause.
  bool PauseIntern();
  void ResumeAfterPause(bool WasRunning);

  // ---- state
  // Whether a kind has an active exercise in its catalogue.
  bool HasTimed(TExerciseType Kind) const;
  bool HasExercises() const { return HasTimed(etActivePause) || HasTimed(etEyeRelaxing); }
  TState State() const;
  bool StartUp() const { return FStartUp; }
  bool IsRunning() const { return FIsRunning; }
  // Whether the one-second pulse runs (off while prompting or exercising).
  bool Pulsing() const;
  int SecondsToGo() const { return FSecondsToGo; }
  void SetSecondsToGo(int Seconds) { FSecondsToGo = Seconds; }
  int ActivePauseCount() const { return FActivePauseCount; }
  // The running countdown stands still because the user is away.
  bool ShowsAway() const { return FIsRunning && FShowsAway; }
  // The countdown has ended and the prompter waits (HoldPrompter's reason).
  bool PrompterWaiting() const { return FSecondsToGo <= 0 && !FHoldReason.isEmpty(); }
  QString HoldReason() const { return PrompterWaiting() ? FHoldReason : QString(); }

signals:
  // Running, paused or off changed (or was confirmed by Start).
  void StateChanged();
  // One second was counted, or the user was seen away: the state is new.
  void Ticked();
  // The countdown, counting at the PC, is kPrompterNearSeconds from the
  // prompter (which may still have to wait then).
  void PrompterNear();
  // The screen was locked while the prompter was up: the owner closes it; its
  // answer doesn't count.
  void PrompterWithdrawn();
  // A catalogue's rotation moved on (its deck is part of the settings).
  void RotationMoved();
  // A pause for a while began, was ended or ran out (PausedUntil is new).
  void TimedPauseChanged();

  // ---- for the statistics
  // The countdown ended and the prompter is shown, and how it was answered.
  void PrompterShown(TExerciseType Kind);
  void PrompterAnswered(TExerciseType Kind, bool Now, int SnoozeSeconds);
  // A due break is held back (full screen, do not disturb): once per break.
  void BreakHeldBack(TExerciseType Kind, const QString& Reason);
  // An exercise is on the screen (a following one replaces it), and the
  // window is gone.
  void ExerciseStarted(const TExercise& Exercise);
  void ExerciseEnded(TStatsClose How);
  // A tick of the running countdown: the user at the PC, or seen away.
  void SecondCounted(bool Away);
  // The screen was locked or the computer went to sleep (true), or the user
  // is back: a period away of its own kind, from its true start.
  void AwayChanged(bool Away, TStatsAwayKind Kind);

private:
  bool UserAway() const;
  bool IdleAtLeast(quint32 Seconds) const;
  // Follows the user's absences on every tick: true on the tick the user is
  // back from one of at least AwayBreakMinutes.
  bool BackFromBreak(bool Away);
  // The kind whose turn it is.
  TExerciseType DueKind() const;
  // The due kind counts as done, and the countdown starts again in full.
  void TakeAwayAsBreak();
  // Asks HoldPrompter when due; the first hold of a break goes out as BreakHeldBack.
  bool HoldsPrompter();
  // ShowPrompter with the statistics' signals around it; a prompter withdrawn
  // by a lock counts as not answered.
  bool Prompt(TExerciseType Kind);
  // Shows one exercise with the statistics' signals around it.
  void Show(TExercise& Exercise);
  TExerciseList* Catalogue(TExerciseType Kind) const;
  // Sees on a tick whether the countdown stands still; a due break that
  // was waiting is told held back.
  bool StandStill();

  TSchedulerSettings FSettings;
  TCatalogues* FCatalogues = nullptr;
  QTimer* FTimer = nullptr;
  TMusicHold* FMusicHold = nullptr;  // child
  bool FStartUp = true;
  bool FIsRunning = false;
  int FSecondsToGo = 0;
  int FActivePauseCount = 0;
  bool FShowsAway = false;
  QString FHoldReason;
  int FHoldRecheck = 0;
  bool FHeldBackTold = false;         // BreakHeldBack went out for the due break
  std::optional<quint64> FAwaySince;  // when the current absence began (Clock().Ms())
  std::optional<quint64> FAwayEnded;  // when a lock or sleep ended, before the next tick
  bool FAway = false;
  TStatsAwayKind FAwayKind = TStatsAwayKind::Locked;
  bool FPrompting = false;
  bool FWithdrawn = false;
  quint64 FHoldUntil = 0;  // Clock().Ms(); 0: no wait
  QDateTime FPausedUntil;
  TStandStill FStandStill = ssNone;
};
