// The main window's construction: its pages and controls, their names, and
// the start sequence.
#include "app/MainDlg.h"

#include "app/HelpWindow.h"
#include "app/StatisticsLauncher.h"
#include "app/TrayIcon.h"

#include "controls/CountdownLabel.h"
#include "controls/ListViewEdit.h"
#include "controls/UpDown.h"
#include "controls/VYLabel.h"
#include "controls/VYUtilWin.h"
#include "controls/VyColorTabs.h"
#include "controls/VyHTMLLabel.h"
#include "platform/MediaPlayers.h"
#include "presentation/Prompter.h"
#include "sound/SoundChannel.h"
#include "storage/PBPathList.h"
#include "storage/Settings.h"
#include "storage/VyIni.h"
#include "util/VYUtil.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The window is never narrower than 808 pixels. It is 583 pixels high or more, unless the screen's
// free height is lower.
constexpr int kDesignWidth = 808;
constexpr int kDesignHeight = 583;
// FormCreate widens the panel when the countdown's longest text needs more than 198 - 26 = 172
// pixels.
constexpr int kPanelWidth = 198;
// Left and right: the panel's margins (8), the shape's (4) and its border (1).
constexpr int kCountdownFrame = 2 * (8 + 4 + 1);

// The pictures lie in Data/Images below the program folder.
QString ImagePath(const QString& Name) { return AppDirAnd(QStringLiteral("Data/Images/") + Name); }

// Builds one icon from four files of the same stem, for example hantel_16.png up to hantel_48.png,
// so each place picks the size it draws.
QIcon ImageIcon(const QString& Stem)
{
  QIcon Icon;
  for (int Size : {16, 24, 32, 48})
    Icon.addFile(ImagePath(QStringLiteral("%1_%2.png").arg(Stem).arg(Size)), QSize(Size, Size));
  return Icon;
}

// A picture of Size pixels for the screen's resolution: the file of twice the
// size on a screen of ratio 2 and more, marked with its ratio.
QPixmap SizedPixmap(const QString& Stem, int Size)
{
  // Falls back to the plain size when the double-size file is missing or cannot be read.
  if (qGuiApp->devicePixelRatio() > 1.0) {
    QPixmap Large(ImagePath(QStringLiteral("%1_%2.png").arg(Stem).arg(Size * 2)));
    if (!Large.isNull()) {
      Large.setDevicePixelRatio(2.0);
      return Large;
    }
  }
  return QPixmap(ImagePath(QStringLiteral("%1_%2.png").arg(Stem).arg(Size)));
}

QLabel* WrappedLabel(const QString& Text, QWidget* Parent)
{
  auto* L = new QLabel(Text, Parent);
  L->setWordWrap(true);
  return L;
}

// The texts of one exercise page, kept as UTF-8 literals and converted with fromUtf8 where they
// are used.
struct TPageText {
  const char* Caption;
  const char* Header;
  const char* Description;
  const char* Start;
  const char* Random;
  const char* SelNone;
  const char* Error;
  const char* Tab;
  const char* Name;  // the end of the page's object names
};

// Indexed by the page number BuildExercisePage gets, 0 to 2, in the order the pages are added to
// pcMain. Name forms object names such as lvActivePause or btnStartEyeRelaxing.
const TPageText kPageTexts[3] = {
    {"Aktivpause", "Übung",
     "Aktivpausen sind Pausen, in denen durch kurze Übungen eine erholsame und gesundheitsfördernde Wirkung "
     "erzielt werden soll.",
     "Gewählte Aktivpause starten", "Zufällige Aktivpause starten", "Keine auswählen",
     "Es sind keine Aktivpausen vorhanden.", "tab_activepause", "ActivePause"},
    {"Augenrelaxing", "Übung",
     "Mit dem Augenrelaxing soll den durch Bildschirmarbeit belasteten Augen etwas Entspannung gegönnt werden.",
     "Gewähltes Augenrelaxing starten", "Zufälliges Augenrelaxing starten", "Keine auswählen",
     "Es sind keine Augenrelaxings vorhanden.", "tab_eyerelaxing", "EyeRelaxing"},
    {"Redizarud", "Redizarud",
     "Suchen Sie sich eine Entspannungs- Atmosphäre aus, klicken Sie auf einen der Start-Schalter und lassen Sie "
     "sich drei Minuten lang einfach \"fallen\".<BR><BR>Sie werden sehen: Danach fühlen Sie sich wieder frisch und "
     "hellwach!",
     "Gewählten Redizarud starten", "Zufälligen Redizarud starten", "Keine auswählen",
     "Es sind keine Redizarud vorhanden.", "tab_redizarud", "Redizarud"},
};
}

