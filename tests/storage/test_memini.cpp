// The text format of settings files: parsing, encodings, saving and damaged files.
#include "common/ScriptedMessages.h"
#include "common/TempDir.h"
#include "storage/VyIni.h"
#include "storage/VyMemIni.h"

#include "platform/AtomicFile.h"

#include <gtest/gtest.h>
#include <qplatformdefs.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QTemporaryDir>
#include <csignal>

namespace {
// Encodes text the way the store saves it, in UTF-16 LE with its mark.
QByteArray Utf16LE(const QString& Text) { return TVyMemIniFile::EncodeText(Text, TIniEncoding::Utf16LE); }

// Reads the raw bytes and decodes them as the store would on loading.
QString FileText(const QString& Path) { return TVyMemIniFile::DecodeText(TTempDir::Read(Path)); }
}

TEST(IniText, ParsingRules)
{
  struct {
    const char* Name;
    const char* Text;
    const char* Section;
    const char* Key;
    const char* Expected;  // nullptr: the default
  } const Cases[] = {
      {"blanks around key and value", "[S]\n  Key  =  some value  \n", "S", "Key", "some value"},
      {"empty value is not the default", "[S]\nKey=\n", "S", "Key", ""},
      {"first duplicate key wins", "[S]\na=1\na=2\n", "S", "a", "1"},
      {"first duplicate section wins", "[S]\na=1\n[s]\na=2\n", "S", "a", "1"},
      {"keys ignore case", "[settings]\nWIDTH=5\n", "Settings", "width", "5"},
      {"line before the first header dropped", "x=1\n[S]\n", "S", "x", nullptr},
      {"comment dropped", "[S]\n;a=1\n", "S", ";a", nullptr},
      {"value split at first =", "[S]\nurl=a=b\n", "S", "url", "a=b"},
      {"quotes are part of the value", "[S]\nq=\"x\"\n", "S", "q", "\"x\""},
      {"header trimmed inside", "[  Spaced  ]\nk=v\n", "Spaced", "k", "v"},
      {"CR line ends", "[S]\ra=1\rb=2\r", "S", "b", "2"},
      {"CRLF line ends", "[S]\r\na=1\r\n", "S", "a", "1"},
      {"tabs and control characters trimmed", "\t[S]\t\n\x01k=\tv\x02\n", "S", "k", "v"},
      {"missing section", "[S]\na=1\n", "T", "a", nullptr},
  };
  for (const auto& C : Cases) {
    // An empty path gives an in-memory store; SetStrings loads the text without any file, and
    // "<def>" tells a default apart from an empty value.
    TVyIni Ini(QString(), sifUnicode);
    Ini.SetStrings(QString::fromUtf8(C.Text));
    const QString Got = Ini.ReadString(QString::fromUtf8(C.Section), QString::fromUtf8(C.Key), QStringLiteral("<def>"));
    EXPECT_EQ(Got, C.Expected ? QString::fromUtf8(C.Expected) : QStringLiteral("<def>")) << C.Name;
  }
}

