// The exercise window: medium placement, text panel, buttons, stopwatch,
// browser view life, background music and cursor hiding. The browser view
// is a stand-in here; test_exercises_web runs the real one.
#include "common/ScriptedMessages.h"
#include "common/TempDir.h"
#include "controls/VYButton.h"
#include "controls/VyHTMLLabel.h"
#include "platform/WebContentView.h"
#include "presentation/ExercisesDlg.h"
#include "sound/SoundChannel.h"
#include "storage/Settings.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

namespace {
// ---------------------------------------------------------------- stand-ins

struct TSoundLog {
  // Tests compare the whole list, so both the order of calls and their count matter; the music
  // test clears it before each case.
  QStringList Events;  // "play <file> loop|once", "stop"
};

// Plays nothing and only appends one line per call to a shared TSoundLog. The log is held by
// reference, so it must outlive every channel made from it; the fixture owns it for the whole
// test.
class TRecordingChannel : public TSoundChannel {
public:
  explicit TRecordingChannel(TSoundLog& Log) : FLog(Log) {}
  // Writes the file name and the loop flag as one line, e.g. Play("/t/a.mp3", true) adds "play
  // /t/a.mp3 loop".
  void Play(const QString& FileName, bool Loop) override
  {
    FLog.Events << QStringLiteral("play %1 %2").arg(FileName, Loop ? QStringLiteral("loop") : QStringLiteral("once"));
  }
  void Stop() override { FLog.Events << QStringLiteral("stop"); }

private:
  // Reference to the fixture's log; never owned or freed here.
  TSoundLog& FLog;
};

// Is both a QWidget and a TWebContentView, so Widget() can return itself and the dialog can parent
// and place it like any child widget. Load and SetBackgroundColor only record their arguments for
// the tests to read back.
class TFakeWebView : public QWidget, public TWebContentView {
public:
  explicit TFakeWebView(QWidget* Parent) : QWidget(Parent) {}
  QWidget* Widget() override { return this; }
  void Load(const QUrl& Url) override { Loaded << Url; }
  void SetBackgroundColor(const QColor& Color) override { Background = Color; }
  // Grows with every Load, so a reused view shows one entry per web exercise displayed, e.g. two
  // after a.htm and b.html.
  QList<QUrl> Loaded;
  QColor Background;
};

// Installs the stand-ins for one test and restores the defaults after it.
class ExercisesDlgTest : public ::testing::Test {
protected:
  // Each call of the view factory bumps ViewsCreated, so a test can tell whether the dialog reused
  // its view or made a new one. Both lambdas capture this, which is why TearDown must replace
  // them.
  void SetUp() override
  {
    SetSoundChannelFactory([this] { return std::make_unique<TRecordingChannel>(Sound); });
    SetWebContentViewFactory([this](QWidget* Parent) -> TWebContentView* {
      ++ViewsCreated;
      return new TFakeWebView(Parent);
    });
  }
  // Empty factories drop the lambdas that capture this; without that, a later test would call into
  // a destroyed fixture.
  void TearDown() override
  {
    SetSoundChannelFactory({});
    SetWebContentViewFactory({});
  }

  // Saves an image of one solid colour at the given size in the temporary directory and returns
  // its path; only its size matters, since that sets the aspect ratio the layout tests check.
  QString Picture(const QString& Name, int W, int H)
  {
    QImage Img(W, H, QImage::Format_RGB32);
    Img.fill(QColor(40, 120, 200));
    const QString Path = Dir.Path(Name);
    Img.save(Path);
    return Path;
  }
  // Writes a minimal HTML file and returns its path; the recording view never parses it, so only
  // its URL and extension count.
  QString Page(const QString& Name) { return Dir.Write(Name, "<html><body style='background:#0a0'></body></html>"); }

  // Every exercise is active and has the same body text; PanelHoldsTheTextAndGrowsWithIt checks
  // that exact text.
  static std::unique_ptr<TExercise> MakeExercise(const QString& FileName, TExerciseType Type, bool IsFromUser = false,
                                                 bool Timer = false, const QString& Caption = QStringLiteral("Nacken"))
  {
    auto Ex = std::make_unique<TExercise>();
    Ex->SetFileName(FileName);
    Ex->SetExerciseType(Type);
    Ex->SetIsFromUser(IsFromUser);
    Ex->SetTimer(Timer);
    Ex->SetCaption(Caption);
    Ex->SetText(QStringLiteral("Den Kopf langsam nach links und rechts drehen."));
    Ex->SetActive(true);
    return Ex;
  }

  // A song of the music catalogue (the file need not exist).
  void AddMusic(TExerciseList& Music, const QString& Name)
  {
    // The song's file name is Dir.Path(Name), so an expected "play" line must be built with the
    // same path; the ID is the bare name.
    auto Song = MakeExercise(Dir.Path(Name), etSound);
    Song->SetID(Name);
    Music.Add(std::move(Song));
  }

  // Lays out Ex in a window of the given size.
  void Show(TExercisesDlg& Dlg, TExercise* Ex, QSize Size = {1920, 1080})
  {
    // Resizing first makes DisplayExercise lay out for the requested size instead of the
    // primary-screen geometry the dialog starts with.
    Dlg.resize(Size);
    Dlg.SetExercise(Ex);
    Dlg.DisplayExercise();
  }

  // Returns an empty QRect when there is no browser view, so a comparison fails instead of
  // dereferencing null.
  QRect ViewGeometry(const TExercisesDlg& Dlg) { return Dlg.Chrome() ? Dlg.Chrome()->Widget()->geometry() : QRect(); }

  TTempDir Dir;
  TSoundLog Sound;
  // Only counts calls of the fixture's own factory; a test that installs its own factory is not
  // counted.
  int ViewsCreated = 0;
};
}

