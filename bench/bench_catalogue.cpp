// Loading a large exercise catalogue and dealing from its deck.
// Trees of N pictures with descriptors in 50 folders, and a saved deck
// naming every exercise, are generated once per size.
#include "catalogue/Exercise.h"
#include "storage/VYUtilIni.h"
#include "storage/VyIni.h"
#include "util/VYUtil.h"

#include <benchmark/benchmark.h>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <memory>

namespace {
struct TTree {
  QTemporaryDir Dir;
  QString Root() const { return Dir.path() + QStringLiteral("/ex"); }
  QString Settings() const { return Dir.path() + QStringLiteral("/Settings.ini"); }
};

void WriteFile(const QString& Path, const QByteArray& Bytes)
{
  QFile F(Path);
  if (F.open(QIODevice::WriteOnly))
    F.write(Bytes);
}

const TTree& TreeOf(int N)
{
  static QMap<int, std::shared_ptr<TTree>> Trees;
  if (auto It = Trees.find(N); It != Trees.end())
    return **It;
  auto T = std::make_shared<TTree>();
  QStringList IDs;
  for (int I = 0; I < N; ++I) {
    const QString Folder = T->Root() + QStringLiteral("/Ordner%1").arg(I % 50);
    if (I < 50)
      QDir().mkpath(Folder);
    const QString Base = Folder + QStringLiteral("/Übung%1").arg(I);
    WriteFile(Base + QStringLiteral(".jpg"), "jpg");
    WriteFile(Base + QStringLiteral(".ini"),
              "[MvtExercise]\r\nTitle=Übung " + QByteArray::number(I) + "\r\nText=Strecken<br>Dehnen\r\nTimer=1\r\n");
    IDs.append(Base);
  }
  // A saved deck naming every exercise, in random order.
  for (int I = int(IDs.size()) - 1; I > 0; --I)
    IDs.swapItemsAt(I, int(QRandomGenerator::global()->bounded(I + 1)));
  {
    TVyIni Ini(T->Settings(), sifUnicode);
    SL_SaveToIni(IDs, Ini, QStringLiteral("ActivePause.Order"));
  }
  Trees.insert(N, T);
  return *T;
}

// A catalogue of N exercises built in memory.
std::unique_ptr<TExerciseList> ListOf(int N)
{
  auto L = std::make_unique<TExerciseList>();
  for (int I = 0; I < N; ++I) {
    auto E = std::make_unique<TExercise>();
    E->SetID(QStringLiteral("/daten/ordner%1/übung%2").arg(I % 50).arg(I));
    E->SetActive(true);
    L->Add(std::move(E));
  }
  return L;
}

void BM_LoadCatalogue(benchmark::State& State)
{
  const int N = int(State.range(0));
  const TTree& T = TreeOf(N);
  {
    TExerciseList Warm;  // fills the disk cache
    Warm.LoadFromDir(T.Root(), MASK_EXERCISES, QStringLiteral("ActivePause"), T.Settings(), QStringLiteral("Movanto"),
                     etActivePause, false);
  }
  for (auto _ : State) {
    TExerciseList L;
    L.LoadFromDir(T.Root(), MASK_EXERCISES, QStringLiteral("ActivePause"), T.Settings(), QStringLiteral("Movanto"),
                  etActivePause, false);
    if (L.Count() != N || L.OrderCount() != N)
      State.SkipWithError("catalogue incomplete");
    benchmark::DoNotOptimize(L.Count());
  }
  State.SetComplexityN(N);
}
BENCHMARK(BM_LoadCatalogue)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

// Drawing a whole cycle: a new deck is shuffled, then every exercise drawn.
void BM_DrawCycle(benchmark::State& State)
{
  const int N = int(State.range(0));
  auto L = ListOf(N);
  for (auto _ : State)
    for (int I = 0; I < N; ++I)
      benchmark::DoNotOptimize(L->GetNextExerciseIndex());
  State.SetItemsProcessed(State.iterations() * N);
  State.SetComplexityN(N);
}
BENCHMARK(BM_DrawCycle)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

// Unchecking and checking every exercise of a full deck.
void BM_OrderRemoveAdd(benchmark::State& State)
{
  const int N = int(State.range(0));
  auto L = ListOf(N);
  for (TExercise* E : *L)
    L->OrderAdd(E->ID());
  for (auto _ : State)
    for (TExercise* E : *L) {
      L->OrderRemove(E->ID().toUpper());
      L->OrderAdd(E->ID());
    }
  State.SetItemsProcessed(State.iterations() * N);
  State.SetComplexityN(N);
}
BENCHMARK(BM_OrderRemoveAdd)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

// Looking up every exercise by its ID in another letter case.
void BM_IndexOfID(benchmark::State& State)
{
  const int N = int(State.range(0));
  auto L = ListOf(N);
  QStringList Keys;
  for (TExercise* E : *L)
    Keys.append(E->ID().toUpper());
  for (auto _ : State)
    for (const QString& K : Keys)
      benchmark::DoNotOptimize(L->IndexOfID(K));
  State.SetItemsProcessed(State.iterations() * N);
  State.SetComplexityN(N);
}
BENCHMARK(BM_IndexOfID)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
}

BENCHMARK_MAIN();