TEST(IniText, SaveWritesNormalisedLinesAndKeepsDuplicatesAndBareLines)
{
  TTempDir Dir;
  const QString Path = Dir.Write(QStringLiteral("s.ini"),
                                 Utf16LE(QStringLiteral("stray\r\n; comment\r\n\r\n[Empty]\r\n[A]\r\n  k  =  v  \r\n"
                                                        "bare line\r\na=1\r\na=2\r\n[a]\r\nx=9\r\n")));
  {
    TVyIni Ini(Path);
    EXPECT_FALSE(Ini.SectionExists(QStringLiteral("Empty")));
    // The section has no keys, so SectionExists reports false; EraseSection then leaves the
    // [Empty] line, as the saved text shows.
    Ini.EraseSection(QStringLiteral("Empty"));  // not present as far as the store is concerned
    // Keys match without regard to case: this replaces the first duplicate "a=1", taking the new
    // spelling "A", while "a=2" stays.
    Ini.WriteString(QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("3"));
    QStringList Keys;
    // The bare line is listed as an empty key, in its place among the others.
    Ini.ReadSection(QStringLiteral("A"), Keys);
    EXPECT_EQ(Keys, (QStringList{QStringLiteral("k"), QString(), QStringLiteral("A"), QStringLiteral("a")}));
  }
  // Saved when the store is destroyed. The stray line, the comment and the blank line before the
  // first header are dropped, "  k  =  v  " is trimmed to "k=v", each section ends with a blank
  // line, and the second header [a] stays a section of its own.
  EXPECT_EQ(FileText(Path), QStringLiteral("[Empty]\r\n\r\n[A]\r\nk=v\r\nbare line\r\nA=3\r\na=2\r\n\r\n"
                                           "[a]\r\nx=9\r\n\r\n"));
  EXPECT_TRUE(TTempDir::Read(Path).startsWith("\xFF\xFE"));
}

TEST(IniText, EncodingsOnLoadAndSave)
{
  struct {
    const char* Name;
    QByteArray Bytes;
  } const Cases[] = {
      {"Windows-1252 without mark", QByteArray("[S]\r\nk=Gr\xFC\xDF\x65 \x80\r\n")},
      {"UTF-16 LE with mark", Utf16LE(QStringLiteral("[S]\r\nk=Grüße €\r\n"))},
      {"UTF-16 BE with mark", TVyMemIniFile::EncodeText(QStringLiteral("[S]\r\nk=Grüße €\r\n"), TIniEncoding::Utf16BE)},
      {"UTF-8 with mark", QByteArray("\xEF\xBB\xBF[S]\nk=Gr\xC3\xBC\xC3\x9F"
                                     "e \xE2\x82\xAC\n")},
  };
  for (const auto& C : Cases) {
    TTempDir Dir;
    const QString Path = Dir.Write(QStringLiteral("e.ini"), C.Bytes);
    {
      // Each of the four encodings must decode to the same text, whether it has a mark or not.
      TVyIni Ini(Path);
      EXPECT_EQ(Ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QString()), QStringLiteral("Grüße €"))
          << C.Name;
      // The write marks the store changed, so it is saved when it is destroyed.
      Ini.WriteString(QStringLiteral("S"), QStringLiteral("n"), QStringLiteral("1"));
    }
    // every store of the program saves UTF-16 LE with its mark
    EXPECT_EQ(TTempDir::Read(Path), Utf16LE(QStringLiteral("[S]\r\nk=Grüße €\r\nn=1\r\n\r\n"))) << C.Name;
  }
  // an ANSI store writes Windows-1252 without mark; characters outside it become "?"
  TTempDir Dir;
  const QString Path = Dir.Path(QStringLiteral("a.ini"));
  {
    TVyIni Ini(Path, sifANSI);
    Ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("Ä€ж"));
  }
  // In Windows-1252, "Ä" is 0xC4 and "€" is 0x80; "ж" has no code there and becomes "?".
  EXPECT_EQ(TTempDir::Read(Path), QByteArray("[S]\r\nk=\xC4\x80?\r\n\r\n"));
}

