// The main window with its scheduler: ticks are called directly, the idle
// time comes from a fake, the prompter and the exercise window are recorders.
// The scheduler's own rules are tested in tests/schedule.
#include "app/HelpWindow.h"
#include "app/MainDlg.h"
#include "app/TrayIcon.h"
#include "common/Controls.h"
#include "common/Fakes.h"
#include "common/PrivateHome.h"
#include "common/ScriptedMessages.h"
#include "common/TempDir.h"
#include "controls/CountdownLabel.h"
#include "controls/UpDown.h"
#include "controls/VYUtilWin.h"
#include "platform/DoNotDisturb.h"
#include "platform/IdleTime.h"
#include "presentation/Prompter.h"
#include "storage/Settings.h"
#include "storage/VyIni.h"
#include "storage/VyMemIni.h"
#include "util/VYUtil.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <cstring>

namespace {
// The exercise descriptor as bytes: an [MvtExercise] section with a title, a category and one text
// line, encoded as UTF-16LE like the settings file that WriteSettings writes.
QByteArray Descriptor(const QString& Title, const QString& Category)
{
  return TVyMemIniFile::EncodeText(
      QStringLiteral("[MvtExercise]\r\nTitle=%1\r\nCategory=%2\r\nText=Schritt eins\r\n").arg(Title, Category),
      TIniEncoding::Utf16LE);
}

// A program folder with a few exercises of each kind, its own settings
// folder, and recorders in place of the prompter and the exercise window.
class MainDlgTest : public ::testing::Test {
protected:
  // Creates three active pauses, two eye exercises and one Redizarud entry. It then points the
  // program folder and the idle time at the fixture and puts recorders into the default hooks
  // before any window exists.
  void SetUp() override
  {
    for (int I = 1; I <= 3; ++I)
      FProgram.Write(QStringLiteral("Data/Activepause/ap%1.ini").arg(I),
                     Descriptor(QStringLiteral("Aktiv %1").arg(I), QStringLiteral("Nacken")));
    for (int I = 1; I <= 2; ++I)
      FProgram.Write(QStringLiteral("Data/Eyerelaxing/er%1.ini").arg(I),
                     Descriptor(QStringLiteral("Auge %1").arg(I), QStringLiteral("Augen")));
    // The picture file only has to exist next to its descriptor; its bytes are not an image.
    FProgram.Write(QStringLiteral("Data/Redizarud/see.jpg"), QByteArray("not really a picture"));
    FProgram.Write(QStringLiteral("Data/Redizarud/see.ini"), Descriptor(QStringLiteral("See"), QString()));
    // The window writes settings and statistics: both into the private home.
    ASSERT_TRUE(qEnvironmentVariable("XDG_CONFIG_HOME").startsWith(PrivateHome().Path()));
    ASSERT_TRUE(qEnvironmentVariable("XDG_DATA_HOME").startsWith(PrivateHome().Path()));
    SetAppDirForTesting(FProgram.Path());
    SetIdleTimeProvider(&Idle);
    TMainDlgHooks& H = DefaultMainDlgHooks();
    // Records whether each prompt was an active pause. When SnoozeMinutes is positive it answers
    // {false, minutes in seconds}; 30 gives 1800, which the window shows as 00:29:59. Otherwise it
    // answers {true, 0}.
    H.ShowPrompter = [this](bool ActivePause) {
      Prompts.append(ActivePause);
      if (SnoozeMinutes > 0)
        return TPrompterAnswer{false, SnoozeMinutes * 60};
      return TPrompterAnswer{true, 0};
    };
    // Records the type and the sound list of every exercise shown, hands the exercise and its skip
    // callback to OnExercise when that is set, and reports every window as closed.
    H.ShowExerciseWindow = [this](TExercise* E, TSettings&, TExerciseList* Sound, const TGetExerciseEvent& Next) {
      Shown.append(E->ExerciseType());
      SoundSources.append(Sound);
      if (OnExercise)
        OnExercise(E, Next);
      return TStatsClose::Closed;
    };
  }
  // The window is destroyed first, before the hooks, the idle source and the do-not-disturb source
  // are reset. Removing the config home keeps saved settings from carrying over into the next
  // test.
  void TearDown() override
  {
    Dlg.reset();
    DefaultMainDlgHooks() = TMainDlgHooks();
    SetIdleTimeProvider(nullptr);
    SetDoNotDisturbSource(nullptr);
    SetAppDirForTesting(QString());
    QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).removeRecursively();
  }
  // Builds a titled window and starts its scheduler; any earlier window held in Dlg is destroyed
  // once the new one exists.
  TMainDlg& Create()
  {
    Dlg = std::make_unique<TMainDlg>();
    Dlg->SetTitle();
    Dlg->Scheduler().Start(true);
    return *Dlg;
  }
  // Replaces the whole settings file in the config home; every test that uses it calls it before
  // Create.
  void WriteSettings(const QString& Text)
  {
    const QString Dir = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Brenholt/Movanto");
    QDir().mkpath(Dir);
    QFile F(Dir + QStringLiteral("/Settings.ini"));
    F.open(QIODevice::WriteOnly);
    F.write(TVyMemIniFile::EncodeText(Text, TIniEncoding::Utf16LE));
  }
  // Ticks are called directly, so N calls pass N scheduler seconds without waiting: one tick after
  // a fresh 15-minute countdown leaves 899 seconds.
  void Ticks(int N)
  {
    for (int I = 0; I < N; ++I)
      Dlg->Scheduler().Tick();
  }
  // The page's list, found as a user's tool would find it.
  QTreeWidget* List(int Page)
  {
    // Indexed by piActivePause, piEyeRelaxing and piRedizarud; the names must stay in that order.
    const char* Names[] = {"lvActivePause", "lvEyeRelaxing", "lvRedizarud"};
    return Control<QTreeWidget>(*Dlg, Names[Page]);
  }
  // Sets every item of the page's list through setCheckState, as a click on each box would.
  void SetChecked(int Page, bool Checked)
  {
    QTreeWidget* L = List(Page);
    for (int I = 0; I < L->topLevelItemCount(); ++I)
      L->topLevelItem(I)->setCheckState(0, Checked ? Qt::Checked : Qt::Unchecked);
  }

  TTempDir FProgram;
  TFakeIdleTime Idle;
  std::unique_ptr<TMainDlg> Dlg;
  // Prompts, Shown and SoundSources each grow by one entry per prompter or exercise-window call,
  // in call order.
  QList<bool> Prompts;
  QList<TExerciseType> Shown;
  QList<TExerciseList*> SoundSources;
  // Read by the prompter recorder; 0 makes it answer with an immediate start.
  int SnoozeMinutes = 0;
  // Optional; lets a test call the skip callback while the recorded exercise window counts as
  // open.
  std::function<void(TExercise*, const TGetExerciseEvent&)> OnExercise;
};
}

