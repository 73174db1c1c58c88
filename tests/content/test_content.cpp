// Walks the shipped exercise folders the way the catalogue loads them:
// media files with a descriptor of the same base name, list icons
// "<name>_icon.bmp", descriptor-only exercises, fitness-tip pages. Every
// descriptor must parse, carry a title and only the known keys; every named
// medium must exist; the web pages must not reach the network.
#include "platform/FileNoCase.h"
#include "storage/VyIni.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>

#include <map>

namespace {

// Every descriptor is read from this section; a leftover INI without it is not taken as an
// exercise.
const QString kSection = QStringLiteral("MvtExercise");

QString SourceDir() { return QStringLiteral(MVT_SOURCE_DIR); }
QString DataDir(const QString& Sub) { return SourceDir() + QStringLiteral("/Data/") + Sub; }

// Drops only the last extension and keeps the folder: "/d/Neck.v2.png" gives "/d/Neck.v2", which
// then gets ".ini" appended or is checked for "_icon".
QString WithoutExt(const QString& Path)
{
  const QFileInfo Info(Path);
  return Info.path() + QLatin1Char('/') + Info.completeBaseName();
}

// All files below Dir whose name matches one of the masks, sorted by name.
QStringList FindFiles(const QString& Dir, const QStringList& Masks)
{
  QStringList Found;
  QDirIterator It(Dir, Masks, QDir::Files, QDirIterator::Subdirectories);
  while (It.hasNext())
    Found << It.next();
  // Sorted case-insensitively, so the order of checks and failure messages does not depend on the
  // file system's listing.
  std::sort(Found.begin(), Found.end(),
            [](const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) < 0; });
  return Found;
}

struct TFoundExercise {
  QString Media;       // empty for a descriptor without medium
  QString Descriptor;  // empty when the medium has none
};

// The exercises of one folder tree, by the catalogue's rules.
std::vector<TFoundExercise> Exercises(const QString& Dir, const QStringList& Masks)
{
  std::vector<TFoundExercise> Result;
  // All INI files are gathered first; each one claimed by a medium is struck off, so those left
  // over are the candidates for descriptor-only exercises.
  QStringList Inis;
  const QStringList Files = FindFiles(Dir, Masks);
  for (const QString& F : Files)
    if (F.endsWith(QStringLiteral(".ini"), Qt::CaseInsensitive))
      Inis << F;
  for (const QString& F : Files) {
    // Descriptors and list icons such as "Neck_icon.bmp" are not exercises themselves.
    if (F.endsWith(QStringLiteral(".ini"), Qt::CaseInsensitive) ||
        WithoutExt(F).endsWith(QStringLiteral("_icon"), Qt::CaseInsensitive))
      continue;
    const QString Descriptor = FindFileNoCase(WithoutExt(F) + QStringLiteral(".ini"));
    // The match ignores case, so "NECK.INI" found beside "neck.png" is still struck off; only the
    // first match is removed.
    for (int i = 0; i < Inis.size(); ++i)
      if (Inis[i].compare(Descriptor, Qt::CaseInsensitive) == 0) {
        Inis.removeAt(i);
        break;
      }
    // Every other file becomes an exercise, carrying whatever FindFileNoCase returned as its
    // descriptor.
    Result.push_back({F, Descriptor});
  }
  // In folders whose masks leave out "*.ini" this list is empty, so no descriptor-only exercises
  // arise there.
  for (const QString& Ini : Inis) {
    TVyIni Store(Ini);
    if (Store.SectionExists(kSection))
      Result.push_back({QString(), Ini});
  }
  return Result;
}

// A descriptor read back through the program's INI store.
struct TDescriptor {
  QStringList Keys;
  QString Title, Category, Text, Timer, FullScreen;
};