namespace {
// The main window is a frame to screen readers (a plain widget would be a filler).
QAccessibleInterface* MainDlgAccessible(const QString& ClassName, QObject* Object)
{
  // Any other class gets nullptr, which leaves it to Qt's own accessibility factories.
  if (ClassName == QLatin1String("TMainDlg") && Object && Object->isWidgetType())
    return new QAccessibleWidget(static_cast<QWidget*>(Object), QAccessible::Window);
  return nullptr;
}
}

// One hooks object per process, made on first use. Its PrepareExerciseWindow is tested before each
// call, so it may stay empty.
TMainDlgHooks& DefaultMainDlgHooks()
{
  static TMainDlgHooks Hooks;
  return Hooks;
}

TMainDlg::TMainDlg(QWidget* Parent) : QWidget(Parent), FHooks(DefaultMainDlgHooks())
{
  // The static makes installFactory run once per process, however many windows are created.
  static const bool FactoryInstalled = (QAccessible::installFactory(MainDlgAccessible), true);
  Q_UNUSED(FactoryInstalled);
  FormCreate();
}

TMainDlg::~TMainDlg()
{
  // FormDestroy: save, stop the timer; the catalogues are freed with the window.
  SaveSettings();
  FScheduler->PauseIntern();
  // A prompter sound that still plays: the user's music goes on now.
  if (FMediaPlayers)
    FMediaPlayers->Release();
  // The lists lose their connections to this window, so signals they send while being destroyed
  // with it reach no handler of this object.
  for (TExercisePage& P : Pages)
    P.ListView->disconnect(this);
}

QString TMainDlg::ApplicationTitle() const { return FInfo.ProductName + QLatin1Char(' ') + FInfo.Version; }

// All three directory kinds point at the current user's settings, in the subfolder
// VendorID/ProductName. LoadFromReg then applies what is stored for Info.MainKey.
std::unique_ptr<TPBPathList> TMainDlg::CreatePaths(const TProgramInfo& Info)
{
  auto Paths = std::make_unique<TPBPathList>();
  Paths->UseAppDataDir = true;
  Paths->DirTypeLocal = sdSettingsCurrentUser;
  Paths->DirTypeGlobal = sdSettingsCurrentUser;
  Paths->DirTypeGlobalNew = sdSettingsCurrentUser;
  Paths->SettingsPerInstance = false;
  Paths->SubDirDocSettings = Info.VendorID + QLatin1Char('/') + Info.ProductName;
  Paths->LoadFromReg(Info.MainKey);
  return Paths;
}

// A static call that needs no window; the paths come from a default-constructed TProgramInfo.
QString TMainDlg::SettingsFileName() { return CreatePaths(TProgramInfo())->IniName(); }

