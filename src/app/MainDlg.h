#pragma once
// The main window: a view of the catalogues, the settings and the break
// scheduler. It builds its pages, shows the scheduler's state and hands
// the user's changes to the settings record and the scheduler; it runs the
// program's life from start to end. Its parts live in their own files:
// MainDlg.cpp (construction and the start sequence), MainDlgTimerPage.cpp
// (building the timer page), MainDlgConsiderate.cpp (the timer page's
// considerate breaks), MainDlgScheduler.cpp (showing the scheduler's state,
// the prompter and exercise window it asks for), MainDlgViews.cpp (the
// lists, the page commands, saving), MainDlgLife.cpp (minimising, closing,
// the end of the session) and MainDlgDesktop.cpp (the idle notice, the
// autostart entry). The tray icon (TTrayIcon), the help window
// (THelpWindow) and the statistics (TStatisticsLauncher) are classes of
// their own.

#include "catalogue/Exercise.h"
#include "online/VYOnlineUpdate.h"
#include "schedule/BreakScheduler.h"
#include "storage/StatsStore.h"

#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QMenu;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TMediaPlayers;
class TMicrophoneUse;
class TPBPathList;
class TPrompterSoundGroup;
class TSettings;
class TSoundChannel;
class TStatisticsLauncher;
class TTrayIcon;
class TCountdownLabel;
class TListViewEdit;
class TUpDown;
class TVyColorTabs;
class TVyHtmlLabel;

// The windows the main window opens; tests and later parts of the program
// put their own in place. An empty hook opens nothing.
struct TMainDlgHooks {
  // The prompter (its sound already playing): "Jetzt", or the snooze time.
  std::function<TPrompterAnswer(bool ActivePause)> ShowPrompter;
  // The exercise window, run modally until the user closes it; answers how
  // it was closed (Escape or otherwise).
  std::function<TStatsClose(TExercise* Exercise, TSettings& Settings, TExerciseList* SoundSource,
                            const TGetExerciseEvent& OnGetNextExercise)>
      ShowExerciseWindow;
  // True while the prompter asks or is near (an exercise may follow: get its
  // window ready; ForMs > 0: for that long, unless asked again without a
  // limit), false when the user chose later.
  std::function<void(bool Ready, int ForMs)> PrepareExerciseWindow;
  // The own-folders dialog on a copy of the settings; true on "OK".
  std::function<bool(TSettings& Copy)> ShowOwnFoldersDialog;
  // The about box with the health notice as additional comment.
  std::function<void(const QString& HealthNotice)> ShowAbout;
  // The windows of the update check.
  TOnlineUpdateUi* UpdateUi = nullptr;
};

// The hooks every new main window starts with (set once by the program).
TMainDlgHooks& DefaultMainDlgHooks();

class TMainDlg : public QWidget {
  Q_OBJECT

public:
  explicit TMainDlg(QWidget* Parent = nullptr);
  ~TMainDlg() override;

  TMainDlgHooks& Hooks() { return FHooks; }
  const TProgramInfo& ProgramInfo() const { return FInfo; }
  // The settings file a main window uses (known before one is created).
  static QString SettingsFileName();
  static QString GetHealthDisclaimer();

  // ---- program life
  void SetTitle();
  // Whether the window opens at start (the user's choice).
  bool ShowMainForm() const { return FShowMainForm; }
  void ShowTrayIcon();
  void RestoreFromTray();
  void SessionEnding();
  // Whether the desktop tells the user's idle time: if not, the timer page
  // says so and the user is told once.
  void SetIdleSourceKnown(bool Known);
  // The sound server's recording streams; nullptr or not connected: the
  // call setting is disabled with a hint.
  void SetMicrophoneSource(TMicrophoneUse* Source);
  // Whether the desktop tells when another program is in full screen: if
  // not, the timer page says so too.
  void SetFullScreenSourceKnown(bool Known);
  // Whether the icon sits in a notification area now.
  bool TrayAvailable() const;
  // Saves the settings and the check marks when they changed; the
  // statistics are handed to the disk.
  void SaveSettings();
  bool SettingsChanged() const { return FSettingsChanged; }

  // ---- what the window shows
  TBreakScheduler& Scheduler() { return *FScheduler; }
  const TBreakScheduler& Scheduler() const { return *FScheduler; }
  TSettings& Settings() { return *FSettings; }
  TCatalogues& Catalogues() { return *FCatalogues; }
  TStatisticsLauncher& Statistics() { return *FStatistics; }

