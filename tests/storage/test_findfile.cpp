// The file finder: traversal order, masks, depth, filters, events, the
// folder tree and damaged trees (loops, odd names, unreadable folders).
#include "common/TempDir.h"
#include "storage/FindFile.h"
#include "util/VYUtil.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDateTime>
#include <QFile>

namespace {
class FindFileTest : public ::testing::Test {
protected:
  // Writes every listed relative path below the temporary folder with the same content; the
  // one-byte default "x" is what gives each found file a size of 1 in the event log further down.
  void Make(std::initializer_list<const char*> Files, const QByteArray& Content = "x")
  {
    for (const char* F : Files)
      Tmp.Write(QString::fromUtf8(F), Content);
  }
  // Found paths relative to the temporary folder.
  QStringList Run(TFindFile& F, const QString& Mask = QString(), bool SubDirs = true)
  {
    // SetLocation comes first because it raises EFindFileError for a folder that does not exist.
    F.SetLocation(Tmp.Path());
    F.FileMask = Mask;
    F.SetSubDirs(SubDirs);
    // FillFiles must be on, or Files() stays empty and every expected list below would fail.
    F.FillFiles = true;
    F.Execute();
    QStringList Rel;
    // Files() holds full paths; cutting the temporary folder's length plus one drops the folder
    // and its separator, so "/tmp/x/s/d.jpg" becomes "s/d.jpg".
    for (const QString& P : F.Files())
      Rel.append(P.mid(Tmp.Path().size() + 1));
    return Rel;
  }
  QStringList Run(const QString& Mask = QString(), bool SubDirs = true)
  {
    // A fresh finder per call, so no setting of an earlier run carries over.
    TFindFile F;
    return Run(F, Mask, SubDirs);
  }
  TTempDir Tmp;
};
}

TEST_F(FindFileTest, FilesSortedByNameThenSubFoldersDepthFirst)
{
  // Created in an order that differs from the expected one.
  Make({"s/Z/e.jpg", "s/d.jpg", "S2/f.jpg", "c.txt", "b.ini", "a.JPG", "Nacken_icon.bmp", "Nackenb.jpg",
        ".versteckt.jpg", "s/a/g.jpg"});
  // Traced order: files of a folder first, sorted without regard to case, so ".VERSTECKT.JPG" <
  // "A.JPG" < "B.INI" < "NACKENB.JPG". Then each subfolder depth first: s (its file d.jpg, then a,
  // then Z), then S2. Hidden dot-names are found, the mask matches "a.JPG" without regard to case,
  // and c.txt is left out.
  EXPECT_EQ(Run(QStringLiteral("*.jpg;*.ini")), QStringList({".versteckt.jpg", "a.JPG", "b.ini", "Nackenb.jpg",
                                                             "s/d.jpg", "s/a/g.jpg", "s/Z/e.jpg", "S2/f.jpg"}));
  // Compared upper-cased, "NACKENB" and "NACKEN_" differ at 'B' (0x42) and '_' (0x5F), so
  // Nackenb.jpg sorts first.
  EXPECT_EQ(Run(QStringLiteral("*.bmp;*.jpg"), false),
            QStringList({".versteckt.jpg", "a.JPG", "Nackenb.jpg", "Nacken_icon.bmp"}))
      << "upper-cased order puts \"_\" after letters";

  TFindFile F;
  // With ListFolderFirst each folder's subfolders come before its own files, at every level: s/a
  // and s/Z before s/d.jpg, and all folders before the root files.
  F.ListFolderFirst = true;
  EXPECT_EQ(Run(F, QStringLiteral("*.jpg")),
            QStringList({"s/a/g.jpg", "s/Z/e.jpg", "s/d.jpg", "S2/f.jpg", ".versteckt.jpg", "a.JPG", "Nackenb.jpg"}));
}

