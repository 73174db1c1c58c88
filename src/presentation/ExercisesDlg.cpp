/*
 * Shows one exercise in a borderless, stay-on-top window that covers the primary screen, with its
 * picture or web page on black and a white text panel beside it. The constructor builds the
 * widgets, then FormCreate sizes the window to the screen. Execute lays out the exercise through
 * DisplayExercise, then runs exec. DisplayExercise picks the medium, shrinks the text until the
 * panel fits, places the panel, and sets the stopwatch, cursor watch and music. Skip and tip ask
 * OnGetNextExercise for a new exercise and lay it out again in the same window. FormClose runs on
 * done, on hide and in the destructor, and may run more than once because each step resets, stops
 * or releases only what is still held.
 */
#include "presentation/ExercisesDlg.h"

#include "controls/VYButton.h"
#include "controls/VYUtilWin.h"
#include "controls/VyHTMLLabel.h"
#include "platform/DoNotDisturb.h"
#include "platform/FileNoCase.h"
#include "platform/IdleTimeProviders.h"
#include "platform/WebContentView.h"
#include "presentation/ScreenCovers.h"
#include "sound/SoundChannel.h"
#include "storage/Settings.h"
#include "util/ProgramName.h"
#include "util/VYMessages.h"
#include "util/VYUtil.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QTextOption>
#include <QTimer>
#include <QUrl>