// How each state of the scheduler looks in the window: the countdown, the
// toggle action, the shape behind the countdown and the tray hint.
TEST_F(MainDlgTest, EachSchedulerStateLooks)
{
  // One row per state: how to reach it, the countdown text, the toggle's caption and enabled
  // state, and the colour expected in the shape's style sheet.
  struct {
    const char* State;
    std::function<void(TMainDlg&)> Reach;
    const char* Shown;
    const char* Toggle;
    bool ToggleEnabled;
    const char* Shape;  // the shape's colour, empty when hidden
  } const Cases[] = {
      {"running", [](TMainDlg&) {}, "00:14:59", "Pause", true, ""},
      {"running, user away",
       [this](TMainDlg& D) {
         // 21 minutes of idle time exceed the 20-minute default idle time, so a single tick marks
         // the user as away.
         Idle.SetIdleSeconds(21 * 60);
         D.Scheduler().Tick();
       },
       "inaktiv", "Pause", true, ""},
      {"running, screen locked", [](TMainDlg& D) { D.Scheduler().SetAway(true); }, "inaktiv", "Pause", true, ""},
      {"running after \"30 min\"",
       [this](TMainDlg& D) {
         // The recorder then postpones by 30 minutes, so the countdown restarts at 1800 seconds
         // and shows 00:29:59.
         SnoozeMinutes = 30;
         D.Scheduler().SetSecondsToGo(1);
         D.Scheduler().Tick();
       },
       "00:29:59", "Pause", true, ""},
      {"running after \"Jetzt\"",
       [](TMainDlg& D) {
         // With SnoozeMinutes at 0 the recorder starts the exercise at once, and the full interval
         // runs again afterwards.
         D.Scheduler().SetSecondsToGo(1);
         D.Scheduler().Tick();
       },
       "00:14:59", "Pause", true, ""},
      {"paused", [](TMainDlg& D) { Control<QAction>(D, "acTogglePause")->trigger(); }, "Timer pausiert!", "Weiter",
       true, "#ffff00"},
      {"off",
       [](TMainDlg& D) {
         Control<QCheckBox>(D, "cbTimerActive")->click();  // checked before
       },
       "Timer ist aus!", "Aus", false, "#ff0000"},
  };
  // Each case starts from the same settings, with no idle time, no snooze and a fresh window.
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.State);
    WriteSettings(QStringLiteral("[Settings]\r\nExerciseIntervall=15\r\n"));
    Idle.SetIdleSeconds(0);
    SnoozeMinutes = 0;
    TMainDlg& D = Create();
    C.Reach(D);
    EXPECT_EQ(Control<TCountdownLabel>(D, "lCountDown")->text(), QString::fromUtf8(C.Shown));
    EXPECT_EQ(Control<QAction>(D, "acTogglePause")->text(), QString::fromUtf8(C.Toggle));
    EXPECT_EQ(Control<QToolButton>(D, "btnTogglePause")->text(), QString::fromUtf8(C.Toggle));
    EXPECT_EQ(Control<QAction>(D, "acTogglePause")->isEnabled(), C.ToggleEnabled);
    const QString Style = Control<QFrame>(D, "shpNotRunning")->styleSheet();
    // An empty colour means the shape is hidden and its style sheet is empty.
    if (*C.Shape)
      EXPECT_TRUE(Style.contains(QString::fromUtf8(C.Shape))) << Style.toStdString();
    else
      EXPECT_TRUE(Style.isEmpty()) << Style.toStdString();
    // The tray hint is the fixed title prefix followed by the countdown's text.
    EXPECT_EQ(Control<TTrayIcon>(D, "TrayIcon")->Hint(), QStringLiteral("Movanto 3.5 - ") + QString::fromUtf8(C.Shown));
    // The task icon's tool tip is compared only in the first state, right after the start.
    if (std::strcmp(C.State, "running") == 0) {
      EXPECT_EQ(Control<QSystemTrayIcon>(D, "TaskIcon")->toolTip(), Control<TTrayIcon>(D, "TrayIcon")->Hint())
          << "the tray's hint from the first second on";
    }
    // Destroyed here so that the next case's Create builds from its own settings.
    Dlg.reset();
  }
}

TEST_F(MainDlgTest, ThePrompterGoesAwayWhenTheScreenLocksAndNoExerciseFollows)
{
  WriteSettings(QStringLiteral("[Settings]\r\nExerciseIntervall=15\r\n"));
  TMainDlg& D = Create();
  // An empty hook makes the window use its real prompter dialog, which Tick shows modally.
  D.Hooks().ShowPrompter = {};  // the real prompter
  bool PrompterWasUp = false;
  // Runs inside the prompter's event loop 300 ms after it opens. It notes that the prompter is the
  // active modal widget and then locks the screen, which closes it.
  QTimer::singleShot(300, &D, [&] {
    PrompterWasUp = qobject_cast<TPrompterDlg*>(QApplication::activeModalWidget()) != nullptr;
    D.Scheduler().SetAway(true);
  });
  D.Scheduler().SetSecondsToGo(1);
  D.Scheduler().Tick();  // returns once the prompter is gone
  EXPECT_TRUE(PrompterWasUp);
  EXPECT_TRUE(Shown.isEmpty());
  EXPECT_EQ(D.Scheduler().SecondsToGo(), 0) << "asked again after the return";
  EXPECT_EQ(Control<TCountdownLabel>(D, "lCountDown")->text(), QStringLiteral("inaktiv"));
  // Once unlocked, one tick must not bring the prompter back at once.
  D.Scheduler().SetAway(false);
  D.Scheduler().Tick();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no prompter in the first minute after the return";
}

TEST_F(MainDlgTest, TheSchedulerHoldsMusicForTheSoundThePrompterPlays)
{
  TMainDlg& D = Create();
  auto* Sounds = Control<TPrompterSoundGroup>(D, "rgPrompterSound");
  // Sound choices 0 to 2 map to prompter sound files 1 to 3, one above the index.
  for (int Choice : {0, 1, 2}) {
    Sounds->SetItemIndex(Choice);
    EXPECT_EQ(D.Scheduler().PrompterSound(), PrompterSoundFile(Choice + 1)) << Choice;
  }
  Sounds->SetItemIndex(3);  // "Kein Sound"
  // The fourth choice leaves the scheduler with no sound name at all.
  EXPECT_EQ(D.Scheduler().PrompterSound(), QString());
}

TEST_F(MainDlgTest, TheTimerPageTellsWhenAwayTimeIsNotRecognised)
{
  TMainDlg& D = Create();
  EXPECT_TRUE(Control<QLabel>(D, "lIdleUnknown")->isHidden());
  D.SetIdleSourceKnown(false);
  EXPECT_FALSE(Control<QLabel>(D, "lIdleUnknown")->isHidden());
  // The flag is in the settings file as soon as the label shows, without any SaveSettings call.
  TVyIni Ini(TMainDlg::SettingsFileName());
  EXPECT_TRUE(Ini.ReadBool(QStringLiteral("Settings"), QStringLiteral("NoIdleSourceInfoShown"), false))
      << "the user is told once";
  D.SetIdleSourceKnown(true);
  EXPECT_TRUE(Control<QLabel>(D, "lIdleUnknown")->isHidden());
}

