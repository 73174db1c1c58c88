// Exercise catalogues: loading folder trees with descriptors, icons and
// sounds, IDs, numbering of unnamed exercises, the rotation deck and its
// cleaning, fitness-tip pages and the six catalogues.
#include "catalogue/Exercise.h"
#include "common/TempDir.h"
#include "storage/Settings.h"
#include "storage/VyIni.h"
#include "util/VYUtil.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QSet>

namespace {
// Builds a descriptor's INI text with CRLF line ends: the [MvtExercise] section, a Title line,
// then Extra verbatim, so any extra keys must carry their own CRLF endings.
QByteArray Descriptor(const char* Title, const char* Extra = "")
{
  return QByteArray("[MvtExercise]\r\nTitle=") + Title + "\r\n" + Extra;
}

// Each test gets its own temporary directory in Tmp, and Settings.ini inside it is the settings
// file from which LoadFromDir reads check marks and the deck.
class CatalogueTest : public ::testing::Test {
protected:
  QString P(const QString& Rel) const { return Tmp.Path(Rel); }
  QString Settings() const { return Tmp.Path(QStringLiteral("Settings.ini")); }
  void WriteSettings(const QByteArray& Text) const { Tmp.Write(QStringLiteral("Settings.ini"), Text); }
  // Appends to L the exercises found under Dir, with "ActivePause" as the settings section. Own
  // switches both the category to CATEGORY_OWN and the user flag, so one list can mix program and
  // own folders.
  void Load(TExerciseList& L, const QString& Dir, const QString& Mask = MASK_EXERCISES,
            TExerciseType Type = etActivePause, bool Own = false) const
  {
    L.LoadFromDir(P(Dir), Mask, QStringLiteral("ActivePause"), Settings(),
                  Own ? CATEGORY_OWN : QStringLiteral("Movanto"), Type, Own);
  }
  // Collects captions in list order so that a whole load can be compared against one expected
  // list.
  static QStringList Captions(const TExerciseList& L)
  {
    QStringList C;
    for (TExercise* E : L)
      C.append(E->Caption());
    return C;
  }
  TTempDir Tmp;
};
}

TEST_F(CatalogueTest, MediaWithDescriptorIconAndSound)
{
  Tmp.Write(QStringLiteral("ap/Nacken.jpg"), "jpg");
  Tmp.Write(QStringLiteral("ap/Nacken.ini"),
            Descriptor("Nacken", "Category=Hals\r\nText=Kopf<br>drehen\r\nTimer=1\r\nFullScreen=ja\r\n"));
  Tmp.Write(QStringLiteral("ap/Nacken_icon.bmp"), "bmp");
  // Copied from a case-insensitive system: the derived names differ in case.
  Tmp.Write(QStringLiteral("ap/Rücken.PNG"), "png");
  Tmp.Write(QStringLiteral("ap/RÜCKEN.INI"), Descriptor("R\xFC"
                                                        "cken"));  // Windows-1252
  Tmp.Write(QStringLiteral("ap/rücken_ICON.bmp"), "bmp");
  Tmp.Write(QStringLiteral("ap/Rücken.Mp3"), "mp3");

  TExerciseList L;
  Load(L, QStringLiteral("ap"));
  ASSERT_EQ(L.Count(), 2);
  const TExercise& N = *L[0];
  EXPECT_EQ(N.Caption(), QStringLiteral("Nacken"));
  EXPECT_EQ(N.Category(), QStringLiteral("Hals"));
  EXPECT_EQ(N.Text(), QStringLiteral("Kopf<br>drehen"));
  EXPECT_TRUE(N.Timer());
  EXPECT_FALSE(N.FullScreen()) << "only \"1\" is true";
  EXPECT_EQ(N.FileName(), P(QStringLiteral("ap/Nacken.jpg")));
  EXPECT_EQ(N.IconFile(), P(QStringLiteral("ap/Nacken_icon.bmp")));
  // No Nacken sound file exists, so the name is built from the media base name plus a lowercase
  // .mp3; for Rücken the file found on disk is returned with its own case.
  EXPECT_EQ(N.InstructionsSoundFileName(), P(QStringLiteral("ap/Nacken.mp3"))) << "named even when missing";
  // The ID is the media path without its extension.
  EXPECT_EQ(N.ID(), P(QStringLiteral("ap/Nacken")));
  EXPECT_EQ(N.ExerciseType(), etActivePause);
  EXPECT_TRUE(N.Active());
  EXPECT_FALSE(N.IsFromUser());

  const TExercise& R = *L[1];
  EXPECT_EQ(R.Caption(), QStringLiteral("Rücken"));
  // Rücken's descriptor has no Category key, so the category falls back to the one passed to Load.
  EXPECT_EQ(R.Category(), QStringLiteral("Movanto"));
  EXPECT_EQ(R.IconFile(), P(QStringLiteral("ap/rücken_ICON.bmp")));
  EXPECT_EQ(R.InstructionsSoundFileName(), P(QStringLiteral("ap/Rücken.Mp3")));
  EXPECT_EQ(L.Count(), 2) << "neither icons nor the used descriptors are exercises";
}

