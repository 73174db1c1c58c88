// The statistics as the main window runs them: nothing of the database or
// the chart is loaded at start; a break cycle ends up in the file and in
// the window (the real module); the administrator can switch it all off.
#include "app/MainDlg.h"
#include "app/StatisticsLauncher.h"
#include "common/Controls.h"
#include "common/Fakes.h"
#include "common/ScriptedMessages.h"
#include "common/TempDir.h"
#include "platform/IdleTime.h"
#include "schedule/StatsRecorder.h"
#include "storage/VyMemIni.h"
#include "util/VYUtil.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSystemTrayIcon>
#include <QTableWidget>
#include <QTest>

namespace {
QByteArray Descriptor(const QString& Title)
{
  return TVyMemIniFile::EncodeText(
      QStringLiteral("[MvtExercise]\r\nTitle=%1\r\nCategory=Nacken\r\nText=Schritt eins\r\n").arg(Title),
      TIniEncoding::Utf16LE);
}

bool Mapped(const char* Library)
{
  QFile Maps(QStringLiteral("/proc/self/maps"));
  return Maps.open(QIODevice::ReadOnly) && Maps.readAll().contains(Library);
}

class StatisticsTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    for (int I = 1; I <= 2; ++I)
      FProgram.Write(QStringLiteral("Data/Activepause/ap%1.ini").arg(I), Descriptor(QStringLiteral("Aktiv %1").arg(I)));
    SetAppDirForTesting(FProgram.Path());
    SetIdleTimeProvider(&Idle);
    TStatisticsLauncher::SetModulePath(QStringLiteral(MVT_STATISTICS_MODULE));
    TMainDlgHooks& H = DefaultMainDlgHooks();
    H.ShowPrompter = [](bool) { return TPrompterAnswer{true, 0}; };
    H.ShowExerciseWindow = [this](TExercise*, TSettings&, TExerciseList*, const TGetExerciseEvent& Next) {
      Clock.AdvanceSeconds(4);
      TExercise* Other = nullptr;
      Next(nullptr, etActivePause, Other);  // "Überspringen >"
      Clock.AdvanceSeconds(70);
      return TStatsClose::Closed;
    };
  }
  void TearDown() override
  {
    Dlg.reset();
    DefaultMainDlgHooks() = TMainDlgHooks();
    SetIdleTimeProvider(nullptr);
    SetAppDirForTesting(QString());
    QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).removeRecursively();
    QDir(qEnvironmentVariable("XDG_DATA_HOME")).removeRecursively();
  }
  TMainDlg& Create()
  {
    Dlg = std::make_unique<TMainDlg>();
    Dlg->SetTitle();
    Dlg->Scheduler().Start(true);
    return *Dlg;
  }
  // The countdown runs out once: prompter, "Jetzt", an exercise, skipped to the next, closed.
  void OneBreak()
  {
    Dlg->Scheduler().SetSecondsToGo(1);
    Clock.AdvanceSeconds(1);
    Dlg->Scheduler().Tick();
  }

  TTempDir FProgram;
  TFakeIdleTime Idle;
  TFakeClock Clock{QDateTime(QDate(2026, 3, 10), QTime(9, 0))};
  std::unique_ptr<TMainDlg> Dlg;
};
}

// First in this program: nothing else may have loaded the libraries before.
TEST_F(StatisticsTest, DatabaseAndChartAreLoadedWhenFirstNeeded)
{
  Create();
  EXPECT_FALSE(Mapped("libqsqlite"));
  EXPECT_FALSE(Mapped("libQt6Charts"));
  EXPECT_FALSE(Dlg->Statistics().Recorder().Started());
  OneBreak();
  Dlg->Statistics().Recorder().Flush();
  EXPECT_TRUE(Mapped("libqsqlite"));
  EXPECT_FALSE(Mapped("libQt6Charts"));
  Dlg->Statistics().Open();
  EXPECT_TRUE(Mapped("libQt6Charts"));
}

