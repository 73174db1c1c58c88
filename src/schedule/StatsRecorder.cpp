#include "schedule/StatsRecorder.h"

#include "schedule/BreakScheduler.h"
#include "util/Clock.h"
#include "util/VYMessages.h"

#include <QMap>
#include <QPointer>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace {
constexpr auto kFlushWait = std::chrono::seconds(5);
}

// The worker thread and what the two threads share; Mutex guards the queue
// and the pending events.
struct TStatsRecorder::TWorker {
  std::mutex Mutex;
  std::condition_variable Wake;
  std::deque<std::function<void(TStatsStore&)>> Jobs;
  QList<TStatsEvent> Events;
  QMap<QDate, qint64> PcSeconds;
  bool Stop = false;
  std::atomic<bool> Refused{false};  // a newer version's or a foreign file, or no driver: nothing is recorded
  std::thread Thread;

  void Post(std::function<void(TStatsStore&)> Job)
  {
    {
      std::lock_guard Lock(Mutex);
      Jobs.push_back(std::move(Job));
    }
    Wake.notify_one();
  }
};

namespace {
QDateTime ClockNow() { return Clock().Now(); }
}

TStatsRecorder::TStatsRecorder(QString FileName, QObject* Parent) : QObject(Parent), FFileName(std::move(FileName)) {}

TStatsRecorder::~TStatsRecorder()
{
  if (FEnabled) {
    ExerciseEnded(TStatsClose::Closed);
    EndAway();
  }
  if (!FWorker)
    return;
  Submit(true);
  {
    std::lock_guard Lock(FWorker->Mutex);
    FWorker->Stop = true;
  }
  FWorker->Wake.notify_one();
  FWorker->Thread.join();
}

void TStatsRecorder::Watch(TBreakScheduler& Scheduler)
{
  connect(&Scheduler, &TBreakScheduler::PrompterShown, this, &TStatsRecorder::PrompterShown);
  connect(&Scheduler, &TBreakScheduler::PrompterAnswered, this, &TStatsRecorder::PrompterAnswered);
  connect(&Scheduler, &TBreakScheduler::BreakHeldBack, this, &TStatsRecorder::HeldBack);
  connect(&Scheduler, &TBreakScheduler::ExerciseStarted, this, &TStatsRecorder::ExerciseStarted);
  connect(&Scheduler, &TBreakScheduler::ExerciseEnded, this, &TStatsRecorder::ExerciseEnded);
  connect(&Scheduler, &TBreakScheduler::SecondCounted, this,
          [this, S = &Scheduler](bool Away) { SecondCounted(Away, S->Settings().IdleMinutes * 60); });
  connect(&Scheduler, &TBreakScheduler::AwayChanged, this, [this](bool Away, TStatsAwayKind Kind) {
    if (Away)
      AwayStarted(Kind);
    else
      AwayEnded();
  });
}

// ---------------------------------------------------------------- events

TStatsEvent TStatsRecorder::Event(TStatsEventKind Kind, const QDateTime& At) const
{
  TStatsEvent E;
  E.At = At.toSecsSinceEpoch();
  E.Day = At.date();
  E.Kind = Kind;
  return E;
}

void TStatsRecorder::PrompterShown(TExerciseType Kind)
{
  if (!FEnabled)
    return;
  TStatsEvent E = Event(TStatsEventKind::PrompterShown, ClockNow());
  E.ExKind = Kind;
  Add(E);
}

void TStatsRecorder::PrompterAnswered(TExerciseType Kind, bool NowChosen, int SnoozeSeconds)
{
  if (!FEnabled)
    return;
  // A prompter closed because the session ends was not answered: it stays
  // shown without an answer, not snoozed.
  if (!NowChosen && SessionEnds())
    return;
  TStatsEvent E = Event(NowChosen ? TStatsEventKind::Now : TStatsEventKind::Snoozed, ClockNow());
  E.ExKind = Kind;
  if (!NowChosen)
    E.Value = (SnoozeSeconds + 59) / 60;
  FTimedBreak = NowChosen;
  Add(E);
}

