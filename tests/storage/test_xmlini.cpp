// The XML store and round trips of typed values through every store format.
#include "common/ScriptedMessages.h"
#include "common/TempDir.h"
#include "storage/VyIni.h"
#include "util/VYUtil.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QXmlStreamReader>

namespace {
// In the XML store, the backslash in A\B nests section B inside section A.
const QString A = QStringLiteral("A"), AB = QStringLiteral("A\\B");

// Parses a whole document; an empty text when it isn't well-formed.
QString WellFormed(const QByteArray& Xml)
{
  QXmlStreamReader R(Xml);
  QString Root;
  // Reading continues past the root so that errors anywhere count. Only the first start element is
  // kept.
  while (!R.atEnd())
    if (R.readNext() == QXmlStreamReader::StartElement && Root.isEmpty())
      Root = R.name().toString();
  return R.hasError() ? QString() : Root;
}
}

TEST(XmlStore, NestedSectionsAndNumberedKeys)
{
  TTempDir Dir;
  const QString Path = Dir.Path(QStringLiteral("s.xml"));
  {
    TVyIni Ini(Path, sifXML);
    // A key that starts with a digit is written as element N1 and is listed under that name, yet
    // it still reads back as "1".
    Ini.WriteString(AB, QStringLiteral("1"), QStringLiteral("x"));
    Ini.WriteString(A, QStringLiteral("Width"), QStringLiteral("640"));
    // A key with a space and a value with <, & and quotes must survive escaping.
    Ini.WriteString(QStringLiteral("Other"), QStringLiteral("My Key"), QStringLiteral("a < b & \"c\""));
  }
  // The store saved itself when Ini left the block above.
  const QByteArray Xml = TTempDir::Read(Path);
  EXPECT_TRUE(Xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"));
  EXPECT_EQ(WellFormed(Xml), QStringLiteral("ini"));
  EXPECT_TRUE(Xml.contains("<section name=\"B\">")) << Xml.constData();
  EXPECT_TRUE(Xml.contains("<N1>x</N1>"));

  TVyIni Ini(Path, sifXML);
  // Section and key names match regardless of case.
  EXPECT_EQ(Ini.ReadString(QStringLiteral("a\\b"), QStringLiteral("1"), QString()), QStringLiteral("x"));
  EXPECT_EQ(Ini.ReadString(QStringLiteral("Other"), QStringLiteral("my key"), QString()),
            QStringLiteral("a < b & \"c\""));
  QStringList L;
  Ini.ReadSection(AB, L);
  EXPECT_EQ(L, QStringList{QStringLiteral("N1")});
  // The nested section B shows up as a key of A next to Width, with an empty value.
  Ini.ReadSection(A, L);
  EXPECT_EQ(L, (QStringList{QStringLiteral("B"), QStringLiteral("Width")}));
  Ini.ReadSectionValues(A, L);
  EXPECT_EQ(L, (QStringList{QStringLiteral("B="), QStringLiteral("Width=640")}));
  Ini.ReadSections(L);  // a section holding sections is listed only through them
  EXPECT_EQ(L, (QStringList{AB, QStringLiteral("Other")}));
  // Given a parent name, only its nested sections are listed, each by its full path.
  Ini.ReadSections(QStringLiteral("a"), L);
  EXPECT_EQ(L, QStringList{AB});
  EXPECT_TRUE(Ini.SectionExists(AB));
  // An empty key name never counts as a value.
  EXPECT_FALSE(Ini.ValueExists(AB, QString()));

  // Erasing A also removes the nested A\B.
  Ini.EraseSection(A);
  EXPECT_FALSE(Ini.SectionExists(AB));
  Ini.DeleteKey(QStringLiteral("Other"), QStringLiteral("MY KEY"));
  EXPECT_FALSE(Ini.ValueExists(QStringLiteral("Other"), QStringLiteral("My Key")));
  EXPECT_TRUE(Ini.SectionExists(QStringLiteral("Other")));  // an empty section element still exists
}

TEST(XmlStore, FreshFileAndSavingRules)
{
  TTempDir Dir;
  const QString Path = Dir.Path(QStringLiteral("new.xml"));
  {
    TVyIni Ini(Path, sifXML);
    // Only a read happens, so the store has no changes to save.
    Ini.ReadString(A, QStringLiteral("k"), QString());
  }
  EXPECT_FALSE(QFile::exists(Path));  // nothing changed, nothing written
  {
    TVyIni Ini(Path, sifXML);
    Ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
  }
  const QByteArray Xml = TTempDir::Read(Path);
  EXPECT_EQ(WellFormed(Xml), QStringLiteral("ini"));
  // S is written as exactly one section element.
  EXPECT_EQ(Xml.count("<section "), 1);
  // a missing folder: the facade saves nothing and no box appears
  TMessagesGuard Guard;
  {
    TVyIni Ini(Dir.Path(QStringLiteral("none/x.xml")), sifXML);
    Ini.WriteString(A, A, A);
  }
  EXPECT_TRUE(Guard.Boxes.Shown.isEmpty());
  // a path that can't be written reports the failure once
  QDir().mkpath(Dir.Path(QStringLiteral("dir.xml")));
  {
    // A directory occupies the file path, so the save fails.
    TVyIni Ini(Dir.Path(QStringLiteral("dir.xml")), sifXML);
    Ini.WriteString(A, A, A);
  }
  // Only this failed save showed a box. The missing folder above produced none.
  ASSERT_EQ(Guard.Boxes.Shown.size(), 1);
  EXPECT_TRUE(
      Guard.Boxes.Shown[0].Text.startsWith(QStringLiteral("Fehler beim Speichern der Konfigurationdatei:\r\n")));
}

TEST(XmlStore, MalformedFilesLoadPartlyAndSaveWellFormed)
{
  // Deep opens 5000 nested sections and never closes them. Big holds 200000 distinct keys in one
  // section.
  QByteArray Deep = "<ini>";
  for (int I = 0; I < 5000; ++I)
    Deep += "<section name=\"d\">";
  QByteArray Big = "<ini><section name=\"S\">";
  for (int I = 0; I < 200000; ++I)
    Big += "<k" + QByteArray::number(I) + ">v</k" + QByteArray::number(I) + ">";
  Big += "</section></ini>";
  // A null Expected checks only bounds: the value must stay under 100000 characters and hold no
  // text of the referenced file. Big has keys k0, k1 and so on, so S/k is empty there.
  struct {
    const char* Name;
    QByteArray Xml;
    const char* Expected;  // value of section S, key k
  } const Cases[] = {
      {"truncated", "<?xml version=\"1.0\"?><ini><section name=\"S\"><k>v</k><x>cut", "v"},
      {"wrong root", "<config><section name=\"S\"><k>v</k></section></config>", ""},
      {"entities",
       "<!DOCTYPE ini [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
       "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
       "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]><ini><section name=\"S\"><k>&e;&e;&e;&e;</k></section></ini>",
       nullptr},
      {"external entity",
       "<!DOCTYPE ini [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><ini><section name=\"S\"><k>&x;</k></section></ini>",
       nullptr},
      {"deep nesting", Deep, ""},
      {"not xml at all", QByteArray("\xFF\xFE garbage \x00\x01", 14), ""},
      {"large", Big, ""},
  };
  for (const auto& C : Cases) {
    TTempDir Dir;
    const QString Path = Dir.Write(QStringLiteral("m.xml"), C.Xml);
    {
      TVyIni Ini(Path, sifXML);
      const QString V = Ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QString());
      if (C.Expected) {
        EXPECT_EQ(V, QString::fromUtf8(C.Expected)) << C.Name;
      } else {
        EXPECT_LT(V.size(), 100000) << C.Name;  // no runaway expansion
        EXPECT_FALSE(V.contains(QStringLiteral("root:"))) << C.Name;
      }
      // Writing after a partial or failed load must still leave a well-formed file with root ini
      // once the block ends.
      Ini.WriteString(QStringLiteral("S"), QStringLiteral("new"), QStringLiteral("1"));
    }
    EXPECT_EQ(WellFormed(TTempDir::Read(Path)), QStringLiteral("ini")) << C.Name;
  }
}

