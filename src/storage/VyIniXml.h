#pragma once
// The XML document behind an XML store: sections are "section" elements
// below the root "ini", keys are child elements holding their value as text.

#include "storage/IniFiles.h"

#include <QByteArray>
#include <memory>

class TVyXmlIniFile : public TCustomIniFile {
public:
  explicit TVyXmlIniFile(const QString& FileName);
  ~TVyXmlIniFile() override;

  using TCustomIniFile::ReadSections;
  QString ReadString(const QString& Section, const QString& Ident, const QString& Default) override;
  void WriteString(const QString& Section, const QString& Ident, const QString& Value) override;
  void ReadSection(const QString& Section, QStringList& Strings) override;
  void ReadSections(QStringList& Strings) override;
  void ReadSectionValues(const QString& Section, QStringList& Strings) override;
  void EraseSection(const QString& Section) override;
  void DeleteKey(const QString& Section, const QString& Ident) override;
  // Saves the document; raises std::runtime_error when it can't be written.
  void UpdateFile() override;
  bool ValueExists(const QString& Section, const QString& Ident) override;
  bool SectionExists(const QString& Section) override;

  bool Modified() const;
  QByteArray SaveToBytes() const;
  void LoadFromBytes(const QByteArray& Utf8);
  void SetText(const QString& Text);

private:
  struct TImpl;
  std::unique_ptr<TImpl> D;
};
