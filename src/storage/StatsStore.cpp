/*
 * Keeps statistic events and per-day working seconds in an SQLite file through Qt's SQL module,
 * and reads them back as sums per day. Each public operation resets the status and calls Connect.
 * Connect checks the file with lstat and a read-only look, opens a named connection, verifies the
 * pages, sets up the journal and migrates the schema; a corrupt file is renamed aside once and
 * replaced by a fresh one. Errors pass through Failed, which maps SQLite codes onto FStatus and a
 * German FStatusText or marks the file corrupt, and GiveUp rolls back and closes. Changes run
 * inside BEGIN IMMEDIATE transactions.
 */
#include "storage/StatsStore.h"

#include <sys/stat.h>
#include <QAtomicInt>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>
#include <functional>

namespace {
// Numbers the connections, since Qt registers database connections by name for the whole process
// and two stores must not share one.
QAtomicInt ConnectionCount;

// SQLite's result codes as Qt's driver reports them (nativeErrorCode).
enum { kBusy = 5, kLocked = 6, kCorrupt = 11, kFull = 13, kNotADb = 26 };

// Days are kept as the number yyyymmdd: small in every row and in the index.
int DayNumber(const QDate& Day) { return Day.year() * 10000 + Day.month() * 100 + Day.day(); }
// The inverse of DayNumber: 20261213 gives year 2026, 202612 % 100 = 12 and 20261213 % 100 = 13.
QDate DayOfNumber(int Number) { return QDate(Number / 10000, Number / 100 % 100, Number % 100); }

// Each step brings the file from version N-1 to N.
const char* const kSteps[] = {
    // 1: the events
    "CREATE TABLE event (id INTEGER PRIMARY KEY, at INTEGER NOT NULL, day INTEGER NOT NULL, kind INTEGER NOT NULL,"
    " ex_kind INTEGER NOT NULL DEFAULT 0, ex_id TEXT NOT NULL DEFAULT '', value INTEGER NOT NULL DEFAULT 0,"
    " how INTEGER NOT NULL DEFAULT 0, timed INTEGER NOT NULL DEFAULT 0)",
    // 2: the figures are read by day; the working time is kept per day
    "CREATE INDEX event_day ON event (day, kind);"
    "CREATE TABLE pc_time (day INTEGER PRIMARY KEY, seconds INTEGER NOT NULL) WITHOUT ROWID",
};
// Adding a step without raising kSchemaVersion, or the reverse, fails to compile.
static_assert(std::size(kSteps) == TStatsStore::kSchemaVersion);
}

TStatsStore::TStatsStore(QString FileName) : FFileName(std::move(FileName))
{
  // fetchAndAddRelaxed returns the value before the increment, so the first store's connection
  // ends in "-0".
  FConnection = QStringLiteral("mvt-stats-%1").arg(ConnectionCount.fetchAndAddRelaxed(1));
}

TStatsStore::~TStatsStore() { Close(); }

QString TStatsStore::DefaultFileName()
{
  const QString Base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return Base + QStringLiteral("/Brenholt/Movanto/Statistik.sqlite");
}

void TStatsStore::Reset()
{
  // Clears the status left by the previous operation so an old message does not outlive it.
  FStatus = stOk;
  FStatusText.clear();
}

void TStatsStore::GiveUp()
{
  if (FOpen) {
    QSqlQuery Query(QSqlDatabase::database(FConnection, false));
    Query.exec(QStringLiteral("ROLLBACK"));  // fails harmlessly without a transaction
  }
  Close();
}

bool TStatsStore::Open()
{
  Reset();
  return Connect();
}

bool TStatsStore::Connect()
{
  if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
    FStatus = stNoDriver;
    FStatusText = QStringLiteral(
        "Die Statistik kann nicht geführt werden: Der SQLite-Treiber von Qt (Paket libqt6sql6-sqlite) fehlt.");
    return false;
  }
  // A corrupt file is put aside and the work done again with a fresh one, once.
  for (int Attempt = 0; Attempt < 2 && !FOpen; ++Attempt) {
    // On the second pass the corrupt file is renamed aside first; if that fails, RenameAside has
    // already set stFailed.
    if (FCorrupt && !RenameAside())
      return false;
    FCorrupt = false;
    // Creates the missing directories so SQLite can create the file inside them.
    QDir().mkpath(QFileInfo(FFileName).absolutePath());
    if (!Inspect()) {
      if (!FCorrupt)
        return false;
      continue;
    }
    {
      // The handle lives in its own block, so it is gone before Close calls removeDatabase, which
      // Qt expects of a connection being removed.
      QSqlDatabase Db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FConnection);
      Db.setDatabaseName(FFileName);
      // Waits up to a second for another program's lock before an operation reports busy.
      Db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=1000"));
      if (Db.open()) {
        FOpen = true;
      } else {
        Failed(Db.lastError());
      }
    }
    // Prepare runs before Migrate. If either fails, the connection is closed; if the failure
    // marked the file corrupt, the loop tries again with a fresh file.
    if (FOpen && !(Prepare() && Migrate()))
      GiveUp();
    if (!FOpen && !FCorrupt)
      return false;
  }
  return FOpen;
}

