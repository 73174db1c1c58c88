#pragma once
// Shared free routines for texts, paths, lists of texts, INI values, numbers,
// dates, versions, the command line and the shell. Texts are QStrings,
// positions are 1-based, "case-insensitive" compares upper-cased texts, and
// "/" is the path separator.

#include "util/VYTypes.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <memory>

class QIODevice;

// ---------------------------------------------------------------- paths

QString AppDir();
QString AppDirAnd(const QString& Path);
QString AppDirAnd(const QString& Path1, const QString& Path2);
// Tests point the program folder elsewhere; an empty text restores it.
void SetAppDirForTesting(const QString& Dir);

QString ConcatPath(const QString& Path, const QString& AddToPath, bool Expand = true);
QString ConcatPath(const QString& Path, const QString& AddToPath, const QString& AddToPath2, bool Expand = true);
QString MustEndsWith(QChar Chr, const QString& S);
QString MustEndsWith(const QString& EndsWithStr, const QString& S);
void DeleteEndsWith(QString& S, const QString& ToDelete);
QString DeleteEndsWithF(const QString& S, const QString& ToDelete);
QString RemoveTrailingBackslash(const QString& S);
QString ChangeFileExtVY(const QString& FileName, const QString& NewExtension);
QString DeleteFileExt(const QString& FileName);
QString ExtractLastDir(const QString& S, QChar Separator = QLatin1Char('/'), int DirCount = 1);
QString ExtractFilePath(const QString& FileName);  // folder part with trailing "/"
QString ExtractFileName(const QString& FileName);
QString ExtractFileExt(const QString& FileName);  // with its dot
bool SameDir(const QString& Dir1, const QString& Dir2);
bool HasDrive(const QString& Path);
bool HasDriveOnly(const QString& Path);
bool IsUNC(const QString& Path);
bool IsURL(const QString& Path);

// Special folders by their Windows CSIDL numbers, mapped onto XDG folders.
enum : int {
  CSIDL_DESKTOP = 0x0000,
  CSIDL_PERSONAL = 0x0005,
  CSIDL_MYMUSIC = 0x000d,
  CSIDL_MYVIDEO = 0x000e,
  CSIDL_DESKTOPDIRECTORY = 0x0010,
  CSIDL_APPDATA = 0x001a,
  CSIDL_LOCAL_APPDATA = 0x001c,
  CSIDL_MYPICTURES = 0x0027,
  CSIDL_PROFILE = 0x0028,
};
QString GetSpecialFolder(int CSIDL);
QString GetAppDataDir(const QString& DirsToAdd = QString(), const QString& FileToAdd = QString());
QString GetTempDir();

// ---------------------------------------------------------------- texts

bool SameText(const QString& S1, const QString& S2);
QString UpperCaseKey(const QString& S);  // the form used for case-insensitive comparison
bool BeginsWith(const QString& S, const QString& SubStr);
bool EndsWith(const QString& S, const QString& SubStr);
bool EndsWith(const QString& S, std::initializer_list<QString> SubStrs);
bool EndsWith(const QString& S, QChar EndChar);
int PosNC(const QString& SubStr, const QString& S);
int PosLR(QChar SubChr, const QString& S);
int PosLR(QChar SubChr, const QString& S, int FromPos);
int PosLRNr(QChar SubChr, const QString& S, int Occurance);
int IScan(QChar CH, const QString& S, int FromPos);

enum TReplaceFlag { rfIgnoreCase = 1 };
QString MyReplace(const QString& Source, const QString& OldPattern, const QString& NewPattern, int StartPos = 1,
                  int Flags = 0, int Count = 0);
QString ReplaceMulti(const QString& Source, const QStringList& OldPatterns, const QStringList& NewPatterns,
                     bool CaseSensitive = false);
QString RepeatStr(const QString& S, int Count);
// S, or its first MaxChars characters and "…" when it is longer (a pair of
// surrogates is never split). Texts from files are limited so before they
// are laid out: laying out a megabyte takes minutes.
QString LimitText(const QString& S, qsizetype MaxChars);
QString StrDef(const QString& S, const QString& Default);
QString ConcatSeparator(const QString& Separator, const QString& S1, const QString& S2);
QString ConcatSeparator(const QString& Separator, const QString& S1, const QString& S2, const QString& S3);
bool IsInt(const QString& S, bool ThsdSep = false);
bool ExtractFirstNumber(const QString& S, int& NumStart, int& NumLength);
int ExtractFirstNumber(const QString& S, int Default);
QString ExtractFirstVersion(const QString& S);
bool SplitKeyValue(const QString& S, QString& Key, QString& Value, const QString& Separator = QStringLiteral("="));
QString BoolToIntStr(bool B);
QString BoolToStrVY(bool B);
int BoolToInt(bool B);
QString PluralCaption(qint64 Count, const QString& CaptionOne, const QString& CaptionMany, bool ThsdSep = true);
int ArrayIndexOf(std::initializer_list<QString> Items, const QString& S);
int ArrayIndexOf(const QStringList& Items, const QString& S);
bool Matches(const QStringList& Masks, const QString& S, bool ListWithNoExtension = false,
             QChar ExactOneSymbol = QLatin1Char('?'), QChar ManySymbol = QLatin1Char('*'));
