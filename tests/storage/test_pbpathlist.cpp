// Settings and data folders: named special folders and their fall-backs,
// the stored folder choice, the settings file's name and path texts.
#include "common/ScriptedMessages.h"
#include "common/TempDir.h"
#include "platform/SpecialFolders.h"
#include "storage/PBPathList.h"
#include "storage/VyIni.h"
#include "util/VYUtil.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QMap>

namespace {
// Special folders a test decides on.
class TFakeFolders : public TSpecialFolders {
public:
  // Folders missing from Paths come back as empty strings.
  QString FolderPath(int CSIDL) const override { return Paths.value(CSIDL); }
  // 17 is the folder whose display name appears as %DRIVES% in the tests below.
  QString DisplayName(int CSIDL) const override { return CSIDL == 17 ? QStringLiteral("Dieser PC") : QString(); }
  QString TempPath() const override { return QStringLiteral("/tmp"); }
  QString CurrentPath() const override { return QStringLiteral("/work"); }
  QMap<int, QString> Paths;
};

// Configured as the program's main window configures its component.
void ConfigureAsProgram(TPBPathList& P)
{
  P.UseAppDataDir = true;
  // All three folder types point to the current user's settings, and files go to SubDirDocSettings
  // below it.
  P.DirTypeLocal = P.DirTypeGlobal = P.DirTypeGlobalNew = sdSettingsCurrentUser;
  P.SubDirDocSettings = QStringLiteral("Brenholt/Movanto");
}

class PathListTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    // The program folder is moved into the temporary folder, so files beside the program can be
    // created and removed.
    SetAppDirForTesting(Tmp.Path(QStringLiteral("prog")));
    QDir().mkpath(Tmp.Path(QStringLiteral("prog")));
  }
  // Resets the program folder so later tests use the real one.
  void TearDown() override { SetAppDirForTesting(QString()); }
  // With an empty name the result is the program folder itself, ending in a slash, as the
  // chopped(1) further down shows.
  QString Prog(const QString& Name = QString()) const { return Tmp.Path(QStringLiteral("prog/") + Name); }
  void Load(TPBPathList& P, TCustomIniFile& Ini)
  {
    // Discarded outputs; only the settings the call leaves in P matter here.
    QString LO, GO, LN, GN;
    P.LoadFromReg(Ini, LO, GO, LN, GN, false, false);
  }
  TTempDir Tmp;
  // An in-memory store with no file behind it.
  TVyIni Reg{QString(), sifUnicode};  // stands in for the registry key
};
}

TEST_F(PathListTest, DefaultSettingsFileInConfigHome)
{
  TPBPathList P;
  ConfigureAsProgram(P);
  try {
    // Every folder operation raises EAssertionFailed until LoadFromReg has run.
    P.IniName();
    FAIL() << "folder operations need LoadFromReg first";
  } catch (const EAssertionFailed& E) {
    EXPECT_EQ(E.Message(), QStringLiteral("Paths.LoadFromReg muss zuerst aufgerufen werden."));
  }
  P.LoadFromReg(QStringLiteral("Software\\Brenholt\\Movanto"));
  const QString Config = qEnvironmentVariable("XDG_CONFIG_HOME");
  // With the app-data folder in use, the file lands in the configuration home below
  // SubDirDocSettings, and the folder is created.
  EXPECT_EQ(P.IniName(), Config + QStringLiteral("/Brenholt/Movanto/Settings.ini"));
  EXPECT_TRUE(QDir(Config + QStringLiteral("/Brenholt/Movanto")).exists());
  EXPECT_TRUE(P.PathLocalExists);
  EXPECT_FALSE(P.PathLocalChanged());
  // Changing the format only changes the file's extension.
  P.IniFormat = sifXML;
  EXPECT_TRUE(P.IniName().endsWith(QLatin1String("/Settings.xml")));
}

TEST_F(PathListTest, ProgramNamedIniBesideTheProgramWins)
{
  TPBPathList P;
  ConfigureAsProgram(P);
  P.ExeName = QStringLiteral("movanto");
  P.UserDirLocal = Tmp.Path(QStringLiteral("nie"));
  Reg.WriteInteger(QStringLiteral("SettingsDir"), QStringLiteral("DirTypeLocal"), 3);
  Reg.WriteString(QStringLiteral("SettingsDir"), QStringLiteral("UserDirLocal"), Tmp.Path(QStringLiteral("nie")));
  QString LO, GO, LN, GN;
  P.LoadFromReg(Reg, LO, GO, LN, GN, false, true);
  // Created only after loading: IniName checks for the file when it is called, and the name
  // matches the program name without regard to case.
  Tmp.Write(QStringLiteral("prog/Movanto.INI"), "");
  EXPECT_EQ(P.IniName(), Prog(QStringLiteral("Movanto.INI")));
  // Registry code 3 with UserDirLocal would point to "nie", but the file beside the program wins
  // and that folder is never created.
  EXPECT_FALSE(QDir(Tmp.Path(QStringLiteral("nie"))).exists()) << "no folder is created";
}

