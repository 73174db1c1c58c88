/*
 * Builds a table of the system's named shell folders ("%APPDATA%" and the like) from a
 * TSpecialFolders source and converts paths to and from the "%NAME%/rest" form with it. It also
 * derives the local and global settings folders from a stored choice of folder type, reads and
 * writes that choice either in a registry-backed ini or in UseAppDir.ini beside the program, and
 * creates the folders. MakeTheList fills FList, FValues and FVirtualNames; GetValues,
 * BuildShellName and ReplaceShellName read them, applying PathCase and, when SimulateNotFound is
 * set, the fallback table. LoadFromReg must run before GetDirLocal or GetDirGlobal with an
 * additional path, the CreateDir routines and IniName, since those throw until FRegLoaded is set.
 */
#include "storage/PBPathList.h"

#include "platform/FileNoCase.h"
#include "platform/SpecialFolders.h"
#include "storage/VYUtilIni.h"
#include "util/VYMessages.h"
#include "util/VYUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
// Separator used for every path built or trimmed here; backslashes are handled only in
// IsUNCShareRoot, PathToRegKey and section names.
const QChar kSep = QLatin1Char('/');
// The array index is the number passed to TSpecialFolders::FolderPath and DisplayName, so kNames
// and kDescriptions must both keep exactly this many entries in the same order.
const int kFolderCount = 62;

// Names and German descriptions by CSIDL number; "%%" marks unused numbers.
const char* const kNames[kFolderCount] = {"%DESKTOP%",
                                          "%INTERNET%",
                                          "%PROGRAMS%",
                                          "%CONTROLS%",
                                          "%PRINTERS%",
                                          "%PERSONAL%",
                                          "%FAVORITES%",
                                          "%STARTUP%",
                                          "%RECENT%",
                                          "%SENDTO%",
                                          "%BITBUCKET%",
                                          "%STARTMENU%",
                                          "%MYDOCUMENTS%",
                                          "%MYMUSIC%",
                                          "%MYVIDEO%",
                                          "%%",
                                          "%DESKTOPDIRECTORY%",
                                          "%DRIVES%",
                                          "%NETWORK%",
                                          "%NETHOOD%",
                                          "%FONTS%",
                                          "%TEMPLATES%",
                                          "%COMMON_STARTMENU%",
                                          "%COMMON_PROGRAMS%",
                                          "%COMMON_STARTUP%",
                                          "%COMMON_DESKTOPDIRECTORY%",
                                          "%APPDATA%",
                                          "%PRINTHOOD%",
                                          "%LOCAL_APPDATA%",
                                          "%ALTSTARTUP%",
                                          "%COMMON_ALTSTARTUP%",
                                          "%COMMON_FAVORITES%",
                                          "%INTERNET_CACHE%",
                                          "%COOKIES%",
                                          "%HISTORY%",
                                          "%COMMON_APPDATA%",
                                          "%WINDOWS%",
                                          "%SYSTEM%",
                                          "%PROGRAM_FILES%",
                                          "%MYPICTURES%",
                                          "%PROFILE%",
                                          "%SYSTEMX86%",
                                          "%PROGRAM_FILESX86%",
                                          "%PROGRAM_FILES_COMMON%",
                                          "%PROGRAM_FILES_COMMONX86%",
                                          "%COMMON_TEMPLATES%",
                                          "%COMMON_DOCUMENTS%",
                                          "%COMMON_ADMINTOOLS%",
                                          "%ADMINTOOLS%",
                                          "%CONNECTIONS%",
                                          "%%",
                                          "%%",
                                          "%%",
                                          "%COMMON_MUSIC%",
                                          "%COMMON_PICTURES%",
                                          "%COMMON_VIDEO%",
                                          "%RESOURCES%",
                                          "%RESOURCES_LOCALIZED%",
                                          "%COMMON_OEM_LINKS%",
                                          "%CDBURN_AREA%",
                                          "%%",
                                          "%COMPUTERSNEARME%"};

