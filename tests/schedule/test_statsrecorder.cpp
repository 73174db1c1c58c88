// The statistics recorder on a real file: the break cycle of a scheduler
// (fake prompter, fake clock) ends up as figures; nothing is started before
// the first event; trouble with the file keeps the events and says so once.
#include "common/Fakes.h"
#include "common/TempDir.h"
#include "schedule/BreakScheduler.h"
#include "schedule/StatsRecorder.h"
#include "util/SignalCount.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

namespace {
class StatsRecorderTest : public ::testing::Test {
protected:
  void SetUp() override { Make(); }

  // Resetting before constructing destroys the old recorder before a new one opens the same File.
  // EventsLeftAtTheEndAreWritten depends on that destruction writing what was still pending.
  void Make()
  {
    R.reset();
    R = std::make_unique<TStatsRecorder>(File);
  }
  // Exercises owns every object handed out, so the references passed to the recorder stay valid
  // until the fixture ends.
  TExercise* NewExercise(TExerciseType Kind, const QString& Id)
  {
    auto* E = new TExercise;
    E->SetExerciseType(Kind);
    E->SetID(Id);
    Exercises.emplace_back(E);
    return E;
  }
  // QList::value(0) yields a default-constructed TStatsDay when Days returns no entry, so a day
  // without records reads as all zeros.
  TStatsDay Today() { return R->Days(Clock.Now().date(), Clock.Now().date()).value(0); }
  // The events of one kind as "hh:mm value how", in order.
  QStringList Rows(TStatsEventKind Kind, const QString& Columns = QStringLiteral("value, how"))
  {
    // Flushing first moves events the recorder still holds into the file, so the second connection
    // below sees them.
    R->Flush();
    QStringList Result;
    {
      // A separately named connection keeps the recorder's own connection untouched. The inner
      // block destroys Db and Q before removeDatabase, which Qt warns about while a handle is
      // still alive.
      QSqlDatabase Db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("rows"));
      Db.setDatabaseName(File);
      if (Db.open()) {
        QSqlQuery Q(Db);
        // Columns is pasted into the SQL as given and Kind as its integer value. Column 0, at,
        // holds seconds since the epoch and becomes local hh:mm.
        Q.exec(QStringLiteral("SELECT at, %1 FROM event WHERE kind = %2 ORDER BY id").arg(Columns).arg(int(Kind)));
        while (Q.next()) {
          QStringList Row{QDateTime::fromSecsSinceEpoch(Q.value(0).toLongLong()).toString(QStringLiteral("hh:mm"))};
          // Counting from 1 skips at, which is already converted. Every further column is appended
          // as text, giving rows like "10:00 1800 1".
          for (int I = 1; I < Q.record().count(); ++I)
            Row << Q.value(I).toString();
          Result << Row.join(QLatin1Char(' '));
        }
      }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("rows"));
    return Result;
  }

  TTempDir Dir;
  QString File = Dir.Path(QStringLiteral("Statistik.sqlite"));
  TFakeClock Clock{QDateTime(QDate(2026, 3, 10), QTime(9, 0))};
  std::unique_ptr<TStatsRecorder> R;
  std::vector<std::unique_ptr<TExercise>> Exercises;
};
}

TEST_F(StatsRecorderTest, BreakCycleOfTheSchedulerBecomesFigures)
{
  TBreakScheduler S;
  quint32 Idle = 0;
  QList<int> Snoozes{10};  // first "in 10 min", then "Jetzt"
  TCatalogues Catalogues;
  auto Exercise = std::make_unique<TExercise>();
  Exercise->SetExerciseType(etActivePause);
  Exercise->SetID(QStringLiteral("Arme_kreisen"));
  Exercise->SetActive(true);
  Catalogues.ActivePause.Add(std::move(Exercise));
  S.SetCatalogues(&Catalogues);
  S.IdleLongerThan = [&Idle](quint32 Limit) { return Idle > Limit; };
  // Each prompter costs 20 s of clock without a tick. The first answer snoozes for 600 s, and the
  // second, with Snoozes empty, starts the break.
  S.ShowPrompter = [&](TExerciseType) {
    Clock.AdvanceSeconds(20);
    if (Snoozes.isEmpty())
      return TPrompterAnswer{true, 0};
    return TPrompterAnswer{false, Snoozes.takeFirst() * 60};
  };
  // The exercise takes 75 s on the clock but no ticks, so it adds nothing to PcSeconds.
  S.ShowExercise = [&](TExercise&) {
    Clock.AdvanceSeconds(75);
    return TStatsClose::Closed;
  };
  R->Watch(S);
  S.SetInterval(15);
  S.SetIdleMinutes(5);
  S.EndStartUp();
  S.Start(true);
  auto Tick = [&](int N) {
    for (int I = 0; I < N; ++I) {
      Clock.AdvanceSeconds(1);
      S.Tick();
    }
  };
  Tick(50);
  EXPECT_FALSE(R->Started());  // counting alone starts nothing in its first minute
  Tick(50);
  // With an idle limit of 5 minutes, 400 makes IdleLongerThan(300) true.
  Idle = 400;  // away: the countdown stands still
  Tick(200);
  Idle = 0;
  // The 900 s interval less the 101 s already counted (the tick at Start plus 100 ticks) brings
  // the first prompter. Its snooze then needs 600 more ticks before the second prompter.
  Tick(15 * 60 - 101 + 10 * 60);  // to the prompter, snoozed, and again
  EXPECT_TRUE(R->Started());
  R->Flush();

  const TStatsDay D = Today();
  EXPECT_EQ(D.Offered, 2);
  EXPECT_EQ(D.Snoozed, 1);
  EXPECT_EQ(D.Taken, 1);
  EXPECT_EQ(D.Skipped, 0);
  EXPECT_EQ(D.ByKind[etActivePause], 1);
  EXPECT_EQ(D.NaturalBreaks, 1);
  // The 200 idle ticks plus the 300 s limit by which the absence is dated back give 500.
  EXPECT_EQ(D.AwaySeconds, 300 + 200);                              // from when the idle time began
  EXPECT_EQ(D.PcSeconds, 1 + 100 + (15 * 60 - 101 + 10 * 60) + 2);  // with the ticks at start and after each prompter
}