void TStatsStore::Close()
{
  // Cleared even when no connection is registered, so FOpen is false after any Close.
  FOpen = false;
  if (!QSqlDatabase::contains(FConnection))
    return;
  {
    QSqlDatabase Db = QSqlDatabase::database(FConnection, false);
    Db.close();
  }
  QSqlDatabase::removeDatabase(FConnection);
}

bool TStatsStore::Exec(const QString& Sql)
{
  QSqlQuery Query(QSqlDatabase::database(FConnection, false));
  // QSqlQuery runs one statement per exec with SQLite, so a string with several statements is
  // split on ';'. For that reason no statement passed here may contain a ';' inside a literal.
  for (const QString& One : Sql.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    if (!Query.exec(One)) {
      // Stops at the first failing statement; the ones before it stay applied unless the caller
      // rolls back.
      Failed(Query.lastError());
      return false;
    }
  }
  return true;
}

void TStatsStore::Foreign(const QString& Why)
{
  FStatus = stForeign;
  FStatusText = QStringLiteral(
                    "Die Statistikdatei \"%1\" %2. Sie bleibt unverändert; in dieser Sitzung wird keine "
                    "Statistik geführt.")
                    .arg(QDir::toNativeSeparators(FFileName), Why);
}

bool TStatsStore::Inspect()
{
  // The file and the journal files SQLite puts beside it: each a regular
  // file or missing, never a link (a write would go into its target).
  for (const char* Suffix : {"", "-wal", "-shm", "-journal"}) {
    struct stat St {};
    // lstat, unlike stat, does not follow a link, so the link itself is seen. A name that does not
    // exist fails the call and is skipped.
    if (::lstat(QFile::encodeName(FFileName + QLatin1String(Suffix)).constData(), &St) != 0)
      continue;
    if (S_ISLNK(St.st_mode)) {
      Foreign(QStringLiteral("ist eine Verknüpfung (oder ihre Begleitdatei \"%1\")").arg(QLatin1String(Suffix)));
      return false;
    }
    if (!S_ISREG(St.st_mode)) {
      Foreign(QStringLiteral("ist keine gewöhnliche Datei"));
      return false;
    }
  }
  if (!QFileInfo::exists(FFileName))
    return true;  // a new file is made
  // Read only, and closed again before the file is opened for writing.
  const QString Name = FConnection + QStringLiteral("-inspect");
  bool Ours = false;
  int Version = 0;
  {
    QSqlDatabase Db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Name);
    Db.setDatabaseName(FFileName);
    // Read-only, so looking at the file neither creates nor changes it.
    Db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=1000"));
    bool Read = Db.open();
    QSet<QString> Tables;
    if (Read) {
      QSqlQuery Query(Db);
      Read = Query.exec(QStringLiteral("PRAGMA user_version")) && Query.next();
      if (Read)
        Version = Query.value(0).toInt();
      // sqlite_master lists indexes as well as tables, which is why event_day is among the
      // expected names; SQLite's own sqlite_ entries are left out.
      Read = Read && Query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'"));
      while (Read && Query.next())
        Tables.insert(Query.value(0).toString());
      if (!Read)
        Failed(Query.lastError());
    } else {
      Failed(Db.lastError());
    }
    Db.close();
    if (Read) {
      const QSet<QString> OurNames{QStringLiteral("event"), QStringLiteral("event_day"), QStringLiteral("pc_time")};
      // Empty (as a fresh file of ours) or holding only our tables.
      Ours = Tables.isEmpty() ? Version == 0
                              : Tables.contains(QStringLiteral("event")) && Version > 0 &&
                                    (Version > kSchemaVersion || OurNames.contains(Tables));
    } else {
      // -1 marks the file as unreadable for the check after the block.
      Version = -1;
    }
  }
  // Only after the block, once the handle has been destroyed.
  QSqlDatabase::removeDatabase(Name);
  if (Version < 0)
    return false;  // unreadable: Failed() has sorted it (a corrupt file is put aside)
  if (!Ours) {
    Foreign(QStringLiteral("gehört nicht zu Movanto"));
    return false;
  }
  if (Version > kSchemaVersion) {
    FStatus = stNewer;
    FStatusText = QStringLiteral(
                      "Die Statistikdatei \"%1\" stammt von einer neueren Version von Movanto. Sie bleibt "
                      "unverändert; in dieser Sitzung wird keine Statistik geführt.")
                      .arg(QDir::toNativeSeparators(FFileName));
    return false;
  }
  return true;
}