// Parallel to kNames by index; GetDescription returns the entry at the index where the name
// matched, and placeholder slots hold empty texts.
const char* const kDescriptions[kFolderCount] = {"Desktop",
                                                 "Internet",
                                                 "Programme",
                                                 "Systemsteuerung",
                                                 "Drucker",
                                                 "Eigene Dateien",
                                                 "Favoriten",
                                                 "Autostart",
                                                 "Zuletzt verwendete Dokumente",
                                                 "Senden an",
                                                 "Papierkorb",
                                                 "Startmenü",
                                                 "Eigene Dokumente",
                                                 "Eigene Musik",
                                                 "Eigene Videos",
                                                 "",
                                                 "Desktop-Verzeichnis",
                                                 "Arbeitsplatz",
                                                 "Netzwerk",
                                                 "Netzwerkumgebung",
                                                 "Schriftarten",
                                                 "Vorlagen",
                                                 "Alle Benutzer: Startmenü",
                                                 "Alle Benutzer: Programme",
                                                 "Alle Benutzer: Autostart",
                                                 "Alle Benutzer: Desktop",
                                                 "Anwendungsdaten",
                                                 "Druckumgebung",
                                                 "Lokale Anwendungsdaten",
                                                 "Autostart (nicht lokalisiert)",
                                                 "Alle Benutzer: Autostart (nicht lokalisiert)",
                                                 "Alle Benutzer: Favoriten",
                                                 "Temporäre Internetdateien",
                                                 "Cookies",
                                                 "Verlauf",
                                                 "Alle Benutzer: Anwendungsdaten",
                                                 "Windows",
                                                 "System",
                                                 "Programme-Verzeichnis",
                                                 "Eigene Bilder",
                                                 "Benutzerprofil",
                                                 "System (x86)",
                                                 "Programme (x86)",
                                                 "Gemeinsame Dateien",
                                                 "Gemeinsame Dateien (x86)",
                                                 "Alle Benutzer: Vorlagen",
                                                 "Alle Benutzer: Dokumente",
                                                 "Alle Benutzer: Verwaltung",
                                                 "Verwaltung",
                                                 "Netzwerkverbindungen",
                                                 "",
                                                 "",
                                                 "",
                                                 "Alle Benutzer: Musik",
                                                 "Alle Benutzer: Bilder",
                                                 "Alle Benutzer: Videos",
                                                 "Ressourcen",
                                                 "Lokalisierte Ressourcen",
                                                 "Alle Benutzer: OEM-Links",
                                                 "CD-Brennbereich",
                                                 "",
                                                 "Computer in der Nähe"};

// Folders without a path whose display names are listed instead.
const char* const kVirtual[] = {"%DESKTOP%",   "%INTERNET%",    "%CONTROLS%",    "%PRINTERS%",
                                "%BITBUCKET%", "%MYDOCUMENTS%", "%DRIVES%",      "%NETWORK%",
                                "%FONTS%",     "%PRINTHOOD%",   "%CONNECTIONS%", "%COMPUTERSNEARME%"};

// Where a missing folder falls back to (names spelt exactly).
const QHash<QString, QString>& FallBacks()
{
  // Built once on first use; lookups in GetValues are by exact, case-sensitive key, and the chains
  // end without cycles, for example %COMMON_ALTSTARTUP% goes to %ALTSTARTUP%, then to %STARTUP%.
  static const QHash<QString, QString> Table = [] {
    QHash<QString, QString> T;
    for (const char* N : {"%MYDOCUMENTS%", "%MYMUSIC%", "%MYVIDEO%", "%MYPICTURES%", "%COMMON_DOCUMENTS%"})
      T.insert(QString::fromLatin1(N), QStringLiteral("%PERSONAL%"));
    const char* const Pairs[][2] = {{"%COMMON_STARTMENU%", "%STARTMENU%"},
                                    {"%COMMON_PROGRAMS%", "%PROGRAMS%"},
                                    {"%COMMON_STARTUP%", "%STARTUP%"},
                                    {"%ALTSTARTUP%", "%STARTUP%"},
                                    {"%COMMON_DESKTOPDIRECTORY%", "%DESKTOPDIRECTORY%"},
                                    {"%COMMON_ALTSTARTUP%", "%ALTSTARTUP%"},
                                    {"%COMMON_FAVORITES%", "%FAVORITES%"},
                                    {"%COMMON_APPDATA%", "%APPDATA%"},
                                    {"%PROGRAM_FILES_COMMON%", "%PROGRAM_FILES%"},
                                    {"%PROGRAM_FILES_COMMONX86%", "%PROGRAM_FILESX86%"},
                                    {"%COMMON_TEMPLATES%", "%TEMPLATES%"},
                                    {"%COMMON_ADMINTOOLS%", "%ADMINTOOLS%"},
                                    {"%COMMON_MUSIC%", "%MYMUSIC%"},
                                    {"%COMMON_PICTURES%", "%MYPICTURES%"},
                                    {"%COMMON_VIDEO%", "%MYVIDEO%"},
                                    {"%RESOURCES_LOCALIZED%", "%RESOURCES%"}};
    for (const auto& P : Pairs)
      T.insert(QString::fromLatin1(P[0]), QString::fromLatin1(P[1]));
    return T;
  }();
  return Table;
}