// ---------------------------------------------------------------- placement of the medium

TEST(ExercisesLayout, FitItTable)
{
  // W and H are the window, MaxW and MaxH the area the medium may use, OrgW and OrgH its own size.
  // In cut mode 1920x1080 on 1024x768 scales to height 768, width 1920*768/1080 = 1365; flush
  // right gives left 1024-1365 = -341, otherwise (1024-1365)/2 = -170.
  const struct {
    const char* Name;
    TScaleMode Mode;
    int W, H, MaxW, MaxH, OrgW, OrgH;
    bool FlushRight;
    TContentBox Expected;
  } Cases[] = {
      // The built-in web active pause on a 4:3 screen: full height, cropped on the left.
      {"web active pause 1024x768", smFitCut, 1024, 768, 1024, 768, 1920, 1080, true, {-341, 0, 1365, 768}},
      {"web eye relaxing 1024x768 crops both sides",
       smFitCut,
       1024,
       768,
       1024,
       768,
       1920,
       1080,
       false,
       {-170, 0, 1365, 768}},
      {"web at its own size", smFitCut, 1920, 1080, 1920, 1080, 1920, 1080, true, {0, 0, 1920, 1080}},
      {"web 1366x768", smFitCut, 1366, 768, 1366, 768, 1920, 1080, true, {1366 - 1365, 0, 1365, 768}},
      {"own web page stretched", smFitStretch, 1366, 768, 1366, 768, 1920, 1080, false, {0, 0, 1366, 768}},
      // A portrait picture in cut mode fills the width and overhangs top and bottom.
      {"portrait Redizarud", smFitCut, 1920, 1080, 1920, 1080, 600, 800, false, {0, -740, 1920, 2560}},
      {"landscape Redizarud wider than the screen",
       smFitCut,
       1366,
       768,
       1366,
       768,
       3000,
       1000,
       false,
       {(1366 - 2304) / 2, 0, 2304, 768}},
      // Border mode: the largest size that fits, enlarged or shrunk.
      {"small picture enlarged beside the panel",
       smFitBorder,
       1920,
       1080,
       1501,
       1080,
       800,
       600,
       false,
       {240, 0, 1440, 1080}},
      {"wide picture shrunk", smFitBorder, 1920, 1080, 1501, 1080, 4000, 1000, false, {209, 352, 1501, 375}},
      {"tall picture shrunk", smFitBorder, 1024, 768, 505, 768, 500, 2000, false, {(1024 - 192) / 2, 0, 192, 768}},
  };
  for (const auto& C : Cases) {
    // Border mode fits within MaxW by MaxH but centres within the full W. For example, 800x600
    // scaled by 1080/600 gives 1440x1080 at left (1920-1440)/2 = 240, and 4000x1000 shrunk to
    // width 1501 gives height 375 at (209, 352). A 600x800 portrait in cut mode fills width 1920,
    // height 2560, top (1080-2560)/2 = -740.
    const TContentBox Box = FitIt(C.Mode, C.W, C.H, C.MaxW, C.MaxH, C.OrgW, C.OrgH, C.FlushRight);
    EXPECT_EQ(Box.Left, C.Expected.Left) << C.Name;
    EXPECT_EQ(Box.Top, C.Expected.Top) << C.Name;
    EXPECT_EQ(Box.Width, C.Expected.Width) << C.Name;
    EXPECT_EQ(Box.Height, C.Expected.Height) << C.Name;
  }
}

TEST(ExercisesLayout, ScaleModeAndMediumKind)
{
  // The first flag marks browser content, the last whether the exercise came from the user.
  // Browser content from the user is stretched, built-in browser content is cut. Pictures are cut
  // only for a built-in Redizarud; every other picture gets border mode.
  EXPECT_EQ(ScaleModeFor(true, etActivePause, false), smFitCut);
  EXPECT_EQ(ScaleModeFor(true, etEyeRelaxing, true), smFitStretch);
  EXPECT_EQ(ScaleModeFor(false, etRedizarud, false), smFitCut);
  EXPECT_EQ(ScaleModeFor(false, etRedizarud, true), smFitBorder);
  EXPECT_EQ(ScaleModeFor(false, etActivePause, false), smFitBorder);
  // Only the last extension counts and case is ignored; SWF counts as browser content and as
  // Flash.
  EXPECT_TRUE(IsBrowserContent(QStringLiteral("/x/Nacken.HTM")));
  EXPECT_TRUE(IsBrowserContent(QStringLiteral("/x/a.html")));
  EXPECT_TRUE(IsBrowserContent(QStringLiteral("/x/a.SWF")));
  EXPECT_FALSE(IsBrowserContent(QStringLiteral("/x/a.htm.png")));
  EXPECT_TRUE(IsFlashContent(QStringLiteral("/x/a.Swf")));
}

// ---------------------------------------------------------------- the window's layout