TEST_F(MainDlgTest, WithoutAnIdleSourceTheSettingsThatNeedItAreOffAndKeepTheirValues)
{
  TMainDlg& D = Create();
  auto* AwayBox = Control<QCheckBox>(D, "cbAwayBreak");
  // Checks the box first, whatever the defaults are, so that the test can see whether disabling
  // clears it.
  if (!AwayBox->isChecked())
    AwayBox->click();
  ASSERT_TRUE(AwayBox->isChecked());
  const int IdleTime = D.Settings().IdleTime;
  // Each of the five controls must be disabled exactly when Off is true.
  const auto Disabled = [&D](bool Off) {
    for (const char* Name : {"eIdleTime", "udIdleTime", "cbAwayBreak", "eAwayBreak", "udAwayBreak"})
      EXPECT_EQ(!Control<QWidget>(D, Name)->isEnabled(), Off) << Name;
  };
  D.SetIdleSourceKnown(false);
  Disabled(true);
  EXPECT_TRUE(Control<QWidget>(D, "eIdleTime")->toolTip().contains(QStringLiteral("nicht am PC")));
  EXPECT_TRUE(AwayBox->isChecked()) << "the user's choice stays";
  // Disabling keeps both the away choice and the idle time in the settings record.
  EXPECT_TRUE(D.Settings().AwayCountsAsBreak);
  EXPECT_EQ(D.Settings().IdleTime, IdleTime);
  D.SetIdleSourceKnown(true);
  Disabled(false);
  EXPECT_TRUE(Control<QWidget>(D, "eIdleTime")->toolTip().isEmpty());
}

TEST_F(MainDlgTest, TheTimerPageTellsWhenFullScreenIsNotRecognised)
{
  TMainDlg& D = Create();
  // One label serves both sources. Its text names what is not recognised (full screen only, both,
  // or away time only), and the label hides once both are known.
  D.SetFullScreenSourceKnown(false);
  EXPECT_FALSE(Control<QLabel>(D, "lIdleUnknown")->isHidden());
  EXPECT_EQ(Control<QLabel>(D, "lIdleUnknown")->text(),
            QStringLiteral("Vollbild anderer Programme wird auf diesem Desktop nicht erkannt."));
  D.SetIdleSourceKnown(false);
  EXPECT_EQ(Control<QLabel>(D, "lIdleUnknown")->text(),
            QStringLiteral("Abwesenheit und Vollbild werden auf diesem Desktop nicht erkannt."));
  D.SetFullScreenSourceKnown(true);
  EXPECT_EQ(Control<QLabel>(D, "lIdleUnknown")->text(),
            QStringLiteral("Abwesenheit wird auf diesem Desktop nicht erkannt."));
  D.SetIdleSourceKnown(true);
  EXPECT_TRUE(Control<QLabel>(D, "lIdleUnknown")->isHidden());
}

TEST_F(MainDlgTest, TimerStatesFollowChecksAndTheActiveBox)
{
  TMainDlg& D = Create();
  EXPECT_TRUE(D.Scheduler().IsRunning());
  EXPECT_EQ(Control<QAction>(D, "acTogglePause")->text(), QStringLiteral("Pause"));
  // Unchecking every active pause alone keeps the timer running, because eye exercises are still
  // checked.
  SetChecked(TMainDlg::piActivePause, false);
  EXPECT_TRUE(D.Scheduler().IsRunning());
  // With both timed pages empty the scheduler pauses; the Redizarud page doesn't count.
  SetChecked(TMainDlg::piEyeRelaxing, false);
  EXPECT_FALSE(D.Scheduler().IsRunning());
  EXPECT_EQ(Control<TCountdownLabel>(D, "lCountDown")->text(), QStringLiteral("Timer pausiert!"));
  EXPECT_EQ(Control<QAction>(D, "acTogglePause")->text(), QStringLiteral("Weiter"));
  EXPECT_EQ(Control<TTrayIcon>(D, "TrayIcon")->Hint(), QStringLiteral("Movanto 3.5 - Timer pausiert!"));
  {
    TMessagesGuard Guard;
    // Resuming with nothing checked shows one message and leaves the timer paused.
    Control<QAction>(D, "acTogglePause")->trigger();
    ASSERT_EQ(Guard.Boxes.Shown.size(), 1);
    EXPECT_TRUE(Guard.Boxes.Shown[0].Text.endsWith(
        QStringLiteral("Markieren Sie bitte mindestens eine Übung auf dem Register \"Aktivpause\" oder "
                       "\"Augenrelaxing\".")));
    EXPECT_FALSE(D.Scheduler().IsRunning());
  }
  SetChecked(TMainDlg::piEyeRelaxing, true);
  EXPECT_FALSE(D.Scheduler().IsRunning());  // checking again doesn't resume by itself
  Control<QAction>(D, "acTogglePause")->trigger();
  EXPECT_TRUE(D.Scheduler().IsRunning());
  Control<QCheckBox>(D, "cbTimerActive")->click();  // checked before
  EXPECT_EQ(Control<TCountdownLabel>(D, "lCountDown")->text(), QStringLiteral("Timer ist aus!"));
  EXPECT_EQ(Control<QAction>(D, "acTogglePause")->text(), QStringLiteral("Aus"));
  EXPECT_FALSE(Control<QAction>(D, "acTogglePause")->isEnabled());
}

TEST_F(MainDlgTest, ManualStartsAndSkipping)
{
  WriteSettings(QStringLiteral("[Settings]\r\nExerciseIntervall=15\r\n"));
  TMainDlg& D = Create();
  // After 100 ticks the countdown differs from a full interval, so "left as it was" can be told
  // apart from a reset.
  Ticks(100);
  const int Running = D.Scheduler().SecondsToGo();
  List(TMainDlg::piRedizarud)->setCurrentItem(List(TMainDlg::piRedizarud)->topLevelItem(0));
  QTest::keyClick(List(TMainDlg::piRedizarud), Qt::Key_Return);
  EXPECT_EQ(Shown, QList<TExerciseType>{etRedizarud});
  // A Redizarud gets its own sound list, while timed exercises get ExerciseSound.
  EXPECT_EQ(SoundSources.last(), &D.Catalogues().RedizarudSound);
  EXPECT_EQ(D.Scheduler().SecondsToGo(), Running);  // a Redizarud leaves the countdown as it was
  EXPECT_TRUE(D.Scheduler().Pulsing());

  // A random active pause restarts the countdown at the full 15 minutes.
  Control<QPushButton>(D, "btnRandomActivePause")->click();
  EXPECT_EQ(SoundSources.last(), &D.Catalogues().ExerciseSound);
  EXPECT_EQ(D.Scheduler().SecondsToGo(), 15 * 60);

  // skipping with no further active pause keeps the shown one
  SetChecked(TMainDlg::piActivePause, false);
  TExercise* Kept = nullptr;
  // Asks the skip callback for another active pause while none is checked; Current must still
  // point at the exercise on show.
  OnExercise = [&](TExercise* E, const TGetExerciseEvent& Next) {
    Kept = E;
    TExercise* Current = E;
    Next(nullptr, etActivePause, Current);
    EXPECT_EQ(Current, E);
  };
  List(TMainDlg::piActivePause)->setCurrentItem(List(TMainDlg::piActivePause)->topLevelItem(0));
  QTest::keyClick(List(TMainDlg::piActivePause), Qt::Key_Return);  // unchecked, still shown by hand
  EXPECT_NE(Kept, nullptr);

  // With no checked active pause, the random button shows one message instead of an exercise.
  TMessagesGuard Guard;
  Control<QPushButton>(D, "btnRandomActivePause")->click();
  ASSERT_EQ(Guard.Boxes.Shown.size(), 1);
  EXPECT_EQ(Guard.Boxes.Shown[0].Text, QStringLiteral("Es sind keine Aktivpausen vorhanden."));
}