TEST(XmlStore, StreamsAndText)
{
  TVyIni Ini(QString(), sifXML);
  // SetStrings parses the text as XML for a store without a file.
  Ini.SetStrings(QStringLiteral("<ini><section name=\"S\"><k>Grüße</k></section></ini>"));
  EXPECT_EQ(Ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QString()), QStringLiteral("Grüße"));
  QByteArray Bytes;
  QBuffer Out(&Bytes);
  Out.open(QIODevice::WriteOnly);
  // The stream is UTF-8, so ü and ß appear as two-byte sequences.
  Ini.SaveToStream(Out);
  EXPECT_TRUE(
      Bytes.contains("Gr\xC3\xBC\xC3\x9F"
                     "e"));
  TVyIni Other(QString(), sifXML);
  QBuffer In(&Bytes);
  In.open(QIODevice::ReadOnly);
  Other.LoadFromStream(In);
  // The key is read back in different case after the stream round trip.
  EXPECT_EQ(Other.ReadString(QStringLiteral("S"), QStringLiteral("K"), QString()), QStringLiteral("Grüße"));
  // Both stores have an empty file name, and saving at destruction is switched off for each.
  Ini.SetSaveAtFree(false);
  Other.SetSaveAtFree(false);
}

TEST(RegistryStore, StreamsAndTextReplaceTheKey)
{
  // With sifRegistry, the name is a registry key path instead of a file path.
  TVyIni Ini(QStringLiteral("Software\\Brenholt\\StreamTest"), sifRegistry);
  Ini.WriteString(QStringLiteral("Old"), QStringLiteral("k"), QStringLiteral("gone"));
  // SetStrings replaces the whole key, so the Old section written just before is gone.
  Ini.SetStrings(QStringLiteral("[S]\r\nk=Grüße\r\n[T]\r\nn=1\r\n"));
  EXPECT_FALSE(Ini.SectionExists(QStringLiteral("Old")));
  EXPECT_EQ(Ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QString()), QStringLiteral("Grüße"));
  QByteArray Bytes;
  QBuffer Out(&Bytes);
  Out.open(QIODevice::WriteOnly);
  Ini.SaveToStream(Out);
  // The stream holds INI text with ü and ß as one byte each, CRLF line ends and an empty line
  // after each section.
  EXPECT_EQ(Bytes, QByteArray("[S]\r\nk=Gr\xFC\xDF\x65\r\n\r\n[T]\r\nn=1\r\n\r\n"));
}