TEST_F(StatsRecorderTest, HowExercisesEnd)
{
  TExercise* A = NewExercise(etActivePause, QStringLiteral("A"));
  TExercise* B = NewExercise(etActivePause, QStringLiteral("B"));
  TExercise* Tip = NewExercise(etFitnessTip, QStringLiteral("Tipp"));
  // The answered prompter makes the following exercises timed. The tip started by hand afterwards
  // is stored as untimed.
  R->PrompterAnswered(etActivePause, true, 0);
  R->ExerciseStarted(*A);
  Clock.AdvanceSeconds(2);
  R->ExerciseStarted(*B);  // "Überspringen >"
  Clock.AdvanceSeconds(3);
  R->ExerciseEnded(TStatsClose::Escape);
  R->ExerciseEnded(TStatsClose::Closed);  // the window's return after Escape adds nothing
  R->ExerciseStarted(*Tip);               // by hand: not a timed break
  Clock.AdvanceSeconds(60);
  R->ExerciseEnded(TStatsClose::Closed);
  const TStatsDay D = Today();
  EXPECT_EQ(D.Taken, 0);
  EXPECT_EQ(D.Skipped, 1);
  EXPECT_EQ(D.ByKind[etActivePause], 2);
  EXPECT_EQ(D.ByKind[etFitnessTip], 1);

  // A raw query on a second connection checks the stored columns that TStatsDay does not expose.
  QSqlDatabase Db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
  Db.setDatabaseName(File);
  ASSERT_TRUE(Db.open());
  {
    QSqlQuery Q(Db);
    ASSERT_TRUE(Q.exec(QStringLiteral("SELECT ex_id, value, how, timed FROM event WHERE kind = 5 ORDER BY id")));
    QStringList Rows;
    while (Q.next())
      Rows << QStringLiteral("%1 %2s how=%3 timed=%4")
                  .arg(Q.value(0).toString())
                  .arg(Q.value(1).toInt())
                  .arg(Q.value(2).toInt())
                  .arg(Q.value(3).toInt());
    // A is closed after 2 s by starting B (how=1), B by Escape after 3 s (how=2), and the tip ends
    // normally after 60 s, untimed. The Escape is why the break counts as skipped rather than
    // taken.
    EXPECT_EQ(Rows.join(QStringLiteral(", ")),
              QStringLiteral("A 2s how=1 timed=1, B 3s how=2 timed=1, Tipp 60s how=0 timed=0"));
  }
  // Closing and dropping the handle before removeDatabase avoids Qt's warning that the connection
  // is still in use.
  Db.close();
  Db = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("check"));
}

// Switched off, not even Flush creates the file, and Started stays false.
TEST_F(StatsRecorderTest, NothingIsRecordedWhenSwitchedOff)
{
  R->SetEnabled(false);
  R->PrompterShown(etActivePause);
  R->SecondCounted(false, 300);
  R->Flush();
  EXPECT_FALSE(R->Started());
  EXPECT_FALSE(QFile::exists(File));
}

