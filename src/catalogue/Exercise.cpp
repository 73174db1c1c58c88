/*
 * Loads exercise catalogues from folder trees and deals their exercises out in a shuffled
 * rotation. LoadFromDir pairs each media file with the descriptor of the same base name found by
 * the search. Left-over descriptors that have an exercise section become exercises of their own.
 * It then reads check marks from the settings and rebuilds the deck from the saved order. The
 * deck, a treap held by the list, is refilled with the checked exercises at random places whenever
 * GetNextExerciseIndex finds it empty, and it hands out its last entry. Exercises report ID
 * changes to their owning list, whose upper-cased ID index is rebuilt lazily after any change
 * other than an append.
 */
#include "catalogue/Exercise.h"

#include "storage/FindFile.h"
#include "storage/Settings.h"
#include "storage/VYUtilIni.h"
#include "storage/VyIni.h"
#include "util/VYUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <random>
#include <vector>

// ---------------------------------------------------------------- the deck

// The deck as a treap ordered by position: inserting at a random place,
// removing the first entry of an ID and taking the last entry all cost
// O(log n), so shuffling and checking large catalogues stays fast. Entries
// are found by their upper-cased ID through a hash of nodes.
class TExerciseList::TDeck {
public:
  int Count() const { return Size(FRoot); }

  // Drops every node and the free list, so node numbers handed out earlier mean nothing
  // afterwards.
  void Clear()
  {
    FNodes.clear();
    FFree.clear();
    FByKey.clear();
    FRoot = -1;
  }

  // Keeps the order of IDs: each goes to the end, so IDs[0] lands at position 0 and the last ID is
  // dealt first.
  void Assign(const QStringList& IDs)
  {
    Clear();
    for (const QString& ID : IDs)
      Insert(Count(), ID);
  }

  // Pos runs from 0 to Count(). The tree is split before Pos and the new node merged between the
  // halves, so Pos 2 in [a,b,c] gives [a,b,x,c]. Duplicate IDs are allowed, and each node is
  // listed under the shared key.
  void Insert(int Pos, const QString& ID)
  {
    const int Node = Alloc(ID);
    int A, B;
    Split(FRoot, Pos, A, B);
    SetRoot(Merge(Merge(A, Node), B));
    FByKey[FNodes[Node].Key].append(Node);
  }

  // Of several nodes with the same key, the one at the smallest position goes. It returns false,
  // leaving the deck unchanged, when no entry matches.
  bool RemoveFirst(const QString& ID)
  {
    const auto It = FByKey.constFind(UpperCaseKey(ID));
    if (It == FByKey.constEnd())
      return false;
    int Best = -1;
    for (int Node : It.value())
      Best = Best < 0 ? Position(Node) : std::min(Best, Position(Node));
    RemoveAt(Best);
    return true;
  }

  // Only valid on a non-empty deck.
  QString TakeLast() { return RemoveAt(Count() - 1); }

  // An in-order walk with an explicit stack, so a deep tree costs no recursion; the list runs from
  // position 0 to the last position.
  QStringList ToList() const
  {
    QStringList Out;
    Out.reserve(Count());
    std::vector<int> Stack;
    int T = FRoot;
    while (T >= 0 || !Stack.empty()) {
      while (T >= 0) {
        Stack.push_back(T);
        T = FNodes[T].L;
      }
      T = Stack.back();
      Stack.pop_back();
      Out.append(FNodes[T].ID);
      T = FNodes[T].R;
    }
    return Out;
  }

private:
  // Nodes refer to each other by index into FNodes, with -1 for none. P, the parent, lets Position
  // climb from a node to the root.
  struct TNode {
    QString ID, Key;
    quint32 Prio = 0;
    int Size = 1, L = -1, R = -1, P = -1;
  };

  int Size(int T) const { return T < 0 ? 0 : FNodes[T].Size; }

  // Reuses a freed slot before growing the vector. The random priority decides where the node sits
  // in the tree's heap order.
  int Alloc(const QString& ID)
  {
    TNode N{ID, UpperCaseKey(ID), quint32(FRng()), 1, -1, -1, -1};
    if (!FFree.empty()) {
      const int I = FFree.back();
      FFree.pop_back();
      FNodes[I] = std::move(N);
      return I;
    }
    FNodes.push_back(std::move(N));
    return int(FNodes.size()) - 1;
  }