// A UNC path counts as a share root when at most a server and a share name follow the leading two
// characters.
bool IsUNCShareRoot(const QString& Path)
{
  if (!IsUNC(Path))
    return false;
  // Example: "\\server\share" leaves "server\share", which splits into two parts, so it is a root;
  // "\\server\share\dir" gives three parts and is not.
  return Path.mid(2).split(QRegularExpression(QStringLiteral("[\\\\/]")), Qt::SkipEmptyParts).size() <= 2;
}

// Key names in the stored choice; the per-instance flag always lives in the plain "SettingsDir"
// section, while the folder choice uses "SettingsDir" plus AppVersion.
const QString kSettingsDir = QStringLiteral("SettingsDir");
const QString kPerInstance = QStringLiteral("SettingsPerInstance");
}

// ---------------------------------------------------------------- free routines

int SettingsDirToInt(TSettingsDirType Value) { return int(Value); }

// Any integer outside the range from sdSettingsCurrentUser to sdUserDefined, such as a corrupt
// stored value, falls back to sdSettingsCurrentUser.
TSettingsDirType IntToSettingsDir(int Value)
{
  return (Value >= sdSettingsCurrentUser && Value <= sdUserDefined) ? TSettingsDirType(Value) : sdSettingsCurrentUser;
}

QString DisplayPath(const QString& Path)
{
  // The empty path and the bare root stay as they are.
  if (Path.isEmpty() || Path == QLatin1String("/"))
    return Path;
  // A bare drive such as "C:" and a UNC share root get a trailing separator so they still name the
  // root.
  if ((HasDrive(Path) && Path.size() == 2) || IsUNCShareRoot(Path))
    return MustEndsWith(kSep, Path);
  if (HasDriveOnly(Path))
    return Path;
  // Any other path loses one trailing separator, so "C:/Data/" becomes "C:/Data".
  return Path.endsWith(kSep) ? Path.left(Path.size() - 1) : Path;
}

QString FullPath(const QString& Path) { return MustEndsWith(kSep, Path); }

QString UpperName(const QString& S)
{
  // Paths containing a drive separator are returned unchanged.
  if (S.contains(QLatin1String(":/")))
    return S;
  static const QString Breaks = QStringLiteral(" .,;-+*/?=()&!\\<>:_\"{|}[]%");
  QString R = S;
  // Each character is uppercased when it is first or follows one of the break characters and
  // lowercased otherwise, so "my file.TXT" becomes "My File.Txt".
  for (qsizetype I = 0; I < R.size(); ++I)
    R[I] = (I == 0 || Breaks.contains(R[I - 1])) ? R[I].toUpper() : R[I].toLower();
  // The extension part is then lowercased again, turning "My File.Txt" into "My File.txt".
  const QString Ext = ExtractFileExt(R);
  return R.left(R.size() - Ext.size()) + Ext.toLower();
}

// ---------------------------------------------------------------- the named folders

TPBPathList::TPBPathList(const TSpecialFolders* Folders)
    : ExeName(QFileInfo(QCoreApplication::applicationFilePath()).fileName())
{
  // A null Folders uses the system's folders; passing another source lets the table be built from
  // different paths.
  MakeTheList(Folders ? *Folders : TSpecialFolders::System());
}

TPBPathList::~TPBPathList() = default;