TEST_F(StatsRecorderTest, EventsLeftAtTheEndAreWritten)
{
  TExercise* A = NewExercise(etEyeRelaxing, QStringLiteral("A"));
  R->PrompterAnswered(etEyeRelaxing, true, 0);
  R->ExerciseStarted(*A);
  // Thirty counted seconds give PcSeconds 30. The 40 s clock jump afterwards does not count,
  // because only SecondCounted adds time.
  for (int I = 0; I < 30; ++I)
    R->SecondCounted(false, 300);
  Clock.AdvanceSeconds(40);
  R.reset();  // as at the end of the session: the exercise is still open
  Make();
  const TStatsDay D = Today();
  EXPECT_EQ(D.Taken, 1);
  EXPECT_EQ(D.PcSeconds, 30);
}

// A program killed without a chance to save loses a minute of working time
// at most: the counted time reaches the file every minute, events or not.
TEST_F(StatsRecorderTest, WorkingTimeIsOnDiskWithinAMinute)
{
  // After 150 counted seconds, two whole minutes (120 s) are expected on disk, and the last 30 s
  // may still be in memory.
  for (int I = 0; I < 150; ++I) {
    R->SecondCounted(false, 300);
    Clock.AdvanceSeconds(1);
  }
  // Read by another connection, as after a kill: no flush, no end.
  qint64 OnDisk = 0;
  // The file is read again up to 100 times, 20 ms apart, in case the write lands a little later.
  // The loop stops as soon as 120 appears.
  for (int Try = 0; Try < 100 && OnDisk < 120; ++Try) {
    // A new TStatsStore on each try opens the file afresh instead of reusing cached state.
    TStatsStore Other(File);
    if (QFile::exists(File))
      OnDisk = Other.Days(Clock.Now().date(), Clock.Now().date()).value(0).PcSeconds;
    if (OnDisk < 120)
      QThread::msleep(20);
  }
  EXPECT_EQ(OnDisk, 120);
}

TEST_F(StatsRecorderTest, TimeAtThePcAcrossMidnight)
{
  // The clock starts at 23:59:00, so of 150 counted seconds, 60 fall before midnight and 90 after.
  // Days on the recorder itself shows both parts.
  Clock.SetNow(QDateTime(QDate(2026, 3, 10), QTime(23, 59, 0)));
  for (int I = 0; I < 150; ++I) {
    R->SecondCounted(false, 300);
    Clock.AdvanceSeconds(1);
  }
  const QList<TStatsDay> Days = R->Days(QDate(2026, 3, 10), QDate(2026, 3, 11));
  EXPECT_EQ(Days[0].PcSeconds, 60);
  EXPECT_EQ(Days[1].PcSeconds, 90);
}

