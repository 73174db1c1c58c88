// The INI store facade: typed values, sections, saving at release, streams.
#include "common/ScriptedMessages.h"
#include "common/TempDir.h"
#include "storage/VYUtilIni.h"
#include "storage/VyIni.h"
#include "storage/VyMemIni.h"
#include "util/VYUtil.h"

#include <gtest/gtest.h>
#include <QBuffer>

namespace {
// Makes a store with an empty file name and sifUnicode, filled from the given INI text.
std::unique_ptr<TVyIni> StoreWith(const char* Text)
{
  auto Ini = std::make_unique<TVyIni>(QString(), sifUnicode);
  Ini->SetStrings(QString::fromUtf8(Text));
  return Ini;
}
const QString S = QStringLiteral("S");
}

// A present boolean is true only for 1: true, yes and -1 all read as false. A missing key gives
// the default.
TEST(IniValues, BooleansIntegersAndFloats)
{
  auto Ini = StoreWith(
      "[S]\nt=1\nf=0\ntrue=true\nm1=-1\nyes=yes\nint=-42\nbig=99999999999\nhex=$10\nf1=2,50\n"
      "f2=2.50\nf3=abc\nf4=1.234,5\n");
  struct {
    const char* Key;
    bool Default;
    bool Expected;
  } const Bools[] = {{"t", false, true},   {"f", true, false},   {"true", true, false}, {"m1", true, false},
                     {"yes", true, false}, {"none", true, true}, {"none", false, false}};
  for (const auto& C : Bools)
    EXPECT_EQ(Ini->ReadBool(S, QString::fromUtf8(C.Key), C.Default), C.Expected) << C.Key;
  // 99999999999 does not fit an int and a word is no number, so both give the default 7. $10 is
  // read as hexadecimal, 16.
  EXPECT_EQ(Ini->ReadInteger(S, QStringLiteral("int"), 0), -42);
  EXPECT_EQ(Ini->ReadInteger(S, QStringLiteral("big"), 7), 7);
  EXPECT_EQ(Ini->ReadInteger(S, QStringLiteral("yes"), 7), 7);
  EXPECT_EQ(Ini->ReadInteger(S, QStringLiteral("hex"), 7), 16);
  // The comma is the decimal separator: 2,50 is 2.5. In 2.50 the dot is dropped, giving 250, and
  // 1.234,5 gives 1234.5. Text that is no number gives the default.
  EXPECT_DOUBLE_EQ(Ini->ReadFloat(S, QStringLiteral("f1"), 0), 2.5);
  EXPECT_DOUBLE_EQ(Ini->ReadFloat(S, QStringLiteral("f2"), 0), 250);
  EXPECT_DOUBLE_EQ(Ini->ReadFloat(S, QStringLiteral("f3"), -1), -1);
  EXPECT_DOUBLE_EQ(Ini->ReadFloat(S, QStringLiteral("f4"), -1), 1234.5);

  // By default a float is written with a comma and two decimals. Precision 0 turns 2.5 into 3, and
  // precision 3 writes -1234,500 with no grouping.
  Ini->WriteFloat(S, QStringLiteral("w"), 2.5);
  EXPECT_EQ(Ini->ReadString(S, QStringLiteral("w"), QString()), QStringLiteral("2,50"));
  Ini->SetFloatPrecision(0);
  Ini->WriteFloat(S, QStringLiteral("w"), 2.5);
  EXPECT_EQ(Ini->ReadString(S, QStringLiteral("w"), QString()), QStringLiteral("3"));
  Ini->SetFloatPrecision(3);
  Ini->WriteFloat(S, QStringLiteral("w"), -1234.5);
  EXPECT_EQ(Ini->ReadString(S, QStringLiteral("w"), QString()), QStringLiteral("-1234,500"));
  // A boolean is written as 1 and an integer in plain decimal.
  Ini->WriteBool(S, QStringLiteral("b"), true);
  Ini->WriteInteger(S, QStringLiteral("i"), -7);
  EXPECT_EQ(Ini->ReadString(S, QStringLiteral("b"), QString()), QStringLiteral("1"));
  EXPECT_EQ(Ini->ReadString(S, QStringLiteral("i"), QString()), QStringLiteral("-7"));
}

