// The statistics file: schema versions, the figures, pruning, and the three
// ways a file can't be used (corrupt, locked, full), each on a real SQLite
// file in a temporary folder.
#include "common/TempDir.h"
#include "storage/StatsStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <functional>

namespace {
// Fixed reference day for every test, so results never depend on the real date.
const QDate kDay(2026, 3, 10);

// Builds one event at 10:00 on the given day. At holds seconds since the epoch and Day is set
// alongside it. The defaults give an untimed event of exercise kind 1, with value and how both
// zero.
TStatsEvent Ev(TStatsEventKind Kind, const QDate& Day, qint64 Value = 0, int How = 0, bool Timed = false,
               int ExKind = 1)
{
  TStatsEvent E;
  E.At = QDateTime(Day, QTime(10, 0)).toSecsSinceEpoch();
  E.Day = Day;
  E.Kind = Kind;
  E.Value = Value;
  E.How = How;
  E.Timed = Timed;
  E.ExKind = ExKind;
  // Every event carries the same exercise id, so the tests here tell events apart only by kind,
  // day and ExKind.
  E.ExId = QStringLiteral("Data/Activepause/Arme_kreisen");
  return E;
}

// A second connection of the test's own, as another program would hold it.
class TRawDb {
public:
  // The folder is made first so the raw connection can create a file the store has not made yet. A
  // failed open shows only later, as Exec returning false or Value returning an invalid QVariant.
  explicit TRawDb(const QString& File)
  {
    QDir().mkpath(QFileInfo(File).absolutePath());
    // The connection name is fixed, so at most one TRawDb should be alive at a time.
    QSqlDatabase Db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Name);
    Db.setDatabaseName(File);
    Db.open();
  }
  // Closing and removing the named connection frees the name for the next TRawDb and releases the
  // file.
  ~TRawDb()
  {
    QSqlDatabase::database(Name, false).close();
    QSqlDatabase::removeDatabase(Name);
  }
  bool Exec(const QString& Sql)
  {
    QSqlQuery Q(QSqlDatabase::database(Name, false));
    return Q.exec(Sql);
  }
  QVariant Value(const QString& Sql)
  {
    QSqlQuery Q(QSqlDatabase::database(Name, false));
    // Returns the first column of the first row. It returns an invalid QVariant when the statement
    // fails or yields no row, and toInt turns that into 0.
    return Q.exec(Sql) && Q.next() ? Q.value(0) : QVariant();
  }

private:
  const QString Name = QStringLiteral("test-raw");
};

// Dir is declared before File, so the temporary folder exists when File is initialised from it.
class StatsStoreTest : public ::testing::Test {
protected:
  TTempDir Dir;
  QString File = Dir.Path(QStringLiteral("Brenholt/Movanto/Statistik.sqlite"));
};
}

