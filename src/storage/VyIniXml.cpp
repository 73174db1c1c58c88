// The XML store: a small element tree read with QXmlStreamReader and written
// with QXmlStreamWriter. Element names are compared without regard to case.
// Damaged files load as far as they are readable; nesting deeper than the
// store ever writes is cut off, so no file can exhaust the stack.
#include "storage/VyIniXml.h"

#include "platform/AtomicFile.h"
#include "util/VYUtil.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <stdexcept>
#include <vector>

namespace {
// Elements nested this deep or deeper are skipped with all their content.
constexpr int kMaxDepth = 200;
const QString kSection = QStringLiteral("section");
const QString kRoot = QStringLiteral("ini");

// One element of the tree. Each node owns its children; Parent is a plain back pointer, valid
// while the parent holds the child. Sections carry their name in Name, keys are leaves whose Tag
// is the encoded key name and whose Text is the value.
struct TNode {
  QString Tag;
  QString Name;  // the "name" attribute
  QString Text;
  TNode* Parent = nullptr;
  std::vector<std::unique_ptr<TNode>> Children;

  bool IsSection() const { return SameText(Tag, kSection); }
  TNode* Add(const QString& ChildTag)
  {
    Children.push_back(std::make_unique<TNode>());
    TNode* C = Children.back().get();
    C->Tag = ChildTag;
    C->Parent = this;
    return C;
  }
  // Destroys the first matching child; pointers to it are invalid afterwards. An unknown pointer
  // changes nothing.
  void Remove(const TNode* Child)
  {
    for (auto It = Children.begin(); It != Children.end(); ++It)
      if (It->get() == Child) {
        Children.erase(It);
        return;
      }
  }
};

bool IsNameStart(QChar C) { return C.isLetter() || C == QLatin1Char('_') || C == QLatin1Char(':'); }

bool IsNameChar(QChar C)
{
  return IsNameStart(C) || C.isDigit() || C == QLatin1Char('-') || C == QLatin1Char('.') ||
         C.category() == QChar::Mark_NonSpacing || C.category() == QChar::Mark_SpacingCombining;
}

// Key names that are no valid element names (blanks, leading digits after
// the "N" rule, symbols) are written with "_xHHHH_" for each character that
// doesn't fit, so every save is a well-formed document.
QString EncodeName(const QString& Name)
{
  // DecodeName turns "_x0000_" back into an empty name, because code 0 adds nothing.
  if (Name.isEmpty())
    return QStringLiteral("_x0000_");
  QString Out;
  for (qsizetype I = 0; I < Name.size(); ++I) {
    const QChar C = Name[I];
    const bool Fits = I == 0 ? IsNameStart(C) : IsNameChar(C);
    // A literal "_x" escapes its "_" so DecodeName can't misread it: "a_x1" becomes "a_x005F_x1"
    // and decodes back to "a_x1".
    const bool LooksEscaped = C == QLatin1Char('_') && Name.mid(I, 2) == QLatin1String("_x");
    // ":" counts as a start character but is escaped anyway. For example "my key" becomes
    // "my_x0020_key".
    if (Fits && !LooksEscaped && C != QLatin1Char(':'))
      Out += C;
    else
      Out += QStringLiteral("_x") + QString::number(C.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')) +
             QLatin1Char('_');
  }
  return Out;
}

QString DecodeName(const QString& Name)
{
  if (!Name.contains(QLatin1String("_x")))
    return Name;
  QString Out;
  for (qsizetype I = 0; I < Name.size(); ++I) {
    // Only "_x", four characters and "_" form an escape; if the four are not hex the text is
    // copied as it is.
    if (Name.mid(I, 2) == QLatin1String("_x") && I + 6 < Name.size() && Name[I + 6] == QLatin1Char('_')) {
      bool Ok = false;
      const ushort Code = Name.mid(I + 2, 4).toUShort(&Ok, 16);
      if (Ok) {
        if (Code != 0)
          Out += QChar(Code);
        I += 6;
        continue;
      }
    }
    Out += Name[I];
  }
  return Out;
}

// Characters XML 1.0 can't hold at all become U+FFFD.
QString XmlSafeText(const QString& S)
{
  QString Out = S;
  for (qsizetype I = 0; I < Out.size(); ++I) {
    const char16_t U = Out[I].unicode();
    const bool Control = U < 0x20 && U != 0x09 && U != 0x0A && U != 0x0D;
    const bool High = QChar::isHighSurrogate(U), Low = QChar::isLowSurrogate(U);
    const bool Paired =
        (High && I + 1 < Out.size() && Out[I + 1].isLowSurrogate()) || (Low && I > 0 && Out[I - 1].isHighSurrogate());
    // Tab, LF and CR stay. A surrogate is kept only next to its partner, so a lone half and U+FFFE
    // or U+FFFF become U+FFFD.
    if (Control || U == 0xFFFE || U == 0xFFFF || ((High || Low) && !Paired))
      Out[I] = QChar(0xFFFD);
  }
  return Out;
}
}

// Root is never null once Reset has run, which the constructor does first.
struct TVyXmlIniFile::TImpl {
  std::unique_ptr<TNode> Root;
  bool Modified = false;

