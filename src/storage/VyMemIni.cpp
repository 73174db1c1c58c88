/*
 * Keeps an INI file in memory as a list of sections, each holding its "key=value" and bare lines.
 * Loading reads the file bytes, lets a byte-order mark choose the decoding, and splits the text
 * only at section headers. A section's lines are parsed on first use through LinesOf. Lookups go
 * through two upper-cased indexes built on demand, one of section names and one of keys per
 * section, each mapping to the first match. Saving rebuilds the text from the sections and writes
 * it through WriteFileAtomic; read and write failures offer Retry or Cancel.
 */
#include "storage/VyMemIni.h"

#include "platform/Ansi1252.h"
#include "platform/AtomicFile.h"
#include "util/VYMessages.h"
#include "util/VYUtil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSysInfo>
#include <cerrno>
#include <cstring>

namespace {
// Removes every character with a code of 32 or less at both ends.
QStringView TrimLow(QStringView S)
{
  // Example: "\t a=1 " trims to "a=1"; an all-blank text gives an empty view.
  qsizetype B = 0, E = S.size();
  while (B < E && S[B].unicode() <= 32)
    ++B;
  while (E > B && S[E - 1].unicode() <= 32)
    --E;
  return S.mid(B, E - B);
}

QString KeyOfLine(const QString& Line)
{
  // A bare line has no "=" and gives an empty key, so ReadSection lists it as an empty text.
  const qsizetype Eq = Line.indexOf(QLatin1Char('='));
  return Eq < 0 ? QString() : Line.left(Eq);
}

QString DecodeUtf16(const QByteArray& Bytes, qsizetype From, bool LittleEndian)
{
  const qsizetype Count = (Bytes.size() - From) / 2;  // an odd last byte is dropped
  // When the data's byte order matches the host's, the code units are copied as they stand;
  // otherwise each pair of bytes is assembled. Example: 7 bytes read from offset 2 give 2
  // characters.
  if (LittleEndian && QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
    QString Result(Count, Qt::Uninitialized);
    std::memcpy(Result.data(), Bytes.constData() + From, size_t(Count) * 2);
    return Result;
  }
  QString Result(Count, Qt::Uninitialized);
  const auto* P = reinterpret_cast<const unsigned char*>(Bytes.constData()) + From;
  QChar* Out = Result.data();
  for (qsizetype I = 0; I < Count; ++I, P += 2)
    Out[I] = QChar(char16_t(LittleEndian ? (P[0] | (P[1] << 8)) : ((P[0] << 8) | P[1])));
  return Result;
}

bool StartsWith(const QByteArray& Bytes, const char* Mark) { return Bytes.startsWith(QByteArray(Mark)); }

const char kBomUtf8[] = "\xEF\xBB\xBF";
const char kBomUtf16LE[] = "\xFF\xFE";
const char kBomUtf16BE[] = "\xFE\xFF";

QString ReadErrorText(const QString& FileName)
{
  return QStringLiteral(
             "Fehler beim Lesen der Einstellungs-Datei \"%1\".\r\n\r\nACHTUNG: Wenn Sie diese Meldung "
             "schließen oder Abbrechen wählen, werden Ihre Programm-Einstellungen auf den "
             "*Auslieferungszustand* zurückgesetzt.\r\n\r\n")
      .arg(FileName);
}

QString WriteErrorText(const QString& FileName)
{
  return QStringLiteral(
             "Fehler beim Speichern der Einstellungs-Datei \"%1\".\r\n\r\nACHTUNG: Wenn Sie diese Meldung "
             "schließen oder Abbrechen wählen, werden Ihre Programm-Einstellungen nicht gespeichert.\r\n\r\n")
      .arg(FileName);
}
}

TVyMemIniFile::TVyMemIniFile(const QString& FileName, TIniEncoding Encoding)
    : TCustomIniFile(FileName), FEncoding(Encoding)
{
  LoadValues();
  if (FEncoding == TIniEncoding::Detect)
    FEncoding = TIniEncoding::Ansi;
}