TEST_F(CatalogueTest, DescriptorsWithoutMedia)
{
  // Tipp1 has an empty title and no media file beside it, so it gets a numbered caption and an
  // empty FileName. Leer lacks the [MvtExercise] section, and Ohne has that section empty.
  Tmp.Write(QStringLiteral("ft/Tipp1.ini"), Descriptor("", "Text=Trinken Sie Wasser.\r\n"));
  Tmp.Write(QStringLiteral("ft/Leer.ini"), "[Anderes]\r\nTitle=x\r\n");
  Tmp.Write(QStringLiteral("ft/Ohne.ini"), "[MvtExercise]\r\n");
  TExerciseList L;
  Load(L, QStringLiteral("ft"));
  ASSERT_EQ(L.Count(), 1) << "a descriptor without its section (or with an empty one) is ignored";
  EXPECT_EQ(L[0]->Text(), QStringLiteral("Trinken Sie Wasser."));
  EXPECT_EQ(L[0]->Caption(), QStringLiteral("Übung 1"));
  EXPECT_TRUE(L[0]->FileName().isEmpty());
  EXPECT_EQ(L[0]->InstructionsSoundFileName(), P(QStringLiteral("ft/Tipp1.mp3")));
}

TEST_F(CatalogueTest, FitnessTipPagesVaryBetweenLoads)
{
  Tmp.Write(QStringLiteral("FitnessTip/Tipp1.ini"), Descriptor("Wasser"));
  QSet<QString> Pages;
  // With one choice among three pages per load, forty loads make it very unlikely that every load
  // lands on the same page. Allowed.contains(Pages) checks that each page seen is in the set.
  for (int I = 0; I < 40; ++I) {
    TExerciseList L;
    Load(L, QStringLiteral("FitnessTip"), MASK_FITNESSTIP, etFitnessTip);
    ASSERT_EQ(L.Count(), 1);
    Pages.insert(L[0]->FileName());
  }
  const QSet<QString> Allowed{P(QStringLiteral("FitnessTip/301.htm")), P(QStringLiteral("FitnessTip/302.htm")),
                              P(QStringLiteral("FitnessTip/303.htm"))};
  EXPECT_TRUE(Allowed.contains(Pages)) << "never 300.htm or 304.htm";
  EXPECT_GE(Pages.size(), 2) << "chosen anew at every load";
}