TEST_F(MainDlgTest, RightsShapeTheTimerPage)
{
  // SettingsA.ini in the program folder holds the rights. Its fixed interval of 45 overrides the
  // user's saved 20 and locks the field, and StartExercisesManually=0 hides the start button.
  FProgram.Write(
      QStringLiteral("SettingsA.ini"),
      TVyMemIniFile::EncodeText(QStringLiteral("[Rights]\r\nFixedInterval=45\r\nStartExercisesManually=0\r\n"),
                                TIniEncoding::Utf16LE));
  WriteSettings(QStringLiteral("[Settings]\r\nExerciseIntervall=20\r\n"));
  TMainDlg& D = Create();
  EXPECT_EQ(Control<QLineEdit>(D, "eExerciseIntervall")->text(), QStringLiteral("45"));
  EXPECT_FALSE(Control<QLineEdit>(D, "eExerciseIntervall")->isEnabled());
  EXPECT_FALSE(Control<QLabel>(D, "lAdminLocked")->isHidden());
  EXPECT_TRUE(Control<QPushButton>(D, "btnStartActivePause")->isHidden());
  List(TMainDlg::piActivePause)->setCurrentItem(List(TMainDlg::piActivePause)->topLevelItem(0));
  QTest::keyClick(List(TMainDlg::piActivePause), Qt::Key_Return);
  EXPECT_TRUE(Shown.isEmpty());  // the right is withdrawn
}

TEST_F(MainDlgTest, StartingAtLoginWritesTheUsersOwnEntry)
{
  // The user's own autostart entry lives under the config home.
  const QString Entry =
      qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/autostart/example.brenholt.movanto.desktop");
  TMainDlg& D = Create();
  EXPECT_FALSE(Control<QCheckBox>(D, "cbAutostart")->isChecked());
  EXPECT_TRUE(Control<QCheckBox>(D, "cbAutostart")->isEnabled());
  Control<QCheckBox>(D, "cbAutostart")->click();
  EXPECT_TRUE(Control<QCheckBox>(D, "cbAutostart")->isChecked());
  EXPECT_TRUE(TTempDir::Read(Entry).contains("Exec=")) << "the user's own entry";
  Control<QCheckBox>(D, "cbAutostart")->click();
  EXPECT_FALSE(QFile::exists(Entry));
  // Toggled as assistive tools do it, through the accessibility interface.
  QAccessibleInterface* Box = QAccessible::queryAccessibleInterface(Control<QCheckBox>(D, "cbAutostart"));
  ASSERT_TRUE(Box && Box->actionInterface());
  // The accessibility toggle changes only the check state, yet the entry appears, so the file
  // follows the state change.
  Box->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  EXPECT_TRUE(Control<QCheckBox>(D, "cbAutostart")->isChecked());
  EXPECT_TRUE(QFile::exists(Entry)) << "the state change writes the entry, not only a click";
  Box->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  EXPECT_FALSE(QFile::exists(Entry));

  // a folder that can't be written: a message, and the box tells the truth
  TMessagesGuard Messages;
  // Replaces the autostart folder with a plain file of the same name, so the entry cannot be
  // written there.
  QFile::remove(Entry);
  QDir().rmpath(QFileInfo(Entry).absolutePath());
  QFile Blocker(QFileInfo(Entry).absolutePath());
  ASSERT_TRUE(Blocker.open(QIODevice::WriteOnly));
  Blocker.close();
  Control<QCheckBox>(D, "cbAutostart")->click();
  // The box falls back to unchecked and one message is shown.
  EXPECT_FALSE(Control<QCheckBox>(D, "cbAutostart")->isChecked());
  ASSERT_EQ(Messages.Boxes.Shown.size(), 1);
  // Removes the blocking file so that TearDown can clear the config home.
  QFile::remove(Blocker.fileName());
}

TEST_F(MainDlgTest, StartingAtLoginCanBeLockedByTheRightsFile)
{
  // AllowAutostartChange=0 disables the box and gives it the admin tool tip.
  FProgram.Write(
      QStringLiteral("SettingsA.ini"),
      TVyMemIniFile::EncodeText(QStringLiteral("[Rights]\r\nAllowAutostartChange=0\r\n"), TIniEncoding::Utf16LE));
  TMainDlg& D = Create();
  EXPECT_FALSE(Control<QCheckBox>(D, "cbAutostart")->isEnabled());
  EXPECT_EQ(Control<QCheckBox>(D, "cbAutostart")->toolTip(), QStringLiteral("Einstellung gesperrt vom Admin."));
}

TEST_F(MainDlgTest, ChecksCountsAndSavedSettings)
{
  TMainDlg& D = Create();
  EXPECT_EQ(Control<QLabel>(D, "lCountActivePause")->text(),
            QStringLiteral("3 von 3 Übungen für die Zeitsteuerung ausgewählt"));
  // Count labels give checked items out of all items: every exercise is checked at the first
  // start.
  EXPECT_EQ(Control<QLabel>(D, "lCountRedizarud")->text(), QStringLiteral("1 von 1 Redizarudn ausgewählt"));
  QTreeWidget* L = List(TMainDlg::piActivePause);
  L->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
  // Changing another column's text must not count as a check change, so the count drops by one
  // only.
  L->topLevelItem(1)->setText(1, QStringLiteral("geändert"));  // not a check change
  EXPECT_EQ(Control<QLabel>(D, "lCountActivePause")->text(),
            QStringLiteral("2 von 3 Übungen für die Zeitsteuerung ausgewählt"));
  // With one of three unchecked, the active pause catalogue's OrderCount is at most 2.
  EXPECT_EQ(D.Catalogues().ActivePause.OrderCount() <= 2, true);
  EXPECT_TRUE(D.SettingsChanged());
  UD_SetPosition(Control<TUpDown>(D, "udIdleTime"), 7);
  D.SaveSettings();
  const QString Ini = TMainDlg::SettingsFileName();
  // The window is destroyed before the file is read, so the saved state is what gets checked.
  Dlg.reset();

  TVyIni Saved(Ini);
  EXPECT_EQ(Saved.ReadInteger(QStringLiteral("Settings"), QStringLiteral("IdleTime"), 0), 7);
  EXPECT_FALSE(Saved.ReadBool(QStringLiteral("Settings"), QStringLiteral("ShowHealthDisclaimer"), true));
  QStringList Keys;
  Saved.ReadSection(QStringLiteral("ActivePause"), Keys);
  // One key per active pause descriptor, three in all, of which exactly one is saved unchecked.
  EXPECT_EQ(Keys.size(), 3);
  int Unchecked = 0;
  for (const QString& K : Keys)
    Unchecked += Saved.ReadBool(QStringLiteral("ActivePause"), K, true) ? 0 : 1;
  EXPECT_EQ(Unchecked, 1);

  // A new window reads the check marks back, and the health notice stays marked as shown after the
  // first start.
  TMainDlg& Again = Create();  // the check mark comes back from the file
  EXPECT_EQ(Control<QLabel>(Again, "lCountActivePause")->text(),
            QStringLiteral("2 von 3 Übungen für die Zeitsteuerung ausgewählt"));
  EXPECT_FALSE(TVyIni(Ini).ReadBool(QStringLiteral("Settings"), QStringLiteral("ShowHealthDisclaimer"), true))
      << "no health notice at the second start";
}