QString TVyMemIniFile::DecodeText(const QByteArray& Bytes, TIniEncoding, TIniEncoding* Detected)
{
  // Every byte-order mark is honoured, whatever encoding the store writes:
  // reading a marked file as Windows-1252 would turn its first section
  // header into text before the first header and lose that section.
  TIniEncoding Found = TIniEncoding::Ansi;
  // The Encoding argument plays no part; only the leading bytes decide.
  if (StartsWith(Bytes, kBomUtf8))
    Found = TIniEncoding::Utf8;
  else if (StartsWith(Bytes, kBomUtf16LE))
    Found = TIniEncoding::Utf16LE;
  else if (StartsWith(Bytes, kBomUtf16BE))
    Found = TIniEncoding::Utf16BE;
  if (Detected)
    *Detected = Found;
  // The mark itself is skipped, 3 bytes for UTF-8 and 2 for UTF-16; without a mark the whole
  // buffer is read as Windows-1252 and Detected reports Ansi.
  switch (Found) {
    case TIniEncoding::Utf8: return QString::fromUtf8(Bytes.constData() + 3, Bytes.size() - 3);
    case TIniEncoding::Utf16LE: return DecodeUtf16(Bytes, 2, true);
    case TIniEncoding::Utf16BE: return DecodeUtf16(Bytes, 2, false);
    default: return DecodeAnsi1252(Bytes);
  }
}

QByteArray TVyMemIniFile::EncodeText(const QString& Text, TIniEncoding Encoding)
{
  switch (Encoding) {
    // UTF-8 output always starts with its mark so the next load recognises it; Windows-1252 output
    // has none.
    case TIniEncoding::Utf8: return QByteArray(kBomUtf8) + Text.toUtf8();
    case TIniEncoding::Utf16LE:
    case TIniEncoding::Utf16BE: {
      const bool LE = Encoding == TIniEncoding::Utf16LE;
      // Two mark bytes plus two bytes per UTF-16 code unit; a character outside the basic plane is
      // already two units in a QString and is written as its surrogate pair. Example: "ab" gives 6
      // bytes.
      QByteArray Out(2 + Text.size() * 2, Qt::Uninitialized);
      auto* P = reinterpret_cast<unsigned char*>(Out.data());
      *P++ = LE ? 0xFF : 0xFE;
      *P++ = LE ? 0xFE : 0xFF;
      for (QChar C : Text) {
        const char16_t U = C.unicode();
        *P++ = (unsigned char)(LE ? (U & 0xFF) : (U >> 8));
        *P++ = (unsigned char)(LE ? (U >> 8) : (U & 0xFF));
      }
      return Out;
    }
    default: return EncodeAnsi1252(Text);
  }
}

QStringList TVyMemIniFile::SplitLines(const QString& Text)
{
  QStringList Lines;
  qsizetype Start = 0;
  const qsizetype N = Text.size();
  for (qsizetype I = 0; I < N; ++I) {
    const QChar C = Text[I];
    // CR LF counts as one break, and a break at the very end adds no empty last line. Example:
    // "a\r\n\r\nb\r" gives "a", "", "b".
    if (C == QLatin1Char('\r') || C == QLatin1Char('\n')) {
      Lines.append(Text.mid(Start, I - Start));
      if (C == QLatin1Char('\r') && I + 1 < N && Text[I + 1] == QLatin1Char('\n'))
        ++I;
      Start = I + 1;
    }
  }
  if (Start < N)
    Lines.append(Text.mid(Start));
  return Lines;
}