TEST_F(CatalogueTest, UnnamedNumberedPerCallAndIdsWithEquals)
{
  Tmp.Write(QStringLiteral("prog/b.png"), "x");
  Tmp.Write(QStringLiteral("prog/a=b.png"), "x");
  Tmp.Write(QStringLiteral("prog/sub/c.jpg"), "x");
  Tmp.Write(QStringLiteral("prog/sub/c.ini"), Descriptor("Benannt"));
  Tmp.Write(QStringLiteral("own/z.bmp"), "x");
  TExerciseList L;
  // Expected order: prog's files sorted (a=b before b), then sub/c with its descriptor title, then
  // own's z, which starts numbering at 1 again.
  Load(L, QStringLiteral("prog"));
  Load(L, QStringLiteral("own"), MASK_EXERCISES, etActivePause, true);
  EXPECT_EQ(Captions(L), QStringList({"Übung 1", "Übung 2", "Benannt", "Übung 1"}))
      << "files first, sorted, then sub-folders; the count restarts per call";
  // The '=' in the file name becomes '-' in the ID, because IDs are written as keys in the
  // settings file.
  EXPECT_TRUE(L[0]->ID().endsWith(QLatin1String("/a-b")));
  EXPECT_EQ(L[3]->Category(), QStringLiteral("Eigene"));
  EXPECT_TRUE(L[3]->IsFromUser());
  // IndexOfID ignores case: the upper-cased ID still finds index 1.
  EXPECT_EQ(L.IndexOfID(L[1]->ID().toUpper()), 1);
  EXPECT_EQ(L.IndexOfID(QStringLiteral("fehlt")), -1);
}

TEST_F(CatalogueTest, SharedDescriptorSharesIdAndFirstMatchWins)
{
  // Both files lose their extension to the same ID ap/x and share any x.ini, so IndexOfID returns
  // the first match.
  Tmp.Write(QStringLiteral("ap/x.jpg"), "x");
  Tmp.Write(QStringLiteral("ap/x.png"), "x");
  TExerciseList L;
  Load(L, QStringLiteral("ap"));
  ASSERT_EQ(L.Count(), 2);
  EXPECT_EQ(L[0]->ID(), L[1]->ID());
  EXPECT_EQ(L.IndexOfID(L[1]->ID()), 0);
  L.Delete(0);
  EXPECT_EQ(L.IndexOfID(L[0]->ID()), 0) << "the index follows the list";
  // SetID changes the key that IndexOfID looks up, still case-insensitively.
  L[0]->SetID(QStringLiteral("neu"));
  EXPECT_EQ(L.IndexOfID(QStringLiteral("NEU")), 0);
}

TEST_F(CatalogueTest, DeckDealsEachActiveExerciseOncePerCycle)
{
  for (const char* N : {"A.png", "B.png", "C.png"})
    Tmp.Write(QStringLiteral("ap/") + QString::fromUtf8(N), "x");
  TExerciseList L;
  Load(L, QStringLiteral("ap"));
  // The deck is refilled with every active exercise when it runs empty, so three draws over three
  // exercises empty it and the next cycle starts fresh.
  for (int Cycle = 0; Cycle < 2; ++Cycle) {
    QSet<int> Seen;
    for (int I = 0; I < 3; ++I)
      Seen.insert(L.GetNextExerciseIndex());
    EXPECT_EQ(Seen, QSet<int>({0, 1, 2}));
    EXPECT_EQ(L.OrderCount(), 0);
  }

  // Unchecking B after the first draw removes it from the rest of the cycle.
  const int First = L.GetNextExerciseIndex();
  L[1]->SetActive(false);
  // B is removed through a lower-cased ID, so OrderRemove also ignores case.
  L.OrderRemove(L[1]->ID().toLower());
  QList<int> Rest;
  while (L.OrderCount() > 0)
    Rest.append(L.GetNextExerciseIndex());
  EXPECT_FALSE(Rest.contains(1));
  // If the first draw was B (index 1), A and C are left, giving two draws. Otherwise B is removed
  // and only one draw remains.
  EXPECT_EQ(Rest.size(), First == 1 ? 2 : 1);

  L.OrderAdd(QStringLiteral("x"));
  EXPECT_EQ(L.GetNextExerciseIndex(), -1) << "an entry without exercise yields -1";
  // With every exercise unchecked, a draw returns -1 and leaves the deck empty instead of
  // refilling it. An empty list behaves the same way.
  for (TExercise* E : L)
    E->SetActive(false);
  EXPECT_EQ(L.GetNextExerciseIndex(), -1);
  EXPECT_EQ(L.OrderCount(), 0);
  EXPECT_EQ(TExerciseList().GetNextExerciseIndex(), -1);
}