TEST_F(StatisticsTest, BreakCycleAppearsInTheFileAndTheWindow)
{
  Create();
  OneBreak();
  Clock.AdvanceSeconds(7 * 24 * 3600);  // and one a week later
  OneBreak();
  // From the tray menu, as a user opens it.
  QAction* Entry = nullptr;
  for (QAction* A : Control<QMenu>(*Dlg, "popTray")->actions())
    if (A->text() == QStringLiteral("Statistik..."))
      Entry = A;
  ASSERT_NE(Entry, nullptr);
  ASSERT_TRUE(Control<QWidget>(*Dlg, "lnkStatistics")->isVisibleTo(Dlg.get()));
  Entry->trigger();
  QWidget* Window = Dlg->Statistics().Window();
  ASSERT_NE(Window, nullptr);
  EXPECT_TRUE(Window->isVisible());
  ASSERT_TRUE(QTest::qWaitFor([Window] { return !Window->property("loading").toBool(); }, 10000));
  EXPECT_EQ(Window->windowTitle(), QStringLiteral("Statistik - Movanto"));
  // The window's summary, read as a screen reader would: figure and today's number.
  QTableWidget* Summary = nullptr;
  for (auto* T : Window->findChildren<QTableWidget*>())
    if (T->accessibleName() == QStringLiteral("Übersicht"))
      Summary = T;
  ASSERT_NE(Summary, nullptr);
  QStringList Today;
  for (int Row = 0; Row < 5; ++Row)
    Today << Summary->item(Row, 0)->text() + QLatin1Char('=') + Summary->item(Row, 1)->text();
  // The second exercise stayed 70 s: a break taken.
  EXPECT_EQ(Today.join(QStringLiteral(", ")),
            QStringLiteral("Angebotene Pausen=1, Gemachte Pausen=1, Übersprungene Pausen=0, Verschobene Pausen=0, "
                           "Aktivpausen=2"));
  EXPECT_TRUE(
      QFile::exists(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Brenholt/Movanto/Statistik.sqlite")));
  // Back to last week, the file's first: no further.
  QPushButton* Previous = nullptr;
  for (auto* B : Window->findChildren<QPushButton*>())
    if (B->accessibleName() == QStringLiteral("Vorherige Woche"))
      Previous = B;
  ASSERT_NE(Previous, nullptr);
  ASSERT_TRUE(Previous->isEnabled());
  Previous->click();
  ASSERT_TRUE(QTest::qWaitFor([Window] { return !Window->property("loading").toBool(); }, 10000));
  EXPECT_EQ(Summary->item(0, 2)->text(), QStringLiteral("1"));
  EXPECT_EQ(Summary->item(0, 1)->text(), QStringLiteral("1"));
  EXPECT_FALSE(Previous->isEnabled());
  // A second call brings the same window forward.
  Dlg->Statistics().Open();
  EXPECT_EQ(Dlg->Statistics().Window(), Window);
}

TEST_F(StatisticsTest, AdministratorSwitchesStatisticsOff)
{
  FProgram.Write(QStringLiteral("SettingsA.ini"),
                 TVyMemIniFile::EncodeText(QStringLiteral("[Rights]\r\nStatistics=0\r\n"), TIniEncoding::Utf16LE));
  Create();
  EXPECT_FALSE(Control<QAction>(*Dlg, "acStatistics")->isVisible());
  EXPECT_FALSE(Control<QWidget>(*Dlg, "lnkStatistics")->isVisibleTo(Dlg.get()));
  OneBreak();
  Dlg->SaveSettings();
  Dlg->Statistics().Open();
  EXPECT_EQ(Dlg->Statistics().Window(), nullptr);
  EXPECT_FALSE(Dlg->Statistics().Recorder().Started());
  EXPECT_FALSE(
      QFile::exists(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Brenholt/Movanto/Statistik.sqlite")));
}

TEST_F(StatisticsTest, CorruptFileIsPutAsideAndTheProgramGoesOn)
{
  const QString Dir = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Brenholt/Movanto");
  QDir().mkpath(Dir);
  QFile Garbage(Dir + QStringLiteral("/Statistik.sqlite"));
  ASSERT_TRUE(Garbage.open(QIODevice::WriteOnly));
  Garbage.write(QByteArray("kaputt").repeated(1000));
  Garbage.close();
  Create();
  QStringList Notices;
  QObject::connect(&Dlg->Statistics().Recorder(), &TStatsRecorder::Notice,
                   [&Notices](const QString& T) { Notices << T; });
  OneBreak();
  OneBreak();
  Dlg->Statistics().Recorder().Flush();
  QCoreApplication::processEvents();
  ASSERT_EQ(Notices.size(), 1);
  EXPECT_TRUE(Notices[0].contains(QStringLiteral("beiseitegelegt"))) << Notices[0].toStdString();
  EXPECT_EQ(QDir(Dir).entryList({QStringLiteral("Statistik.sqlite.defekt-*")}).size(), 1);
  EXPECT_EQ(Dlg->Statistics().Recorder().Days(Clock.Now().date(), Clock.Now().date()).value(0).Offered, 2);
}

namespace {
// The texts of the window's visible labels.
QString VisibleLabels(QWidget* Window)
{
  QStringList Texts;
  for (QLabel* L : Window->findChildren<QLabel*>())
    if (L->isVisibleTo(Window) && !L->text().isEmpty())
      Texts << L->text();
  return Texts.join(QLatin1Char('|'));
}
}

// Another program holds the file: the window opens at once, says that it
// is reading, and then why it can't show figures, rather than zeros.
TEST_F(StatisticsTest, ALockedFileGivesANoticeNotZerosAndTheWindowDoesNotWait)
{
  Create();
  OneBreak();
  Dlg.reset();  // the figures are in the file, and the program is gone
  const QString File = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Brenholt/Movanto/Statistik.sqlite");
  {
    // Another program holds the file for itself alone, readers too.
    QSqlDatabase Other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
    Other.setDatabaseName(File);
    ASSERT_TRUE(Other.open());
    QSqlQuery Lock(Other);
    ASSERT_TRUE(Lock.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")));
    ASSERT_TRUE(Lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    ASSERT_TRUE(Lock.exec(QStringLiteral("DELETE FROM event WHERE 0")));
    Create();
    Dlg->Statistics().Open();
    QWidget* Window = Dlg->Statistics().Window();
    ASSERT_NE(Window, nullptr);
    EXPECT_TRUE(VisibleLabels(Window).contains(QStringLiteral("wird geladen"))) << VisibleLabels(Window).toStdString();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return VisibleLabels(Window).contains(QStringLiteral("anderen Programm")); }, 15000))
        << VisibleLabels(Window).toStdString();
    QTableWidget* Summary = nullptr;
    for (auto* T : Window->findChildren<QTableWidget*>())
      if (T->accessibleName() == QStringLiteral("Übersicht"))
        Summary = T;
    ASSERT_NE(Summary, nullptr);
    EXPECT_NE(Summary->item(0, 1)->text(), QStringLiteral("0")) << "zeros shown for a file not read";
    Lock.exec(QStringLiteral("ROLLBACK"));
    Lock.finish();
    Other.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("other"));
}