TEST(IniText, DamagedFilesLoadWithoutHarm)
{
  QByteArray Garbage;
  for (int I = 0; I < 65536; ++I)
    Garbage.append(char((I * 2654435761u) >> 13));
  QByteArray Huge100k;
  for (int I = 0; I < 100000; ++I)
    Huge100k += "[S" + QByteArray::number(I) + "]\r\nk=" + QByteArray::number(I) + "\r\n";
  // One value of 1 MiB, checked for its full length at the end.
  const QByteArray LongLine = "[S]\r\nk=" + QByteArray(1 << 20, 'x') + "\r\n";
  struct {
    const char* Name;
    QByteArray Bytes;
    const char* Section;
    const char* Expected;
  } const Cases[] = {
      {"binary garbage", Garbage, "none", "<def>"},
      {"odd-length UTF-16", Utf16LE(QStringLiteral("[S]\r\nk=v\r\n")) + "\x41", "S", "v"},
      {"only a mark", QByteArray("\xFF\xFE"), "S", "<def>"},
      {"NUL bytes", QByteArray("[S]\0\r\nk=v\0", 11), "S", "v"},
      {"100,000 sections", Huge100k, "S99999", "99999"},
      {"unpaired surrogate",
       Utf16LE(QStringLiteral("[S]\r\nk=")) + QByteArray("\x00\xD8", 2) + Utf16LE(QStringLiteral("x")).mid(2), "S",
       nullptr},
  };
  for (const auto& C : Cases) {
    TTempDir Dir;
    // The guard records every message box instead of showing it; each damaged file must load
    // without any box.
    TMessagesGuard Guard;
    TVyIni Ini(Dir.Write(QStringLiteral("d.ini"), C.Bytes));
    const QString V = Ini.ReadString(QString::fromUtf8(C.Section), QStringLiteral("k"), QStringLiteral("<def>"));
    if (C.Expected) {
      EXPECT_EQ(V, QString::fromUtf8(C.Expected)) << C.Name;
    }
    EXPECT_TRUE(Guard.Boxes.Shown.isEmpty()) << C.Name;
  }
  TTempDir Dir;
  TVyIni Long(Dir.Write(QStringLiteral("l.ini"), LongLine));
  EXPECT_EQ(Long.ReadString(QStringLiteral("S"), QStringLiteral("k"), QString()).size(), 1 << 20);
}

TEST(IniText, UnreadableFileOffersRetryThenFallsBackToDefaults)
{
  TTempDir Dir;
  const QString Path = Dir.Path(QStringLiteral("s.ini"));
  // A folder sits where the file should be, so the read fails.
  QDir().mkpath(Path);  // a folder where the file should be: it can't be read
  {
    TMessagesGuard Guard;
    // The answers are queued: Retry makes the store read again and fail again, then Cancel ends
    // the asking, which shows two boxes in all.
    Guard.Boxes.Answer(TMsgResult::Retry);
    Guard.Boxes.Answer(TMsgResult::Cancel);
    TVyIni Ini(Path);
    EXPECT_EQ(Ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("d")), QStringLiteral("d"));
    ASSERT_EQ(Guard.Boxes.Shown.size(), 2);
    EXPECT_TRUE(Guard.Boxes.Shown[0].Text.startsWith(QStringLiteral("Fehler beim Lesen der Einstellungs-Datei \"") +
                                                     Path + QStringLiteral("\".\r\n\r\nACHTUNG: ")));
    EXPECT_EQ(Guard.Boxes.Shown[0].Buttons, TMsgButtons::RetryCancel);
    // Stops the store from trying to save to the folder when it is destroyed.
    Ini.SetSaveAtFree(false);
  }
  {
    // the next store on the unchanged path asks no more
    TMessagesGuard Guard;
    TVyIni Ini(Path);
    EXPECT_EQ(Ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_TRUE(Guard.Boxes.Shown.isEmpty());
    Ini.SetSaveAtFree(false);
  }
  // A new file inside the folder changes what is at the path, and the next store asks again.
  Dir.Write(QStringLiteral("s.ini/changed"), QByteArray());
  {
    // the path changed: asked again; the user repairs the file while the
    // box is open, then chooses Retry
    TMessagesGuard Guard;
    Guard.Boxes.Answer(TMsgResult::Retry);
    // Runs while the box is open: the folder is replaced by a valid file, so the Retry read
    // succeeds.
    Guard.Boxes.OnShow = [&] {
      QDir(Path).removeRecursively();
      Dir.Write(QStringLiteral("s.ini"), Utf16LE(QStringLiteral("[S]\r\nk=ok\r\n")));
    };
    TVyIni Ini(Path);
    EXPECT_EQ(Ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QString()), QStringLiteral("ok"));
    EXPECT_EQ(Guard.Boxes.Shown.size(), 1);
  }
}

