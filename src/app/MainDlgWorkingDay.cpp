// Breaks that fit a working day, the window's side: the working hours on the
// timer page ("Nur erinnern: Mo–Fr von 8 bis 18 Uhr") and the pause for a
// while ("Pausieren" in the tray menu and under the Pause button), whose end
// is kept in the settings file so that a restart keeps it, and the user's
// media players held during an exercise's own music and a long prompter
// sound. The rules are the break scheduler's.
#include "app/MainDlg.h"
#include "app/TrayIcon.h"

#include "controls/VYUtilWin.h"
#include "platform/MediaPlayers.h"
#include "presentation/Prompter.h"
#include "storage/Settings.h"
#include "storage/VyIni.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QToolButton>

namespace {
const QString kLocked = QStringLiteral("Einstellung gesperrt vom Admin.");

// The days the list offers; another stored set shows as "eigene Tage".
struct TDaysChoice {
  const char* Text;
  int Days;
};
const TDaysChoice kDays[] = {{"Mo–Fr", 0x1F}, {"Mo–Sa", 0x3F}, {"täglich", 0x7F}};
}

QWidget* TMainDlg::BuildWorkHoursRow(QWidget* Parent)
{
  auto* Row = new QWidget(Parent);
  auto* L = new QHBoxLayout(Row);
  L->setContentsMargins(0, 0, 0, 0);
  cbWorkHours = new QCheckBox(QStringLiteral("Nur erinnern:"), Row);
  cbWorkHours->setObjectName(QStringLiteral("cbWorkHours"));
  cbWorkDays = new QComboBox(Row);
  cbWorkDays->setObjectName(QStringLiteral("cbWorkDays"));
  cbWorkDays->setAccessibleName(QStringLiteral("Tage, an denen erinnert wird"));
  for (const TDaysChoice& C : kDays)
    cbWorkDays->addItem(QString::fromUtf8(C.Text), C.Days);
  auto Hour = [Row](const char* Name, const QString& Accessible, int Min, int Max) {
    auto* Box = new QSpinBox(Row);
    Box->setObjectName(QLatin1String(Name));
    Box->setRange(Min, Max);
    Box->setAccessibleName(Accessible);
    return Box;
  };
  seWorkFrom =
      Hour("seWorkFrom", QStringLiteral("Erinnern ab Uhr"), TSettings().Min(skWorkFrom), TSettings::Max(skWorkFrom));
  seWorkTo = Hour("seWorkTo", QStringLiteral("Erinnern bis Uhr"), TSettings().Min(skWorkTo), TSettings::Max(skWorkTo));
  L->addWidget(cbWorkHours);
  L->addWidget(cbWorkDays);
  L->addWidget(new QLabel(QStringLiteral("von"), Row));
  L->addWidget(seWorkFrom);
  L->addWidget(new QLabel(QStringLiteral("bis"), Row));
  L->addWidget(seWorkTo);
  L->addWidget(new QLabel(QStringLiteral("Uhr"), Row));
  L->addStretch(1);
  connect(cbWorkHours, &QCheckBox::clicked, this, &TMainDlg::WorkHoursChanged);
  connect(cbWorkDays, &QComboBox::activated, this, &TMainDlg::WorkHoursChanged);
  for (QSpinBox* Box : {seWorkFrom, seWorkTo})
    connect(Box, &QSpinBox::valueChanged, this, &TMainDlg::WorkHoursChanged);
  return Row;
}

void TMainDlg::ShowWorkHours()
{
  const TSettings& S = *FSettings;
  const QSignalBlocker B1(seWorkFrom), B2(seWorkTo);
  cbWorkHours->setChecked(S.WorkHoursInForce());
  int Index = cbWorkDays->findData(S.WorkDays);
  if (Index < 0) {
    cbWorkDays->addItem(QStringLiteral("eigene Tage"), S.WorkDays);
    Index = cbWorkDays->count() - 1;
  }
  cbWorkDays->setCurrentIndex(Index);
  seWorkFrom->setValue(S.WorkFrom);
  seWorkTo->setValue(S.WorkTo);
  if (S.Locked(skWorkHoursOnly))
    for (QWidget* W : std::initializer_list<QWidget*>{cbWorkHours, cbWorkDays, seWorkFrom, seWorkTo}) {
      W->setEnabled(false);
      W->setToolTip(kLocked);
    }
  WorkHoursChanged();
}