// Clears and refills the three tables; FList and FVirtualNames hold "NAME=value" lines, and
// FValues maps each name to the same path.
void TPBPathList::MakeTheList(const TSpecialFolders& Folders)
{
  FList.clear();
  FVirtualNames.clear();
  FValues.clear();
  for (int I = 0; I < kFolderCount; ++I) {
    const QString FolderName = QString::fromLatin1(kNames[I]);
    // Placeholder slots are skipped, so no "%%" entry ever appears in the tables.
    if (FolderName == QLatin1String("%%"))
      continue;
    // The loop index is passed as the folder number, which is why the kNames order must be kept.
    const QString Path = Folders.FolderPath(I);
    if (!Path.isEmpty()) {
      FList.append(FolderName + QLatin1Char('=') + DisplayPath(Path));
      FValues.insert(FolderName, DisplayPath(Path));
    } else if (ArrayIndexOf(QStringList(std::begin(kVirtual), std::end(kVirtual)), FolderName) >= 0) {
      const QString Display = Folders.DisplayName(I);
      if (!Display.isEmpty())
        FVirtualNames.append(FolderName + QLatin1Char('=') + Display);
    }
  }
  // %TEMP% is added only when the temporary folder exists and is not the current folder.
  const QString Temp = DisplayPath(Folders.TempPath());
  if (!Temp.isEmpty() && Temp != DisplayPath(Folders.CurrentPath())) {
    FList.append(QStringLiteral("%TEMP%=") + Temp);
    FValues.insert(QStringLiteral("%TEMP%"), Temp);
  }
  // Both lists are sorted; BuildShellName scans FList fully, so the order does not change its
  // longest-match result.
  FList.sort();
  FVirtualNames.sort();
}

QString TPBPathList::GetValues(const QString& FolderName) const
{
  // Keys are looked up through UpperCaseKey; the found path is cased by PathCase before the
  // emptiness test.
  QString Result = ChangeCase(FValues.value(UpperCaseKey(FolderName)));
  // Only with SimulateNotFound does a missing folder borrow its fallback's value, recursively;
  // names without a fallback, or whose chain ends empty, get the program folder.
  if (Result.isEmpty() && SimulateNotFound) {
    const auto It = FallBacks().constFind(FolderName);
    if (It != FallBacks().constEnd())
      return GetValues(It.value());
    Result = AppDir();
  }
  return Result;
}

QString TPBPathList::GetDescription(const QString& FolderName)
{
  // %TEMP% has no slot in kNames, so its description is handled first; the match is
  // case-insensitive.
  if (SameText(FolderName, QStringLiteral("%Temp%")))
    return QStringLiteral("Temporäre Dateien");
  for (int I = 0; I < kFolderCount; ++I)
    if (SameText(FolderName, QString::fromLatin1(kNames[I])) && FolderName != QLatin1String("%%"))
      return QString::fromUtf8(kDescriptions[I]);
  return QString();
}

QString TPBPathList::ChangeCase(const QString& FolderName) const
{
  // pcUpperName applies UpperName, which leaves paths containing ":/" unchanged.
  switch (PathCase) {
    case pcLower: return FolderName.toLower();
    case pcUpper: return FolderName.toUpper();
    case pcUpperName: return UpperName(FolderName);
    default: return FolderName;
  }
}

QString TPBPathList::BuildShellName(const QString& Path) const
{
  // Matching is case-insensitive because both the path and each folder value are compared through
  // UpperCaseKey.
  const QString Up = UpperCaseKey(Path);
  QString BestName;
  qsizetype BestLen = -1;
  for (const QString& Line : FList) {
    const QString FolderName = Line.left(Line.indexOf(QLatin1Char('=')));
    const QString Value = UpperCaseKey(GetValues(FolderName));
    if (Value.isEmpty() || !Up.startsWith(Value))
      continue;
    // The match must end at a separator or the path's end, so %PERSONAL% as "C:/Data/Docs" matches
    // "C:/Data/Docs/X" but not "C:/Data/Docs2".
    const bool Boundary = Up.size() == Value.size() || Up[Value.size()] == kSep || Value.endsWith(kSep);
    // The longest matching folder wins, so a nested named folder is chosen over its parent.
    if (Boundary && Value.size() > BestLen) {
      BestLen = Value.size();
      BestName = FolderName;
    }
  }
  // Example: "C:/Data/Docs/X" with %PERSONAL% "C:/Data/Docs" gives "%PERSONAL%" followed by the
  // cased "/X".
  if (BestLen >= 0)
    return BestName + ChangeCase(Path.mid(BestLen));
  // With no folder match, a path equal to a virtual folder's display name becomes its name; the
  // last matching line wins, and otherwise the path is returned unchanged.
  QString Virtual;
  for (const QString& Line : FVirtualNames) {
    QString FolderName, Display;
    if (SplitKeyValue(Line, FolderName, Display) && Display == Path)
      Virtual = FolderName;
  }
  return Virtual.isEmpty() ? Path : Virtual;
}