  // The pages; each control's object name is its field's name, a page's
  // controls end in the page's name ("lvActivePause", "btnRandomEyeRelaxing").
  enum TPageIndex { piActivePause = 0, piEyeRelaxing = 1, piRedizarud = 2, piTimer = 3 };

protected:
  void closeEvent(QCloseEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  struct TExercisePage {
    QWidget* Page = nullptr;
    QLabel* lCount = nullptr;
    QTreeWidget* ListView = nullptr;
    QPushButton* btnStart = nullptr;
    QPushButton* btnRandom = nullptr;
    QAction* acSelAll = nullptr;
    QAction* acSelNone = nullptr;
    TExerciseList* Catalogue = nullptr;
    TListViewEdit* Edit = nullptr;  // tells a check-mark toggle from other changes of an item
    QString ErrorNoExercise;
    bool IsRedizarud = false;
  };

  static std::unique_ptr<TPBPathList> CreatePaths(const TProgramInfo& Info);
  QString ApplicationTitle() const;
  void FormCreate();
  void BuildWindow();
  // Every control a test or a user reaches gets its field's name.
  void NameControls();
  QWidget* BuildExercisePage(int Index);
  // The timer page (MainDlgTimerPage.cpp).
  QWidget* BuildTimerPage();
  QLabel* BuildIdleNotice(QWidget* Parent);
  void ShowDesktopNotice();
  // The settings that need the idle time: disabled while no source tells it.
  void ShowIdleDependentState();
  QCheckBox* BuildAutostartBox(QWidget* Parent);
  void cbAutostartClick();
  QGroupBox* BuildTimerGroup(QWidget* Parent);
  QGroupBox* BuildStartGroup(QWidget* Parent);
  QLayout* BuildNewsRow(QWidget* Parent);
  // A row of a grid: [Before] [number field with arrows] After, the field
  // named after the row's text; returns the arrows.
  // Its range is the setting's.
  TUpDown* AddNumberRow(QGridLayout* Grid, int Row, QLineEdit*& Edit, const QString& Before, const QString& After,
                        TSettingKey Key, QLabel** AfterLabel = nullptr);
  QWidget* BuildRightPanel();
  QWidget* BuildBottomBar();
  void BuildActions();
  void BuildTray();
  // The design's size is the least; the window grows where the fonts in use need it.
  void FitToContents();
  // The countdown's width for its longest text in Font.
  static int CountdownTextWidth(const QFont& Font);
  void SetupStartValues();
  void ShowTimerState();
  void ShowCountdown();
  // The scheduler's callbacks: the prompter with its sound, the exercise window.
  TPrompterAnswer AskPrompter(bool ActivePause);
  // How long the exercise window made ready before the prompter waits for it.
  static constexpr int kNearPrepareMs = 30000;
  TStatsClose ShowExerciseWindow(TExercise& Exercise);
  // The screen was locked while the prompter was up: it goes.
  void WithdrawPrompter();
  void SetCountdownText(const QString& Text);
  void acTogglePauseExecute();
  void cbTimerActiveClick();
  void acExitExecute();
  void ApplicationEvents1Minimize();
  void ShowBaloon(bool ShowAlways);
  void TellNoTrayOnce();
  void EndProgram();
  // The lists and the page commands (MainDlgViews.cpp).
  void LoadExercises();
  QString GetSelCount(QTreeWidget* ListView) const;
  void ListItemChanged(int Page, QTreeWidgetItem* Item);
  void DisplaySelCount(int Page);
  void FillList(int Page);
  void SelectItem(int Page);
  TExercise* ItemExercise(QTreeWidgetItem* Item) const;
  void CheckAllItems(int Page, bool Checked);
  // The page's random start (also in the tray menu).
  void StartRandom(int Page);
  // The page's selected-start button, double-click and Enter.
  void StartSelected(int Page);
  void acAboutExecute();
  void acOwnExercisesSettingsExecute();
  void btNewsletterClick();
  void MascotClick();
  void EvVyColorTabsChange();
  void NumberFieldChanged(QLineEdit* Field);
  QWidget* BuildConsiderateGroup(QWidget* Page);
  void ShowConsiderateSettings();
  void ConsiderateChanged();
  QString HoldPrompterReason() const;
  void ShowMicrophoneState();
  // Working hours and the pause for a while (MainDlgWorkingDay.cpp).
  QWidget* BuildWorkHoursRow(QWidget* Parent);
  void ShowWorkHours();
  void WorkHoursChanged();
  QMenu* BuildTimedPauseMenu(QWidget* Parent);
  QToolButton* BuildTimedPauseButton(QWidget* Parent);
  void SetupWorkingDay();
  void RestoreTimedPause();
  void StoreTimedPause();

  TMainDlgHooks FHooks;
  TProgramInfo FInfo;
  TBreakScheduler* FScheduler = nullptr;  // a child of the window
  std::unique_ptr<TSettings> FSettings;
  std::unique_ptr<TCatalogues> FCatalogues;
  std::unique_ptr<TPBPathList> FPaths;
  std::unique_ptr<TSoundChannel> FSoundPlayer;
  std::unique_ptr<TVYOnlineUpdate> FOnlineUpdate;
  TTrayIcon* FTray = nullptr;                  // a child of the window
  TStatisticsLauncher* FStatistics = nullptr;  // a child of the window
  QString FIniName;
  bool FShowMainForm = true;
  bool FAllowClose = false;            // "Beenden" was chosen: closing ends the program
  bool FSettingsChanged = false;       // the settings or check marks differ from the file
  bool FShowHealthDisclaimer = false;  // the first start: the health notice once the window shows
  bool FEnding = false;                // the program ends: closing asks nothing
  bool FPlaced = false;                // centred on the screen at the first showing
  bool FIdleKnown = true, FFullScreenKnown = true;
  int FMascot = 0;
  int FCountdownPointSize = 0;                   // the countdown label's own font size
  std::unique_ptr<TMediaPlayers> FMediaPlayers;  // made at the first exercise with music
  TMicrophoneUse* FMicrophone = nullptr;         // connected to a sound server; not owned

  // ---- controls
  TExercisePage Pages[3];
  TVyColorTabs* ColorTabs = nullptr;
  QTabWidget* pcMain = nullptr;
  QWidget* tsTimer = nullptr;
  QLabel* Mascots[3] = {};  // iMrFeelGood, iEvi, iWilli
  QLabel* lCountDownTitle = nullptr;
  TCountdownLabel* lCountDown = nullptr;
  QFrame* shpNotRunning = nullptr;
  QToolButton* btnTogglePause = nullptr;
  QGroupBox* gbTimer = nullptr;
  QGroupBox* gbStart = nullptr;
  QCheckBox* cbTimerActive = nullptr;
  QLineEdit* eExerciseIntervall = nullptr;
  TUpDown* udExerciseIntervall = nullptr;
  QLabel* lExerciseIntervall = nullptr;
  QLabel* lAdminLocked = nullptr;
  QLabel* lIdleUnknown = nullptr;
  QLineEdit* eEyeRelaxingAfter = nullptr;
  TUpDown* udEyeRelaxingAfter = nullptr;
  QLineEdit* eIdleTime = nullptr;
  TUpDown* udIdleTime = nullptr;
  QLabel* lIdleTimeBefore = nullptr;
  QLabel* lIdleTime = nullptr;
  TPrompterSoundGroup* rgPrompterSound = nullptr;
  // Considerate breaks
  QCheckBox* cbHoldForFullScreen = nullptr;
  QCheckBox* cbDimOtherScreens = nullptr;
  QCheckBox* cbAwayBreak = nullptr;
  QLineEdit* eAwayBreak = nullptr;
  TUpDown* udAwayBreak = nullptr;
  QLabel* lAwayBreak = nullptr;
  QCheckBox* cbShowWindowAtStart = nullptr;
  QCheckBox* cbAutostart = nullptr;
  QPushButton* btnShowBaloon = nullptr;
  QPushButton* btnSettings = nullptr;
  TVyHtmlLabel* lNewsletter = nullptr;
  QPushButton* btNewsletter = nullptr;
  QPushButton* btnOnlineUpdate = nullptr;
  QFrame* bvNewsletter = nullptr;
  QAction* acExit = nullptr;
  QAction* acHelp = nullptr;
  QAction* acAbout = nullptr;
  QAction* acTogglePause = nullptr;
  QAction* acOnlineUpdate = nullptr;
  QAction* acOwnExercisesSettings = nullptr;
  QAction* acStatistics = nullptr;
  QWidget* lnkStatistics = nullptr;
  // Not during a call, other programs' music (MainDlgConsiderate.cpp)
  QCheckBox* cbHoldForCall = nullptr;
  QCheckBox* cbPauseOtherMusic = nullptr;
  // Working hours (MainDlgWorkingDay.cpp)
  QCheckBox* cbWorkHours = nullptr;
  QComboBox* cbWorkDays = nullptr;
  QSpinBox* seWorkFrom = nullptr;
  QSpinBox* seWorkTo = nullptr;
};
