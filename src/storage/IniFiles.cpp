/*
 * Implements the typed reads and writes of TCustomIniFile on top of its abstract string and
 * section primitives, so a subclass supplies only ReadString, WriteString, ReadSection,
 * ReadSections and the like. Each typed value is turned into text by a fixed pattern on writing
 * and parsed back by the same pattern on reading. Section listing is built by filtering the full
 * list of section names from ReadSections(QStringList&).
 */
#include "storage/IniFiles.h"

#include "storage/VYUtilIni.h"
#include "util/VYUtil.h"

#include <QBuffer>

namespace {
// Patterns shared by the date readers and writers, so a value written by WriteDate, WriteDateTime
// or WriteTime parses back with the same pattern.
const QString kDateFormat = QStringLiteral("YYYY-MM-DD");
const QString kDateTimeFormat = QStringLiteral("YYYY-MM-DD HH:NN:SS");
const QString kTimeFormat = QStringLiteral("HH:NN:SS");

// "DD.MM.YYYY" is accepted for values written by hand or by old versions.
bool IsGermanDate(const QString& S) { return S.size() >= 6 && S[2] == QLatin1Char('.') && S[5] == QLatin1Char('.'); }
}

int TCustomIniFile::ReadInteger(const QString& Section, const QString& Ident, int Default)
{
  // An empty string is asked for as the default, so a missing key and a text that is not an
  // integer both give Default through StrToIntDef.
  return StrToIntDef(ReadString(Section, Ident, QString()), Default);
}

void TCustomIniFile::WriteInteger(const QString& Section, const QString& Ident, int Value)
{
  WriteString(Section, Ident, QString::number(Value));
}

bool TCustomIniFile::ReadBool(const QString& Section, const QString& Ident, bool Default)
{
  // The default is turned into its text first, so a missing key gives Default; any stored text
  // other than exactly "1", such as "true" or "0", reads as false.
  return ReadString(Section, Ident, BoolToIntStr(Default)) == QLatin1String("1");
}

void TCustomIniFile::WriteBool(const QString& Section, const QString& Ident, bool Value)
{
  WriteString(Section, Ident, BoolToIntStr(Value));
}

qint64 TCustomIniFile::ReadBinaryStream(const QString& Section, const QString& Name, QIODevice& Stream)
{
  const QString Text = ReadString(Section, Name, QString());
  // An empty or missing value leaves Stream untouched, so the returned size is whatever the stream
  // already held.
  if (!Text.isEmpty())
    Base64Decode(Stream, Text);
  return Stream.size();
}

void TCustomIniFile::WriteBinaryStream(const QString& Section, const QString& Name, QIODevice& Stream)
{
  WriteString(Section, Name, Base64Encode(Stream));
}

TDateTime TCustomIniFile::ReadDate(const QString& Section, const QString& Name, TDateTime Default)
{
  // Default is formatted into the stored pattern and parsed back below, so a missing key returns
  // Default by the same path as a stored value.
  const QString S = ReadString(Section, Name, FormatDateTimeVY(kDateFormat, Default));
  // A dot at positions 2 and 5 selects the day-first pattern; any other text is parsed with
  // kDateFormat and raises on mismatch.
  return StrToDateFormat(IsGermanDate(S) ? QStringLiteral("DD.MM.YYYY") : kDateFormat, S, 2000);
}

TDateTime TCustomIniFile::ReadDateTime(const QString& Section, const QString& Name, TDateTime Default)
{
  const QString S = ReadString(Section, Name, FormatDateTimeVY(kDateTimeFormat, Default));
  // The day-first form allows the time part to be absent, as the bracketed part of the pattern
  // shows.
  return StrToDateFormat(IsGermanDate(S) ? QStringLiteral("DD.MM.YYYY [HH:NN:SS]") : kDateTimeFormat, S, 2000);
}

TDateTime TCustomIniFile::ReadTime(const QString& Section, const QString& Name, TDateTime Default)
{
  // Times have only the one pattern; there is no day-first variant here.
  return StrToDateFormat(kTimeFormat, ReadString(Section, Name, FormatDateTimeVY(kTimeFormat, Default)), 2000);
}

double TCustomIniFile::ReadFloat(const QString& Section, const QString& Name, double Default)
{
  return INI_ReadFloat(*this, Section, Name, Default);
}

void TCustomIniFile::WriteDate(const QString& Section, const QString& Name, TDateTime Value)
{
  WriteString(Section, Name, FormatDateTimeVY(kDateFormat, Value));
}

void TCustomIniFile::WriteDateTime(const QString& Section, const QString& Name, TDateTime Value)
{
  WriteString(Section, Name, FormatDateTimeVY(kDateTimeFormat, Value));
}

void TCustomIniFile::WriteTime(const QString& Section, const QString& Name, TDateTime Value)
{
  WriteString(Section, Name, FormatDateTimeVY(kTimeFormat, Value));
}

void TCustomIniFile::WriteFloat(const QString& Section, const QString& Name, double Value)
{
  // The number of decimals comes from the virtual FloatDigits, so a subclass changes the written
  // precision by overriding it.
  INI_WriteFloat(*this, Section, Name, Value, FloatDigits());
}

void TCustomIniFile::ReadSections(const QString& Section, QStringList& Strings)
{
  // Full names are wanted here, so the Recurse flag passed has no effect in that branch.
  InternalReadSections(Section, Strings, true, false);
}

void TCustomIniFile::ReadSubSections(const QString& Section, QStringList& Strings, bool Recurse)
{
  InternalReadSections(Section, Strings, Recurse, true);
}

void TCustomIniFile::InternalReadSections(const QString& Section, QStringList& Strings, bool Recurse,
                                          bool SubSectionNamesOnly)
{
  // Every section name is fetched and filtered here; Strings is cleared first, so earlier contents
  // are lost.
  QStringList All;
  ReadSections(All);
  Strings.clear();
  const QChar Sep = QLatin1Char('\\');
  for (const QString& S : std::as_const(All)) {
    // Prefix match only: with Section "A", names "A", "A\B" and "AB" all pass this test.
    if (!Section.isEmpty() && !BeginsWith(S, Section))
      continue;
    if (SubSectionNamesOnly) {
      // Trace with Section "A": "A" leaves "" and is skipped, "A\" is skipped by the size test,
      // "A\B" gives "B", and "AB" gives "B" but is skipped because it does not start with a
      // backslash.
      QString Sub = S.mid(Section.size());
      if (!Section.isEmpty()) {
        if (!Sub.startsWith(Sep) || Sub.size() < 2)
          continue;
        Sub.remove(0, 1);
      }
      // Without Recurse only direct children are kept: "A\B\C" gives "B\C" and is dropped; with an
      // empty Section this keeps only names that contain no backslash.
      if (!Recurse && Sub.contains(Sep))
        continue;
      Strings.append(Sub);
    } else {
      Strings.append(S);
    }
  }
}

bool TCustomIniFile::ValueExists(const QString& Section, const QString& Ident)
{
  QStringList Keys;
  ReadSection(Section, Keys);
  // The key list comes from ReadSection, so the answer depends on how the subclass fills that list
  // and on SL_IndexOf's comparison.
  return SL_IndexOf(Keys, Ident) >= 0;
}

bool TCustomIniFile::SectionExists(const QString& Section)
{
  QStringList Keys;
  ReadSection(Section, Keys);
  return !Keys.isEmpty();
}