namespace {
// Panel metrics in pixels: a 30-high button strip, a caption label placed at 30 from the left and
// 67 from the top at 259 wide, and 110 and 130 wide for the outer close and next buttons.
constexpr int BOTTOM_HEIGHT = 30;
constexpr int LABEL_LEFT = 30;
constexpr int LABEL_TOP = 67;
constexpr int LABEL_WIDTH = 259;
constexpr int CLOSE_WIDTH = 110;
constexpr int NEXT_WIDTH = 130;
constexpr int BUTTON_TOP_MARGIN = 1;
constexpr int LOGO_HEIGHT = 44;
const QColor PRESSED_COLOR(186, 211, 243);
const QColor HOVER_COLOR(226, 237, 250);
const QString DIR_IMAGES = QStringLiteral("Data/Images");

// A picture that runs an action when clicked.
class TClickImage : public QLabel {
public:
  using QLabel::QLabel;
  // Runs only on a left press, and only when set.
  std::function<void()> OnClick;

protected:
  void mousePressEvent(QMouseEvent* Event) override
  {
    if (Event->button() == Qt::LeftButton && OnClick)
      OnClick();
  }
};

// One of the program's pictures fitted into Box, sharp on a HiDPI screen.
QPixmap ProgramImage(const QString& Name, const QSize& Box)
{
  // Looks the name up in the program's image folder regardless of letter case; the result is
  // fitted into Box.
  return FitPixmapDpr(FindFileNoCase(AppDirAnd(DIR_IMAGES, Name)), Box);
}

// Builds a 24 x 24 clickable icon that starts hidden; DisplayExercise and the music methods decide
// when it shows.
TClickImage* SoundIcon(QWidget* Parent, const QString& Name, const QString& Picture, const QString& AccessibleName,
                       int Left, int Top, std::function<void()> OnClick)
{
  auto* Icon = new TClickImage(Parent);
  Icon->setObjectName(Name);
  Icon->setGeometry(Left, Top, 24, 24);
  Icon->setCursor(Qt::PointingHandCursor);
  Icon->setAccessibleName(AccessibleName);
  Icon->setPixmap(ProgramImage(Picture, QSize(24, 24)));
  Icon->OnClick = std::move(OnClick);
  Icon->hide();
  return Icon;
}

// Sets only the Window role; autoFillBackground is needed, or a child widget would not paint it.
void SetBackground(QWidget* Widget, const QColor& Color)
{
  QPalette Pal = Widget->palette();
  Pal.setColor(QPalette::Window, Color);
  Widget->setPalette(Pal);
  Widget->setAutoFillBackground(true);
}

// A panel of a fixed light colour brings its own text colours: under a dark
// desktop scheme the inherited light text would vanish on it.
void SetLightPanel(QWidget* Widget, const QColor& Color)
{
  SetBackground(Widget, Color);
  QPalette Pal = Widget->palette();
  for (QPalette::ColorRole Role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    Pal.setColor(Role, Qt::black);
  Pal.setColor(QPalette::Base, Color);
  Pal.setColor(QPalette::Link, QColor(0, 0, 0xCC));
  Widget->setPalette(Pal);
}

// The flat white look the three buttons of the text panel share.
TVYButton* PanelButton(QWidget* Parent, const QString& Name, const QString& Caption)
{
  // TVYButton is configured here only through setters; every panel button gets the same white
  // face, a pale blue pressed face and a lighter blue hover face.
  auto* B = new TVYButton(Parent);
  B->setObjectName(Name);
  B->SetCaption(Caption);
  B->setAccessibleName(Caption);
  B->SetStyle(btsColor);
  B->SetShape(sfmRect);
  B->SetBorderStyle(bdsNone);
  B->SetColor(Qt::white);
  B->SetColorUp(Qt::white);
  B->SetColorDown(PRESSED_COLOR);
  B->SetColorFocus(Qt::white);
  B->SetColorMouseMove(HOVER_COLOR);
  B->SetAutoDisable(false);
  B->SetAutoFocus(false);
  B->SetAutoMouseMove(false);
  for (int Line = 1; Line <= 2; ++Line)
    for (TVYFaceState State : {fsDown, fsFocus, fsDisabled, fsMouseMove})
      B->SetFontUse(Line, State, false);
  B->SetImgBorder(QMargins());
  B->SetContentBorder(QMargins());
  B->SetShowFocusColorRectLineOnly(false);
  B->SetHideDisabled(false);
  TdxFont F = B->Font();
  F.Font.setFamily(QStringLiteral("Segoe UI"));
  F.Font.setPixelSize(15);
  F.Color = Qt::black;
  B->SetFont(F);
  return B;
}

// Suspends painting of a window for a scope.
class TUpdateLock {
public:
  // Remembers whether updates were on, so a nested lock restores its outer state instead of
  // switching painting back on too early.
  explicit TUpdateLock(QWidget* Widget) : FWidget(Widget), FWasEnabled(Widget->updatesEnabled())
  {
    FWidget->setUpdatesEnabled(false);
  }
  ~TUpdateLock() { FWidget->setUpdatesEnabled(FWasEnabled); }
  TUpdateLock(const TUpdateLock&) = delete;
  TUpdateLock& operator=(const TUpdateLock&) = delete;

private:
  QWidget* FWidget;
  bool FWasEnabled;
};
}

// CreateControls must run before FormCreate, because FormCreate lays out the bottom buttons it
// builds.
TExercisesDlg::TExercisesDlg(QWidget* Parent) : QDialog(Parent)
{
  setObjectName(QStringLiteral("ExercisesDlg"));
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setWindowTitle(ProgramName());
  QFont F(QStringLiteral("Segoe UI"));
  F.setPointSize(9);
  setFont(F);
  resize(777, 495);
  SetFormColor(Qt::black);
  CreateControls();
  FormCreate();
}

TExercisesDlg::~TExercisesDlg()
{
  FormClose();
  FreeChrome();
}

void TExercisesDlg::CreateControls()
{
  // The picture label sits directly on the form, beside the panel and not inside it; it stays
  // hidden until ShowPicture fills it.
  iExcercise = new QLabel(this);
  iExcercise->setProperty("mvtBackdrop", true);  // under the panel and the buttons by design
  iExcercise->setObjectName(QStringLiteral("iExcercise"));
  iExcercise->hide();

  // The black panel with a 1-pixel margin draws the thin border around the white Panel1 and the
  // button strip.
  pExcercise = new QWidget(this);
  pExcercise->setObjectName(QStringLiteral("pExcercise"));
  SetBackground(pExcercise, Qt::black);
  pExcercise->setContentsMargins(1, 1, 1, 1);
  pExcercise->resize(PANEL_WIDTH, 300);

  pBottom = new QWidget(pExcercise);
  pBottom->setObjectName(QStringLiteral("pBottom"));
  SetBackground(pBottom, Qt::black);
  // SetCancel presumably ties the close button to Escape; eventFilter records Escape before that
  // key reaches the button.
  btnClose = PanelButton(pBottom, QStringLiteral("btnClose"), QStringLiteral("X Schließen"));
  btnClose->SetCancel(true);
  btnTip = PanelButton(pBottom, QStringLiteral("btnTip"), QStringLiteral("! Tipp"));
  btnNext = PanelButton(pBottom, QStringLiteral("btnNext"), QStringLiteral("Überspringen >"));
  connect(btnClose, &TVYButton::clicked, this, &TExercisesDlg::btnCloseClick);
  connect(btnTip, &TVYButton::clicked, this, &TExercisesDlg::btnTipClick);
  connect(btnNext, &TVYButton::clicked, this, &TExercisesDlg::btnNextClick);

  Panel1 = new QWidget(pExcercise);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  SetLightPanel(Panel1, Qt::white);

  Image1 = new QLabel(Panel1);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->move(16, 15);
  Image1->setAccessibleName(ProgramName());
  const QPixmap Logo = ProgramImage(QStringLiteral("logo.png"), QSize(QWIDGETSIZE_MAX, LOGO_HEIGHT));
  if (!Logo.isNull()) {
    Image1->setPixmap(Logo);
  } else {
    // Without the picture the product name stands in for it.
    Image1->setText(ProgramName());
    QFont LogoFont(QStringLiteral("Segoe UI"));
    LogoFont.setPixelSize(26);
    LogoFont.setBold(true);
    Image1->setFont(LogoFont);
    QPalette Pal = Image1->palette();
    Pal.setColor(QPalette::WindowText, QColor(0x2E, 0x7D, 0x32));
    Image1->setPalette(Pal);
  }
  Image1->adjustSize();

  lTimer = new TCountdownLabel(Panel1);
  lTimer->setObjectName(QStringLiteral("lTimer"));
  lTimer->setGeometry(253, 18, 44, 25);
  lTimer->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QFont TimerFont(QStringLiteral("Segoe UI"));
  TimerFont.setPixelSize(19);
  lTimer->setFont(TimerFont);
  lTimer->SetTitle(QStringLiteral("Stoppuhr"));  // read out with the time, not every second

  iInstructionSound = SoundIcon(Panel1, QStringLiteral("iInstructionSound"), QStringLiteral("sound_instruction_24.png"),
                                QStringLiteral("Anleitung anhören"), 251, 43, [this] { InstructionsPlay(); });
  iSoundPlay = SoundIcon(Panel1, QStringLiteral("iSoundPlay"), QStringLiteral("sound_play_24.png"),
                         QStringLiteral("Musik abspielen"), 279, 43, [this] { BackgroundMusicPlay(); });
  // The play and mute icons share one spot, and only one of them is shown at a time:
  // BackgroundMusicPlay shows mute and BackgroundMusicStop shows play.
  iSoundMute = SoundIcon(Panel1, QStringLiteral("iSoundMute"), QStringLiteral("sound_mute_24.png"),
                         QStringLiteral("Musik aus"), 279, 43, [this] { BackgroundMusicStop(); });

  lExcercise = new TVyHtmlLabel(Panel1);
  lExcercise->setObjectName(QStringLiteral("lExcercise"));
  lExcercise->SetAutoSize(azHeight);
  lExcercise->SetFontColor(Qt::black);
  lExcercise->SetNoSelect(false);
  lExcercise->SetBounds(QRect(LABEL_LEFT, LABEL_TOP, LABEL_WIDTH, 100));

  // This plain button is used only for a Redizarud and is placed on the form itself, because the
  // panel is hidden then.
  btnCloseRedizarud = new QPushButton(QStringLiteral("Schließen"), this);
  btnCloseRedizarud->setObjectName(QStringLiteral("btnCloseRedizarud"));
  btnCloseRedizarud->resize(113, 25);
  btnCloseRedizarud->setAutoDefault(false);
  btnCloseRedizarud->hide();
  connect(btnCloseRedizarud, &QPushButton::clicked, this, &TExercisesDlg::btnCloseClick);

  // 1000 ms steps the stopwatch by one second. At 500 ms, HIDE_CURSOR_TICKS quiet ticks last about
  // five seconds.
  TimerStopWatch = new QTimer(this);
  TimerStopWatch->setInterval(1000);
  connect(TimerStopWatch, &QTimer::timeout, this, &TExercisesDlg::TimerStopWatchTimer);
  TimerHideCursor = new QTimer(this);
  TimerHideCursor->setInterval(500);
  connect(TimerHideCursor, &QTimer::timeout, this, &TExercisesDlg::TimerHideCursorTimer);
}

// If no primary screen is found, the window falls back to 1024 x 768 at the origin.
void TExercisesDlg::FormCreate()
{
  FSoundPlayer = CreateSoundChannel();
  FOldCursorPos = QPoint(0, 0);
  FCursorPosCount = 0;
  FixSysGuiFont(this);
  FSeconds = 0;
  QScreen* Screen = DesktopPrimaryScreen();
  if (Screen)
    setScreen(Screen);
  setGeometry(Screen ? Screen->geometry() : QRect(0, 0, 1024, 768));
  AlignBottomButtons();
}

// The panel layout is redone on each show, and the timer text is cleared until the first tick.
// Screen covers are made once and kept, unless settings exist and do not ask for dimming.
void TExercisesDlg::FormShow()
{
  AlignBottomButtons();
  lTimer->clear();
  const bool IsRedizarud = FExercise && FExercise->ExerciseType() == etRedizarud;
  SetActiveControl(this, IsRedizarud ? static_cast<QWidget*>(btnCloseRedizarud) : btnClose);
  if (!FCovers && (!FSettings || FSettings->DimsOtherScreens()))
    FCovers = std::make_unique<TScreenCovers>(this);
}

void TExercisesDlg::FormClose()
{
  // Undoes the filter that showEvent installs; removing it a second time is harmless.
  qApp->removeEventFilter(this);
  FCovers.reset();
  TimerStopWatch->stop();
  TimerHideCursor->stop();
  // The channel is stopped before it is released, so no sound keeps playing after the window.
  if (FSoundPlayer) {
    FSoundPlayer->Stop();
    FSoundPlayer.reset();
  }
  // However the window closes, the mouse cursor comes back.
  if (FCursorHidden) {
    QGuiApplication::restoreOverrideCursor();
    FCursorHidden = false;
  }
}

// Example at PANEL_WIDTH 319 and panel height 300: W is 317, the strip sits at y 269 and Panel1 is
// 268 high. With the tip button, close takes 0 to 110, tip takes 110 to 187 and next takes 187 to
// 317.
void TExercisesDlg::AlignBottomButtons()
{
  const int W = pExcercise->width() - 2;
  const int H = pExcercise->height();
  pBottom->setGeometry(1, H - 1 - BOTTOM_HEIGHT, W, BOTTOM_HEIGHT);
  Panel1->setGeometry(1, 1, W, H - 2 - BOTTOM_HEIGHT);
  const int ButtonHeight = BOTTOM_HEIGHT - BUTTON_TOP_MARGIN;
  int CloseWidth = CLOSE_WIDTH, NextWidth = NEXT_WIDTH;
  // Without the tip button, close and next split the row: 158 and 317 - 158 - 3 = 156. The hidden
  // tip is left the 3-pixel gap.
  if (btnTip->isHidden()) {
    CloseWidth = W / 2;
    NextWidth = W - CloseWidth - BUTTON_GAP;
  }
  btnClose->setGeometry(0, BUTTON_TOP_MARGIN, CloseWidth, ButtonHeight);
  btnNext->setGeometry(W - NextWidth, BUTTON_TOP_MARGIN, NextWidth, ButtonHeight);
  btnTip->setGeometry(CloseWidth, BUTTON_TOP_MARGIN, W - CloseWidth - NextWidth, ButtonHeight);
}

TStatsClose TExercisesDlg::Execute()
{
  // Closed is the default answer; only the Escape paths change it before exec returns.
  FHowClosed = TStatsClose::Closed;
  DisplayExercise();
  // On Wayland the compositor places windows: the window asks for full
  // screen (on its screen's output; an XWayland window gets the output the
  // user works on), instead of being laid over the screen.
  if (IsWaylandSession())
    setWindowState(windowState() | Qt::WindowFullScreen);
  // When DisplayExercise handed the page over while the window was not yet visible, the modal loop
  // is skipped and Closed is returned.
  if (!FHandedOver)
    exec();
  return FHowClosed;
}

void TExercisesDlg::DisplayExercise()
{
  if (!FExercise)
    return;
  // Painting stays off until the whole layout below is done, which avoids flicker between steps.
  TUpdateLock Lock(this);
  TExercise& Ex = *FExercise;
  const QString File = Ex.FileName();
  const bool ShowInBrowser = IsBrowserContent(File);
  const bool IsRedizarud = Ex.ExerciseType() == etRedizarud;
  // A hand-over needs a real non-Flash file; the window then closes itself only if it is already
  // showing.
  if (FHandOverWebPages && ShowInBrowser && !IsFlashContent(File) && QFileInfo(File).isFile()) {
    FHandedOver = true;
    if (isVisible())
      done(QDialog::Rejected);
    return;
  }
  if (ShowInBrowser || IsRedizarud)
    Ex.SetFullScreen(true);
  FScaleMode = ScaleModeFor(ShowInBrowser, Ex.ExerciseType(), Ex.IsFromUser());
  const int W = width(), H = height();
  // Example at 1920 wide without full screen: 1920 - 319 - 2 x 50 = 1501 pixels are left for the
  // medium.
  const int MaxContentWidth = Ex.FullScreen() ? W : W - PANEL_WIDTH - 2 * MIN_MARGIN_CONTENT_TEXT;
  const int MaxContentHeight = H;
  FContent = TContentBox();

  // A Flash file, a picture the loader cannot read and a page without the
  // browser module are shown like a missing medium: the text alone.
  FHasContentFile = !File.isEmpty() && QFileInfo(File).isFile();
  bool Shown = false;
  if (FHasContentFile && ShowInBrowser)
    Shown = !IsFlashContent(File) && ShowWebContent(MaxContentWidth, MaxContentHeight);
  else if (FHasContentFile)
    Shown = ShowPicture(MaxContentWidth, MaxContentHeight);
  if (!Shown) {
    // Clears both media and the box, so no earlier exercise's picture or page shows through.
    FreeChrome();
    iExcercise->hide();
    iExcercise->clear();
    FHasContentFile = false;
    FContent = TContentBox();
    Ex.SetFullScreen(false);
  }
  SetFormColor(Qt::black);

  lExcercise->SetText(QStringLiteral("<font size=\"6\"><b>") + Ex.Caption() +
                      QStringLiteral("</b></font><br><br><font size=\"5\">") + Ex.Text() + QStringLiteral("</font>"));
  // Keeps the width fixed at 259, so auto-size recomputes only the height for the new text.
  lExcercise->SetBounds(QRect(LABEL_LEFT, LABEL_TOP, LABEL_WIDTH, lExcercise->height()));
  const auto PanelHeight = [this] {
    // Panel height is the label's bottom, plus the button strip less its margin, plus the left
    // inset repeated as a bottom inset. With a 200-high label: 67 + 200 + 29 + 30 = 326.
    return lExcercise->y() + lExcercise->height() + (BOTTOM_HEIGHT - BUTTON_TOP_MARGIN) + lExcercise->x();
  };
  // Whether every word fits the panel's width (else it is broken inside).
  const auto WordsFit = [this] {
    // Lays out a word-wrapping copy of the label's document at the label's width. If the widest
    // word is wider than the text width, that word would be broken; 0.5 allows for rounding.
    std::unique_ptr<QTextDocument> Doc(lExcercise->Document()->clone());
    QTextOption Option = Doc->defaultTextOption();
    Option.setWrapMode(QTextOption::WordWrap);
    Doc->setDefaultTextOption(Option);
    Doc->setTextWidth(lExcercise->Document()->textWidth());
    return Doc->idealWidth() <= Doc->textWidth() + 0.5;
  };
  // A low screen and a large desktop font: the text takes a smaller font
  // rather than pushing the buttons out of the window or breaking words.
  QFont TextFont = font();
  lExcercise->setFont(TextFont);
  lExcercise->SetBounds(QRect(LABEL_LEFT, LABEL_TOP, LABEL_WIDTH, lExcercise->height()));
  // Shrinks the font by 0.5 pt per step from the form's 9 pt down to at most 6 pt, about six
  // steps, until the panel fits between the top and bottom margins and no word is broken.
  while ((PanelHeight() > H - 2 * MIN_MARGIN_CONTENT_TEXT || !WordsFit()) && TextFont.pointSizeF() > 6) {
    TextFont.setPointSizeF(TextFont.pointSizeF() - 0.5);
    lExcercise->setFont(TextFont);
    lExcercise->SetBounds(QRect(LABEL_LEFT, LABEL_TOP, LABEL_WIDTH, lExcercise->height()));
  }
  pExcercise->resize(PANEL_WIDTH, PanelHeight());
  if (Ex.FullScreen())
    pExcercise->move(W - PANEL_WIDTH - MIN_MARGIN_CONTENT_TEXT, MIN_MARGIN_CONTENT_TEXT);
  else if (FHasContentFile)
    pExcercise->move(FContent.Left + FContent.Width + FContent.Left, FContent.Top + MIN_MARGIN_CONTENT_TEXT);
  else
    CTRL_AlignCM(pExcercise, this, 30, 0);

  // The stopwatch keeps running across skips, and FSeconds is never reset here, so elapsed time
  // adds up over the exercises shown in this window.
  lTimer->setVisible(Ex.Timer());
  if (!Ex.Timer())
    TimerStopWatch->stop();
  else if (!TimerStopWatch->isActive())
    TimerStopWatch->start();

  pExcercise->setVisible(!IsRedizarud);
  btnCloseRedizarud->setVisible(IsRedizarud);
  // Called by hand because, before the first show, no resizeEvent has placed the Redizarud button
  // yet.
  FormResize();  // a hidden window hears of its size only when shown
  if (IsRedizarud) {
    TimerHideCursor->start();
  } else {
    TimerHideCursor->stop();
    // Brings the cursor back if an earlier Redizarud hid it.
    ShowRedizarudControls(true);
    btnCloseRedizarud->hide();
  }

  btnTip->setVisible(Ex.ExerciseType() != etFitnessTip);
  AlignBottomButtons();

  // OnGetMusic, when set, replaces the rotation. The rotation call advances SoundSource, so it is
  // made only once per layout.
  FBackgroundSoundFileName = OnGetMusic ? OnGetMusic(Ex) : NextExerciseMusic(Ex, FSettings, FSoundSource);

  iInstructionSound->hide();
  iSoundPlay->hide();
  iSoundMute->hide();
  // Music starts by itself only for a Redizarud; for other kinds, all three sound icons stay
  // hidden.
  if (IsRedizarud)
    BackgroundMusicPlay();
}

bool TExercisesDlg::ShowWebContent(int MaxContentWidth, int MaxContentHeight)
{
  const TExercise& Ex = *FExercise;
  // Built-in pages are made for 1920 x 1080; the user's own are stretched.
  FContent = FitIt(FScaleMode, width(), height(), MaxContentWidth, MaxContentHeight, WEB_WIDTH, WEB_HEIGHT,
                   Ex.ExerciseType() == etActivePause && !Ex.IsFromUser());
  if (!CreateChrome())
    return false;
  iExcercise->hide();
  iExcercise->clear();
  QWidget* View = FChrome->Widget();
  // The view is reparented onto the form and lowered, so the panel and buttons stay above it.
  if (View->parentWidget() != this)
    View->setParent(this);
  View->setGeometry(FContent.Left, FContent.Top, FContent.Width, FContent.Height);
  View->lower();
  View->setProperty("mvtBackdrop", true);  // under the panel and the buttons by design
  FChrome->SetBackgroundColor(Qt::black);
  // Screen readers name the page after the exercise it shows.
  View->setAccessibleName(Ex.Caption());
  FChrome->Load(QUrl::fromLocalFile(Ex.FileName()));
  View->show();
  return true;
}

bool TExercisesDlg::CreateChrome()
{
  // An existing view, such as the one PreloadBrowser made, is reused rather than created again.
  if (FChrome)
    return true;
  FChrome = CreateWebContentView(this);
  if (!FChrome)
    return false;
  // Kept as a QPointer so that FreeChrome can delete the widget even after FChrome has been
  // cleared, and does nothing if it is already gone.
  FChromeWidget = FChrome->Widget();
  FChrome->OnPreKeyEvent = [this](int WinKeyCode) { EvChromiumPreKeyEvent(WinKeyCode); };
  FChrome->OnBeforeContextMenu = [this](QMenu* Menu) { EvChromeBeforeContextMenu(Menu); };
  // besides its own folder, a page may use the program's shipped files
  FChrome->AllowedFolders = {AppDirAnd(QStringLiteral("Data"))};
  return true;
}

void TExercisesDlg::PreloadBrowser()
{
  // Does nothing when a view already exists or cannot be made.
  if (FChrome || !CreateChrome())
    return;
  FChrome->Widget()->hide();
  FChrome->SetBackgroundColor(Qt::black);
  // An empty page starts the engine's page process as well.
  FChrome->Load(QUrl(QStringLiteral("about:blank")));
}

bool TExercisesDlg::ShowPicture(int MaxContentWidth, int MaxContentHeight)
{
  QImageReader Reader(FExercise->FileName());
  Reader.setAutoTransform(true);
  QSize Org = Reader.size();
  // The header gives the stored size, but autoTransform will rotate it. Example: a 4000 x 3000
  // photo marked as rotated counts as 3000 x 4000.
  if (Reader.transformation() & QImageIOHandler::TransformationRotate90)
    Org.transpose();
  QImage Picture;
  if (!Org.isValid()) {
    // The header does not tell the size: read the whole picture to learn it.
    Picture = Reader.read();
    Org = Picture.size();
  }
  // Also covers a file the reader cannot read at all: its size then comes back empty.
  if (Org.isEmpty())
    return false;
  FreeChrome();
  const int W = width(), H = height();
  FContent = FitIt(FScaleMode, W, H, MaxContentWidth, MaxContentHeight, Org.width(), Org.height(),
                   FExercise->ExerciseType() == etActivePause && !FExercise->IsFromUser());
  if (FContent.Width <= 0 || FContent.Height <= 0)
    return false;
  const QSize Size(FContent.Width, FContent.Height);
  if (Picture.isNull()) {
    // Decoding straight to the shown size is much faster for large photos.
    Reader.setScaledSize(Reader.transformation() & QImageIOHandler::TransformationRotate90 ? Size.transposed() : Size);
    Picture = Reader.read();
    if (Picture.isNull())
      return false;
  }
  // Enforces the exact box size, in case the decoder ignored or rounded the scaled size.
  if (Picture.size() != Size)
    Picture = Picture.scaled(Size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  iExcercise->setPixmap(QPixmap::fromImage(std::move(Picture)));
  iExcercise->setAccessibleName(FExercise->Caption());
  iExcercise->resize(Size);
  // Centres the label vertically. In full screen its horizontal position comes from FitIt,
  // otherwise from a third of the space left over.
  CTRL_AlignM(iExcercise, this, 0, 0.5);
  FContent.Top = iExcercise->y();
  if (!FExercise->FullScreen())
    FContent.Left = (W - FContent.Width - PANEL_WIDTH) / 3;
  iExcercise->move(FContent.Left, FContent.Top);
  iExcercise->lower();
  iExcercise->show();
  return true;
}

void TExercisesDlg::FreeChrome()
{
  // Deleting the widget destroys the view, which is owned as its form child.
  FChrome = nullptr;
  delete FChromeWidget.data();
}

void TExercisesDlg::SetFormColor(const QColor& Color) { SetBackground(this, Color); }

// ---------------------------------------------------------------- buttons and sounds

void TExercisesDlg::btnCloseClick() { close(); }

void TExercisesDlg::AskForExercise(TExerciseType ExerciseType)
{
  // Without a handler or a current exercise, skip and tip do nothing.
  if (!OnGetNextExercise || !FExercise)
    return;
  // The main window leaves the exercise as it is when there is no other one.
  OnGetNextExercise(this, ExerciseType, FExercise);
  try {
    // A failure while laying out the exercise is reported as a message; the window stays open with
    // what was already laid out.
    DisplayExercise();
  } catch (const std::exception& E) {
    // Such as a missing decoder library for the music: said, and the window stays.
    ShowErrorMsg(QString::fromUtf8(E.what()));
  }
}

void TExercisesDlg::btnNextClick()
{
  if (FExercise)
    AskForExercise(FExercise->ExerciseType());
}

void TExercisesDlg::btnTipClick() { AskForExercise(etFitnessTip); }

void TExercisesDlg::BackgroundMusicPlay()
{
  iSoundMute->show();
  iSoundPlay->hide();
  if (!FSoundPlayer)
    FSoundPlayer = CreateSoundChannel();
  // Only a Redizarud loops its music; other music plays once.
  const bool Loop = FExercise && FExercise->ExerciseType() == etRedizarud;
  // With no file chosen, only the icons change.
  if (!FBackgroundSoundFileName.isEmpty())
    FSoundPlayer->Play(FBackgroundSoundFileName, Loop);
}

void TExercisesDlg::BackgroundMusicStop()
{
  iSoundPlay->show();
  iSoundMute->hide();
  if (FSoundPlayer)
    FSoundPlayer->Stop();
}

void TExercisesDlg::InstructionsPlay()
{
  if (!FExercise)
    return;
  if (!FSoundPlayer)
    FSoundPlayer = CreateSoundChannel();
  // Uses the same channel as the music, so starting the instructions may take the channel's place
  // from the music.
  FSoundPlayer->Play(FExercise->InstructionsSoundFileName(), false);
}

// ---------------------------------------------------------------- timers and cursor

void TExercisesDlg::TimerStopWatchTimer()
{
  ++FSeconds;
  // Counts in whole ticks, so pauses in the event loop slow the clock.
  lTimer->setText(FormatDateTimeVY(QStringLiteral("N:SS"), SecondsToTime(FSeconds)));
}

void TExercisesDlg::ShowRedizarudControls(bool Show)
{
  // The flag keeps override-cursor pushes and pops paired: the cursor is hidden at most once and
  // restored only once.
  if (Show && FCursorHidden) {
    QGuiApplication::restoreOverrideCursor();
    FCursorHidden = false;
  } else if (!Show && !FCursorHidden) {
    QGuiApplication::setOverrideCursor(Qt::BlankCursor);
    FCursorHidden = true;
  }
  btnCloseRedizarud->setVisible(Show);
}

void TExercisesDlg::TimerHideCursorTimer()
{
  const QPoint Pos = CursorPos ? CursorPos() : QCursor::pos();
  // A move resets the count and shows the cursor and button.
  if (!SamePoint(Pos, FOldCursorPos)) {
    FCursorPosCount = 0;
    ShowRedizarudControls(true);
    FOldCursorPos = Pos;
  } else if (FCursorPosCount == HIDE_CURSOR_TICKS) {
    ShowRedizarudControls(false);
  } else {
    ++FCursorPosCount;
  }
}

// ---------------------------------------------------------------- browser view

void TExercisesDlg::EvChromiumPreKeyEvent(int WinKeyCode)
{
  // 27 is the Escape key code; the browser view reports it here instead of to the form.
  if (WinKeyCode == 27) {
    FHowClosed = TStatsClose::Escape;
    close();
  }
}

// Emptying the menu stops the page from showing its own context menu.
void TExercisesDlg::EvChromeBeforeContextMenu(QMenu* Menu) { Menu->clear(); }

// ---------------------------------------------------------------- window events

void TExercisesDlg::done(int Result)
{
  // Clean-up runs before the dialog's own done, so sound and cursor are restored even when closing
  // from code.
  FormClose();
  QDialog::done(Result);
}

void TExercisesDlg::showEvent(QShowEvent* Event)
{
  QDialog::showEvent(Event);
  // Installed on the whole application, so that Escape is also seen in child widgets and in the
  // browser view.
  qApp->installEventFilter(this);
  FormShow();
}

void TExercisesDlg::hideEvent(QHideEvent* Event)
{
  FormClose();
  QDialog::hideEvent(Event);
}

void TExercisesDlg::resizeEvent(QResizeEvent* Event)
{
  QDialog::resizeEvent(Event);
  FormResize();
}

void TExercisesDlg::FormResize()
{
  // Keeps the Redizarud button 15 pixels in from the bottom-right corner at any window size.
  btnCloseRedizarud->move(width() - btnCloseRedizarud->width() - REDIZARUD_CLOSE_MARGIN,
                          height() - btnCloseRedizarud->height() - REDIZARUD_CLOSE_MARGIN);
}

void TExercisesDlg::keyPressEvent(QKeyEvent* Event)
{
  if (Event->key() == Qt::Key_Escape) {
    // The reason is set before close, so Execute returns Escape.
    FHowClosed = TStatsClose::Escape;
    close();
    return;
  }
  QDialog::keyPressEvent(Event);
}

void TExercisesDlg::mousePressEvent(QMouseEvent* Event)
{
  // A press on the bare black window only beeps.
  if (!childAt(Event->position().toPoint()))
    QApplication::beep();
  QDialog::mousePressEvent(Event);
}

bool TExercisesDlg::eventFilter(QObject* Watched, QEvent* Event)
{
  // Escape always closes the window, be it through the close button's
  // cancel key, the window's own key handling or the browser view's.
  if (Event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape) {
    auto* Widget = qobject_cast<QWidget*>(Watched);
    // Only keys aimed at this window count. The event is still passed on, so the close button's
    // cancel key or keyPressEvent then closes the window.
    if (Widget && Widget->window() == this)
      FHowClosed = TStatsClose::Escape;
  }
  return QDialog::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------- opening the window

QString NextExerciseMusic(const TExercise& Ex, const TSettings* Settings, TExerciseList* SoundSource)
{
  const TExerciseType Kind = Ex.ExerciseType();
  const bool WithMusic = Kind == etActivePause || Kind == etEyeRelaxing || Kind == etRedizarud;
  // Music comes only with active pauses, eye relaxing and Redizarud, and only when settings allow
  // it and there is a list.
  if (!Settings || !Settings->AllowBackgroundMusic || !WithMusic || !SoundSource)
    return QString();
  const int Index = SoundSource->GetNextExerciseIndex();
  // A negative index means the list has no next item, which gives empty music.
  return Index >= 0 ? SoundSource->Items(Index)->FileName() : QString();
}

TStatsClose ShowExercisesDlg(TExercise* Exercise, TSettings& Settings, TExerciseList* SoundSource,
                             const TGetExerciseEvent& OnGetNextExercise)
{
  // A parentless dialog on the stack; it lives only as long as the call.
  TExercisesDlg Dlg;
  Dlg.SetExercise(Exercise);
  Dlg.SetSettings(&Settings);
  Dlg.SetSoundSource(SoundSource);
  Dlg.OnGetNextExercise = OnGetNextExercise;
  return Dlg.Execute();
}