// The start sequence, where the order matters. The scheduler and its callbacks come first. The
// catalogues must exist before BuildWindow hands their addresses to the pages. BuildWindow (which
// calls BuildTray) must run before the statistics launcher receives FTray and before NameControls
// names the built controls. The settings are loaded before SetupStartValues shows them, and
// EndStartUp comes last, once the scheduler is configured.
void TMainDlg::FormCreate()
{
  FScheduler = new TBreakScheduler(this);
  FScheduler->ShowPrompter = [this](TExerciseType Kind) { return AskPrompter(Kind == etActivePause); };
  FScheduler->ShowExercise = [this](TExercise& Exercise) { return ShowExerciseWindow(Exercise); };
  FScheduler->HoldPrompter = [this] { return HoldPrompterReason(); };
  connect(FScheduler, &TBreakScheduler::RotationMoved, this, [this] { FSettingsChanged = true; });
  connect(FScheduler, &TBreakScheduler::StateChanged, this, &TMainDlg::ShowTimerState);
  connect(FScheduler, &TBreakScheduler::Ticked, this, &TMainDlg::ShowCountdown);
  connect(FScheduler, &TBreakScheduler::PrompterWithdrawn, this, &TMainDlg::WithdrawPrompter);
  // A "Jetzt" right after the prompter came finds the exercise window ready.
  connect(FScheduler, &TBreakScheduler::PrompterNear, this, [this] {
    // With the hook left empty, the preparation is skipped.
    if (FHooks.PrepareExerciseWindow)
      FHooks.PrepareExerciseWindow(true, kNearPrepareMs);
  });
  FPaths = CreatePaths(FInfo);
  FSoundPlayer = CreateSoundChannel();

  FSettings = std::make_unique<TSettings>();
  FSettings->LoadFromFileAdmin(FPaths->GetDirLocal());
  FCatalogues = std::make_unique<TCatalogues>();
  FScheduler->SetCatalogues(FCatalogues.get());
  FOnlineUpdate = std::make_unique<TVYOnlineUpdate>(FInfo);

  BuildWindow();
  FStatistics = new TStatisticsLauncher(*FScheduler, FSettings->Statistics, FInfo.ProductName, this, FTray);
  acStatistics->setVisible(FSettings->Statistics);
  NameControls();
  FixSysGuiFont(this);
  // The countdown keeps its own size and weight but takes the window's font family. Its height is
  // fixed to one line of that font, so the changing text never resizes it.
  QFont CountFont = lCountDown->font();
  CountFont.setFamily(font().family());
  lCountDown->setFont(CountFont);
  lCountDown->setFixedHeight(QFontMetrics(CountFont).height());
  // The panel is 198 wide by design and wider where the countdown's longest text needs it.
  const int CountWidth = std::max(kPanelWidth - kCountdownFrame, CountdownTextWidth(CountFont));
  lCountDown->setFixedWidth(CountWidth);
  // A text width of 180 gives a label 180 wide and a panel 206 wide; a narrower text keeps 172 and
  // 198.
  lCountDownTitle->parentWidget()->setFixedWidth(CountWidth + kCountdownFrame);
  btnSettings->setText(QStringLiteral("Eigene Übungen einstellen..."));
  pcMain->setCurrentWidget(tsTimer);
  // The Redizarud page's visibility is set before the strip reads the pages from pcMain on the
  // next line.
  pcMain->setTabVisible(piRedizarud, FSettings->ShowRedizarud);
  ColorTabs->Pages().LoadFromPageControl(pcMain);
  // The coloured strip is the tab strip (its arrows switch pages): the page
  // control and its hidden tab bar take no part in the Tab order, which else
  // stays held on the strip.
  pcMain->tabBar()->setFocusPolicy(Qt::NoFocus);
  pcMain->setFocusProxy(nullptr);
  pcMain->setFocusPolicy(Qt::NoFocus);

  FIniName = FPaths->IniName();
  {
    // The ini stays open only for this block, which reads the settings, the exercises and the
    // disclaimer flag from it.
    TVyIni Ini(FIniName);
    FSettings->LoadFromIni(Ini);
    LoadExercises();
    FShowHealthDisclaimer = FSettings->ShowHealthDisclaimer;
    // The disclaimer is shown once: FShowHealthDisclaimer keeps the request for this run, while
    // the stored flag is set to false at once.
    if (FShowHealthDisclaimer) {
      FSettings->ShowHealthDisclaimer = false;
      FSettings->SaveKey(Ini, skShowHealthDisclaimer);
    }
  }
  SetupStartValues();
  SetupWorkingDay();

  FMascot = RandomRange(0, 2);
  // Only the chosen mascot is visible; FitToContents repeats this before it measures.
  for (int I = 0; I < 3; ++I)
    Mascots[I]->setVisible(I == FMascot);

  lNewsletter->setVisible(FSettings->Newsletter);
  btNewsletter->setVisible(FSettings->Newsletter);
  btnOnlineUpdate->setVisible(FSettings->OnlineUpdate);
  bvNewsletter->setVisible(FSettings->Newsletter || FSettings->OnlineUpdate);
  // The manual start buttons are hidden on the two exercise pages when manual starts are off; the
  // Redizarud page always keeps them.
  for (int I : {piActivePause, piEyeRelaxing}) {
    Pages[I].btnStart->setVisible(FSettings->StartExercisesManually);
    Pages[I].btnRandom->setVisible(FSettings->StartExercisesManually);
  }
  // Return on a focused push button clicks it, as Space does (a window that
  // is no dialog has no default button to take it).
  for (QPushButton* B : findChildren<QPushButton*>())
    B->setAutoDefault(true);
  FitToContents();
  // Cleared after all start values are set, so start-up itself does not count as a change.
  FSettingsChanged = false;
  FScheduler->EndStartUp();
}

