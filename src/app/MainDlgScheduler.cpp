// The main window's side of the break scheduler: it shows the scheduler's
// state (the countdown, the pause button), answers its calls for the
// prompter and the exercise window, and hands the timer page's values to the
// settings record and from there to the scheduler.
#include "app/MainDlg.h"

#include "controls/CountdownLabel.h"
#include "controls/CountdownText.h"
#include "controls/UpDown.h"
#include "presentation/Prompter.h"
#include "storage/Settings.h"
#include "util/VYMessages.h"
#include "util/VYUtil.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QTabWidget>
#include <QToolButton>

namespace {
// The play (1) or pause (0) symbol in the sizes that ship. The dark pause
// bars take the button's text colour under a dark scheme.
QIcon ActionIcon(int Image, const QPalette& Palette)
{
  const QString Stem = Image == 1 ? QStringLiteral("action_play") : QStringLiteral("action_pause");
  const bool Tint = Image == 0 && Palette.color(QPalette::Button).lightness() < 128;
  QIcon Icon;
  for (int Size : {16, 24, 32, 48}) {
    QPixmap Pixmap(AppDirAnd(QStringLiteral("Data/Images/%1_%2.png").arg(Stem).arg(Size)));
    if (Tint && !Pixmap.isNull()) {
      QPainter P(&Pixmap);
      P.setCompositionMode(QPainter::CompositionMode_SourceIn);
      P.fillRect(Pixmap.rect(), Palette.color(QPalette::ButtonText));
    }
    Icon.addPixmap(Pixmap);
  }
  return Icon;
}

void PaintShape(QFrame* Shape, const QColor& Brush)
{
  Shape->setStyleSheet(QStringLiteral("QFrame { background-color: %1; border: 1px solid #808000; }").arg(Brush.name()));
}
}

void TMainDlg::ShowTimerState()
{
  const TBreakScheduler::TState State = FScheduler->State();
  if (State == TBreakScheduler::ssCreating)
    return;
  if (State == TBreakScheduler::ssRunning) {
    acTogglePause->setIcon(ActionIcon(0, palette()));
    acTogglePause->setText(QStringLiteral("Pause"));
    acTogglePause->setEnabled(true);
    shpNotRunning->setStyleSheet(QString());
    shpNotRunning->setFrameShape(QFrame::NoFrame);
    lCountDown->setPalette(QPalette());  // the window's text colour
  } else {
    const bool Paused = State == TBreakScheduler::ssPaused;
    acTogglePause->setIcon(ActionIcon(Paused ? 1 : 0, palette()));
    acTogglePause->setText(Paused ? QStringLiteral("Weiter") : QStringLiteral("Aus"));
    acTogglePause->setEnabled(Paused);
    PaintShape(shpNotRunning, Paused ? Qt::yellow : Qt::red);
    // Yellow and red are the design's own colours: black text on them, also
    // under a dark scheme.
    QPalette Pal = lCountDown->palette();
    Pal.setColor(QPalette::WindowText, Qt::black);
    lCountDown->setPalette(Pal);
    SetCountdownText(CountdownText(*FScheduler));
  }
  // Rebound, so that the button shows the action's new caption and image.
  btnTogglePause->setDefaultAction(acTogglePause);
}

void TMainDlg::SetCountdownText(const QString& Text)
{
  lCountDown->setText(Text);
  // The label has a fixed width: a longer text than the time ("wartet
  // (Nicht stören)") gets a smaller font; the time keeps the large one.
  if (FCountdownPointSize == 0)
    FCountdownPointSize = lCountDown->font().pointSize();
  int Size = FCountdownPointSize;
  if (Text.size() > 8) {
    QFont F = lCountDown->font();
    F.setPointSize(Size);
    while (Size > 8 && QFontMetrics(F).horizontalAdvance(Text) > lCountDown->width())
      F.setPointSize(--Size);
  }
  if (lCountDown->font().pointSize() != Size) {
    QFont F = lCountDown->font();
    F.setPointSize(Size);
    lCountDown->setFont(F);
  }
}

void TMainDlg::ShowCountdown() { SetCountdownText(CountdownText(*FScheduler)); }

void TMainDlg::acTogglePauseExecute()
{
  if (FScheduler->TogglePause())
    return;
  ShowErrorMsg(QStringLiteral("Es sind keine Übungen für den zeitgesteuerten Start ausgewählt.\r\n\r\nMarkieren Sie "
                              "bitte mindestens eine Übung auf dem Register \"%1\" oder \"%2\".")
                   .arg(pcMain->tabText(piActivePause), pcMain->tabText(piEyeRelaxing)));
}

void TMainDlg::cbTimerActiveClick()
{
  FSettingsChanged = true;
  FSettings->TimerActive = cbTimerActive->isChecked();
  FScheduler->Configure(*FSettings);
  FScheduler->Start(FSettings->TimerActive);
}

TPrompterAnswer TMainDlg::AskPrompter(bool ActivePause)
{
  auto PlaySound = [this] { rgPrompterSound->PlayPrompterSound(rgPrompterSound->ItemIndex() + 1); };
  if (FHooks.PrepareExerciseWindow)
    FHooks.PrepareExerciseWindow(true, 0);
  TPrompterAnswer Answer;
  if (FHooks.ShowPrompter) {
    PlaySound();
    Answer = FHooks.ShowPrompter(ActivePause);
  } else
    Answer.Now = TPrompterDlg::Execute(PlaySound, Answer.SnoozeSeconds);
  if (!Answer.Now && FHooks.PrepareExerciseWindow)
    FHooks.PrepareExerciseWindow(false, 0);
  return Answer;
}

TStatsClose TMainDlg::ShowExerciseWindow(TExercise& Exercise)
{
  QCoreApplication::processEvents();
  if (!FHooks.ShowExerciseWindow)
    return TStatsClose::Closed;
  TExerciseList* Sound =
      Exercise.ExerciseType() == etRedizarud ? &FCatalogues->RedizarudSound : &FCatalogues->ExerciseSound;
  // "Überspringen" and "Tipp" take the next exercise of the scheduler.
  return FHooks.ShowExerciseWindow(&Exercise, *FSettings, Sound,
                                   [this](QObject*, TExerciseType Type, TExercise*& AExercise) {
                                     if (TExercise* Next = FScheduler->NextExercise(Type))
                                       AExercise = Next;
                                   });
}

void TMainDlg::NumberFieldChanged(QLineEdit* Field)
{
  TSettings& S = *FSettings;
  if (Field == eExerciseIntervall)
    S.ExerciseIntervall = udExerciseIntervall->Position();
  else if (Field == eIdleTime)
    S.IdleTime = udIdleTime->Position();
  else if (Field == eEyeRelaxingAfter)
    S.EyeRelaxingAfter = udEyeRelaxingAfter->Position();
  FScheduler->Configure(S);
  FSettingsChanged = true;
}
