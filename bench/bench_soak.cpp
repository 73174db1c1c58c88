// A simulated week of the program: the main window and its scheduler, 604,800
// ticks of the one-second timer called directly (the clock is the tick
// count), the idle time from a fake. Every simulated hour a prompter and an
// exercise window are opened and closed and the settings are saved; the
// user is away for an hour at noon and for the nights. Reported: how much
// the process grew from the end of the first day to the end of the week,
// and how many descriptors, top-level windows and timers were left over.
// A second benchmark lays out a descriptor with a megabyte-long word.
//   build/bench/bench_soak        (MVT_SOAK_DAYS=1 also prints each day's figures)
#include "app/MainDlg.h"
#include "common/Fakes.h"
#include "controls/UpDown.h"
#include "controls/VYUtilWin.h"
#include "controls/VyHTMLLabel.h"
#include "platform/IdleTime.h"
#include "presentation/ExercisesDlg.h"
#include "presentation/Prompter.h"
#include "storage/Settings.h"
#include "storage/VyMemIni.h"
#include "util/VYUtil.h"

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

namespace {
constexpr int kWeekSeconds = 7 * 24 * 3600;
constexpr int kDaySeconds = 24 * 3600;

qint64 ResidentKB()
{
  QFile F(QStringLiteral("/proc/self/statm"));
  if (!F.open(QIODevice::ReadOnly))
    return 0;
  const QList<QByteArray> Fields = F.readAll().split(' ');
  return Fields.value(1).toLongLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

int OpenDescriptors()
{
  return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System).size());
}

int TopLevelWindows() { return int(QApplication::topLevelWidgets().size()); }

void Write(const QString& Path, const QByteArray& Bytes)
{
  QDir().mkpath(QFileInfo(Path).absolutePath());
  QFile F(Path);
  if (F.open(QIODevice::WriteOnly))
    F.write(Bytes);
}

QByteArray Descriptor(const QString& Title)
{
  return TVyMemIniFile::EncodeText(
      QStringLiteral("[MvtExercise]\r\nTitle=%1\r\nCategory=Nacken\r\nText=Schritt eins, Schritt zwei\r\n").arg(Title),
      TIniEncoding::Utf16LE);
}

void BM_SimulatedWeek(benchmark::State& State)
{
  QTemporaryDir Program;
  for (int I = 1; I <= 4; ++I)
    Write(Program.filePath(QStringLiteral("Data/Activepause/ap%1.ini").arg(I)),
          Descriptor(QStringLiteral("Aktiv %1").arg(I)));
  for (int I = 1; I <= 3; ++I)
    Write(Program.filePath(QStringLiteral("Data/Eyerelaxing/er%1.ini").arg(I)),
          Descriptor(QStringLiteral("Auge %1").arg(I)));
  SetAppDirForTesting(Program.path());
  TFakeIdleTime Idle;
  SetIdleTimeProvider(&Idle);

  int Prompts = 0, Exercises = 0, Saves = 0;
  TMainDlgHooks& H = DefaultMainDlgHooks();
  H.ShowPrompter = [&](bool) {
    auto* P = new TPrompterDlg();
    P->show();
    QCoreApplication::processEvents();
    P->close();
    delete P;
    ++Prompts;
    return TPrompterAnswer{true, 0};
  };
  H.ShowExerciseWindow = [&](TExercise* E, TSettings& Settings, TExerciseList*, const TGetExerciseEvent& Next) {
    auto* D = new TExercisesDlg();
    D->SetSettings(&Settings);
    D->OnGetNextExercise = Next;
    D->SetExercise(E);
    D->DisplayExercise();
    D->show();
    QCoreApplication::processEvents();
    D->close();
    delete D;
    ++Exercises;
    return TStatsClose::Closed;
  };

  for (auto _ : State) {
    auto Dlg = std::make_unique<TMainDlg>();
    Dlg->SetTitle();
    Dlg->Scheduler().Start(true);
    UD_SetPosition(Dlg->udExerciseIntervall, 60);
    UD_SetPosition(Dlg->udIdleTime, 5);
    QCoreApplication::processEvents();
    qint64 DayOneKB = 0;
    int DayOneFds = 0, DayOneWindows = 0, DayOneTimers = 0;
    for (int T = 1; T <= kWeekSeconds; ++T) {
      const int Hour = (T % kDaySeconds) / 3600;
      const bool Away = Hour < 7 || Hour >= 22 || Hour == 12;
      Idle.SetIdleSeconds(Away ? 600 : 0);
      Dlg->Scheduler().Tick();
      if (T % 3600 == 0) {
        Dlg->SettingsChanged = true;
        Dlg->SaveSettings();
        ++Saves;
        QCoreApplication::processEvents();
      }
      if (T % kDaySeconds == 0 && qEnvironmentVariableIsSet("MVT_SOAK_DAYS"))
        qInfo("day %d: %lld KB, %d fds", T / kDaySeconds, ResidentKB(), OpenDescriptors());
      if (T == kDaySeconds) {
        DayOneKB = ResidentKB();
        DayOneFds = OpenDescriptors();
        DayOneWindows = TopLevelWindows();
        DayOneTimers = int(Dlg->findChildren<QTimer*>().size());
      }
    }
    QCoreApplication::processEvents();
    State.counters["growth_KB"] = double(ResidentKB() - DayOneKB);
    State.counters["fds_left"] = OpenDescriptors() - DayOneFds;
    State.counters["windows_left"] = TopLevelWindows() - DayOneWindows;
    State.counters["timers_left"] = int(Dlg->findChildren<QTimer*>().size()) - DayOneTimers;
    State.counters["rss_KB"] = double(ResidentKB());
    Dlg.reset();
  }
  State.counters["prompters"] = Prompts;
  State.counters["exercises"] = Exercises;
  State.counters["saves"] = Saves;
  H = TMainDlgHooks();
  SetIdleTimeProvider(nullptr);
  SetAppDirForTesting(QString());
}
BENCHMARK(BM_SimulatedWeek)->Iterations(1)->Unit(benchmark::kSecond);

// The instruction text of a descriptor whose title is one word of 1 MB,
// laid out in the exercise window's label.
void BM_MegabyteWordLaidOut(benchmark::State& State)
{
  QWidget Panel;
  auto* Label = new TVyHtmlLabel(&Panel);
  Label->resize(400, 20);
  Label->SetAutoSize(azHeight);
  const QString Word(1 << 20, QLatin1Char('W'));
  for (auto _ : State) {
    Label->SetText(QStringLiteral("<font size=\"6\"><b>") + LimitText(Word, 300) +
                   QStringLiteral("</b></font><br><br><font size=\"5\">") + Word + QStringLiteral("</font>"));
    benchmark::DoNotOptimize(Label->height());
    Label->SetText(QString());
  }
}
BENCHMARK(BM_MegabyteWordLaidOut)->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