void TStatsRecorder::ExerciseStarted(const TExercise& Exercise)
{
  if (!FEnabled)
    return;
  ExerciseEnded(TStatsClose::Next);
  FExerciseSince = ClockNow();
  TStatsEvent E = Event(TStatsEventKind::ExerciseStarted, FExerciseSince);
  E.ExKind = Exercise.ExerciseType();
  E.ExId = Exercise.ID();
  E.Timed = FTimedBreak;
  FExercise = E;
  FHasExercise = true;
  Add(E);
}

void TStatsRecorder::ExerciseEnded(TStatsClose How)
{
  if (!FEnabled || !FHasExercise)
    return;
  FHasExercise = false;
  const QDateTime At = ClockNow();
  TStatsEvent E = FExercise;
  const TStatsEvent Stamp = Event(TStatsEventKind::ExerciseClosed, At);
  E.At = Stamp.At;
  E.Day = Stamp.Day;
  E.Kind = TStatsEventKind::ExerciseClosed;
  E.Value = std::max<qint64>(0, FExerciseSince.secsTo(At));
  E.How = int(How);
  if (How != TStatsClose::Next)
    FTimedBreak = false;
  Add(E);
}

void TStatsRecorder::SecondCounted(bool Away, int IdleSeconds)
{
  if (!FEnabled)
    return;
  if (!FHasExercise)
    FTimedBreak = false;
  if (Away) {
    if (!FAway) {
      // Seen idle beyond the limit: the absence began that long ago.
      FAway = true;
      FAwayKind = TStatsAwayKind::Idle;
      FAwaySince = ClockNow().addSecs(-IdleSeconds);
    }
    return;
  }
  if (FAwayKind == TStatsAwayKind::Idle)
    EndAway();  // a lock or sleep ends when the scheduler says so
  // Counted plainly; the clock is asked once a minute (this runs every
  // second all day long).
  ++FPcCount;
  if (++FPcSinceStamp >= 60)
    StampPcSeconds();
  // Written with the next event, with the settings, and every minute: a
  // killed program loses a minute of working time at most.
  if (++FPcSinceWrite >= kPcSecondsPerWrite)
    Submit(false);
}

void TStatsRecorder::StampPcSeconds()
{
  // The minute's seconds go to the day it ends on: off by a minute at most.
  if (FPcCount > 0)
    FPcSeconds[ClockNow().date()] += FPcCount;
  FPcCount = 0;
  FPcSinceStamp = 0;
}

void TStatsRecorder::EndAway()
{
  if (!FAway)
    return;
  FAway = false;
  AwayPeriod(FAwayKind, FAwaySince, std::max<qint64>(0, FAwaySince.secsTo(ClockNow())));
  FAwayKind = TStatsAwayKind::Idle;
}

void TStatsRecorder::AwayStarted(TStatsAwayKind Kind)
{
  if (!FEnabled)
    return;
  // Known the moment it happens: it starts now, not an idle limit ago.
  EndAway();
  FAway = true;
  FAwayKind = Kind;
  FAwaySince = ClockNow();
}

void TStatsRecorder::AwayEnded()
{
  if (!FEnabled || FAwayKind == TStatsAwayKind::Idle)
    return;
  EndAway();
}

void TStatsRecorder::AwayPeriod(TStatsAwayKind Kind, const QDateTime& Start, qint64 Seconds)
{
  if (!FEnabled)
    return;
  TStatsEvent E = Event(TStatsEventKind::Away, Start);
  E.Value = Seconds;
  E.How = int(Kind);
  Add(E);
}

void TStatsRecorder::HeldBack(TExerciseType Kind, const QString& Reason)
{
  if (!FEnabled)
    return;
  TStatsEvent E = Event(TStatsEventKind::HeldBack, ClockNow());
  E.ExKind = Kind;
  E.ExId = Reason;  // "Vollbild", "Pausiert", "Feierabend", ...
  Add(E);
}

