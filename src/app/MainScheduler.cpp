// The break scheduler of the main window: the countdown that stands still
// while the user is away, the choice between active pause and eye relaxing,
// the prompter and the exercise window.
#include "app/Main.h"

#include "app/SettingsObj.h"
#include "platform/UpDown.h"
#include "presentation/Prompter.h"
#include "util/VYMessages.h"
#include "util/VYUtil.h"
#include "util/VYUtilWin.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSystemTrayIcon>
#include <QCoreApplication>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {
// Image 1 gives the play icon, used while the timer is paused to offer "Weiter". Any other value
// gives the pause icon.
QIcon ActionIcon(int Image)
{
  return QIcon(AppDirAnd(Image == 1 ? QStringLiteral("Data/Images/action_play_24.png")
                                    : QStringLiteral("Data/Images/action_pause_24.png")));
}

// A style sheet colours the status shape. StartTimer clears it and removes the frame once the
// timer runs.
void PaintShape(QFrame* Shape, const QColor& Brush)
{
  Shape->setStyleSheet(QStringLiteral("QFrame { background-color: %1; border: 1px solid #808000; }")
                           .arg(Brush.name()));
}
}

// Counts check marks in the list view rather than in the catalogue, so the answer follows what the
// user has ticked.
bool TMainDlg::HasTimedActivePauses() const { return LV_CheckCount(Pages[piActivePause].ListView) > 0; }

bool TMainDlg::HasTimedEyeRelaxings() const { return LV_CheckCount(Pages[piEyeRelaxing].ListView) > 0; }

bool TMainDlg::HasExercises() const { return HasTimedActivePauses() || HasTimedEyeRelaxings(); }

// The up-down holds minutes. Example: 20 becomes 1200 seconds.
void TMainDlg::ResetSecondsToGo() { SecondsToGo = udExerciseIntervall->Position() * 60; }

void TMainDlg::StartTimer(bool Start)
{
  // While StartUp is set, both starting and stopping are ignored.
  if (StartUp)
    return;
  if (Start) {
    // Starting needs three things: the timer not already running, at least one ticked exercise,
    // and the "Zeitsteuerung aktiv" box checked. If any is missing, the code falls through to the
    // paused/off display below.
    if (!IsRunning && HasExercises() && cbTimerActive->isChecked()) {
      IsRunning = true;
      acTogglePause->setIcon(ActionIcon(0));
      acTogglePause->setText(QStringLiteral("Pause"));
      acTogglePause->setEnabled(true);
      shpNotRunning->setStyleSheet(QString());
      shpNotRunning->setFrameShape(QFrame::NoFrame);
      Timer->start();
      // The first tick runs immediately, so the countdown appears without waiting a second.
      TimerTimer();
    }
  } else if (IsRunning) {
    IsRunning = false;
    Timer->stop();
  }
  if (!IsRunning) {
    // The check box separates the two idle states. Checked means paused: yellow, with "Weiter"
    // enabled. Unchecked means off: red, with the action disabled.
    if (cbTimerActive->isChecked()) {
      TimeToGoStr = QStringLiteral("Timer pausiert!");
      acTogglePause->setIcon(ActionIcon(1));
      acTogglePause->setText(QStringLiteral("Weiter"));
      acTogglePause->setEnabled(true);
      PaintShape(shpNotRunning, Qt::yellow);
    } else {
      TimeToGoStr = QStringLiteral("Timer ist aus!");
      acTogglePause->setIcon(ActionIcon(0));
      acTogglePause->setText(QStringLiteral("Aus"));
      acTogglePause->setEnabled(false);
      PaintShape(shpNotRunning, Qt::red);
    }
    lCountDown->setText(TimeToGoStr);
    // Resetting the counter means the next tray-hint refresh comes ten ticks after the timer
    // resumes.
    FLastHintUpdate = 0;
    if (TaskIcon)
      TaskIcon->setToolTip(TrayHint());
  }
  btnTogglePause->setDefaultAction(acTogglePause);
}

void TMainDlg::acTogglePauseExecute()
{
  // Without any ticked exercise the timer could not start, so an error names both tabs instead.
  if (HasExercises()) {
    StartTimer(!IsRunning);
    return;
  }
  ShowErrorMsg(QStringLiteral("Es sind keine Übungen für den zeitgesteuerten Start ausgewählt.\r\n\r\nMarkieren Sie "
                              "bitte mindestens eine Übung auf dem Register \"%1\" oder \"%2\".")
                   .arg(pcMain->tabText(piActivePause), pcMain->tabText(piEyeRelaxing)));
}

void TMainDlg::cbTimerActiveClick()
{
  SettingsChanged = true;
  StartTimer(cbTimerActive->isChecked());
}

QString TMainDlg::TrayHint() const { return windowTitle() + QStringLiteral(" - ") + TimeToGoStr; }

