/*
 * Walks folder trees with POSIX calls, reading each folder once through one descriptor, filtering
 * its entries and descending into its sub-folders. Execute prepares the masks and the list of
 * locations, then for each location DoSearch adds a node under the shared FRoot and starts
 * SearchIn. SearchIn reads a folder with ReadFolder, reports the entries Accept lets through by
 * the events, and recurses through SearchSubFolders, with ActDeep counting the levels. File counts
 * and sizes roll up into each parent node as the recursion returns. Folders beyond the depth limit
 * are searched but hidden, and the topmost of them are removed from the tree once every location
 * is done.
 */
#include "storage/FindFile.h"

#include "util/VYUtil.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {
const QChar kSep = QLatin1Char('/');

// Joins whole seconds and nanoseconds into milliseconds: 12 s and 345678901 ns give 12345 ms.
qint64 StampMs(const struct statx_timestamp& T) { return qint64(T.tv_sec) * 1000 + T.tv_nsec / 1000000; }

// Closes a directory stream when it goes out of scope.
struct TDirCloser {
  void operator()(DIR* D) const { closedir(D); }
};

// Drops one trailing "/" but keeps the root: "/home/" becomes "/home", while "/" stays "/".
QString WithoutTrailingSep(const QString& Path)
{
  return (Path.size() > 1 && Path.endsWith(kSep)) ? Path.left(Path.size() - 1) : Path;
}
}

// ---------------------------------------------------------------- TFileInfo, TLocation, TFolderInfo

TDateTime TFileInfo::Created() const { return FileTimeToDateTime(CreatedMs); }
TDateTime TFileInfo::Modified() const { return FileTimeToDateTime(ModifiedMs); }
TDateTime TFileInfo::LastAccess() const { return FileTimeToDateTime(AccessedMs); }

// Copies Dir and Depth only into another TLocation; for any other type it returns false.
bool TLocation::AssignTo(TPersistent& Dest) const
{
  auto* D = dynamic_cast<TLocation*>(&Dest);
  if (!D)
    return false;
  D->Dir = Dir;
  D->Depth = Depth;
  return true;
}

TFolderInfo* TFolderInfo::AddChild(const QString& ADir, const QString& ADirFull, int ADepth)
{
  Childs.push_back(std::make_unique<TFolderInfo>(ADir, ADirFull, ADepth, this));
  return Childs.back().get();
}

// Searches for this node among the parent's children; null for the root, for the last child, or
// when the node is not found there.
TFolderInfo* TFolderInfo::GetNextSibling() const
{
  if (!Parent)
    return nullptr;
  const auto& Sibs = Parent->Childs;
  for (size_t I = 0; I + 1 < Sibs.size(); ++I)
    if (Sibs[I].get() == this)
      return Sibs[I + 1].get();
  return nullptr;
}

// Example: C is the last child of B, B is the last child of A, and A has a next sibling D; then C
// with no children gives D.
TFolderInfo* TFolderInfo::GetNext() const
{
  if (!Childs.empty())
    return Childs.front().get();
  for (const TFolderInfo* F = this; F; F = F->Parent)
    if (TFolderInfo* Next = F->GetNextSibling())
      return Next;
  return nullptr;
}

bool TFolderInfo::IsFirstChild() const
{
  return Parent && !Parent->Childs.empty() && Parent->Childs.front().get() == this;
}

// ---------------------------------------------------------------- TFindFile

struct TFindFile::TEntry {
  TFileInfo Info;
  QString SortKey;
  TDirId Id{0, 0};
};

// FRoot is a node named "ROOT" at depth 0, and each searched location becomes one of its children.
TFindFile::TFindFile() : FRoot(std::make_unique<TFolderInfo>(QStringLiteral("ROOT"), QString(), 0, nullptr)) {}

TFindFile::~TFindFile() = default;

void TFindFile::SetLocation(const QString& Value)
{
  // An empty value is allowed; Execute then searches the current folder.
  if (!Value.isEmpty() && !QFileInfo(Value).isDir())
    throw EFindFileError(QStringLiteral("%1\n\rdirectory does not exists").arg(QFileInfo(Value).absoluteFilePath()));
  FLocation = WithoutTrailingSep(Value);
}