namespace {
// Limits the size of files this process may write, as a full disk would.
class TFileSizeLimit {
public:
  explicit TFileSizeLimit(rlim_t Bytes) : FBytes(Bytes)
  {
    // The old limit is kept, to be restored on Lift and on destruction.
    getrlimit(RLIMIT_FSIZE, &FOld);
    // Ignoring SIGXFSZ makes a write beyond the limit fail with an error instead of ending the
    // process.
    FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    Apply();
  }
  ~TFileSizeLimit()
  {
    Lift();
    std::signal(SIGXFSZ, FOldHandler);
  }
  void Apply()
  {
    rlimit L = FOld;
    // Only the soft limit is lowered; the hard limit stays as it was, so Lift can raise it again.
    L.rlim_cur = FBytes;
    setrlimit(RLIMIT_FSIZE, &L);
  }
  void Lift() { setrlimit(RLIMIT_FSIZE, &FOld); }

private:
  rlim_t FBytes;
  rlimit FOld{};
  void (*FOldHandler)(int) = nullptr;
};
}

TEST(IniText, FailedSaveKeepsTheOldFileWhole)
{
  TTempDir Dir;
  const QByteArray Old = Utf16LE(QStringLiteral("[Settings]\r\nIdleTime=20\r\n\r\n"));
  const QString Path = Dir.Write(QStringLiteral("Settings.ini"), Old);
  TMessagesGuard Guard;
  {
    TVyIni Ini(Path);
    // 20,000 keys of about 40 bytes each in UTF-16 give roughly 800 KB, far beyond the 64 KB
    // limit.
    for (int I = 0; I < 20000; ++I)
      Ini.WriteString(QStringLiteral("Big"), QString::number(I), QStringLiteral("value number %1").arg(I));
    TFileSizeLimit Limit(64 * 1024);  // the write breaks off after 64 KB of about 800 KB
    Guard.Boxes.Answer(TMsgResult::Cancel);
    Ini.UpdateFile();
    // The failed save leaves the store marked changed, so its data can still be written later.
    EXPECT_TRUE(Ini.IsChanged());
    ASSERT_EQ(Guard.Boxes.Shown.size(), 1);
    EXPECT_TRUE(Guard.Boxes.Shown[0].Text.startsWith(
        QStringLiteral("Fehler beim Speichern der Einstellungs-Datei \"") + Path +
        QStringLiteral("\".\r\n\r\nACHTUNG: Wenn Sie diese Meldung schließen oder Abbrechen wählen, werden Ihre "
                       "Programm-Einstellungen nicht gespeichert.\r\n\r\n")));
    // The old file is unchanged to the byte, and no partly written file is left beside it.
    EXPECT_EQ(TTempDir::Read(Path), Old);
    EXPECT_EQ(QDir(Dir.Path()).entryList(QDir::Files), QStringList{QStringLiteral("Settings.ini")});

    // Retry after space was freed writes the new file in full.
    Guard.Boxes.Answer(TMsgResult::Retry);
    // The limit is lifted while the second box is open, so the Retry write goes through in full.
    Guard.Boxes.OnShow = [&] { Limit.Lift(); };
    Ini.UpdateFile();
    EXPECT_EQ(Guard.Boxes.Shown.size(), 2);
    EXPECT_FALSE(Ini.IsChanged());
  }
  TVyIni Check(Path);
  EXPECT_EQ(Check.ReadString(QStringLiteral("Big"), QStringLiteral("19999"), QString()),
            QStringLiteral("value number 19999"));
  // Old keys survive the rewrite next to the 20,000 new ones.
  EXPECT_EQ(Check.ReadInteger(QStringLiteral("Settings"), QStringLiteral("IdleTime"), 0), 20);
}

