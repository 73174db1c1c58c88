#pragma once
// Where the program keeps its settings and data: the special folders under
// symbolic names such as "%APPDATA%", the folder choice stored in the
// registry view (or in "UseAppDir.ini" beside the program), the local and
// global settings folders derived from it, and the settings file's name.

#include "storage/VYList.h"
#include "storage/VyIni.h"

#include <QHash>
#include <QStringList>
#include <memory>
#include <stdexcept>

class TCustomIniFile;
class TSpecialFolders;

enum TSettingsDirType { sdSettingsCurrentUser, sdSettingsAllUser, sdProg, sdUserDefined };
enum TPathCase { pcDontCare, pcLower, pcUpper, pcUpperName };

int SettingsDirToInt(TSettingsDirType Value);
TSettingsDirType IntToSettingsDir(int Value);  // unknown codes give sdSettingsCurrentUser
// Empty stays empty; a bare drive gets its separator; a root stays;
// otherwise one trailing "/" is removed.
QString DisplayPath(const QString& Path);
QString FullPath(const QString& Path);  // with one trailing "/"
// Every word capitalised, the rest lower-cased, the extension lower-cased;
// addresses (":/") are left alone.
QString UpperName(const QString& S);

class TPBPathList {
public:
  // Fills the named-folder lists from Folders (the desktop's own by default).
  explicit TPBPathList(const TSpecialFolders* Folders = nullptr);
  ~TPBPathList();
  TPBPathList(const TPBPathList&) = delete;
  TPBPathList& operator=(const TPBPathList&) = delete;

  QString Name = QStringLiteral("Paths");
  TPathCase PathCase = pcDontCare;
  bool SimulateNotFound = true;
  TVyIniFormat IniFormat = sifUnicode;
  bool UseAppDataDir = false;
  TSettingsDirType DirTypeLocal = sdProg;
  TSettingsDirType DirTypeGlobal = sdProg;
  TSettingsDirType DirTypeLocalNew = sdSettingsCurrentUser;
  TSettingsDirType DirTypeGlobalNew = sdSettingsAllUser;
  QString UserDirLocal, UserDirGlobal, UserDirLocalNew, UserDirGlobalNew;
  QString SubDirLocal, SubDirGlobal;
  QString SubDirDocSettings;  // e.g. "Brenholt/Movanto"
  bool SettingsPerInstance = false;
  QString AppVersion;
  QString ExeName;  // the program file's name without folder
  bool UseDirsNew = false;
  bool PathLocalExists = false;
  bool PathGlobalExists = false;

  bool NeedRestart() const { return FNeedRestart; }
  bool PathLocalChanged() const { return FPathLocalChanged; }
  bool PathGlobalChanged() const { return FPathGlobalChanged; }
  bool RegLoaded() const { return FRegLoaded; }

  // 'NAME=path' lines, sorted; VirtualNames: 'NAME=display name'.
  const QStringList& List() const { return FList; }
  const QStringList& VirtualNames() const { return FVirtualNames; }
  int Count() const { return int(FList.size()); }
  void MakeTheList(const TSpecialFolders& Folders);
  // The path of a named folder, falling back as configured.
  QString Values(const QString& FolderName) const { return GetValues(FolderName); }
  QString GetValues(const QString& FolderName) const;
  static QString GetDescription(const QString& FolderName);

  // Reads the folder choice from the program's registry key.
  void LoadFromReg(const QString& MainKey);
  void LoadFromReg(TCustomIniFile& Reg, QString& DirLocalOld, QString& DirGlobalOld, QString& DirLocalNew,
                   QString& DirGlobalNew, bool AUseDirsNew, bool ReadOnly);
  void SaveToReg(TCustomIniFile& Reg);
  void SaveOnlyActual(const QString& Section, TCustomIniFile& Ini);
  void BackupSave(TCustomIniFile& Ini);
  void ReadOnlyActual(TCustomIniFile& Ini, QString& DirLocalActual, QString& DirGlobalActual, const QString& Section,
                      bool CreateDirs);

  QString GetDirLocal(TSettingsDirType DirType) const;
  QString GetDirGlobal(TSettingsDirType DirType) const;
  QString GetDirLocal(const QString& AdditionalPath = QString()) const;
  QString GetDirGlobal(const QString& AdditionalPath = QString()) const;
  // The folder, created when missing, joined with FileName.
  QString CreateDirLocal(const QString& AdditionalPath = QString(), const QString& FileName = QString());
  QString CreateDirGlobal(const QString& AdditionalPath = QString(), const QString& FileName = QString());
  // The program file's name with the INI extension beside the program if it
  // exists, otherwise "Settings" + the extension in the local folder.
  QString IniName();
  QString IniExeName();
  QString GetIniExtension() const;
  QString GetUseAppDirIni() const;
  QString PathToRegKey(const QString& Section) const;

  QString BuildShellName(const QString& Path) const;
  QString ReplaceShellName(const QString& NamePath) const;
  QString ChangeCase(const QString& FolderName) const;
  void AssertRegLoaded() const;

private:
  QString DirFor(TSettingsDirType DirType, const QString& UserDir, const QString& SubDir) const;
  bool CreateFolder(const QString& Folder);
  void ReadNew(TCustomIniFile& Ini, const QString& Section);
  void WriteNew(TCustomIniFile& Ini, const QString& Section);

  QStringList FList, FVirtualNames;
  QHash<QString, QString> FValues;  // upper-cased name -> path
  bool FNeedRestart = false;
  bool FPathLocalChanged = false;
  bool FPathGlobalChanged = false;
  bool FRegLoaded = false;
  bool FSettingsPerInstanceOld = false;
};