// One save per change: minimising writes the file, the exit after it
// doesn't write it again.
TEST_F(MainDlgTest, SettingsAreSavedOncePerChange)
{
  TMainDlg& D = Create();
  UD_SetPosition(Control<TUpDown>(D, "udIdleTime"), 7);
  ASSERT_TRUE(D.SettingsChanged());
  D.SaveSettings();
  // Saving clears the changed flag.
  EXPECT_FALSE(D.SettingsChanged());
  const QString Ini = TMainDlg::SettingsFileName();
  // The settings file's inode, or 0 when stat fails; an unchanged number at the end shows that
  // neither the second save nor the exit wrote the file again.
  const auto Inode = [&] {
    struct stat St {};
    return ::stat(QFile::encodeName(Ini).constData(), &St) == 0 ? St.st_ino : 0;
  };
  const auto First = Inode();  // every write makes a new file
  // A 0 here would make the final comparison meaningless.
  ASSERT_NE(First, 0u);
  D.SaveSettings();
  Dlg.reset();
  EXPECT_EQ(Inode(), First);
}

// A settings path that can't be read is announced once at start, not by
// every part that reads it; a pipe there stays a pipe.
TEST_F(MainDlgTest, UnreadableSettingsShowOneBox)
{
  const QString Dir = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Brenholt/Movanto");
  // A folder named Settings.ini can be neither read nor written as a file.
  QDir().mkpath(Dir + QStringLiteral("/Settings.ini"));  // a folder in its place
  {
    TMessagesGuard Guard;
    TMainDlg& D = Create();
    D.SaveSettings();
    // One box in all, covering both the reading at start and the save.
    EXPECT_EQ(Guard.Boxes.Shown.size(), 1);
  }
  Dlg.reset();
  QDir(Dir).removeRecursively();
  QDir().mkpath(Dir);
  // A named pipe takes the file's place; one box must cover start and save, and the pipe must not
  // be replaced by a regular file.
  ASSERT_EQ(mkfifo(QFile::encodeName(Dir + QStringLiteral("/Settings.ini")).constData(), 0600), 0);
  {
    TMessagesGuard Guard;
    TMainDlg& D = Create();
    UD_SetPosition(Control<TUpDown>(D, "udIdleTime"), 7);
    D.SaveSettings();
    Dlg.reset();
    EXPECT_EQ(Guard.Boxes.Shown.size(), 1);
  }
  EXPECT_FALSE(QFileInfo(Dir + QStringLiteral("/Settings.ini")).isFile());
}

TEST_F(MainDlgTest, ExitAsksAndClosingOnlyHides)
{
  TMainDlg& D = Create();
  D.show();
  {
    TMessagesGuard Guard;
    // The scripted message boxes answer No to the exit question.
    Guard.Boxes.Answer(TMsgResult::No);
    Control<QAction>(D, "acExit")->trigger();
    ASSERT_EQ(Guard.Boxes.Shown.size(), 1);
    EXPECT_TRUE(Guard.Boxes.Shown[0].Text.startsWith(
        QStringLiteral("Wenn Sie Movanto beenden, werden keine Übungen mehr zeitgesteuert ausgeführt. Schließen "
                       "Sie nur das Fenster, bleibt Movanto im Infobereich")));
    EXPECT_TRUE(Guard.Boxes.Shown[0].Text.endsWith(QStringLiteral("\r\n\r\nMovanto wirklich beenden?")));
    // Return on the question keeps the program running.
    EXPECT_EQ(Guard.Boxes.Shown[0].Buttons, TMsgButtons::YesNoDefaultNo);
    EXPECT_TRUE(D.isVisible());  // "Nein" keeps the window as it was
    // and "Beenden" is forgotten: closing asks no more (below)
    // Without a notification area (as here) closing minimises to the task
    // bar, and the user is told why once.
    ASSERT_FALSE(Control<TTrayIcon>(D, "TrayIcon")->Available());
    // Without a notification area the first close shows one explanation, a second close shows
    // none, and the scheduler keeps running.
    D.close();
    ASSERT_EQ(Guard.Boxes.Shown.size(), 2);
    EXPECT_TRUE(Guard.Boxes.Shown[1].Text.contains(QStringLiteral("keinen Infobereich")));
    D.close();
    EXPECT_EQ(Guard.Boxes.Shown.size(), 2);
    EXPECT_TRUE(D.Scheduler().IsRunning());
  }
}

