/*
 * Gives an INI-style section and key interface over QSettings' native store. The constructor
 * splits the key path into vendor, product and a group prefix FPrefix. Every read, write and
 * delete first resolves the section through GroupOf and the value name through KeyOf, which reuse
 * the stored spelling of an existing child that SL_IndexOf finds, so differently written names
 * reach the same entry. The destructor and UpdateFile flush with sync.
 */
#include "storage/RegistryIni.h"

#include "util/VYUtil.h"

#include <QRegularExpression>

TRegistryIniFile::TRegistryIniFile(const QString& KeyPath, TRoot Root) : TCustomIniFile(KeyPath)
{
  // Either separator splits, and doubled or trailing ones leave no empty parts; "Software\V\P\A\B"
  // gives vendor V, product P and prefix "A/B".
  QStringList Parts = KeyPath.split(QRegularExpression(QStringLiteral("[\\\\/]")), Qt::SkipEmptyParts);
  if (!Parts.isEmpty() && SameText(Parts.first(), QStringLiteral("Software")))
    Parts.removeFirst();
  const QString Vendor = Parts.isEmpty() ? QStringLiteral("Unknown") : Parts.takeFirst();
  // With a single part the product reuses the vendor name; with none both are "Unknown".
  const QString Product = Parts.isEmpty() ? Vendor : Parts.takeFirst();
  FPrefix = Parts.join(QLatin1Char('/'));
  FSettings = std::make_unique<QSettings>(
      QSettings::NativeFormat, Root == rsMachine ? QSettings::SystemScope : QSettings::UserScope, Vendor, Product);
  // Without this, reads could fall back to the system scope or vendor-wide settings and return
  // values this key never held.
  FSettings->setFallbacksEnabled(false);
}

TRegistryIniFile::~TRegistryIniFile() { FSettings->sync(); }

bool TRegistryIniFile::IsWritable() const { return FSettings->isWritable(); }

QString TRegistryIniFile::StoragePath() const { return FSettings->fileName(); }

QString TRegistryIniFile::GroupOf(const QString& Section) const
{
  // Resolves one level at a time from the prefix, each against the children of its resolved
  // parent; once a level is not found, the deeper levels find no children and keep their given
  // spelling.
  QString Resolved = FPrefix;
  const QStringList Wanted =
      QString(Section).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'), Qt::SkipEmptyParts);
  for (const QString& Part : Wanted) {
    FSettings->beginGroup(Resolved);
    const QStringList Children = FSettings->childGroups();
    FSettings->endGroup();
    const int I = SL_IndexOf(Children, Part);
    Resolved = ConcatSeparator(QStringLiteral("/"), Resolved, I >= 0 ? Children[I] : Part);
  }
  return Resolved;
}

QString TRegistryIniFile::KeyOf(const QString& Group, const QString& Ident) const
{
  FSettings->beginGroup(Group);
  const QStringList Keys = FSettings->childKeys();
  FSettings->endGroup();
  const int I = SL_IndexOf(Keys, Ident);
  return ConcatSeparator(QStringLiteral("/"), Group, I >= 0 ? Keys[I] : Ident);
}

QString TRegistryIniFile::ReadString(const QString& Section, const QString& Ident, const QString& Default)
{
  const QString Key = KeyOf(GroupOf(Section), Ident);
  return FSettings->contains(Key) ? FSettings->value(Key).toString() : Default;
}

void TRegistryIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value)
{
  FSettings->setValue(KeyOf(GroupOf(Section), Ident), Value);
}

void TRegistryIniFile::ReadSection(const QString& Section, QStringList& Strings)
{
  FSettings->beginGroup(GroupOf(Section));
  Strings = FSettings->childKeys();
  FSettings->endGroup();
}

void TRegistryIniFile::ReadSections(QStringList& Strings)
{
  FSettings->beginGroup(FPrefix);
  Strings = FSettings->childGroups();
  FSettings->endGroup();
}

void TRegistryIniFile::ReadSectionValues(const QString& Section, QStringList& Strings)
{
  Strings.clear();
  FSettings->beginGroup(GroupOf(Section));
  for (const QString& Key : FSettings->childKeys())
    Strings.append(Key + QLatin1Char('=') + FSettings->value(Key).toString());
  FSettings->endGroup();
}

void TRegistryIniFile::EraseSection(const QString& Section) { FSettings->remove(GroupOf(Section)); }

void TRegistryIniFile::DeleteKey(const QString& Section, const QString& Ident)
{
  FSettings->remove(KeyOf(GroupOf(Section), Ident));
}

void TRegistryIniFile::UpdateFile() { FSettings->sync(); }

bool TRegistryIniFile::ValueExists(const QString& Section, const QString& Ident)
{
  // An empty Ident would make KeyOf name the group itself, so it counts as absent.
  return !Ident.isEmpty() && FSettings->contains(KeyOf(GroupOf(Section), Ident));
}

bool TRegistryIniFile::SectionExists(const QString& Section)
{
  FSettings->beginGroup(GroupOf(Section));
  // A sub-key that holds only deeper sub-keys and no values of its own counts as missing.
  const bool Any = !FSettings->childKeys().isEmpty();
  FSettings->endGroup();
  return Any;
}

QString TRegistryIniFile::LastError() const
{
  switch (FSettings->status()) {
    case QSettings::NoError: return QString();
    case QSettings::AccessError: return QStringLiteral("Zugriff verweigert: %1").arg(FSettings->fileName());
    case QSettings::FormatError: return QStringLiteral("Ungültiges Format: %1").arg(FSettings->fileName());
  }
  return QString();
}