TEST_F(PathListTest, StoredFolderChoice)
{
  struct {
    int Code;
    bool UseAppDirIni;
    QString Expected;
  } const Cases[] = {
      {3, false, QStringLiteral("Daten/Settings.ini")},
      {7, false, QStringLiteral("cfg/Brenholt/Movanto/Settings.ini")},  // unknown codes mean the current user
      {2, false, QStringLiteral("prog/Settings.ini")},
      {3, true, QStringLiteral("Beside/Settings.ini")},  // the file beside the program overrides the registry
  };
  TFakeFolders F;
  // 26 is the folder the current-user cases below resolve to.
  F.Paths[26] = Tmp.Path(QStringLiteral("cfg"));
  for (const auto& C : Cases) {
    TVyIni R(QString(), sifUnicode);
    R.WriteInteger(QStringLiteral("SettingsDir"), QStringLiteral("DirTypeLocal"), C.Code);
    R.WriteString(QStringLiteral("SettingsDir"), QStringLiteral("UserDirLocal"), Tmp.Path(QStringLiteral("Daten")));
    // Removed before every case, so a file left by an earlier case does not change the next.
    QFile::remove(Prog(QStringLiteral("UseAppDir.ini")));
    if (C.UseAppDirIni)
      Tmp.Write(QStringLiteral("prog/UseAppDir.ini"), "[SettingsDir]\r\nDirTypeLocal=3\r\nUserDirLocal=" +
                                                          Tmp.Path(QStringLiteral("Beside")).toUtf8() + "\r\n");
    // A fresh list per case, reading its folders from the fakes.
    TPBPathList P(&F);
    ConfigureAsProgram(P);
    Load(P, R);
    EXPECT_EQ(P.IniName(), Tmp.Path(C.Expected)) << C.Code;
  }
}

TEST_F(PathListTest, SavingTheChoice)
{
  TPBPathList P;
  ConfigureAsProgram(P);
  Load(P, Reg);
  EXPECT_FALSE(P.NeedRestart());

  // A folder beside the program goes to "UseAppDir.ini".
  P.DirTypeLocalNew = sdProg;
  // Saving a new choice makes NeedRestart true, because the choice only applies at the next start.
  P.UseDirsNew = true;
  P.SaveToReg(Reg);
  EXPECT_TRUE(P.NeedRestart());
  TVyIni File(Prog(QStringLiteral("UseAppDir.ini")), sifANSI);
  // The new type sdProg is stored as 2, while the type in use stays 0 until the next start.
  EXPECT_EQ(File.ReadInteger(QStringLiteral("SettingsDir"), QStringLiteral("DirTypeLocalNew"), -1), 2);
  EXPECT_EQ(File.ReadInteger(QStringLiteral("SettingsDir"), QStringLiteral("DirTypeLocal"), -1), 0);

  // Any other choice removes that file and goes to the registry.
  P.DirTypeLocalNew = sdUserDefined;
  P.UserDirLocalNew = Tmp.Path(QStringLiteral("Daten"));
  P.SaveToReg(Reg);
  EXPECT_FALSE(QFile::exists(Prog(QStringLiteral("UseAppDir.ini"))));
  EXPECT_EQ(Reg.ReadInteger(QStringLiteral("SettingsDir"), QStringLiteral("DirTypeLocalNew"), -1), 3);
  EXPECT_EQ(Reg.ReadString(QStringLiteral("SettingsDir"), QStringLiteral("UserDirLocalNew"), QString()),
            Tmp.Path(QStringLiteral("Daten")));

  // The new choice takes effect at the next start.
  TPBPathList Next;
  ConfigureAsProgram(Next);
  QString LO, GO, LN, GN;
  // The fifth argument is true here, and the expected values show the stored new choice applied:
  // DirTypeLocal becomes sdUserDefined, LN gets the folder, and the folder is created.
  Next.LoadFromReg(Reg, LO, GO, LN, GN, true, false);
  EXPECT_EQ(Next.DirTypeLocal, sdUserDefined);
  EXPECT_EQ(LN, Tmp.Path(QStringLiteral("Daten")));
  EXPECT_TRUE(Next.PathLocalChanged());
  EXPECT_TRUE(QDir(Tmp.Path(QStringLiteral("Daten"))).exists());

  // A "UseAppDir.ini" that can't be removed is reported; the registry is written anyway.
  QDir().mkpath(Prog(QStringLiteral("UseAppDir.ini")));
  TMessagesGuard Guard;
  P.UserDirLocalNew = Tmp.Path(QStringLiteral("Anders"));
  P.SaveToReg(Reg);
  ASSERT_EQ(Guard.Boxes.Shown.size(), 1);
  EXPECT_TRUE(Guard.Boxes.Shown[0].Text.contains(
      QStringLiteral("da die Datei \"%1\" nicht gelöscht werden konnte").arg(Prog(QStringLiteral("UseAppDir.ini")))));
  EXPECT_EQ(Reg.ReadString(QStringLiteral("SettingsDir"), QStringLiteral("UserDirLocalNew"), QString()),
            Tmp.Path(QStringLiteral("Anders")));
}