// Checks the default location under the user's data folder. It also checks that the file is left
// in write-ahead-log mode, read back through a separate connection after Close.
TEST_F(StatsStoreTest, OpensTheDataFolderFileInWalMode)
{
  EXPECT_TRUE(
      TStatsStore::DefaultFileName().endsWith(QStringLiteral("/.local/share/Brenholt/Movanto/Statistik.sqlite")));
  TStatsStore Store(File);
  ASSERT_TRUE(Store.Open()) << Store.StatusText().toStdString();
  EXPECT_EQ(Store.SchemaVersion(), TStatsStore::kSchemaVersion);
  Store.Close();
  TRawDb Raw(File);
  EXPECT_EQ(Raw.Value(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
}

// Builds a raw file with the event table at a given user_version. The store must upgrade version 1
// to 2 and keep its row, and it must refuse a version-3 file without changing its version or its
// row.
TEST_F(StatsStoreTest, OlderFilesAreMigratedNewerOnesLeftAlone)
{
  struct {
    const char* Case;
    int Version;
    bool Opens;
    int VersionAfter;
  } const Cases[] = {
      {"version 1: the events without the day index and the working time", 1, true, 2},
      {"a newer program's file", 3, false, 3},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Case);
    // Each case starts without a file, so the previous case's schema cannot carry over.
    QFile::remove(File);
    {
      // The raw connection ends with this block, before the store opens the file.
      TRawDb Raw(File);
      ASSERT_TRUE(Raw.Exec(QStringLiteral(
          "CREATE TABLE event (id INTEGER PRIMARY KEY, at INTEGER NOT NULL, day INTEGER NOT NULL, kind INTEGER NOT "
          "NULL, ex_kind INTEGER NOT NULL DEFAULT 0, ex_id TEXT NOT NULL DEFAULT '', value INTEGER NOT NULL DEFAULT "
          "0, how INTEGER NOT NULL DEFAULT 0, timed INTEGER NOT NULL DEFAULT 0)")));
      ASSERT_TRUE(Raw.Exec(QStringLiteral("INSERT INTO event (at, day, kind) VALUES (0, 20260310, 1)")));
      // user_version is the header field compared after Close with the version the store left.
      ASSERT_TRUE(Raw.Exec(QStringLiteral("PRAGMA user_version=%1").arg(C.Version)));
    }
    TStatsStore Store(File);
    EXPECT_EQ(Store.Open(), C.Opens);
    EXPECT_EQ(Store.Status(), C.Opens ? TStatsStore::stOk : TStatsStore::stNewer);
    if (C.Opens) {
      // An empty event list with 60 seconds of working time exercises the part of the schema added
      // by the upgrade.
      EXPECT_TRUE(Store.Write({}, {{kDay, 60}}));
      const QList<TStatsDay> Days = Store.Days(kDay, kDay);
      ASSERT_EQ(Days.size(), 1);
      EXPECT_EQ(Days[0].Offered, 1);  // the old row is still there
      EXPECT_EQ(Days[0].PcSeconds, 60);
    } else {
      EXPECT_TRUE(Store.StatusText().contains(QStringLiteral("neueren Version")));
    }
    Store.Close();
    TRawDb Raw(File);
    EXPECT_EQ(Raw.Value(QStringLiteral("PRAGMA user_version")).toInt(), C.VersionAfter);
    // Both outcomes keep exactly the one row inserted above.
    EXPECT_EQ(Raw.Value(QStringLiteral("SELECT COUNT(*) FROM event")).toInt(), 1);
  }
}

// Writes one day's scripted sequence of prompts, snoozes and exercises. It then checks the per-day
// figures the store derives from them.
TEST_F(StatsStoreTest, FiguresPerDay)
{
  TStatsStore Store(File);
  const QDate Next = kDay.addDays(1);
  using K = TStatsEventKind;
  // The close reasons are passed as plain ints in the How field of ExerciseClosed events.
  const int Closed = int(TStatsClose::Closed), Escape = int(TStatsClose::Escape), NextOne = int(TStatsClose::Next);
  // Offered counts the three PrompterShown events on kDay. ByKind counts started exercises per
  // ExKind: two of kind 1 and one each of kinds 2 and 3. The kind-3 exercise is untimed and also
  // ends with Escape, yet Skipped stays 1. Each Away event is one natural break on its day.
  ASSERT_TRUE(Store.Write(
      {
          Ev(K::PrompterShown, kDay),
          Ev(K::Snoozed, kDay, 10),  // snoozed once
          Ev(K::PrompterShown, kDay),
          Ev(K::Now, kDay),  // then taken
          Ev(K::ExerciseStarted, kDay, 0, 0, true, 1),
          Ev(K::ExerciseClosed, kDay, 4, NextOne, true, 1),
          Ev(K::ExerciseStarted, kDay, 0, 0, true, 1),
          Ev(K::ExerciseClosed, kDay, 95, Closed, true, 1),
          Ev(K::PrompterShown, kDay),
          Ev(K::Now, kDay),  // closed at once: skipped
          Ev(K::ExerciseStarted, kDay, 0, 0, true, 2),
          Ev(K::ExerciseClosed, kDay, 3, Escape, true, 2),
          Ev(K::ExerciseStarted, kDay, 0, 0, false, 3),
          Ev(K::ExerciseClosed, kDay, 2, Escape, false, 3),  // by hand
          Ev(K::Away, kDay, 1800),
          Ev(K::Away, Next, 600),
      },
      {{kDay, 3000}, {Next, 100}}))
      << Store.StatusText().toStdString();
  // A second write for the same day adds its seconds to the first: 3000 + 600 = 3600, as checked
  // below.
  ASSERT_TRUE(Store.Write({}, {{kDay, 600}}));

  // The range starts a day before any data, so three days give three entries, including the empty
  // first one.
  const QList<TStatsDay> Days = Store.Days(kDay.addDays(-1), Next);
  ASSERT_EQ(Days.size(), 3);
  EXPECT_EQ(Days[0].Day, kDay.addDays(-1));
  EXPECT_EQ(Days[0].Offered + Days[0].PcSeconds, 0);  // a day without events is there, empty
  const TStatsDay& D = Days[1];
  EXPECT_EQ(D.Offered, 3);
  EXPECT_EQ(D.Snoozed, 1);
  EXPECT_EQ(D.Taken, 1);
  EXPECT_EQ(D.Skipped, 1);
  EXPECT_EQ(D.ByKind[1], 2);
  EXPECT_EQ(D.ByKind[2], 1);
  EXPECT_EQ(D.ByKind[3], 1);
  EXPECT_EQ(D.NaturalBreaks, 1);
  EXPECT_EQ(D.AwaySeconds, 1800);
  EXPECT_EQ(D.PcSeconds, 3600);  // added up over two writes
  // The next day holds only an Away event and working time, and both still show in its figures.
  EXPECT_EQ(Days[2].NaturalBreaks, 1);
  EXPECT_EQ(Days[2].PcSeconds, 100);
}

// Checks that Prune drops events and working time older than kKeepDays before the given day. It
// also checks that Clear empties everything and leaves the status Ok.
TEST_F(StatsStoreTest, PrunesAfterTwoYearsAndClears)
{
  TStatsStore Store(File);
  // Old lies one day past the keep limit and Kept lies exactly on it, so the boundary day itself
  // is kept.
  const QDate Old = kDay.addDays(-TStatsStore::kKeepDays - 1), Kept = kDay.addDays(-TStatsStore::kKeepDays);
  QList<TStatsEvent> Events{Ev(TStatsEventKind::PrompterShown, Old), Ev(TStatsEventKind::PrompterShown, Kept)};
  for (int I = 0; I < 8; ++I)
    Events.append(Ev(TStatsEventKind::PrompterShown, kDay));  // the clock agrees with the newest events
  // With ten events, a tenth is one, exactly the single old event. The cap therefore does not
  // limit this prune, which returns 1. The two working-time days before Kept go too, as the later
  // FirstDay shows.
  ASSERT_TRUE(Store.Write(Events, {{Old.addDays(-1), 60}, {Old, 60}, {Kept, 60}}));
  EXPECT_EQ(Store.FirstDay(), Old.addDays(-1));  // working time alone counts too
  EXPECT_EQ(Store.Prune(kDay), 1);
  // Days still yields an entry for a pruned day, with zero figures, so indexing [0] is valid here.
  EXPECT_EQ(Store.Days(Old, Old)[0].Offered + Store.Days(Old, Old)[0].PcSeconds, 0);
  EXPECT_EQ(Store.Days(Kept, Kept)[0].Offered, 1);
  EXPECT_EQ(Store.Days(Kept, Kept)[0].PcSeconds, 60);
  EXPECT_EQ(Store.FirstDay(), Kept);
  ASSERT_TRUE(Store.Clear());
  EXPECT_EQ(Store.Days(Kept, Kept)[0].Offered, 0);
  // After Clear there is no first day, and FirstDay returns an invalid QDate.
  EXPECT_FALSE(Store.FirstDay().isValid());
  EXPECT_EQ(Store.Status(), TStatsStore::stOk);
}

// A clock set years ahead must not empty the file: pruning trusts only a
// clock that agrees with the newest events, and even then takes at most the
// oldest tenth at once.
TEST_F(StatsStoreTest, PruningTrustsOnlyAClockThatAgreesWithTheFile)
{
  // Four years of events, one a day, the newest today.
  constexpr int kYears = 4 * 365;
  QList<TStatsEvent> Events;
  for (int I = 0; I < kYears; ++I)
    Events.append(Ev(TStatsEventKind::PrompterShown, kDay.addDays(-I)));
  // Counts rows through a separate connection after the store is closed, so the count reflects the
  // file on disk.
  const auto Count = [this] {
    TRawDb Raw(File);
    return Raw.Value(QStringLiteral("SELECT COUNT(*) FROM event")).toInt();
  };
  // The middle cases sit around kClockAheadDays: one day beyond it prunes nothing, and exactly at
  // it prunes. With kYears = 1460, a tenth is kYears / 10 = 146 in integer division.
  struct {
    const char* Rule;
    QDate Clock;
    int Removed;
  } const Cases[] = {
      {"a clock three years ahead: nothing", kDay.addYears(3), 0},
      {"a clock eight days ahead: nothing", kDay.addDays(TStatsStore::kClockAheadDays + 1), 0},
      {"a clock that agrees: the oldest tenth", kDay, kYears / 10},
      {"a clock a few days ahead: the oldest tenth", kDay.addDays(TStatsStore::kClockAheadDays), kYears / 10},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Rule);
    QFile::remove(File);
    TStatsStore Store(File);
    // Each case writes the full four years into a fresh file.
    ASSERT_TRUE(Store.Write(Events, {}));
    EXPECT_EQ(Store.Prune(C.Clock), C.Removed);
    Store.Close();
    EXPECT_EQ(Count(), kYears - C.Removed);
  }
  // Run after run, the clock agreeing: never below two years.
  QFile::remove(File);
  TStatsStore Store(File);
  ASSERT_TRUE(Store.Write(Events, {}));
  // Events lie at kDay minus 0 to 1459 days. Repeated pruning with an agreeing clock ends at those
  // from 0 to kKeepDays days back, which is kKeepDays + 1 events.
  for (int Run = 0; Run < 20; ++Run)
    Store.Prune(kDay);
  Store.Close();
  EXPECT_EQ(Count(), TStatsStore::kKeepDays + 1);
}