// The three number fields under German formats: plain numbers, arrows and
// keys that step within the range, and a number typed out of range that is
// set to the nearest allowed one with a hint instead of being cut unseen.
TEST_F(MainDlgTest, NumberFieldsStepTypeAndKeepTheirRange)
{
  // German default formats for this test; the scope guard restores the C locale even when an
  // assertion returns early.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const auto Restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
  TMainDlg& D = Create();
  D.show();
  // Start value, range and the scheduler value each field feeds. The interval starts at 150 within
  // 15..500, eye relaxing at 2 within 1..9, idle time at 20 within 1..99 and the away break at 10
  // within 5..60.
  struct {
    QLineEdit* Edit;
    TUpDown* UpDown;
    int Start, Min, Max;
    std::function<int()> SchedulerValue;
  } const Fields[] = {
      {Control<QLineEdit>(D, "eExerciseIntervall"), Control<TUpDown>(D, "udExerciseIntervall"), 150, 15, 500,
       [&] { return D.Scheduler().Settings().IntervalMinutes; }},
      {Control<QLineEdit>(D, "eEyeRelaxingAfter"), Control<TUpDown>(D, "udEyeRelaxingAfter"), 2, 1, 9,
       [&] { return D.Scheduler().Settings().EyeRelaxingAfter; }},
      {Control<QLineEdit>(D, "eIdleTime"), Control<TUpDown>(D, "udIdleTime"), 20, 1, 99,
       [&] { return D.Scheduler().Settings().IdleMinutes; }},
      {Control<QLineEdit>(D, "eAwayBreak"), Control<TUpDown>(D, "udAwayBreak"), 10, 5, 60,
       [&] { return D.Scheduler().Settings().AwayBreakMinutes; }},
  };
  for (const auto& F : Fields) {
    SCOPED_TRACE(F.Edit->accessibleName().toStdString());
    EXPECT_EQ(F.Edit->text(), QString::number(F.Start));
    EXPECT_GT(F.UpDown->width(), 8);  // arrows one can see and hit
    EXPECT_FALSE(F.Edit->accessibleName().isEmpty());

    F.Edit->setFocus();
    // Up steps by one and reaches the scheduler at once: 150 becomes 151.
    QTest::keyClick(F.Edit, Qt::Key_Up);
    EXPECT_EQ(F.Edit->text(), QString::number(F.Start + 1));
    EXPECT_EQ(F.SchedulerValue(), F.Start + 1);
    QTest::keyClick(F.Edit, Qt::Key_Down);
    // The Down key and a click near the bottom edge of the arrows each step down once: 151 becomes
    // 149.
    QTest::mouseClick(F.UpDown, Qt::LeftButton, {}, QPoint(F.UpDown->width() / 2, F.UpDown->height() - 2));
    EXPECT_EQ(F.Edit->text(), QString::number(F.Start - 1));
    // Sixty page-ups go beyond every field's range, so the value must end clamped at Max.
    for (int I = 0; I < 60; ++I)
      QTest::keyClick(F.Edit, Qt::Key_PageUp);
    EXPECT_EQ(F.Edit->text(), QString::number(F.Max));  // no step beyond the range

    F.Edit->selectAll();
    QTest::keyClicks(F.Edit, QStringLiteral("9999"));
    // Typed text is first cut to the field's maxLength.
    EXPECT_EQ(F.Edit->text(), QStringLiteral("9999").left(F.Edit->maxLength()));
    // Leaving the field clamps the value to Max and the hint names the limit, so 9999 becomes 500
    // for the interval.
    F.UpDown->FixAssociate();  // leaving the field
    EXPECT_EQ(F.Edit->text(), QString::number(F.Max));
    EXPECT_TRUE(F.UpDown->LastHint().contains(QString::number(F.Max))) << F.UpDown->LastHint().toStdString();
    F.Edit->clear();
    // 0 is below every field's Min, so it is raised to Min, which the scheduler also receives.
    QTest::keyClicks(F.Edit, QStringLiteral("0"));
    F.UpDown->FixAssociate();
    EXPECT_EQ(F.Edit->text(), QString::number(F.Min));
    EXPECT_EQ(F.SchedulerValue(), F.Min);
    QTest::keyClicks(F.Edit, QStringLiteral(".,-"));  // no separators or signs
    EXPECT_EQ(F.Edit->text(), QString::number(F.Min));
  }
}

// Return on a focused push button clicks it, as Space does.
TEST_F(MainDlgTest, ReturnClicksTheFocusedButton)
{
  TMainDlg& D = Create();
  int Opened = 0;
  // The hook counts its calls and opens nothing; Return and then Enter must each click once.
  D.Hooks().ShowOwnFoldersDialog = [&](TSettings&) {
    ++Opened;
    return false;
  };
  D.show();
  QApplication::setActiveWindow(&D);
  Control<QPushButton>(D, "btnSettings")->setFocus(Qt::TabFocusReason);
  QTest::keyClick(Control<QPushButton>(D, "btnSettings"), Qt::Key_Return);
  EXPECT_EQ(Opened, 1);
  QTest::keyClick(Control<QPushButton>(D, "btnSettings"), Qt::Key_Enter);
  EXPECT_EQ(Opened, 2);
}

// The countdown repaints only the characters that changed, and a screen
// reader reads its title with the time left.
TEST_F(MainDlgTest, CountdownRepaintsItsDigitsAndIsReadOut)
{
  TMainDlg& D = Create();
  D.show();
  // The seconds change between the two ticks.
  D.Scheduler().Tick();
  const QString Before = Control<TCountdownLabel>(D, "lCountDown")->text();
  D.Scheduler().Tick();
  ASSERT_NE(Control<TCountdownLabel>(D, "lCountDown")->text(), Before);
  const QFontMetrics FM(Control<TCountdownLabel>(D, "lCountDown")->font());
  // The repainted area must be no wider than two digits plus 4 pixels, so only the changed seconds
  // were repainted.
  EXPECT_LE(Control<TCountdownLabel>(D, "lCountDown")->LastUpdate().width(),
            FM.horizontalAdvance(QStringLiteral("00")) + 4);
  QAccessibleInterface* A = QAccessible::queryAccessibleInterface(Control<TCountdownLabel>(D, "lCountDown"));
  ASSERT_NE(A, nullptr);
  // The accessible name is a fixed German prefix followed by the visible time.
  EXPECT_EQ(A->text(QAccessible::Name), QStringLiteral("Verbleibende Zeit bis zur nächsten Übung: ") +
                                            Control<TCountdownLabel>(D, "lCountDown")->text());
  // Hidden in the tray, the text follows without being measured for a repaint.
  const QString Visible = Control<TCountdownLabel>(D, "lCountDown")->text();
  D.hide();
  D.Scheduler().Tick();
  EXPECT_NE(Control<TCountdownLabel>(D, "lCountDown")->text(), Visible);
  // While the window is hidden the text changes, but no repaint area is recorded.
  EXPECT_TRUE(Control<TCountdownLabel>(D, "lCountDown")->LastUpdate().isNull());
}

// The window sits in the middle of the screen's free area and is a frame to
// screen readers; a keyboard user turning to the program while the prompter
// is up is sent to the prompter.
TEST_F(MainDlgTest, CentredFrameAndRestoreGoesToThePrompter)
{
  TMainDlg& D = Create();
  D.show();
  const QRect Free = D.screen()->availableGeometry();
  // The window's centre must lie within 4 pixels (Manhattan distance) of the centre of the
  // screen's free area.
  EXPECT_LE((D.geometry().center() - Free.center()).manhattanLength(), 4);
  QAccessibleInterface* A = QAccessible::queryAccessibleInterface(&D);
  ASSERT_NE(A, nullptr);
  EXPECT_EQ(A->role(), QAccessible::Window);

  TPrompterDlg Prompter;
  Prompter.show();
  D.hide();
  // With a prompter open, restoring from the tray leaves the main window hidden and puts the focus
  // on the prompter's first button.
  D.RestoreFromTray();
  EXPECT_FALSE(D.isVisible());  // the prompter is answered first
  EXPECT_EQ(Prompter.focusWidget(), Prompter.Button1);
}