TEST_F(FindFileTest, MasksAndIgnoreLists)
{
  Make({"a.jpg", "b.png", "README", "c.txt", "Thumbs.db", "sub/d.png"});
  struct {
    const char* Mask;
    const char* Exclude;
    QStringList Expected;
  } const Cases[] = {
      {"*.jpg; *.png", "", {"a.jpg"}},  // the blank belongs to the second pattern
      {"*.jpg;*.png;", "", {"a.jpg", "b.png", "sub/d.png"}},
      {"", "", {"a.jpg", "b.png", "c.txt", "README", "Thumbs.db", "sub/d.png"}},
      {"*.*", "*.*;*", {"a.jpg", "b.png", "c.txt", "README", "Thumbs.db", "sub/d.png"}},
      {"*", "*.txt;*.PNG", {"a.jpg", "README", "Thumbs.db"}},
      {"?.jpg;README.", "", {"a.jpg", "README"}},
  };
  // A new finder per case keeps one case's exclude list out of the next.
  for (const auto& C : Cases) {
    TFindFile F;
    F.FileMaskExclude = QString::fromUtf8(C.Exclude);
    EXPECT_EQ(Run(F, QString::fromUtf8(C.Mask)), C.Expected) << C.Mask << " / " << C.Exclude;
  }
  TFindFile F;
  // Both ignore lists match without regard to case: "thumbs.DB" drops Thumbs.db and "SUB" drops
  // the folder sub with its file.
  F.IgnoreFile = QStringList({"thumbs.DB"});
  F.IgnoreFolder = QStringList({"SUB"});
  EXPECT_EQ(Run(F), QStringList({"a.jpg", "b.png", "c.txt", "README"}));
  TFindFile G;
  // IgnoreFolderPath takes a full path, not a bare name.
  G.IgnoreFolderPath = QStringList({Tmp.Path(QStringLiteral("sub"))});
  EXPECT_EQ(Run(G, QStringLiteral("*.png")), QStringList({"b.png"}));
}

TEST_F(FindFileTest, DepthFoldersAndTree)
{
  Make({"a.jpg", "s/b.jpg", "s/t/c.jpg", "s/t/u/d.jpg"}, "12345");
  TFindFile F;
  F.FolderDepth = 1;
  // The SubDirs-false run reaches depth 0 despite FolderDepth 1, so only the root file is found.
  EXPECT_EQ(Run(F, QString(), false), QStringList({"a.jpg"})) << "SubDirs false is depth 0";
  // Set again after the SubDirs-false run. Depth 1 reaches the root and s, giving a.jpg and
  // s/b.jpg.
  F.FolderDepth = 1;
  F.SetLocation(Tmp.Path());
  F.Execute();
  EXPECT_EQ(F.Files().size(), 2);

  TFindFile L;
  L.ListFolders = lfAll;
  // lfAll lists each folder, without a trailing slash, just before its content.
  EXPECT_EQ(Run(L), QStringList({"a.jpg", "s", "s/b.jpg", "s/t", "s/t/c.jpg", "s/t/u", "s/t/u/d.jpg"}));
  TFindFile S;
  S.ListFolders = lfSearched;
  // With lfSearched a folder is listed only when it matches the mask. "t." matches the folder t,
  // which has no extension, but not s or u; the files are matched by "*.jpg".
  EXPECT_EQ(Run(S, QStringLiteral("t.;*.jpg")), QStringList({"a.jpg", "s/b.jpg", "s/t", "s/t/c.jpg", "s/t/u/d.jpg"}));

  // Counting below the depth limit: totals include everything, the tree and
  // the results only the visible part.
  TFindFile C;
  C.SetLocation(Tmp.Path());
  C.FolderDepth = 1;
  C.CountSizeFilesInAllSubdirs = true;
  C.FillFiles = true;
  C.Execute();
  EXPECT_EQ(C.Files().size(), 2);
  ASSERT_EQ(C.Root().Childs.size(), 1u);
  const TFolderInfo& Loc = *C.Root().Childs[0];
  EXPECT_EQ(Loc.DirFull, Tmp.Path() + QStringLiteral("/"));
  // Four files of five bytes each: 4 files and 20 bytes, although only a.jpg and s/b.jpg are in
  // the results.
  EXPECT_EQ(Loc.FilesWithSubDirs, 4);
  EXPECT_EQ(Loc.SizeWithSubDirs, 20);
  // Files counts only the location's own files, here a.jpg.
  EXPECT_EQ(Loc.Files, 1);
  ASSERT_EQ(Loc.Childs.size(), 1u);
  EXPECT_TRUE(Loc.Childs[0]->Childs.empty()) << "folders below the limit leave the tree";
  // s holds b.jpg, and c.jpg and d.jpg below the limit, so it counts 3 files.
  EXPECT_EQ(Loc.Childs[0]->FilesWithSubDirs, 3);

  TFindFile U;
  Run(U);
  QStringList Walk;
  // GetNext walks the tree depth first, starting below Root(). Dir is the folder's own name and
  // FilesWithSubDirs includes every level below it.
  for (TFolderInfo* N = U.Root().GetNext(); N; N = N->GetNext())
    Walk.append(N->Dir + QString::number(N->FilesWithSubDirs));
  // The first entry is the location itself, named after the temporary folder, so it is cut off.
  EXPECT_EQ(Walk.mid(1), QStringList({"s3", "t2", "u1"}));
  EXPECT_TRUE(U.Root().Childs[0]->IsFirstChild());
}

