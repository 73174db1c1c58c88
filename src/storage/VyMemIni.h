#pragma once
// A text INI file held entirely in memory. Lookups are case-insensitive and
// find the first of several equal names; comments and text before the first
// section header are dropped on load; bare lines (without "=") are kept.

#include "storage/IniFiles.h"

#include <QByteArray>
#include <QHash>
#include <vector>

enum class TIniEncoding { Detect, Ansi, Utf8, Utf16LE, Utf16BE };

class TVyMemIniFile : public TCustomIniFile {
public:
  // Loads the file: a byte-order mark (UTF-8, UTF-16 LE or BE) decides how
  // it is read, otherwise it is Windows-1252. Saving writes Encoding; with
  // Detect, the encoding found on load (Windows-1252 for a new file).
  explicit TVyMemIniFile(const QString& FileName, TIniEncoding Encoding = TIniEncoding::Detect);

  TIniEncoding Encoding() const { return FEncoding; }

  using TCustomIniFile::ReadSections;
  QString ReadString(const QString& Section, const QString& Ident, const QString& Default) override;
  void WriteString(const QString& Section, const QString& Ident, const QString& Value) override;
  void ReadSection(const QString& Section, QStringList& Strings) override;
  void ReadSections(QStringList& Strings) override;
  void ReadSectionValues(const QString& Section, QStringList& Strings) override;
  void EraseSection(const QString& Section) override;
  void DeleteKey(const QString& Section, const QString& Ident) override;
  // Writes the whole file through a temporary file that replaces the old
  // one only when complete. Failures offer Retry/Cancel. A path that was
  // found holding something other than a regular file is not written.
  void UpdateFile() override;
  // The same, reporting whether the file was written.
  bool SaveFile();

  void Clear();
  QStringList& AddSection(const QString& Name);
  QStringList GetStrings() const;
  void SetStrings(const QStringList& Lines);
  // The same parser on a whole text; CR LF, LF and CR end lines.
  void SetText(QStringView Text);
  void SetText(QString&& Text);
  void LoadValues();

  // Decoding of file bytes and encoding of the file text.
  static QString DecodeText(const QByteArray& Bytes, TIniEncoding Encoding = TIniEncoding::Detect,
                            TIniEncoding* Detected = nullptr);
  static QByteArray EncodeText(const QString& Text, TIniEncoding Encoding);
  static QStringList SplitLines(const QString& Text);

private:
  // A loaded section keeps its lines as a range of the file text until it
  // is first used, so loading a large file only looks for the headers.
  struct TSection {
    QString Name;
    mutable QStringList Lines;
    mutable QStringView Raw;
    mutable bool Parsed = true;
    mutable QHash<QString, int> Index;  // upper-cased key -> first line
    mutable bool IndexValid = false;
    // The lines the index was built from, sharing their data with Lines:
    // a change through the list that AddSection hands out detaches Lines
    // from it, which tells that the index is stale.
    mutable QStringList Indexed;
  };

  static void ParseLine(QStringView Raw, QStringList& Lines);
  static const QStringList& LinesOf(const TSection& Section);
  static QStringList& LinesOf(TSection& Section);
  TSection* FindSection(const QString& Name);
  int FindLine(const TSection& Section, const QString& Ident) const;
  // Changes a section's lines without invalidating its index by accident.
  template <class F>
  static void EditLines(TSection& Section, F&& Edit);
  void InvalidateSections() { FSectionIndexValid = false; }

  TIniEncoding FEncoding;
  QString FText;  // the loaded text that unparsed sections point into
  std::vector<TSection> FSections;
  mutable QHash<QString, int> FSectionIndex;  // upper-cased name -> first section
  mutable bool FSectionIndexValid = false;
  // The file was there but isn't a regular file: it is never written.
  bool FKeepFile = false;
};