  void Reset()
  {
    Root = std::make_unique<TNode>();
    Root->Tag = kRoot;
  }

  void Parse(QXmlStreamReader& Reader)
  {
    // Resetting first makes each parse replace the whole content.
    Reset();
    Reader.setNamespaceProcessing(false);
    TNode* Current = nullptr;
    // Skipped counts open elements being ignored; each start tag inside one adds to it, and its
    // end tag takes one off.
    int Depth = 0, Skipped = 0;
    bool SawRoot = false;
    while (!Reader.atEnd()) {
      const auto Token = Reader.readNext();
      if (Token == QXmlStreamReader::StartElement) {
        if (Skipped > 0 || Depth >= kMaxDepth) {
          ++Skipped;
          continue;
        }
        const QString Tag = Reader.name().toString();
        if (!Current) {
          // After the root closes, Current is null again, so any second top-level element is
          // skipped too.
          if (SawRoot || !SameText(Tag, kRoot)) {
            ++Skipped;  // a root of another name holds nothing of ours
            SawRoot = true;
            continue;
          }
          SawRoot = true;
          Current = Root.get();
          Current->Tag = Tag;
        } else {
          Current = Current->Add(Tag);
        }
        // The attribute is read for every element, but only sections write it back.
        Current->Name = Reader.attributes().value(QLatin1String("name")).toString();
        ++Depth;
      } else if (Token == QXmlStreamReader::EndElement) {
        if (Skipped > 0) {
          --Skipped;
          continue;
        }
        if (Current) {
          Current = Current->Parent;
          --Depth;
        }
      } else if (Token == QXmlStreamReader::Characters && Current && Skipped == 0 && !Reader.isWhitespace()) {
        Current->Text += Reader.text();
      } else if (Token == QXmlStreamReader::Characters && Current && Skipped == 0 && Current->Children.empty()) {
        Current->Text += Reader.text();  // blanks of a value are kept
      }
    }
    // A document that breaks off keeps what was read up to the fault.
    Modified = false;
  }

  void Write(QXmlStreamWriter& W, const TNode& N) const
  {
    W.writeStartElement(N.Tag);
    if (N.IsSection())
      W.writeAttribute(QStringLiteral("name"), XmlSafeText(N.Name));
    // An element with children writes no text of its own, even when Text was filled while parsing.
    if (N.Children.empty()) {
      if (!N.Text.isEmpty())
        W.writeCharacters(XmlSafeText(N.Text));
    } else {
      for (const auto& C : N.Children)
        Write(W, *C);
    }
    W.writeEndElement();
  }

  QByteArray Save() const
  {
    QByteArray Out;
    QXmlStreamWriter W(&Out);
    W.setAutoFormatting(true);
    W.setAutoFormattingIndent(2);
    W.writeStartDocument(QStringLiteral("1.0"), true);
    Write(W, *Root);
    W.writeEndDocument();
    return Out;
  }

  // The first child whose tag matches ignoring case; a null Name accepts any name.
  static TNode* FindChild(TNode* Parent, const QString& Tag, const QString* Name)
  {
    for (const auto& C : Parent->Children)
      if (SameText(C->Tag, Tag) && (!Name || SameText(C->Name, *Name)))
        return C.get();
    return nullptr;
  }

  // The element of a section ('A\B' nests), created when Create is set.
  TNode* SectionNode(const QString& Section, bool Create)
  {
    TNode* N = Root.get();
    QString Sec = Section;
    if (Sec.endsWith(QLatin1Char('\\')))
      Sec.chop(1);
    // The empty section is the root itself, so its keys sit directly under the root element. "A\B"
    // with Create gives root, then section A, then section B.
    if (Sec.isEmpty())
      return N;
    for (const QString& Part : Sec.split(QLatin1Char('\\'))) {
      TNode* C = FindChild(N, kSection, &Part);
      if (!C) {
        if (!Create)
          return nullptr;
        C = N->Add(kSection);
        C->Name = Part;
      }
      N = C;
    }
    return N;
  }

  // "5" becomes "N5", and "x y" becomes "x_x0020_y".
  static QString KeyTag(const QString& Ident) { return EncodeName(IsInt(Ident) ? QStringLiteral("N") + Ident : Ident); }