TEST_F(CatalogueTest, DeckSurvivesRestartAndIsCleaned)
{
  for (const char* N : {"A.png", "B.png", "C.png"})
    Tmp.Write(QStringLiteral("ap/") + QString::fromUtf8(N), "x");
  const QString A = P(QStringLiteral("ap/A")), B = P(QStringLiteral("ap/B")), C = P(QStringLiteral("ap/C"));
  // B is unchecked. The deck claims five entries: C, a path naming nothing, B, A lower-cased, and
  // C again. Loading keeps [C, a, C]: duplicates and the lower-case spelling survive.
  QByteArray Text = "[ActivePause]\r\n" + B.toUtf8() + "=0\r\n[ActivePause.Order]\r\ncount=5\r\n0=" + C.toUtf8() +
                    "\r\n1=/gelöscht\r\n2=" + B.toUtf8() + "\r\n3=" + A.toLower().toUtf8() + "\r\n4=" + C.toUtf8() +
                    "\r\n";
  WriteSettings(Text);
  TExerciseList L;
  Load(L, QStringLiteral("ap"));
  EXPECT_FALSE(L[1]->Active());
  EXPECT_EQ(L.Order(), QStringList({C, A.toLower(), C})) << "unknown and unchecked entries are dropped";
  // The draw takes the last entry, C at index 2, leaving [C, a].
  EXPECT_EQ(L.GetNextExerciseIndex(), 2);

  {
    TVyIni Ini(Settings());
    // The scope closes Ini before Again reloads the settings file.
    L.SaveActiveToIni(Ini, QStringLiteral("ActivePause"));
  }
  TExerciseList Again;
  Load(Again, QStringLiteral("ap"));
  EXPECT_EQ(Again.Order(), QStringList({C, A.toLower()})) << "the cycle continues after a restart";
  EXPECT_FALSE(Again[1]->Active());
  TVyIni Ini(Settings());
  // A is saved as "1" under its original-case ID, and the two remaining deck entries are saved
  // with count=2.
  EXPECT_EQ(Ini.ReadString(QStringLiteral("ActivePause"), A, QString()), QStringLiteral("1"));
  EXPECT_EQ(Ini.ReadString(QStringLiteral("ActivePause.Order"), QStringLiteral("count"), QString()),
            QStringLiteral("2"));
}

