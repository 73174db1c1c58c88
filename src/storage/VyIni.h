#pragma once
// The INI store every part of the program uses: section/key/value access to
// a settings file kept in one of four formats. Store objects are short-lived:
// create, read or write, free; freeing saves pending changes.

#include "storage/IniFiles.h"

#include <memory>

class QIODevice;
class TVyMemIniFile;
class TVyXmlIniFile;
class TRegistryIniFile;

enum TVyIniFormat : quint8 { sifUnicode = 0, sifXML = 1, sifANSI = 2, sifRegistry = 3 };

class TVyIni : public TCustomIniFile {
public:
  // The back end is created by the first operation that needs it.
  explicit TVyIni(const QString& FileName);
  // Creates the back end of Format at once.
  TVyIni(const QString& FileName, TVyIniFormat Format);
  ~TVyIni() override;

  void Init();
  TVyIniFormat IniFormat() const { return FIniFormat; }
  bool SaveAtFree() const { return FSaveAtFree; }
  void SetSaveAtFree(bool Value) { FSaveAtFree = Value; }
  int FloatPrecision() const { return FFloatPrecision; }
  void SetFloatPrecision(int Value) { FFloatPrecision = Value < 0 ? 0 : Value; }
  // Something was written or deleted since the last successful save.
  bool IsChanged() const { return Changed; }
  // Writes pending changes now (text stores: even when the folder is
  // missing, which ends in the write-error box); true when the file holds
  // the store's content afterwards. Releasing the store then writes nothing.
  bool Save();

  using TCustomIniFile::ReadSections;
  QString ReadString(const QString& Section, const QString& Ident, const QString& Default) override;
  void WriteString(const QString& Section, const QString& Ident, const QString& Value) override;
  void ReadSection(const QString& Section, QStringList& Strings) override;
  void ReadSections(QStringList& Strings) override;
  void ReadSections(const QString& Section, QStringList& Strings) override;
  void ReadSectionValues(const QString& Section, QStringList& Strings) override;
  void EraseSection(const QString& Section) override;
  void DeleteKey(const QString& Section, const QString& Ident) override;
  void UpdateFile() override;
  bool ValueExists(const QString& Section, const QString& Ident) override;
  bool SectionExists(const QString& Section) override;

  // Text and registry stores: the INI text in Windows-1252 without
  // byte-order mark (a registry store lists its top-level sub-keys); XML
  // stores: the document in UTF-8.
  void SaveToStream(QIODevice& Stream);
  // Replaces the whole content with what is read from Stream's position
  // (a registry store: its sub-keys are replaced by the INI text's sections).
  void LoadFromStream(QIODevice& Stream);
  void SetStrings(const QStringList& Strings);
  void SetStrings(const QString& Text);
  // The XML path of a key: 'A\B' with key "x" gives 'section>name=A\section>name=B\x'.
  static QString SectionAndNameToPath(const QString& Section, const QString& Name);

  // The text back end, for callers that need its file text.
  TVyMemIniFile* MemIni();

protected:
  int FloatDigits() const override { return FFloatPrecision; }

private:
  TCustomIniFile& Backend();

  std::unique_ptr<TVyXmlIniFile> XML;
  std::unique_ptr<TVyMemIniFile> Ini;
  std::unique_ptr<TRegistryIniFile> Reg;
  TVyIniFormat FIniFormat = sifUnicode;
  bool InitDone = false;
  bool FSaveAtFree = true;
  bool Changed = false;
  int FFloatPrecision = 2;
};
