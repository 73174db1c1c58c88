#pragma once
// Recursive file search: walks one or more folder trees and collects the
// entries that pass masks, ignore lists and attribute, size and date filters,
// building a tree of the folders met with their file counts and sizes.
//
// Each folder's entries are taken in ascending name order without regard to
// case (upper-cased, then ordinal), so results don't depend on the order the
// file system happens to list them in. Files of a folder come before its
// sub-folders (unless ListFolderFirst), depth-first. Only regular files and
// folders are entries: devices, pipes and sockets are never listed. Symbolic
// links are followed; a folder reached a second time (a link loop, or two
// links to one folder) is searched only once. Names that are not valid in
// the file-name encoding can't be addressed by a path and are skipped.

#include "storage/VYList.h"
#include "util/VYTypes.h"

#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class EFindFileError : public TMessageError<std::runtime_error> {
public:
  using TMessageError::TMessageError;
};

enum TListFolders { lfNone, lfAll, lfSearched };
enum TFileDateType { ftUnknown, ftCreated, ftModified, ftLastAccess };

// Attribute bits of an entry. On Linux: read-only = no write permission for
// anyone; hidden = a name beginning with "."; reparse point = a symbolic
// link; sparse = fewer blocks allocated than the size needs; compressed and
// encrypted as the file system reports them. System, archive, temporary and
// offline have no counterpart and are never set.
enum TFileAttr : quint32 {
  faReadOnly = 0x1,
  faHidden = 0x2,
  faSysFile = 0x4,
  faDirectory = 0x10,
  faArchive = 0x20,
  faTemporary = 0x100,
  faSparseFile = 0x200,
  faReparsePoint = 0x400,
  faCompressed = 0x800,
  faOffline = 0x1000,
  faEncrypted = 0x4000
};

// One directory entry as the search met it. Times are milliseconds since
// 1970 (UTC); the accessors give local date-times.
struct TFileInfo {
  QString Name;
  qint64 Size = 0;
  quint32 Attr = 0;
  qint64 CreatedMs = 0, ModifiedMs = 0, AccessedMs = 0;
  bool IsDir() const { return Attr & faDirectory; }
  TDateTime Created() const;
  TDateTime Modified() const;
  TDateTime LastAccess() const;
};

class TLocation : public TVyPersistent {
public:
  TLocation() = default;
  TLocation(const QString& ADir, qint32 ADepth) : Dir(ADir), Depth(ADepth) {}
  QString ClassName() const override { return QStringLiteral("TLocation"); }
  QString Dir;       // empty: the current folder
  qint32 Depth = 0;  // -1 unlimited, 0 this folder only, n levels below it

protected:
  bool AssignTo(TPersistent& Dest) const override;
};

class TLocations : public TVyObjectList<TLocation> {
public:
  using TVyObjectList<TLocation>::Add;
  int Add(const QString& Dir) { return Add(Dir, DefaultDepth); }
  int Add(const QString& Dir, qint32 Depth) { return Add(std::make_unique<TLocation>(Dir, Depth)); }
  qint32 DefaultDepth = 0;
};

// A node of the folder tree built by a search.
class TFolderInfo {
public:
  TFolderInfo(const QString& ADir, const QString& ADirFull, int ADepth, TFolderInfo* AParent)
      : Dir(ADir), DirFull(ADirFull), Depth(ADepth), Parent(AParent)
  {
  }
  TFolderInfo(const TFolderInfo&) = delete;
  TFolderInfo& operator=(const TFolderInfo&) = delete;

  qint64 Files = 0;  // accepted directly in this folder
  qint64 Size = 0;
  QString Dir;
  QString DirFull;  // with trailing "/"
  int Depth = 0;
  TFolderInfo* Parent = nullptr;
  std::vector<std::unique_ptr<TFolderInfo>> Childs;
  qint64 SizeWithSubDirs = 0;
  qint64 FilesWithSubDirs = 0;
  bool Visible = true;  // false below the depth limit

  TFolderInfo* AddChild(const QString& ADir, const QString& ADirFull, int ADepth);
  // Pre-order walk: the first child, else the next sibling of the nearest
  // ancestor that has one.
  TFolderInfo* GetNext() const;
  TFolderInfo* GetNextSibling() const;
  bool IsFirstChild() const;
};