TEST_F(ExercisesDlgTest, WindowCoversThePrimaryScreenOnTop)
{
  // The constructor alone gives a frameless, always-on-top, black window covering the primary
  // screen with the captions and button colours set.
  TExercisesDlg Dlg;
  EXPECT_EQ(Dlg.geometry(), QGuiApplication::primaryScreen()->geometry());
  EXPECT_TRUE(Dlg.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(Dlg.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(Dlg.palette().color(QPalette::Window), QColor(Qt::black));
  EXPECT_EQ(Dlg.btnClose->Caption(), QStringLiteral("X Schließen"));
  EXPECT_EQ(Dlg.btnTip->Caption(), QStringLiteral("! Tipp"));
  EXPECT_EQ(Dlg.btnNext->Caption(), QStringLiteral("Überspringen >"));
  EXPECT_EQ(Dlg.btnCloseRedizarud->text(), QStringLiteral("Schließen"));
  EXPECT_EQ(Dlg.btnClose->ColorDown(), QColor(186, 211, 243));
  EXPECT_EQ(Dlg.btnClose->ColorMouseMove(), QColor(226, 237, 250));
  Dlg.resize(1366, 768);
  Dlg.show();
  // The Redizarud close button is 113x25, anchored 15 px from the right and bottom edges; at
  // 1366x768 its top-left is (1238, 728).
  EXPECT_EQ(Dlg.btnCloseRedizarud->geometry(), QRect(1366 - 113 - 15, 768 - 25 - 15, 113, 25));
}

TEST_F(ExercisesDlgTest, PictureBesideThePanelWithThreeEqualGaps)
{
  // For each screen the 319-px panel stands beside the picture with equal left and middle gaps;
  // the right gap may be up to 2 px larger because of rounding. The panel's top is 50 px below the
  // picture's top.
  for (const QSize Screen : {QSize(1920, 1080), QSize(1366, 768), QSize(1024, 768)}) {
    SCOPED_TRACE(Screen.width());
    auto Ex = MakeExercise(Picture(QStringLiteral("Nacken.png"), 800, 600), etActivePause);
    TExercisesDlg Dlg;
    Show(Dlg, Ex.get(), Screen);
    ASSERT_TRUE(Dlg.HasContentFile());
    EXPECT_FALSE(Ex->FullScreen());
    EXPECT_EQ(Dlg.ScaleMode(), smFitBorder);
    const QRect Pic = Dlg.iExcercise->geometry();
    const QRect Panel = Dlg.pExcercise->geometry();
    EXPECT_FALSE(Dlg.iExcercise->isHidden());
    EXPECT_EQ(Panel.width(), 319);
    const int LeftGap = Pic.left();
    const int MiddleGap = Panel.left() - (Pic.left() + Pic.width());
    const int RightGap = Screen.width() - (Panel.left() + Panel.width());
    EXPECT_EQ(LeftGap, MiddleGap);
    EXPECT_GE(RightGap, LeftGap);
    EXPECT_LE(RightGap, LeftGap + 2);
    EXPECT_GT(LeftGap, 0);
    EXPECT_EQ(Panel.top(), Pic.top() + 50);
    // The picture keeps its aspect ratio and is centred vertically.
    EXPECT_NEAR(double(Pic.width()) / Pic.height(), 800.0 / 600.0, 0.01);
    // QRect::bottom() is inclusive, hence the -1 when measuring the lower gap.
    EXPECT_LE(std::abs(Pic.top() - (Screen.height() - Pic.bottom() - 1)), 1);
    // The pixmap is scaled to the label's size instead of keeping the picture's 800x600.
    EXPECT_EQ(Dlg.iExcercise->pixmap().size(), Pic.size());
  }
}

TEST_F(ExercisesDlgTest, WebPagesFillTheScreenWithThePanelInTheCorner)
{
  const QString File = Page(QStringLiteral("Nacken.htm"));
  // Web pages always set FullScreen, and the panel sits 50 px from the top and right edges, e.g. x
  // = 1024-319-50 = 655. The view geometry follows the FitIt table above, and the picture label
  // stays hidden.
  const struct {
    TExerciseType Type;
    bool IsFromUser;
    QSize Screen;
    QRect View;
    TScaleMode Mode;
  } Cases[] = {
      {etActivePause, false, {1024, 768}, {-341, 0, 1365, 768}, smFitCut},
      {etEyeRelaxing, false, {1024, 768}, {-170, 0, 1365, 768}, smFitCut},
      {etActivePause, false, {1920, 1080}, {0, 0, 1920, 1080}, smFitCut},
      {etActivePause, true, {1024, 768}, {0, 0, 1024, 768}, smFitStretch},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.View.left());
    auto Ex = MakeExercise(File, C.Type, C.IsFromUser);
    TExercisesDlg Dlg;
    Show(Dlg, Ex.get(), C.Screen);
    EXPECT_TRUE(Ex->FullScreen());
    EXPECT_EQ(Dlg.ScaleMode(), C.Mode);
    ASSERT_NE(Dlg.Chrome(), nullptr);
    EXPECT_EQ(ViewGeometry(Dlg), C.View);
    EXPECT_EQ(Dlg.pExcercise->pos(), QPoint(C.Screen.width() - 319 - 50, 50));
    auto* View = static_cast<TFakeWebView*>(Dlg.Chrome());
    // Exactly one load, of the local file URL; the view's background is black like the window's.
    EXPECT_EQ(View->Loaded, QList<QUrl>{QUrl::fromLocalFile(File)});
    EXPECT_EQ(View->Background, QColor(Qt::black));
    EXPECT_TRUE(Dlg.iExcercise->isHidden());
    // Behind the text panel.
    EXPECT_LT(Dlg.children().indexOf(View), Dlg.children().indexOf(Dlg.pExcercise));
  }
}

TEST_F(ExercisesDlgTest, WithoutMediumTheTextStandsCentredAt30Percent)
{
  // A missing file, a file that is not a picture, a Flash file and an empty name all count as no
  // medium. FullScreen is reset even though it was set, and the panel is centred horizontally at
  // RoundEven((W-319)*0.5), with its top at 30% of the free height.
  Dir.Write(QStringLiteral("kaputt.png"), "not a picture at all");
  Dir.Write(QStringLiteral("alt.swf"), "FWS");
  const QString Files[] = {Dir.Path(QStringLiteral("fehlt.png")), Dir.Path(QStringLiteral("kaputt.png")),
                           Dir.Path(QStringLiteral("alt.swf")), QString()};
  for (const QString& File : Files) {
    SCOPED_TRACE(File.toStdString());
    auto Ex = MakeExercise(File, etEyeRelaxing);
    Ex->SetFullScreen(true);
    TExercisesDlg Dlg;
    Show(Dlg, Ex.get(), {1366, 768});
    EXPECT_FALSE(Dlg.HasContentFile());
    EXPECT_FALSE(Ex->FullScreen());
    EXPECT_EQ(Dlg.Chrome(), nullptr);
    EXPECT_TRUE(Dlg.iExcercise->isHidden());
    const QRect Panel = Dlg.pExcercise->geometry();
    EXPECT_EQ(Panel.left(), RoundEven((1366 - 319) * 0.5));
    EXPECT_EQ(Panel.top(), RoundEven((768 - Panel.height()) * 0.3));
    EXPECT_TRUE(Dlg.pExcercise->isVisibleTo(&Dlg));
  }
  // Not even the Flash file makes a browser view.
  EXPECT_EQ(ViewsCreated, 0);
}

TEST_F(ExercisesDlgTest, PanelHoldsTheTextAndGrowsWithIt)
{
  auto Ex = MakeExercise(QString(), etActivePause);
  Ex->SetCaption(QStringLiteral("Schultern <i>kreisen</i>"));
  TExercisesDlg Dlg;
  Show(Dlg, Ex.get());
  // The caption goes in bold at font size 6, then two line breaks, then the body text at size 5;
  // markup in the caption is kept as it is.
  EXPECT_EQ(Dlg.lExcercise->Text(),
            QStringLiteral("<font size=\"6\"><b>Schultern <i>kreisen</i></b></font><br><br><font size=\"5\">"
                           "Den Kopf langsam nach links und rechts drehen.</font>"));
  // The label starts 30 px in and 67 px down, and its width 259 = 319-30-30 leaves equal side
  // margins.
  EXPECT_EQ(Dlg.lExcercise->geometry().topLeft(), QPoint(30, 67));
  EXPECT_EQ(Dlg.lExcercise->width(), 259);
  const int ShortHeight = Dlg.pExcercise->height();
  // Panel height = 67 above the label + label + button row + 30 below.
  EXPECT_EQ(ShortHeight, 67 + Dlg.lExcercise->height() + Dlg.btnClose->height() + 30);

  // Thirty repetitions make the label taller; DisplayExercise recomputes the panel height with the
  // same formula, so it grows by over 100 px.
  Ex->SetText(QString(QStringLiteral("Langsam atmen. ")).repeated(30));
  Dlg.DisplayExercise();
  EXPECT_GT(Dlg.pExcercise->height(), ShortHeight + 100);
  EXPECT_EQ(Dlg.pExcercise->height(), 67 + Dlg.lExcercise->height() + Dlg.btnClose->height() + 30);
  // The buttons sit at the bottom of the panel, inside its black frame.
  EXPECT_EQ(Dlg.pBottom->geometry(), QRect(1, Dlg.pExcercise->height() - 31, 317, 30));
}

TEST_F(ExercisesDlgTest, FitnessTipHidesTheTipButton)
{
  // With all three buttons shown, close (110 px), tip and next (130 px) stand edge to edge.
  auto Tip = MakeExercise(QString(), etFitnessTip);
  auto Pause = MakeExercise(QString(), etActivePause);
  TExercisesDlg Dlg;
  Show(Dlg, Pause.get());
  EXPECT_FALSE(Dlg.btnTip->isHidden());
  EXPECT_EQ(Dlg.btnClose->width(), 110);
  EXPECT_EQ(Dlg.btnNext->width(), 130);
  EXPECT_EQ(Dlg.btnTip->geometry().left(), Dlg.btnClose->geometry().right() + 1);
  EXPECT_EQ(Dlg.btnNext->geometry().left(), Dlg.btnTip->geometry().right() + 1);

  // Answers only tip requests; btnTipClick asks for etFitnessTip.
  Dlg.OnGetNextExercise = [&](QObject*, TExerciseType Type, TExercise*& AExercise) {
    if (Type == etFitnessTip)
      AExercise = Tip.get();
  };
  Dlg.btnTipClick();
  ASSERT_EQ(Dlg.Exercise(), Tip.get());
  EXPECT_TRUE(Dlg.btnTip->isHidden());
  const int BarWidth = Dlg.pBottom->width();
  // On a tip the tip button is hidden; close takes half the bar and next the rest minus a 3-px
  // gap. For a 317-px bar: close 158, next 317-158-3 = 156.
  EXPECT_EQ(Dlg.btnClose->geometry(), QRect(0, 1, BarWidth / 2, 29));
  EXPECT_EQ(Dlg.btnNext->width(), BarWidth - BarWidth / 2 - 3);
  EXPECT_EQ(Dlg.btnNext->geometry().right(), BarWidth - 1);
  EXPECT_EQ(Dlg.btnNext->x() - Dlg.btnClose->geometry().right() - 1, 3);
}

// ---------------------------------------------------------------- skip, tip and stopwatch

TEST_F(ExercisesDlgTest, SkipAndTipAskForTheRightKind)
{
  auto First = MakeExercise(QString(), etEyeRelaxing, false, false, QStringLiteral("Erste"));
  auto Second = MakeExercise(QString(), etEyeRelaxing, false, false, QStringLiteral("Zweite"));
  auto Tip = MakeExercise(QString(), etFitnessTip, false, false, QStringLiteral("Trinken"));
  TExercisesDlg Dlg;
  Show(Dlg, First.get());
  QList<TExerciseType> Asked;
  // The sender is always the dialog. Skip asks for the kind of the exercise shown, tip asks for a
  // fitness tip, and skip while a tip is shown asks for another tip, as the Asked list below
  // records.
  Dlg.OnGetNextExercise = [&](QObject* Sender, TExerciseType Type, TExercise*& AExercise) {
    EXPECT_EQ(Sender, &Dlg);
    Asked << Type;
    AExercise = Type == etFitnessTip ? Tip.get() : Second.get();
  };
  Dlg.btnNext->Click();
  EXPECT_EQ(Dlg.Exercise(), Second.get());
  EXPECT_TRUE(Dlg.lExcercise->PlainText().contains(QStringLiteral("Zweite")));
  Dlg.btnTip->Click();
  EXPECT_EQ(Dlg.Exercise(), Tip.get());
  EXPECT_TRUE(Dlg.lExcercise->PlainText().contains(QStringLiteral("Trinken")));
  Dlg.btnNext->Click();  // another tip
  EXPECT_EQ(Asked, (QList<TExerciseType>{etEyeRelaxing, etFitnessTip, etFitnessTip}));
}

TEST_F(ExercisesDlgTest, SkipWithoutFurtherExerciseKeepsTheCurrentOne)
{
  auto Ex =
      MakeExercise(Picture(QStringLiteral("Augen.png"), 640, 480), etEyeRelaxing, false, true, QStringLiteral("Augen"));
  TExercisesDlg Dlg;
  Show(Dlg, Ex.get(), {1366, 768});
  const QRect Panel = Dlg.pExcercise->geometry();
  const QRect Pic = Dlg.iExcercise->geometry();
  int Calls = 0;
  // The callback leaves AExercise untouched, so the dialog keeps the current exercise and leaves
  // its layout exactly as it was.
  Dlg.OnGetNextExercise = [&](QObject*, TExerciseType, TExercise*&) { ++Calls; };
  Dlg.btnNextClick();
  Dlg.btnTipClick();
  EXPECT_EQ(Calls, 2);
  EXPECT_EQ(Dlg.Exercise(), Ex.get());
  EXPECT_EQ(Dlg.pExcercise->geometry(), Panel);
  EXPECT_EQ(Dlg.iExcercise->geometry(), Pic);
  EXPECT_FALSE(Dlg.iExcercise->isHidden());
  EXPECT_TRUE(Dlg.lExcercise->PlainText().startsWith(QStringLiteral("Augen")));
}

TEST_F(ExercisesDlgTest, StopwatchCountsSinceTheWindowOpened)
{
  // The stopwatch ticks once a second and shows m:ss. Skipping and tips do not reset it, so
  // 7+33+25 ticks read 65 seconds, "1:05". 750 ticks read "12:30", and at 3600 the display wraps
  // to "0:00".
  auto Timed = MakeExercise(QString(), etActivePause, false, true);
  auto Untimed = MakeExercise(QString(), etActivePause, false, false);
  auto Tip = MakeExercise(QString(), etFitnessTip, false, true);
  TExercisesDlg Dlg;
  Show(Dlg, Timed.get());
  EXPECT_EQ(Dlg.TimerStopWatch->interval(), 1000);
  EXPECT_TRUE(Dlg.TimerStopWatch->isActive());
  EXPECT_FALSE(Dlg.lTimer->isHidden());
  for (int I = 0; I < 7; ++I)
    Dlg.TimerStopWatchTimer();
  EXPECT_EQ(Dlg.lTimer->text(), QStringLiteral("0:07"));

  Dlg.OnGetNextExercise = [&](QObject*, TExerciseType Type, TExercise*& AExercise) {
    AExercise = Type == etFitnessTip ? Tip.get() : Timed.get();
  };
  Dlg.btnNextClick();
  for (int I = 7; I < 40; ++I)
    Dlg.TimerStopWatchTimer();
  Dlg.btnTipClick();
  for (int I = 40; I < 65; ++I)
    Dlg.TimerStopWatchTimer();
  EXPECT_EQ(Dlg.Seconds(), 65);
  EXPECT_EQ(Dlg.lTimer->text(), QStringLiteral("1:05"));
  for (int I = 65; I < 750; ++I)
    Dlg.TimerStopWatchTimer();
  EXPECT_EQ(Dlg.lTimer->text(), QStringLiteral("12:30"));
  for (int I = 750; I < 3600; ++I)
    Dlg.TimerStopWatchTimer();
  EXPECT_EQ(Dlg.lTimer->text(), QStringLiteral("0:00"));

  // An exercise without timer hides the stopwatch and stops it.
  Dlg.SetExercise(Untimed.get());
  // Displaying an untimed exercise hides the label and stops the timer.
  Dlg.DisplayExercise();
  EXPECT_TRUE(Dlg.lTimer->isHidden());
  EXPECT_FALSE(Dlg.TimerStopWatch->isActive());
}

// ---------------------------------------------------------------- the browser view's life

TEST_F(ExercisesDlgTest, BrowserViewCreatedKeptAndFreedAcrossExercises)
{
  // One view serves consecutive web pages, and its load list grows. A picture frees it, which the
  // QPointers observe as null. The next page creates a new one, and a page whose file is missing
  // frees it again.
  auto WebA = MakeExercise(Page(QStringLiteral("a.htm")), etActivePause);
  auto WebB = MakeExercise(Page(QStringLiteral("b.html")), etActivePause);
  auto Pic = MakeExercise(Picture(QStringLiteral("c.png"), 320, 240), etActivePause);
  auto Missing = MakeExercise(Dir.Path(QStringLiteral("fehlt.htm")), etActivePause);
  TExercisesDlg Dlg;
  Show(Dlg, WebA.get());
  ASSERT_NE(Dlg.Chrome(), nullptr);
  QPointer<QWidget> First = Dlg.Chrome()->Widget();
  // The view is a child of the dialog, so Qt deletes it with the dialog if it is not freed
  // earlier.
  EXPECT_EQ(First->parentWidget(), &Dlg);

  Show(Dlg, WebB.get());
  EXPECT_EQ(ViewsCreated, 1);
  EXPECT_EQ(Dlg.Chrome()->Widget(), First.data());
  EXPECT_EQ(static_cast<TFakeWebView*>(Dlg.Chrome())->Loaded.size(), 2);

  Show(Dlg, Pic.get());
  EXPECT_EQ(Dlg.Chrome(), nullptr);
  EXPECT_TRUE(First.isNull());
  EXPECT_FALSE(Dlg.iExcercise->isHidden());

  Show(Dlg, WebA.get());
  EXPECT_EQ(ViewsCreated, 2);
  EXPECT_TRUE(Dlg.iExcercise->isHidden());
  QPointer<QWidget> Second = Dlg.Chrome()->Widget();

  Show(Dlg, Missing.get());
  EXPECT_EQ(Dlg.Chrome(), nullptr);
  EXPECT_TRUE(Second.isNull());
}

TEST_F(ExercisesDlgTest, WithoutTheBrowserModuleAPageShowsItsTextOnly)
{
  // A factory that returns null leaves the page with its text only, placed like any exercise
  // without a medium.
  SetWebContentViewFactory([](QWidget*) -> TWebContentView* { return nullptr; });
  auto Ex = MakeExercise(Page(QStringLiteral("a.htm")), etActivePause);
  TExercisesDlg Dlg;
  Show(Dlg, Ex.get(), {1366, 768});
  EXPECT_EQ(Dlg.Chrome(), nullptr);
  EXPECT_FALSE(Dlg.HasContentFile());
  EXPECT_EQ(Dlg.pExcercise->x(), RoundEven((1366 - 319) * 0.5));
}

TEST_F(ExercisesDlgTest, WithoutEngineSetUpAtStartThePageIsNotLoaded)
{
  // This program never said it shows web pages (PrepareWebContentView), so
  // the engine is not loaded and the exercise shows its text only.
  ASSERT_FALSE(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
  // With the default factory and no prior preparation, the page is neither loaded nor is the web
  // module brought in.
  SetWebContentViewFactory({});
  auto Ex = MakeExercise(Page(QStringLiteral("a.htm")), etActivePause);
  TExercisesDlg Dlg;
  Show(Dlg, Ex.get(), {1366, 768});
  EXPECT_EQ(Dlg.Chrome(), nullptr);
  EXPECT_FALSE(Dlg.HasContentFile());
  EXPECT_FALSE(WebContentModuleLoaded());
}

TEST_F(ExercisesDlgTest, EscapeClosesTheWindowAlsoFromTheBrowserView)
{
  auto Ex = MakeExercise(Page(QStringLiteral("a.htm")), etActivePause);
  // Escape on the focused control or key 27 through the view's OnPreKeyEvent report Escape; the
  // close button reports Closed. The zero-delay timer runs once Execute's event loop is going.
  // Execute displays the exercise itself, which is why the view exists inside the timer.
  enum TPath { pKey, pView, pButton };
  struct {
    const char* Path;
    TPath How;
    TStatsClose Reported;  // for the statistics
  } const Cases[] = {
      {"Escape on the focused control", pKey, TStatsClose::Escape},
      {"Escape in the browser view", pView, TStatsClose::Escape},
      {"the close button", pButton, TStatsClose::Closed},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Path);
    TExercisesDlg Dlg;
    Dlg.SetExercise(Ex.get());
    QTimer::singleShot(0, [&] {
      if (C.How == pView) {
        ASSERT_NE(Dlg.Chrome(), nullptr);
        Dlg.Chrome()->OnPreKeyEvent(0x41);  // 'A' leaves the window open
        EXPECT_TRUE(Dlg.isVisible());
        Dlg.Chrome()->OnPreKeyEvent(27);
      } else if (C.How == pKey) {
        QKeyEvent Esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : &Dlg, &Esc);
      } else {
        Dlg.btnCloseClick();
      }
    });
    // The reject would only fire after 5 s; the elapsed check below under 4 s proves the path
    // under test closed the window.
    QTimer::singleShot(5000, &Dlg, &QDialog::reject);  // a safety net, not the path under test
    QElapsedTimer T;
    T.start();
    EXPECT_EQ(Dlg.Execute(), C.Reported);
    EXPECT_LT(T.elapsed(), 4000);
    EXPECT_FALSE(Dlg.isVisible());
    EXPECT_EQ(Dlg.HowClosed(), C.Reported);
  }
}