// Computes a fixed window size from the contents: the width first, then the height the pages need
// at that width, capped by the screen. The limits are lifted first, so the hints are not bound by
// a size fixed in an earlier call.
void TMainDlg::FitToContents()
{
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  // The timer page wraps its texts at the width it gets and never scrolls
  // sideways: the page is at least as wide as its widest row that cannot wrap.
  auto* TimerScroll = static_cast<QScrollArea*>(tsTimer);
  QWidget* TimerPage = TimerScroll->widget();
  // The scroll bar's width is added, so when the vertical bar appears it does not cover the widest
  // row.
  TimerScroll->setMinimumWidth(TimerPage->minimumSizeHint().width() +
                               TimerScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, TimerScroll));
  // First the width; then the pages' wrapping texts at the width they will
  // get (less the panel, the layout's spacing and the page frame: a few
  // pixels too narrow rather than too wide) decide the height.
  const QSize Hint = sizeHint();
  // With hints narrower than 808, the width is 808, and a 198-pixel panel leaves the pages 808 -
  // 198 - 12 = 598 pixels.
  const int W = std::max({kDesignWidth, Hint.width(), minimumSizeHint().width()});
  const int PageWidth = W - lCountDownTitle->parentWidget()->width() - 12;
  int PageHeight = 0;
  for (int I = 0; I < pcMain->count(); ++I) {
    // The timer page is measured by the widget inside its scroll area, since the area itself would
    // give the size of a scrolling view.
    const QWidget* P = pcMain->widget(I) == tsTimer ? TimerPage : pcMain->widget(I);
    PageHeight = std::max(
        {PageHeight, P->hasHeightForWidth() ? P->heightForWidth(PageWidth) : 0, P->minimumSizeHint().height()});
  }
  // The window grows up to the screen's free area (less its title bar); only
  // beyond that the timer page scrolls.
  const int Others = Hint.height() - pcMain->sizeHint().height();
  int Free = QWIDGETSIZE_MAX;
  if (const QScreen* S = screen()) {
    // A shown window measures its real frame; before it is shown, the style's title bar height is
    // used.
    const int Frame = isVisible() ? frameGeometry().height() - height()
                                  : style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    Free = S->availableGeometry().height() - Frame;
  }
  // On a screen too low for the whole window the mascot, a picture only,
  // makes room first; the window never gets lower than its controls need
  // (they would lie on top of each other).
  for (int I = 0; I < 3; ++I)
    Mascots[I]->setVisible(I == FMascot);
  int Lowest = minimumSizeHint().height();
  if (Free < Lowest) {
    for (QLabel* M : Mascots)
      M->hide();
    // Measured again without the mascots.
    Lowest = minimumSizeHint().height();
  }
  // Others 80 and PageHeight 520 ask for 604, which is the height on 700 free pixels. With 400
  // free pixels and controls that need 450, the mascots go; if the controls then need 380, the
  // window is 400 high.
  setFixedSize(W, std::max(Lowest, std::min(Free, std::max(kDesignHeight, Others + PageHeight + 4))));
}

void TMainDlg::SetupStartValues()
{
  // The timer page shows the settings; each control's change goes back into
  // them (and from them to the scheduler).
  const TSettings& S = *FSettings;
  cbTimerActive->setChecked(S.TimerActive);
  // setChecked sends no clicked signal, so the click handler runs by hand to apply the state.
  cbTimerActiveClick();
  rgPrompterSound->SetStartUp(true);
  rgPrompterSound->SetItemIndex(S.PrompterSound);
  rgPrompterSound->SetStartUp(false);
  cbShowWindowAtStart->setChecked(S.ShowWindowAtStart);
  FShowMainForm = S.ShowWindowAtStart;
  // A locked interval disables its three controls and shows lAdminLocked.
  const bool Free = !S.Locked(skExerciseIntervall);
  eExerciseIntervall->setEnabled(Free);
  udExerciseIntervall->setEnabled(Free);
  lExerciseIntervall->setEnabled(Free);
  EnabledColor(eExerciseIntervall);
  lAdminLocked->setVisible(!Free);
  UD_SetPosition(udExerciseIntervall, S.ExerciseIntervall);
  UD_SetPosition(udIdleTime, S.IdleTime);
  UD_SetPosition(udEyeRelaxingAfter, S.EyeRelaxingAfter);
  ShowConsiderateSettings();
  FScheduler->Configure(S);
  FScheduler->SetInterval(S.ExerciseIntervall);  // the countdown starts in full
}