QString TPBPathList::ReplaceShellName(const QString& NamePath) const
{
  // Only text beginning with a name between two percent signs is replaced; anything else,
  // including an unclosed name, is returned as it is.
  if (!NamePath.startsWith(QLatin1Char('%')))
    return NamePath;
  const qsizetype End = NamePath.indexOf(QLatin1Char('%'), 1);
  if (End < 0)
    return NamePath;
  // The name keeps both percent signs, so "%APPDATA%/Foo" splits into "%APPDATA%" and "/Foo".
  const QString FolderName = NamePath.left(End + 1);
  QString Rest = NamePath.mid(End + 1);
  // One leading separator is dropped because FullPath adds one to the folder path.
  if (Rest.startsWith(kSep))
    Rest.remove(0, 1);
  // Example: "%APPDATA%/Foo" with a value of "C:/AppData" becomes "C:/AppData/" plus "Foo", and
  // DisplayPath then removes any trailing separator.
  const QString Path = GetValues(FolderName);
  if (!Path.isEmpty())
    return ChangeCase(DisplayPath(FullPath(Path) + Rest));
  // A name with no path but with a virtual entry is replaced by the whole display name, and any
  // rest after the name is dropped.
  for (const QString& Line : FVirtualNames) {
    QString Key, Display;
    if (SplitKeyValue(Line, Key, Display) && SameText(Key, FolderName))
      return Display;
  }
  return NamePath;
}

// ---------------------------------------------------------------- folders

void TPBPathList::AssertRegLoaded() const
{
  // Guards every path that depends on the stored choice read by LoadFromReg.
  if (!FRegLoaded)
    throw EAssertionFailed(Name + QStringLiteral(".LoadFromReg muss zuerst aufgerufen werden."));
}

QString TPBPathList::DirFor(TSettingsDirType DirType, const QString& UserDir, const QString& SubDir) const
{
  switch (DirType) {
    case sdSettingsCurrentUser:
    case sdSettingsAllUser: {
      const bool All = DirType == sdSettingsAllUser;
      // UseAppDataDir chooses between the application-data folders and the documents folders; both
      // pass through GetValues, so casing and fallbacks apply.
      const QString Base = UseAppDataDir
                               ? GetValues(All ? QStringLiteral("%COMMON_APPDATA%") : QStringLiteral("%APPDATA%"))
                               : GetValues(All ? QStringLiteral("%COMMON_DOCUMENTS%") : QStringLiteral("%PERSONAL%"));
      return ConcatPath(Base, SubDirDocSettings, SubDir);
    }
    case sdProg: return ConcatPath(AppDir(), SubDir);
    // The user-defined type returns the stored folder as it is, without SubDir.
    case sdUserDefined: return UserDir;
  }
  return QString();
}

QString TPBPathList::GetDirLocal(TSettingsDirType DirType) const { return DirFor(DirType, UserDirLocal, SubDirLocal); }

QString TPBPathList::GetDirGlobal(TSettingsDirType DirType) const
{
  return DirFor(DirType, UserDirGlobal, SubDirGlobal);
}

// Asserts first, then joins the folder for the current DirTypeLocal with AdditionalPath.
QString TPBPathList::GetDirLocal(const QString& AdditionalPath) const
{
  AssertRegLoaded();
  return ConcatPath(GetDirLocal(DirTypeLocal), AdditionalPath);
}

QString TPBPathList::GetDirGlobal(const QString& AdditionalPath) const
{
  AssertRegLoaded();
  return ConcatPath(GetDirGlobal(DirTypeGlobal), AdditionalPath);
}

