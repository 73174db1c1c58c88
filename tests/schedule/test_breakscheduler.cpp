// The break scheduler's rules, one table per rule: ticks are called directly,
// the user's idle time, the clock and the catalogues' active exercises are
// set by the test, the prompter and the exercise are recorders. The texts are
// the ones the main window shows for the scheduler's state.
#include "common/Fakes.h"
#include "controls/CountdownText.h"
#include "platform/IdleTime.h"
#include "schedule/BreakScheduler.h"

#include <gtest/gtest.h>
#include <QScopeGuard>
#include <QTimeZone>
#include <stdexcept>

namespace {
// Fixture shared by every test here. Each test starts from a scheduler built by Make, and the
// lambdas Make installs read and write the fields below, so a test steers idle time, catalogue
// contents and prompter answers by setting fields.
class BreakSchedulerTest : public ::testing::Test {
protected:
  // Every test thus begins with a 15-minute interval, a 5-minute idle limit, an eye relaxing after
  // every two active pauses and the timer box checked; tests needing other settings call Make
  // again.
  void SetUp() override { Make(); }

  // A scheduler as the main window sets it up at start.
  void Make(int Interval = 15, int Idle = 5, int EyeAfter = 2, bool Active = true)
  {
    // The old scheduler goes first: it was handed a raw pointer to the old catalogues, and
    // destroying it before they are replaced means it never holds a pointer to freed catalogues.
    S.reset();
    // One exercise of each timed kind, active as the test says.
    Catalogues = std::make_unique<TCatalogues>();
    // Each list gets exactly one exercise, so SetTimed's index 0 and the direct [0] lookups in the
    // tests always reach it.
    for (TExerciseList* List : {&Catalogues->ActivePause, &Catalogues->EyeRelaxing}) {
      auto E = std::make_unique<TExercise>();
      E->SetExerciseType(List == &Catalogues->ActivePause ? etActivePause : etEyeRelaxing);
      // The ID carries the kind's number; the exercise-window test expects "Übung 1" for the
      // active pause and "Übung 2" for the eye relaxing.
      E->SetID(QStringLiteral("Übung %1").arg(int(E->ExerciseType())));
      List->Add(std::move(E));
    }
    // The flags are read only here, so a test must set ActivePauses, EyeRelaxings and
    // CatalogueYields before calling Make for them to take effect.
    SetTimed(etActivePause, ActivePauses);
    SetTimed(etEyeRelaxing, EyeRelaxings);
    if (!CatalogueYields)  // the deck's next entry has no exercise
      Catalogues->ActivePause.OrderAdd(QStringLiteral("gelöscht"));
    S = std::make_unique<TBreakScheduler>();
    S->SetCatalogues(Catalogues.get());
    // Strictly greater: with the 5-minute limit (300 s), 300 idle seconds still count as present
    // and only 301 stop the countdown, which the Countdown table's two idle rows check.
    S->IdleLongerThan = [this](quint32 Limit) { return IdleSeconds > Limit; };
    // Counts PrompterWithdrawn emissions; the tests that check the counter reset it before Make.
    QObject::connect(S.get(), &TBreakScheduler::PrompterWithdrawn, [this] { ++Withdrawn; });
    // The prompter recorder. An empty SnoozeMinutes answers "Jetzt" as TPrompterAnswer{true, 0};
    // otherwise the first entry is taken off and returned as a delay in seconds, so {30} answers
    // not now with 1800 s, and a second prompt then falls back to "Jetzt".
    S->ShowPrompter = [this](TExerciseType Kind) {
      Prompts.append(Kind);
      if (SnoozeMinutes.isEmpty())
        return TPrompterAnswer{true, 0};
      return TPrompterAnswer{false, SnoozeMinutes.takeFirst() * 60};
    };
    // Every exercise shown is recorded by kind and reported as closed normally; tests needing
    // another close reason, or a check from inside the window, replace this after Make.
    S->ShowExercise = [this](TExercise& Exercise) {
      Played.append(Exercise.ExerciseType());
      return TStatsClose::Closed;
    };
    // The settings go in before EndStartUp; until EndStartUp, Start leaves the scheduler in
    // ssCreating (see NothingStartsWhileTheOwnerIsBeingCreated), so a test's Start takes effect on
    // a scheduler built here.
    S->SetInterval(Interval);
    S->SetIdleMinutes(Idle);
    S->SetEyeRelaxingAfter(EyeAfter);
    S->SetTimerActive(Active);
    S->EndStartUp();
  }
  // Ticks leave the fake clock where it is; the countdown moves one second per Tick regardless, so
  // only rules that measure time by the clock (the minute after an unlock, working hours, pauses
  // for a while, away breaks) need Clock advanced as well.
  void Ticks(int N)
  {
    for (int I = 0; I < N; ++I)
      S->Tick();
  }
  // Checks or unchecks the kind's exercise.
  void SetTimed(TExerciseType Kind, bool Timed)
  {
    (Kind == etActivePause ? Catalogues->ActivePause : Catalogues->EyeRelaxing)[0]->SetActive(Timed);
  }
  // The same text the main window shows, so the expected strings ("inaktiv", "Feierabend", "wartet
  // (…)") check display and state together.
  QString Shown() const { return CountdownText(*S); }
  // Lets the countdown run out once.
  void RunOut()
  {
    // One second left, then a tick: the tick that brings the countdown to zero is the one that
    // holds back or shows the prompter, so everything a due break triggers happens inside this
    // single Tick call.
    S->SetSecondsToGo(1);
    S->Tick();
  }

  // Not reset by Make: a test that rebuilds the scheduler keeps the time it set, which the restart
  // part of the timed-pause test relies on.
  TFakeClock Clock;
  // Owned here and lent to the scheduler by raw pointer; see the order of steps in Make.
  std::unique_ptr<TCatalogues> Catalogues;
  std::unique_ptr<TBreakScheduler> S;
  bool ActivePauses = true, EyeRelaxings = true, CatalogueYields = true;
  // Read on every IdleLongerThan call, so changing it between ticks takes effect on the next tick.
  quint32 IdleSeconds = 0;
  int Withdrawn = 0;
  QList<int> SnoozeMinutes;  // the prompter's answers; empty: "Jetzt"
  // Prompts records the kind of each prompter shown, Played each exercise actually shown; a
  // put-off prompter adds to Prompts but not to Played.
  QList<TExerciseType> Prompts, Played;
};
}

// Start counts the first second, so 899 (00:14:59) stands right after it, 898 ticks later 1, and
// the 899th tick reaches zero, shows the prompter, plays the exercise on "Jetzt" and starts a full
// interval at 899 again. At exactly 300 idle seconds 100 ticks still count, leaving 799
// (00:13:19).
TEST_F(BreakSchedulerTest, Countdown)
{
  struct {
    const char* Rule;
    int TicksAfterStart;
    quint32 IdleSeconds;
    int SecondsToGo;
    const char* Shown;
    int Prompts;
    bool Away = false;  // the screen locked or the computer asleep
  } const Cases[] = {
      {"the start counts the first second at once", 0, 0, 899, "00:14:59", 0},
      {"one second a tick", 898, 0, 1, "00:00:01", 0},
      {"the prompter 899 seconds after the start", 899, 0, 15 * 60 - 1, "00:14:59", 1},
      {"away longer than the idle time: stands still", 100, 301, 899, "inaktiv", 0},
      {"away exactly the idle time: still counts", 100, 300, 799, "00:13:19", 0},
      {"screen locked or asleep: stands still", 100, 0, 899, "inaktiv", 0, true},
      {"locked when due: no prompter", 1000, 0, 899, "inaktiv", 0, true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Rule);
    // Rebuilt for each row so no earlier row's countdown or away flag carries over; Prompts and
    // IdleSeconds are fixture fields and are reset by hand.
    Make();
    Prompts.clear();
    // The user counts as present at Start; the row's idle time applies only to the ticks that
    // follow.
    IdleSeconds = 0;
    S->Start(true);
    IdleSeconds = C.IdleSeconds;
    S->SetAway(C.Away);
    // In the "locked when due" row 1000 ticks pass the 899th, yet the countdown stays at 899
    // because it never moved while away.
    Ticks(C.TicksAfterStart);
    EXPECT_EQ(S->SecondsToGo(), C.SecondsToGo);
    EXPECT_EQ(Shown(), QString::fromUtf8(C.Shown));
    EXPECT_EQ(Prompts.size(), C.Prompts);
    // Expected in every row, including those shown as "inaktiv": standing still does not end the
    // pulse.
    EXPECT_TRUE(S->Pulsing());
  }
}