// Builds the colour strip, then the three exercise pages and the scrolling timer page in pcMain
// beside the right panel, the bottom bar below them, and the tray last. The actions come first
// because the panel and the bottom bar use them.
void TMainDlg::BuildWindow()
{
  setWindowTitle(ApplicationTitle());
  setWindowIcon(ImageIcon(QStringLiteral("hantel")));
  setMinimumSize(kDesignWidth, kDesignHeight);
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  BuildActions();

  auto* Root = new QVBoxLayout(this);
  Root->setContentsMargins(0, 0, 0, 0);
  Root->setSpacing(0);
  ColorTabs = new TVyColorTabs(this);
  ColorTabs->SetColor(palette().color(QPalette::Window));
  QFont TabFont = ColorTabs->font();
  TabFont.setPointSize(11);
  ColorTabs->setFont(TabFont);
  ColorTabs->SetFontColor(Qt::white);
  QList<QPixmap> TabImages;
  // The strip's image order is eye relaxing 0, Redizarud 1, timer 2, active pause 3; each page's
  // ImageIndex property points into it.
  for (const char* Stem : {"tab_eyerelaxing", "tab_redizarud", "tab_timer", "tab_activepause"})
    TabImages.append(SizedPixmap(QString::fromLatin1(Stem), 24));
  ColorTabs->SetImages(TabImages);
  ColorTabs->SetTabColors(ctcBlue);
  ColorTabs->SetShowEmtpyTabsForMissingColors(false);
  ColorTabs->SetSameSizeTabs(false);
  ColorTabs->OnChange = [this](TVyColorTabs*) { EvVyColorTabsChange(); };
  Root->addWidget(ColorTabs);
  auto* Middle = new QHBoxLayout;
  Middle->setContentsMargins(0, 0, 0, 0);
  pcMain = new QTabWidget(this);
  pcMain->setAccessibleName(QStringLiteral("Seiten"));
  // So page 0 (active pause) takes image 3, page 1 (eye relaxing) image 0 and page 2 (Redizarud)
  // image 1. The timer page, added last, takes image 2.
  const int ImageIndex[3] = {3, 0, 1};
  for (int I = 0; I < 3; ++I) {
    QWidget* Page = BuildExercisePage(I);
    Page->setProperty("ImageIndex", ImageIndex[I]);
    pcMain->addTab(Page, ImageIcon(QString::fromUtf8(kPageTexts[I].Tab)), QString::fromUtf8(kPageTexts[I].Caption));
  }
  // The timer page holds more than the fixed window shows at once: it
  // scrolls rather than squeezing its groups.
  auto* TimerScroll = new QScrollArea;
  TimerScroll->setFrameShape(QFrame::NoFrame);
  // The page is resized to the area's width and the horizontal bar is off, so only the height
  // scrolls.
  TimerScroll->setWidgetResizable(true);
  TimerScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Not a stop of its own in the Tab order: the page's controls are.
  TimerScroll->setFocusPolicy(Qt::NoFocus);
  TimerScroll->setAccessibleName(QStringLiteral("Zeitsteuerung"));
  TimerScroll->setWidget(BuildTimerPage());
  tsTimer = TimerScroll;
  tsTimer->setProperty("ImageIndex", 2);
  pcMain->addTab(tsTimer, ImageIcon(QStringLiteral("tab_timer")), QStringLiteral("Zeitsteuerung"));
  pcMain->setMinimumWidth(609);
  Middle->addWidget(pcMain);
  Middle->addWidget(BuildRightPanel());
  Root->addLayout(Middle, 1);
  Root->addWidget(BuildBottomBar());

  BuildTray();
}

// Only acHelp is added to the window, so F1 works anywhere in it; the other actions are reached
// through the controls that use them.
void TMainDlg::BuildActions()
{
  acExit = new QAction(QIcon(ImagePath(QStringLiteral("action_exit_24.png"))), QStringLiteral("Beenden..."), this);
  connect(acExit, &QAction::triggered, this, &TMainDlg::acExitExecute);
  acHelp = new QAction(QStringLiteral("Hilfe..."), this);
  acHelp->setShortcut(QKeySequence(Qt::Key_F1));
  acHelp->setShortcutContext(Qt::WindowShortcut);
  connect(acHelp, &QAction::triggered, this, [this] { THelpWindow::Open(this, FInfo.ProductName); });
  addAction(acHelp);
  acAbout = new QAction(QStringLiteral("Info über..."), this);
  connect(acAbout, &QAction::triggered, this, &TMainDlg::acAboutExecute);
  acTogglePause = new QAction(QStringLiteral("Weiter"), this);
  connect(acTogglePause, &QAction::triggered, this, &TMainDlg::acTogglePauseExecute);
  acOnlineUpdate = new QAction(QStringLiteral("Nach neuer Version suchen..."), this);
  acOnlineUpdate->setToolTip(QStringLiteral("Sucht im Internet nach einer neuen Programmversion"));
  connect(acOnlineUpdate, &QAction::triggered, this, [this] {
    // The update dialog gets the hooks' UI each time it runs, so a hook set after construction
    // still takes effect.
    FOnlineUpdate->SetUi(FHooks.UpdateUi);
    FOnlineUpdate->Execute(true);
  });
  acOwnExercisesSettings = new QAction(QStringLiteral("Eigene Übungen/Musik einstellen..."), this);
  connect(acOwnExercisesSettings, &QAction::triggered, this, &TMainDlg::acOwnExercisesSettingsExecute);
  acStatistics = new QAction(QStringLiteral("Statistik..."), this);
  connect(acStatistics, &QAction::triggered, this, [this] { FStatistics->Open(); });
}