  // Recomputes the subtree size and points the children's parent links back at T; it must run
  // after every change of a child.
  void Update(int T)
  {
    TNode& N = FNodes[T];
    N.Size = 1 + Size(N.L) + Size(N.R);
    if (N.L >= 0)
      FNodes[N.L].P = T;
    if (N.R >= 0)
      FNodes[N.R].P = T;
  }

  void SetRoot(int T)
  {
    FRoot = T;
    if (T >= 0)
      FNodes[T].P = -1;
  }

  // Every entry of A precedes every entry of B. The node with the higher priority becomes the
  // root, which keeps the heap order by priority and the expected depth logarithmic.
  int Merge(int A, int B)
  {
    if (A < 0)
      return B;
    if (B < 0)
      return A;
    if (FNodes[A].Prio > FNodes[B].Prio) {
      FNodes[A].R = Merge(FNodes[A].R, B);
      Update(A);
      return A;
    }
    FNodes[B].L = Merge(A, FNodes[B].L);
    Update(B);
    return B;
  }

  // The first K entries of T go to A, the rest to B.
  void Split(int T, int K, int& A, int& B)
  {
    if (T < 0) {
      A = B = -1;
      return;
    }
    // For example, with K=3 and a left subtree of 2 entries, T and its left side go to A, and the
    // right subtree is split at 3-2-1=0, so everything there goes to B.
    if (Size(FNodes[T].L) < K) {
      int R1, R2;
      Split(FNodes[T].R, K - Size(FNodes[T].L) - 1, R1, R2);
      FNodes[T].R = R1;
      Update(T);
      A = T;
      B = R2;
    } else {
      int L1, L2;
      Split(FNodes[T].L, K, L1, L2);
      FNodes[T].L = L2;
      Update(T);
      A = L1;
      B = T;
    }
    // Both results are roots now; stale parent links would make Position climb into the other
    // tree.
    if (A >= 0)
      FNodes[A].P = -1;
    if (B >= 0)
      FNodes[B].P = -1;
  }

  // Counts the entries before T: its left subtree, plus, for each ancestor reached from its right
  // side, that ancestor's left subtree and the ancestor itself. With a left size of 1 and a parent
  // of left size 3 reached from the right, the result is 1+3+1 = 5.
  int Position(int T) const
  {
    int Pos = Size(FNodes[T].L);
    for (int P = FNodes[T].P; P >= 0; T = P, P = FNodes[P].P)
      if (FNodes[P].R == T)
        Pos += Size(FNodes[P].L) + 1;
    return Pos;
  }

  // Pos must lie in 0..Count()-1. Two splits cut the entry out, the remaining halves are merged,
  // and the node's slot is emptied and kept for reuse.
  QString RemoveAt(int Pos)
  {
    int A, B, M, C;
    Split(FRoot, Pos, A, B);
    Split(B, 1, M, C);
    SetRoot(Merge(A, C));
    TNode& N = FNodes[M];
    auto It = FByKey.find(N.Key);
    It.value().removeOne(M);
    if (It.value().isEmpty())
      FByKey.erase(It);
    QString ID = std::move(N.ID);
    N = TNode();
    FFree.push_back(M);
    return ID;
  }

  // FFree holds emptied slots of FNodes; FByKey maps an upper-cased ID to every node that carries
  // it.
  std::vector<TNode> FNodes;
  std::vector<int> FFree;
  QHash<QString, QList<int>> FByKey;
  int FRoot = -1;
  // Seeded with a fixed value, so the priorities, and with them the tree's shape, repeat from run
  // to run; the dealt positions come from RandomRange in OrderAdd.
  std::minstd_rand FRng{20240501u};
};

// ---------------------------------------------------------------- file lookups