bool TStatsStore::Prepare()
{
  QSqlQuery Query(QSqlDatabase::database(FConnection, false));
  // quick_check reads every page: a damaged file is found now, not in the
  // middle of the first write.
  if (!Query.exec(QStringLiteral("PRAGMA quick_check(1)"))) {
    Failed(Query.lastError());
    return false;
  }
  // quick_check(1) returns a single row, "ok" or the first problem it found; anything else marks
  // the file corrupt without setting a status text.
  if (Query.next() && Query.value(0).toString() != QLatin1String("ok")) {
    FCorrupt = true;
    return false;
  }
  // Releases the read statement before the same connection changes its settings.
  Query.finish();
  // The journal is copied back by Checkpoint(), between writes, not by
  // whichever write happens to fill it.
  if (!Exec(QStringLiteral("PRAGMA journal_mode=WAL;PRAGMA synchronous=NORMAL;PRAGMA wal_autocheckpoint=0")))
    return false;
  // A cap on the file size; zero or below leaves SQLite's default. Growing past the cap yields
  // SQLite's full code, which Failed turns into stFull.
  if (FMaxPageCount > 0 && !Exec(QStringLiteral("PRAGMA max_page_count=%1").arg(FMaxPageCount)))
    return false;
  return true;
}

int TStatsStore::SchemaVersion()
{
  QSqlQuery Query(QSqlDatabase::database(FConnection, false));
  if (!Query.exec(QStringLiteral("PRAGMA user_version")) || !Query.next()) {
    Failed(Query.lastError());
    return -1;
  }
  return Query.value(0).toInt();
}

bool TStatsStore::Migrate()
{
  const int Version = SchemaVersion();
  if (Version < 0)
    return false;
  if (Version > kSchemaVersion) {
    FStatus = stNewer;
    FStatusText = QStringLiteral(
                      "Die Statistikdatei \"%1\" stammt von einer neueren Version von Movanto. Sie bleibt "
                      "unverändert; in dieser Sitzung wird keine Statistik geführt.")
                      .arg(QDir::toNativeSeparators(FFileName));
    return false;
  }
  if (Version == kSchemaVersion)
    return true;
  // The steps and the new user_version share one write transaction, so a failure leaves the file
  // at its old version; Connect's GiveUp rolls back the rest.
  if (!Exec(QStringLiteral("BEGIN IMMEDIATE")))
    return false;
  // Starts at the file's version: a file at version 1 runs only the step that creates the index
  // and pc_time.
  for (int Step = Version; Step < kSchemaVersion; ++Step) {
    if (!Exec(QString::fromLatin1(kSteps[Step])))
      return false;
  }
  if (!Exec(QStringLiteral("PRAGMA user_version=%1").arg(kSchemaVersion)) || !Exec(QStringLiteral("COMMIT")))
    return false;
  return true;
}

void TStatsStore::Failed(const QSqlError& Error)
{
  // nativeErrorCode is text; when it is empty, toInt gives 0 and the error ends in the general
  // stFailed branch.
  const int Code = Error.nativeErrorCode().toInt();
  const QString Name = QDir::toNativeSeparators(FFileName);
  // No status text is set here: Connect and Write rename the file aside and retry, and RenameAside
  // writes the message.
  if (Code == kCorrupt || Code == kNotADb) {
    FCorrupt = true;
    return;
  }
  if (Code == kBusy || Code == kLocked) {
    FStatus = stLocked;
    FStatusText = QStringLiteral(
                      "Die Statistikdatei \"%1\" wird gerade von einem anderen Programm benutzt. Movanto hebt die "
                      "neuen Einträge auf und speichert sie, sobald die Datei wieder frei ist.")
                      .arg(Name);
  } else if (Code == kFull) {
    FStatus = stFull;
    FStatusText = QStringLiteral(
        "Auf dem Datenträger ist nicht genügend Speicherplatz für die Statistik. Movanto hebt die neuen Einträge "
        "auf und speichert sie, sobald wieder Platz ist.");
  } else {
    FStatus = stFailed;
    FStatusText = QStringLiteral("Die Statistik kann nicht in \"%1\" gespeichert werden:\r\n%2")
                      .arg(Name, Error.text().trimmed());
  }
}