TDescriptor ReadDescriptor(const QString& Path)
{
  TDescriptor D;
  TVyIni Ini(Path);
  Ini.SetSaveAtFree(false);
  Ini.ReadSection(kSection, D.Keys);
  D.Title = Ini.ReadString(kSection, QStringLiteral("Title"), QString());
  D.Category = Ini.ReadString(kSection, QStringLiteral("Category"), QString());
  D.Text = Ini.ReadString(kSection, QStringLiteral("Text"), QString());
  // Timer and FullScreen default to "0", so a descriptor without them passes the 0-or-1 checks.
  D.Timer = Ini.ReadString(kSection, QStringLiteral("Timer"), QStringLiteral("0"));
  D.FullScreen = Ini.ReadString(kSection, QStringLiteral("FullScreen"), QStringLiteral("0"));
  return D;
}

// Texts decoded in the wrong code page show up as these.
bool LooksMisdecoded(const QString& S)
{
  return S.contains(QChar(0xFFFD)) || S.contains(QStringLiteral("Ã")) || S.contains(QStringLiteral("Â"));
}

struct TFolderCase {
  const char* Folder;
  const char* Masks;
  // MinCount is a floor on the exercises found, NeedsText demands a non-empty Text, and a false
  // NeedsDescriptor skips every descriptor check, leaving only each medium's existence.
  size_t MinCount;
  bool NeedsText;
  bool NeedsDescriptor;
};

// Redizarud lists no "*.ini", so its descriptors come only from the lookup beside each picture;
// FitnessTip lists only INIs, so each tip is a descriptor-only exercise.
const TFolderCase kFolders[] = {
    {"Activepause", "*.bmp;*.jpg;*.png;*.ini;*.swf;*.htm;*.html", 12, true, true},
    {"Eyerelaxing", "*.bmp;*.jpg;*.png;*.ini;*.swf;*.htm;*.html", 8, true, true},
    {"Redizarud", "*.bmp;*.jpg;*.png", 5, false, true},
    {"FitnessTip", "*.ini", 20, true, true},
    {"Music", "*.mp3;*.wav", 3, false, false},
};

// GoogleTest prints a failing parameter through this, naming the folder instead of dumping the
// struct's bytes.
void PrintTo(const TFolderCase& C, std::ostream* Os) { *Os << C.Folder; }

class ContentFolder : public ::testing::TestWithParam<TFolderCase> {};

TEST_P(ContentFolder, ExercisesLoadWithTitleAndMedium)
{
  const TFolderCase& C = GetParam();
  const QString Dir = DataDir(QString::fromLatin1(C.Folder));
  ASSERT_TRUE(QDir(Dir).exists()) << Dir.toStdString();
  const auto Found = Exercises(Dir, QString::fromLatin1(C.Masks).split(QLatin1Char(';')));
  EXPECT_GE(Found.size(), C.MinCount) << C.Folder;

  std::map<QString, QString> Titles;  // title -> descriptor, titles are unique per folder
  for (const TFoundExercise& E : Found) {
    // Failures name the medium, or the descriptor for a descriptor-only exercise.
    const std::string Name = (E.Media.isEmpty() ? E.Descriptor : E.Media).toStdString();
    if (!E.Media.isEmpty()) {
      EXPECT_TRUE(QFileInfo(E.Media).isFile()) << Name;
    }
    // Music has no descriptors, so only the existence of each file is checked.
    if (!C.NeedsDescriptor)
      continue;
    // ASSERT ends this folder's test at the first medium without a descriptor.
    ASSERT_FALSE(E.Descriptor.isEmpty()) << "no descriptor beside " << Name;
    const TDescriptor D = ReadDescriptor(E.Descriptor);
    EXPECT_FALSE(D.Title.trimmed().isEmpty()) << Name;
    // Every key in the section must be one of the five that ReadDescriptor reads.
    for (const QString& Key : D.Keys)
      EXPECT_TRUE(QStringList({"Title", "Category", "Text", "Timer", "FullScreen"}).contains(Key))
          << "unknown key " << Key.toStdString() << " in " << Name;
    EXPECT_TRUE(D.Timer == QLatin1String("0") || D.Timer == QLatin1String("1")) << Name;
    EXPECT_TRUE(D.FullScreen == QLatin1String("0") || D.FullScreen == QLatin1String("1")) << Name;
    if (C.NeedsText) {
      EXPECT_FALSE(D.Text.trimmed().isEmpty()) << Name;
    }
    EXPECT_FALSE(LooksMisdecoded(D.Title + D.Category + D.Text)) << Name;
    EXPECT_FALSE(D.Text.contains(QLatin1Char('\n'))) << Name;
    // A repeated title makes emplace return false, and the failure names the second exercise.
    const auto [It, Inserted] = Titles.emplace(D.Title, E.Descriptor);
    EXPECT_TRUE(Inserted) << "title " << D.Title.toStdString() << " twice: " << Name;
  }
}