namespace {
// Titles and categories longer than this are cut by LimitText, and texts longer than 32768
// characters likewise.
constexpr qsizetype kMaxTitleChars = 300;
constexpr qsizetype kMaxTextChars = 32 * 1024;

// Finds files derived from a medium's name, exactly or, for folders copied
// from case-insensitive systems, by a case-insensitive match. Each folder is
// listed once; only regular files count, so a pipe or device named like a
// descriptor is never opened.
class TFolderNames {
public:
  // Each folder is listed on its first lookup and cached for the life of this object, so later
  // changes on disk go unseen. An exact name returns Path unchanged. Otherwise it returns the
  // folder joined with the listed name that matches without regard to case, or empty when none
  // does.
  QString Find(const QString& Path)
  {
    const QString Folder = ExtractFilePath(Path);
    const QString Name = ExtractFileName(Path);
    auto It = FFolders.find(Folder);
    if (It == FFolders.end())
      It = FFolders.insert(Folder, List(Folder));
    if (It->Exact.contains(Name))
      return Path;
    const auto Match = It->Upper.constFind(UpperCaseKey(Name));
    return Match == It->Upper.constEnd() ? QString() : Folder + Match.value();
  }

  // Suits paths that are stored even when missing: with no match, the path comes back as given.
  QString FindOr(const QString& Path)
  {
    const QString Found = Find(Path);
    return Found.isEmpty() ? Path : Found;
  }

private:
  struct TListing {
    QSet<QString> Exact;
    QHash<QString, QString> Upper;  // upper-cased name -> first such name
  };

  // Names come sorted by QDir::Name, so of two names equal without regard to case, the first in
  // that order is kept.
  static TListing List(const QString& Folder)
  {
    TListing L;
    const QStringList Names = QDir(Folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& N : Names) {
      L.Exact.insert(N);
      const QString Key = UpperCaseKey(N);
      if (!L.Upper.contains(Key))
        L.Upper.insert(Key, N);
    }
    return L;
  }

  QHash<QString, TListing> FFolders;
};

// Shows the busy cursor for its lifetime.
class TBusyGuard {
public:
  // OnBusy is optional; without it the guard does nothing.
  TBusyGuard()
  {
    if (TExerciseList::OnBusy)
      TExerciseList::OnBusy(true);
  }
  ~TBusyGuard()
  {
    if (TExerciseList::OnBusy)
      TExerciseList::OnBusy(false);
  }
};

const QString kIniExt = QStringLiteral(".ini");
}

// ---------------------------------------------------------------- TExercise

bool TExercise::LoadFromFile(const QString& FileName, const QString& DefaultCategory)
{
  // An unreadable descriptor reads as missing: a catalogue of many files
  // must not stop at a message box for each.
  const QFileInfo Info(FileName);
  TVyIni Ini(Info.isFile() && Info.isReadable() ? FileName : QString(), sifUnicode);
  Ini.SetSaveAtFree(false);
  // Titles and texts are shown in lists and windows: a few lines' worth.
  FCaption = LimitText(Ini.ReadString(EXERCISE_SECTION, QStringLiteral("Title"), QString()), kMaxTitleChars);
  FCategory = LimitText(Ini.ReadString(EXERCISE_SECTION, QStringLiteral("Category"), DefaultCategory), kMaxTitleChars);
  FText = LimitText(Ini.ReadString(EXERCISE_SECTION, QStringLiteral("Text"), QString()), kMaxTextChars);
  FTimer = Ini.ReadBool(EXERCISE_SECTION, QStringLiteral("Timer"), false);
  FFullScreen = Ini.ReadBool(EXERCISE_SECTION, QStringLiteral("FullScreen"), false);
  // Fields are read even when the section is missing, and then hold their defaults; the result
  // only tells whether the file describes an exercise.
  return Ini.SectionExists(EXERCISE_SECTION);
}

// The owner's ID index is keyed by ID, so any change makes it stale.
void TExercise::SetID(const QString& Value)
{
  FID = Value;
  if (FOwner)
    FOwner->FIDIndexValid = false;
}

QString TExercise::IDFromDescriptor(const QString& DescriptorPath)
{
  // The ID is a key (check marks) and a value (rotation) in the settings
  // file: "=" would end the key early; a line break in a file name would
  // break the file.
  return INI_SafeText(DeleteFileExt(DescriptorPath).replace(QLatin1Char('='), QLatin1Char('-')));
}