// Logical text order: case-insensitive, runs of digits compared as numbers.
int CompareLogical(const QString& S1, const QString& S2);
int CompareContent(const QString& Value1, const QString& Value2, TContentType ContentType, TNullOrder NullOrder,
                   bool SortAsc);
double StrToFloatThsdDef(const QString& S, double Default);
qint64 StrToInt64ThsdDef(const QString& S, qint64 Default);
double StrToCurrThsdDef(const QString& S, double Default);

// ---------------------------------------------------------------- lists of texts

void SL_LoadStr(QStringList& List, const QString& S, const QString& Separator);
bool SL_Delete(QStringList& Strings, const QStringList& ToDelete);
bool SL_DeleteFirst(QStringList& Strings, const QString& S);
int SL_IndexOfBeginsWith(const QString& S, const QStringList& Strings);
int SL_IndexOf(const QStringList& Strings, const QString& S);  // case-insensitive

// Sorts SortList[L..R] in place; SCompare(Item1, Item2) is negative, zero or
// positive. Middle pivot, not stable.
template <class T, class Compare>
void MQuickSort(QList<T>& SortList, int L, int R, Compare SCompare)
{
  int I;
  do {
    I = L;
    int J = R;
    T P = SortList[(L + R) >> 1];
    do {
      while (SCompare(SortList[I], P) < 0)
        ++I;
      while (SCompare(SortList[J], P) > 0)
        --J;
      if (I <= J) {
        if (I != J)
          SortList.swapItemsAt(I, J);
        ++I;
        --J;
      }
    } while (I <= J);
    if (L < J)
      MQuickSort(SortList, L, J, SCompare);
    L = I;
  } while (I < R);
}

// ---------------------------------------------------------------- numbers, dates, INI values

// Fixed German formats of the program, independent of the process locale.
struct TFormatSettingsVY {
  QChar DateSeparator = QLatin1Char('.');
  QChar TimeSeparator = QLatin1Char(':');
  QChar DecimalSeparator = QLatin1Char(',');
  QChar ThousandSeparator = QLatin1Char('.');
  QString ShortDateFormat = QStringLiteral("DD/MM/YYYY");
  QString LongTimeFormat = QStringLiteral("HH:NN:SS");
};
TFormatSettingsVY& FormatSettings();
void SetLocalFormat();

// Date-time formatting with the letters Y, M, D, H, N (minute), S, Z; "/" and
// ":" stand for the date and time separators; quoted text is copied.
QString FormatDateTimeVY(const QString& Format, TDateTime DT);
// Number formatting with patterns such as "0", "0.00", ",0", "#,##0.00".
QString FormatFloatVY(const QString& Format, QChar ThsdSep, QChar DeciSep, double Value);
QString FormatFloatVY(const QString& Format, double Value);  // with the program's separators

double StrToFloatDef(const QString& S, double Default, QChar ThsdSep, QChar DeciSep);
bool TryStrToInt(const QString& S, int& Value);
bool TryStrToInt64(const QString& S, qint64& Value);
int StrToIntDef(const QString& S, int Default);

struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
};
QString RectToStr(const TRect& Rect, const QString& Sep = QStringLiteral(","));
TRect StrToRect(const QString& S, const TRect& Default, const QString& Sep = QStringLiteral(","));

TDateTime StrToDateFormat(const QString& InputFormat, const QString& S, int CenturyForTwoDigitYear);
TDateTime StrToDateFormat(const QString& InputFormat, const QString& S, int CenturyForTwoDigitYear, TDateTime Default);
TDateTime StrToDateDef(const QString& S, TDateTime Default);
bool TryStrToDate(const QString& S, TDateTime& Value);
TDateTime SecondsToTime(qint64 Seconds);
int RandomRange(int First, int Last);
qint64 VYRound(double X);
TDateTime FileTimeToDateTime(qint64 MSecsSinceEpochUtc);
bool Ver2GreaterVer1(const QString& Version1, const QString& Version2);
QString Base64Encode(QIODevice& Stream);
void Base64Decode(QIODevice& Dest, const QString& Text);

// ---------------------------------------------------------------- command line, system and shell

bool HasParam(int ParamNr, const QString& Param);
bool HasParam(const QString& Param);
// One argument against a parameter name: one leading "-" or "/" is ignored.
bool ParamMatches(const QString& Arg, const QString& Param);
bool HasSoundCard();
// The audio layer installs the check behind HasSoundCard.
void SetSoundCardProbe(std::function<bool()> Probe);
QString GetShellExecuteError(int ErrorCode, const QString& FullFileName);