TEST_F(FindFileTest, MissingLocationRaisesWithExpandedPath)
{
  TFindFile F;
  try {
    // The folder x does not exist either: "x/../fehlt" is resolved as text, and the message shows
    // the shortened path followed by "\n\r".
    F.SetLocation(Tmp.Path(QStringLiteral("x/../fehlt")));
    FAIL() << "a missing folder must raise";
  } catch (const EFindFileError& E) {
    EXPECT_EQ(E.Message(), Tmp.Path(QStringLiteral("fehlt")) + QStringLiteral("\n\rdirectory does not exists"));
  }
  F.SetLocation(Tmp.Path() + QStringLiteral("/"));
  // A trailing slash is removed, except from the bare root "/".
  EXPECT_EQ(F.Location(), Tmp.Path());
  F.SetLocation(QStringLiteral("/"));
  EXPECT_EQ(F.Location(), QStringLiteral("/"));
}

TEST_F(FindFileTest, SizeDateAndAttributeFilters)
{
  Make({"small.jpg"}, "1");
  Make({"mid.jpg"}, "12345");
  Make({"big.jpg", ".hidden.jpg"}, "1234567890");
  QFile Old(Tmp.Path(QStringLiteral("small.jpg")));
  ASSERT_TRUE(Old.open(QIODevice::ReadWrite));
  // Only small.jpg gets a fixed old time; the others keep their creation time, which is later than
  // the limits below.
  ASSERT_TRUE(Old.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(12, 0)), QFileDevice::FileModificationTime));
  Old.close();
  // A relative link to mid.jpg; the size filter counts it with mid.jpg's five bytes.
  ASSERT_EQ(symlink("mid.jpg", Tmp.Path(QStringLiteral("link.jpg")).toUtf8().constData()), 0);

  TFindFile F;
  F.FileSizeMinUse = F.FileSizeMaxUse = true;
  F.FileSizeMin = 1;
  F.FileSizeMax = 10;
  // Sizes are 1, 5, 10 and 10: small.jpg sits on the minimum and big.jpg and .hidden.jpg on the
  // maximum, so all three drop out.
  EXPECT_EQ(Run(F), QStringList({"link.jpg", "mid.jpg"})) << "both limits are exclusive";

  TFindFile D;
  D.FileDateType = ftModified;
  D.FileDateMaxUse = true;
  // Only small.jpg, dated 2020-01-01 12:00, is older than 2020-01-02.
  D.FileDateMax = EncodeDate(2020, 1, 2);
  EXPECT_EQ(Run(D), QStringList({"small.jpg"}));
  D.FileDateMaxUse = false;
  D.FileDateMinUse = true;
  // Exactly small.jpg's time: small.jpg stays, giving all five files.
  D.FileDateMin = EncodeDate(2020, 1, 1) + EncodeTime(12, 0, 0, 0);
  EXPECT_EQ(Run(D).size(), 5) << "the minimum is inclusive";

  TFindFile A;
  // blFalse drops files that have the attribute: the dot-name file counts as hidden and the
  // symlink as a reparse point.
  A.AttrHidden = blFalse;
  A.AttrReparsePoint = blFalse;
  EXPECT_EQ(Run(A), QStringList({"big.jpg", "mid.jpg", "small.jpg"}));
  TFindFile B;
  // blTrue keeps only files with the attribute; hidden files are not filtered, because AttrHidden
  // keeps its default.
  B.AttrReparsePoint = blTrue;
  EXPECT_EQ(Run(B), QStringList({"link.jpg"}));
}