// The statistics path holding something that is not our file: a link (to
// another program's database, or dangling), a pipe, a database of another
// program or of a newer version. Nothing there changes by a single byte, and
// nothing is created at a link's target.
TEST_F(StatsStoreTest, AFileThatIsNotOursIsLeftByteForByte)
{
  // Other and Missing lie in a sibling folder, so any file created beside a link's target shows up
  // in FilesBefore.
  const QString Other = Dir.Path(QStringLiteral("other/places.sqlite"));
  const QString Missing = Dir.Path(QStringLiteral("other/missing.sqlite"));
  // Makes a database with one table and one row at the given user_version. A table named event
  // imitates a statistics file; any other name imitates another program's file.
  const auto MakeDb = [](const QString& Path, const QString& Table, int Version) {
    TRawDb Raw(Path);
    Raw.Exec(QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, at INTEGER)").arg(Table));
    Raw.Exec(QStringLiteral("INSERT INTO %1 (at) VALUES (42)").arg(Table));
    Raw.Exec(QStringLiteral("PRAGMA user_version=%1").arg(Version));
  };
  // Status is what the store must report. An empty Watched means there is no regular file to
  // compare, as with the pipe.
  struct {
    const char* Rule;
    std::function<void()> Make;
    QString Watched;  // the file whose bytes must stay
    TStatsStore::TStatus Status;
  } const Cases[] = {
      {"a link to another program's database",
       [&] {
         MakeDb(Other, QStringLiteral("places"), 7);
         QFile::link(Other, File);
       },
       Other, TStatsStore::stForeign},
      {"a dangling link", [&] { QFile::link(Missing, File); }, Missing, TStatsStore::stForeign},
      {"a link to a statistics file",
       [&] {
         MakeDb(Other, QStringLiteral("event"), 2);
         QFile::link(Other, File);
       },
       Other, TStatsStore::stForeign},
      {"a pipe", [&] { ::mkfifo(QFile::encodeName(File).constData(), 0600); }, QString(), TStatsStore::stForeign},
      {"another program's database", [&] { MakeDb(File, QStringLiteral("places"), 0); }, File, TStatsStore::stForeign},
      {"another program's database with a version", [&] { MakeDb(File, QStringLiteral("places"), 2); }, File,
       TStatsStore::stForeign},
      {"a newer version's file", [&] { MakeDb(File, QStringLiteral("event"), 3); }, File, TStatsStore::stNewer},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Rule);
    // Wipes the whole temporary folder, so no link, pipe or database from the previous case
    // remains.
    QDir(Dir.Path()).removeRecursively();
    QDir().mkpath(QFileInfo(File).absolutePath());
    QDir().mkpath(QFileInfo(Other).absolutePath());
    C.Make();
    const QByteArray Before = C.Watched.isEmpty() ? QByteArray() : TTempDir::Read(C.Watched);
    // This listing catches any file the store might add next to a link's target, such as a SQLite
    // -wal or -shm file.
    const QStringList FilesBefore = QDir(QFileInfo(Other).absolutePath()).entryList(QDir::Files);
    {
      TStatsStore Store(File);
      // Every case is refused: Open fails and Refused is set. Afterwards Write fails and Prune
      // returns -1.
      EXPECT_FALSE(Store.Open());
      EXPECT_EQ(Store.Status(), C.Status);
      EXPECT_TRUE(Store.Refused());
      EXPECT_TRUE(Store.StatusText().contains(QStringLiteral("unverändert"))) << Store.StatusText().toStdString();
      EXPECT_FALSE(Store.Write({Ev(TStatsEventKind::PrompterShown, kDay)}, {{kDay, 60}}));
      EXPECT_EQ(Store.Prune(kDay), -1);
    }
    if (!C.Watched.isEmpty()) {
      EXPECT_EQ(TTempDir::Read(C.Watched), Before);
    }
    // In no case may anything be created at the dangling link's target.
    EXPECT_FALSE(QFileInfo::exists(Missing));
    EXPECT_EQ(QDir(QFileInfo(Other).absolutePath()).entryList(QDir::Files), FilesBefore);
  }
}

