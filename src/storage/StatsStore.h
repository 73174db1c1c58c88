#pragma once
// The break statistics on disk: one SQLite file (WAL journal) with the
// events of the break cycle and the working time per day. Used from one
// thread at a time (the recorder's worker); every call reports trouble in
// Status() instead of throwing, so the caller can keep its events and go on.
//
// Schema versions live in PRAGMA user_version; Open() brings an older file
// up step by step and leaves a newer one alone.

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

enum class TStatsEventKind : int {
  PrompterShown = 1,    // the countdown ended, the prompter is up (ExKind)
  Now = 2,              // "Jetzt" (ExKind)
  Snoozed = 3,          // Value: minutes
  ExerciseStarted = 4,  // ExKind, ExId, Timed
  ExerciseClosed = 5,   // ExKind, ExId, Timed, Value: seconds on screen, How
  Away = 6,             // At: start, Value: seconds, How: TStatsAwayKind
  HeldBack = 7,         // a due break held back; ExId: why ("Vollbild", "Feierabend", ...)
};

// How an exercise left the screen.
enum class TStatsClose : int { Closed = 0, Next = 1, Escape = 2 };
// Why the user was away.
enum class TStatsAwayKind : int { Idle = 0, Locked = 1, Asleep = 2 };
// The kinds of exercise the figures count, with the numbers of the
// catalogue's exercise types (the file stores those numbers).
enum class TStatsExKind : int { ActivePause = 1, EyeRelaxing = 2, Redizarud = 3, FitnessTip = 4 };
inline constexpr TStatsExKind kStatsExKinds[] = {TStatsExKind::ActivePause, TStatsExKind::EyeRelaxing,
                                                 TStatsExKind::Redizarud, TStatsExKind::FitnessTip};

struct TStatsEvent {
  qint64 At = 0;  // seconds since 1970 (UTC)
  QDate Day;      // the local day the event belongs to
  TStatsEventKind Kind = TStatsEventKind::PrompterShown;
  int ExKind = 0;  // TExerciseType
  QString ExId;
  qint64 Value = 0;
  int How = 0;
  bool Timed = false;
};

// The figures of one day (or of a sum of days).
struct TStatsDay {
  TStatsDay() = default;
  explicit TStatsDay(const QDate& ADay) : Day(ADay) {}
  QDate Day;
  int Offered = 0;        // prompters shown
  int Taken = 0;          // timed breaks taken (see TStatsStore::TakenRule)
  int Skipped = 0;        // timed breaks closed before that
  int Snoozed = 0;        // prompters answered with a later time
  int ByKind[5] = {};     // exercises started, indexed by TExerciseType
  int NaturalBreaks = 0;  // away periods
  qint64 AwaySeconds = 0;
  qint64 PcSeconds = 0;         // counted working time
  QMap<QString, int> HeldBack;  // due breaks held back, by reason ("Anruf", "Feierabend", ...)

  static constexpr int kTakenSeconds = 10;
  int Started(TStatsExKind Kind) const { return ByKind[int(Kind)]; }
  int Exercises() const
  {
    int Sum = 0;
    for (TStatsExKind Kind : kStatsExKinds)
      Sum += Started(Kind);
    return Sum;
  }
  TStatsDay& operator+=(const TStatsDay& D)
  {
    Offered += D.Offered;
    Taken += D.Taken;
    Skipped += D.Skipped;
    Snoozed += D.Snoozed;
    for (int I = 0; I < 5; ++I)
      ByKind[I] += D.ByKind[I];
    NaturalBreaks += D.NaturalBreaks;
    AwaySeconds += D.AwaySeconds;
    PcSeconds += D.PcSeconds;
    for (auto It = D.HeldBack.cbegin(); It != D.HeldBack.cend(); ++It)
      HeldBack[It.key()] += It.value();
    return *this;
  }
};