namespace {
// What a file looked like when reading it failed; the same failure on an
// unchanged file is not announced again.
QByteArray FileState(const QString& Name)
{
  struct stat St {};
  // A failing stat gives its errno as the state, so a file that stays missing keeps the same
  // state; otherwise device, inode, size, mode and both change times to the nanosecond are joined,
  // so rewriting or replacing the file yields a new state.
  if (::stat(QFile::encodeName(Name).constData(), &St) != 0)
    return QByteArray::number(errno);
  return QByteArray::number(quint64(St.st_dev)) + ':' + QByteArray::number(quint64(St.st_ino)) + ':' +
         QByteArray::number(qint64(St.st_size)) + ':' + QByteArray::number(quint64(St.st_mode)) + ':' +
         QByteArray::number(qint64(St.st_mtim.tv_sec)) + '.' + QByteArray::number(qint64(St.st_mtim.tv_nsec)) + ':' +
         QByteArray::number(qint64(St.st_ctim.tv_sec)) + '.' + QByteArray::number(qint64(St.st_ctim.tv_nsec));
}

// Files whose read failure the user has seen, with the file's state then.
QHash<QString, QByteArray>& AnnouncedReadFailures()
{
  // Shared by every store in the process, keyed by file name.
  static QHash<QString, QByteArray> Failures;
  return Failures;
}
}