class TFindFile {
public:
  using TFoundEvent =
      std::function<void(TFindFile& Sender, const QString& Folder, const TFileInfo& FileInfo, qint64 FileSize)>;
  using TNewFolderEvent = std::function<void(TFindFile& Sender, const QString& Folder, bool& IgnoreFolder)>;
  using TNewFolderUpEvent = std::function<void(TFindFile& Sender, const QString& Folder, bool FolderIsIgnored)>;
  using TFilesListedEvent = std::function<void(TFindFile& Sender, const QString& Folder)>;
  using TQueryAbortEvent = std::function<void(TFindFile& Sender, bool& Abort)>;

  TFindFile();
  ~TFindFile();
  TFindFile(const TFindFile&) = delete;
  TFindFile& operator=(const TFindFile&) = delete;

  // Raises EFindFileError when the folder doesn't exist.
  void SetLocation(const QString& Value);
  QString Location() const { return FLocation; }
  bool SubDirs() const { return FolderDepth == -1; }
  void SetSubDirs(bool Value) { FolderDepth = Value ? -1 : 0; }

  void Execute();
  void Abort() { FAborted = true; }
  bool Aborted() const { return FAborted; }
  void ClearIgnore();

  const QStringList& Files() const { return FFiles; }
  TFolderInfo& Root() const { return *FRoot; }
  TFolderInfo* ActFolder() const { return FActFolder; }
  int LocationIndex() const { return FLocationIndex; }
  TLocations& Locations() { return FLocations; }

  // Options.
  QStringList IgnoreFile;        // names never accepted, without regard to case
  QStringList IgnoreFolder;      // folder names skipped with their contents
  QStringList IgnoreFolderPath;  // folders skipped when their path begins with one of these
  void* TagObj = nullptr;
  qint32 FolderDepth = 0;
  bool NewFolderAtLocation = false;
  bool NewFolderAtIgnore = false;
  TBoolean3 AttrArchive = blUnknown, AttrReadOnly = blUnknown, AttrSystem = blUnknown, AttrHidden = blUnknown,
            AttrSparseFile = blUnknown, AttrTemporary = blUnknown, AttrEncrypted = blUnknown,
            AttrCompressed = blUnknown, AttrReparsePoint = blUnknown, AttrOffline = blUnknown;
  TListFolders ListFolders = lfNone;
  bool FileSizeMinUse = false, FileSizeMaxUse = false;
  qint64 FileSizeMin = 0, FileSizeMax = 0;  // exclusive limits
  TFileDateType FileDateType = ftUnknown;
  bool FileDateMinUse = false, FileDateMaxUse = false;
  TDateTime FileDateMax = 0, FileDateMin = 0;  // inclusive limits, local time
  bool IgnoreRecycler = true;
  bool ListFolderFirst = false;
  QString FileMask;         // ";"-separated; empty means "*.*"
  QString FileMaskExclude;  // ";"-separated; "*" and "*.*" are ignored here
  bool CountSizeFilesInAllSubdirs = false;
  bool FillFiles = false;

  // Events.
  TFoundEvent OnFound;
  TNewFolderEvent OnNewFolder;
  TNewFolderUpEvent OnNewFolderUp;
  TFilesListedEvent OnFilesListed;
  TQueryAbortEvent OnQueryAbort;

private:
  struct TEntry;
  struct TDirId {
    quint64 Dev, Ino;
    friend bool operator==(const TDirId&, const TDirId&) = default;
    friend size_t qHash(const TDirId& Id, size_t Seed) noexcept { return qHashMulti(Seed, Id.Dev, Id.Ino); }
  };

  void DoSearch(const QString& Loc, qint32 Depth);
  void SearchIn(const QString& Loc, TFolderInfo& ThisFolder, quint64 ParentDev);
  void SearchSubFolders(const QString& Loc, TFolderInfo& ThisFolder, const std::vector<TEntry>& Entries,
                        quint64 ThisDev, bool AtMountRoot);
  bool ReadFolder(const QString& Loc, std::vector<TEntry>& Entries, TDirId& Self);
  bool Accept(const TEntry& Entry) const;
  bool AttrPasses(quint32 Attr) const;
  bool CheckAbort();

  QString FLocation;
  bool FAborted = false;
  TLocations FLocations;
  int FLocationIndex = 0;
  TFolderInfo* FActFolder = nullptr;
  std::unique_ptr<TFolderInfo> FRoot;
  QStringList FFiles;
  int ActDeep = 0;
  qint32 FCurDepthLimit = 0;
  QStringList FileMaskList, FileMaskListExclude;
  std::vector<TFolderInfo*> FoldersToRemove;
  QSet<TDirId> FVisited;
};
