/*
 * TVyIni forwards each section/key operation to one back end picked by the format: an XML tree, a
 * registry store, or an in-memory text INI in ANSI or UTF-16LE. Init creates that back end once,
 * and Backend and the public routines call it first, so exactly one of XML, Reg and Ini is ever
 * set. Writes and deletes set Changed, which UpdateFile, Save and the destructor use to decide
 * whether to write; XML stores go by their own Modified flag instead. The stream and SetStrings
 * routines turn the content into INI text or back, passing registry content through a temporary
 * text store.
 */
#include "storage/VyIni.h"

#include "platform/Ansi1252.h"
#include "storage/RegistryIni.h"
#include "storage/VyIniXml.h"
#include "storage/VyMemIni.h"
#include "util/VYMessages.h"
#include "util/VYUtil.h"

#include <QDir>
#include <QIODevice>

namespace {
void ShowConfigSaveError(const QString& Error)
{
  ShowErrorMsg(QStringLiteral("Fehler beim Speichern der Konfigurationdatei:\r\n") + Error);
}

bool IsTextFormat(TVyIniFormat F) { return F == sifUnicode || F == sifANSI; }
}

TVyIni::TVyIni(const QString& FileName) : TCustomIniFile(FileName) {}

TVyIni::TVyIni(const QString& FileName, TVyIniFormat Format) : TCustomIniFile(FileName), FIniFormat(Format) { Init(); }

TVyIni::~TVyIni()
{
  // A store whose back end was never created has nothing to write. A registry store is not written
  // here at all.
  if (InitDone) {
    if (FIniFormat == sifXML) {
      if (FSaveAtFree && XML->Modified())
        UpdateFile();
    } else if (IsTextFormat(FIniFormat)) {
      if (FSaveAtFree && !FileName().isEmpty() && Changed)
        Ini->SaveFile();
    }
  }
  Changed = false;
}

void TVyIni::Init()
{
  // The guard keeps the back end created once; later calls are cheap no-ops.
  if (InitDone)
    return;
  InitDone = true;
  switch (FIniFormat) {
    case sifXML: XML = std::make_unique<TVyXmlIniFile>(FileName()); break;
    case sifRegistry: Reg = std::make_unique<TRegistryIniFile>(FileName()); break;
    case sifANSI: Ini = std::make_unique<TVyMemIniFile>(FileName(), TIniEncoding::Ansi); break;
    case sifUnicode:
    // Any format value outside the four named ones also gets a UTF-16LE text store.
    default: Ini = std::make_unique<TVyMemIniFile>(FileName(), TIniEncoding::Utf16LE); break;
  }
}

TCustomIniFile& TVyIni::Backend()
{
  Init();
  if (XML)
    return *XML;
  if (Reg)
    return *Reg;
  return *Ini;
}

// Null for XML and registry stores.
TVyMemIniFile* TVyIni::MemIni()
{
  Init();
  return Ini.get();
}

QString TVyIni::ReadString(const QString& Section, const QString& Ident, const QString& Default)
{
  return Backend().ReadString(Section, Ident, Default);
}

void TVyIni::WriteString(const QString& Section, const QString& Ident, const QString& Value)
{
  Backend().WriteString(Section, Ident, Value);
  Changed = true;
}

void TVyIni::ReadSection(const QString& Section, QStringList& Strings) { Backend().ReadSection(Section, Strings); }

void TVyIni::ReadSections(QStringList& Strings) { Backend().ReadSections(Strings); }

void TVyIni::ReadSections(const QString& Section, QStringList& Strings) { Backend().ReadSections(Section, Strings); }

void TVyIni::ReadSectionValues(const QString& Section, QStringList& Strings)
{
  Backend().ReadSectionValues(Section, Strings);
}

void TVyIni::EraseSection(const QString& Section)
{
  // Changed is set even when the section did not exist, so a later save still writes.
  if (SectionExists(Section))
    Backend().EraseSection(Section);
  Changed = true;
}

void TVyIni::DeleteKey(const QString& Section, const QString& Ident)
{
  Backend().DeleteKey(Section, Ident);
  Changed = true;
}

bool TVyIni::ValueExists(const QString& Section, const QString& Ident)
{
  // An empty key name is answered false without asking the back end.
  if (Ident.isEmpty())
    return false;
  return Backend().ValueExists(Section, Ident);
}

bool TVyIni::SectionExists(const QString& Section) { return Backend().SectionExists(Section); }

void TVyIni::UpdateFile()
{
  Init();
  // File stores with no name, or whose folder is missing, return here with Changed still set; a
  // bare file name checks the current folder ".".
  if (FIniFormat != sifRegistry) {
    if (FileName().isEmpty() ||
        !QDir(ExtractFilePath(FileName()).isEmpty() ? QStringLiteral(".") : ExtractFilePath(FileName())).exists())
      return;
  }
  switch (FIniFormat) {
    // The XML back end reports write failures by throwing; the message is shown and Changed stays
    // set.
    case sifXML: try { XML->UpdateFile();
      } catch (const std::exception& E) {
        ShowConfigSaveError(QString::fromStdString(E.what()));
        return;
      }
      break;
    case sifRegistry:
      // The registry back end reports failures through LastError instead of a return value.
      Reg->UpdateFile();
      if (!Reg->LastError().isEmpty()) {
        ShowConfigSaveError(Reg->LastError());
        return;
      }
      break;
    default:
      // A failed text save returns without a message here and keeps Changed set.
      if (!Ini->SaveFile())
        return;
      break;
  }
  Changed = false;
}