// Fills Pages[Index] and returns its page widget. The count sits at the top across both columns,
// the list fills column 0 over three rows, and the description and start buttons stand to the
// right. Catalogue points into FCatalogues, which must exist before this runs.
QWidget* TMainDlg::BuildExercisePage(int Index)
{
  const TPageText& T = kPageTexts[Index];
  TExercisePage& P = Pages[Index];
  P.IsRedizarud = Index == piRedizarud;
  P.ErrorNoExercise = QString::fromUtf8(T.Error);
  P.Catalogue = Index == piActivePause   ? &FCatalogues->ActivePause
                : Index == piEyeRelaxing ? &FCatalogues->EyeRelaxing
                                         : &FCatalogues->Redizarud;
  P.Page = new QWidget;
  auto* Layout = new QGridLayout(P.Page);
  Layout->setContentsMargins(16, 16, 16, 16);
  P.lCount = new QLabel(P.Page);
  Layout->addWidget(P.lCount, 0, 0, 1, 2);

  P.ListView = new QTreeWidget(P.Page);
  P.ListView->setAccessibleName(QString::fromUtf8(T.Caption));
  P.ListView->setColumnCount(2);
  P.ListView->setHeaderLabels({QString::fromUtf8(T.Header), QStringLiteral("Kategorie")});
  P.ListView->setRootIsDecorated(false);
  P.ListView->setSelectionMode(QAbstractItemView::SingleSelection);
  P.ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
  P.ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Header clicks do nothing, and the first column takes the spare width while the category column
  // stays 90 wide.
  P.ListView->header()->setSectionsClickable(false);
  P.ListView->header()->setStretchLastSection(false);
  P.ListView->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  P.ListView->setColumnWidth(1, 90);
  P.ListView->setMinimumWidth(300);
  if (P.IsRedizarud)
    P.ListView->setIconSize(QSize(58, 58));
  // A right-click on the list shows its two actions, select all and select none.
  P.ListView->setContextMenuPolicy(Qt::ActionsContextMenu);
  P.acSelAll = new QAction(QStringLiteral("Alle auswählen"), P.ListView);
  P.acSelNone = new QAction(QString::fromUtf8(T.SelNone), P.ListView);
  P.ListView->addAction(P.acSelAll);
  P.ListView->addAction(P.acSelNone);
  connect(P.acSelAll, &QAction::triggered, this, [this, Index] { CheckAllItems(Index, true); });
  connect(P.acSelNone, &QAction::triggered, this, [this, Index] { CheckAllItems(Index, false); });
  P.Edit = new TListViewEdit(this);
  P.Edit->SetListView(P.ListView);
  connect(P.ListView, &QTreeWidget::itemChanged, this,
          [this, Index](QTreeWidgetItem* Item, int) { ListItemChanged(Index, Item); });
  connect(P.ListView, &QTreeWidget::itemSelectionChanged, this, [this, Index] { SelectItem(Index); });
  connect(P.ListView, &QTreeWidget::itemDoubleClicked, this, [this, Index] { StartSelected(Index); });
  P.ListView->installEventFilter(this);
  Layout->addWidget(P.ListView, 1, 0, 3, 1);

  auto* Right = new QVBoxLayout;
  Right->setContentsMargins(32, 0, 0, 0);
  if (P.IsRedizarud) {
    auto* Html = new TVyHtmlLabel(P.Page);
    Html->setObjectName(QStringLiteral("lRedizarudIntro"));
    // As high as its text at the width the page gives it: the buttons move down.
    Html->SetAutoSize(azHeight);
    Html->SetText(QString::fromUtf8(T.Description));
    Right->addWidget(Html);
  } else {
    Right->addWidget(WrappedLabel(QString::fromUtf8(T.Description), P.Page));
  }
  // A stretch of 1 above and 3 below places the buttons in the upper part of the free height.
  Right->addStretch(1);
  P.btnStart = new QPushButton(QString::fromUtf8(T.Start), P.Page);
  P.btnRandom = new QPushButton(QString::fromUtf8(T.Random), P.Page);
  for (QPushButton* B : {P.btnStart, P.btnRandom}) {
    B->setMinimumSize(205, 25);
    Right->addWidget(B);
  }
  Right->addStretch(3);
  connect(P.btnStart, &QPushButton::clicked, this, [this, Index] { StartSelected(Index); });
  connect(P.btnRandom, &QPushButton::clicked, this, [this, Index] { StartRandom(Index); });
  Layout->addLayout(Right, 1, 1);
  return P.Page;
}