// Each case is named after its folder, e.g.
// Data/ContentFolder.ExercisesLoadWithTitleAndMedium/Music.
INSTANTIATE_TEST_SUITE_P(Data, ContentFolder, ::testing::ValuesIn(kFolders),
                         [](const auto& Info) { return std::string(Info.param.Folder); });

TEST(Content, AnUmlautInADescriptorReadsBack)
{
  // The store must decode the shipped descriptors' encoding: a title with an
  // umlaut written by the generator comes back unchanged.
  bool Seen = false;
  for (const QString& F : FindFiles(DataDir(QStringLiteral("Activepause")), {QStringLiteral("*.ini")})) {
    const QString Title = ReadDescriptor(F).Title;
    // Three lower-case umlaut code points are looked for; a single such title anywhere in the
    // folder is enough.
    if (Title.contains(QChar(0xE4)) || Title.contains(QChar(0xFC)) || Title.contains(QChar(0xF6)))
      Seen = true;
  }
  EXPECT_TRUE(Seen);
}

TEST(Content, FitnessTipPagesExistBesideTheTips)
{
  const QString Dir = DataDir(QStringLiteral("FitnessTip"));
  for (const char* Page : {"301.htm", "302.htm", "303.htm"})
    EXPECT_TRUE(QFileInfo(Dir + QLatin1Char('/') + QLatin1String(Page)).isFile()) << Page;
}

TEST(Content, RedizarudPicturesAreFullScreenWithTheirIcons)
{
  for (const QString& Pic : FindFiles(DataDir(QStringLiteral("Redizarud")), {"*.jpg", "*.png", "*.bmp"})) {
    if (WithoutExt(Pic).endsWith(QStringLiteral("_icon"), Qt::CaseInsensitive))
      continue;
    // QImageReader reads only the size from the header; a missing or unreadable picture gives an
    // invalid size, which fails both checks.
    const QSize Size = QImageReader(Pic).size();
    EXPECT_GE(Size.width(), 1920) << Pic.toStdString();
    EXPECT_GE(Size.height(), 1080) << Pic.toStdString();
    // The icon for "Beach.jpg" is "Beach_icon.bmp", looked up with FindFileNoCase.
    const QString Icon = FindFileNoCase(WithoutExt(Pic) + QStringLiteral("_icon.bmp"));
    ASSERT_FALSE(Icon.isEmpty()) << "no icon for " << Pic.toStdString();
    const QImage Image(Icon);
    EXPECT_EQ(Image.size(), QSize(58, 58)) << Icon.toStdString();
  }
}