void TFindFile::ClearIgnore()
{
  IgnoreFile.clear();
  IgnoreFolder.clear();
  IgnoreFolderPath.clear();
}

// When OnQueryAbort is set, its answer replaces FAborted, so a false answer also clears an earlier
// Abort(); without the handler only Abort() sets the flag.
bool TFindFile::CheckAbort()
{
  if (OnQueryAbort) {
    bool A = false;
    OnQueryAbort(*this, A);
    FAborted = A;
  }
  return FAborted;
}

void TFindFile::Execute()
{
  ActDeep = 0;
  FFiles.clear();
  // Ignore paths get a trailing "/", like every searched folder path, so that "/a/b" can't match
  // the sibling folder "/a/bc/" when paths are compared by their beginning.
  for (QString& P : IgnoreFolderPath)
    P = MustEndsWith(kSep, P);

  SL_LoadStr(FileMaskList, FileMask, QStringLiteral(";"));
  if (FileMaskList.isEmpty())
    FileMaskList.append(QStringLiteral("*.*"));
  SL_LoadStr(FileMaskListExclude, FileMaskExclude, QStringLiteral(";"));
  // Catch-all exclude masks are dropped; kept, they would exclude every file.
  FileMaskListExclude.removeIf([](const QString& M) { return M == QLatin1String("*") || M == QLatin1String("*.*"); });

  std::vector<std::pair<QString, qint32>> Locs;
  for (TLocation* L : FLocations)
    Locs.emplace_back(L->Dir, L->Depth);
  // Without any TLocation entries, the single Location is searched with FolderDepth.
  if (Locs.empty())
    Locs.emplace_back(FLocation, FolderDepth);

  FoldersToRemove.clear();
  for (size_t I = 0; I < Locs.size(); ++I) {
    FLocationIndex = int(I);
    const QString Dir = Locs[I].first.isEmpty() ? QDir::currentPath() : Locs[I].first;
    // The folder is made absolute and cleaned, and it gets the trailing "/" that every DirFull and
    // every reported folder path has.
    const QString Full = MustEndsWith(kSep, QDir::cleanPath(QFileInfo(Dir).absoluteFilePath()));
    // Each location starts unaborted, so an abort ends only the location being searched and the
    // next one is still walked.
    FAborted = false;
    // The tree is cleared only for the first location, so the later locations become siblings
    // under FRoot.
    if (I == 0)
      FRoot->Childs.clear();
    DoSearch(Full, Locs[I].second);
  }
  // Removal waits until every location is done, so no node the recursion holds is freed while in
  // use; erasing the unique_ptr frees the folder with its whole sub-tree.
  for (TFolderInfo* F : FoldersToRemove) {
    auto& Sibs = F->Parent->Childs;
    Sibs.erase(std::find_if(Sibs.begin(), Sibs.end(), [F](const auto& C) { return C.get() == F; }));
  }
  FoldersToRemove.clear();
  FActFolder = nullptr;
}

void TFindFile::DoSearch(const QString& Loc, qint32 Depth)
{
  // The depth limit and the visited set belong to one location, so one folder can show up under
  // two locations.
  FCurDepthLimit = Depth;
  FVisited.clear();
  TFolderInfo* Node = FRoot->AddChild(ExtractLastDir(Loc), Loc, 0);
  // The device of the location's parent tells whether the location is the
  // root of a file system (recycle-bin folders live there).
  struct stat Parent;
  // Loc ends in "/", so Loc + ".." names its parent; the root "/" has no parent, and it gets -1,
  // as does a parent that can't be stat'ed.
  const QString Up = QDir::cleanPath(Loc + QStringLiteral(".."));
  const quint64 ParentDev = (Loc == QLatin1String("/") || stat(QFile::encodeName(Up).constData(), &Parent) != 0)
                                ? quint64(-1)
                                : quint64(Parent.st_dev);
  ActDeep = 0;
  SearchIn(Loc, *Node, ParentDev);
}