// Dates are read in dd.mm.yyyy or ISO form. ReadDate ignores a time part. ReadDateTime accepts a
// German date without a time, but throws on an ISO date without one.
TEST(IniValues, DatesAndTimes)
{
  auto Ini = StoreWith(
      "[S]\nde=06.05.2024\niso=2024-05-06\nisoT=2024-05-06 13:14:15\ndeT=06.05.2024 07:08:09\n"
      "bad=gestern\nt=10:11:12\nempty=\n");
  const TDateTime May6 = EncodeDate(2024, 5, 6);
  EXPECT_DOUBLE_EQ(Ini->ReadDate(S, QStringLiteral("de"), 0), May6);
  EXPECT_DOUBLE_EQ(Ini->ReadDate(S, QStringLiteral("iso"), 0), May6);
  EXPECT_DOUBLE_EQ(Ini->ReadDate(S, QStringLiteral("isoT"), 0), May6);
  EXPECT_DOUBLE_EQ(Ini->ReadDateTime(S, QStringLiteral("de"), 0), May6);
  EXPECT_DOUBLE_EQ(Ini->ReadDateTime(S, QStringLiteral("isoT"), 0), May6 + EncodeTime(13, 14, 15, 0));
  EXPECT_DOUBLE_EQ(Ini->ReadDateTime(S, QStringLiteral("deT"), 0), May6 + EncodeTime(7, 8, 9, 0));
  EXPECT_DOUBLE_EQ(Ini->ReadTime(S, QStringLiteral("t"), 0), EncodeTime(10, 11, 12, 0));
  // Unparsable or empty values raise EConvertError instead of falling back to the default.
  EXPECT_THROW(Ini->ReadDateTime(S, QStringLiteral("iso"), 0), EConvertError);
  EXPECT_THROW(Ini->ReadDate(S, QStringLiteral("bad"), 0), EConvertError);
  EXPECT_THROW(Ini->ReadDate(S, QStringLiteral("empty"), 0), EConvertError);

  // a missing key gives the default, cut to what the pattern holds
  const TDateTime Def = May6 + EncodeTime(13, 14, 15, 500);
  // Def carries 500 milliseconds, which every reader drops; ReadDate drops the time of day as
  // well.
  EXPECT_DOUBLE_EQ(Ini->ReadDate(S, QStringLiteral("none"), Def), May6);
  EXPECT_DOUBLE_EQ(Ini->ReadTime(S, QStringLiteral("none"), Def), EncodeTime(13, 14, 15, 0));
  EXPECT_DOUBLE_EQ(Ini->ReadDateTime(S, QStringLiteral("none"), Def), May6 + EncodeTime(13, 14, 15, 0));

  // Writers use ISO forms, yyyy-mm-dd, yyyy-mm-dd hh:mm:ss and hh:mm:ss, without milliseconds.
  Ini->WriteDate(S, QStringLiteral("wd"), Def);
  Ini->WriteDateTime(S, QStringLiteral("wdt"), Def);
  Ini->WriteTime(S, QStringLiteral("wt"), Def);
  EXPECT_EQ(Ini->ReadString(S, QStringLiteral("wd"), QString()), QStringLiteral("2024-05-06"));
  EXPECT_EQ(Ini->ReadString(S, QStringLiteral("wdt"), QString()), QStringLiteral("2024-05-06 13:14:15"));
  EXPECT_EQ(Ini->ReadString(S, QStringLiteral("wt"), QString()), QStringLiteral("13:14:15"));

  // the INI_ routines never raise
  EXPECT_DOUBLE_EQ(INI_ReadDateTime(*Ini, S, QStringLiteral("iso"), 5.0), 5.0);
  // Where ReadDateTime throws on iso, INI_ReadDateTime returns the default 5.0; a valid value
  // reads as usual.
  EXPECT_DOUBLE_EQ(INI_ReadDateTime(*Ini, S, QStringLiteral("isoT"), 5.0), May6 + EncodeTime(13, 14, 15, 0));
  INI_WriteDateTime(*Ini, S, QStringLiteral("x"), Def);
  EXPECT_EQ(Ini->ReadString(S, QStringLiteral("x"), QString()), QStringLiteral("2024-05-06 13:14:15"));
}