QByteArray ReadAll(const QString& Path)
{
  QFile F(Path);
  return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

TEST(Content, WebPagesStayOffline)
{
  // No scripts, no addresses other than the SVG namespace, no files from elsewhere.
  const QRegularExpression Address(QStringLiteral("(https?|ftp)://(?!www\\.w3\\.org/)|<script|@import|url\\((?!#)"),
                                   QRegularExpression::CaseInsensitiveOption);
  int Pages = 0;
  for (const char* Folder : {"Activepause", "Eyerelaxing", "FitnessTip"})
    for (const QString& Page : FindFiles(DataDir(QString::fromLatin1(Folder)), {"*.htm", "*.html"})) {
      // An unreadable page gives an empty string, which then fails the viewBox check.
      const QString Html = QString::fromUtf8(ReadAll(Page));
      ++Pages;
      EXPECT_FALSE(Address.match(Html).hasMatch()) << Page.toStdString();
      EXPECT_TRUE(Html.contains(QStringLiteral("viewBox=\"0 0 1920 1080\""))) << Page.toStdString();
    }
  // Without this, missing or empty folders would let the test pass having looked at nothing.
  EXPECT_GT(Pages, 0);
}

// Length in seconds of a constant-bit-rate MPEG-1 Layer III file, from the
// first frame header after an ID3v2 tag; -1 when none is found.
double Mp3Seconds(const QByteArray& B)
{
  qsizetype Pos = 0;
  // The ID3v2 size is four 7-bit bytes after the 10-byte header: size bytes 00 00 02 01 give
  // 2*128+1 = 257, so the scan starts at 267.
  if (B.startsWith("ID3") && B.size() > 10)
    Pos = 10 + ((B[6] & 0x7F) << 21 | (B[7] & 0x7F) << 14 | (B[8] & 0x7F) << 7 | (B[9] & 0x7F));
  static const int kKbps[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
  // Scans byte by byte for a frame sync; Pos + 4 < size keeps the reads at Pos + 1 and Pos + 2
  // inside the array.
  for (; Pos + 4 < B.size(); ++Pos) {
    const auto H1 = quint8(B[Pos + 1]), H2 = quint8(B[Pos + 2]);
    // A sync byte 0xFF is followed by a byte that, ignoring its lowest bit, marks MPEG-1 Layer
    // III.
    if (quint8(B[Pos]) == 0xFF && (H1 & 0xFE) == 0xFA) {
      // The upper four bits of the third header byte index the table; a zero entry is passed over
      // and the scan goes on.
      const int Kbps = kKbps[H2 >> 4];
      // Constant bit rate means every byte from this frame to the end is divided by the rate; for
      // example, 2,880,000 bytes at 128 kbps give 2,880,000*8/128,000 = 180 s.
      if (Kbps)
        return double(B.size() - Pos) * 8.0 / (Kbps * 1000.0);
    }
  }
  return -1;
}

TEST(Content, MusicRunsThreeMinutesOrMore)
{
  // Only MP3 tracks are timed; WAV files in Music are not checked for length.
  const QStringList Tracks = FindFiles(DataDir(QStringLiteral("Music")), {QStringLiteral("*.mp3")});
  EXPECT_GE(Tracks.size(), 3);
  for (const QString& T : Tracks)
    EXPECT_GE(Mp3Seconds(ReadAll(T)), 180.0) << T.toStdString();
}

// Length in seconds of a PCM WAV file; -1 when it is not one.
double WavSeconds(const QByteArray& B)
{
  // 44 bytes is the smallest header that holds RIFF, WAVE, a fmt chunk and a data chunk header.
  if (B.size() < 44 || !B.startsWith("RIFF") || B.mid(8, 4) != "WAVE")
    return -1;
  auto U32 = [&](qsizetype P) {
    return quint32(quint8(B[P])) | quint32(quint8(B[P + 1])) << 8 | quint32(quint8(B[P + 2])) << 16 |
           quint32(quint8(B[P + 3])) << 24;
  };
  quint32 ByteRate = 0;
  // Walks the chunks after the 12-byte RIFF header; each starts with a 4-byte id and a 4-byte
  // little-endian length.
  for (qsizetype P = 12; P + 8 <= B.size();) {
    const QByteArray Id = B.mid(P, 4);
    const quint32 Len = U32(P + 4);
    // The byte rate sits 8 bytes into the fmt body. A data chunk counts only once that rate is
    // known: 88,200 data bytes at 44,100 bytes per second give 2 s.
    if (Id == "fmt ")
      ByteRate = U32(P + 16);
    else if (Id == "data" && ByteRate)
      return double(Len) / ByteRate;
    // An odd-length chunk carries one pad byte, so Len 3 moves P on by 12.
    P += 8 + Len + (Len & 1);
  }
  return -1;
}

TEST(Content, PrompterSignalsAreShortWavs)
{
  for (int No = 1; No <= 3; ++No) {
    const QString Path = DataDir(QStringLiteral("Prompter/%1.wav").arg(No));
    // A missing or malformed file gives -1 and fails the lower bound.
    const double Seconds = WavSeconds(ReadAll(Path));
    EXPECT_GT(Seconds, 0.2) << Path.toStdString();
    EXPECT_LT(Seconds, 2.0) << Path.toStdString();
  }
}

TEST(Content, ArtworkHasTheSizesTheWindowsUse)
{
  const struct {
    const char* Name;
    QSize Size;
  } Cases[] = {
      {"iMrFeelGood.png", {153, 305}},
      {"iEvi.png", {153, 305}},
      {"iWilli.png", {153, 305}},
      {"redizarud_default.png", {32, 32}},
      {"hantel_16.png", {16, 16}},
      {"hantel_22.png", {22, 22}},
      {"hantel_24.png", {24, 24}},
      {"hantel_32.png", {32, 32}},
      {"hantel_48.png", {48, 48}},
      {"tab_activepause_24.png", {24, 24}},
      {"tab_eyerelaxing_24.png", {24, 24}},
      {"tab_redizarud_24.png", {24, 24}},
      {"tab_timer_24.png", {24, 24}},
      {"action_pause_16.png", {16, 16}},
      {"action_play_16.png", {16, 16}},
      {"action_exit_16.png", {16, 16}},
      {"sound_play_24.png", {24, 24}},
      {"sound_mute_24.png", {24, 24}},
      {"sound_instruction_24.png", {24, 24}},
  };
  for (const auto& C : Cases) {
    const QString Path = DataDir(QStringLiteral("Images/")) + QLatin1String(C.Name);
    // A missing file yields an invalid size and so fails the comparison.
    EXPECT_EQ(QImageReader(Path).size(), C.Size) << C.Name;
  }
  // The logo only has to load and the SVG only has to exist; their sizes are not checked.
  EXPECT_FALSE(QImage(DataDir(QStringLiteral("Images/logo.png"))).isNull());
  EXPECT_TRUE(QFileInfo(DataDir(QStringLiteral("Images/hantel.svg"))).isFile());
}

TEST(Content, HelpNamesEveryRightAndTheDescriptorFormat)
{
  const QString Help = QString::fromUtf8(ReadAll(SourceDir() + QStringLiteral("/Hilfe/index.html")));
  ASSERT_FALSE(Help.isEmpty());
  // Each rights key, the descriptor section and the settings file names must appear verbatim in
  // the help page.
  for (const char* Key :
       {"OnlineUpdate", "Newsletter", "AllowOwnExercises", "AllowBackgroundMusic", "AllowInstructionsSound",
        "FixedInterval", "ShowMainWindowInit", "ShowRedizarud", "StartExercisesManually", "MinInterval", "Statistics",
        "FixedHoldForCall", "FixedPauseOtherMusic", "FixedWorkHours", "AllowTimedPause", "SettingsA.ini", "[Rights]",
        "[MvtExercise]", "Settings.ini"})
    EXPECT_TRUE(Help.contains(QLatin1String(Key))) << Key;
  EXPECT_FALSE(Help.contains(QStringLiteral("http://")) || Help.contains(QStringLiteral("https://")));
}

}  // namespace