TEST_F(StatsRecorderTest, LockedFileKeepsTheEventsAndTellsOnce)
{
  // The first event reaches the file before the lock, making Offered 3 at the end.
  R->PrompterShown(etActivePause);
  R->Flush();
  TSignalCount Notices(R.get(), &TStatsRecorder::Notice);
  QString Text;
  QObject::connect(R.get(), &TStatsRecorder::Notice, [&Text](const QString& T) { Text = T; });
  {
    QSqlDatabase Db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
    Db.setDatabaseName(File);
    ASSERT_TRUE(Db.open());
    QSqlQuery Q(Db);
    // An exclusive transaction on another connection blocks the recorder's writes. Both flushes
    // fail, and the two events stay pending.
    ASSERT_TRUE(Q.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    R->PrompterShown(etActivePause);
    R->Flush();
    R->PrompterShown(etActivePause);
    R->Flush();
    EXPECT_EQ(R->PendingCount(), 2);
    // Committing releases the lock. The checks after processEvents expect one notice for two
    // failures and all pending events written.
    Q.exec(QStringLiteral("COMMIT"));
    Q.finish();
    Db.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("other"));
  QCoreApplication::processEvents();
  EXPECT_EQ(Notices.count(), 1);
  EXPECT_TRUE(Text.contains(QStringLiteral("anderen Programm"))) << Text.toStdString();
  EXPECT_EQ(Today().Offered, 3);
  EXPECT_EQ(R->PendingCount(), 0);
}

TEST_F(StatsRecorderTest, ClearDeletesEverything)
{
  R->PrompterShown(etActivePause);
  R->Flush();
  ASSERT_EQ(Today().Offered, 1);
  // Clear reports success, and the day's figures read as zeros afterwards.
  EXPECT_TRUE(R->Clear());
  EXPECT_EQ(Today().Offered, 0);
}

// The scheduler tells the kind of an absence and its start; held-back breaks
// are stored once per break.
TEST_F(StatsRecorderTest, AwayPeriodsAndHeldBreaksFromTheScheduler)
{
  struct {
    const char* Rule;
    std::function<void(TBreakScheduler&, quint32& Idle)> Away;
    // The listed rows are in insertion order, formatted by Rows as "hh:mm seconds how".
    QStringList AwayRows;  // start, seconds, how (0 idle, 1 locked, 2 asleep)
  } const Cases[] = {
      {"a lock at 10:00 starts at 10:00 and is stored as locked",
       [this](TBreakScheduler& S, quint32&) {
         S.SetAway(true, TStatsAwayKind::Locked);
         for (int I = 0; I < 30 * 60; ++I) {
           Clock.AdvanceSeconds(1);
           S.Tick();
         }
         S.SetAway(false);
       },
       {QStringLiteral("10:00 1800 1")}},
      {"asleep from 10:00 to 11:00",
       [this](TBreakScheduler& S, quint32&) {
         S.SetAway(true, TStatsAwayKind::Asleep);
         Clock.AdvanceSeconds(3600);  // no tick while the computer sleeps
         S.SetAway(false);
       },
       {QStringLiteral("10:00 3600 2")}},
      {"idle beyond the limit: from when the idle time began, as idle",
       [this](TBreakScheduler& S, quint32& Idle) {
         for (int I = 1; I <= 25 * 60; ++I) {
           Idle = quint32(I);
           Clock.AdvanceSeconds(1);
           S.Tick();
         }
         Idle = 0;
         S.Tick();
       },
       {QStringLiteral("10:00 1499 0")}},
      {"idle, then the screen locks: idle until the lock, locked from then on",
       [this](TBreakScheduler& S, quint32& Idle) {
         for (int I = 1; I <= 25 * 60; ++I) {
           Idle = quint32(I);
           Clock.AdvanceSeconds(1);
           S.Tick();
         }
         // The lock arrives at 10:25 while idle is still above the limit. It ends the idle period
         // there and starts a locked one lasting 600 s.
         S.SetAway(true, TStatsAwayKind::Locked);
         Clock.AdvanceSeconds(600);
         Idle = 0;
         S.SetAway(false);
         S.Tick();
       },
       {QStringLiteral("10:00 1499 0"), QStringLiteral("10:25 600 1")}},
  };
  int Case = 0;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Rule);
    // Each case gets its own file, so rows of earlier cases don't appear in later ones.
    File = Dir.Path(QStringLiteral("Fall%1.sqlite").arg(++Case));
    Make();
    Clock.SetNow(QDateTime(QDate(2026, 3, 10), QTime(10, 0)));
    TCatalogues Catalogues;
    auto Exercise = std::make_unique<TExercise>();
    Exercise->SetExerciseType(etActivePause);
    Exercise->SetActive(true);
    Catalogues.ActivePause.Add(std::move(Exercise));
    TBreakScheduler S;
    quint32 Idle = 0;
    S.SetCatalogues(&Catalogues);
    S.IdleLongerThan = [&Idle](quint32 Limit) { return Idle > Limit; };
    // A 150-minute interval keeps prompters out of the longest absence, which is 60 minutes. Idle
    // minutes of 20 make idle count from above 1200 s.
    S.SetInterval(150);
    S.SetIdleMinutes(20);
    S.EndStartUp();
    R->Watch(S);
    S.Start(true);
    C.Away(S, Idle);
    EXPECT_EQ(Rows(TStatsEventKind::Away), C.AwayRows);
  }
}

TEST_F(StatsRecorderTest, ABreakHeldByAFullScreenWindowIsStoredAsHeldBack)
{
  TCatalogues Catalogues;
  auto Exercise = std::make_unique<TExercise>();
  Exercise->SetExerciseType(etEyeRelaxing);
  Exercise->SetActive(true);
  Catalogues.EyeRelaxing.Add(std::move(Exercise));
  TBreakScheduler S;
  S.SetCatalogues(&Catalogues);
  S.IdleLongerThan = [](quint32) { return false; };
  TFakeDoNotDisturb Desktop;
  Desktop.SetReason(QStringLiteral("Vollbild"));
  // A non-empty reason from HoldPrompter holds the prompter back. Here it stays "Vollbild" for the
  // whole test.
  S.HoldPrompter = [&Desktop] { return Desktop.Reason(); };
  S.SetInterval(15);
  S.EndStartUp();
  R->Watch(S);
  S.Start(true);
  for (int I = 0; I < 15 * 60 + 120; ++I) {  // due, then held for two minutes
    Clock.AdvanceSeconds(1);
    S.Tick();
  }
  // The same single row read twice: ex_kind holds the exercise type and ex_id the hold reason.
  // There is one row although the hold lasted 120 ticks.
  EXPECT_EQ(Rows(TStatsEventKind::HeldBack, QStringLiteral("ex_kind")), QStringList{QStringLiteral("09:14 2")});
  EXPECT_EQ(Rows(TStatsEventKind::HeldBack, QStringLiteral("ex_id")), QStringList{QStringLiteral("09:14 Vollbild")});
  EXPECT_EQ(Today().Offered, 0) << "no prompter while the full screen lasts";
  EXPECT_EQ(Today().HeldBack, (QMap<QString, int>{{QStringLiteral("Vollbild"), 1}}));
}