TEST_F(PathListTest, PerInstanceSettingsUseTheProgramFolderAsSubKey)
{
  TPBPathList P;
  EXPECT_EQ(P.PathToRegKey(QStringLiteral("SettingsDir")),
            QStringLiteral("SettingsDir/") + Prog().chopped(1).replace(QLatin1Char('/'), QLatin1Char('|')));
  Reg.WriteString(QStringLiteral("SettingsDir"), QStringLiteral("SettingsPerInstance"), QStringLiteral("1"));
  // Per instance, the value in the program's subkey (2) wins over the one in the main key (3).
  Reg.WriteInteger(P.PathToRegKey(QStringLiteral("SettingsDir")), QStringLiteral("DirTypeLocal"), 2);
  Reg.WriteInteger(QStringLiteral("SettingsDir"), QStringLiteral("DirTypeLocal"), 3);
  Load(P, Reg);
  EXPECT_TRUE(P.SettingsPerInstance);
  EXPECT_EQ(P.DirTypeLocal, sdProg);
}

TEST_F(PathListTest, NamedFoldersFallBack)
{
  TFakeFolders F;
  F.Paths[5] = QStringLiteral("/home/u/Dokumente");
  F.Paths[13] = QStringLiteral("/home/u/Musik/");
  F.Paths[26] = QStringLiteral("/home/u/.config");
  TPBPathList P(&F);
  // Only folders that have a path are listed, sorted by name; the trailing slash of Musik is
  // dropped, and %TEMP% comes from TempPath.
  EXPECT_EQ(P.List(), QStringList({"%APPDATA%=/home/u/.config", "%MYMUSIC%=/home/u/Musik",
                                   "%PERSONAL%=/home/u/Dokumente", "%TEMP%=/tmp"}));
  EXPECT_EQ(P.VirtualNames(), QStringList({"%DRIVES%=Dieser PC"}));
  struct {
    const char* Name;
    QString Expected;
  } const Cases[] = {{"%COMMON_MUSIC%", QStringLiteral("/home/u/Musik")},
                     {"%mymusic%", QStringLiteral("/home/u/Musik")},  // looked up without regard to case,
                     {"%common_music%", QString()},                   // but fall-backs need the exact spelling
                     {"%COMMON_PICTURES%", QStringLiteral("/home/u/Dokumente")},
                     {"%COMMON_APPDATA%", QStringLiteral("/home/u/.config")},
                     {"%FONTS%", QString()}};
  for (const auto& C : Cases)
    EXPECT_EQ(P.GetValues(QString::fromUtf8(C.Name)), C.Expected.isEmpty() ? AppDir() : C.Expected) << C.Name;
  F.Paths.remove(13);
  // MakeTheList rebuilds from the fakes, so removed folders take effect: %COMMON_MUSIC% falls back
  // to the documents folder, then to the program folder.
  P.MakeTheList(F);
  EXPECT_EQ(P.GetValues(QStringLiteral("%COMMON_MUSIC%")), QStringLiteral("/home/u/Dokumente"));
  F.Paths.remove(5);
  P.MakeTheList(F);
  EXPECT_EQ(P.GetValues(QStringLiteral("%COMMON_MUSIC%")), AppDir());
  P.SimulateNotFound = false;
  // With SimulateNotFound off, a name that cannot be resolved gives an empty string instead of the
  // program folder.
  EXPECT_EQ(P.GetValues(QStringLiteral("%COMMON_MUSIC%")), QString());

  // Descriptions are looked up without regard to case, and the COMMON_ names get an "Alle
  // Benutzer: " prefix.
  EXPECT_EQ(TPBPathList::GetDescription(QStringLiteral("%appdata%")), QStringLiteral("Anwendungsdaten"));
  EXPECT_EQ(TPBPathList::GetDescription(QStringLiteral("%COMMON_APPDATA%")),
            QStringLiteral("Alle Benutzer: Anwendungsdaten"));
  EXPECT_EQ(TPBPathList::GetDescription(QStringLiteral("%Temp%")), QStringLiteral("Temporäre Dateien"));
}