// Copies every field except the owner. SetID also marks the destination's list index stale. A
// destination that is not a TExercise is refused with false.
bool TExercise::AssignTo(TPersistent& Dest) const
{
  auto* D = dynamic_cast<TExercise*>(&Dest);
  if (!D)
    return false;
  D->FActive = FActive;
  D->FCaption = FCaption;
  D->FFileName = FFileName;
  D->FCategory = FCategory;
  D->SetID(FID);
  D->FText = FText;
  D->FIconFile = FIconFile;
  D->FTimer = FTimer;
  D->FFullScreen = FFullScreen;
  D->FExerciseType = FExerciseType;
  D->FInstructionsSoundFileName = FInstructionsSoundFileName;
  D->FIsFromUser = FIsFromUser;
  return true;
}

// ---------------------------------------------------------------- TExerciseList

TExerciseList::TExerciseList() : FOrder(std::make_unique<TDeck>()) {}

// Clears the back link of each exercise so none keeps pointing at this list.
TExerciseList::~TExerciseList()
{
  for (TExercise* E : *this)
    E->FOwner = nullptr;
}

// The index holds the first index of each key, so an appended duplicate leaves it as it is.
// Removals and inserts elsewhere shift indices, so they only mark it stale.
void TExerciseList::Notify(TExercise* Item, TListNotification Action)
{
  if (Action == TListNotification::lnAdded) {
    Item->FOwner = this;
    // Appending keeps the index valid; any other change rebuilds it on demand.
    if (FIDIndexValid && Item == Last()) {
      const QString Key = UpperCaseKey(Item->FID);
      if (!FIDIndex.contains(Key))
        FIDIndex.insert(Key, Count() - 1);
    } else {
      FIDIndexValid = false;
    }
  } else {
    Item->FOwner = nullptr;
    FIDIndexValid = false;
  }
}

// Walks from the end so an earlier index overwrites a later one with the same key: equal IDs at 0
// and 3 leave 0.
void TExerciseList::RebuildIDIndex() const
{
  FIDIndex.clear();
  FIDIndex.reserve(Count());
  for (int I = Count() - 1; I >= 0; --I)
    FIDIndex.insert(UpperCaseKey(Items(I)->FID), I);
  FIDIndexValid = true;
}

// Rebuilds the mutable index on demand, even for const callers.
int TExerciseList::IndexOfID(const QString& ID) const
{
  if (!FIDIndexValid)
    RebuildIDIndex();
  return FIDIndex.value(UpperCaseKey(ID), -1);
}

int TExerciseList::OrderCount() const { return FOrder->Count(); }

QStringList TExerciseList::Order() const { return FOrder->ToList(); }

// Each ID goes to a random place, so filling an empty deck this way shuffles it.
void TExerciseList::OrderAdd(const QString& ID) { FOrder->Insert(RandomRange(0, FOrder->Count()), ID); }

void TExerciseList::OrderRemove(const QString& ID) { FOrder->RemoveFirst(ID); }

// An empty deck starts a new cycle with every active exercise. The result is -1 when none is
// active, or when the dealt ID no longer matches any exercise.
int TExerciseList::GetNextExerciseIndex()
{
  if (IsEmpty())
    return -1;
  if (FOrder->Count() == 0)
    for (TExercise* E : *this)
      if (E->Active())
        OrderAdd(E->ID());
  if (FOrder->Count() == 0)
    return -1;
  return IndexOfID(FOrder->TakeLast());
}

// Erasing first drops the check marks of exercises that are no longer loaded; the deck goes to
// Section + ".Order".
void TExerciseList::SaveActiveToIni(TCustomIniFile& Ini, const QString& Section)
{
  Ini.EraseSection(Section);
  for (TExercise* E : *this)
    Ini.WriteBool(Section, E->ID(), E->Active());
  SL_SaveToIni(Order(), Ini, Section + QStringLiteral(".Order"));
}