TEST(AllFormats, TypedValuesRoundTrip)
{
  // Each format writes typed values, saves when the block ends, reopens and must read them back
  // unchanged. Files go to a fresh temporary directory.
  const TVyIniFormat Formats[] = {sifUnicode, sifXML, sifANSI, sifRegistry};
  const TDateTime When = EncodeDate(2024, 5, 6) + EncodeTime(13, 14, 15, 0);
  QByteArray Blob("\x00\x01\xFE\xFF", 4);
  for (TVyIniFormat F : Formats) {
    TTempDir Dir;
    const QString Name = F == sifRegistry ? QStringLiteral("Software\\Brenholt\\RoundTrip%1").arg(int(F))
                                          : Dir.Path(QStringLiteral("r.ini"));
    {
      TVyIni Ini(Name, F);
      Ini.WriteString(QStringLiteral("S\\Sub"), QStringLiteral("str"), QStringLiteral("Grüße, Welt"));
      Ini.WriteInteger(QStringLiteral("S"), QStringLiteral("1"), -42);
      Ini.WriteBool(QStringLiteral("S"), QStringLiteral("b"), true);
      Ini.WriteFloat(QStringLiteral("S"), QStringLiteral("f"), 2.5);
      Ini.WriteDate(QStringLiteral("S"), QStringLiteral("d"), When);
      Ini.WriteDateTime(QStringLiteral("S"), QStringLiteral("dt"), When);
      Ini.WriteTime(QStringLiteral("S"), QStringLiteral("t"), When);
      QBuffer In(&Blob);
      In.open(QIODevice::ReadOnly);
      // The blob includes zero and 0xFF bytes, so the binary path must not treat it as text.
      Ini.WriteBinaryStream(QStringLiteral("S"), QStringLiteral("bin"), In);
    }
    TVyIni Ini(Name, F);
    const QString Sx = QStringLiteral("S");
    EXPECT_EQ(Ini.ReadString(QStringLiteral("S\\Sub"), QStringLiteral("str"), QString()), QStringLiteral("Grüße, Welt"))
        << int(F);
    EXPECT_EQ(Ini.ReadInteger(Sx, QStringLiteral("1"), 0), -42) << int(F);
    EXPECT_TRUE(Ini.ReadBool(Sx, QStringLiteral("b"), false)) << int(F);
    EXPECT_DOUBLE_EQ(Ini.ReadFloat(Sx, QStringLiteral("f"), 0), 2.5) << int(F);
    // The date comes back without the time of day, and the time without the date.
    EXPECT_DOUBLE_EQ(Ini.ReadDate(Sx, QStringLiteral("d"), 0), EncodeDate(2024, 5, 6)) << int(F);
    EXPECT_DOUBLE_EQ(Ini.ReadDateTime(Sx, QStringLiteral("dt"), 0), When) << int(F);
    EXPECT_DOUBLE_EQ(Ini.ReadTime(Sx, QStringLiteral("t"), 0), EncodeTime(13, 14, 15, 0)) << int(F);
    QByteArray Back;
    QBuffer Out(&Back);
    Out.open(QIODevice::ReadWrite);
    // The bytes are written into Out.
    Ini.ReadBinaryStream(Sx, QStringLiteral("bin"), Out);
    EXPECT_EQ(Back, Blob) << int(F);
  }
}