class TStatsStore {
public:
  // What the last call met. Corrupt files are renamed aside and replaced by
  // a fresh one (Recreated); a locked file or a full disk is left alone.
  // Newer, Foreign and NoDriver last: nothing can be recorded in this
  // session. Foreign: the path holds no file of ours (a link, a pipe,
  // another program's database); it is left exactly as it is.
  enum TStatus { stOk, stRecreated, stLocked, stFull, stNewer, stFailed, stNoDriver, stForeign };
  static constexpr int kSchemaVersion = 2;
  static constexpr int kKeepDays = 2 * 366;
  static constexpr int kWritesPerCheckpoint = 100;
  // Pruning trusts the clock only this far ahead of the newest event, and
  // removes at most this share of the events in one go.
  static constexpr int kClockAheadDays = 7;
  static constexpr int kPruneShareDivisor = 10;

  explicit TStatsStore(QString FileName);
  ~TStatsStore();
  TStatsStore(const TStatsStore&) = delete;
  TStatsStore& operator=(const TStatsStore&) = delete;

  // "Statistik.sqlite" in the user's data folder (~/.local/share/Brenholt/Movanto).
  static QString DefaultFileName();

  // Opens (creating or migrating) the file; true when it can be written.
  bool Open();
  bool IsOpen() const { return FOpen; }
  void Close();
  // Writes the events and the working seconds per day in one transaction;
  // false (and nothing written) on failure: the caller keeps them.
  bool Write(const QList<TStatsEvent>& Events, const QList<QPair<QDate, qint64>>& PcSeconds);
  // Copies the journal back into the file; the owner calls it when idle
  // and CheckpointDue() says so.
  void Checkpoint();
  bool CheckpointDue() const { return FWritesSinceCheckpoint >= kWritesPerCheckpoint; }
  // The figures of every day from First to Last, days without events included.
  QList<TStatsDay> Days(const QDate& First, const QDate& Last);
  // The oldest day with figures; invalid when there is none (or on failure).
  QDate FirstDay();
  // Removes what is older than kKeepDays before Today, but only when Today
  // agrees with the newest event (at most kClockAheadDays later: a clock set
  // years ahead deletes nothing), and at most the oldest tenth of the events
  // at once; says in the log what it removed or why not. Returns the number
  // of events removed, -1 on failure.
  int Prune(const QDate& Today);
  // Deletes every figure.
  bool Clear();
  // The rule for a timed break, as an SQL condition on the events: the
  // exercise after "Jetzt" left the screen otherwise than by "Überspringen"
  // (the next one then counts), and was on the screen at least
  // TStatsDay::kTakenSeconds (Taken true) or less (false: skipped).
  static QString TakenRule(bool Taken);

  TStatus Status() const { return FStatus; }
  // Nothing can be recorded in this session (newer, foreign, no driver).
  bool Refused() const { return FStatus == stNewer || FStatus == stForeign || FStatus == stNoDriver; }
  // The German text for the user about the last failure; empty when none.
  QString StatusText() const { return FStatusText; }
  // Where a corrupt file was put aside.
  QString AsideName() const { return FAsideName; }
  QString FileName() const { return FFileName; }
  int SchemaVersion();

  // Tests: limits the file's size in pages, as a full disk would.
  void SetMaxPageCount(int Pages) { FMaxPageCount = Pages; }

private:
  void Reset();
  bool Connect();
  // After a failure: the open transaction is undone and the file let go
  // (another program may wait for it; a corrupt one is put aside next time).
  void GiveUp();
  bool WriteOnce(const QList<TStatsEvent>& Events, const QList<QPair<QDate, qint64>>& PcSeconds);
  bool Prepare();
  // Before anything is changed: the path must hold a regular file (no link)
  // or nothing, and an existing file must be a statistics file of ours.
  bool Inspect();
  void Foreign(const QString& Why);
  bool Migrate();
  bool Exec(const QString& Sql);
  // Sorts a failure of the last statement into the status.
  void Failed(const class QSqlError& Error);
  bool RenameAside();

  QString FFileName;
  QString FConnection;
  QString FAsideName;
  QString FStatusText;
  TStatus FStatus = stOk;
  bool FOpen = false;
  bool FCorrupt = false;  // found damaged: put aside before the next try
  int FMaxPageCount = 0;
  int FWritesSinceCheckpoint = 0;
};