void TExerciseList::LoadFromDir(const QString& Dir, const QString& Extensions, const QString& Section,
                                const QString& IniName, const QString& DefaultCategory, TExerciseType ExerciseType,
                                bool IsFromUser)
{
  if (Dir.isEmpty() || !QFileInfo(Dir).isDir())
    return;
  TBusyGuard Busy;
  // The deck is dropped even though exercises are appended; it is rebuilt below from the saved
  // order against the whole list.
  FOrder->Clear();
  TVyIni Settings(IniName, sifUnicode);
  Settings.SetSaveAtFree(false);

  TFindFile Finder;
  try {
    Finder.SetLocation(Dir);
  } catch (const EFindFileError&) {
    return;  // vanished since the check
  }
  Finder.SetSubDirs(true);
  Finder.FileMask = Extensions;
  Finder.FillFiles = true;
  Finder.Execute();

  // Descriptors found by the search; those that belong to a medium are
  // marked used as the media are met (first equal path, without regard to case).
  QStringList Inis;
  // Maps an upper-cased path to indices into Inis; several entries arise when descriptors differ
  // only in case.
  QHash<QString, QList<int>> IniByPath;
  QStringList Media;
  for (const QString& F : Finder.Files()) {
    if (EndsWith(F, kIniExt)) {
      IniByPath[UpperCaseKey(F)].append(int(Inis.size()));
      Inis.append(F);
    } else {
      Media.append(F);
    }
  }
  std::vector<bool> IniUsed(size_t(Inis.size()), false);

  TFolderNames Names;
  auto Finish = [&](TExercise& E, const QString& Descriptor) {
    E.SetExerciseType(ExerciseType);
    E.SetID(TExercise::IDFromDescriptor(Descriptor));
    E.SetIsFromUser(IsFromUser);
    E.SetActive(Section.isEmpty() || Settings.ReadBool(Section, E.ID(), true));
  };

  // Each media file makes an exercise, with or without a descriptor. "a.jpg" with "a.ini" gives
  // one exercise that claims that descriptor, while "a_icon.bmp" becomes its icon rather than an
  // exercise.
  for (const QString& F : Media) {
    const QString Base = DeleteFileExt(F);
    if (EndsWith(Base, ICON_SUFFIX))
      continue;
    const QString Descriptor = Base + kIniExt;
    // Claims the first unclaimed descriptor of that path. A second medium of the same base name,
    // such as "a.png", therefore claims a case variant if one exists, and nothing otherwise.
    if (const auto It = IniByPath.constFind(UpperCaseKey(Descriptor)); It != IniByPath.constEnd())
      for (int I : It.value())
        if (!IniUsed[size_t(I)]) {
          IniUsed[size_t(I)] = true;
          break;
        }
    auto E = std::make_unique<TExercise>();
    // The result is ignored: a medium without a descriptor still counts, with default fields.
    E->LoadFromFile(Names.FindOr(Descriptor), DefaultCategory);
    E->SetFileName(F);
    E->SetInstructionsSoundFileName(Names.FindOr(Base + QStringLiteral(".mp3")));
    // The ID comes from the derived path, not the name found on disk, so it keeps the medium's
    // spelling.
    Finish(*E, Descriptor);
    E->SetIconFile(Names.Find(Base + ICON_SUFFIX + QStringLiteral(".bmp")));
    Add(std::move(E));
  }

  // Descriptors no medium claimed stand alone, but only those with the exercise section.
  for (qsizetype I = 0; I < Inis.size(); ++I) {
    if (IniUsed[size_t(I)])
      continue;
    const QString& Descriptor = Inis[I];
    auto E = std::make_unique<TExercise>();
    if (!E->LoadFromFile(Descriptor, DefaultCategory))
      continue;
    Finish(*E, Descriptor);
    E->SetInstructionsSoundFileName(Names.FindOr(ChangeFileExtVY(Descriptor, QStringLiteral(".mp3"))));
    if (ExerciseType == etFitnessTip) {
      // One of three presentation pages, chosen anew at every load.
      const int TipCharacterNo = RandomRange(1, 3);
      E->SetFileName(Names.FindOr(ExtractFilePath(Descriptor) + QStringLiteral("30%1.htm").arg(TipCharacterNo)));
    }
    Add(std::move(E));
  }

  // The saved deck, without entries whose exercise is gone or unchecked.
  QStringList Saved;
  // Music catalogues have no section, so they have no saved deck, and all their exercises are
  // active.
  if (!Section.isEmpty())
    SL_LoadFromIni(Saved, Settings, Section + QStringLiteral(".Order"));
  QStringList Kept;
  Kept.reserve(Saved.size());
  for (const QString& ID : Saved) {
    const int I = IndexOfID(ID);
    if (I >= 0 && Items(I)->Active())
      Kept.append(ID);
  }
  // The kept IDs stay in their saved order, and the last one is dealt next.
  FOrder->Assign(Kept);

  // Counter runs over the whole list, earlier loads included, but only exercises still without a
  // caption take a number.
  int Counter = 0;
  for (TExercise* E : *this)
    if (E->Caption().isEmpty())
      E->SetCaption(QStringLiteral("Übung %1").arg(++Counter));
}