// A binary stream is stored as a string value and read back byte for byte, NUL included.
// ReadBinaryStream returns the byte count, 6.
TEST(IniValues, BinaryStreamsAndRectangles)
{
  auto Ini = StoreWith("[S]\nr=1,2,3,4\nr3=1,2,3\nrx=1,a,3,4\n");
  QByteArray Data("\x00\x01\xFFxyz", 6);
  QBuffer In(&Data);
  In.open(QIODevice::ReadOnly);
  Ini->WriteBinaryStream(S, QStringLiteral("bin"), In);
  QByteArray Back;
  QBuffer Out(&Back);
  Out.open(QIODevice::ReadWrite);
  EXPECT_EQ(Ini->ReadBinaryStream(S, QStringLiteral("bin"), Out), 6);
  EXPECT_EQ(Back, Data);
  // An empty stream still creates the key, and its value reads as empty rather than as the
  // default.
  QByteArray Empty;
  QBuffer EmptyIn(&Empty);
  EmptyIn.open(QIODevice::ReadOnly);
  Ini->WriteBinaryStream(S, QStringLiteral("e"), EmptyIn);
  EXPECT_TRUE(Ini->ValueExists(S, QStringLiteral("e")));
  EXPECT_EQ(Ini->ReadString(S, QStringLiteral("e"), QStringLiteral("x")), QString());

  // A rectangle is four comma-separated integers. Three numbers or a non-number give the default.
  const TRect Def{9, 9, 9, 9};
  EXPECT_EQ(INI_ReadRect(*Ini, S, QStringLiteral("r"), Def), (TRect{1, 2, 3, 4}));
  EXPECT_EQ(INI_ReadRect(*Ini, S, QStringLiteral("r3"), Def), Def);
  EXPECT_EQ(INI_ReadRect(*Ini, S, QStringLiteral("rx"), Def), Def);
  INI_WriteRect(*Ini, S, QStringLiteral("w"), TRect{-1, 0, 10, 20});
  EXPECT_EQ(Ini->ReadString(S, QStringLiteral("w"), QString()), QStringLiteral("-1,0,10,20"));
}