bool TPBPathList::CreateFolder(const QString& Folder)
{
  // A folder on a drive that isn't there is not created.
  if (HasDrive(Folder) && !QDir(Folder.left(2) + kSep).exists())
    return false;
  // Yields false for an empty path; a path whose drive root is missing has already yielded false
  // above.
  if (Folder.isEmpty())
    return false;
  // An existing folder counts as success; otherwise the whole chain of parents is created.
  return QDir(Folder).exists() || QDir().mkpath(Folder);
}

QString TPBPathList::CreateDirLocal(const QString& AdditionalPath, const QString& FileName)
{
  const QString Folder = GetDirLocal(AdditionalPath);
  // The outcome is recorded in PathLocalExists, but the file path is returned even when the folder
  // could not be created.
  PathLocalExists = CreateFolder(Folder);
  return ConcatPath(Folder, FileName);
}

QString TPBPathList::CreateDirGlobal(const QString& AdditionalPath, const QString& FileName)
{
  const QString Folder = GetDirGlobal(AdditionalPath);
  PathGlobalExists = CreateFolder(Folder);
  return ConcatPath(Folder, FileName);
}

QString TPBPathList::GetIniExtension() const
{
  return IniFormat == sifXML ? QStringLiteral(".xml") : QStringLiteral(".ini");
}

QString TPBPathList::GetUseAppDirIni() const { return AppDirAnd(QStringLiteral("UseAppDir.ini")); }

QString TPBPathList::IniName()
{
  AssertRegLoaded();
  // A settings file named after the program with the format's extension, lying beside the program,
  // takes priority when it exists as a file.
  const QString BesideProgram = FindFileNoCase(AppDirAnd(ChangeFileExtVY(ExeName, GetIniExtension())));
  if (!BesideProgram.isEmpty() && QFileInfo(BesideProgram).isFile())
    return BesideProgram;
  // Otherwise the file "Settings" plus the extension in the local folder is used, and that folder
  // is created.
  return CreateDirLocal(QString(), QStringLiteral("Settings") + GetIniExtension());
}

// Unlike IniName, this always points into the local folder and creates it.
QString TPBPathList::IniExeName() { return CreateDirLocal(QString(), ChangeFileExtVY(ExeName, GetIniExtension())); }

QString TPBPathList::PathToRegKey(const QString& Section) const
{
  QString Key = AppDir();
  // Both kinds of separator become "|", so the program folder can serve as one key name, for
  // example "C:/Prog/App/" becomes "C:|Prog|App|".
  Key.replace(kSep, QLatin1Char('|')).replace(QLatin1Char('\\'), QLatin1Char('|'));
  // Trailing bars are removed, giving "C:|Prog|App" in the example above.
  while (Key.endsWith(QLatin1Char('|')))
    Key.chop(1);
  return ConcatPath(Section, Key, false);
}

// ---------------------------------------------------------------- the stored choice

void TPBPathList::LoadFromReg(const QString& MainKey)
{
  // Reads from a registry-backed ini that is freed on return; the output folders are discarded, no
  // new choice is applied, and folders are created.
  std::unique_ptr<TCustomIniFile> Reg = CreateRegistryProgData(MainKey);
  QString LocalOld, GlobalOld, LocalNew, GlobalNew;
  LoadFromReg(*Reg, LocalOld, GlobalOld, LocalNew, GlobalNew, false, false);
}

void TPBPathList::ReadOnlyActual(TCustomIniFile& Ini, QString& DirLocalActual, QString& DirGlobalActual,
                                 const QString& Section, bool CreateDirs)
{
  // Current values are the defaults, so a missing key keeps the value in memory; missing user
  // folders default to the program folder.
  DirTypeLocal = IntToSettingsDir(Ini.ReadInteger(Section, QStringLiteral("DirTypeLocal"), DirTypeLocal));
  UserDirLocal = Ini.ReadString(Section, QStringLiteral("UserDirLocal"), AppDir());
  DirTypeGlobal = IntToSettingsDir(Ini.ReadInteger(Section, QStringLiteral("DirTypeGlobal"), DirTypeGlobal));
  UserDirGlobal = Ini.ReadString(Section, QStringLiteral("UserDirGlobal"), AppDir());
  // Whether folders are created is chosen by CreateDirs; both branches depend on FRegLoaded
  // already being set.
  DirLocalActual = CreateDirs ? CreateDirLocal() : GetDirLocal();
  DirGlobalActual = CreateDirs ? CreateDirGlobal() : GetDirGlobal();
}

