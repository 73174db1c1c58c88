// The statistics recorder on a real file: the break cycle of a scheduler
// (fake prompter, fake clock) ends up as figures; nothing is started before
// the first event; trouble with the file keeps the events and says so once.
#include "common/TempDir.h"
#include "schedule/BreakScheduler.h"
#include "schedule/StatsRecorder.h"
#include "util/SignalCount.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

namespace {
class StatsRecorderTest : public ::testing::Test {
protected:
  void SetUp() override { Make(); }

  void Make()
  {
    R.reset();
    R = std::make_unique<TStatsRecorder>(File);
    R->Now = [this] { return Clock; };
  }
  TExercise* NewExercise(TExerciseType Kind, const QString& Id)
  {
    auto* E = new TExercise;
    E->SetExerciseType(Kind);
    E->SetID(Id);
    Exercises.emplace_back(E);
    return E;
  }
  TStatsDay Today() { return R->Days(Clock.date(), Clock.date()).value(0); }

  TTempDir Dir;
  QString File = Dir.Path(QStringLiteral("Statistik.sqlite"));
  QDateTime Clock{QDate(2026, 3, 10), QTime(9, 0)};
  std::unique_ptr<TStatsRecorder> R;
  std::vector<std::unique_ptr<TExercise>> Exercises;
};
}

TEST_F(StatsRecorderTest, BreakCycleOfTheSchedulerBecomesFigures)
{
  TBreakScheduler S;
  quint32 Idle = 0;
  QList<int> Snoozes{10};  // first "in 10 min", then "Jetzt"
  TExercise* Exercise = NewExercise(etActivePause, QStringLiteral("Arme_kreisen"));
  S.HasTimed = [](TExerciseType Kind) { return Kind == etActivePause; };
  S.IdleLongerThan = [&Idle](quint32 Limit) { return Idle > Limit; };
  S.ShowPrompter = [&](bool, int& SecondsToGo) {
    Clock = Clock.addSecs(20);
    if (Snoozes.isEmpty())
      return true;
    SecondsToGo = Snoozes.takeFirst() * 60;
    return false;
  };
  S.PlayExercise = [&](TExerciseType) {
    R->ExerciseStarted(*Exercise);
    Clock = Clock.addSecs(75);
    R->ExerciseEnded(TStatsClose::Closed);
    S.ResetSecondsToGo();
    return true;
  };
  R->Watch(S);
  S.SetInterval(15);
  S.SetIdleMinutes(5);
  S.EndStartUp();
  S.Start(true);
  auto Tick = [&](int N) {
    for (int I = 0; I < N; ++I) {
      Clock = Clock.addSecs(1);
      S.Tick();
    }
  };
  Tick(50);
  EXPECT_FALSE(R->Started());  // counting alone starts nothing in its first minute
  Tick(50);
  Idle = 400;  // away: the countdown stands still
  Tick(200);
  Idle = 0;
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
  EXPECT_EQ(D.AwaySeconds, 300 + 200);                              // from when the idle time began
  EXPECT_EQ(D.PcSeconds, 1 + 100 + (15 * 60 - 101 + 10 * 60) + 2);  // with the ticks at start and after each prompter
}

TEST_F(StatsRecorderTest, HowExercisesEnd)
{
  TExercise* A = NewExercise(etActivePause, QStringLiteral("A"));
  TExercise* B = NewExercise(etActivePause, QStringLiteral("B"));
  TExercise* Tip = NewExercise(etFitnessTip, QStringLiteral("Tipp"));
  R->PrompterAnswered(etActivePause, true, 0);
  R->ExerciseStarted(*A);
  Clock = Clock.addSecs(2);
  R->ExerciseStarted(*B);  // "Überspringen >"
  Clock = Clock.addSecs(3);
  R->ExerciseEnded(TStatsClose::Escape);
  R->ExerciseEnded(TStatsClose::Closed);  // the window's return after Escape adds nothing
  R->ExerciseStarted(*Tip);               // by hand: not a timed break
  Clock = Clock.addSecs(60);
  R->ExerciseEnded(TStatsClose::Closed);
  const TStatsDay D = Today();
  EXPECT_EQ(D.Taken, 0);
  EXPECT_EQ(D.Skipped, 1);
  EXPECT_EQ(D.ByKind[etActivePause], 2);
  EXPECT_EQ(D.ByKind[etFitnessTip], 1);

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
    EXPECT_EQ(Rows.join(QStringLiteral(", ")),
              QStringLiteral("A 2s how=1 timed=1, B 3s how=2 timed=1, Tipp 60s how=0 timed=0"));
  }
  Db.close();
  Db = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("check"));
}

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
  for (int I = 0; I < 30; ++I)
    R->SecondCounted(false, 300);
  Clock = Clock.addSecs(40);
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
  for (int I = 0; I < 150; ++I) {
    R->SecondCounted(false, 300);
    Clock = Clock.addSecs(1);
  }
  // Read by another connection, as after a kill: no flush, no end.
  qint64 OnDisk = 0;
  for (int Try = 0; Try < 100 && OnDisk < 120; ++Try) {
    TStatsStore Other(File);
    if (QFile::exists(File))
      OnDisk = Other.Days(Clock.date(), Clock.date()).value(0).PcSeconds;
    if (OnDisk < 120)
      QThread::msleep(20);
  }
  EXPECT_EQ(OnDisk, 120);
}

TEST_F(StatsRecorderTest, TimeAtThePcAcrossMidnight)
{
  Clock = QDateTime(QDate(2026, 3, 10), QTime(23, 59, 0));
  for (int I = 0; I < 150; ++I) {
    R->SecondCounted(false, 300);
    Clock = Clock.addSecs(1);
  }
  const QList<TStatsDay> Days = R->Days(QDate(2026, 3, 10), QDate(2026, 3, 11));
  EXPECT_EQ(Days[0].PcSeconds, 60);
  EXPECT_EQ(Days[1].PcSeconds, 90);
}

TEST_F(StatsRecorderTest, LockedFileKeepsTheEventsAndTellsOnce)
{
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
    ASSERT_TRUE(Q.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    R->PrompterShown(etActivePause);
    R->Flush();
    R->PrompterShown(etActivePause);
    R->Flush();
    EXPECT_EQ(R->PendingCount(), 2);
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
  EXPECT_TRUE(R->Clear());
  EXPECT_EQ(Today().Offered, 0);
}