TEST_F(PathListTest, ShellNamesRoundTrip)
{
  TFakeFolders F;
  F.Paths[26] = QStringLiteral("/home/u/.config");
  F.Paths[40] = QStringLiteral("/home/u");
  TPBPathList P(&F);
  // /home/u/.config lies under both %APPDATA% and %PROFILE%; the deeper match is used.
  EXPECT_EQ(P.BuildShellName(QStringLiteral("/home/u/.config/Brenholt")), QStringLiteral("%APPDATA%/Brenholt"));
  EXPECT_EQ(P.ReplaceShellName(QStringLiteral("%APPDATA%/Brenholt")), QStringLiteral("/home/u/.config/Brenholt"));
  EXPECT_EQ(P.BuildShellName(QStringLiteral("/home/u/.configX")), QStringLiteral("%PROFILE%/.configX"))
      << "only at a folder boundary";
  EXPECT_EQ(P.BuildShellName(QStringLiteral("/home/u")), QStringLiteral("%PROFILE%"));
  // The display name of %DRIVES% maps back to its name.
  EXPECT_EQ(P.BuildShellName(QStringLiteral("Dieser PC")), QStringLiteral("%DRIVES%"));
  EXPECT_EQ(P.BuildShellName(QStringLiteral("/srv")), QStringLiteral("/srv"));
  // %DRIVES% has no path, so while SimulateNotFound is on it becomes the program folder without
  // its trailing slash.
  EXPECT_EQ(P.ReplaceShellName(QStringLiteral("%DRIVES%")), AppDir().chopped(1)) << "missing folders fall back";
  P.SimulateNotFound = false;
  EXPECT_EQ(P.ReplaceShellName(QStringLiteral("%DRIVES%")), QStringLiteral("Dieser PC"));
  // Unknown names and plain paths pass through unchanged.
  EXPECT_EQ(P.ReplaceShellName(QStringLiteral("%UNBEKANNT%/x")), QStringLiteral("%UNBEKANNT%/x"));
  EXPECT_EQ(P.ReplaceShellName(QStringLiteral("/etc")), QStringLiteral("/etc"));
}

TEST(PathTexts, DisplayFullAndUpperName)
{
  struct {
    const char* In;
    const char* Display;
  } const Cases[] = {{"", ""},
                     {"C:", "C:/"},
                     {"C:/", "C:/"},
                     {"C:/Temp/", "C:/Temp"},
                     {"/", "/"},
                     {"/home/u/", "/home/u"},
                     {"//server/share", "//server/share/"}};
  // A trailing slash is dropped except at a root: a bare drive gains one, and a server share gains
  // one.
  for (const auto& C : Cases)
    EXPECT_EQ(DisplayPath(QString::fromUtf8(C.In)), QString::fromUtf8(C.Display)) << C.In;
  EXPECT_EQ(FullPath(QStringLiteral("/a")), QStringLiteral("/a/"));
  EXPECT_EQ(FullPath(QString()), QString());
  // Each word starts upper case with the rest lower case, also after "-", and the extension
  // becomes lower case.
  EXPECT_EQ(UpperName(QStringLiteral("mEINE dATEN/bild-NEU.JPG")), QStringLiteral("Meine Daten/Bild-Neu.jpg"));
  // Text with "://" is left as it is.
  EXPECT_EQ(UpperName(QStringLiteral("http://X.de/A")), QStringLiteral("http://X.de/A"));
  EXPECT_EQ(IntToSettingsDir(3), sdUserDefined);
  // A value outside the known codes maps to the current user.
  EXPECT_EQ(IntToSettingsDir(-1), sdSettingsCurrentUser);
}
