#pragma once
// Records the break cycle for the statistics. Everything comes from the
// break scheduler's signals (Watch): its prompts and answers, the breaks held
// back, the exercises shown and how they ended, the time at the PC and the
// periods away (idle, locked, asleep). Events are timestamped here, with the
// program's clock (util/Clock.h), and handed to a worker thread that writes
// them into the statistics file, so the user interface never waits for the
// disk; the thread and the database driver are only started with the first
// write (or the first look at the figures). Flush() (with the settings, at
// the end of the session) waits until everything is written.

#include "catalogue/Exercise.h"
#include "storage/StatsStore.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QSet>
#include <memory>

class TBreakScheduler;

class TStatsRecorder : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TStatsRecorder)

public:
  // Events kept in memory at most while the file can't be written.
  static constexpr int kMaxPending = 20000;
  // Working time is written at the latest after this much was counted.
  static constexpr int kPcSecondsPerWrite = 60;

  explicit TStatsRecorder(QString FileName = TStatsStore::DefaultFileName(), QObject* Parent = nullptr);
  // Writes what is pending and ends the worker.
  ~TStatsRecorder() override;

  // Off (the administrator's choice): nothing is recorded, nothing opened.
  void SetEnabled(bool Enabled) { FEnabled = Enabled; }
  bool Enabled() const { return FEnabled; }

  // Follows the scheduler's break cycle: the one road of the events below.
  void Watch(TBreakScheduler& Scheduler);

  // ---- events
  void PrompterShown(TExerciseType Kind);
  void PrompterAnswered(TExerciseType Kind, bool Now, int SnoozeSeconds);
  // An exercise is on the screen; one that was there before it ends as
  // skipped to the next. Exercises after "Jetzt" count as timed.
  void ExerciseStarted(const TExercise& Exercise);
  // The exercise on the screen is gone; nothing when there is none.
  void ExerciseEnded(TStatsClose How);
  // One second of the countdown: the user at the PC, or seen away (then
  // already for IdleSeconds).
  void SecondCounted(bool Away, int IdleSeconds);
  // The screen was locked or the computer went to sleep: a period away of
  // that kind begins now (an idle one before it ends here); it ends with
  // AwayEnded.
  void AwayStarted(TStatsAwayKind Kind);
  void AwayEnded();
  // A period away that someone else measured.
  void AwayPeriod(TStatsAwayKind Kind, const QDateTime& Start, qint64 Seconds);
  // A due break that was held back (full screen, do not disturb).
  void HeldBack(TExerciseType Kind, const QString& Reason);

  // ---- the file
  // Hands everything pending to the worker; with Wait until it is written
  // (at most a few seconds).
  void Flush(bool Wait = true);
  // The figures per day, with everything pending written first.
  QList<TStatsDay> Days(const QDate& First, const QDate& Last);
  // The same without waiting: Done runs later on the recorder's thread (not
  // at all once the recorder is gone), with the oldest day in the file
  // (TStatsStore::FirstDay) and the German text of the trouble when the
  // file couldn't be read (the days are empty then).
  using TDaysDone = std::function<void(const QList<TStatsDay>& Days, const QDate& FirstDay, const QString& Trouble)>;
  void DaysLater(const QDate& First, const QDate& Last, TDaysDone Done);
  // Deletes every figure; false when the file could not be changed.
  bool Clear();
  // Whether the worker (and with it the database driver) has been started.
  bool Started() const { return FWorker != nullptr; }
  int PendingCount() const;
  QString FileName() const { return FFileName; }
  // Tests: a limit of the file's size in pages, as on a full disk.
  void SetMaxPageCount(int Pages) { FMaxPageCount = Pages; }

signals:
  // A German notice about trouble with the file, once per kind of trouble.
  void Notice(const QString& Text);

private:
  struct TWorker;
  TStatsEvent Event(TStatsEventKind Kind, const QDateTime& At) const;
  void Add(const TStatsEvent& Event);
  void EndAway();
  void StampPcSeconds();
  // Hands what is pending to the worker; Wait: until it is written.
  void Submit(bool Wait);
  void StartWorker();
  // On the worker: writes the batch, puts it back when that failed.
  void WriteBatch(TStatsStore& Store, const QDate& Today);
  void Report(TStatsStore& Store);

  QString FFileName;
  bool FEnabled = true;
  int FMaxPageCount = 0;
  std::unique_ptr<TWorker> FWorker;

  // the break on the screen
  bool FTimedBreak = false;
  bool FHasExercise = false;
  TStatsEvent FExercise;
  QDateTime FExerciseSince;
  // away
  bool FAway = false;
  TStatsAwayKind FAwayKind = TStatsAwayKind::Idle;
  QDateTime FAwaySince;
  // waiting for the next hand-over to the worker
  QList<TStatsEvent> FEvents;
  QMap<QDate, qint64> FPcSeconds;
  int FPcSinceWrite = 0;
  int FPcCount = 0;  // seconds at the PC not yet put on a day
  int FPcSinceStamp = 0;
  bool FPruned = false;  // on the worker: old figures removed in this session
  QSet<int> FNoticed;    // the trouble the user has been told about
};
