#pragma once
// The main window: the catalogue lists, the timer page, the countdown of
// the break scheduler, the notification-area icon and the program's life
// from start to end. Its concerns live in their own files:
// MainDlgScheduler.cpp (showing the break scheduler's state, and the
// prompter and exercise window it asks for; the break cycle itself is
// TBreakScheduler), MainDlgViews.cpp (the lists and the page commands),
// MainDlgTimerPage.cpp (building the timer page), MainDlgLife.cpp (tray,
// minimising, closing), MainDlgDesktop.cpp (idle source, autostart),
// MainDlgConsiderate.cpp (the timer page's considerate breaks) and
// MainDlgStatistics.cpp (the statistics recorder and window).

#include "catalogue/Exercise.h"
#include "controls/CountdownLabel.h"
#include "online/VYOnlineUpdate.h"
#include "schedule/BreakScheduler.h"
#include "storage/StatsStore.h"

#include <QPointer>
#include <QSystemTrayIcon>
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
class QMenu;
class QPushButton;
class QSpinBox;
class QSystemTrayIcon;
class TStatusNotifierItem;
class QTabWidget;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TMediaPlayers;
class TMicrophoneUse;
class TPBPathList;
class TPrompterSoundGroup;
class TSettings;
class TSoundChannel;
class TStatsRecorder;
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
  // True while the prompter asks (an exercise may follow: get its window
  // ready), false when the user chose later.
  std::function<void(bool Ready)> PrepareExerciseWindow;
  // The own-folders dialog on a copy of the settings; true on "OK".
  std::function<bool(TSettings& Copy)> ShowOwnFoldersDialog;
  // The about box with the health notice as additional comment.
  std::function<void(const QString& HealthNotice)> ShowAbout;
  // The windows of the update check.
  TOnlineUpdateUi* UpdateUi = nullptr;
};

// The hooks every new main window starts with (set once by the program).
TMainDlgHooks& DefaultMainDlgHooks();

// The statistics window's module: "libmvt_statistics.so" in the program
// folder unless set (tests point at the build's copy).
QString StatisticsModulePath();
void SetStatisticsModulePath(const QString& Path);
// The file dialog of the statistics' CSV export; tests put their own.
using TStatisticsSaveFileFunc =
    std::function<QString(QWidget* Parent, const QString& Caption, const QString& Proposal)>;
TStatisticsSaveFileFunc& StatisticsSaveFileName();

class TMainDlg : public QWidget {
  Q_OBJECT

public:
  explicit TMainDlg(QWidget* Parent = nullptr);
  ~TMainDlg() override;

  TMainDlgHooks Hooks;
  const TProgramInfo& ProgramInfo() const { return FInfo; }
  // The settings folders of the program, and the settings file a main
  // window would use (known before one is created).
  static std::unique_ptr<TPBPathList> CreatePaths(const TProgramInfo& Info);
  static QString SettingsFileName();

  // ---- program life
  QString ApplicationTitle() const;
  bool ShowMainForm() const { return FShowMainForm; }
  void ShowTrayIcon();
  void SetTitle();
  void ShowBaloon(bool ShowAlways);
  void acExitExecute();
  void ApplicationEvents1Minimize();
  void RestoreFromTray();
  void SessionEnding();
  bool TrayAvailable() const;
  // Every so often: a tray that appeared gets the icon, one that went away
  // leaves the hidden window in the task bar.
  void WatchTray();
  bool InTray() const { return FInTray; }
  static constexpr int kTrayWatchMs = 3000;
  // The program's icon for notifications: the theme's name where installed,
  // else the picture beside the program.
  static QString ProgramIconName();
  // The same picture as a file (empty when there is none).
  static QString ProgramIconFile();
  // Whether the desktop tells the user's idle time: if not, the timer page
  // says so and the user is told once.
  void SetIdleSourceKnown(bool Known);
  // The sound server's recording streams; nullptr or not connected: the
  // call setting is disabled with a hint.
  void SetMicrophoneSource(TMicrophoneUse* Source);
  // Whether the desktop tells when another program is in full screen: if
  // not, the timer page says so too.
  void SetFullScreenSourceKnown(bool Known);
  // The screen was locked while the prompter was up: it goes.
  void WithdrawPrompter();
  // The user's own autostart entry that "Beim Anmelden starten" writes.
  static QString AutostartFileName() { return QStringLiteral("example.brenholt.movanto.desktop"); }

  // ---- the break cycle (TBreakScheduler); the window shows its state
  TBreakScheduler& Scheduler() { return *FScheduler; }
  const TBreakScheduler& Scheduler() const { return *FScheduler; }
  void acTogglePauseExecute();
  void cbTimerActiveClick();
  QString TrayHint() const;

  // ---- statistics (MainDlgStatistics.cpp)
  TStatsRecorder& Stats() { return *FStats; }
  void acStatisticsExecute();
  void ShowStatisticsNotice(const QString& Text);
  QWidget* StatisticsWindow() const { return FStatisticsWindow; }

  // ---- views and commands
  void LoadExercises();
  void LoadRedizaruds();
  void SaveSettings();
  QString GetSelCount(QTreeWidget* ListView) const;
  // The page's random start (also in the tray menu).
  void StartRandom(int Page);
  // The page's selected-start button, double-click and Enter.
  void StartSelected(int Page);
  void acHelpExecute();
  void acAboutExecute();
  void acOwnExercisesSettingsExecute();
  void btNewsletterClick();
  void MascotClick();
  void EvVyColorTabsChange();
  static QString GetHealthDisclaimer();
  // The help window on the HTML help File (not yet shown).
  static class QDialog* CreateHelpWindow(const QString& File, const QString& ProductName, QWidget* Parent = nullptr);

