// Any bytes as a settings file: decoding, parsing, look-ups, typed reads and
// writing the text back must neither crash nor hang.
#include "storage/VYUtilIni.h"
#include "storage/VyIni.h"
#include "storage/VyMemIni.h"
#include "util/VYUtil.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
  const QByteArray Bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
  TVyIni Ini(QString(), sifUnicode);
  Ini.SetStrings(TVyMemIniFile::DecodeText(Bytes));
  QStringList Sections, Keys;
  Ini.ReadSections(Sections);
  for (const QString& Section : std::as_const(Sections).mid(0, 16)) {
    Ini.ReadSection(Section, Keys);
    for (const QString& Key : std::as_const(Keys).mid(0, 16)) {
      Ini.ReadString(Section, Key, QString());
      Ini.ReadInteger(Section, Key, 0);
      Ini.ReadFloat(Section, Key, 0);
      Ini.ReadBool(Section, Key, false);
      INI_ReadDateTime(Ini, Section, Key, 0);
      try {
        Ini.ReadDate(Section, Key, 0);
        Ini.ReadDateTime(Section, Key, 0);
        Ini.ReadTime(Section, Key, 0);
      } catch (const EConvertError&) {
      }
    }
    QStringList List;
    SL_LoadFromIni(List, Ini, Section);
  }
  Ini.ReadSubSections(QString(), Keys, true);
  const QStringList Text = Ini.MemIni()->GetStrings();
  // Writing the text back and reading it again gives the same text.
  TVyIni Again(QString(), sifUnicode);
  Again.SetStrings(Text);
  if (Again.MemIni()->GetStrings() != Text)
    __builtin_trap();
  Ini.SetSaveAtFree(false);
  Again.SetSaveAtFree(false);
  return 0;
}