namespace {
// About 8 KB of settings in UTF-16, the size of a usual settings file.
QByteArray SmallSettings()
{
  QString Text = QStringLiteral("[Settings]\r\nShowHealthDisclaimer=0\r\nIdleTime=20\r\n[ActivePause]\r\n");
  // Lines are added until there are at least 4000 characters, which is about 8 KB in UTF-16.
  for (int I = 0; Text.size() < 4000; ++I)
    Text += QStringLiteral("/home/user/Übungen/Aktivpause/Übung %1=1\r\n").arg(I);
  return Utf16LE(Text + QStringLiteral("\r\n"));
}

// Writes a little more than the file holds, through a store on Path; the
// box is answered with Cancel.
void SaveSomewhatMore(const QString& Path, TMessagesGuard& Guard)
{
  TVyIni Ini(Path);
  for (int I = 0; I < 60; ++I)
    Ini.WriteString(QStringLiteral("More"), QString::number(I), QStringLiteral("value %1").arg(I));
  Guard.Boxes.Answer(TMsgResult::Cancel);
  // The box is answered with Cancel, so Save must report failure.
  EXPECT_FALSE(Ini.Save());
}

QStringList FilesIn(const QString& Dir)
{
  // Hidden and system entries are included, so a leftover temporary file with a dot-name would
  // show.
  return QDir(Dir).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}
}

// A small file is written in one piece from a buffer: the failure shows
// only when the data reaches the disk at the end, and must stop the rename.
TEST(IniText, FullDiskLeavesASmallFileWholeAndSaysWhy)
{
  TTempDir Dir;
  const QByteArray Old = SmallSettings();
  const QString Path = Dir.Write(QStringLiteral("Settings.ini"), Old);
  TMessagesGuard Guard;
  {
    // The limit of 4096 bytes is below the size of the old file, so rewriting it must fail.
    TFileSizeLimit Limit(4096);
    SaveSomewhatMore(Path, Guard);
  }
  ASSERT_EQ(Guard.Boxes.Shown.size(), 1);
  // The box must end with the reason, here that the file exceeds the allowed file size.
  EXPECT_TRUE(Guard.Boxes.Shown[0].Text.endsWith(
      QStringLiteral("nicht gespeichert.\r\n\r\nDie Datei überschreitet die zulässige Dateigröße.")))
      << Guard.Boxes.Shown[0].Text.toStdString();
  // The old file is unchanged and no second file was left.
  EXPECT_EQ(TTempDir::Read(Path), Old);
  EXPECT_EQ(FilesIn(Dir.Path()), QStringList{QStringLiteral("Settings.ini")});
}