TEST_F(FindFileTest, EventsAndAbort)
{
  Make({"a.jpg", "skip/b.jpg", "x/c.jpg", "x/y/d.jpg"});
  TFindFile F;
  QStringList Log;
  auto Rel = [&](const QString& P) { return P.mid(Tmp.Path().size()); };
  // Setting Ignore skips that folder's content; the folder path arrives with a trailing slash.
  F.OnNewFolder = [&](TFindFile&, const QString& Folder, bool& Ignore) {
    Log.append(QStringLiteral("in ") + Rel(Folder));
    Ignore = Folder.endsWith(QLatin1String("/skip/"));
  };
  F.OnNewFolderUp = [&](TFindFile&, const QString& Folder, bool Ignored) {
    Log.append(QStringLiteral("up ") + Rel(Folder) + (Ignored ? QStringLiteral(" ignored") : QString()));
  };
  F.OnFound = [&](TFindFile&, const QString&, const TFileInfo& Info, qint64 Size) {
    Log.append(Info.Name + QLatin1Char(':') + QString::number(Size));
  };
  // The expected log shows the up event still sent for the ignored folder, flagged as ignored. The
  // root location gets no in or up entry, and its own file is reported before any subfolder.
  F.NewFolderAtIgnore = true;
  Run(F);
  EXPECT_EQ(Log, QStringList({"a.jpg:1", "in /skip/", "up /skip/ ignored", "in /x/", "c.jpg:1", "in /x/y/", "d.jpg:1",
                              "up /x/y/", "up /x/"}));

  TFindFile G;
  int Entries = 0;
  // Abort is asked for as soon as two files are collected. Entries counts the checks from then on.
  G.OnQueryAbort = [&](TFindFile& Sender, bool& Abort) { Abort = Sender.Files().size() >= 2 && ++Entries > 0; };
  EXPECT_EQ(Run(G), QStringList({"a.jpg", "skip/b.jpg"})) << "the search stops at the next check";

  TFindFile M;
  // Two more locations, searched in the order they were added.
  M.Locations().Add(Tmp.Path(QStringLiteral("x")), 0);
  M.Locations().Add(Tmp.Path(QStringLiteral("skip")), -1);
  // Abort in OnFound ends the current location after its first file, so x/y/d.jpg is never
  // reached, yet the next location is still searched.
  M.OnFound = [](TFindFile& Sender, const QString&, const TFileInfo&, qint64) { Sender.Abort(); };
  EXPECT_EQ(Run(M), QStringList({"x/c.jpg", "skip/b.jpg"})) << "each location starts afresh";
  // Root gets one child per searched location.
  EXPECT_EQ(M.Root().Childs.size(), 2u);
}

TEST_F(FindFileTest, DamagedTreesFinish)
{
  Make({"a/ok.jpg", "b/ok.jpg"});
  // "a/loop" points back to the temporary folder, a cycle the walk must not follow forever.
  ASSERT_EQ(symlink("..", Tmp.Path(QStringLiteral("a/loop")).toUtf8().constData()), 0);
  // "a/zb" reaches b through a link, so b/ok.jpg is listed once, under a/zb, and not again under
  // b.
  ASSERT_EQ(symlink(Tmp.Path(QStringLiteral("b")).toUtf8().constData(),
                    Tmp.Path(QStringLiteral("a/zb")).toUtf8().constData()),
            0);
  ASSERT_EQ(symlink("nirgends", Tmp.Path(QStringLiteral("a/dangling.jpg")).toUtf8().constData()), 0);
  ASSERT_EQ(mkfifo(Tmp.Path(QStringLiteral("a/pipe.jpg")).toUtf8().constData(), 0600), 0);
  // Raw bytes are appended outside QString, so the name has no path the finder can address.
  const QByteArray Bad = QFile::encodeName(Tmp.Path()) + "/a/bad\xff\xfe.jpg";
  FILE* Raw = fopen(Bad.constData(), "w");
  ASSERT_NE(Raw, nullptr);
  fclose(Raw);
  Make({"c/geheim/x.jpg"});
  // Mode 0 makes c/geheim unreadable to an ordinary user.
  chmod(Tmp.Path(QStringLiteral("c/geheim")).toUtf8().constData(), 0);

  const QStringList Found = Run(QStringLiteral("*.jpg"));
  // Permissions are restored and the odd file is removed by its raw bytes, so the temporary folder
  // can be deleted afterwards.
  chmod(Tmp.Path(QStringLiteral("c/geheim")).toUtf8().constData(), 0700);
  unlink(Bad.constData());
  QStringList Expected({"a/ok.jpg", "a/zb/ok.jpg"});
  if (geteuid() == 0)
    Expected.append(QStringLiteral("c/geheim/x.jpg"));  // root reads every folder
  EXPECT_EQ(Found, Expected) << "each folder once, no pipes, no dangling links, no unaddressable names";
}