// The timer page shows the settings record and writes a change back into
// it; the scheduler takes its interval from the record. A rights file whose
// fixed interval is not a number locks the field at the default.
TEST_F(MainDlgTest, TimerPageEditsTheSettingsAndABadFixedIntervalLocks)
{
  WriteSettings(QStringLiteral("[Settings]\r\nExerciseIntervall=200\r\nIdleTime=33\r\n"));
  {
    TMainDlg& D = Create();
    EXPECT_EQ(Control<QLineEdit>(D, "eExerciseIntervall")->text(), QStringLiteral("200"));
    EXPECT_EQ(Control<QLineEdit>(D, "eIdleTime")->text(), QStringLiteral("33"));
    EXPECT_EQ(D.Scheduler().Settings().IntervalMinutes, 200);
    // A new interval restarts the countdown in full: 90 minutes give 5400 seconds.
    UD_SetPosition(Control<TUpDown>(D, "udExerciseIntervall"), 90);
    EXPECT_EQ(D.Settings().ExerciseIntervall, 90);
    EXPECT_EQ(D.Scheduler().Settings().IntervalMinutes, 90);
    EXPECT_EQ(D.Scheduler().SecondsToGo(), 90 * 60);  // a new interval starts in full
    // Another field leaves the countdown at 5400.
    UD_SetPosition(Control<TUpDown>(D, "udIdleTime"), 7);
    EXPECT_EQ(D.Settings().IdleTime, 7);
    EXPECT_EQ(D.Scheduler().SecondsToGo(), 90 * 60);  // another field leaves the countdown alone
    D.SaveSettings();
    TVyIni Saved(TMainDlg::SettingsFileName());
    EXPECT_EQ(Saved.ReadInteger(QStringLiteral("Settings"), QStringLiteral("ExerciseIntervall"), 0), 90);
    Dlg.reset();
  }
  // "60abc" is not a number, so the field is locked at the default 150, which the scheduler also
  // uses.
  FProgram.Write(
      QStringLiteral("SettingsA.ini"),
      TVyMemIniFile::EncodeText(QStringLiteral("[Rights]\r\nFixedInterval=60abc\r\n"), TIniEncoding::Utf16LE));
  TMainDlg& D = Create();
  EXPECT_FALSE(Control<QLineEdit>(D, "eExerciseIntervall")->isEnabled());
  EXPECT_FALSE(Control<QLabel>(D, "lAdminLocked")->isHidden());
  EXPECT_EQ(Control<QLineEdit>(D, "eExerciseIntervall")->text(), QStringLiteral("150"));
  EXPECT_EQ(D.Scheduler().Settings().IntervalMinutes, 150);
  // Empties the rights file again.
  FProgram.Write(QStringLiteral("SettingsA.ini"), QByteArray());
}

TEST_F(MainDlgTest, ConsiderateBreaksRoundTripAndTheirLocks)
{
  // Each row holds the rights text, the saved settings text, the expected check and enabled states
  // of three boxes, the away-break field text and the minutes in force. An unchecked away break
  // shows the saved 99 clamped to 60 but puts 0 in force. FixedAwayBreakMinutes=0 locks the box
  // unchecked with the default 10 shown.
  struct {
    const char* Rights;
    const char* Saved;
    bool Hold, HoldEnabled, Dim, DimEnabled, Away, AwayEnabled;
    const char* Minutes;
    int InForce;  // the scheduler's break minutes
  } const Cases[] = {
      {"", "", true, true, true, true, true, true, "10", 10},
      {"", "HoldForFullScreen=0\r\nDimOtherScreens=0\r\nAwayCountsAsBreak=1\r\nAwayBreakMinutes=25\r\n", false, true,
       false, true, true, true, "25", 25},
      {"", "AwayCountsAsBreak=0\r\nAwayBreakMinutes=99\r\n", true, true, true, true, false, true, "60", 0},
      {"FixedHoldForFullScreen=1\r\nFixedDimOtherScreens=0\r\nFixedAwayBreakMinutes=30\r\n",
       "HoldForFullScreen=0\r\nDimOtherScreens=1\r\nAwayBreakMinutes=12\r\n", true, false, false, false, true, false,
       "30", 30},
      {"FixedAwayBreakMinutes=0\r\n", "", true, true, true, true, false, false, "10", 0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.Rights) + "|" + C.Saved);
    FProgram.Write(
        QStringLiteral("SettingsA.ini"),
        TVyMemIniFile::EncodeText(QStringLiteral("[Rights]\r\n") + QString::fromUtf8(C.Rights), TIniEncoding::Utf16LE));
    WriteSettings(QStringLiteral("[Settings]\r\n") + QString::fromUtf8(C.Saved));
    TMainDlg& D = Create();
    EXPECT_EQ(Control<QCheckBox>(D, "cbHoldForFullScreen")->isChecked(), C.Hold);
    EXPECT_EQ(Control<QCheckBox>(D, "cbHoldForFullScreen")->isEnabled(), C.HoldEnabled);
    EXPECT_EQ(Control<QCheckBox>(D, "cbDimOtherScreens")->isChecked(), C.Dim);
    EXPECT_EQ(Control<QCheckBox>(D, "cbDimOtherScreens")->isEnabled(), C.DimEnabled);
    EXPECT_EQ(Control<QCheckBox>(D, "cbAwayBreak")->isChecked(), C.Away);
    EXPECT_EQ(Control<QCheckBox>(D, "cbAwayBreak")->isEnabled(), C.AwayEnabled);
    EXPECT_EQ(Control<QLineEdit>(D, "eAwayBreak")->text(), QString::fromUtf8(C.Minutes));
    EXPECT_EQ(D.Scheduler().Settings().AwayBreakMinutes, C.InForce);
    EXPECT_EQ(D.Settings().DimsOtherScreens(), C.Dim);  // what the exercise window reads
    // Loading alone must not mark the settings as changed.
    EXPECT_FALSE(D.SettingsChanged());

    // The user's own choice goes to the file; a locked one stays as it was.
    TVyIni Before(TMainDlg::SettingsFileName());
    // The hold value saved before any change, compared at the end when the rights lock the box.
    const bool HoldBefore = Before.ReadBool(QStringLiteral("Settings"), QStringLiteral("HoldForFullScreen"), true);
    if (C.AwayEnabled) {
      Control<QCheckBox>(D, "cbAwayBreak")->click();
      UD_SetPosition(Control<TUpDown>(D, "udAwayBreak"), 45);
      // The click toggled the box: one that was checked is now off, leaving 0 minutes in force,
      // and one that was off now puts the 45 in force.
      EXPECT_EQ(D.Scheduler().Settings().AwayBreakMinutes, C.Away ? 0 : 45);
    }
    if (C.HoldEnabled)
      Control<QCheckBox>(D, "cbHoldForFullScreen")->click();
    D.SaveSettings();
    const QString Ini = TMainDlg::SettingsFileName();
    Dlg.reset();
    TVyIni Saved(Ini);
    const QString S = QStringLiteral("Settings");
    // The toggled value when the box was enabled; otherwise the earlier file value, unchanged.
    EXPECT_EQ(Saved.ReadBool(S, QStringLiteral("HoldForFullScreen"), true), C.HoldEnabled ? !C.Hold : HoldBefore);
    if (C.AwayEnabled) {
      EXPECT_EQ(Saved.ReadBool(S, QStringLiteral("AwayCountsAsBreak"), true), !C.Away);
      EXPECT_EQ(Saved.ReadInteger(S, QStringLiteral("AwayBreakMinutes"), 0), 45);
    }
    // Empties the rights and removes the settings so that each row starts only from its own text.
    FProgram.Write(QStringLiteral("SettingsA.ini"), QByteArray());
    QFile::remove(Ini);
  }
}