// ---------------------------------------------------------------- the six catalogues

void LoadCatalogues(TCatalogues& C, const TSettings& S, const QString& IniName, const QString& ProductName)
{
  struct TSource {
    TExerciseList& List;
    TExerciseType Type;
    QString Folder, Mask, Section, OwnFolder;
    bool OwnEnabled;
  } const Exercises[] = {
      {C.ActivePause, etActivePause, QStringLiteral("Data/Activepause"), MASK_EXERCISES, QStringLiteral("ActivePause"),
       S.ActivePausePathImg, S.ActivePausePathImgEnabled},
      {C.EyeRelaxing, etEyeRelaxing, QStringLiteral("Data/Eyerelaxing"), MASK_EXERCISES, QStringLiteral("EyeRelaxing"),
       S.EyeRelaxingPathImg, S.EyeRelaxingPathImgEnabled},
      {C.Redizarud, etRedizarud, QStringLiteral("Data/Redizarud"), MASK_REDIZARUD, QStringLiteral("Redizarud"),
       S.RedizarudPathImg, S.RedizarudPathImgEnabled},
      {C.FitnessTip, etFitnessTip, QStringLiteral("Data/FitnessTip"), MASK_FITNESSTIP, QStringLiteral("FitnessTip"),
       QString(), false},
  };
  // Both loads of a catalogue share one section. The second load clears the deck and rebuilds it
  // from the saved order against program and own exercises together, so saved IDs from either
  // folder survive.
  for (const TSource& Src : Exercises) {
    Src.List.Clear();
    Src.List.LoadFromDir(AppDirAnd(Src.Folder), Src.Mask, Src.Section, IniName, ProductName, Src.Type, false);
    if (Src.OwnEnabled)
      Src.List.LoadFromDir(Src.OwnFolder, Src.Mask, Src.Section, IniName, CATEGORY_OWN, Src.Type, true);
  }

  // The music catalogues are emptied even when music is off, so they never keep exercises from an
  // earlier load.
  C.RedizarudSound.Clear();
  C.ExerciseSound.Clear();
  if (!S.AllowBackgroundMusic)
    return;
  C.RedizarudSound.LoadFromDir(AppDirAnd(QStringLiteral("Data/Music")), MASK_MUSIC, QString(), QString(), ProductName,
                               etSound, false);
  if (S.RedizarudPathMusicEnabled)
    C.RedizarudSound.LoadFromDir(S.RedizarudPathMusic, MASK_MUSIC, QString(), QString(), CATEGORY_OWN, etSound, true);
  if (S.ExercisePathMusicEnabled)
    C.ExerciseSound.LoadFromDir(S.ExercisePathMusic, MASK_MUSIC, QString(), QString(), CATEGORY_OWN, etSound, true);
}

// The music catalogues are left out here, and LoadFromDir reads no check marks or deck for them
// either.
void SaveCatalogues(TCatalogues& C, TCustomIniFile& Ini)
{
  C.ActivePause.SaveActiveToIni(Ini, QStringLiteral("ActivePause"));
  C.EyeRelaxing.SaveActiveToIni(Ini, QStringLiteral("EyeRelaxing"));
  C.Redizarud.SaveActiveToIni(Ini, QStringLiteral("Redizarud"));
  C.FitnessTip.SaveActiveToIni(Ini, QStringLiteral("FitnessTip"));
}

// A linear scan; false for an empty list.
bool TExerciseList::HasActive() const
{
  for (int I = 0; I < Count(); ++I)
    if ((*this)[I]->Active())
      return true;
  return false;
}
