// The XML store is completed together with the registry store; until then an
// XML store reads as empty and writes nothing.
#include "storage/VyIniXml.h"

struct TVyXmlIniFile::TImpl {
  bool Modified = false;
};

TVyXmlIniFile::TVyXmlIniFile(const QString& FileName) : TCustomIniFile(FileName), D(std::make_unique<TImpl>()) {}

TVyXmlIniFile::~TVyXmlIniFile() = default;

QString TVyXmlIniFile::ReadString(const QString&, const QString&, const QString& Default) { return Default; }

void TVyXmlIniFile::WriteString(const QString&, const QString&, const QString&) {}

void TVyXmlIniFile::ReadSection(const QString&, QStringList& Strings) { Strings.clear(); }

void TVyXmlIniFile::ReadSections(QStringList& Strings) { Strings.clear(); }

void TVyXmlIniFile::ReadSectionValues(const QString&, QStringList& Strings) { Strings.clear(); }

void TVyXmlIniFile::EraseSection(const QString&) {}

void TVyXmlIniFile::DeleteKey(const QString&, const QString&) {}

void TVyXmlIniFile::UpdateFile() {}

bool TVyXmlIniFile::ValueExists(const QString&, const QString&) { return false; }

bool TVyXmlIniFile::SectionExists(const QString&) { return false; }

bool TVyXmlIniFile::Modified() const { return D->Modified; }

QByteArray TVyXmlIniFile::SaveToBytes() const { return QByteArray(); }

void TVyXmlIniFile::LoadFromBytes(const QByteArray&) {}

void TVyXmlIniFile::SetText(const QString&) {}