// Stacks the three mascots, of which FormCreate keeps one visible, then the countdown title, the
// countdown in its frame shpNotRunning, the pause button and the timed pause button. The window
// filters each mascot's events.
QWidget* TMainDlg::BuildRightPanel()
{
  auto* Panel = new QWidget(this);
  auto* Layout = new QVBoxLayout(Panel);
  Layout->setContentsMargins(8, 48, 8, 8);
  const char* Names[3] = {"iMrFeelGood", "iEvi", "iWilli"};
  for (int I = 0; I < 3; ++I) {
    Mascots[I] = new QLabel(Panel);
    Mascots[I]->setObjectName(QString::fromLatin1(Names[I]));
    Mascots[I]->setPixmap(LoadPixmapDpr(ImagePath(QString::fromLatin1(Names[I]) + QStringLiteral(".png"))));
    // The label is fixed at 153 by 305 whatever the size of the picture.
    Mascots[I]->setFixedSize(153, 305);
    Mascots[I]->setAlignment(Qt::AlignCenter);
    Mascots[I]->setCursor(Qt::PointingHandCursor);
    Mascots[I]->setAccessibleName(QStringLiteral("Maskottchen (klicken für das nächste)"));
    Mascots[I]->installEventFilter(this);
    Layout->addWidget(Mascots[I], 0, Qt::AlignHCenter);
  }
  lCountDownTitle = WrappedLabel(QStringLiteral("Verbleibende Zeit bis zur nächsten Übung:"), Panel);
  lCountDownTitle->setAlignment(Qt::AlignCenter);
  Layout->addWidget(lCountDownTitle);
  shpNotRunning = new QFrame(Panel);
  auto* Shape = new QVBoxLayout(shpNotRunning);
  Shape->setContentsMargins(4, 4, 4, 4);
  lCountDown = new TCountdownLabel(Panel);
  QFont F = lCountDown->font();
  F.setPointSize(16);
  F.setBold(true);
  lCountDown->setFont(F);
  lCountDown->SetTitle(lCountDownTitle->text());
  // A fixed size (set in FormCreate, once the fonts are final) that holds the
  // longest text the countdown shows: the text changes every second, and a
  // label whose size may change makes the panel lay itself out anew each time.
  Panel->setFixedWidth(kPanelWidth);
  Shape->addWidget(lCountDown, 0, Qt::AlignCenter);
  Layout->addWidget(shpNotRunning);
  btnTogglePause = new QToolButton(Panel);
  btnTogglePause->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  btnTogglePause->setDefaultAction(acTogglePause);
  Layout->addWidget(btnTogglePause, 0, Qt::AlignHCenter);
  Layout->addWidget(BuildTimedPauseButton(Panel), 0, Qt::AlignHCenter);
  Layout->addStretch(1);
  return Panel;
}

// The widest of the four texts the countdown may show, plus one average character as a margin: 150
// pixels for the widest text and a 10-pixel average give 160.
int TMainDlg::CountdownTextWidth(const QFont& Font)
{
  const QFontMetrics FM(Font);
  int W = 0;
  for (const QString& T : {QStringLiteral("Timer pausiert!"), QStringLiteral("Timer ist aus!"),
                           QStringLiteral("inaktiv"), QStringLiteral("00:00:00")})
    W = std::max(W, FM.horizontalAdvance(T));
  return W + FM.averageCharWidth();
}