void TStatsRecorder::Add(const TStatsEvent& Event)
{
  if (FWorker && FWorker->Refused)
    return;
  FEvents.append(Event);
  Submit(false);
}

// ---------------------------------------------------------------- the worker

void TStatsRecorder::StartWorker()
{
  if (FWorker)
    return;
  FWorker = std::make_unique<TWorker>();
  FWorker->Thread = std::thread([W = FWorker.get(), Name = FFileName, Pages = FMaxPageCount] {
    TStatsStore Store(Name);
    Store.SetMaxPageCount(Pages);
    std::unique_lock Lock(W->Mutex);
    for (;;) {
      W->Wake.wait(Lock, [W] { return W->Stop || !W->Jobs.empty(); });
      if (W->Jobs.empty())
        break;  // stopped, and nothing left to do
      auto Job = std::move(W->Jobs.front());
      W->Jobs.pop_front();
      Lock.unlock();
      Job(Store);
      Lock.lock();
      if (W->Jobs.empty() && Store.CheckpointDue()) {
        Lock.unlock();
        Store.Checkpoint();
        Lock.lock();
      }
    }
  });
}

void TStatsRecorder::Submit(bool Wait)
{
  if (FPcCount > 0)
    StampPcSeconds();
  bool HasWork = !FEvents.isEmpty() || !FPcSeconds.isEmpty();
  if (!HasWork && FWorker) {
    std::lock_guard Lock(FWorker->Mutex);  // left over from a failed write: try again
    HasWork = !FWorker->Events.isEmpty() || !FWorker->PcSeconds.isEmpty();
  }
  if (!HasWork && (!Wait || !FWorker))
    return;  // a wait for what was handed over before needs a worker that was started
  StartWorker();
  {
    std::lock_guard Lock(FWorker->Mutex);
    FWorker->Events.append(FEvents);
    for (auto It = FPcSeconds.cbegin(); It != FPcSeconds.cend(); ++It)
      FWorker->PcSeconds[It.key()] += It.value();
    // A file that can't be written for long must not fill the memory.
    if (FWorker->Events.size() > kMaxPending)
      FWorker->Events.remove(0, FWorker->Events.size() - kMaxPending);
  }
  FEvents.clear();
  FPcSeconds.clear();
  FPcSinceWrite = 0;
  auto Done = std::make_shared<std::promise<void>>();
  std::future<void> Written = Done->get_future();
  FWorker->Post([this, Done, Today = ClockNow().date()](TStatsStore& Store) {
    WriteBatch(Store, Today);
    Done->set_value();
  });
  if (Wait)
    Written.wait_for(kFlushWait);
}

void TStatsRecorder::WriteBatch(TStatsStore& Store, const QDate& Today)
{
  QList<TStatsEvent> Events;
  QList<QPair<QDate, qint64>> Pc;
  {
    std::lock_guard Lock(FWorker->Mutex);
    Events.swap(FWorker->Events);
    for (auto It = FWorker->PcSeconds.cbegin(); It != FWorker->PcSeconds.cend(); ++It)
      Pc.append({It.key(), It.value()});
    FWorker->PcSeconds.clear();
  }
  if (Events.isEmpty() && Pc.isEmpty())
    return;
  if (!FPruned) {
    // Once a session: opening may already have met trouble (a corrupt file put aside).
    const bool Opened = Store.Open();
    Report(Store);
    if (Opened) {
      FPruned = true;
      Store.Prune(Today);
      Report(Store);
    }
  }
  const bool Ok = Store.Write(Events, Pc);
  Report(Store);
  const bool Refused = Store.Refused();
  if (Ok || Refused) {
    FWorker->Refused = Refused;
    return;
  }
  // Kept for the next try, before what came in meanwhile.
  std::lock_guard Lock(FWorker->Mutex);
  FWorker->Events = Events + FWorker->Events;
  for (const auto& [Day, Seconds] : Pc)
    FWorker->PcSeconds[Day] += Seconds;
}

