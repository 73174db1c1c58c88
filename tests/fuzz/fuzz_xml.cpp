// Any bytes as an XML settings file: loading must neither crash, hang nor
// expand entities without bound, and saving must give a well-formed document.
#include "storage/VyIni.h"

#include <QBuffer>
#include <QXmlStreamReader>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  QByteArray Bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
  TVyIni Ini(QString(), sifXML);
  Ini.SetSaveAtFree(false);
  QBuffer In(&Bytes);
  In.open(QIODevice::ReadOnly);
  Ini.LoadFromStream(In);
  QStringList Sections, Keys;
  Ini.ReadSections(Sections);
  for (const QString& Section : std::as_const(Sections).mid(0, 8)) {
    Ini.ReadSection(Section, Keys);
    for (const QString& Key : std::as_const(Keys).mid(0, 8))
      Ini.ReadString(Section, Key, QString());
    Ini.WriteString(Section, QStringLiteral("x y"), QString::fromUtf8(Bytes.left(16)));
  }
  QByteArray Out;
  QBuffer OutBuf(&Out);
  OutBuf.open(QIODevice::WriteOnly);
  Ini.SaveToStream(OutBuf);
  QXmlStreamReader Check(Out);
  while (!Check.atEnd())
    Check.readNext();
  if (Check.hasError())
    __builtin_trap();
  return 0;
}