TEST_F(CatalogueTest, DamagedInputIsSkipped)
{
  Tmp.Write(QStringLiteral("ap/Müll.jpg"), "x");
  // Fills 4 KiB with non-text bytes after malformed section and key lines.
  QByteArray Garbage(4096, '\0');
  for (int I = 0; I < Garbage.size(); ++I)
    Garbage[I] = char((I * 7919) & 0xFF);
  Tmp.Write(QStringLiteral("ap/Müll.ini"), "[MvtExercise\r\n=\r\n[]\r\nTitle\r\n" + Garbage);
  Tmp.Write(QStringLiteral("ap/Pipe.png"), "x");
  // Opening a FIFO for reading blocks until a writer appears, so Pipe.png gets a plain numbered
  // caption only if the loader never opens Pipe.ini.
  ASSERT_EQ(mkfifo(P(QStringLiteral("ap/Pipe.ini")).toUtf8().constData(), 0600), 0);
  Tmp.Write(QStringLiteral("ap/Zu.png"), "x");
  Tmp.Write(QStringLiteral("ap/Zu.ini"), Descriptor("Geheim"));
  // Mode 0 makes Zu.ini unreadable except for root, which bypasses it; hence the geteuid check
  // below.
  chmod(P(QStringLiteral("ap/Zu.ini")).toUtf8().constData(), 0);
  // A deck naming thousands of unknown IDs, with a count far beyond its lines.
  QByteArray Text = "[ActivePause.Order]\r\ncount=2000000000\r\n";
  for (int I = 0; I < 5000; ++I)
    Text += QByteArray::number(I) + "=/unbekannt/" + QByteArray::number(I) + "\r\n";
  WriteSettings(Text);

  TExerciseList L;
  Load(L, QStringLiteral("ap"));
  // Permissions are restored before any ASSERT can end the test early.
  chmod(P(QStringLiteral("ap/Zu.ini")).toUtf8().constData(), 0600);
  ASSERT_EQ(L.Count(), 3);
  EXPECT_EQ(L[0]->Caption(), QStringLiteral("Übung 1"));
  EXPECT_EQ(L[1]->Caption(), QStringLiteral("Übung 2")) << "a pipe named like a descriptor is never opened";
  EXPECT_EQ(L[2]->Caption(), geteuid() == 0 ? QStringLiteral("Geheim") : QStringLiteral("Übung 3"));
  EXPECT_EQ(L.OrderCount(), 0);

  TExerciseList Missing;
  Missing.OrderAdd(QStringLiteral("bleibt"));
  // Loading a folder that doesn't exist leaves the existing deck untouched.
  Load(Missing, QStringLiteral("fehlt"));
  EXPECT_EQ(Missing.Order(), QStringList({"bleibt"})) << "a missing folder changes nothing";
}

TEST_F(CatalogueTest, LoadsTheSixCatalogues)
{
  Tmp.Write(QStringLiteral("prog/Data/Activepause/a.png"), "x");
  Tmp.Write(QStringLiteral("prog/Data/Eyerelaxing/e.jpg"), "x");
  Tmp.Write(QStringLiteral("prog/Data/Redizarud/r.bmp"), "x");
  Tmp.Write(QStringLiteral("prog/Data/Redizarud/r.ini"), Descriptor("Ruhe"));
  // nur.ini has no picture beside it, so Redizarud drops it while r.ini titles r.bmp.
  Tmp.Write(QStringLiteral("prog/Data/Redizarud/nur.ini"), Descriptor("Ohne Bild"));
  Tmp.Write(QStringLiteral("prog/Data/FitnessTip/t.ini"), Descriptor("Tipp"));
  Tmp.Write(QStringLiteral("prog/Data/Music/m.mp3"), "x");
  Tmp.Write(QStringLiteral("own/o.png"), "x");
  Tmp.Write(QStringLiteral("ownmusic/w.wav"), "x");
  // The program's catalogues are read from Data/<catalogue> folders under this directory.
  SetAppDirForTesting(P(QStringLiteral("prog")));
  TSettings S;
  S.ActivePausePathImg = P(QStringLiteral("own"));
  S.ActivePausePathImgEnabled = true;
  // EyeRelaxingPathImgEnabled stays unset, so only the program's e.jpg loads.
  S.EyeRelaxingPathImg = P(QStringLiteral("own"));
  // The own music folder is enabled, yet both sound catalogues stay empty until
  // AllowBackgroundMusic is set.
  S.ExercisePathMusic = P(QStringLiteral("ownmusic"));
  S.ExercisePathMusicEnabled = true;

  TCatalogues C;
  LoadCatalogues(C, S, Settings());
  EXPECT_EQ(C.ActivePause.Count(), 2);
  EXPECT_EQ(C.ActivePause[1]->Category(), QStringLiteral("Eigene"));
  EXPECT_EQ(C.EyeRelaxing.Count(), 1) << "a disabled own folder isn't loaded";
  ASSERT_EQ(C.Redizarud.Count(), 1) << "Redizaruds need a picture";
  EXPECT_EQ(C.Redizarud[0]->Caption(), QStringLiteral("Ruhe"));
  EXPECT_EQ(C.FitnessTip.Count(), 1);
  EXPECT_EQ(C.RedizarudSound.Count(), 0) << "music only when allowed";

  S.AllowBackgroundMusic = true;
  LoadCatalogues(C, S, Settings());
  EXPECT_EQ(C.ActivePause.Count(), 2) << "reloading replaces the catalogue";
  // Once music is allowed, each sound catalogue holds one entry.
  EXPECT_EQ(C.RedizarudSound.Count(), 1);
  ASSERT_EQ(C.ExerciseSound.Count(), 1);
  EXPECT_EQ(C.ExerciseSound[0]->ExerciseType(), etSound);

  SetAppDirForTesting(P(QStringLiteral("nirgends")));
  LoadCatalogues(C, S, Settings());
  // With the program directory missing, only the own folder's o.png remains.
  EXPECT_EQ(C.ActivePause.Count(), 1) << "the own folder loads without the program's";
  SetAppDirForTesting(QString());
}