bool TStatsStore::RenameAside()
{
  Close();
  // The time of day in the name, to the second, sets one renamed file apart from another.
  FAsideName =
      FFileName + QStringLiteral(".defekt-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  bool Moved = QFile::rename(FFileName, FAsideName);
  if (Moved) {
    // The WAL file moves with the database so its pages stay with the file they belong to; the
    // -shm file is only removed.
    QFile::rename(FFileName + QStringLiteral("-wal"), FAsideName + QStringLiteral("-wal"));
    QFile::remove(FFileName + QStringLiteral("-shm"));
  }
  if (!Moved) {
    FStatus = stFailed;
    FStatusText = QStringLiteral("Die Statistikdatei \"%1\" ist beschädigt und kann nicht beiseitegelegt werden.")
                      .arg(QDir::toNativeSeparators(FFileName));
    return false;
  }
  FStatus = stRecreated;
  FStatusText = QStringLiteral(
                    "Die Statistikdatei war beschädigt. Sie wurde als \"%1\" beiseitegelegt, und eine neue "
                    "Statistik wurde begonnen.")
                    .arg(QDir::toNativeSeparators(FAsideName));
  return true;
}

bool TStatsStore::Write(const QList<TStatsEvent>& Events, const QList<QPair<QDate, qint64>>& PcSeconds)
{
  Reset();
  // A second attempt runs only after corruption: Connect then renames the file aside and the same
  // events go into the fresh file.
  for (int Attempt = 0; Attempt < 2; ++Attempt) {
    if (!Connect())
      return false;
    if (WriteOnce(Events, PcSeconds))
      return true;
    // Rolls back the unfinished transaction, so no part of this batch stays in the file.
    GiveUp();
    if (!FCorrupt)
      return false;
  }
  return false;
}

void TStatsStore::Checkpoint()
{
  // Reset even when nothing is open, so the count starts again either way.
  FWritesSinceCheckpoint = 0;
  if (FOpen)
    Exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
}

bool TStatsStore::WriteOnce(const QList<TStatsEvent>& Events, const QList<QPair<QDate, qint64>>& PcSeconds)
{
  if (!Exec(QStringLiteral("BEGIN IMMEDIATE")))
    return false;
  // Prepared once and bound again for each event.
  QSqlQuery Insert(QSqlDatabase::database(FConnection, false));
  Insert.prepare(
      QStringLiteral("INSERT INTO event (at, day, kind, ex_kind, ex_id, value, how, timed) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
  for (const TStatsEvent& E : Events) {
    Insert.bindValue(0, E.At);
    Insert.bindValue(1, DayNumber(E.Day));
    Insert.bindValue(2, int(E.Kind));
    Insert.bindValue(3, E.ExKind);
    Insert.bindValue(4, E.ExId.isNull() ? QStringLiteral("") : E.ExId);  // a null text would bind as NULL
    Insert.bindValue(5, E.Value);
    Insert.bindValue(6, E.How);
    Insert.bindValue(7, E.Timed ? 1 : 0);
    if (!Insert.exec()) {
      Failed(Insert.lastError());
      return false;
    }
  }
  if (!PcSeconds.isEmpty()) {
    QSqlQuery Add(QSqlDatabase::database(FConnection, false));
    Add.prepare(
        QStringLiteral("INSERT INTO pc_time (day, seconds) VALUES (?, ?) "
                       "ON CONFLICT (day) DO UPDATE SET seconds = seconds + excluded.seconds"));
    for (const auto& [Day, Seconds] : PcSeconds) {
      Add.bindValue(0, DayNumber(Day));
      Add.bindValue(1, Seconds);
      if (!Add.exec()) {
        Failed(Add.lastError());
        return false;
      }
    }
  }
  if (!Exec(QStringLiteral("COMMIT")))
    return false;
  // Counts committed batches since the last checkpoint.
  ++FWritesSinceCheckpoint;
  return true;
}

QString TStatsStore::TakenRule(bool Taken)
{
  // Taken and not taken differ only in the comparison, so among timed, closed exercises not ended
  // with Next, each event counts as exactly one of the two.
  return QStringLiteral("(kind = %1 AND timed = 1 AND how <> %2 AND value %3 %4)")
      .arg(int(TStatsEventKind::ExerciseClosed))
      .arg(int(TStatsClose::Next))
      .arg(Taken ? QStringLiteral(">=") : QStringLiteral("<"))
      .arg(TStatsDay::kTakenSeconds);
}

QList<TStatsDay> TStatsStore::Days(const QDate& First, const QDate& Last)
{
  QList<TStatsDay> Result;
  QHash<int, int> Index;
  // Every day from First to Last gets an entry, and Index maps its yyyymmdd number to that entry's
  // position.
  for (QDate D = First; D <= Last; D = D.addDays(1)) {
    Index.insert(DayNumber(D), int(Result.size()));
    Result.append(TStatsDay{D});
  }
  Reset();
  // When First lies after Last the list is empty. If connecting fails, the days come back with
  // zero figures and the status says why.
  if (Result.isEmpty() || !Connect())
    return Result;
  auto Is = [](TStatsEventKind Kind) { return QStringLiteral("kind = %1").arg(int(Kind)); };
  // SQLite's comparisons give 0 or 1, so the SUM of a condition counts the rows that meet it; a
  // day with no matching row gets NULL, which toInt reads as 0.
  QStringList Sums{QStringLiteral("SUM(%1)").arg(Is(TStatsEventKind::PrompterShown)),
                   QStringLiteral("SUM(%1)").arg(Is(TStatsEventKind::Snoozed)),
                   QStringLiteral("SUM(%1)").arg(TakenRule(true)), QStringLiteral("SUM(%1)").arg(TakenRule(false))};
  for (TStatsExKind Kind : kStatsExKinds)
    Sums << QStringLiteral("SUM(%1 AND ex_kind = %2)").arg(Is(TStatsEventKind::ExerciseStarted)).arg(int(Kind));
  Sums << QStringLiteral("SUM(%1)").arg(Is(TStatsEventKind::Away))
       << QStringLiteral("SUM(CASE WHEN %1 THEN value ELSE 0 END)").arg(Is(TStatsEventKind::Away));
  // Runs a query over the days First to Last (its two parameters) and hands
  // each row to Row with the day it belongs to; false when it failed.
  auto PerDay = [&](const QString& Sql, const std::function<void(TStatsDay&, const QSqlQuery&)>& Row) {
    QSqlQuery Query(QSqlDatabase::database(FConnection, false));
    Query.prepare(Sql);
    Query.bindValue(0, DayNumber(First));
    Query.bindValue(1, DayNumber(Last));
    if (!Query.exec()) {
      Failed(Query.lastError());
      GiveUp();
      return false;
    }
    while (Query.next()) {
      // Rows for a day outside the requested range are skipped.
      const auto It = Index.constFind(Query.value(0).toInt());
      if (It != Index.constEnd())
        Row(Result[*It], Query);
    }
    return true;
  };
  // After a failed query the others are not asked.
  if (PerDay(QStringLiteral("SELECT day, %1 FROM event WHERE day BETWEEN ? AND ? GROUP BY day")
                 .arg(Sums.join(QStringLiteral(", "))),
             [](TStatsDay& D, const QSqlQuery& Query) {
               D.Offered = Query.value(1).toInt();
               D.Snoozed = Query.value(2).toInt();
               D.Taken = Query.value(3).toInt();
               D.Skipped = Query.value(4).toInt();
               int Column = 5;
               for (TStatsExKind Kind : kStatsExKinds)
                 D.ByKind[int(Kind)] = Query.value(Column++).toInt();
               D.NaturalBreaks = Query.value(Column++).toInt();
               D.AwaySeconds = Query.value(Column).toLongLong();
             }) &&
      PerDay(QStringLiteral("SELECT day, ex_id, COUNT(*) FROM event WHERE kind = %1 AND day BETWEEN ? AND ? "
                            "GROUP BY day, ex_id")
                 .arg(int(TStatsEventKind::HeldBack)),
             [](TStatsDay& D, const QSqlQuery& Query) {
               // Each (day, ex_id) group comes back once, so the count is added to a map entry
               // that starts empty.
               D.HeldBack[Query.value(1).toString()] += Query.value(2).toInt();
             }))
    PerDay(QStringLiteral("SELECT day, seconds FROM pc_time WHERE day BETWEEN ? AND ?"),
           [](TStatsDay& D, const QSqlQuery& Query) { D.PcSeconds = Query.value(1).toLongLong(); });
  return Result;
}

QDate TStatsStore::FirstDay()
{
  Reset();
  if (!Connect())
    return {};
  QSqlQuery Query(QSqlDatabase::database(FConnection, false));
  // Each through its index; MIN over both leaves out a table without rows.
  if (!Query.exec(QStringLiteral("SELECT MIN(day) FROM (SELECT MIN(day) AS day FROM event UNION ALL "
                                 "SELECT MIN(day) FROM pc_time)")) ||
      !Query.next()) {
    Failed(Query.lastError());
    GiveUp();
    return {};
  }
  const int Oldest = Query.value(0).toInt();
  // MIN over tables without rows gives NULL, which toInt reads as 0, so the result is an invalid
  // date when there are no figures.
  return Oldest > 0 ? DayOfNumber(Oldest) : QDate();
}

int TStatsStore::Prune(const QDate& Today)
{
  Reset();
  if (!Connect())
    return -1;
  QSqlQuery Query(QSqlDatabase::database(FConnection, false));
  if (!Query.exec(QStringLiteral("SELECT COUNT(*), MAX(day) FROM event")) || !Query.next()) {
    Failed(Query.lastError());
    GiveUp();
    return -1;
  }
  const qint64 Total = Query.value(0).toLongLong();
  const int Newest = Query.value(1).toInt();
  Query.finish();
  // An empty table has nothing to prune and no newest day to check against.
  if (Total == 0)
    return 0;
  const QDate NewestDay = DayOfNumber(Newest);
  const int Limit = DayNumber(Today.addDays(-kKeepDays));
  // If the clock stands more than kClockAheadDays after the newest entry, it is taken to be wrong
  // and nothing is deleted, so a false date cannot wipe recent figures.
  if (Today > NewestDay.addDays(kClockAheadDays)) {
    qInfo().noquote() << QStringLiteral(
                             "Statistik: nichts gelöscht: Die Uhr (%1) geht mehr als %2 Tage nach dem neuesten "
                             "Eintrag (%3) vor.")
                             .arg(Today.toString(Qt::ISODate))
                             .arg(kClockAheadDays)
                             .arg(NewestDay.toString(Qt::ISODate));
    return 0;
  }
  // The oldest tenth at most; days of working time only up to the oldest
  // event that stays.
  const qint64 Share = Total / kPruneShareDivisor;
  if (Share == 0)
    return 0;
  const QString Oldest =
      QStringLiteral("SELECT id FROM event WHERE day < %1 ORDER BY day, id LIMIT %2").arg(Limit).arg(Share);
  if (!Exec(QStringLiteral("BEGIN IMMEDIATE"))) {
    GiveUp();
    return -1;
  }
  QSqlQuery Delete(QSqlDatabase::database(FConnection, false));
  if (!Delete.exec(QStringLiteral("DELETE FROM event WHERE id IN (%1)").arg(Oldest))) {
    Failed(Delete.lastError());
    GiveUp();
    return -1;
  }
  const int Removed = Delete.numRowsAffected();
  // A pc_time day goes only if it is both older than the limit and older than the oldest event
  // left. If no event remains, IFNULL falls back to the limit itself.
  if (!Exec(QStringLiteral("DELETE FROM pc_time WHERE day < %1 AND day < (SELECT IFNULL(MIN(day), %1) FROM event);"
                           "COMMIT")
                .arg(Limit))) {
    GiveUp();
    return -1;
  }
  // Logged only when something was removed.
  if (Removed > 0)
    qInfo().noquote() << QStringLiteral("Statistik: %1 von %2 Einträgen vor dem %3 gelöscht (älter als zwei Jahre).")
                             .arg(Removed)
                             .arg(Total)
                             .arg(Today.addDays(-kKeepDays).toString(Qt::ISODate));
  return Removed;
}

bool TStatsStore::Clear()
{
  Reset();
  if (!Connect())
    return false;
  // Both tables are emptied in one transaction, so a failure leaves them as they were.
  if (!Exec(QStringLiteral("BEGIN IMMEDIATE;DELETE FROM event;DELETE FROM pc_time;COMMIT"))) {
    GiveUp();
    return false;
  }
  // Deleted means gone from the disk too, not only marked as free pages.
  Exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
  // The deletion has already committed here, so the method returns true whatever the checkpoint
  // and VACUUM do.
  Exec(QStringLiteral("VACUUM"));
  return true;
}