TEST_F(ExercisesDlgTest, CloseButtonClosesWithoutEscape)
{
  auto Ex = MakeExercise(Picture(QStringLiteral("meer.png"), 640, 360), etActivePause);
  TExercisesDlg Dlg;
  Dlg.SetExercise(Ex.get());
  // Clicking the close button reports Closed, as btnCloseClick does.
  QTimer::singleShot(0, [&] { Dlg.btnClose->Click(); });
  QTimer::singleShot(5000, &Dlg, &QDialog::reject);  // a safety net
  Dlg.Execute();
  EXPECT_EQ(Dlg.HowClosed(), TStatsClose::Closed);
}

// A window that hands web pages over (they run in a process of their own)
// closes when "Überspringen" reaches one, without creating a browser view.
TEST_F(ExercisesDlgTest, WebPageReachedBySkipIsHandedOver)
{
  // With hand-over on, a skip that reaches a page closes the window at once. The page becomes the
  // current exercise, HandedOver is set and no view is created. A page given first is handed over
  // without being shown.
  auto Picture1 = MakeExercise(Picture(QStringLiteral("meer.png"), 640, 360), etActivePause);
  auto Web = MakeExercise(Page(QStringLiteral("a.htm")), etActivePause);
  TExercisesDlg Dlg;
  Dlg.SetHandOverWebPages(true);
  Dlg.SetExercise(Picture1.get());
  Dlg.OnGetNextExercise = [&](QObject*, TExerciseType, TExercise*& AExercise) { AExercise = Web.get(); };
  QTimer::singleShot(0, [&] {
    EXPECT_TRUE(Dlg.isVisible());
    Dlg.btnNextClick();
  });
  QTimer::singleShot(5000, &Dlg, &QDialog::reject);  // a safety net
  QElapsedTimer T;
  T.start();
  Dlg.Execute();
  EXPECT_LT(T.elapsed(), 4000);
  EXPECT_TRUE(Dlg.HandedOver());
  EXPECT_EQ(Dlg.Exercise(), Web.get());
  EXPECT_EQ(ViewsCreated, 0);
  // Shown first, a page is not shown at all.
  TExercisesDlg Second;
  Second.SetHandOverWebPages(true);
  Second.SetExercise(Web.get());
  Second.Execute();
  EXPECT_TRUE(Second.HandedOver());
  EXPECT_EQ(ViewsCreated, 0);
}