void TVyMemIniFile::LoadValues()
{
  const QString Name = FileName();
  // No name or no file leaves the store empty, without any message.
  if (Name.isEmpty() || !QFileInfo::exists(Name))
    return;
  // Each pass reads once; only a Retry answer loops, with FKeepFile reset so a path that has
  // become a regular file can be written again.
  for (;;) {
    QString Error;
    if (!QFileInfo(Name).isFile()) {
      // A pipe or a device would block or never end; a folder has no text.
      // None of them is replaced by a settings file.
      Error = QStringLiteral("Der Pfad ist keine Datei.");
      FKeepFile = true;
    } else {
      const int Fd = ::open(QFile::encodeName(Name).constData(), O_RDONLY | O_CLOEXEC);
      if (Fd < 0) {
        if (errno == ENOENT)
          return;  // vanished between the check and the open: nothing to read
        Error = SystemErrorText(errno);
      } else {
        QFile File;
        // The QFile takes over the descriptor and closes it.
        File.open(Fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
        QByteArray Bytes = File.readAll();
        if (File.error() == QFileDevice::NoError) {
          TIniEncoding Detected;
          QString Text = DecodeText(Bytes, FEncoding, &Detected);
          // The raw bytes are released before parsing, so they and the decoded text are not held
          // together.
          Bytes.clear();
          // Only a store opened with Detect adopts the encoding found; a fixed encoding is kept
          // for saving.
          if (FEncoding == TIniEncoding::Detect)
            FEncoding = Detected;
          SetText(std::move(Text));
          // A successful read forgets an earlier failure, so a later failure is announced again.
          AnnouncedReadFailures().remove(Name);
          return;
        }
        Error = File.errorString();
      }
    }
    // Every store opened on the file reads it; the user hears of a failure
    // once, until the file changes.
    const QByteArray State = FileState(Name) + '|' + Error.toUtf8();
    // Example: a second store opening the same unreadable, unchanged file finds the same state and
    // error text and stays silent; once the file's times change, the message comes back.
    if (AnnouncedReadFailures().value(Name) == State)
      return;
    if (VYMessageBox(ReadErrorText(Name) + Error, TMsgIcon::Error, TMsgButtons::RetryCancel) != TMsgResult::Retry) {
      // The state is taken anew after the dialog, so a change made while it was open counts as
      // already announced.
      AnnouncedReadFailures().insert(Name, FileState(Name) + '|' + Error.toUtf8());
      return;
    }
    FKeepFile = false;
  }
}

void TVyMemIniFile::Clear()
{
  FSections.clear();
  FText.clear();
  // The section index is marked stale, since its positions would point into the emptied list.
  InvalidateSections();
}

QStringList& TVyMemIniFile::AddSection(const QString& Name)
{
  FSections.emplace_back();
  FSections.back().Name = Name;
  // A stale index stays stale and the next FindSection rebuilds it with this section; a name
  // already indexed keeps pointing to its first section, so a repeated header never hides the
  // earlier one.
  if (FSectionIndexValid) {
    const QString Key = UpperCaseKey(Name);
    if (!FSectionIndex.contains(Key))
      FSectionIndex.insert(Key, int(FSections.size()) - 1);
  }
  // The reference holds only until the next AddSection, which may move the vector's elements.
  return FSections.back().Lines;
}

void TVyMemIniFile::SetStrings(const QStringList& Lines)
{
  Clear();
  QStringList* Current = nullptr;
  for (const QString& Raw : Lines) {
    const QStringView Line = TrimLow(Raw);
    // Blank lines and ";" comments are skipped; lines before the first header are dropped because
    // Current is still null.
    if (Line.isEmpty() || Line.front() == QLatin1Char(';'))
      continue;
    // The name is trimmed inside the brackets: "[ Main ]" names the section "Main".
    if (Line.front() == QLatin1Char('[') && Line.back() == QLatin1Char(']'))
      Current = &AddSection(TrimLow(Line.mid(1, Line.size() - 2)).toString());
    else if (Current)
      ParseLine(Line, *Current);
  }
}

void TVyMemIniFile::SetText(QStringView Text) { SetText(Text.toString()); }

void TVyMemIniFile::SetText(QString&& Text)
{
  Clear();
  // FText must outlive every unparsed Raw view; Clear drops both together.
  FText = std::move(Text);
  const QStringView All(FText);
  const qsizetype N = All.size();
  const QChar* P = All.data();
  // Only headers are found here; each section's Raw is the text between its header line and the
  // next header, parsed later by LinesOf.
  TSection* Open = nullptr;
  qsizetype Start = 0;
  auto Line = [&](qsizetype From, qsizetype To) {
    const QStringView L = TrimLow(All.mid(From, To - From));
    if (L.isEmpty() || L.front() != QLatin1Char('[') || L.back() != QLatin1Char(']'))
      return;
    // The previous section's Raw, which began after its header, is cut to end where this header
    // line starts. Example: in "[a]\r\nx=1\r\n[b]\r\ny=2" section a gets "\r\nx=1\r\n" and b gets
    // "\r\ny=2".
    if (Open)
      Open->Raw = All.mid(Open->Raw.data() - P, From - (Open->Raw.data() - P));
    AddSection(TrimLow(L.mid(1, L.size() - 2)).toString());
    // Taken after AddSection, which may reallocate the vector; the view points into FText and
    // survives the move.
    Open = &FSections.back();
    Open->Parsed = false;
    // Until another header closes it, a section runs to the end of the text.
    Open->Raw = All.mid(To);
  };
  for (qsizetype I = 0; I < N; ++I) {
    const char16_t C = P[I].unicode();
    if (C == u'\r' || C == u'\n') {
      Line(Start, I);
      if (C == u'\r' && I + 1 < N && P[I + 1].unicode() == u'\n')
        ++I;
      Start = I + 1;
    }
  }
  if (Start < N)
    Line(Start, N);
}

void TVyMemIniFile::ParseLine(QStringView Raw, QStringList& Lines)
{
  const QStringView Line = TrimLow(Raw);
  if (Line.isEmpty() || Line.front() == QLatin1Char(';'))
    return;
  const qsizetype Eq = Line.indexOf(QLatin1Char('='));
  // A line without "=" is kept, trimmed.
  if (Eq < 0) {
    Lines.append(Line.toString());
    return;
  }
  const QStringView Name = TrimLow(Line.left(Eq));
  const QStringView Value = TrimLow(Line.mid(Eq + 1));
  // Name keeps size Eq only when no blank precedes "=", and Value keeps its size only when none
  // follows, so the line is copied unchanged. Example: "key = v" has Eq 4 but Name "key", so it
  // becomes "key=v".
  if (Name.size() == Eq && Value.size() == Line.size() - Eq - 1) {
    Lines.append(Line.toString());  // already without blanks around "="
    return;
  }
  QString Joined;
  Joined.reserve(Name.size() + 1 + Value.size());
  Joined.append(Name).append(QLatin1Char('=')).append(Value);
  Lines.append(Joined);
}

const QStringList& TVyMemIniFile::LinesOf(const TSection& Section)
{
  // Parsing happens once per section and writes the mutable Lines, so readers holding a const
  // section can call it.
  if (!Section.Parsed) {
    const QStringView Raw = Section.Raw;
    const qsizetype N = Raw.size();
    qsizetype Start = 0;
    // CR and LF each end a line here; the empty piece between CR and LF is skipped by ParseLine.
    for (qsizetype I = 0; I < N; ++I) {
      const char16_t C = Raw[I].unicode();
      if (C == u'\r' || C == u'\n') {
        ParseLine(Raw.mid(Start, I - Start), Section.Lines);
        Start = I + 1;
      }
    }
    if (Start < N)
      ParseLine(Raw.mid(Start), Section.Lines);
    Section.Parsed = true;
    // Once parsed, the section no longer refers into FText.
    Section.Raw = QStringView();
  }
  return Section.Lines;
}

QStringList& TVyMemIniFile::LinesOf(TSection& Section)
{
  // The section itself is not const, so casting its lines back after the shared parsing is valid.
  return const_cast<QStringList&>(LinesOf(static_cast<const TSection&>(Section)));
}

QStringList TVyMemIniFile::GetStrings() const
{
  QStringList Out;
  // Each section becomes its header, its lines and one blank line; a section not used yet is
  // parsed here.
  for (const TSection& S : FSections) {
    Out.append(QLatin1Char('[') + S.Name + QLatin1Char(']'));
    Out.append(LinesOf(S));
    Out.append(QString());
  }
  return Out;
}

TVyMemIniFile::TSection* TVyMemIniFile::FindSection(const QString& Name)
{
  if (!FSectionIndexValid) {
    FSectionIndex.clear();
    FSectionIndex.reserve(qsizetype(FSections.size()));
    // Built backwards so the first of several sections with the same upper-cased name takes the
    // slot.
    for (int I = int(FSections.size()) - 1; I >= 0; --I)
      FSectionIndex.insert(UpperCaseKey(FSections[I].Name), I);
    FSectionIndexValid = true;
  }
  const auto It = FSectionIndex.constFind(UpperCaseKey(Name));
  // The pointer holds only until FSections changes size.
  return It == FSectionIndex.cend() ? nullptr : &FSections[*It];
}

int TVyMemIniFile::FindLine(const TSection& Section, const QString& Ident) const
{
  const QStringList& Lines = LinesOf(Section);
  // The index is stale when marked so, or when Lines no longer shares its data with Indexed or
  // differs in size; a change through the list from AddSection detaches Lines and shows up here.
  if (!Section.IndexValid || Lines.constData() != Section.Indexed.constData() ||
      Lines.size() != Section.Indexed.size()) {
    Section.Index.clear();
    // Backwards so the first line of a repeated key ends in the index; bare lines are not indexed.
    for (int I = int(Lines.size()) - 1; I >= 0; --I) {
      const QString& Line = Lines[I];
      if (Line.contains(QLatin1Char('=')))
        Section.Index.insert(UpperCaseKey(KeyOfLine(Line)), I);
    }
    Section.IndexValid = true;
    Section.Indexed = Lines;
  }
  return Section.Index.value(UpperCaseKey(Ident), -1);
}

template <class F>
void TVyMemIniFile::EditLines(TSection& Section, F&& Edit)
{
  QStringList& Lines = LinesOf(Section);
  // Checked before the edit, since Indexed is released next.
  const bool WasValid =
      Section.IndexValid && Lines.constData() == Section.Indexed.constData() && Lines.size() == Section.Indexed.size();
  Section.Indexed = QStringList();  // unshared, so the edit doesn't copy the list
  Edit(Lines);
  // The index survives only if it was current and the edit kept IndexValid set; WriteString's
  // append adds its own entry, while DeleteKey clears IndexValid because removing a line shifts
  // later positions.
  if (WasValid && Section.IndexValid)
    Section.Indexed = Lines;
  else
    Section.IndexValid = false;
}

QString TVyMemIniFile::ReadString(const QString& Section, const QString& Ident, const QString& Default)
{
  const TSection* S = FindSection(Section);
  if (!S)
    return Default;
  const int I = FindLine(*S, Ident);
  // The value is whatever follows the key's length plus "=". Example: Ident "Width" finds
  // "width=12" and returns "12".
  return I < 0 ? Default : LinesOf(*S)[I].mid(Ident.size() + 1);
}

void TVyMemIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value)
{
  TSection* S = FindSection(Section);
  // A missing section is added at the end.
  if (!S) {
    AddSection(Section);
    S = &FSections.back();
  }
  const QString Line = Ident + QLatin1Char('=') + Value;
  // Looked up before EditLines so the index is current when the edit chooses between replacing and
  // appending.
  const int I = FindLine(*S, Ident);
  EditLines(*S, [&](QStringList& Lines) {
    if (I >= 0) {
      Lines[I] = Line;
    } else {
      Lines.append(Line);
      // The new line's position is added so the index stays complete without a rebuild.
      S->Index.insert(UpperCaseKey(Ident), int(Lines.size()) - 1);
    }
  });
}

