#pragma once
// The abstract INI-file interface: sections of key lines, read and written as
// texts. Typed values are stored as texts in the program's fixed formats:
// Booleans "1"/"0", integers in decimal, floats with a decimal comma, dates
// "YYYY-MM-DD", date-times "YYYY-MM-DD HH:NN:SS", binary data as Base64.

#include "util/VYTypes.h"

#include <QString>
#include <QStringList>

class QIODevice;

class TCustomIniFile {
public:
  explicit TCustomIniFile(const QString& FileName) : FFileName(FileName) {}
  virtual ~TCustomIniFile() = default;
  TCustomIniFile(const TCustomIniFile&) = delete;
  TCustomIniFile& operator=(const TCustomIniFile&) = delete;

  QString FileName() const { return FFileName; }

  virtual QString ReadString(const QString& Section, const QString& Ident, const QString& Default) = 0;
  virtual void WriteString(const QString& Section, const QString& Ident, const QString& Value) = 0;
  virtual int ReadInteger(const QString& Section, const QString& Ident, int Default);
  virtual void WriteInteger(const QString& Section, const QString& Ident, int Value);
  virtual bool ReadBool(const QString& Section, const QString& Ident, bool Default);
  virtual void WriteBool(const QString& Section, const QString& Ident, bool Value);
  // Decodes the Base64 value into Stream at its position; returns the stream's size.
  virtual qint64 ReadBinaryStream(const QString& Section, const QString& Name, QIODevice& Stream);
  // Dates raise EConvertError when the stored text doesn't match its pattern.
  virtual TDateTime ReadDate(const QString& Section, const QString& Name, TDateTime Default);
  virtual TDateTime ReadDateTime(const QString& Section, const QString& Name, TDateTime Default);
  virtual double ReadFloat(const QString& Section, const QString& Name, double Default);
  virtual TDateTime ReadTime(const QString& Section, const QString& Name, TDateTime Default);
  virtual void WriteBinaryStream(const QString& Section, const QString& Name, QIODevice& Stream);
  virtual void WriteDate(const QString& Section, const QString& Name, TDateTime Value);
  virtual void WriteDateTime(const QString& Section, const QString& Name, TDateTime Value);
  virtual void WriteFloat(const QString& Section, const QString& Name, double Value);
  virtual void WriteTime(const QString& Section, const QString& Name, TDateTime Value);

  virtual void ReadSection(const QString& Section, QStringList& Strings) = 0;
  virtual void ReadSections(QStringList& Strings) = 0;
  // Section names that begin with Section, full names, in stored order.
  virtual void ReadSections(const QString& Section, QStringList& Strings);
  // Names below Section ("Section\Sub"), without the leading part.
  virtual void ReadSubSections(const QString& Section, QStringList& Strings, bool Recurse = false);
  virtual void ReadSectionValues(const QString& Section, QStringList& Strings) = 0;
  virtual void EraseSection(const QString& Section) = 0;
  virtual void DeleteKey(const QString& Section, const QString& Ident) = 0;
  virtual void UpdateFile() = 0;
  virtual bool ValueExists(const QString& Section, const QString& Ident);
  // A section counts as present only when it has at least one line.
  virtual bool SectionExists(const QString& Section);

protected:
  virtual void InternalReadSections(const QString& Section, QStringList& Strings, bool Recurse,
                                    bool SubSectionNamesOnly);
  // Decimals written by WriteFloat.
  virtual int FloatDigits() const { return 2; }

private:
  QString FFileName;
};