void TMainDlg::TimerTimer()
{
  if (!IsRunning)
    return;
  // The countdown only moves while the user has been idle no longer than the idle setting.
  // Example: with 5 minutes, after 301 idle seconds the label shows "inaktiv" and the count stands
  // still.
  if (SecondsIdle() <= quint32(udIdleTime->Position()) * 60u) {
    --SecondsToGo;
    TimeToGoStr = FormatDateTimeVY(QStringLiteral("HH:NN:SS"), SecondsToTime(std::max(SecondsToGo, 0)));
  } else {
    TimeToGoStr = QStringLiteral("inaktiv");
  }
  lCountDown->setText(TimeToGoStr);
  // The tray hint is refreshed every ten seconds: a new hint is a message to
  // the desktop's tray, and the program runs all day.
  if (TaskIcon && (++FLastHintUpdate >= 10 || SecondsToGo <= 0)) {
    FLastHintUpdate = 0;
    TaskIcon->setToolTip(TrayHint());
  }
  if (SecondsToGo > 0)
    return;

  // The timer stops while the prompter and exercise run. The guard restarts it only if the timer
  // is still marked as running, since the user may have paused it in the meantime.
  Timer->stop();
  const auto Restart = qScopeGuard([this] {
    if (IsRunning)
      Timer->start();
  });
  // An eye relaxing is due once the active-pause count reaches the setting (example: setting 3,
  // after three active pauses), or whenever no active pause is ticked. A declined prompter changes
  // neither the count nor the countdown.
  const bool EyeDue = HasTimedEyeRelaxings() &&
                      (ActivePauseCount >= udEyeRelaxingAfter->Position() || !HasTimedActivePauses());
  if (EyeDue) {
    if (ShowPrompter(false)) {
      ActivePauseCount = 0;
      PlayNextExercise(EyeRelaxing());
    }
  } else if (HasTimedActivePauses() && ShowPrompter(true)) {
    ++ActivePauseCount;
    PlayNextExercise(ActivePause());
  }
  // This immediate tick shows the reset countdown, and refreshes the tray hint, as soon as an
  // exercise ends.
  if (HasExercises())
    TimerTimer();
}

bool TMainDlg::ShowPrompter(bool ActivePause)
{
  // Prompter sounds are numbered from 1, one above the group's item index.
  auto PlaySound = [this] { rgPrompterSound->PlayPrompterSound(rgPrompterSound->ItemIndex() + 1); };
  if (Hooks.ShowPrompter) {
    PlaySound();
    return Hooks.ShowPrompter(ActivePause, SecondsToGo);
  }
  return TPrompterDlg::Execute(PlaySound, SecondsToGo);
}

// Returns null when the list offers no index. A chosen exercise marks the settings as changed, so
// the next save writes the exercise lists too.
TExercise* TMainDlg::GetNextExercise(TExerciseList& ExerciseList)
{
  const int Index = ExerciseList.GetNextExerciseIndex();
  if (Index < 0)
    return nullptr;
  SettingsChanged = true;
  return ExerciseList[Index];
}

bool TMainDlg::PlayNextExercise(TExerciseList& ExerciseList)
{
  TExercise* Exercise = GetNextExercise(ExerciseList);
  if (!Exercise)
    return false;
  ShowExercise(Exercise);
  // A Redizarud leaves the countdown unchanged; other types restart the full interval.
  if (Exercise->ExerciseType() != etRedizarud)
    ResetSecondsToGo();
  return true;
}

void TMainDlg::ShowExercise(TExercise* Exercise)
{
  QCoreApplication::processEvents();
  if (!Hooks.ShowExerciseWindow || !Exercise)
    return;
  // A Redizarud is given the Redizarud sound list; every other type gets the exercise sound list.
  TExerciseList* Sound =
      Exercise->ExerciseType() == etRedizarud ? &FCatalogues->RedizarudSound : &FCatalogues->ExerciseSound;
  Hooks.ShowExerciseWindow(Exercise, *FSettings, Sound,
                           [this](QObject* Sender, TExerciseType Type, TExercise*& AExercise) {
                             EvGetNextExercise(Sender, Type, AExercise);
                           });
}

void TMainDlg::EvGetNextExercise(QObject*, TExerciseType ExerciseType, TExercise*& AExercise)
{
  // For any other type, or an empty list, AExercise is left as the caller passed it.
  TExerciseList* List = ExerciseType == etActivePause   ? &ActivePause()
                        : ExerciseType == etEyeRelaxing ? &EyeRelaxing()
                        : ExerciseType == etFitnessTip  ? &FitnessTip()
                                                        : nullptr;
  if (!List)
    return;
  if (TExercise* Next = GetNextExercise(*List))
    AExercise = Next;
}

// Stops the ticks without clearing IsRunning. The returned state is meant for ResumeAfterPause,
// which restarts the timer only if it ran before and is still marked as running.
bool TMainDlg::PauseIntern()
{
  const bool WasRunning = IsRunning;
  Timer->stop();
  return WasRunning;
}

void TMainDlg::ResumeAfterPause(bool WasRunning)
{
  if (WasRunning && IsRunning)
    Timer->start();
}

void TMainDlg::NumberFieldChanged(QLineEdit* Field)
{
  // Only a change to the interval restarts the countdown. Example: 20 changed to 30 sets 1800
  // seconds at once.
  if (Field == eExerciseIntervall)
    ResetSecondsToGo();
  SettingsChanged = true;
}