bool TVyIni::Save()
{
  Init();
  // Clearing this first means the destructor writes nothing afterwards, even after later writes.
  FSaveAtFree = false;
  if (IsTextFormat(FIniFormat)) {
    // Text stores call SaveFile directly and skip UpdateFile's folder check. An unnamed store
    // gives false; an unchanged one gives true without writing.
    if (FileName().isEmpty() || (Changed && !Ini->SaveFile()))
      return false;
    Changed = false;
    return true;
  }
  // Returns true only when Changed ends up clear, which UpdateFile does after a successful write.
  if (FIniFormat == sifXML ? XML->Modified() : Changed)
    UpdateFile();
  return !Changed;
}

namespace {
// The registry store as INI text, and the INI text as the registry's content.
void CopyRegistryTo(TRegistryIniFile& Reg, TVyMemIniFile& Mem)
{
  QStringList Sections, Lines;
  Reg.ReadSections(Sections);
  for (const QString& Section : std::as_const(Sections)) {
    // Lines is refilled for each section and assigned to the section that AddSection returns.
    Reg.ReadSectionValues(Section, Lines);
    Mem.AddSection(Section) = Lines;
  }
}

void ReplaceRegistryWith(TRegistryIniFile& Reg, TVyMemIniFile& Mem)
{
  QStringList Sections, Keys;
  // Every existing sub-key is erased before the text's sections are written, so sections missing
  // from the text disappear.
  Reg.ReadSections(Sections);
  for (const QString& Section : std::as_const(Sections))
    Reg.EraseSection(Section);
  Mem.ReadSections(Sections);
  for (const QString& Section : std::as_const(Sections)) {
    Mem.ReadSection(Section, Keys);
    for (const QString& Key : std::as_const(Keys))
      if (!Key.isEmpty())
        Reg.WriteString(Section, Key, Mem.ReadString(Section, Key, QString()));
  }
}
}

void TVyIni::SaveToStream(QIODevice& Stream)
{
  Init();
  std::unique_ptr<TVyMemIniFile> Copy;
  if (Reg) {
    // Registry content goes through a temporary ANSI text store so the same text path below serves
    // both kinds.
    Copy = std::make_unique<TVyMemIniFile>(QString(), TIniEncoding::Ansi);
    CopyRegistryTo(*Reg, *Copy);
  }
  if (XML) {
    Stream.write(XML->SaveToBytes());
  } else if (TVyMemIniFile* Mem = Copy ? Copy.get() : Ini.get()) {
    const QStringList Lines = Mem->GetStrings();
    // Lines are joined with CRLF and end with one, only when there are any, so an empty store
    // writes zero bytes.
    QString Text = Lines.join(QStringLiteral("\r\n"));
    if (!Lines.isEmpty())
      Text += QStringLiteral("\r\n");
    // The bytes are always Windows-1252, whatever encoding the text store uses for its own file.
    Stream.write(EncodeAnsi1252(Text));
  }
}

void TVyIni::LoadFromStream(QIODevice& Stream)
{
  Init();
  // Only the bytes from the stream's current position to its end are used.
  const QByteArray Bytes = Stream.readAll();
  if (XML)
    XML->LoadFromBytes(Bytes);
  else if (Ini)
    Ini->SetText(TVyMemIniFile::DecodeText(Bytes, TIniEncoding::Detect));
  else
    SetStrings(TVyMemIniFile::DecodeText(Bytes, TIniEncoding::Detect));
  // Loaded content counts as unsaved, so freeing or Save writes it out.
  Changed = true;
}

void TVyIni::SetStrings(const QStringList& Strings)
{
  Init();
  if (XML) {
    // The lines are joined and parsed as one XML document.
    XML->SetText(Strings.join(QStringLiteral("\r\n")));
  } else if (Ini) {
    Ini->SetStrings(Strings);
  } else {
    // The text is parsed by a temporary store, and its sections then replace the registry content.
    TVyMemIniFile Mem(QString(), TIniEncoding::Ansi);
    Mem.SetStrings(Strings);
    ReplaceRegistryWith(*Reg, Mem);
  }
  Changed = true;
}

void TVyIni::SetStrings(const QString& Text)
{
  Init();
  if (XML) {
    XML->SetText(Text);
  } else if (Ini) {
    Ini->SetText(Text);
  } else {
    TVyMemIniFile Mem(QString(), TIniEncoding::Ansi);
    Mem.SetText(Text);
    ReplaceRegistryWith(*Reg, Mem);
  }
  Changed = true;
}

QString TVyIni::SectionAndNameToPath(const QString& Section, const QString& Name)
{
  QString Sec = Section;
  if (Sec.endsWith(QLatin1Char('\\')))
    Sec.chop(1);
  // Numeric names get the same "N" prefix as XML key elements: section "A\" with name "5" gives
  // "section>name=A\N5".
  const QString Key = IsInt(Name) ? QStringLiteral("N") + Name : Name;
  if (!Sec.isEmpty())
    Sec = QStringLiteral("section>name=") + Sec.replace(QLatin1Char('\\'), QStringLiteral("\\section>name="));
  return ConcatSeparator(QStringLiteral("\\"), Sec, Key);
}