void TVyMemIniFile::ReadSection(const QString& Section, QStringList& Strings)
{
  Strings.clear();
  if (const TSection* S = FindSection(Section))
    for (const QString& Line : LinesOf(*S))
      Strings.append(KeyOfLine(Line));
}

void TVyMemIniFile::ReadSections(QStringList& Strings)
{
  Strings.clear();
  // Names in file order, repeated ones included.
  Strings.reserve(qsizetype(FSections.size()));
  for (const TSection& S : FSections)
    Strings.append(S.Name);
}

void TVyMemIniFile::ReadSectionValues(const QString& Section, QStringList& Strings)
{
  Strings.clear();
  if (const TSection* S = FindSection(Section))
    Strings = LinesOf(*S);
}

void TVyMemIniFile::EraseSection(const QString& Section)
{
  if (TSection* S = FindSection(Section)) {
    // The pointer becomes a position; the section and its lines go and later sections move down,
    // so the section index is stale.
    FSections.erase(FSections.begin() + (S - FSections.data()));
    InvalidateSections();
  }
}

void TVyMemIniFile::DeleteKey(const QString& Section, const QString& Ident)
{
  TSection* S = FindSection(Section);
  if (!S)
    return;
  const int I = FindLine(*S, Ident);
  if (I >= 0) {
    S->IndexValid = false;
    EditLines(*S, [I](QStringList& Lines) { Lines.removeAt(I); });
  }
}