// ---------------------------------------------------------------- opening through the main window's hook

TEST_F(ExercisesDlgTest, MainWindowHookRunsTheWindowWithItsInputs)
{
  // ShowExercisesDlg runs the dialog modally, so the zero-delay timer finds it as the active modal
  // widget and drives it from there. Settings and the music list arrive as the same objects, by
  // address.
  TExerciseList Music;
  AddMusic(Music, QStringLiteral("Sternenklang.mp3"));
  TSettings Settings;
  Settings.AllowBackgroundMusic = true;
  auto First = MakeExercise(Picture(QStringLiteral("meer.png"), 640, 360), etRedizarud);
  auto Second = MakeExercise(Picture(QStringLiteral("see.png"), 640, 360), etRedizarud);
  QList<TExerciseType> Asked;
  QTimer::singleShot(0, [&] {
    auto* Dlg = qobject_cast<TExercisesDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(Dlg, nullptr);
    EXPECT_EQ(Dlg->Exercise(), First.get());
    EXPECT_EQ(Dlg->Settings(), &Settings);
    EXPECT_EQ(Dlg->SoundSource(), &Music);
    Dlg->btnNextClick();
    EXPECT_EQ(Dlg->Exercise(), Second.get());
    Dlg->btnCloseRedizarud->click();
  });
  ShowExercisesDlg(First.get(), Settings, &Music, [&](QObject*, TExerciseType Type, TExercise*& AExercise) {
    Asked << Type;
    AExercise = Second.get();
  });
  // A skip from a Redizarud asks for another Redizarud. Each picture draws a song; with one song
  // both draws give it, and closing adds the final "stop".
  EXPECT_EQ(Asked, QList<TExerciseType>{etRedizarud});
  // The one song is drawn for the first picture; the new cycle gives it again for the second.
  const QString SongFile = Dir.Path(QStringLiteral("Sternenklang.mp3"));
  EXPECT_EQ(Sound.Events, (QStringList{QStringLiteral("play %1 loop").arg(SongFile),
                                       QStringLiteral("play %1 loop").arg(SongFile), QStringLiteral("stop")}));
}