TEST_F(MainDlgTest, ThePrompterWaitsForFullScreenButManualExercisesDoNot)
{
  TFakeDoNotDisturb Desktop;
  SetDoNotDisturbSource(&Desktop);
  WriteSettings(QStringLiteral("[Settings]\r\nExerciseIntervall=15\r\n"));
  TMainDlg& D = Create();
  Ticks(10);
  // The source is not asked before the countdown is due.
  EXPECT_EQ(Desktop.Asked(), 0);
  const int TimeSize = Control<TCountdownLabel>(D, "lCountDown")->font().pointSize();
  Desktop.SetReason(QStringLiteral("Vollbild"));
  D.Scheduler().SetSecondsToGo(1);
  // Due while a reason is set: after 20 ticks there is still no prompt, and both the countdown and
  // the tray show the reason.
  Ticks(20);
  EXPECT_TRUE(Prompts.isEmpty());
  EXPECT_EQ(Control<TCountdownLabel>(D, "lCountDown")->text(), QStringLiteral("wartet (Vollbild)"));
  EXPECT_EQ(Control<TTrayIcon>(D, "TrayIcon")->Hint(), QStringLiteral("Movanto 3.5 - wartet (Vollbild)"));
  Desktop.SetReason(QStringLiteral("Nicht stören"));
  // The reason is asked again only every HoldRecheckSeconds ticks, so that many ticks pass before
  // the new text appears.
  Ticks(TBreakScheduler::HoldRecheckSeconds);
  EXPECT_EQ(Control<TCountdownLabel>(D, "lCountDown")->text(), QStringLiteral("wartet (Nicht stören)"));
  // The longer text must fit within the label's width.
  EXPECT_LE(QFontMetrics(Control<TCountdownLabel>(D, "lCountDown")->font())
                .horizontalAdvance(Control<TCountdownLabel>(D, "lCountDown")->text()),
            Control<TCountdownLabel>(D, "lCountDown")->width());
  Desktop.SetReason(QStringLiteral("Vollbild"));
  Ticks(TBreakScheduler::HoldRecheckSeconds);

  // By hand: shown at once; a Redizarud leaves the waiting as it was.
  List(TMainDlg::piRedizarud)->setCurrentItem(List(TMainDlg::piRedizarud)->topLevelItem(0));
  // A Redizarud started by hand is shown at once, and the prompter keeps waiting.
  QTest::keyClick(List(TMainDlg::piRedizarud), Qt::Key_Return);
  EXPECT_EQ(Shown, QList<TExerciseType>{etRedizarud});
  EXPECT_TRUE(D.Scheduler().PrompterWaiting());
  // A random active pause ends the wait: after one more tick the countdown stands at 899 seconds
  // and the normal font size is back.
  Control<QPushButton>(D, "btnRandomActivePause")->click();
  EXPECT_EQ(Shown.last(), etActivePause);
  Ticks(1);
  EXPECT_FALSE(D.Scheduler().PrompterWaiting());
  EXPECT_EQ(D.Scheduler().SecondsToGo(), 15 * 60 - 1);
  EXPECT_EQ(Control<TCountdownLabel>(D, "lCountDown")->font().pointSize(), TimeSize)
      << "the time has its large font back";

  // Switched off on the timer page: the full screen no longer counts.
  Control<QCheckBox>(D, "cbHoldForFullScreen")->click();
  D.Scheduler().SetSecondsToGo(1);
  Ticks(1);
  EXPECT_EQ(Prompts.size(), 1);
}

// "Hilfe" opens one help window beside the main window and brings it forward
// again; without the help pages the user is told, nothing opens.
TEST_F(MainDlgTest, HelpOpensOneWindowOrTellsTheFileIsMissing)
{
  TMainDlg& D = Create();
  QAction* Help = Control<QAction>(D, "acHelp");
  {
    TMessagesGuard Guard;
    // Without Hilfe/index.html, one message names the path and no help window is created.
    Help->trigger();
    ASSERT_EQ(Guard.Boxes.Shown.size(), 1);
    EXPECT_TRUE(Guard.Boxes.Shown[0].Text.contains(QStringLiteral("Hilfe/index.html")));
    EXPECT_EQ(D.findChild<THelpWindow*>(), nullptr);
  }
  FProgram.Write(QStringLiteral("Hilfe/index.html"), QByteArray("<html><body>Hilfe</body></html>"));
  Help->trigger();
  auto* Window = Control<THelpWindow>(D, "HelpWindow");
  EXPECT_TRUE(Window->isVisible());
  EXPECT_EQ(Window->windowTitle(), QStringLiteral("Movanto – Hilfe"));
  Window->close();
  // Triggering again after closing shows the same single window rather than a second one.
  Help->trigger();
  EXPECT_EQ(D.findChildren<THelpWindow*>().size(), 1);
  EXPECT_TRUE(Window->isVisible());
}

// "Pausieren" in the tray menu and under the Pause button: the countdown and
// the tray's hint say until when, a restart keeps the pause, "Fortsetzen"
// ends it.
TEST_F(MainDlgTest, APauseForAWhileFromTheTrayMenuOutlivesARestart)
{
  // A fake clock at 09:00, so a 30-minute pause ends at 09:30.
  TFakeClock Clock(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
  WriteSettings(QStringLiteral("[Settings]\r\nExerciseIntervall=15\r\n"));
  TMainDlg& D = Create();
  auto* Button = D.findChild<QToolButton*>(QStringLiteral("btnTimedPause"));
  ASSERT_TRUE(Button && Button->menu());
  auto* Menu = Control<QMenu>(D, "popTray")->findChild<QMenu*>(QStringLiteral("mnTimedPause"));
  ASSERT_TRUE(Menu);
  QStringList Items;
  for (QAction* A : Menu->actions())
    if (!A->isSeparator())
      Items << A->text();
  // The menu offers four pause lengths and the end of the pause; separators are left out.
  EXPECT_EQ(Items, (QStringList{"30 Minuten", "1 Stunde", "2 Stunden", "bis morgen", "Fortsetzen"}));

  Menu->findChild<QAction*>(QStringLiteral("acPause30"))->trigger();
  EXPECT_EQ(Control<TCountdownLabel>(D, "lCountDown")->text(), QStringLiteral("pausiert bis 09:30"));
  auto* TaskIcon = Control<QSystemTrayIcon>(D, "TaskIcon");
  EXPECT_TRUE(TaskIcon->toolTip().endsWith(QStringLiteral("pausiert bis 09:30"))) << TaskIcon->toolTip().toStdString();
  const int Stood = D.Scheduler().SecondsToGo();
  // Thirty ticks leave the countdown where the pause froze it.
  Ticks(30);
  EXPECT_EQ(D.Scheduler().SecondsToGo(), Stood);

  Dlg.reset();  // the program ends and starts again
  TMainDlg& Again = Create();
  // The new window reads the pause back and shows the same end time.
  EXPECT_EQ(Control<TCountdownLabel>(Again, "lCountDown")->text(), QStringLiteral("pausiert bis 09:30"));
  // "Fortsetzen" ends the pause, so the scheduler no longer stands still.
  Control<QMenu>(Again, "popTray")->findChild<QAction*>(QStringLiteral("acPauseEnd"))->trigger();
  EXPECT_EQ(Again.Scheduler().StandsStill(), TBreakScheduler::ssNone);
  EXPECT_NE(Control<TCountdownLabel>(Again, "lCountDown")->text(), QStringLiteral("pausiert bis 09:30"));

  Dlg.reset();
  EXPECT_EQ(Create().Scheduler().StandsStill(), TBreakScheduler::ssNone) << "ended early: not kept";
}