void TPBPathList::ReadNew(TCustomIniFile& Ini, const QString& Section)
{
  // Same scheme as ReadOnlyActual, but for the pending choice under the keys ending in "New".
  DirTypeLocalNew = IntToSettingsDir(Ini.ReadInteger(Section, QStringLiteral("DirTypeLocalNew"), DirTypeLocalNew));
  UserDirLocalNew = Ini.ReadString(Section, QStringLiteral("UserDirLocalNew"), AppDir());
  DirTypeGlobalNew = IntToSettingsDir(Ini.ReadInteger(Section, QStringLiteral("DirTypeGlobalNew"), DirTypeGlobalNew));
  UserDirGlobalNew = Ini.ReadString(Section, QStringLiteral("UserDirGlobalNew"), AppDir());
}

void TPBPathList::LoadFromReg(TCustomIniFile& Reg, QString& DirLocalOld, QString& DirGlobalOld, QString& DirLocalNew,
                              QString& DirGlobalNew, bool AUseDirsNew, bool ReadOnly)
{
  // Set before any folder is computed, because the calls below pass through AssertRegLoaded.
  FRegLoaded = true;
  UseDirsNew = AUseDirsNew;
  const QString Section = kSettingsDir + AppVersion;
  // Remembered as the old value so that SaveToReg can tell whether the per-instance mode changed.
  SettingsPerInstance = Reg.ReadInteger(kSettingsDir, kPerInstance, SettingsPerInstance ? 1 : 0) != 0;
  FSettingsPerInstanceOld = SettingsPerInstance;

  // "UseAppDir.ini" beside the program overrides the registry's choice.
  const QString UseAppDir = FindFileNoCase(GetUseAppDirIni());
  std::unique_ptr<TVyIni> File;
  TCustomIniFile* Source = &Reg;
  // In per-instance mode the section name carries the program folder, so several copies in
  // different folders keep separate choices.
  QString SourceSection = SettingsPerInstance ? PathToRegKey(Section) : Section;
  // UseAppDir.ini is read with the plain section name, whichever mode is set.
  if (!UseAppDir.isEmpty() && QFileInfo(UseAppDir).isFile()) {
    File = std::make_unique<TVyIni>(UseAppDir, IniFormat);
    File->SetSaveAtFree(false);
    Source = File.get();
    SourceSection = Section;
  }
  // The folders in use before any change are reported in DirLocalOld and DirGlobalOld.
  ReadOnlyActual(*Source, DirLocalOld, DirGlobalOld, SourceSection, false);

  // With UseDirsNew the pending choice is read and becomes the current one, the new folders are
  // reported, and, unless ReadOnly, the choice is saved and the folders are created.
  if (UseDirsNew) {
    ReadNew(*Source, SourceSection);
    DirTypeLocal = DirTypeLocalNew;
    UserDirLocal = UserDirLocalNew;
    DirTypeGlobal = DirTypeGlobalNew;
    UserDirGlobal = UserDirGlobalNew;
    // UseAppDir.ini is released before SaveToReg, which may rewrite or delete that same file.
    File.reset();
    if (ReadOnly) {
      DirLocalNew = GetDirLocal();
      DirGlobalNew = GetDirGlobal();
    } else {
      SaveToReg(Reg);
      DirLocalNew = CreateDirLocal();
      DirGlobalNew = CreateDirGlobal();
    }
  } else {
    // Without a new choice the new outputs stay empty and the pending fields mirror the current
    // ones, so a later save without changes keeps the same values.
    DirLocalNew.clear();
    DirGlobalNew.clear();
    DirTypeLocalNew = DirTypeLocal;
    UserDirLocalNew = UserDirLocal;
    DirTypeGlobalNew = DirTypeGlobal;
    UserDirGlobalNew = UserDirGlobal;
    if (!ReadOnly) {
      CreateDirLocal();
      CreateDirGlobal();
    }
  }
  // Without a new choice nothing moves.
  FPathLocalChanged = !DirLocalNew.isEmpty() && !SameDir(DirLocalOld, DirLocalNew);
  FPathGlobalChanged = !DirGlobalNew.isEmpty() && !SameDir(DirGlobalOld, DirGlobalNew);
}