// Covers two kinds of broken file: text that is no database at all, and a real statistics file
// with bytes overwritten inside it. In both, the next Write must set the old file aside unchanged
// and write into a fresh file.
TEST_F(StatsStoreTest, CorruptFileIsPutAsideAndAFreshOneStarted)
{
  struct {
    const char* Case;
    bool Damage;  // false: not a database at all
  } const Cases[] = {{"not a database", false}, {"a damaged page", true}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Case);
    QDir(QFileInfo(File).absolutePath()).removeRecursively();
    if (C.Damage) {
      {
        TStatsStore Store(File);
        QList<TStatsEvent> Many;
        // 2000 events make the file span several pages, so the overwritten offsets fall inside its
        // data.
        for (int I = 0; I < 2000; ++I)
          Many.append(Ev(TStatsEventKind::PrompterShown, kDay));
        ASSERT_TRUE(Store.Write(Many, {}));
        TRawDb Raw(File);
        // The truncating checkpoint moves the WAL content into the main file and empties the WAL.
        // The damage below therefore hits the only copy of the data.
        Raw.Exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
      }
      QFile F(File);
      ASSERT_TRUE(F.open(QIODevice::ReadWrite));
      for (int Page : {1, 3, 5}) {  // page headers of the event table's tree
        // 4096 is SQLite's default page size, so each seek lands on a page boundary.
        F.seek(4096 * Page);
        F.write(QByteArray(12, '\xA5'));
      }
    } else {
      Dir.Write(QStringLiteral("Brenholt/Movanto/Statistik.sqlite"),
                QByteArray("Dies ist keine Datenbank.\n").repeated(200));
    }
    // Bytes taken before the store touches the file, compared below with the copy set aside.
    const QByteArray Before = TTempDir::Read(File);

    TStatsStore Store(File);
    // Write alone opens the store, so the damage is found here, and the event still goes into the
    // fresh file.
    EXPECT_TRUE(Store.Write({Ev(TStatsEventKind::PrompterShown, kDay)}, {}));
    EXPECT_EQ(Store.Status(), TStatsStore::stRecreated);
    EXPECT_TRUE(Store.StatusText().contains(QStringLiteral("beschädigt"))) << Store.StatusText().toStdString();
    EXPECT_EQ(TTempDir::Read(Store.AsideName()), Before);  // the old file kept as it was
    EXPECT_EQ(Store.Days(kDay, kDay)[0].Offered, 1);       // the event is in the fresh one
    // Recreated does not last: after the Days call, the status reads Ok.
    EXPECT_EQ(Store.Status(), TStatsStore::stOk);
  }
}

