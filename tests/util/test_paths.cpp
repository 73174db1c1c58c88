/*
 * Checks the path helpers from util/VYUtil.h against fixed inputs: joining and normalising paths,
 * splitting and changing file extensions, trimming separators, picking folder names, and
 * recognising drives, UNC names and URLs. Table-driven cases loop over local arrays and stream the
 * failing input into the message. The last test uses the real environment: it reads
 * XDG_CONFIG_HOME and expects a folder to be created on disk.
 */
#include "util/VYUtil.h"

#include <gtest/gtest.h>
#include <QDir>

struct TConcatCase {
  const char* Path;
  const char* Add;
  const char* Expected;
};

TEST(Paths, ConcatPath)
{
  // Each row is base, addition, expected result. A leading "/" on the addition is still joined
  // below the base. "./" is dropped and ".." removes one level: "/a/c" + "../b" gives "/a/b". An
  // empty addition keeps the base's trailing slash, and an empty base returns the addition
  // unchanged. The dot in "/x.y" is part of a folder name, not an extension.
  const TConcatCase Cases[] = {
      {"/a", "b", "/a/b"},     {"/a", "/b", "/a/b"},
      {"/a", "./b", "/a/b"},   {"/a/", "", "/a/"},
      {"", "b", "b"},          {"/a/c", "../b", "/a/b"},
      {"/a", "../b", "/b"},    {"/a/./c", "d", "/a/c/d"},
      {"/a/b/", "../", "/a/"}, {"/x.y", "z.ini", "/x.y/z.ini"},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(ConcatPath(QString::fromUtf8(C.Path), QString::fromUtf8(C.Add)), QString::fromUtf8(C.Expected))
        << C.Path << " + " << C.Add;
  // Passing false as the third argument turns off normalisation, so ".." stays in the result as
  // written.
  EXPECT_EQ(ConcatPath(QStringLiteral("/a"), QStringLiteral("../b"), false), QStringLiteral("/a/../b"));
  // The three-argument form joins each part in turn with one separator between them.
  EXPECT_EQ(ConcatPath(QStringLiteral("/p"), QStringLiteral("Data"), QStringLiteral("Prompter/1.wav")),
            QStringLiteral("/p/Data/Prompter/1.wav"));
  // relative paths with ".." are made absolute against the current folder
  EXPECT_EQ(ConcatPath(QStringLiteral("a"), QStringLiteral("../b")),
            QDir::current().absoluteFilePath(QStringLiteral("b")));
}

TEST(Paths, FileNameParts)
{
  struct {
    const char* In;
    const char* NoExt;
    const char* Ext;
  } const Cases[] = {
      {"/x.y/name", "/x.y/name", ""}, {"a.tar.gz", "a.tar", ".gz"}, {"/a/b.txt", "/a/b", ".txt"},
      {"noext", "noext", ""},         {".hidden", "", ".hidden"},
  };
  // Expected extensions keep their leading dot and cover only the last dot of the file name. A dot
  // inside a folder name is ignored, and for ".hidden" the whole name counts as the extension.
  for (const auto& C : Cases) {
    EXPECT_EQ(DeleteFileExt(QString::fromUtf8(C.In)), QString::fromUtf8(C.NoExt)) << C.In;
    EXPECT_EQ(ExtractFileExt(QString::fromUtf8(C.In)), QString::fromUtf8(C.Ext)) << C.In;
  }
  // The new extension may be given with or without its dot. An empty path stays empty.
  EXPECT_EQ(ChangeFileExtVY(QStringLiteral("/a/b.txt"), QStringLiteral("ini")), QStringLiteral("/a/b.ini"));
  EXPECT_EQ(ChangeFileExtVY(QStringLiteral("/a.b/file"), QStringLiteral(".ini")), QStringLiteral("/a.b/file.ini"));
  EXPECT_EQ(ChangeFileExtVY(QString(), QStringLiteral(".ini")), QString());
  // A bare drive "C:" is treated as a folder, so the extension is added after a separator. An
  // empty extension still leaves the dot, giving "x.".
  EXPECT_EQ(ChangeFileExtVY(QStringLiteral("C:"), QStringLiteral("ini")), QStringLiteral("C:/.ini"));
  EXPECT_EQ(ChangeFileExtVY(QStringLiteral("x.mp3"), QString()), QStringLiteral("x."));
}

TEST(Paths, TrailingSeparatorsAndDirs)
{
  EXPECT_EQ(RemoveTrailingBackslash(QStringLiteral("/a/b/")), QStringLiteral("/a/b"));
  // Root paths "/" and "C:/" keep their separator, because removing it would change what they
  // point to.
  EXPECT_EQ(RemoveTrailingBackslash(QStringLiteral("/")), QStringLiteral("/"));
  EXPECT_EQ(RemoveTrailingBackslash(QStringLiteral("C:/")), QStringLiteral("C:/"));
  // MustEndsWith leaves an empty string empty. The suffix check ignores case, so "x.ini" already
  // ends with ".INI" and nothing is added; DeleteEndsWithF matches the same way.
  EXPECT_EQ(MustEndsWith(QLatin1Char('/'), QString()), QString());
  EXPECT_EQ(MustEndsWith(QLatin1Char('/'), QStringLiteral("/a")), QStringLiteral("/a/"));
  EXPECT_EQ(MustEndsWith(QStringLiteral(".INI"), QStringLiteral("x.ini")), QStringLiteral("x.ini"));
  EXPECT_EQ(DeleteEndsWithF(QStringLiteral("Settings.INI"), QStringLiteral(".ini")), QStringLiteral("Settings"));
  // A trailing separator is skipped before the last folder is taken. With a count of 2, the last
  // two parts are returned joined by the separator. A name with no separator is returned whole.
  EXPECT_EQ(ExtractLastDir(QStringLiteral("/a/b/c/")), QStringLiteral("c"));
  EXPECT_EQ(ExtractLastDir(QStringLiteral("/a/b/c"), QLatin1Char('/'), 2), QStringLiteral("b/c"));
  EXPECT_EQ(ExtractLastDir(QStringLiteral("c")), QStringLiteral("c"));
  // SameDir ignores both letter case and a trailing separator.
  EXPECT_TRUE(SameDir(QStringLiteral("/Data/Music"), QStringLiteral("/data/music/")));
  EXPECT_TRUE(AppDir().endsWith(QLatin1Char('/')));
  EXPECT_TRUE(HasDriveOnly(QStringLiteral("c:")));
  // A drive needs a letter before the colon, so "1:" is rejected.
  EXPECT_FALSE(HasDrive(QStringLiteral("1:")));
  EXPECT_TRUE(IsUNC(QStringLiteral("//server/share")));
  EXPECT_TRUE(IsURL(QStringLiteral("https://example.org")));
}

TEST(Paths, AppDataDirIsCreatedBelowTheConfigHome)
{
  const QString Dir = GetAppDataDir(QStringLiteral("Brenholt/Movanto"), QStringLiteral("Settings.ini"));
  EXPECT_EQ(Dir, qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Brenholt/Movanto/Settings.ini"));
  EXPECT_TRUE(QDir(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Brenholt/Movanto")).exists());
  EXPECT_TRUE(GetTempDir().endsWith(QLatin1Char('/')));
  EXPECT_EQ(GetSpecialFolder(0x7777), QString());
}
