#pragma once
// The exercise window: a borderless, stay-on-top window over the whole
// primary screen on black that shows one exercise, its picture or web page,
// and a white panel with caption, instructions, stopwatch and the buttons
// "X Schließen", "! Tipp" and "Überspringen >". A Redizarud shows its
// picture alone with looped music and a "Schließen" button that hides with
// the mouse cursor while the mouse rests.

#include "catalogue/Exercise.h"
#include "controls/CountdownLabel.h"
#include "presentation/ExercisesLayout.h"
#include "storage/StatsStore.h"

#include <QDialog>
#include <QPoint>
#include <QPointer>
#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class TSettings;
class TScreenCovers;
class TSoundChannel;
class TVYButton;
class TVyHtmlLabel;
class TWebContentView;

class TExercisesDlg : public QDialog {
  Q_OBJECT

public:
  static constexpr int MIN_MARGIN_CONTENT_TEXT = 50;  // between medium and text panel
  static constexpr int BUTTON_GAP = 3;                // between the two buttons left without "! Tipp"
  static constexpr int WEB_WIDTH = 1920;              // the size built-in web pages are made for
  static constexpr int WEB_HEIGHT = 1080;
  static constexpr int REDIZARUD_CLOSE_MARGIN = 15;  // "Schließen" from the bottom-right corner
  static constexpr int HIDE_CURSOR_TICKS = 10;       // quiet ticks before the cursor hides
  static constexpr int PANEL_WIDTH = 319;

  explicit TExercisesDlg(QWidget* Parent = nullptr);
  ~TExercisesDlg() override;

  TExercise* Exercise() const { return FExercise; }
  void SetExercise(TExercise* Value) { FExercise = Value; }
  TSettings* Settings() const { return FSettings; }
  void SetSettings(TSettings* Value) { FSettings = Value; }
  // The music to draw from: Redizarud music for a Redizarud, else exercise music.
  TExerciseList* SoundSource() const { return FSoundSource; }
  void SetSoundSource(TExerciseList* Value) { FSoundSource = Value; }
  TGetExerciseEvent OnGetNextExercise;
  // The music to play with an exercise in place of the next of SoundSource
  // (a window in a process of its own gets it from the program).
  std::function<QString(const TExercise& Exercise)> OnGetMusic;
  // Web pages are handed over instead of shown (the program shows them in
  // a process of its own): the window closes and HandedOver() says so.
  void SetHandOverWebPages(bool Value) { FHandOverWebPages = Value; }
  bool HandedOver() const { return FHandedOver; }
  // Creates the browser view before the first page is shown, so the engine
  // is ready when it is (a process waiting for its exercise).
  void PreloadBrowser();

  // Lays out the exercise and shows the window modally until it is closed;
  // answers how: Escape, or otherwise closed.
  TStatsClose Execute();
  // How the window was closed (Escape, also through the browser view, or
  // otherwise); Closed while it is open.
  TStatsClose HowClosed() const { return FHowClosed; }
  // Lays out the current exercise (again).
  void DisplayExercise();

  void btnCloseClick();
  void btnNextClick();
  void btnTipClick();
  void BackgroundMusicPlay();
  void BackgroundMusicStop();
  void InstructionsPlay();
  void ShowRedizarudControls(bool Show);
  // The stopwatch tick (every 1000 ms) and the cursor watch (every 500 ms).
  void TimerStopWatchTimer();
  void TimerHideCursorTimer();
  // The browser view's key and context-menu events.
  void EvChromiumPreKeyEvent(int WinKeyCode);
  void EvChromeBeforeContextMenu(QMenu* Menu);

  // Where the mouse is; tests put their own position here.
  std::function<QPoint()> CursorPos;

  // State, read by tests and the measuring program.
  int Seconds() const { return FSeconds; }
  QString BackgroundSoundFileName() const { return FBackgroundSoundFileName; }
  TWebContentView* Chrome() const { return FChrome; }
  TSoundChannel* SoundPlayer() const { return FSoundPlayer.get(); }
  TScaleMode ScaleMode() const { return FScaleMode; }
  TContentBox Content() const { return FContent; }
  bool HasContentFile() const { return FHasContentFile; }
  bool CursorHidden() const { return FCursorHidden; }
  // The dark covers over the other screens while the window shows, or nullptr.
  TScreenCovers* Covers() const { return FCovers.get(); }

  QLabel* iExcercise = nullptr;
  QWidget* pExcercise = nullptr;
  QWidget* pBottom = nullptr;
  TVYButton* btnClose = nullptr;
  TVYButton* btnTip = nullptr;
  TVYButton* btnNext = nullptr;
  QWidget* Panel1 = nullptr;
  QLabel* Image1 = nullptr;
  TCountdownLabel* lTimer = nullptr;
  QLabel* iInstructionSound = nullptr;
  QLabel* iSoundPlay = nullptr;
  QLabel* iSoundMute = nullptr;
  TVyHtmlLabel* lExcercise = nullptr;
  QPushButton* btnCloseRedizarud = nullptr;
  QTimer* TimerStopWatch = nullptr;
  QTimer* TimerHideCursor = nullptr;

public slots:
  void done(int Result) override;

protected:
  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  // Sees Escape (also the browser view's) before the close button takes it as its cancel key.
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void CreateControls();
  void FormCreate();
  void FormShow();
  void FormResize();
  void FormClose();
  void AlignBottomButtons();
  void AskForExercise(TExerciseType ExerciseType);
  bool ShowWebContent(int MaxContentWidth, int MaxContentHeight);
  bool CreateChrome();
  bool ShowPicture(int MaxContentWidth, int MaxContentHeight);
  void FreeChrome();
  void SetFormColor(const QColor& Color);

  TExercise* FExercise = nullptr;
  TSettings* FSettings = nullptr;
  TExerciseList* FSoundSource = nullptr;
  TWebContentView* FChrome = nullptr;  // owned as a child widget of the form
  QPointer<QWidget> FChromeWidget;
  std::unique_ptr<TSoundChannel> FSoundPlayer;
  int FSeconds = 0;
  QPoint FOldCursorPos;
  int FCursorPosCount = 0;
  bool FCursorHidden = false;
  QString FBackgroundSoundFileName;
  TScaleMode FScaleMode = smFitBorder;
  TContentBox FContent;
  bool FHasContentFile = false;
  std::unique_ptr<TScreenCovers> FCovers;
  bool FHandOverWebPages = false;
  bool FHandedOver = false;
  TStatsClose FHowClosed = TStatsClose::Closed;
};

// The music the exercise window plays with Exercise: the next of SoundSource's
// rotation, for kinds with music when music is allowed; empty otherwise.
QString NextExerciseMusic(const TExercise& Exercise, const TSettings* Settings, TExerciseList* SoundSource);

// Shows Exercise in a new exercise window until the user closes it; skip and
// tip ask OnGetNextExercise. The main window opens its exercises through
// this; the answer tells how the window was closed.
TStatsClose ShowExercisesDlg(TExercise* Exercise, TSettings& Settings, TExerciseList* SoundSource,
                             const TGetExerciseEvent& OnGetNextExercise);