TEST_F(ExercisesDlgTest, SoundErrorOnSkipIsShownAndTheWindowStays)
{
  // Play throws. On a skip inside the open window the exception text goes into one message box and
  // the window stays, already showing the new exercise. Through ShowExercisesDlg the same
  // exception reaches the caller.
  class TFailingChannel : public TSoundChannel {
  public:
    void Play(const QString&, bool) override { throw std::runtime_error("MPEG DLL kann nicht geladen werden"); }
    void Stop() override {}
  };
  SetSoundChannelFactory([] { return std::make_unique<TFailingChannel>(); });
  TExerciseList Music;
  AddMusic(Music, QStringLiteral("Sternenklang.mp3"));
  TSettings Settings;
  Settings.AllowBackgroundMusic = true;
  auto Pause = MakeExercise(QString(), etActivePause);
  auto Redizarud = MakeExercise(Picture(QStringLiteral("meer.png"), 640, 360), etRedizarud);
  TExercisesDlg Dlg;
  Dlg.SetSettings(&Settings);
  Dlg.SetSoundSource(&Music);
  Show(Dlg, Pause.get());
  Dlg.show();
  Dlg.OnGetNextExercise = [&](QObject*, TExerciseType, TExercise*& AExercise) { AExercise = Redizarud.get(); };
  // While the guard lives, raised message boxes are recorded in Boxes.Shown, which the assertions
  // read.
  TMessagesGuard Messages;
  Dlg.btnNextClick();
  ASSERT_EQ(Messages.Boxes.Shown.size(), 1);
  EXPECT_EQ(Messages.Boxes.Shown[0].Text, QStringLiteral("MPEG DLL kann nicht geladen werden"));
  EXPECT_TRUE(Dlg.isVisible());
  EXPECT_EQ(Dlg.Exercise(), Redizarud.get());

  // Opened by the main window, the error reaches the caller.
  EXPECT_THROW(ShowExercisesDlg(Redizarud.get(), Settings, &Music, {}), std::runtime_error);
}