// Reads one folder through one descriptor, so every entry is stat'ed relative to it; returns false
// when the folder can't be opened. Self gets the folder's device and inode for loop detection.
bool TFindFile::ReadFolder(const QString& Loc, std::vector<TEntry>& Entries, TDirId& Self)
{
  const QByteArray Path = QFile::encodeName(Loc);
  const int Fd = open(Path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Fd < 0)
    return false;
  // On success fdopendir takes over Fd, and closedir later closes both; only the failure path
  // closes Fd by hand.
  std::unique_ptr<DIR, TDirCloser> Dir(fdopendir(Fd));
  if (!Dir) {
    close(Fd);
    return false;
  }
  struct stat St;
  if (fstat(Fd, &St) != 0)
    return false;
  Self = TDirId{quint64(St.st_dev), quint64(St.st_ino)};

  while (dirent* D = readdir(Dir.get())) {
    const char* Raw = D->d_name;
    if (!strcmp(Raw, ".") || !strcmp(Raw, ".."))
      continue;
    const QString Name = QFile::decodeName(Raw);
    // A name whose decoding doesn't give back the same bytes could not be opened again from its
    // QString path.
    if (QFile::encodeName(Name) != QByteArray(Raw))
      continue;  // not representable as a path text
    struct statx Sx;
    // Without AT_SYMLINK_NOFOLLOW statx follows links, so a link reports its target's type, size
    // and times; STATX_BTIME asks for the birth time where the file system keeps one.
    if (statx(Fd, Raw, AT_STATX_SYNC_AS_STAT, STATX_BASIC_STATS | STATX_BTIME, &Sx) != 0)
      continue;  // vanished, or a link that leads nowhere
    const bool IsDir = S_ISDIR(Sx.stx_mode);
    if (!IsDir && !S_ISREG(Sx.stx_mode))
      continue;
    // d_type comes from the directory entry itself and shows a link as a link; only on DT_UNKNOWN
    // is an extra no-follow fstatat needed.
    bool IsLink = D->d_type == DT_LNK;
    if (D->d_type == DT_UNKNOWN) {
      struct stat L;
      IsLink = fstatat(Fd, Raw, &L, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(L.st_mode);
    }
    TEntry E;
    E.Info.Name = Name;
    // Folders get size 0, so they never add to any folder total.
    E.Info.Size = IsDir ? 0 : qint64(Sx.stx_size);
    quint32 Attr = IsDir ? quint32(faDirectory) : 0u;
    // 0222 are the write bits of owner, group and others; the entry is read-only only when none of
    // them is set.
    if ((Sx.stx_mode & 0222) == 0)
      Attr |= faReadOnly;
    if (Raw[0] == '.')
      Attr |= faHidden;
    if (IsLink)
      Attr |= faReparsePoint;
    // Fewer allocated 512-byte blocks than the size needs: a 1048576-byte file with 8 blocks (4096
    // bytes) counts as sparse.
    if (!IsDir && qint64(Sx.stx_blocks) * 512 < qint64(Sx.stx_size))
      Attr |= faSparseFile;
    // A flag counts only when the attributes mask says the file system reports it.
    if (Sx.stx_attributes_mask & Sx.stx_attributes & STATX_ATTR_COMPRESSED)
      Attr |= faCompressed;
    if (Sx.stx_attributes_mask & Sx.stx_attributes & STATX_ATTR_ENCRYPTED)
      Attr |= faEncrypted;
    E.Info.Attr = Attr;
    E.Info.ModifiedMs = StampMs(Sx.stx_mtime);
    E.Info.AccessedMs = StampMs(Sx.stx_atime);
    // Without a birth time, Created reports the modification time.
    E.Info.CreatedMs = (Sx.stx_mask & STATX_BTIME) ? StampMs(Sx.stx_btime) : E.Info.ModifiedMs;
    E.Id = TDirId{quint64(makedev(Sx.stx_dev_major, Sx.stx_dev_minor)), quint64(Sx.stx_ino)};
    E.SortKey = UpperCaseKey(Name);
    Entries.push_back(std::move(E));
  }
  // Ties of the case-free key are broken by the exact name, so "A" sorts before "a".
  std::sort(Entries.begin(), Entries.end(), [](const TEntry& A, const TEntry& B) {
    const int C = A.SortKey.compare(B.SortKey);
    return C != 0 ? C < 0 : A.Info.Name < B.Info.Name;
  });
  return true;
}

// Each tri-state filter works the same way: blTrue needs the bit, blFalse forbids it, and
// blUnknown ignores it. ReadFolder never sets system, archive, temporary or offline, so blTrue on
// any of these rejects every entry.
bool TFindFile::AttrPasses(quint32 Attr) const
{
  const std::pair<TBoolean3, quint32> Filters[] = {
      {AttrArchive, faArchive},     {AttrReadOnly, faReadOnly},     {AttrSystem, faSysFile},
      {AttrHidden, faHidden},       {AttrSparseFile, faSparseFile}, {AttrTemporary, faTemporary},
      {AttrEncrypted, faEncrypted}, {AttrCompressed, faCompressed}, {AttrReparsePoint, faReparsePoint},
      {AttrOffline, faOffline}};
  for (const auto& [Want, Bit] : Filters) {
    if (Want == blTrue && !(Attr & Bit))
      return false;
    if (Want == blFalse && (Attr & Bit))
      return false;
  }
  return true;
}

bool TFindFile::Accept(const TEntry& Entry) const
{
  const TFileInfo& I = Entry.Info;
  // Folders are accepted as found entries only with lfSearched; with lfAll, SearchSubFolders
  // reports them.
  if (I.IsDir() && ListFolders != lfSearched)
    return false;
  // Both size limits are exclusive: with FileSizeMin 100, a file of exactly 100 bytes is rejected.
  if (FileSizeMinUse && !(I.Size > FileSizeMin))
    return false;
  if (FileSizeMaxUse && !(I.Size < FileSizeMax))
    return false;
  // The date filters apply only when a date kind is chosen; any kind other than created or
  // modified uses the last access.
  if (FileDateType != ftUnknown && (FileDateMinUse || FileDateMaxUse)) {
    const TDateTime Stamp = FileDateType == ftCreated    ? I.Created()
                            : FileDateType == ftModified ? I.Modified()
                                                         : I.LastAccess();
    if (FileDateMinUse && Stamp < FileDateMin)
      return false;
    if (FileDateMaxUse && Stamp > FileDateMax)
      return false;
  }
  if (!AttrPasses(I.Attr))
    return false;
  if (SL_IndexOf(IgnoreFile, I.Name) >= 0)
    return false;
  if (!Matches(FileMaskList, I.Name, true))
    return false;
  return FileMaskListExclude.isEmpty() || !Matches(FileMaskListExclude, I.Name, true);
}

// Announces and searches one folder, then adds its totals to its parent. Its WithSubDirs totals
// already hold the sums of its children, because each child adds to its parent before returning.
void TFindFile::SearchIn(const QString& Loc, TFolderInfo& ThisFolder, quint64 ParentDev)
{
  FActFolder = &ThisFolder;
  // The location itself (ActDeep 0) is announced only with NewFolderAtLocation; OnNewFolderUp
  // fires under the same condition.
  const bool Announce = NewFolderAtLocation || ActDeep > 0;
  bool Ignored = SL_IndexOfBeginsWith(Loc, IgnoreFolderPath) >= 0 || SL_IndexOf(IgnoreFolder, ExtractLastDir(Loc)) >= 0;
  // The handler gets Ignored by reference and is checked again below, so it can skip a folder or
  // let an ignored one be searched.
  if (OnNewFolder && Announce && (!Ignored || NewFolderAtIgnore))
    OnNewFolder(*this, Loc, Ignored);
  if (Ignored) {
    if (NewFolderAtIgnore && OnNewFolderUp && Announce)
      OnNewFolderUp(*this, Loc, true);
    return;
  }

  std::vector<TEntry> Entries;
  TDirId Self{0, 0};
  // After an abort, or when the folder can't be read, it has no entries, but its totals still roll
  // up and OnNewFolderUp still fires.
  const bool Readable = !CheckAbort() && ReadFolder(Loc, Entries, Self);
  // FVisited holds pairs of device and inode, so a folder reached again through a link is skipped.
  if (Readable && !FVisited.contains(Self)) {
    FVisited.insert(Self);
    // A device that differs from the parent's marks a file-system root, the only place where
    // recycle-bin folders are skipped.
    const bool AtMountRoot = Loc == QLatin1String("/") || ParentDev != Self.Dev;
    const qint32 Limit = FCurDepthLimit;
    // Folders below the limit are searched only for the totals: their files are counted but not
    // reported.
    const bool Report = !CountSizeFilesInAllSubdirs || Limit == -1 || ActDeep <= Limit;
    if (ListFolderFirst)
      SearchSubFolders(Loc, ThisFolder, Entries, Self.Dev, AtMountRoot);
    FActFolder = &ThisFolder;
    if (!FAborted) {
      for (const TEntry& E : Entries) {
        if (Accept(E)) {
          // The totals count every accepted file, whether it was reported or not.
          ThisFolder.Size += E.Info.Size;
          ++ThisFolder.Files;
          if (Report) {
            if (OnFound)
              OnFound(*this, Loc, E.Info, E.Info.Size);
            if (FillFiles)
              FFiles.append(Loc + E.Info.Name);
          }
        }
        // Polled after every entry, so OnQueryAbort is asked once per file.
        if (CheckAbort())
          break;
      }
    }
    if (OnFilesListed)
      OnFilesListed(*this, Loc);
    if (!ListFolderFirst)
      SearchSubFolders(Loc, ThisFolder, Entries, Self.Dev, AtMountRoot);
  }

  ThisFolder.SizeWithSubDirs += ThisFolder.Size;
  ThisFolder.FilesWithSubDirs += ThisFolder.Files;
  // The location nodes under FRoot don't add to it, so FRoot's totals stay zero.
  if (ThisFolder.Parent && ThisFolder.Parent != FRoot.get()) {
    ThisFolder.Parent->SizeWithSubDirs += ThisFolder.SizeWithSubDirs;
    ThisFolder.Parent->FilesWithSubDirs += ThisFolder.FilesWithSubDirs;
  }
  if (OnNewFolderUp && Announce)
    OnNewFolderUp(*this, Loc, false);
}

void TFindFile::SearchSubFolders(const QString& Loc, TFolderInfo& ThisFolder, const std::vector<TEntry>& Entries,
                                 quint64 ThisDev, bool AtMountRoot)
{
  const qint32 Limit = FCurDepthLimit;
  // Returns when no sub-folder would be listed, searched or counted. With Limit 1, at ActDeep 1 it
  // returns unless ListFolders is lfAll or CountSizeFilesInAllSubdirs is set.
  if (FAborted || !(ListFolders == lfAll || Limit == -1 || ActDeep < Limit || CountSizeFilesInAllSubdirs))
    return;
  for (const TEntry& E : Entries) {
    if (!E.Info.IsDir())
      continue;
    // Recycle-bin names are compared upper-cased; "$RECYCLE.BIN" is skipped even when
    // IgnoreRecycler is false.
    if (AtMountRoot) {
      if (E.SortKey == QLatin1String("$RECYCLE.BIN"))
        continue;
      if (IgnoreRecycler && (E.SortKey == QLatin1String("RECYCLER") || E.SortKey == QLatin1String("RECYCLED") ||
                             E.SortKey == QLatin1String(".TRASH") || E.SortKey.startsWith(QLatin1String(".TRASH-"))))
        continue;
    }
    if (ListFolders == lfAll) {
      if (OnFound)
        OnFound(*this, Loc, E.Info, 0);
      if (FillFiles)
        FFiles.append(Loc + E.Info.Name);
    }
    // Limit -1 means no limit; with Limit 2, sub-folders are searched from ActDeep 0 and 1,
    // reaching depth 2.
    const bool WithinLimit = Limit == -1 || ActDeep < Limit;
    if (!(WithinLimit || CountSizeFilesInAllSubdirs))
      continue;
    const QString Sub = Loc + E.Info.Name + kSep;
    TFolderInfo* Node = ThisFolder.AddChild(E.Info.Name, Sub, ActDeep + 1);
    // Folders below the limit exist only for counting; they are hidden, and only the topmost of
    // them is queued, for Execute to remove.
    if (!WithinLimit) {
      Node->Visible = false;
      if (ThisFolder.Visible)  // removing the topmost invisible folder takes its children along
        FoldersToRemove.push_back(Node);
    }
    // ActDeep is the depth of the folder being searched; SearchIn moves FActFolder, so it is set
    // back to this folder after the call.
    ++ActDeep;
    SearchIn(Sub, *Node, ThisDev);
    --ActDeep;
    FActFolder = &ThisFolder;
    // An abort also stops the walk over the remaining sibling folders.
    if (FAborted)
      break;
  }
}