void TMainDlg::WorkHoursChanged()
{
  TSettings& S = *FSettings;
  if (!S.Locked(skWorkHoursOnly)) {
    S.WorkHoursOnly = cbWorkHours->isChecked();
    S.WorkDays = cbWorkDays->currentData().toInt();
    S.WorkFrom = seWorkFrom->value();
    S.WorkTo = seWorkTo->value();
    for (QWidget* W : std::initializer_list<QWidget*>{cbWorkDays, seWorkFrom, seWorkTo})
      W->setEnabled(S.WorkHoursOnly);
  }
  FScheduler->Configure(S);
  FScheduler->Recheck();  // "Feierabend" at once, not a second later
  FSettingsChanged = true;
}

QMenu* TMainDlg::BuildTimedPauseMenu(QWidget* Parent)
{
  auto* Menu = new QMenu(QStringLiteral("Pausieren"), Parent);
  Menu->setObjectName(QStringLiteral("mnTimedPause"));
  struct {
    const char* Name;
    const char* Text;
    int Minutes;  // 0: until tomorrow
  } const Items[] = {{"acPause30", "30 Minuten", 30},
                     {"acPause60", "1 Stunde", 60},
                     {"acPause120", "2 Stunden", 120},
                     {"acPauseTomorrow", "bis morgen", 0}};
  for (const auto& Item : Items) {
    QAction* A = Menu->addAction(QString::fromUtf8(Item.Text));
    A->setObjectName(QLatin1String(Item.Name));
    const int Minutes = Item.Minutes;
    connect(A, &QAction::triggered, this, [this, Minutes] {
      if (Minutes > 0)
        FScheduler->PauseFor(Minutes);
      else
        FScheduler->PauseUntilTomorrow();
    });
  }
  Menu->addSeparator();
  QAction* Resume = Menu->addAction(QStringLiteral("Fortsetzen"));
  Resume->setObjectName(QStringLiteral("acPauseEnd"));
  connect(Resume, &QAction::triggered, FScheduler, &TBreakScheduler::EndTimedPause);
  connect(Menu, &QMenu::aboutToShow, this, [this, Resume] { Resume->setEnabled(FScheduler->PausedUntil().isValid()); });
  Menu->menuAction()->setVisible(FSettings->AllowTimedPause);
  return Menu;
}

QToolButton* TMainDlg::BuildTimedPauseButton(QWidget* Parent)
{
  auto* Button = new QToolButton(Parent);
  Button->setObjectName(QStringLiteral("btnTimedPause"));
  Button->setText(QStringLiteral("Pausieren"));
  Button->setPopupMode(QToolButton::InstantPopup);
  Button->setMenu(BuildTimedPauseMenu(Button));
  Button->setVisible(FSettings->AllowTimedPause);
  return Button;
}

void TMainDlg::SetupWorkingDay()
{
  // The user's media players pause while a Redizarud plays its music.
  FScheduler->HasOwnSound = [this](const TExercise& Exercise) {
    return Exercise.ExerciseType() == etRedizarud && FSettings->AllowBackgroundMusic &&
           FCatalogues->RedizarudSound.Count() > 0;
  };
  FScheduler->HoldOtherMusic = [this](bool Hold) {
    if (!FMediaPlayers)
      FMediaPlayers = std::make_unique<TMediaPlayers>();
    Hold ? FMediaPlayers->Hold() : FMediaPlayers->Release();
  };
  // ... and while a long prompter sound plays (the one AskPrompter plays).
  FScheduler->PrompterSound = [this] { return PrompterSoundFile(rgPrompterSound->ItemIndex() + 1); };
  RestoreTimedPause();
}

void TMainDlg::RestoreTimedPause()
{
  connect(FScheduler, &TBreakScheduler::TimedPauseChanged, this, &TMainDlg::StoreTimedPause, Qt::UniqueConnection);
  if (!FSettings->AllowTimedPause)
    return;
  const QDateTime Until = QDateTime::fromString(FSettings->PausedUntil, Qt::ISODate);
  // One that has run out (or a broken value) does nothing.
  if (Until.isValid())
    FScheduler->PauseUntil(Until.toLocalTime());
}

void TMainDlg::StoreTimedPause()
{
  const QDateTime Until = FScheduler->PausedUntil();
  FSettings->PausedUntil = Until.isValid() ? Until.toUTC().toString(Qt::ISODate) : QString();
  if (!FIniName.isEmpty()) {
    TVyIni Ini(FIniName);
    FSettings->SaveKey(Ini, skPausedUntil);
  }
  if (FTray)
    FTray->SetHint();
}