  TNode* KeyNode(const QString& Section, const QString& Ident, bool Create)
  {
    // An empty name finds nothing, so WriteString drops the value and ReadString returns Default.
    if (Ident.isEmpty())
      return nullptr;
    TNode* S = SectionNode(Section, Create);
    if (!S)
      return nullptr;
    const QString Tag = KeyTag(Ident);
    // Section elements are passed over, so a key and a sub-section of the same name live side by
    // side.
    for (const auto& C : S->Children)
      if (!C->IsSection() && SameText(C->Tag, Tag))
        return C.get();
    return Create ? S->Add(Tag) : nullptr;
  }

  void ListSections(const TNode& N, const QString& Path, QStringList& Out) const
  {
    bool HasSub = false;
    for (const auto& C : N.Children) {
      if (C->IsSection()) {
        HasSub = true;
        ListSections(*C, ConcatSeparator(QStringLiteral("\\"), Path, C->Name), Out);
      }
    }
    // Only sections without sub-sections are listed, as full paths: with A holding B, "A\B"
    // appears but "A" does not.
    if (!HasSub && &N != Root.get())
      Out.append(Path);
  }
};

TVyXmlIniFile::TVyXmlIniFile(const QString& FileName) : TCustomIniFile(FileName), D(std::make_unique<TImpl>())
{
  D->Reset();
  // A missing file, or a folder under that name, gives an empty tree without any error.
  if (FileName.isEmpty() || !QFileInfo(FileName).isFile())
    return;
  QFile File(FileName);
  if (File.open(QIODevice::ReadOnly)) {
    QXmlStreamReader Reader(&File);
    D->Parse(Reader);
  }
}

TVyXmlIniFile::~TVyXmlIniFile() = default;

QString TVyXmlIniFile::ReadString(const QString& Section, const QString& Ident, const QString& Default)
{
  const TNode* N = D->KeyNode(Section, Ident, false);
  return N ? N->Text : Default;
}

void TVyXmlIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value)
{
  TNode* N = D->KeyNode(Section, Ident, true);
  if (!N)
    return;
  N->Text = Value;
  // Children read from a file under a key element are dropped so that Write emits the new text.
  N->Children.clear();
  D->Modified = true;
}

void TVyXmlIniFile::ReadSection(const QString& Section, QStringList& Strings)
{
  Strings.clear();
  if (const TNode* S = D->SectionNode(Section, false))
    for (const auto& C : S->Children)
      Strings.append(C->IsSection() ? C->Name : DecodeName(C->Tag));
}

void TVyXmlIniFile::ReadSections(QStringList& Strings)
{
  Strings.clear();
  D->ListSections(*D->Root, QString(), Strings);
}

void TVyXmlIniFile::ReadSectionValues(const QString& Section, QStringList& Strings)
{
  Strings.clear();
  if (const TNode* S = D->SectionNode(Section, false))
    for (const auto& C : S->Children)
      Strings.append(C->IsSection() ? C->Name + QLatin1Char('=') : DecodeName(C->Tag) + QLatin1Char('=') + C->Text);
}

void TVyXmlIniFile::EraseSection(const QString& Section)
{
  TNode* S = D->SectionNode(Section, false);
  // The empty section resolves to the root, which is never removed.
  if (S && S != D->Root.get()) {
    S->Parent->Remove(S);
    D->Modified = true;
  }
}

void TVyXmlIniFile::DeleteKey(const QString& Section, const QString& Ident)
{
  if (TNode* N = D->KeyNode(Section, Ident, false)) {
    N->Parent->Remove(N);
    D->Modified = true;
  }
}

void TVyXmlIniFile::UpdateFile()
{
  QString Error;
  // On failure Modified stays true; TVyIni::UpdateFile catches the exception and shows its
  // message.
  if (!WriteFileAtomic(FileName(), D->Save(), Error))
    throw std::runtime_error(Error.toStdString());
  D->Modified = false;
}

bool TVyXmlIniFile::ValueExists(const QString& Section, const QString& Ident)
{
  return D->KeyNode(Section, Ident, false) != nullptr;
}

bool TVyXmlIniFile::SectionExists(const QString& Section) { return D->SectionNode(Section, false) != nullptr; }

bool TVyXmlIniFile::Modified() const { return D->Modified; }

QByteArray TVyXmlIniFile::SaveToBytes() const { return D->Save(); }

void TVyXmlIniFile::LoadFromBytes(const QByteArray& Utf8)
{
  QXmlStreamReader Reader(Utf8);
  D->Parse(Reader);
  // Unlike a parse from the file, loaded bytes count as a change that still has to be written.
  D->Modified = true;
}

void TVyXmlIniFile::SetText(const QString& Text)
{
  QXmlStreamReader Reader(Text);
  D->Parse(Reader);
  D->Modified = true;
}