// Section lookup ignores case. A header with no lines does not count as existing, while a line
// without '=' does make its section exist.
TEST(IniSections, ExistenceListingAndErasing)
{
  auto Ini = StoreWith("[Empty]\n[A]\nk=1\n[A\\B]\nx=1\n[A\\B\\C]\ny=1\n[Ab]\nz=1\n[Bare]\njust text\n");
  EXPECT_FALSE(Ini->SectionExists(QStringLiteral("Empty")));
  EXPECT_TRUE(Ini->SectionExists(QStringLiteral("a")));
  EXPECT_TRUE(Ini->SectionExists(QStringLiteral("Bare")));
  // An empty key name is not found, even in a section that has keys.
  EXPECT_FALSE(Ini->ValueExists(QStringLiteral("A"), QString()));
  EXPECT_TRUE(Ini->ValueExists(QStringLiteral("A"), QStringLiteral("K")));

  // Given a name, ReadSections lists every section whose name starts with it, ignoring case, so Ab
  // comes along with A.
  QStringList L;
  Ini->ReadSections(QStringLiteral("a"), L);
  EXPECT_EQ(
      L, (QStringList{QStringLiteral("A"), QStringLiteral("A\\B"), QStringLiteral("A\\B\\C"), QStringLiteral("Ab")}));
  // ReadSubSections gives names relative to A. It lists only direct children unless the third
  // argument asks for deeper levels.
  Ini->ReadSubSections(QStringLiteral("A"), L);
  EXPECT_EQ(L, QStringList{QStringLiteral("B")});
  Ini->ReadSubSections(QStringLiteral("A"), L, true);
  EXPECT_EQ(L, (QStringList{QStringLiteral("B"), QStringLiteral("B\\C")}));
  Ini->ReadSectionValues(QStringLiteral("Bare"), L);
  EXPECT_EQ(L, QStringList{QStringLiteral("just text")});

  // Erasing A leaves its subsections, and erasing Empty leaves its header listed. Deleting Z
  // removes Ab's key z, so Ab is listed but no longer exists.
  Ini->EraseSection(QStringLiteral("Empty"));
  Ini->EraseSection(QStringLiteral("A"));
  Ini->DeleteKey(QStringLiteral("Ab"), QStringLiteral("Z"));
  Ini->ReadSections(L);
  EXPECT_EQ(L, (QStringList{QStringLiteral("Empty"), QStringLiteral("A\\B"), QStringLiteral("A\\B\\C"),
                            QStringLiteral("Ab"), QStringLiteral("Bare")}));
  EXPECT_FALSE(Ini->SectionExists(QStringLiteral("Ab")));

  // a write through an existing section keeps its name, the key takes the writer's case
  Ini->WriteString(QStringLiteral("ab"), QStringLiteral("NEW"), QStringLiteral("v"));
  // The three lines from [Ab] show NEW=v placed under the existing header, followed by an empty
  // line.
  const QStringList Lines = Ini->MemIni()->GetStrings();
  EXPECT_EQ(Lines.mid(Lines.indexOf(QStringLiteral("[Ab]")), 3),
            (QStringList{QStringLiteral("[Ab]"), QStringLiteral("NEW=v"), QString()}));
}