// PrompterNear is expected kPrompterNearSeconds ticks before the prompter's tick (899), and not at
// all when the user is away in those last seconds or when nothing is timed and so no prompter is
// due.
TEST_F(BreakSchedulerTest, ThePrompterIsToldNearOnceWhileTheUserCounts)
{
  // The tick on which PrompterNear came, counted from the start; -1: never.
  struct {
    const char* Rule;
    quint32 IdleSeconds;  // from the tick 890 on
    bool Timed;           // the kinds have active exercises
    int NearAt;
  } const Cases[] = {
      {"five seconds before the prompter", 0, true, 15 * 60 - 1 - TBreakScheduler::kPrompterNearSeconds},
      {"away in the last seconds: not near", 301, true, -1},
      {"nothing timed: no prompter, nothing near", 0, false, -1},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Rule);
    // Both kinds follow the row; Make comes after because it reads the flags.
    ActivePauses = EyeRelaxings = C.Timed;
    Make();
    IdleSeconds = 0;
    // Tick is shared with the lambda by reference, so NearAt records the loop's tick number at the
    // moment the signal fires.
    int Tick = 0, NearAt = -1, Near = 0;
    QObject::connect(S.get(), &TBreakScheduler::PrompterNear, [&] {
      NearAt = Tick;
      ++Near;
    });
    S->Start(true);
    // 1000 ticks cover the first prompter at tick 899; the next would need another 899 ticks,
    // beyond the loop, so Near <= 1 checks that the signal is not repeated during one run-up.
    for (Tick = 1; Tick <= 1000; ++Tick) {
      // With the first row's five seconds the near tick comes after 890, so the away row's user is
      // gone before it.
      if (Tick == 890)
        IdleSeconds = C.IdleSeconds;
      S->Tick();
    }
    EXPECT_EQ(NearAt, C.NearAt);
    EXPECT_LE(Near, 1);
  }
}

// Start leaves 899 and 9 ticks 890; 100 away ticks leave 890, and the first tick back counts 889,
// so the absence neither adds nor removes time.
TEST_F(BreakSchedulerTest, AwayUserResumesWhereTheCountdownStood)
{
  S->Start(true);
  Ticks(9);
  const int Before = S->SecondsToGo();
  IdleSeconds = 301;
  Ticks(100);
  EXPECT_EQ(S->SecondsToGo(), Before);
  IdleSeconds = 0;
  Ticks(1);
  EXPECT_EQ(S->SecondsToGo(), Before - 1);
}

// With After = 2 the order runs active, active, eye and repeats; with 1 the kinds alternate. When
// one kind has no checked exercise the other takes every break.
TEST_F(BreakSchedulerTest, KindsAlternate)
{
  struct {
    const char* Rule;
    int After;
    bool ActivePauses, EyeRelaxings;
    QList<TExerciseType> Expected;
  } const Cases[] = {
      {"two active pauses, then an eye relaxing",
       2,
       true,
       true,
       {etActivePause, etActivePause, etEyeRelaxing, etActivePause, etActivePause, etEyeRelaxing}},
      {"after one: they alternate", 1, true, true, {etActivePause, etEyeRelaxing, etActivePause, etEyeRelaxing}},
      {"no eye relaxing checked: only active pauses", 2, true, false, {etActivePause, etActivePause, etActivePause}},
      {"no active pause checked: only eye relaxings", 2, false, true, {etEyeRelaxing, etEyeRelaxing, etEyeRelaxing}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Rule);
    ActivePauses = C.ActivePauses;
    EyeRelaxings = C.EyeRelaxings;
    Played.clear();
    // Only the third argument varies; the interval and idle limit keep their defaults.
    Make(15, 5, C.After);
    S->Start(true);
    for (int I = 0; I < C.Expected.size(); ++I) {
      // Each RunOut is a full break cycle: prompter, "Jetzt" (SnoozeMinutes is empty), exercise,
      // and a fresh 899-second countdown.
      RunOut();
      EXPECT_EQ(S->SecondsToGo(), 15 * 60 - 1) << "a full interval after each break";
    }
    EXPECT_EQ(Played, C.Expected);
  }
}

// "Jetzt" plays an active pause and restarts at 899. A 30-minute put-off gives 1800 s with one
// second counted, 1799 (00:29:59), nothing played and the count unchanged; 5 minutes gives 299. In
// the last row "Jetzt" finds no exercise, the prompter comes again, and its 5-minute answer leaves
// 299 while ActivePauseCount is expected to be 1.
TEST_F(BreakSchedulerTest, PromptsAndTheirAnswers)
{
  struct {
    const char* Rule;
    QList<int> Snoozes;
    bool CatalogueYields;
    int Prompts;
    QList<TExerciseType> Played;
    int SecondsToGo;
    int ActivePauseCount;
  } const Cases[] = {
      {"\"Jetzt\": the exercise, then a full interval", {}, true, 1, {etActivePause}, 899, 1},
      {"30 min: continues from 00:29:59, same kind next time", {30}, true, 1, {}, 30 * 60 - 1, 0},
      {"closed otherwise: 5 min", {5}, true, 1, {}, 5 * 60 - 1, 0},
      {"no exercise after \"Jetzt\": the prompter again", {5}, false, 2, {}, 5 * 60 - 1, 1},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Rule);
    Prompts.clear();
    Played.clear();
    SnoozeMinutes = C.Snoozes;
    // Make reads CatalogueYields, so it is set just before and restored to true right after,
    // keeping later rebuilds on a yielding catalogue.
    CatalogueYields = C.CatalogueYields;
    // The replacement prompter below answers by itself and never reads SnoozeMinutes.
    if (!C.CatalogueYields)
      SnoozeMinutes.clear();
    Make();
    CatalogueYields = true;
    S->Start(true);
    if (!C.CatalogueYields)  // "Jetzt" first, then put off
      S->ShowPrompter = [this, First = true](TExerciseType) mutable {
        Prompts.append(etActivePause);
        if (std::exchange(First, false))
          return TPrompterAnswer{true, 0};
        return TPrompterAnswer{false, 5 * 60};
      };
    RunOut();
    EXPECT_EQ(Prompts.size(), C.Prompts);
    EXPECT_EQ(Played, C.Played);
    EXPECT_EQ(S->SecondsToGo(), C.SecondsToGo);
    EXPECT_EQ(S->ActivePauseCount(), C.ActivePauseCount);
    EXPECT_TRUE(S->Pulsing());
  }
}