  // ---- state (public so that tests can read it)
  bool StartUp = true;
  bool AllowClose = false;
  bool SettingsChanged = false;
  bool ShowHealthDisclaimer = false;

  // ---- owned objects
  TSettings& Settings() { return *FSettings; }
  TCatalogues& Catalogues() { return *FCatalogues; }
  TExerciseList& ActivePause();
  TExerciseList& EyeRelaxing();
  TExerciseList& Redizarud();
  TExerciseList& FitnessTip();
  TPBPathList& Paths() { return *FPaths; }
  TSoundChannel* SoundPlayer() { return FSoundPlayer.get(); }
  QString IniName() const { return FIniName; }

  // ---- controls
  enum TPageIndex { piActivePause = 0, piEyeRelaxing = 1, piRedizarud = 2, piTimer = 3 };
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
  QAction* acMinimize = nullptr;
  QAction* acAbout = nullptr;
  QAction* acTogglePause = nullptr;
  QAction* acOnlineUpdate = nullptr;
  QAction* acOwnExercisesSettings = nullptr;
  QAction* acStatistics = nullptr;
  QWidget* lnkStatistics = nullptr;
  QMenu* popTray = nullptr;
  QSystemTrayIcon* TaskIcon = nullptr;
  TStatusNotifierItem* FSni = nullptr;  // Wayland sessions: our own StatusNotifierItem

protected:
  void closeEvent(QCloseEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void FormCreate();
  void BuildWindow();
  QWidget* BuildExercisePage(int Index);
  // The timer page (MainDlgTimerPage.cpp).
  QWidget* BuildTimerPage();
  QLabel* BuildIdleNotice(QWidget* Parent);
  void ShowDesktopNotice();
  bool FIdleKnown = true, FFullScreenKnown = true;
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
  void CreateTaskIcon();
  // The design's size is the least; the window grows where the fonts in use need it.
  void FitToContents();
  // The countdown's width for its longest text in Font.
  static int CountdownTextWidth(const QFont& Font);
  void SetupStartValues();
  void ShowTimerState();
  void ShowCountdown();
  // The scheduler's callbacks: the prompter with its sound, the exercise window.
  TPrompterAnswer AskPrompter(bool ActivePause);
  TStatsClose ShowExerciseWindow(TExercise& Exercise);
  void SetCountdownText(const QString& Text);
  void ListItemChanged(int Page, QTreeWidgetItem* Item);
  void DisplaySelCount(int Page);
  void FillList(int Page);
  void SelectItem(int Page);
  TExercise* ItemExercise(QTreeWidgetItem* Item) const;
  void NumberFieldChanged(QLineEdit* Field);
  void CheckAllItems(int Page, bool Checked);
  void TellNoTrayOnce();
  // A desktop notification, or the tray icon's balloon without a notification daemon.
  void TellUser(const QString& Text, QSystemTrayIcon::MessageIcon Icon, int TimeoutMs);
  QWidget* BuildConsiderateGroup(QWidget* Page);
  void ShowConsiderateSettings();
  void ConsiderateChanged();
  QString HoldPrompterReason() const;
  void ShowMicrophoneState();
  QCheckBox* cbHoldForCall = nullptr;
  QCheckBox* cbPauseOtherMusic = nullptr;
  std::unique_ptr<TMediaPlayers> FMediaPlayers;  // made at the first exercise with music
  TMicrophoneUse* FMicrophone = nullptr;         // connected to a sound server; not owned
  // Working hours and the pause for a while (MainDlgWorkingDay.cpp).
  QWidget* BuildWorkHoursRow(QWidget* Parent);
  void ShowWorkHours();
  void WorkHoursChanged();
  QMenu* BuildTimedPauseMenu(QWidget* Parent);
  QToolButton* BuildTimedPauseButton(QWidget* Parent);
  void SetupWorkingDay();
  void RestoreTimedPause();
  void StoreTimedPause();
  QCheckBox* cbWorkHours = nullptr;
  QComboBox* cbWorkDays = nullptr;
  QSpinBox* seWorkFrom = nullptr;
  QSpinBox* seWorkTo = nullptr;
  void EndProgram();
  void SetupStatistics();

  TProgramInfo FInfo;
  TBreakScheduler* FScheduler = nullptr;  // a child of the window
  std::unique_ptr<TSettings> FSettings;
  std::unique_ptr<TCatalogues> FCatalogues;
  std::unique_ptr<TPBPathList> FPaths;
  std::unique_ptr<TSoundChannel> FSoundPlayer;
  std::unique_ptr<TVYOnlineUpdate> FOnlineUpdate;
  QString FIniName;
  bool FShowMainForm = true;
  bool FEnding = false;  // the program ends: closing asks nothing
  bool FPlaced = false;  // centred on the screen at the first showing
  int FMascot = 0;
  int FLastHintUpdate = 0;
  int FCountdownPointSize = 0;  // the countdown label's own font size
  QPointer<QWidget> FHelpWindow;
  QTimer* FTrayWatch = nullptr;
  bool FInTray = false;
  TStatsRecorder* FStats = nullptr;  // a child of the window
  QPointer<QWidget> FStatisticsWindow;
};