// ---------------------------------------------------------------- music and cursor

TEST_F(ExercisesDlgTest, MusicStartsLoopedOnlyForARedizarud)
{
  TExerciseList Music;
  for (const char* Name : {"Abendwellen.mp3", "Morgenruhe.mp3"})
    AddMusic(Music, QString::fromLatin1(Name));
  TExerciseList NoMusic;
  TSettings Allowed, Forbidden;
  Allowed.AllowBackgroundMusic = true;
  const QString Pic = Picture(QStringLiteral("see.png"), 400, 300);
  // "Drawn" means a background file name was chosen, "Plays" that it was started looped. Only a
  // Redizarud plays. Active pause and eye relaxing draw but stay silent, and a fitness tip,
  // forbidden music or an empty list draw nothing.
  const struct {
    const char* Name;
    TExerciseType Type;
    TSettings* Settings;
    TExerciseList* Source;
    bool Drawn, Plays;
  } Cases[] = {
      {"Redizarud", etRedizarud, &Allowed, &Music, true, true},
      {"active pause draws but stays silent", etActivePause, &Allowed, &Music, true, false},
      {"eye relaxing draws but stays silent", etEyeRelaxing, &Allowed, &Music, true, false},
      {"fitness tip draws nothing", etFitnessTip, &Allowed, &Music, false, false},
      {"music not allowed", etRedizarud, &Forbidden, &Music, false, false},
      {"no music files", etRedizarud, &Allowed, &NoMusic, false, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Sound.Events.clear();
    auto Ex = MakeExercise(Pic, C.Type);
    {
      TExercisesDlg Dlg;
      Dlg.SetSettings(C.Settings);
      Dlg.SetSoundSource(C.Source);
      Show(Dlg, Ex.get());
      EXPECT_EQ(!Dlg.BackgroundSoundFileName().isEmpty(), C.Drawn);
      if (C.Drawn) {
        EXPECT_TRUE(Dlg.BackgroundSoundFileName().endsWith(QStringLiteral(".mp3")));
      }
      // Exactly one play line, with the drawn file and looped.
      const QStringList Expected =
          C.Plays ? QStringList{QStringLiteral("play ") + Dlg.BackgroundSoundFileName() + QStringLiteral(" loop")}
                  : QStringList{};
      EXPECT_EQ(Sound.Events, Expected);
      Dlg.reject();
    }
    // Closing the window stops the sound.
    ASSERT_FALSE(Sound.Events.isEmpty());
    EXPECT_EQ(Sound.Events.last(), QStringLiteral("stop"));
  }
}

TEST_F(ExercisesDlgTest, RedizarudShowsPictureAloneWithItsCloseButton)
{
  // Redizarud is full screen in cut mode with the panel hidden, its own close button shown and the
  // cursor timer running. 1600x900 scaled to height 768 gives width 1365; the left is
  // (1366-1365)/2 rounded to 0.
  auto Ex = MakeExercise(Picture(QStringLiteral("meer.png"), 1600, 900), etRedizarud);
  TExercisesDlg Dlg;
  Show(Dlg, Ex.get(), {1366, 768});
  EXPECT_TRUE(Ex->FullScreen());
  EXPECT_EQ(Dlg.ScaleMode(), smFitCut);
  EXPECT_TRUE(Dlg.pExcercise->isHidden());
  EXPECT_FALSE(Dlg.btnCloseRedizarud->isHidden());
  EXPECT_TRUE(Dlg.TimerHideCursor->isActive());
  // Cut to fill the height: 1600 x 900 scales to 1365 x 768 here.
  EXPECT_EQ(Dlg.iExcercise->geometry(), QRect(0, 0, 1365, 768));
  EXPECT_EQ(Dlg.btnCloseRedizarud->geometry(), QRect(1366 - 113 - 15, 768 - 25 - 15, 113, 25));
}

TEST_F(ExercisesDlgTest, CursorHidesAfterElevenQuietTicksAndAlwaysComesBack)
{
  auto Ex = MakeExercise(Picture(QStringLiteral("wald.png"), 800, 600), etRedizarud);
  // Both endings must remove the override cursor: a mouse move while the window is open, and
  // closing the window while the cursor is hidden.
  for (bool CloseWhileHidden : {false, true}) {
    TExercisesDlg Dlg;
    QPoint Mouse(300, 200);
    // The position comes from Mouse, so the test moves the mouse just by assigning to it.
    Dlg.CursorPos = [&] { return Mouse; };
    Show(Dlg, Ex.get());
    Dlg.show();
    EXPECT_EQ(Dlg.TimerHideCursor->interval(), 500);
    // The first tick sees the position change from (0,0) and starts the quiet count afresh.
    Dlg.TimerHideCursorTimer();  // the mouse moved from (0,0)
    for (int Tick = 1; Tick <= 10; ++Tick) {
      Dlg.TimerHideCursorTimer();
      EXPECT_FALSE(Dlg.CursorHidden()) << Tick;
    }
    Dlg.TimerHideCursorTimer();  // the eleventh quiet tick
    // The eleventh unchanged tick sets a blank override cursor and hides the close button.
    EXPECT_TRUE(Dlg.CursorHidden());
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
    EXPECT_TRUE(Dlg.btnCloseRedizarud->isHidden());
    // Later quiet ticks push no further override; otherwise one restore would leave a cursor
    // behind and the final null check would fail.
    Dlg.TimerHideCursorTimer();  // further quiet ticks hide nothing more
    Dlg.TimerHideCursorTimer();
    if (CloseWhileHidden) {
      Dlg.btnCloseClick();
      EXPECT_FALSE(Dlg.isVisible());
    } else {
      // A 1-px move is enough to bring back the cursor and the close button.
      Mouse = QPoint(301, 200);
      Dlg.TimerHideCursorTimer();
      EXPECT_FALSE(Dlg.CursorHidden());
      EXPECT_FALSE(Dlg.btnCloseRedizarud->isHidden());
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  }
}