// The same on a really full file system: a 16 KB memory disk in a mount
// namespace of our own (skipped where the system allows none).
TEST(IniText, FullFileSystemNamesTheReason)
{
  TTempDir Dir;
  const QString Mount = Dir.Path(QStringLiteral("disk"));
  QDir().mkpath(Mount);
  const uid_t Uid = getuid();
  const gid_t Gid = getgid();
  // The child does all the work and returns its result as an exit code; _exit skips the test
  // framework's cleanup in the child. 77 means the system offered no namespaces.
  const pid_t Child = fork();
  ASSERT_GE(Child, 0);
  if (Child == 0) {
    // a single thread here, as a new user namespace needs
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
      _exit(77);
    const auto Put = [](const char* File, const QByteArray& Text) {
      QFile F(QString::fromLatin1(File));
      return F.open(QIODevice::WriteOnly) && F.write(Text) == Text.size();
    };
    // An unprivileged process must deny setgroups before it may write gid_map. Each map sends the
    // own id to itself, which then allows the tmpfs mount.
    if (!Put("/proc/self/setgroups", "deny") ||
        !Put("/proc/self/uid_map", QByteArray::number(Uid) + ' ' + QByteArray::number(Uid) + " 1") ||
        !Put("/proc/self/gid_map", QByteArray::number(Gid) + ' ' + QByteArray::number(Gid) + " 1") ||
        mount("tmpfs", QFile::encodeName(Mount).constData(), "tmpfs", 0, "size=16k") != 0)
      _exit(77);
    // The old file and the new content do not fit on the disk together.
    const QByteArray Old = SmallSettings();  // 2 of the disk's 4 pages
    QString Path = Mount + QStringLiteral("/Settings.ini");
    {
      QFile F(Path);
      if (!F.open(QIODevice::WriteOnly) || F.write(Old) != Old.size())
        _exit(2);
    }
    TMessagesGuard Guard;
    {
      TVyIni Ini(Path);
      for (int I = 0; I < 300; ++I)  // 3 pages more
        Ini.WriteString(QStringLiteral("More"), QString::number(I), QStringLiteral("value %1").arg(I));
      Guard.Boxes.Answer(TMsgResult::Cancel);
      // A save that reports success on a full disk is failure 3.
      if (Ini.Save())
        _exit(3);
    }
    if (Guard.Boxes.Shown.size() != 1)
      _exit(4);
    // The box must end with the disk-full reason.
    if (!Guard.Boxes.Shown[0].Text.endsWith(
            QStringLiteral("\r\n\r\nAuf dem Datenträger ist nicht genügend Speicherplatz vorhanden.")))
      _exit(5);
    if (TTempDir::Read(Path) != Old || FilesIn(Mount) != QStringList{QStringLiteral("Settings.ini")})
      _exit(6);
    _exit(0);
  }
  int Status = 0;
  waitpid(Child, &Status, 0);
  ASSERT_TRUE(WIFEXITED(Status));
  // 77 from the child turns into a skip, not a failure.
  if (WEXITSTATUS(Status) == 77)
    GTEST_SKIP() << "no user and mount namespace for a memory disk";
  EXPECT_EQ(WEXITSTATUS(Status), 0) << "1 write failed, 3 saved, 4 box count, 5 box text, 6 old file changed";
}