// Another connection holds an exclusive transaction. The store's Write must fail with stLocked
// without treating the file as damaged, and must succeed once the lock is released.
TEST_F(StatsStoreTest, LockedFileIsLeftAloneAndWrittenWhenFree)
{
  TStatsStore Store(File);
  ASSERT_TRUE(Store.Write({Ev(TStatsEventKind::PrompterShown, kDay)}, {}));
  {
    TRawDb Other(File);
    ASSERT_TRUE(Other.Exec(QStringLiteral("BEGIN EXCLUSIVE")));
    // The row written under the lock is dated the day before kDay, so the final Offered count of 2
    // comes only from the store's two successful writes.
    ASSERT_TRUE(Other.Exec(QStringLiteral("INSERT INTO event (at, day, kind) VALUES (0, 20260309, 1)")));
    EXPECT_FALSE(Store.Write({Ev(TStatsEventKind::PrompterShown, kDay)}, {}));
    EXPECT_EQ(Store.Status(), TStatsStore::stLocked);
    EXPECT_TRUE(Store.StatusText().contains(QStringLiteral("anderen Programm")));
    // No aside name is set: a locked file is not moved away the way a corrupt one is.
    EXPECT_TRUE(Store.AsideName().isEmpty());
    Other.Exec(QStringLiteral("COMMIT"));
  }
  EXPECT_TRUE(Store.Write({Ev(TStatsEventKind::PrompterShown, kDay)}, {}));
  EXPECT_EQ(Store.Days(kDay, kDay)[0].Offered, 2);
}

// A page cap too small for the batch makes the write fail as if the disk were full. Neither events
// nor working time may remain, and a store without the cap then writes the whole batch.
TEST_F(StatsStoreTest, FullDiskWritesNothingHalfAndGoesOnWhenThereIsRoom)
{
  QList<TStatsEvent> Many;
  for (int I = 0; I < 3000; ++I)
    Many.append(Ev(TStatsEventKind::PrompterShown, kDay));
  {
    TStatsStore Store(File);
    // Caps the database at eight pages, too few for 3000 rows.
    Store.SetMaxPageCount(8);
    EXPECT_FALSE(Store.Write(Many, {{kDay, 60}}));
    EXPECT_EQ(Store.Status(), TStatsStore::stFull);
    EXPECT_TRUE(Store.StatusText().contains(QStringLiteral("Speicherplatz")));
    EXPECT_EQ(Store.Days(kDay, kDay)[0].Offered, 0);  // all or nothing
  }
  // A new store on the same file has no cap, so the same batch fits.
  TStatsStore Store(File);
  EXPECT_TRUE(Store.Write(Many, {{kDay, 60}}));
  EXPECT_EQ(Store.Days(kDay, kDay)[0].Offered, 3000);
}