void TStatsRecorder::Report(TStatsStore& Store)
{
  const TStatsStore::TStatus Status = Store.Status();
  const QString Text = Store.StatusText();
  if (Status == TStatsStore::stOk || Text.isEmpty())
    return;
  QMetaObject::invokeMethod(
      this,
      [this, Status, Text] {
        if (FNoticed.contains(Status))
          return;
        FNoticed.insert(Status);
        emit Notice(Text);
      },
      Qt::QueuedConnection);
}

void TStatsRecorder::Flush(bool Wait)
{
  if (!FEnabled)
    return;
  Submit(Wait);
}

int TStatsRecorder::PendingCount() const
{
  int Count = int(FEvents.size());
  if (FWorker) {
    std::lock_guard Lock(FWorker->Mutex);
    Count += int(FWorker->Events.size());
  }
  return Count;
}

namespace {
template <typename T>
T RunOnWorker(std::function<void(std::function<void(TStatsStore&)>)> Post, std::function<T(TStatsStore&)> Job,
              T Fallback)
{
  auto Result = std::make_shared<std::promise<T>>();
  std::future<T> Answer = Result->get_future();
  Post([Result, Job](TStatsStore& Store) { Result->set_value(Job(Store)); });
  return Answer.wait_for(kFlushWait) == std::future_status::ready ? Answer.get() : Fallback;
}
}

QList<TStatsDay> TStatsRecorder::Days(const QDate& First, const QDate& Last)
{
  Submit(false);
  StartWorker();
  QList<TStatsDay> Empty;
  for (QDate D = First; D <= Last; D = D.addDays(1))
    Empty.append(TStatsDay{D});
  return RunOnWorker<QList<TStatsDay>>([this](auto Job) { FWorker->Post(std::move(Job)); },
                                       [this, First, Last](TStatsStore& Store) {
                                         QList<TStatsDay> Result = Store.Days(First, Last);
                                         Report(Store);
                                         return Result;
                                       },
                                       Empty);
}

void TStatsRecorder::DaysLater(const QDate& First, const QDate& Last, TDaysDone Done)
{
  Submit(false);
  StartWorker();
  FWorker->Post([this, First, Last, Done](TStatsStore& Store) {
    QList<TStatsDay> Result = Store.Days(First, Last);
    const auto Failed = [&Store] {
      return Store.Status() != TStatsStore::stOk && Store.Status() != TStatsStore::stRecreated;
    };
    QString Trouble = Failed() ? Store.StatusText() : QString();
    const bool Fresh = Store.Status() == TStatsStore::stRecreated;  // nothing in it yet
    Report(Store);
    QDate Oldest;
    if (Trouble.isEmpty() && !Fresh) {
      Oldest = Store.FirstDay();
      if (Failed())
        Trouble = Store.StatusText();
      Report(Store);
    }
    if (!Trouble.isEmpty())
      Result.clear();
    // The recorder waits for its worker before it goes; a call still queued
    // then is dropped with it.
    QMetaObject::invokeMethod(
        this, [Done, Result, Oldest, Trouble] { Done(Result, Oldest, Trouble); }, Qt::QueuedConnection);
  });
}

bool TStatsRecorder::Clear()
{
  StartWorker();
  // What is still waiting to be written goes too.
  FEvents.clear();
  FPcSeconds.clear();
  {
    std::lock_guard Lock(FWorker->Mutex);
    FWorker->Events.clear();
    FWorker->PcSeconds.clear();
  }
  return RunOnWorker<bool>([this](auto Job) { FWorker->Post(std::move(Job)); },
                           [this](TStatsStore& Store) {
                             const bool Ok = Store.Clear();
                             Report(Store);
                             return Ok;
                           },
                           false);
}

// The figures count the catalogue's exercise types under these numbers.
static_assert(int(TStatsExKind::ActivePause) == etActivePause && int(TStatsExKind::EyeRelaxing) == etEyeRelaxing &&
              int(TStatsExKind::Redizarud) == etRedizarud && int(TStatsExKind::FitnessTip) == etFitnessTip);