// Rows check that a due break waits while away, that after an unlock the prompter waits until
// Clock has moved a full minute, that a lock while the prompter is up withdraws it and discards
// its answer, and that a clock jump counts only one second per tick.
TEST_F(BreakSchedulerTest, LockSleepAndTheClock)
{
  struct {
    const char* Rule;
    std::function<void()> Steps;
    int Prompts;
    QList<TExerciseType> Played;
    int Withdrawn;
    const char* Shown;
  } const Cases[] = {
      {"due while locked: no prompter, however many ticks",
       [this] {
         S->SetAway(true);
         // Already due before the ticks start, yet 300 ticks while away show no prompter.
         S->SetSecondsToGo(0);
         Ticks(300);
       },
       0,
       {},
       0,
       "inaktiv"},
      {"unlocked: no prompter in the first minute",
       [this] {
         S->SetAway(true);
         S->SetAway(false);
         // The countdown reaches zero on this tick, but the prompter is held because the unlock
         // was less than a minute ago; the display stays at 00:00:00.
         RunOut();
         // One millisecond short of the minute, so the 59 ticks that follow don't bring the
         // prompter.
         Clock.Advance(59'999);
         Ticks(59);
       },
       0,
       {},
       0,
       "00:00:00"},
      {"unlocked a minute ago: the prompter comes",
       [this] {
         S->SetAway(true);
         S->SetAway(false);
         RunOut();
         // Exactly a minute after the unlock the next tick shows the prompter; "Jetzt" plays the
         // exercise and the countdown restarts at 899.
         Clock.Advance(60'000);
         Ticks(1);
       },
       1,
       {etActivePause},
       0,
       "00:14:59"},
      {"locked while the prompter is up: withdrawn, its answer ignored, asked again after the return",
       [this] {
         // The current recorder is copied so the wrapper still records and answers after the lock.
         auto Prompter = S->ShowPrompter;
         S->ShowPrompter = [this, Prompter, First = true](TExerciseType Kind) mutable {
           if (std::exchange(First, false))
             S->SetAway(true);  // the screen locks; the user had no chance to answer
           // The answer here is "Jetzt", but the scheduler is away by then and ignores it: the
           // first prompt plays nothing, the countdown stays at zero and PrompterWithdrawn fires
           // once.
           return Prompter(Kind);
         };
         RunOut();
         EXPECT_EQ(S->SecondsToGo(), 0);
         EXPECT_EQ(Shown(), QStringLiteral("inaktiv"));
         S->SetAway(false);
         // Back, but under a minute since the unlock as Clock measures it, so these ticks don't
         // ask again.
         Ticks(30);
         Clock.Advance(60'000);
         Ticks(1);
       },
       2,
       {etActivePause},
       1,
       "00:14:59"},
      {"the clock jumps by hours (a long sleep): one tick is one second",
       [this] {
         // Five hours of clock time in one tick: Start left 899, the tick counts one more second,
         // 898.
         Clock.Advance(5ull * 3600 * 1000);
         Ticks(1);
       },
       0,
       {},
       0,
       "00:14:58"},
      {"asleep and back: the countdown goes on where it stood",
       [this] {
         S->SetAway(true);
         Ticks(100);
         S->SetAway(false);
         // After 100 away ticks standing at 899, an eight-hour jump and two ticks count only two
         // seconds, 897.
         Clock.Advance(8ull * 3600 * 1000);
         Ticks(2);
       },
       0,
       {},
       0,
       "00:14:57"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Rule);
    Prompts.clear();
    Played.clear();
    Withdrawn = 0;
    // Each row starts from a freshly started scheduler; the Steps lambdas capture this, not S, so
    // they act on the scheduler built here.
    Make();
    S->Start(true);
    C.Steps();
    EXPECT_EQ(Prompts.size(), C.Prompts);
    EXPECT_EQ(Played, C.Played);
    EXPECT_EQ(Withdrawn, C.Withdrawn);
    EXPECT_EQ(Shown(), QString::fromUtf8(C.Shown));
    EXPECT_TRUE(S->Pulsing());
  }
}

// With a timed exercise Start runs at 899; with nothing checked it pauses with no pulse; with the
// box unchecked it is off. The second TogglePause resumes and the expected 00:14:58 shows one more
// second counted on resuming. Unchecking needs Start(false) after SetTimerActive(false), and
// checking again needs Start(true).
TEST_F(BreakSchedulerTest, StatesAndTransitions)
{
  using T = TBreakScheduler;
  struct {
    const char* Rule;
    bool Active, ActivePauses, EyeRelaxings;
    std::function<void(T&)> Then;
    T::TState State;
    const char* Shown;
    bool Pulsing;
  } const Cases[] = {
      {"start with a timed exercise: running", true, true, false, {}, T::ssRunning, "00:14:59", true},
      {"start with nothing checked: paused", true, false, false, {}, T::ssPaused, "Timer pausiert!", false},
      {"start with the box unchecked: off", false, true, true, {}, T::ssOff, "Timer ist aus!", false},
      {"\"Pause\" while running: paused", true, true, true, [](T& Sched) { EXPECT_TRUE(Sched.TogglePause()); },
       T::ssPaused, "Timer pausiert!", false},
      {"\"Weiter\" when paused: running on", true, true, true,
       [](T& Sched) {
         Sched.TogglePause();
         Sched.TogglePause();
       },
       T::ssRunning, "00:14:58", true},
      {"box unchecked while running: off", true, true, true,
       [](T& Sched) {
         Sched.SetTimerActive(false);
         Sched.Start(false);
       },
       T::ssOff, "Timer ist aus!", false},
      {"box checked again: running", false, true, true,
       [](T& Sched) {
         Sched.SetTimerActive(true);
         Sched.Start(true);
       },
       T::ssRunning, "00:14:59", true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Rule);
    ActivePauses = C.ActivePauses;
    EyeRelaxings = C.EyeRelaxings;
    Make(15, 5, 2, C.Active);
    // Every row starts the scheduler before Then, so the transitions act on the state Start
    // reached.
    S->Start(true);
    if (C.Then)
      C.Then(*S);
    EXPECT_EQ(S->State(), C.State);
    EXPECT_EQ(Shown(), QString::fromUtf8(C.Shown));
    EXPECT_EQ(S->Pulsing(), C.Pulsing);
  }
}

// SetTimed after SetUp changes the catalogues the scheduler already points to. TogglePause is
// refused with false while nothing is checked; checking an exercise again doesn't resume by
// itself, the next TogglePause does.
TEST_F(BreakSchedulerTest, ResumingWithNothingCheckedIsRefused)
{
  SetTimed(etActivePause, false);
  SetTimed(etEyeRelaxing, false);
  S->Start(true);
  EXPECT_FALSE(S->TogglePause());
  EXPECT_EQ(S->State(), TBreakScheduler::ssPaused);
  SetTimed(etEyeRelaxing, true);  // checking again doesn't resume by itself
  EXPECT_EQ(S->State(), TBreakScheduler::ssPaused);
  EXPECT_TRUE(S->TogglePause());
  EXPECT_EQ(S->State(), TBreakScheduler::ssRunning);
}

// The fixture's scheduler is replaced by one that never got EndStartUp and reuses SetUp's
// catalogues; Start on it is expected to leave ssCreating, no pulse and not one StateChanged.
TEST_F(BreakSchedulerTest, NothingStartsWhileTheOwnerIsBeingCreated)
{
  S = std::make_unique<TBreakScheduler>();
  S->SetCatalogues(Catalogues.get());
  int Changes = 0;
  QObject::connect(S.get(), &TBreakScheduler::StateChanged, [&] { ++Changes; });
  S->Start(true);
  EXPECT_EQ(S->State(), TBreakScheduler::ssCreating);
  EXPECT_FALSE(S->Pulsing());
  EXPECT_EQ(Changes, 0);
}

// PauseIntern returns whether the countdown was running and stops the pulse but leaves State at
// ssRunning; ResumeAfterPause(true) restarts the pulse.
TEST_F(BreakSchedulerTest, ManualActionsAndIntervalChanges)
{
  S->Start(true);
  Ticks(100);
  const bool WasRunning = S->PauseIntern();
  EXPECT_TRUE(WasRunning);
  EXPECT_FALSE(S->Pulsing());
  EXPECT_EQ(S->State(), TBreakScheduler::ssRunning);  // the display keeps the countdown
  S->ResumeAfterPause(WasRunning);
  EXPECT_TRUE(S->Pulsing());

  // Unlike Start, SetInterval counts no first second: 20 minutes gives exactly 1200.
  S->SetInterval(20);  // restarts at the new full value at once
  EXPECT_EQ(S->SecondsToGo(), 20 * 60);

  S->TogglePause();
  // Paused by the user, PauseIntern returns false and ResumeAfterPause(false) leaves the pulse
  // off.
  S->ResumeAfterPause(S->PauseIntern());  // paused stays paused
  EXPECT_FALSE(S->Pulsing());
}

// An exception thrown by the prompter escapes Tick, and the pulse is still expected to run
// afterwards.
TEST_F(BreakSchedulerTest, AFailingPrompterLeavesThePulseRunning)
{
  S->Start(true);
  S->ShowPrompter = [](TExerciseType) -> TPrompterAnswer { throw std::runtime_error("prompter failed"); };
  S->SetSecondsToGo(1);
  EXPECT_THROW(S->Tick(), std::runtime_error);
  EXPECT_TRUE(S->Pulsing());
}

// The desktop's idle time grows with the clock: after an answer, the next
// question is due only when the limit could have been passed since.
TEST_F(BreakSchedulerTest, DesktopIdleTimeIsAskedOnlyWhenTheLimitCouldBePassed)
{
  // The fake desktop idle time is installed process-wide through SetIdleTimeProvider; the guard
  // below removes it however the test leaves.
  TFakeIdleTime Idle;
  SetIdleTimeProvider(&Idle);
  // Set before Make so Start and the idle times below share one base; Start is the moment the user
  // left.
  Clock.SetMs(1000000);
  const quint64 Start = Clock.Ms();
  const auto Restore = qScopeGuard([] { SetIdleTimeProvider(nullptr); });
  Idle.SetGrowsWithClock(true);
  Make(20, 5);
  S->IdleLongerThan = nullptr;  // the desktop's, through the provider
  S->Start(true);               // asks once: idle 0
  const int Before = S->SecondsToGo();
  // One second of the desktop: the clock moves 1000 ms, the idle time is set to the time since
  // Start when away or 0 when back, and the scheduler ticks.
  auto Seconds = [&](int N, bool UserAway) {
    for (int I = 0; I < N; ++I) {
      Clock.Advance(1000);
      Idle.SetIdleMilliseconds(UserAway ? Clock.Ms() - Start : 0);
      S->Tick();
    }
  };
  // Start's query answered idle 0, so with a 300-s limit the idle time cannot pass the limit
  // before 301 s: these 300 seconds need no query and count down 300.
  Seconds(300, true);
  EXPECT_EQ(Idle.Queries(), 1);
  EXPECT_EQ(S->SecondsToGo(), Before - 300);
  // The second query sees 301 s > 300 and stops the countdown at Before - 300.
  Seconds(1, true);  // 301 s away: more than five minutes
  EXPECT_EQ(Idle.Queries(), 2);
  EXPECT_EQ(Shown(), QStringLiteral("inaktiv"));
  Seconds(3, true);  // while away, every second asks, to see the return at once
  EXPECT_EQ(Idle.Queries(), 5);
  EXPECT_EQ(S->SecondsToGo(), Before - 300);
  // The sixth query sees 0, and this second counts: Before - 301.
  Seconds(1, false);
  EXPECT_EQ(S->SecondsToGo(), Before - 301);
  Seconds(299, false);
  // After an answer of 0 the idle time cannot pass 300 s within 299 seconds, so no query is made
  // and all 299 count: Before - 600.
  EXPECT_EQ(Idle.Queries(), 6);  // back at work: the next question in five minutes
  EXPECT_EQ(S->SecondsToGo(), Before - 600);
}

namespace {
// The scheduler with a clock of the test's own: every tick is one second.
class AwayBreakTest : public BreakSchedulerTest {
protected:
  // Clock is set before the base SetUp so Make and Start already see 5,000,000 ms; Make doesn't
  // touch Clock.
  void SetUp() override
  {
    Clock.SetMs(5000000);
    BreakSchedulerTest::SetUp();
  }
  // Clock and tick move together, so absences measured by the clock match the ticks.
  void Second()
  {
    Clock.Advance(1000);
    S->Tick();
  }
  // Away for Seconds, the idle time growing with the clock, then one tick back at work.
  void AwayAndBack(int Seconds)
  {
    // The idle time equals the seconds gone, and one tick with idle 0 then marks the return.
    for (int I = 1; I <= Seconds; ++I) {
      IdleSeconds = quint32(I);
      Second();
    }
    IdleSeconds = 0;
    Second();
  }
};
}

// Each row runs 99 seconds to 1700. Idle away, seconds up to the limit still count: 9 minutes with
// a 5-minute limit count 300, stand 240, and the tick back counts one, 1399. An absence of at
// least the break length restarts at 1799 and counts an active pause; 0 break minutes turns that
// off. Locked, the clock measures the absence; 9 minutes stands still, then 1699.
TEST_F(AwayBreakTest, AnAbsenceOfTheBreakLengthStartsTheCountdownAgain)
{
  enum TAway { awIdle, awSuspended, awLocked };
  struct {
    const char* Rule;
    int IdleMinutes, BreakMinutes;
    TAway How;
    int AwaySeconds;
    int SecondsToGo;
    int ActivePauseCount;
  } const Cases[] = {
      {"9 min away: continues where it stood", 5, 10, awIdle, 9 * 60, 1700 - 300 - 1, 0},
      {"10 min away: starts again, the active pause counts as done", 5, 10, awIdle, 10 * 60, 30 * 60 - 1, 1},
      {"a break shorter than the idle limit: 15 min of 20 start again", 20, 10, awIdle, 15 * 60, 30 * 60 - 1, 1},
      {"a break shorter than the idle limit: 9 min of 20 count down", 20, 10, awIdle, 9 * 60, 1700 - 540 - 1, 0},
      {"switched off: 30 min away continue", 5, 0, awIdle, 30 * 60, 1700 - 300 - 1, 0},
      {"5 min as the break: 5 min away start again", 1, 5, awIdle, 5 * 60, 30 * 60 - 1, 1},
      {"suspended 15 min: the clock and the idle time jump", 5, 10, awSuspended, 15 * 60, 30 * 60 - 1, 1},
      // Locked while the idle time stays small: the clock measures how long.
      {"locked 15 min: starts again", 5, 10, awLocked, 15 * 60, 30 * 60 - 1, 1},
      {"locked 9 min: continues", 5, 10, awLocked, 9 * 60, 1700 - 1, 0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Rule);
    // A 30-minute interval; the idle limit varies by row.
    Make(30, C.IdleMinutes);
    S->SetAwayBreakMinutes(C.BreakMinutes);
    IdleSeconds = 0;
    S->Start(true);
    // Start counted one second, 1799; 99 more give 1700.
    for (int I = 0; I < 99; ++I)
      Second();
    ASSERT_EQ(S->SecondsToGo(), 1700);
    switch (C.How) {
      case awIdle: AwayAndBack(C.AwaySeconds); break;
      // Suspended: clock and idle time jump in a single tick, then one second back at work.
      case awSuspended:
        Clock.Advance(qint64(C.AwaySeconds) * 1000);
        IdleSeconds = quint32(C.AwaySeconds);
        S->Tick();
        IdleSeconds = 0;
        Second();
        break;
      case awLocked:
        // Locked: IdleSeconds stays 0, so only the clock shows how long the absence lasted.
        S->SetAway(true);
        for (int I = 0; I < C.AwaySeconds; ++I)
          Second();
        S->SetAway(false);
        Second();
        break;
    }
    EXPECT_EQ(S->SecondsToGo(), C.SecondsToGo);
    EXPECT_EQ(S->ActivePauseCount(), C.ActivePauseCount);
    // No row shows a prompter: the restart by absence stands in for the break.
    EXPECT_TRUE(Prompts.isEmpty());
  }
}

// With an eye relaxing after two active pauses, the 10-minute absence counts as the first active
// pause, RunOut plays the second, the 12-minute absence takes the eye relaxing's turn, and the
// next two RunOuts play active pauses, so only the fourth RunOut plays an eye relaxing.
TEST_F(AwayBreakTest, BreaksTakenAwayKeepTheAlternation)
{
  Make(15, 5, 2);
  S->Start(true);
  AwayAndBack(10 * 60);  // an active pause
  RunOut();
  AwayAndBack(12 * 60);  // the eye relaxing
  RunOut();
  RunOut();
  EXPECT_EQ(Played, (QList<TExerciseType>{etActivePause, etActivePause, etActivePause}));
  RunOut();
  EXPECT_EQ(Played.last(), etEyeRelaxing);
}

// HoldPrompter returns why the prompter should wait; an empty string lets it through. It is
// expected to be asked only when the countdown ends, then every HoldRecheckSeconds while waiting:
// over 100 ticks, 1 + 100 / HoldRecheckSeconds times in all, by integer division.
TEST_F(BreakSchedulerTest, ThePrompterWaitsWhileItIsHeld)
{
  QString Reason;
  int Asked = 0;
  S->HoldPrompter = [&] {
    ++Asked;
    return Reason;
  };
  S->Start(true);
  Ticks(100);
  EXPECT_EQ(Asked, 0) << "asked only when the countdown ends";

  Reason = QStringLiteral("Vollbild");
  RunOut();
  // Held: no prompter, the countdown stays at zero, the pulse goes on and the display names the
  // reason.
  EXPECT_TRUE(Prompts.isEmpty());
  EXPECT_TRUE(S->PrompterWaiting());
  EXPECT_EQ(Shown(), QStringLiteral("wartet (Vollbild)"));
  EXPECT_TRUE(S->Pulsing());
  Ticks(100);
  EXPECT_TRUE(Prompts.isEmpty());
  EXPECT_EQ(S->SecondsToGo(), 0);
  EXPECT_EQ(Asked, 1 + 100 / TBreakScheduler::HoldRecheckSeconds);

  IdleSeconds = 301;  // away while waiting: as always
  // The away rule wins the display even while waiting.
  Ticks(1);
  EXPECT_EQ(Shown(), QStringLiteral("inaktiv"));
  IdleSeconds = 0;
  S->TogglePause();
  S->TogglePause();  // pause and resume: still waiting
  EXPECT_TRUE(Prompts.isEmpty());
  EXPECT_EQ(Shown(), QStringLiteral("wartet (Vollbild)"));

  Reason.clear();  // the full screen ends: the prompter within a few seconds
  int Waited = 0;
  // Bounded at 60 ticks so a prompter that never comes fails the expectations instead of looping
  // forever.
  while (Prompts.isEmpty() && Waited < 60) {
    S->Tick();
    ++Waited;
  }
  EXPECT_LE(Waited, TBreakScheduler::HoldRecheckSeconds);
  EXPECT_EQ(Prompts.size(), 1);
  // "Jetzt" played the break and restarted the countdown at 899.
  EXPECT_EQ(S->SecondsToGo(), 15 * 60 - 1);
  EXPECT_FALSE(S->PrompterWaiting());

  Reason = QStringLiteral("Nicht stören");
  RunOut();
  EXPECT_EQ(Shown(), QStringLiteral("wartet (Nicht stören)"));
  S->SetInterval(20);  // a new interval ends the waiting: the countdown runs again
  Ticks(1);
  // The new interval gives 1200, and one tick counted 1199.
  EXPECT_EQ(S->SecondsToGo(), 20 * 60 - 1);
  EXPECT_FALSE(S->PrompterWaiting());
}

// The idle time grows to 899 s, under the 20-minute limit, so the countdown reaches zero on the
// 899th second while the user is away; the wrapper zeroes the idle time before answering "Jetzt",
// the active pause plays and the countdown restarts at 899. The Second after sees the absence end
// but must not count a second break: the count stays 1 and 898 remains.
TEST_F(AwayBreakTest, AnAbsenceEndedByThePrompterCountsOnce)
{
  Make(15, 20, 2);  // the idle limit is longer than the break: the countdown runs out while away
  // The wrapper captures Make's recorder by value, so it still records and answers "Jetzt".
  S->ShowPrompter = [this, Answer = S->ShowPrompter](TExerciseType Kind) {
    IdleSeconds = 0;  // the user is back and clicks
    return Answer(Kind);
  };
  S->Start(true);
  for (int I = 1; I <= 899; ++I) {
    IdleSeconds = quint32(I);
    Second();
  }
  ASSERT_EQ(Prompts.size(), 1);  // "Jetzt": the active pause, the countdown in full
  Second();
  EXPECT_EQ(Played, QList<TExerciseType>{etActivePause});
  EXPECT_EQ(S->ActivePauseCount(), 1) << "the absence before the prompter counts no second break";
  EXPECT_EQ(S->SecondsToGo(), 15 * 60 - 2);
}

// Start and 99 ticks leave 800. An active pause or eye relaxing started by hand restarts at the
// full 900 without counting a second; a Redizarud leaves 800. RunNextExercise for a kind the
// catalogue lacks returns false and shows nothing. While an exercise shows, the pulse is expected
// to stand still, and each one shown emits one ExerciseStarted and one ExerciseEnded.
TEST_F(BreakSchedulerTest, ExercisesStartedByHand)
{
  struct {
    const char* Rule;
    TExerciseType Kind;
    bool Random;  // the page's random start instead of the selected exercise
    bool Yields;
    int SecondsToGo;
    QList<TExerciseType> Played;
  } const Cases[] = {
      {"an active pause: the countdown starts again in full", etActivePause, false, true, 15 * 60, {etActivePause}},
      {"an eye relaxing at random: starts again", etEyeRelaxing, true, true, 15 * 60, {etEyeRelaxing}},
      {"a Redizarud: the countdown goes on where it stood", etRedizarud, false, true, 800, {etRedizarud}},
      {"at random from an empty catalogue: nothing", etRedizarud, true, false, 800, {}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Rule);
    Played.clear();
    Make();
    // In no catalogue; RunExercise is handed it directly.
    TExercise Picture;
    Picture.SetExerciseType(etRedizarud);
    Picture.SetActive(true);
    S->Start(true);
    Ticks(99);
    bool PulseStoodStill = false;
    int Started = 0, Ended = 0;
    // Connected after the start ticks, so only the manual run's signals are counted.
    QObject::connect(S.get(), &TBreakScheduler::ExerciseStarted, [&] { ++Started; });
    QObject::connect(S.get(), &TBreakScheduler::ExerciseEnded, [&](TStatsClose) { ++Ended; });
    // Checks the pulse from inside the window, while the exercise is showing.
    S->ShowExercise = [&](TExercise& Exercise) {
      PulseStoodStill = !S->Pulsing();
      Played.append(Exercise.ExerciseType());
      return TStatsClose::Escape;
    };
    if (C.Random)
      EXPECT_EQ(S->RunNextExercise(C.Kind), C.Yields);
    else
      S->RunExercise(C.Kind == etRedizarud
                         ? Picture
                         : *(C.Kind == etActivePause ? Catalogues->ActivePause : Catalogues->EyeRelaxing)[0]);
    EXPECT_EQ(Played, C.Played);
    EXPECT_EQ(S->SecondsToGo(), C.SecondsToGo);
    EXPECT_EQ(PulseStoodStill, !C.Played.isEmpty());
    EXPECT_TRUE(S->Pulsing());
    EXPECT_EQ(Started, C.Played.size());
    EXPECT_EQ(Ended, C.Played.size());
  }
}

// Inside the window, NextExercise for the eye relaxing finds the catalogue's one exercise and is
// expected to announce it with ExerciseStarted, so two starts are seen, "Übung 1" then "Übung 2",
// against a single Escape end. No fitness tip exists, so that lookup gives nullptr.
TEST_F(BreakSchedulerTest, TheExerciseWindowTakesTheNextExerciseFromTheScheduler)
{
  S->Start(true);
  QList<QString> Started;
  QList<TStatsClose> Ended;
  QObject::connect(S.get(), &TBreakScheduler::ExerciseStarted,
                   [&](const TExercise& Exercise) { Started.append(Exercise.ID()); });
  QObject::connect(S.get(), &TBreakScheduler::ExerciseEnded, [&](TStatsClose How) { Ended.append(How); });
  S->ShowExercise = [this](TExercise&) {
    EXPECT_NE(S->NextExercise(etEyeRelaxing), nullptr);  // "Überspringen >"
    EXPECT_EQ(S->NextExercise(etFitnessTip), nullptr);   // no tips in the catalogue
    return TStatsClose::Escape;
  };
  RunOut();
  EXPECT_EQ(Started, (QList<QString>{QStringLiteral("Übung 1"), QStringLiteral("Übung 2")}));
  EXPECT_EQ(Ended, QList<TStatsClose>{TStatsClose::Escape});
}

// BreakHeldBack is expected once per held break, with its kind and reason, however many rechecks,
// ticks or pause-resume cycles pass; a new break held for another reason signals again. Both held
// breaks are active pauses: after the first played, one active pause is still due before an eye
// relaxing.
TEST_F(BreakSchedulerTest, AHeldBackBreakIsToldOncePerBreak)
{
  QString Reason = QStringLiteral("Vollbild");
  S->HoldPrompter = [&Reason] { return Reason; };
  QList<QPair<TExerciseType, QString>> Held;
  QObject::connect(S.get(), &TBreakScheduler::BreakHeldBack, [&](TExerciseType Kind, const QString& Why) {
    Held.append({Kind, Why});
  });
  S->Start(true);
  struct {
    const char* Step;
    std::function<void()> Do;
    int Held;
  } const Steps[] = {
      {"the countdown runs: nothing held", [this] { Ticks(10); }, 0},
      {"due in full screen: held back", [this] { RunOut(); }, 1},
      {"still held a minute later, paused and resumed: the same break",
       [this] {
         Ticks(60);
         S->TogglePause();
         S->TogglePause();
       },
       1},
      {"the full screen ends: the prompter, and the next break is held again",
       [&] {
         Reason.clear();
         // HoldRecheckSeconds ticks reach the next recheck, which finds no reason and shows the
         // prompter; "Jetzt" plays the first break.
         Ticks(TBreakScheduler::HoldRecheckSeconds);
         Reason = QStringLiteral("Nicht stören");
         RunOut();
       },
       2},
  };
  for (const auto& Step : Steps) {
    SCOPED_TRACE(Step.Step);
    Step.Do();
    EXPECT_EQ(Held.size(), Step.Held);
  }
  EXPECT_EQ(Prompts.size(), 1);
  EXPECT_EQ(Held.value(0), qMakePair(etActivePause, QStringLiteral("Vollbild")));
  EXPECT_EQ(Held.value(1), qMakePair(etActivePause, QStringLiteral("Nicht stören")));
}

// ---------------------------------------------------------------- working hours and pauses for a while
// The wall time is Berlin's, whatever the machine's zone: the hours must
// hold across midnight, weekends and both changes of daylight-saving time.

namespace {
// One named zone for every wall time below, so the results don't depend on the machine's zone.
const QTimeZone kBerlin("Europe/Berlin");
QDateTime Berlin(int Y, int M, int D, int H, int Min = 0, int Sec = 0)
{
  return QDateTime(QDate(Y, M, D), QTime(H, Min, Sec), kBerlin);
}
// Day masks for SetWorkHours; the tables treat kMoFr as Monday to Friday, with Saturday and Sunday
// outside, and kEveryDay as all seven days.
constexpr int kMoFr = 0x1F, kEveryDay = 0x7F;
}

// From is inclusive and To exclusive: 8:00 and 17:59:59 are in, 7:59:59 and 18:00 out; To = 24
// reaches midnight. When To is before From the hours cross midnight and the early hours belong to
// the day before: Saturday 02:00 is Friday's night and in, Monday 02:00 is Sunday's and out. With
// the setting off every time counts as within the hours.
TEST_F(BreakSchedulerTest, WorkingHoursAreWallTimeOnTheChosenDays)
{
  struct {
    QDateTime At;
    int Days, From, To;
    bool In;
  } const Cases[] = {
      {Berlin(2026, 3, 27, 7, 59, 59), kMoFr, 8, 18, false},  // Friday
      {Berlin(2026, 3, 27, 8), kMoFr, 8, 18, true},
      {Berlin(2026, 3, 27, 17, 59, 59), kMoFr, 8, 18, true},
      {Berlin(2026, 3, 27, 18), kMoFr, 8, 18, false},
      {Berlin(2026, 3, 28, 10), kMoFr, 8, 18, false},  // Saturday
      {Berlin(2026, 3, 28, 10), kEveryDay, 8, 18, true},
      {Berlin(2026, 3, 30, 8), kMoFr, 8, 18, true},          // Monday
      {Berlin(2026, 3, 30, 23, 59), kMoFr, 0, 24, true},     // up to midnight
      {Berlin(2026, 3, 29, 3, 30), kEveryDay, 3, 4, true},   // after the clocks went forward
      {Berlin(2026, 10, 25, 2, 30), kEveryDay, 2, 3, true},  // the hour that comes twice
      // past midnight: the early hours belong to the day before
      {Berlin(2026, 3, 28, 23), kMoFr, 22, 6, false},  // Saturday night
      {Berlin(2026, 3, 28, 2), kMoFr, 22, 6, true},    // Friday's night
      {Berlin(2026, 3, 31, 5, 59), kMoFr, 22, 6, true},
      {Berlin(2026, 3, 31, 6), kMoFr, 22, 6, false},
      {Berlin(2026, 3, 30, 2), kMoFr, 22, 6, false},  // Sunday's night
  };
  for (const auto& C : Cases) {
    // The rows have no rule text, so the trace shows the time and the hours.
    SCOPED_TRACE(C.At.toString(Qt::ISODate).toStdString() + " " + std::to_string(C.From) + "-" + std::to_string(C.To));
    S->SetWorkHours(true, C.Days, C.From, C.To);
    EXPECT_EQ(S->InWorkingHours(C.At), C.In);
    S->SetWorkHours(false, C.Days, C.From, C.To);
    EXPECT_TRUE(S->InWorkingHours(C.At)) << "off: always";
  }
}

// Each row starts a second before 18:00; Start and 99 ticks leave 800, which stands all night. The
// night is given in real seconds: 14 h normally, 13 h when the clocks go forward, 15 h when they
// go back, and Friday 18:00 to Monday 08:00 is 62 wall hours less the spring hour, 61. At 08:00
// the countdown starts in full, 900 with one counted, 899.
TEST_F(BreakSchedulerTest, OutsideTheWorkingHoursTheCountdownStandsStillAndStartsInFull)
{
  struct {
    const char* Name;
    QDateTime Evening;  // a second before the end of the hours
    int Days;
    qint64 NightSeconds;  // from the end of the hours to their next start, as the clock runs
  } const Cases[] = {
      {"an ordinary night", Berlin(2026, 3, 24, 17, 59, 59), kMoFr, 14 * 3600},
      {"the clocks go forward", Berlin(2026, 3, 28, 17, 59, 59), kEveryDay, 13 * 3600},
      {"the clocks go back", Berlin(2026, 10, 24, 17, 59, 59), kEveryDay, 15 * 3600},
      {"a weekend", Berlin(2026, 3, 27, 17, 59, 59), kMoFr, (14 + 48 - 1) * 3600},  // with the spring change
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Make();
    Clock.SetNow(C.Evening);
    S->SetWorkHours(true, C.Days, 8, 18);
    S->Start(true);  // one second counted
    Ticks(99);
    EXPECT_EQ(S->SecondsToGo(), 15 * 60 - 100);
    EXPECT_EQ(S->StandsStill(), TBreakScheduler::ssNone);

    // Ticks don't move the clock, so each step moves it first.
    Clock.AdvanceSeconds(1);  // 18:00
    Ticks(1);
    EXPECT_EQ(Shown(), QStringLiteral("Feierabend"));
    Clock.AdvanceSeconds(C.NightSeconds - 1);
    Ticks(1);
    EXPECT_EQ(Shown(), QStringLiteral("Feierabend")) << Clock.Now().toString(Qt::ISODate).toStdString();
    EXPECT_EQ(S->SecondsToGo(), 15 * 60 - 100) << "stands still";
    EXPECT_TRUE(Prompts.isEmpty());

    Clock.AdvanceSeconds(1);  // 08:00
    Ticks(1);
    EXPECT_EQ(Clock.Now().time(), QTime(8, 0));
    EXPECT_EQ(S->StandsStill(), TBreakScheduler::ssNone);
    EXPECT_EQ(S->SecondsToGo(), 15 * 60 - 1) << "starts in full";
  }
}

// On a Saturday outside Monday-to-Friday hours, Start leaves the state running and pulsing and
// counts nothing; only the display says "Feierabend". Switching the hours off lets the next tick
// count from the full interval, 899.
TEST_F(BreakSchedulerTest, AStartOutsideTheHoursWaitsAndAChangedSettingTakesEffect)
{
  Clock.SetNow(Berlin(2026, 3, 28, 12));  // Saturday
  S->SetWorkHours(true, kMoFr, 8, 18);
  S->Start(true);
  EXPECT_EQ(Shown(), QStringLiteral("Feierabend"));
  EXPECT_EQ(S->State(), TBreakScheduler::ssRunning);
  EXPECT_TRUE(S->Pulsing());
  S->SetWorkHours(false, kMoFr, 8, 18);
  Ticks(1);
  EXPECT_EQ(S->SecondsToGo(), 15 * 60 - 1);
}

// PauseFor takes minutes of real time: 14:00 + 30 is 14:30; 23:00 + 120 is 01:00 the next day,
// shown with "morgen"; 01:30 + 60 on the spring night is 03:30. PauseUntilTomorrow ends at
// midnight, or with working hours on at the next working day's start: Friday 14:00 gives Monday
// 08:00, shown with its date. TimedPauseChanged is expected once on starting and once on ending by
// itself.
TEST_F(BreakSchedulerTest, APauseForAWhileEndsWhenItsTimeComes)
{
  struct {
    const char* Name;
    QDateTime Now;
    std::function<void(TBreakScheduler&)> Pause;
    bool WorkHours;
    QDateTime Until;
    QString Shown;
  } const Cases[] = {
      {"30 minutes", Berlin(2026, 3, 24, 14), [](auto& Sch) { Sch.PauseFor(30); }, false, Berlin(2026, 3, 24, 14, 30),
       QStringLiteral("pausiert bis 14:30")},
      {"2 hours", Berlin(2026, 3, 24, 23), [](auto& Sch) { Sch.PauseFor(120); }, false, Berlin(2026, 3, 25, 1),
       QStringLiteral("pausiert bis morgen 01:00")},
      {"an hour over the spring change", Berlin(2026, 3, 29, 1, 30), [](auto& Sch) { Sch.PauseFor(60); }, false,
       Berlin(2026, 3, 29, 3, 30), QStringLiteral("pausiert bis 03:30")},
      {"until tomorrow: midnight", Berlin(2026, 3, 24, 14), [](auto& Sch) { Sch.PauseUntilTomorrow(); }, false,
       Berlin(2026, 3, 25, 0), QStringLiteral("pausiert bis morgen 00:00")},
      {"until tomorrow: the next working day's start", Berlin(2026, 3, 27, 14),
       [](auto& Sch) { Sch.PauseUntilTomorrow(); }, true, Berlin(2026, 3, 30, 8),
       QStringLiteral("pausiert bis 30.03. 08:00")},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Make();
    Clock.SetNow(C.Now);
    S->SetWorkHours(C.WorkHours, kMoFr, 8, 18);
    int Changes = 0;
    QObject::connect(S.get(), &TBreakScheduler::TimedPauseChanged, [&] { ++Changes; });
    S->Start(true);
    C.Pause(*S);
    EXPECT_EQ(S->PausedUntil(), C.Until);
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(Shown(), C.Shown);
    // Whatever Start left, the pause keeps it standing.
    const int Stood = S->SecondsToGo();
    // Real seconds to the end: 3600 in the spring row, though the wall times lie two hours apart.
    const qint64 Left = C.Now.secsTo(C.Until);
    // One second short of the end: still paused and standing.
    Clock.AdvanceSeconds(Left - 1);
    Ticks(1);
    EXPECT_EQ(S->SecondsToGo(), Stood);
    EXPECT_EQ(S->StandsStill(), TBreakScheduler::ssTimedPause);
    // The tick at the end resumes the countdown and counts one second from where it stood.
    Clock.AdvanceSeconds(1);
    Ticks(1);
    EXPECT_EQ(S->StandsStill(), TBreakScheduler::ssNone) << "resumes by itself";
    EXPECT_EQ(S->SecondsToGo(), Stood - 1) << "where it stood";
    EXPECT_FALSE(S->PausedUntil().isValid());
    EXPECT_EQ(Changes, 2);
  }
}

// A timed pause over a break that already waits for full screen keeps the same break, with no
// second BreakHeldBack, and EndTimedPause returns to waiting. A break due as a pause begins is
// held with the reason "Pausiert". An end passed to PauseUntil before Start survives a rebuild if
// still ahead; one already past is dropped, leaving a full countdown.
TEST_F(BreakSchedulerTest, APauseForAWhileEndedEarlyOrKeptAcrossARestart)
{
  Clock.SetNow(Berlin(2026, 3, 24, 14));
  QList<QPair<TExerciseType, QString>> Held;
  S->HoldPrompter = [] { return QStringLiteral("Vollbild"); };
  QObject::connect(S.get(), &TBreakScheduler::BreakHeldBack, [&](TExerciseType Kind, const QString& Why) {
    Held.append({Kind, Why});
  });
  S->Start(true);
  RunOut();  // waits for the full screen: held back once
  // The clock stands at 14:00, so the pause ends at 15:00.
  S->PauseFor(60);
  EXPECT_EQ(Shown(), QStringLiteral("pausiert bis 15:00"));
  EXPECT_EQ(Held.size(), 1) << "the same break";
  S->EndTimedPause();  // "Fortsetzen"
  EXPECT_EQ(S->StandsStill(), TBreakScheduler::ssNone);
  EXPECT_EQ(Shown(), QStringLiteral("wartet (Vollbild)"));

  // A new break, due while a pause begins, is held back by the pause.
  S->HoldPrompter = nullptr;
  // Without the hold, the next recheck shows the prompter and "Jetzt" restarts the countdown.
  Ticks(TBreakScheduler::HoldRecheckSeconds);
  ASSERT_EQ(Prompts.size(), 1);
  // Due again, so the pause below starts over a due break.
  S->SetSecondsToGo(0);
  S->PauseFor(30);
  ASSERT_EQ(Held.size(), 2);
  EXPECT_EQ(Held[1].second, QStringLiteral("Pausiert"));

  // The restart: the stored end of a pause that has not run out holds, one
  // that has does nothing.
  const QDateTime Until = S->PausedUntil();
  // The rebuilt scheduler shares the fixture's Clock, still at 14:00, so the stored 14:30 lies
  // ahead.
  Make();
  S->PauseUntil(Until);
  S->Start(true);
  EXPECT_EQ(Shown(), QStringLiteral("pausiert bis 14:30"));
  Make();
  // One second in the past: dropped at once, before Start.
  S->PauseUntil(Clock.Now().addSecs(-1));
  EXPECT_FALSE(S->PausedUntil().isValid());
  S->Start(true);
  EXPECT_EQ(S->SecondsToGo(), 15 * 60 - 1);
}

// With SetHoldForCall on and the microphone recording, a due break waits with the reason "Anruf";
// with the setting off or no recording the prompter comes at once, and a full-screen reason from
// HoldPrompter is shown instead of the call. Once both end, the prompter is expected within 5
// seconds.
TEST_F(BreakSchedulerTest, ADueBreakWaitsForTheEndOfACall)
{
  struct {
    const char* Name;
    bool HoldForCall;
    bool Recording;
    const char* Desktop;  // HoldPrompter's reason
    QString Shown;        // after the countdown ran out
  } const Cases[] = {
      {"a call", true, true, "", QStringLiteral("wartet (Anruf)")},
      {"the setting off", false, true, "", QString()},
      {"no recording", true, false, "", QString()},
      {"full screen comes first", true, true, "Vollbild", QStringLiteral("wartet (Vollbild)")},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Make();
    Prompts.clear();
    bool Recording = C.Recording;
    QString Desktop = QString::fromLatin1(C.Desktop);
    QStringList Held;
    QObject::connect(S.get(), &TBreakScheduler::BreakHeldBack,
                     [&](TExerciseType, const QString& Why) { Held.append(Why); });
    S->HoldPrompter = [&Desktop] { return Desktop; };
    S->MicrophoneInUse = [&Recording] { return Recording; };
    S->SetHoldForCall(C.HoldForCall);
    S->Start(true);
    RunOut();
    // Rows without a hold end here: the prompter came in the RunOut tick.
    if (C.Shown.isEmpty()) {
      EXPECT_EQ(Prompts.size(), 1);
      continue;
    }
    // 120 ticks of waiting still give only one BreakHeldBack.
    Ticks(120);
    EXPECT_EQ(Shown(), C.Shown);
    EXPECT_TRUE(Prompts.isEmpty());
    // mid(8, size - 9) cuts off "wartet (" (8 characters) and the closing parenthesis: "wartet
    // (Anruf)" has 14 characters, giving mid(8, 5), "Anruf".
    EXPECT_EQ(Held, QStringList{C.Shown.mid(8, C.Shown.size() - 9)});
    Recording = false;  // the last recording ends (and the full screen)
    Desktop.clear();
    int Waited = 0;
    while (Prompts.isEmpty() && Waited < 60) {
      // Here the clock and the tick move together.
      Clock.AdvanceSeconds(1);
      S->Tick();
      ++Waited;
    }
    EXPECT_LE(Waited, 5) << "within 5 s";
    EXPECT_EQ(Prompts.size(), 1);
  }
}

// HoldOtherMusic(true) comes before the exercise and HoldOtherMusic(false) after it only when the
// setting is on and HasOwnSound reports sound; otherwise the players are told nothing. Each row is
// checked for a timed break and for one started by hand.
TEST_F(BreakSchedulerTest, OtherMusicIsHeldWhileAnExerciseWithItsOwnSoundShows)
{
  struct {
    const char* Name;
    bool Setting;
    bool OwnSound;
    QStringList Calls;  // what the players were told, the exercise's showing in between
  } const Cases[] = {
      {"own sound", true, true, {"halt", "Übung", "weiter"}},
      {"no sound of its own", true, false, {"Übung"}},
      {"the setting off", false, true, {"Übung"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Timed breaks go through RunOut, by-hand ones through RunNextExercise, which finds the
    // catalogue's active pause.
    for (bool Timed : {true, false}) {
      Make();
      QStringList Calls;
      S->SetPauseOtherMusic(C.Setting);
      S->HasOwnSound = [&](const TExercise&) { return C.OwnSound; };
      S->HoldOtherMusic = [&](bool Hold) { Calls << (Hold ? QStringLiteral("halt") : QStringLiteral("weiter")); };
      S->ShowExercise = [&](TExercise&) {
        Calls << QStringLiteral("Übung");
        return TStatsClose::Closed;
      };
      S->Start(true);
      if (Timed)
        RunOut();
      else
        S->RunNextExercise(etActivePause);
      EXPECT_EQ(Calls, C.Calls) << (Timed ? "timed" : "by hand");
    }
  }
  // An exercise window that fails still releases the players.
  Make();
  QStringList Calls;
  S->HasOwnSound = [](const TExercise&) { return true; };
  S->HoldOtherMusic = [&](bool Hold) { Calls << (Hold ? QStringLiteral("halt") : QStringLiteral("weiter")); };
  // The window throws, and the players are still expected to be released before the exception
  // leaves RunNextExercise.
  S->ShowExercise = [](TExercise&) -> TStatsClose { throw std::runtime_error("kaputt"); };
  S->Start(true);
  EXPECT_THROW(S->RunNextExercise(etActivePause), std::runtime_error);
  EXPECT_EQ(Calls, (QStringList{"halt", "weiter"}));
}