// File names may hold line breaks and other characters an INI line can't:
// the settings file stays one valid file and every check mark and the deck
// come back after a restart.
TEST_F(CatalogueTest, OddFileNamesKeepTheSettingsFileValid)
{
  // The names hold a line feed that mimics a [Settings] header and key, a carriage return, a tab,
  // a trailing blank and a leading ';', which INI files treat as a comment.
  const QStringList Names = {QStringLiteral("a\n[Settings]\nTimerActive=0.png"), QStringLiteral("b\rc.png"),
                             QStringLiteral("tab\there.png"), QStringLiteral("blank .png"),
                             QStringLiteral(";semi.png")};
  for (const QString& N : Names)
    Tmp.Write(QStringLiteral("ap/") + N, "x");
  TExerciseList L;
  Load(L, QStringLiteral("ap"));
  ASSERT_EQ(L.Count(), Names.size());
  for (TExercise* E : L)
    E->SetActive(false);
  {
    TVyIni Ini(Settings());
    // TimerActive is written true first, so a name whose line break leaked into the file would
    // show up as a second, false value.
    Ini.WriteBool(QStringLiteral("Settings"), QStringLiteral("TimerActive"), true);
    L.SaveActiveToIni(Ini, QStringLiteral("ActivePause"));
  }
  TVyIni Ini(Settings());
  QStringList Sections;
  Ini.ReadSections(Sections);
  // Exactly these three sections, in this order, prove that no name injected a section.
  EXPECT_EQ(Sections, QStringList({"Settings", "ActivePause", "ActivePause.Order"}));
  EXPECT_TRUE(Ini.ReadBool(QStringLiteral("Settings"), QStringLiteral("TimerActive"), false));
  TExerciseList Again;
  Load(Again, QStringLiteral("ap"));
  ASSERT_EQ(Again.Count(), Names.size());
  // Every unchecked state must come back after reloading.
  for (TExercise* E : Again)
    EXPECT_FALSE(E->Active()) << E->ID().toStdString();
}

// A descriptor's title and text are cut to what a window can show.
TEST_F(CatalogueTest, HugeTitlesAndTextsAreCut)
{
  Tmp.Write(QStringLiteral("ap/a.png"), "x");
  // Each value is 1 MiB long; Category follows them to show that lines after oversized ones are
  // still read.
  Tmp.Write(QStringLiteral("ap/a.ini"), "[MvtExercise]\r\nTitle=" + QByteArray(1 << 20, 'T') +
                                            "\r\nText=" + QByteArray(1 << 20, 'x') + "\r\nCategory=Nacken\r\n");
  TExerciseList L;
  Load(L, QStringLiteral("ap"));
  ASSERT_EQ(L.Count(), 1);
  // The title is cut to 300 characters plus an ellipsis, 301 in all.
  EXPECT_EQ(L[0]->Caption(), QString(300, QLatin1Char('T')) + QChar(0x2026));
  // The text is cut to 32768 characters plus one more, 32769 in all.
  EXPECT_EQ(L[0]->Text().size(), 32 * 1024 + 1);
  EXPECT_EQ(L[0]->Category(), QStringLiteral("Nacken"));
}