// A dark bar, 37 pixels high, with white underlined links. Each link triggers its action, so a
// click does exactly what the action does everywhere else it is used.
QWidget* TMainDlg::BuildBottomBar()
{
  auto* Bar = new QWidget(this);
  Bar->setFixedHeight(37);
  Bar->setAutoFillBackground(true);
  QPalette Pal = Bar->palette();
  Pal.setColor(QPalette::Window, QColor(65, 65, 65));
  Bar->setPalette(Pal);
  auto* Layout = new QHBoxLayout(Bar);
  Layout->setContentsMargins(16, 0, 16, 0);
  // Link captures by reference only for use during this call, while Bar and the window's font are
  // valid.
  auto Link = [&](const QString& Caption, QAction* Action) {
    auto* L = new TVYLabel(Caption, Bar);
    QFont Normal = font();
    Normal.setUnderline(true);
    QFont Hover = Normal;
    Hover.setBold(true);
    L->SetFontNormal(Normal, Qt::white);
    L->SetFontHover(Hover, Qt::white);
    L->SetCommandEnabled(false);
    L->OnClick = [Action](TVYLabel*) { Action->trigger(); };
    return L;
  };
  Layout->addWidget(Link(QStringLiteral("Info über"), acAbout));
  Layout->addSpacing(16);
  lnkStatistics = Link(QStringLiteral("Statistik"), acStatistics);
  // The statistics link follows the same setting as acStatistics in FormCreate.
  lnkStatistics->setVisible(FSettings->Statistics);
  Layout->addWidget(lnkStatistics);
  Layout->addSpacing(16);
  Layout->addWidget(Link(QStringLiteral("Hilfe"), acHelp));
  Layout->addStretch(1);
  Layout->addWidget(Link(QStringLiteral("Beenden"), acExit));
  return Bar;
}

// Gives each control its object name. The page controls get a prefix plus the page's Name, such as
// tsRedizarud or lCountRedizarud, and the others a fixed name. Every object listed must exist, so
// this runs after BuildWindow and the timer page it builds.
void TMainDlg::NameControls()
{
  for (int I = 0; I < 3; ++I) {
    const TExercisePage& P = Pages[I];
    const QString Page = QString::fromLatin1(kPageTexts[I].Name);
    const std::pair<QObject*, const char*> Parts[] = {
        {P.Page, "ts"}, {P.lCount, "lCount"}, {P.ListView, "lv"}, {P.btnStart, "btnStart"}, {P.btnRandom, "btnRandom"}};
    for (const auto& [Object, Prefix] : Parts)
      Object->setObjectName(QString::fromLatin1(Prefix) + Page);
  }
  const std::pair<QObject*, const char*> Named[] = {
      {ColorTabs, "ColorTabs"},
      {pcMain, "pcMain"},
      {tsTimer, "tsTimer"},
      {lCountDownTitle, "lCountDownTitle"},
      {lCountDown, "lCountDown"},
      {shpNotRunning, "shpNotRunning"},
      {btnTogglePause, "btnTogglePause"},
      {gbTimer, "gbTimer"},
      {gbStart, "gbStart"},
      {cbTimerActive, "cbTimerActive"},
      {eExerciseIntervall, "eExerciseIntervall"},
      {udExerciseIntervall, "udExerciseIntervall"},
      {lExerciseIntervall, "lExerciseIntervall"},
      {lAdminLocked, "lAdminLocked"},
      {lIdleUnknown, "lIdleUnknown"},
      {eEyeRelaxingAfter, "eEyeRelaxingAfter"},
      {udEyeRelaxingAfter, "udEyeRelaxingAfter"},
      {eIdleTime, "eIdleTime"},
      {udIdleTime, "udIdleTime"},
      {rgPrompterSound, "rgPrompterSound"},
      {cbHoldForFullScreen, "cbHoldForFullScreen"},
      {cbDimOtherScreens, "cbDimOtherScreens"},
      {cbAwayBreak, "cbAwayBreak"},
      {eAwayBreak, "eAwayBreak"},
      {udAwayBreak, "udAwayBreak"},
      {lAwayBreak, "lAwayBreak"},
      {cbShowWindowAtStart, "cbShowWindowAtStart"},
      {cbAutostart, "cbAutostart"},
      {btnShowBaloon, "btnShowBaloon"},
      {btnSettings, "btnSettings"},
      {lNewsletter, "lNewsletter"},
      {btNewsletter, "btNewsletter"},
      {btnOnlineUpdate, "btnOnlineUpdate"},
      {bvNewsletter, "bvNewsletter"},
      {acExit, "acExit"},
      {acHelp, "acHelp"},
      {acAbout, "acAbout"},
      {acTogglePause, "acTogglePause"},
      {acOnlineUpdate, "acOnlineUpdate"},
      {acOwnExercisesSettings, "acOwnExercisesSettings"},
      {acStatistics, "acStatistics"},
      {lnkStatistics, "lnkStatistics"},
  };
  for (const auto& [Object, Name] : Named)
    Object->setObjectName(QString::fromLatin1(Name));
}