bool TVyMemIniFile::SaveFile()
{
  if (FKeepFile)
    return false;  // the read-error box has told the user already
  // The text ends with one CR LF after the last line; an empty store gives an empty file.
  QStringList Lines = GetStrings();
  QString Text = Lines.join(QStringLiteral("\r\n"));
  if (!Lines.isEmpty())
    Text += QStringLiteral("\r\n");
  // Encoded once; each retry writes the same bytes.
  const QByteArray Bytes = EncodeText(Text, FEncoding);
  for (;;) {
    QString Error;
    if (WriteFileAtomic(FileName(), Bytes, Error))
      return true;
    if (SessionEnds()) {
      // The session ends: one attempt, one line, the old file stays.
      qWarning().noquote()
          << QStringLiteral("Movanto: Die Einstellungen wurden nicht gespeichert (%1): %2").arg(FileName(), Error);
      return false;
    }
    // Only Retry loops; Cancel, or any other answer, gives up and leaves the old file.
    if (VYMessageBox(WriteErrorText(FileName()) + Error, TMsgIcon::Error, TMsgButtons::RetryCancel) !=
        TMsgResult::Retry)
      return false;
  }
}

// The result is dropped; SaveFile reports it to callers that need it.
void TVyMemIniFile::UpdateFile() { SaveFile(); }
