#pragma once
// An INI-file view of a registry key, kept in QSettings' native store.
// 'Software\Vendor\Product\Rest' maps to the settings of (Vendor, Product)
// with 'Rest' as the group prefix; sections are sub-groups, keys are string
// values. Names are matched without regard to case, like the registry does.

#include "storage/IniFiles.h"

#include <QSettings>
#include <memory>

class TRegistryIniFile : public TCustomIniFile {
public:
  enum TRoot { rsUser, rsMachine };
  TRegistryIniFile(const QString& KeyPath, TRoot Root = rsUser);
  ~TRegistryIniFile() override;

  bool IsWritable() const;
  QString StoragePath() const;

  using TCustomIniFile::ReadSections;
  QString ReadString(const QString& Section, const QString& Ident, const QString& Default) override;
  void WriteString(const QString& Section, const QString& Ident, const QString& Value) override;
  void ReadSection(const QString& Section, QStringList& Strings) override;
  void ReadSections(QStringList& Strings) override;
  void ReadSectionValues(const QString& Section, QStringList& Strings) override;
  void EraseSection(const QString& Section) override;
  void DeleteKey(const QString& Section, const QString& Ident) override;
  void UpdateFile() override;
  bool ValueExists(const QString& Section, const QString& Ident) override;
  // True when the sub-key holds at least one value.
  bool SectionExists(const QString& Section) override;
  // Status of the last flush: empty when it succeeded.
  QString LastError() const;

private:
  // The stored group path of Section, matched case-insensitively; the given
  // name when none exists yet.
  QString GroupOf(const QString& Section) const;
  QString KeyOf(const QString& Group, const QString& Ident) const;

  std::unique_ptr<QSettings> FSettings;
  QString FPrefix;
};