void TPBPathList::SaveOnlyActual(const QString& Section, TCustomIniFile& Ini)
{
  // The types are stored as integers, and IntToSettingsDir on reading maps unknown values back to
  // the current-user type.
  Ini.WriteInteger(Section, QStringLiteral("DirTypeLocal"), SettingsDirToInt(DirTypeLocal));
  Ini.WriteString(Section, QStringLiteral("UserDirLocal"), UserDirLocal);
  Ini.WriteInteger(Section, QStringLiteral("DirTypeGlobal"), SettingsDirToInt(DirTypeGlobal));
  Ini.WriteString(Section, QStringLiteral("UserDirGlobal"), UserDirGlobal);
  // The per-instance flag goes into the plain section of the same ini as the folder choice.
  Ini.WriteInteger(kSettingsDir, kPerInstance, SettingsPerInstance ? 1 : 0);
}

// Writes the current choice under the non-instance section name, whatever SettingsPerInstance
// says.
void TPBPathList::BackupSave(TCustomIniFile& Ini) { SaveOnlyActual(kSettingsDir + AppVersion, Ini); }

void TPBPathList::WriteNew(TCustomIniFile& Ini, const QString& Section)
{
  Ini.WriteInteger(Section, QStringLiteral("DirTypeLocalNew"), SettingsDirToInt(DirTypeLocalNew));
  Ini.WriteString(Section, QStringLiteral("UserDirLocalNew"), UserDirLocalNew);
  Ini.WriteInteger(Section, QStringLiteral("DirTypeGlobalNew"), SettingsDirToInt(DirTypeGlobalNew));
  Ini.WriteString(Section, QStringLiteral("UserDirGlobalNew"), UserDirGlobalNew);
}

// Writes the pending choice either to UseAppDir.ini or to Reg and works out whether a restart is
// needed.
void TPBPathList::SaveToReg(TCustomIniFile& Reg)
{
  const QString Section = kSettingsDir + AppVersion;
  // Without UseDirsNew the pending values replace the current ones at once, so only a change of
  // the per-instance mode can then set FNeedRestart.
  if (!UseDirsNew) {
    DirTypeLocal = DirTypeLocalNew;
    UserDirLocal = UserDirLocalNew;
    DirTypeGlobal = DirTypeGlobalNew;
    UserDirGlobal = UserDirGlobalNew;
  }
  // A local folder beside the program is stored in UseAppDir.ini, with the plain section name,
  // rather than in Reg.
  if (DirTypeLocalNew == sdProg) {
    TVyIni Ini(GetUseAppDirIni(), sifANSI);
    SaveOnlyActual(Section, Ini);
    WriteNew(Ini, Section);
  } else {
    const QString UseAppDir = FindFileNoCase(GetUseAppDirIni());
    // Any other choice removes UseAppDir.ini, since LoadFromReg would otherwise keep reading it;
    // if removal fails the user is told and the values below are still written to Reg.
    if (!UseAppDir.isEmpty() && !QFile::remove(UseAppDir))
      ShowErrorMsg(QStringLiteral("Der Speicherort für die Einstellungen und/oder Ihre Daten wurde geändert. Diese "
                                  "Änderung konnte jedoch nicht durchgeführt werden, da die Datei \"%1\" nicht "
                                  "gelöscht werden konnte. Es werden die vorherigen Einstellungen genutzt.")
                       .arg(UseAppDir));
    const QString RegSection = SettingsPerInstance ? PathToRegKey(Section) : Section;
    SaveOnlyActual(RegSection, Reg);
    WriteNew(Reg, RegSection);
  }
  // True when the pending choice differs from the one in use or the per-instance mode changed
  // since LoadFromReg.
  FNeedRestart = DirTypeLocalNew != DirTypeLocal || UserDirLocalNew != UserDirLocal ||
                 DirTypeGlobalNew != DirTypeGlobal || UserDirGlobalNew != UserDirGlobal ||
                 SettingsPerInstance != FSettingsPerInstanceOld;
}