// A writable file in a folder the user may not write is written in place;
// with too little room for the new content the old one stays. Run by an
// ordinary user (root writes every folder).
TEST(IniText, FileInAReadOnlyFolderIsWrittenInPlace)
{
  const pid_t Child = fork();
  ASSERT_GE(Child, 0);
  if (Child == 0) {
    // As root, switches to 65534 so the folder permissions take effect; 77 means the switch
    // failed.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
      _exit(77);
    QTemporaryDir Dir(QDir::tempPath() + QStringLiteral("/mvt-ro-XXXXXX"));
    const QByteArray Old = SmallSettings();
    const QString Path = Dir.filePath(QStringLiteral("Settings.ini"));
    {
      QFile F(Path);
      if (!F.open(QIODevice::WriteOnly) || F.write(Old) != Old.size())
        _exit(2);
    }
    // Read and execute only: the folder allows no new file, so a save cannot create one beside the
    // old file.
    QFile::setPermissions(Dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    int Result = 0;
    TMessagesGuard Guard;
    {
      // Room for the old size plus 100 bytes, less than the larger content needs.
      TFileSizeLimit Limit(Old.size() + 100);
      SaveSomewhatMore(Path, Guard);
      if (Guard.Boxes.Shown.size() != 1 || TTempDir::Read(Path) != Old)
        Result = 3;
    }
    {
      TVyIni Ini(Path);
      // A small change that fits within the old size and is written in place.
      Ini.WriteString(QStringLiteral("Settings"), QStringLiteral("IdleTime"), QStringLiteral("7"));
      if (!Ini.Save())
        Result = 4;
    }
    TVyIni Check(Path);
    // ShowHealthDisclaimer=0 from the old content must still read as false, which shows that the
    // whole old text was kept.
    if (Check.ReadInteger(QStringLiteral("Settings"), QStringLiteral("IdleTime"), 0) != 7 ||
        Check.ReadBool(QStringLiteral("Settings"), QStringLiteral("ShowHealthDisclaimer"), true))
      Result = 5;
    if (FilesIn(Dir.path()) != QStringList{QStringLiteral("Settings.ini")})
      Result = 6;
    // Write permission is restored before the child exits.
    QFile::setPermissions(Dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    _exit(Result);
  }
  int Status = 0;
  waitpid(Child, &Status, 0);
  ASSERT_TRUE(WIFEXITED(Status));
  if (WEXITSTATUS(Status) == 77)
    GTEST_SKIP() << "no ordinary user to run as";
  EXPECT_EQ(WEXITSTATUS(Status), 0) << "3 full disk changed the file, 4 not saved, 5 content, 6 files left";
}

// A pipe where the settings file should be: one box, defaults, and the
// pipe stays (nothing would ever read what a settings file wrote there).
TEST(IniText, NonRegularFileIsLeftAlone)
{
  TTempDir Dir;
  const QString Path = Dir.Path(QStringLiteral("Settings.ini"));
  ASSERT_EQ(mkfifo(QFile::encodeName(Path).constData(), 0600), 0);
  TMessagesGuard Guard;
  // Three stores on the same pipe; only the first shows a box, and each reads the default.
  for (int Start = 0; Start < 3; ++Start) {
    TVyIni Ini(Path);
    EXPECT_EQ(Ini.ReadInteger(QStringLiteral("Settings"), QStringLiteral("IdleTime"), 20), 20);
    Ini.WriteInteger(QStringLiteral("Settings"), QStringLiteral("IdleTime"), 5);
  }
  EXPECT_EQ(Guard.Boxes.Shown.size(), 1);
  QT_STATBUF St;
  ASSERT_EQ(QT_LSTAT(QFile::encodeName(Path).constData(), &St), 0);
  EXPECT_TRUE(S_ISFIFO(St.st_mode));
  QString Error;
  // The atomic writer refuses a target that is not a regular file.
  EXPECT_FALSE(WriteFileAtomic(Path, "[S]\r\n", Error));
  EXPECT_TRUE(S_ISFIFO(St.st_mode));
}

// The list that AddSection hands out may be filled after a lookup of that
// section; keys added then are found.
TEST(IniText, SectionListFilledAfterALookup)
{
  TVyMemIniFile Ini{QString()};
  // The returned list is a reference into the store; every later lookup must see changes made
  // through it.
  QStringList& Lines = Ini.AddSection(QStringLiteral("S"));
  EXPECT_EQ(Ini.ReadString(QStringLiteral("S"), QStringLiteral("a"), QStringLiteral("-")), QStringLiteral("-"));
  Lines.append(QStringLiteral("a=1"));
  EXPECT_EQ(Ini.ReadString(QStringLiteral("S"), QStringLiteral("a"), QStringLiteral("-")), QStringLiteral("1"));
  // After "a=1" is replaced by "b=2", a is gone and b is found.
  Lines[0] = QStringLiteral("b=2");
  EXPECT_EQ(Ini.ReadString(QStringLiteral("S"), QStringLiteral("a"), QStringLiteral("-")), QStringLiteral("-"));
  EXPECT_EQ(Ini.ReadString(QStringLiteral("S"), QStringLiteral("b"), QStringLiteral("-")), QStringLiteral("2"));
  Ini.WriteString(QStringLiteral("S"), QStringLiteral("c"), QStringLiteral("3"));
  // WriteString appended "c=3"; the "c=0" put before it wins as the first duplicate.
  Lines.prepend(QStringLiteral("c=0"));
  EXPECT_EQ(Ini.ReadString(QStringLiteral("S"), QStringLiteral("c"), QStringLiteral("-")), QStringLiteral("0"));
}