// SL_SaveToIni replaces the section with a count key followed by keys 0, 1 and 2, dropping old=1.
// The empty string survives the round trip.
TEST(IniLists, SaveAndLoadListsOfTexts)
{
  auto Ini = StoreWith("[L]\nold=1\n[Claims]\ncount=2000000000\n0=a\n1=b\n");
  SL_SaveToIni({QStringLiteral("x"), QString(), QStringLiteral("z")}, *Ini, QStringLiteral("L"));
  QStringList Keys;
  Ini->ReadSection(QStringLiteral("L"), Keys);
  EXPECT_EQ(Keys,
            (QStringList{QStringLiteral("count"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}));
  QStringList L{QStringLiteral("keep")};
  // The Add form appends to the list's contents; the plain form empties the list first, so a
  // missing section leaves it empty.
  SL_LoadFromIniAdd(L, *Ini, QStringLiteral("L"));
  EXPECT_EQ(L, (QStringList{QStringLiteral("keep"), QStringLiteral("x"), QString(), QStringLiteral("z")}));
  SL_LoadFromIni(L, *Ini, QStringLiteral("missing"));
  EXPECT_TRUE(L.isEmpty());
  // a damaged count can't make the list larger than its section
  SL_LoadFromIni(L, *Ini, QStringLiteral("Claims"), QStringLiteral("?"));
  EXPECT_LE(L.size(), 3);
  EXPECT_EQ(L.mid(0, 2), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

// A store saves when destroyed, but only if something changed and SetSaveAtFree has not turned
// saving off.
TEST(IniLifecycle, SavesAtReleaseOnlyWhenChanged)
{
  TTempDir Dir;
  const QString Path = Dir.Path(QStringLiteral("s.ini"));
  {
    TVyIni Ini(Path);
    Ini.ReadString(S, QStringLiteral("k"), QString());
  }
  EXPECT_FALSE(QFile::exists(Path));
  {
    TVyIni Ini(Path);
    Ini.WriteString(S, QStringLiteral("k"), QStringLiteral("v"));
    Ini.SetSaveAtFree(false);
  }
  EXPECT_FALSE(QFile::exists(Path));
  {
    TVyIni Ini(Path);
    Ini.WriteString(S, QStringLiteral("k"), QStringLiteral("v"));
  }
  // The saved file begins with the UTF-16 little-endian byte order mark.
  EXPECT_TRUE(TTempDir::Read(Path).startsWith("\xFF\xFE"));
  // two stores on one file don't see each other; the last save wins
  {
    // B reads the file before A saves, so it keeps the old k=v. B is destroyed first and saves its
    // change, overwriting A's value a, as C shows.
    TVyIni A(Path), B(Path);
    A.WriteString(S, QStringLiteral("k"), QStringLiteral("a"));
    B.ReadString(S, QStringLiteral("k"), QString());
    A.UpdateFile();
    EXPECT_EQ(B.ReadString(S, QStringLiteral("k"), QString()), QStringLiteral("v"));
    B.WriteString(S, QStringLiteral("other"), QStringLiteral("b"));
  }
  TVyIni C(Path);
  EXPECT_EQ(C.ReadString(S, QStringLiteral("k"), QString()), QStringLiteral("v"));
  EXPECT_EQ(C.ReadString(S, QStringLiteral("other"), QString()), QStringLiteral("b"));
}

TEST(IniLifecycle, MissingFolder)
{
  TTempDir Dir;
  const QString Path = Dir.Path(QStringLiteral("no/such/dir/s.ini"));
  // The guard records the message boxes shown, so the test can count them.
  TMessagesGuard Guard;
  {
    TVyIni Ini(Path);
    Ini.WriteString(S, QStringLiteral("k"), QStringLiteral("v"));
    // Writing fails here without a message, so the store stays marked changed.
    Ini.UpdateFile();  // the facade writes nothing where the folder is missing
    EXPECT_TRUE(Ini.IsChanged());
    EXPECT_TRUE(Guard.Boxes.Shown.isEmpty());
  }
  // releasing the store tries anyway and reports the failure
  ASSERT_EQ(Guard.Boxes.Shown.size(), 1);
  EXPECT_TRUE(Guard.Boxes.Shown[0].Text.startsWith(QStringLiteral("Fehler beim Speichern der Einstellungs-Datei")));
  EXPECT_FALSE(QFile::exists(Path));
}

// SaveToStream writes Windows-1252 with CRLF line ends and a trailing empty line. LoadFromStream
// reads a UTF-8 stream with a byte order mark, replaces all content (S is gone) and marks the
// store changed.
TEST(IniStreams, TextInWindows1252AndBack)
{
  auto Ini = StoreWith("[S]\nk=Grüße\n");
  QByteArray Bytes;
  QBuffer Out(&Bytes);
  Out.open(QIODevice::WriteOnly);
  Ini->SaveToStream(Out);
  EXPECT_EQ(Bytes, QByteArray("[S]\r\nk=Gr\xFC\xDF\x65\r\n\r\n"));

  QByteArray Utf8("\xEF\xBB\xBF[T]\nk=\xC3\xBC\n");
  QBuffer In(&Utf8);
  In.open(QIODevice::ReadOnly);
  Ini->LoadFromStream(In);
  EXPECT_EQ(Ini->ReadString(QStringLiteral("T"), QStringLiteral("k"), QString()), QStringLiteral("ü"));
  EXPECT_FALSE(Ini->SectionExists(S));
  EXPECT_TRUE(Ini->IsChanged());
}

// Each section piece becomes section>name=..., joined by backslashes, and the numeric name 1
// becomes N1. A trailing backslash adds no empty piece, and with an empty section the name stands
// alone.
TEST(IniXmlPaths, SectionAndNameToPath)
{
  struct {
    const char* Section;
    const char* Name;
    const char* Path;
  } const Cases[] = {
      {"A\\B", "x", "section>name=A\\section>name=B\\x"},
      {"Settings", "1", "section>name=Settings\\N1"},
      {"A\\", "", "section>name=A"},
      {"", "k", "k"},
      {"", "", ""},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(TVyIni::SectionAndNameToPath(QString::fromUtf8(C.Section), QString::fromUtf8(C.Name)),
              QString::fromUtf8(C.Path));
}
