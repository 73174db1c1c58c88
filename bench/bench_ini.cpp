// The INI store against QSettings (IniFormat) on the same content: loading
// 1 MB and 8 MB files, 10,000 look-ups, 10,000 writes and a save.
#include "storage/VyIni.h"
#include "storage/VyMemIni.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace {
constexpr int kKeysPerSection = 20;
constexpr int kCopies = 12;  // QSettings caches parsed files by name: every load reads a fresh copy

// Roughly Bytes of UTF-16 text: sections of 20 keys.
QString MakeText(qint64 Bytes, int& Sections)
{
  QString Text;
  Sections = 0;
  // Text.size() counts UTF-16 code units, so doubling it estimates the encoded bytes; the loop
  // only stops after a whole section, so the text ends slightly above Bytes, e.g. at least 524,288
  // characters for 1 << 20.
  while (Text.size() * 2 < Bytes) {
    Text += QStringLiteral("[Section%1]\r\n").arg(Sections);
    for (int K = 0; K < kKeysPerSection; ++K)
      Text += QStringLiteral("Key%1=Value number %2 of section %3\r\n").arg(K).arg(K * 7).arg(Sections);
    ++Sections;
  }
  return Text;
}

// Holds kCopies files of the same text, encoded as UTF-16LE for TVyIni and as UTF-8 for QSettings,
// in a temporary folder that lives as long as the fixture; Sections keeps the section count for
// the look-up benchmarks.
struct TFixture {
  QTemporaryDir Dir;
  int Sections = 0;
  QStringList IniCopies, ConfCopies;

  explicit TFixture(qint64 Bytes)
  {
    const QString Text = MakeText(Bytes, Sections);
    const QByteArray Utf16 = TVyMemIniFile::EncodeText(Text, TIniEncoding::Utf16LE);
    const QByteArray Utf8 = Text.toUtf8();
    for (int I = 0; I < kCopies; ++I) {
      IniCopies << Write(QStringLiteral("store%1.ini").arg(I), Utf16);
      ConfCopies << Write(QStringLiteral("qs%1.ini").arg(I), Utf8);
    }
  }
  // Returns the file's full path, which the benchmarks index with I % kCopies.
  QString Write(const QString& Name, const QByteArray& Bytes)
  {
    QFile F(Dir.filePath(Name));
    F.open(QIODevice::WriteOnly);
    F.write(Bytes);
    return F.fileName();
  }
};

// Built once per byte count and kept until the process ends, so the 1 MB files are shared by the
// load, look-up and write benchmarks.
TFixture& Fixture(qint64 Bytes)
{
  static std::map<qint64, std::unique_ptr<TFixture>> All;
  auto& F = All[Bytes];
  if (!F)
    F = std::make_unique<TFixture>(Bytes);
  return *F;
}

void BM_VyIni_Load(benchmark::State& State)
{
  // The argument is in megabytes: Arg(8) becomes 8 << 20 = 8,388,608 bytes.
  TFixture& F = Fixture(State.range(0) << 20);
  int I = 0;
  for (auto _ : State) {
    TVyIni Ini(F.IniCopies[I++ % kCopies]);
    benchmark::DoNotOptimize(Ini.ReadString(QStringLiteral("Section0"), QStringLiteral("Key0"), QString()));
  }
  State.SetBytesProcessed(State.iterations() * (State.range(0) << 20));
}

void BM_QSettings_Load(benchmark::State& State)
{
  TFixture& F = Fixture(State.range(0) << 20);
  int I = 0;
  for (auto _ : State) {
    QSettings S(F.ConfCopies[I++ % kCopies], QSettings::IniFormat);
    benchmark::DoNotOptimize(S.value(QStringLiteral("Section0/Key0")));
  }
  State.SetBytesProcessed(State.iterations() * (State.range(0) << 20));
}

// Asks with names in another letter case than the file holds ("section", "KEY"); multiplying K by
// 7919 before the modulo scatters successive look-ups over the sections instead of walking them in
// order.
void BM_VyIni_Lookup10k(benchmark::State& State)
{
  TFixture& F = Fixture(1 << 20);
  TVyIni Ini(F.IniCopies[0]);
  Ini.Init();
  for (auto _ : State)
    for (int K = 0; K < 10000; ++K)
      benchmark::DoNotOptimize(Ini.ReadString(QStringLiteral("section%1").arg((K * 7919) % F.Sections),
                                              QStringLiteral("KEY%1").arg(K % kKeysPerSection), QString()));
}

void BM_QSettings_Lookup10k(benchmark::State& State)
{
  TFixture& F = Fixture(1 << 20);
  QSettings S(F.ConfCopies[0], QSettings::IniFormat);
  // One read before the timed loop, so the file's parsing is not counted in the look-ups.
  S.value(QStringLiteral("Section0/Key0"));
  for (auto _ : State)
    for (int K = 0; K < 10000; ++K)
      benchmark::DoNotOptimize(
          S.value(QStringLiteral("Section%1/Key%2").arg((K * 7919) % F.Sections).arg(K % kKeysPerSection)));
}

void BM_VyIni_Write10kAndSave(benchmark::State& State)
{
  TFixture& F = Fixture(1 << 20);
  for (auto _ : State) {
    // Every round writes into copy 1, which is restored from copy 0 with timing paused, so each
    // round starts from the same 1 MB content.
    TVyIni Ini(F.IniCopies[1]);
    for (int K = 0; K < 10000; ++K)
      Ini.WriteString(QStringLiteral("New%1").arg(K / 50), QStringLiteral("K%1").arg(K), QStringLiteral("v%1").arg(K));
    Ini.UpdateFile();
    Ini.SetSaveAtFree(false);
    State.PauseTiming();
    QFile::remove(F.IniCopies[1]);
    QFile::copy(F.IniCopies[0], F.IniCopies[1]);
    State.ResumeTiming();
  }
}

void BM_QSettings_Write10kAndSave(benchmark::State& State)
{
  TFixture& F = Fixture(1 << 20);
  // Rounds rotate over the copies starting at copy 1, away from copy 0 that the look-up benchmark
  // reads.
  int I = 1;
  for (auto _ : State) {
    QSettings S(F.ConfCopies[I++ % kCopies], QSettings::IniFormat);
    for (int K = 0; K < 10000; ++K)
      S.setValue(QStringLiteral("New%1/K%2").arg(K / 50).arg(K), QStringLiteral("v%1").arg(K));
    S.sync();
    State.PauseTiming();
    S.clear();  // back to an empty file so the next round starts the same way
    S.sync();
    State.ResumeTiming();
  }
}
}

BENCHMARK(BM_VyIni_Load)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QSettings_Load)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VyIni_Lookup10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QSettings_Lookup10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VyIni_Write10kAndSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QSettings_Write10kAndSave)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
  // The application object exists before any benchmark runs and lives until all have finished.
  QCoreApplication App(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
