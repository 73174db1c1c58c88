// The statistics with a year of events (about 100,000 rows, made once):
// opening the window on this week and on last year (read from the file,
// laid out and painted), a step back to the month before, writing one
// event as the recorder's worker does (with its 99th percentile), and the
// size of the file.
#include "schedule/StatsRecorder.h"
#include "statistics/StatisticsDlg.h"
#include "storage/StatsStore.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPixmap>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <ctime>

namespace {
const QDate kToday(2026, 3, 10);

// This thread's processor time: on a busy machine the wall time of a write
// also holds the time other processes had the processor.
qint64 ThreadNanos()
{
  timespec T{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
  return qint64(T.tv_sec) * 1000000000 + T.tv_nsec;
}

double Percentile(QList<qint64> Nanos, int P)
{
  std::sort(Nanos.begin(), Nanos.end());
  return double(Nanos[Nanos.size() * P / 100]) / 1000.0;
}
constexpr int kRowsPerDay = 274;  // a year: about 100,000

struct TYear {
  QTemporaryDir Dir;
  QString File() const { return Dir.path() + QStringLiteral("/Statistik.sqlite"); }
};

TStatsEvent Event(const QDate& Day, int I)
{
  TStatsEvent E;
  E.Day = Day;
  E.At = QDateTime(Day, QTime(8, 0).addSecs(I * 60)).toSecsSinceEpoch();
  E.Kind = TStatsEventKind(1 + I % 6);
  E.ExKind = 1 + I % 2;
  if (E.Kind == TStatsEventKind::ExerciseStarted || E.Kind == TStatsEventKind::ExerciseClosed)
    E.ExId = QStringLiteral("/usr/lib/movanto/Data/Activepause/Schultern_kreisen");
  E.Value = I % 120;
  E.How = I % 3;
  E.Timed = I % 2;
  return E;
}

const TYear& Year()
{
  static TYear Y;
  static bool Made = false;
  if (!Made) {
    Made = true;
    TStatsStore Store(Y.File());
    for (QDate D = kToday.addDays(-364); D <= kToday; D = D.addDays(1)) {
      QList<TStatsEvent> Day;
      for (int I = 0; I < kRowsPerDay; ++I)
        Day.append(Event(D, I));
      Store.Write(Day, {{D, 6 * 3600}});
    }
  }
  return Y;
}

// As the program does it: a store opened on first use, the window (this
// week), then the period asked for, its first paint.
// The window's figures straight from the file (the program hands them over
// from its worker thread), on the benchmark's fixed day.
TStatisticsSource SourceOf(TStatsStore& Store)
{
  TStatisticsSource Source;
  Source.Today = [] { return kToday; };
  Source.Days = [&Store](const QDate& First, const QDate& Last) { return Store.Days(First, Last); };
  Source.FirstDay = [&Store] { return Store.FirstDay(); };
  return Source;
}

void OpenWindow(benchmark::State& State, TStatsPeriodKind Kind, int Back)
{
  const QString File = Year().File();
  for (auto _ : State) {
    TStatsStore Store(File);
    TStatisticsDlg Dlg(SourceOf(Store));
    Dlg.SetPeriodKind(Kind);
    for (int I = 0; I < Back; ++I)
      Dlg.StepBack();
    const QPixmap Shot = Dlg.grab();
    benchmark::DoNotOptimize(Shot.cacheKey());
  }
  State.counters["rows"] = double(365 * kRowsPerDay);
  State.counters["file_MB"] = double(QFileInfo(File).size()) / (1024.0 * 1024.0);
}

void BM_OpenWindowWeek(benchmark::State& State) { OpenWindow(State, TStatsPeriodKind::Week, 0); }
BENCHMARK(BM_OpenWindowWeek)->Unit(benchmark::kMillisecond)->Iterations(10);

// The last whole year: 365 days read, summed into twelve months.
void BM_OpenWindowLastYear(benchmark::State& State) { OpenWindow(State, TStatsPeriodKind::Year, 1); }
BENCHMARK(BM_OpenWindowLastYear)->Unit(benchmark::kMillisecond)->Iterations(10);

// One step back once the window is open: what a click costs (read, laid
// out, painted), a month and a year.
void StepBack(benchmark::State& State, TStatsPeriodKind Kind)
{
  TStatsStore Store(Year().File());
  TStatisticsDlg Dlg(SourceOf(Store));
  Dlg.SetPeriodKind(Kind);
  Dlg.show();
  for (auto _ : State) {
    if (!Dlg.Browser().CanGoBack())
      Dlg.GoToCurrent();
    Dlg.StepBack();
    const QPixmap Shot = Dlg.grab();
    benchmark::DoNotOptimize(Shot.cacheKey());
  }
}

void BM_StepBackOneMonth(benchmark::State& State) { StepBack(State, TStatsPeriodKind::Month); }
BENCHMARK(BM_StepBackOneMonth)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_StepBackOneYear(benchmark::State& State) { StepBack(State, TStatsPeriodKind::Year); }
BENCHMARK(BM_StepBackOneYear)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_WriteOneEvent(benchmark::State& State)
{
  TStatsStore Store(Year().File());
  Store.Open();
  QList<qint64> Nanos, Cpu, Checkpoints;
  int I = 0;
  for (auto _ : State) {
    QElapsedTimer T;
    T.start();
    const qint64 C = ThreadNanos();
    Store.Write({Event(kToday, I++)}, {});
    Cpu.append(ThreadNanos() - C);
    Nanos.append(T.nsecsElapsed());
    // What the worker does when the queue is empty, not part of a write.
    State.PauseTiming();
    if (Store.CheckpointDue()) {
      T.restart();
      Store.Checkpoint();
      Checkpoints.append(T.nsecsElapsed());
    }
    State.ResumeTiming();
  }
  State.counters["p50_us"] = Percentile(Nanos, 50);
  State.counters["p99_us"] = Percentile(Nanos, 99);
  State.counters["cpu_p99_us"] = Percentile(Cpu, 99);
  if (!Checkpoints.isEmpty()) {
    std::sort(Checkpoints.begin(), Checkpoints.end());
    State.counters["checkpoint_median_us"] = double(Checkpoints[Checkpoints.size() / 2]) / 1000.0;
  }
}
BENCHMARK(BM_WriteOneEvent)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// What recording costs the user interface: the event is handed to the worker.
void BM_RecordEventOnUiThread(benchmark::State& State)
{
  TStatsRecorder Recorder(Year().File());
  for (auto _ : State)
    Recorder.PrompterShown(etActivePause);
}
BENCHMARK(BM_RecordEventOnUiThread)->Unit(benchmark::kMicrosecond)->Iterations(2000);
}

int main(int argc, char** argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
