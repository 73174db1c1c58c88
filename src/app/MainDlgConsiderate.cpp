// The timer page's considerate breaks: the prompter waits for a program in
// full screen or the desktop's do-not-disturb, the exercise window darkens
// the other screens, and a long absence counts as a break. Each is the
// user's choice unless the administrator locked it in the rights file.
#include "app/MainDlg.h"

#include "controls/NumberField.h"
#include "controls/UpDown.h"
#include "controls/VYUtilWin.h"
#include "platform/DoNotDisturb.h"
#include "platform/MicrophoneUse.h"
#include "storage/Settings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {
// The tooltip text that Lock puts on every control the administrator has locked in the rights
// file.
const QString kLocked = QStringLiteral("Einstellung gesperrt vom Admin.");

// Lock only disables a control; it never enables one again. ShowMicrophoneState and
// ConsiderateChanged test Locked before they enable anything, so a locked control stays greyed
// out.
void Lock(QWidget* Control)
{
  Control->setEnabled(false);
  Control->setToolTip(kLocked);
}
}

QWidget* TMainDlg::BuildConsiderateGroup(QWidget* Page)
{
  auto* Group = new QGroupBox(QStringLiteral("Rücksichtsvolle Pausen"), Page);
  auto* G = new QGridLayout(Group);
  cbHoldForFullScreen = new QCheckBox(QStringLiteral("Nicht stören, solange ein Programm im Vollbild läuft"), Group);
  cbHoldForCall = new QCheckBox(QStringLiteral("Nicht stören, solange das Mikrofon benutzt wird"), Group);
  cbHoldForCall->setObjectName(QStringLiteral("cbHoldForCall"));
  cbPauseOtherMusic = new QCheckBox(QStringLiteral("Musik anderer Programme während der Übung anhalten"), Group);
  cbPauseOtherMusic->setObjectName(QStringLiteral("cbPauseOtherMusic"));
  cbDimOtherScreens = new QCheckBox(QStringLiteral("Während der Übung alle Bildschirme abdunkeln"), Group);
  cbAwayBreak = new QCheckBox(QStringLiteral("Abwesenheit ab"), Group);
  // The lower bound is asked of this settings record, while the upper bound is a static limit of
  // TSettings.
  auto* AwayField = new TNumberField(FSettings->Min(skAwayBreakMinutes), TSettings::Max(skAwayBreakMinutes), Group);
  AwayField->setObjectName(QStringLiteral("nfAwayBreakMinutes"));
  eAwayBreak = AwayField->Edit();
  eAwayBreak->setAccessibleName(QStringLiteral("Abwesenheit in Minuten, die als Pause zählt"));
  udAwayBreak = AwayField->UpDown();
  lAwayBreak = new QLabel(QStringLiteral("Minuten zählt als Pause"), Group);
  lAwayBreak->setBuddy(eAwayBreak);
  G->addWidget(cbHoldForFullScreen, 0, 0, 1, 4);
  G->addWidget(cbDimOtherScreens, 1, 0, 1, 4);
  G->addWidget(cbAwayBreak, 2, 0);
  G->addWidget(AwayField, 2, 1);
  G->addWidget(lAwayBreak, 2, 2, 1, 2);
  G->addWidget(cbHoldForCall, 3, 0, 1, 4);
  G->addWidget(cbPauseOtherMusic, 4, 0, 1, 4);
  G->addWidget(BuildWorkHoursRow(Group), 5, 0, 1, 4);
  G->setColumnStretch(3, 1);
  // The boxes use clicked rather than toggled, because setChecked does not emit clicked. Otherwise
  // ShowConsiderateSettings would call ConsiderateChanged after its first setChecked and write the
  // other boxes' old states into the record.
  for (QCheckBox* Box : {cbHoldForFullScreen, cbHoldForCall, cbPauseOtherMusic, cbDimOtherScreens, cbAwayBreak})
    connect(Box, &QCheckBox::clicked, this, &TMainDlg::ConsiderateChanged);
  connect(eAwayBreak, &QLineEdit::textChanged, this, &TMainDlg::ConsiderateChanged);
  TUpDown* U = udAwayBreak;
  // U is copied out of the member so that the lambda holds the up-down pointer itself. When
  // editing ends, the field goes to UD_EditExit.
  connect(eAwayBreak, &QLineEdit::editingFinished, this, [U] { UD_EditExit(U); });
  return Group;
}

void TMainDlg::ShowConsiderateSettings()
{
  // The locks are applied after the values, and ConsiderateChanged runs last. It sets which
  // away-break controls are enabled, hands the record to the scheduler and also marks the settings
  // as changed.
  const TSettings& S = *FSettings;
  // The controls show what is in force; the user's own choice stays in the
  // record (and in the file) while the administrator's lock holds.
  cbHoldForFullScreen->setChecked(S.HoldsForFullScreen());
  cbDimOtherScreens->setChecked(S.DimsOtherScreens());
  cbHoldForCall->setChecked(S.HoldsForCall());
  cbPauseOtherMusic->setChecked(S.PausesOtherMusic());
  if (S.Locked(skPauseOtherMusic))
    Lock(cbPauseOtherMusic);
  ShowMicrophoneState();
  cbAwayBreak->setChecked(S.AwayBreakMinutesInForce() > 0);
  // The field shows an administrator's fixed value when there is one. For example,
  // FixedAwayBreakMinutes 10 shows 10 even if AwayBreakMinutes is 5; FixedAwayBreakMinutes 0 shows
  // the user's 5.
  UD_SetPosition(udAwayBreak, S.FixedAwayBreakMinutes > 0 ? S.FixedAwayBreakMinutes : S.AwayBreakMinutes);
  if (S.Locked(skHoldForFullScreen))
    Lock(cbHoldForFullScreen);
  if (S.Locked(skDimOtherScreens))
    Lock(cbDimOtherScreens);
  if (S.Locked(skAwayBreakMinutes))
    for (QWidget* W : std::initializer_list<QWidget*>{cbAwayBreak, eAwayBreak, udAwayBreak, lAwayBreak})
      Lock(W);
  ShowWorkHours();
  ConsiderateChanged();
}

void TMainDlg::ConsiderateChanged()
{
  TSettings& S = *FSettings;
  if (!S.Locked(skHoldForFullScreen))
    S.HoldForFullScreen = cbHoldForFullScreen->isChecked();
  if (!S.Locked(skDimOtherScreens))
    S.DimOtherScreens = cbDimOtherScreens->isChecked();
  if (!S.Locked(skPauseOtherMusic))
    S.PauseOtherMusic = cbPauseOtherMusic->isChecked();
  // While the box is disabled because no microphone source exists, the stored choice is left as it
  // was. It is not replaced by whatever the unusable box shows.
  if (!S.Locked(skHoldForCall) && cbHoldForCall->isEnabled())
    S.HoldForCall = cbHoldForCall->isChecked();
  if (!S.Locked(skAwayBreakMinutes)) {
    S.AwayCountsAsBreak = cbAwayBreak->isChecked();
    // The minutes are stored even while the box is unchecked, so the user's number survives
    // turning the feature off and on again.
    S.AwayBreakMinutes = udAwayBreak->Position();
    // Away time is known only from an idle source.
    cbAwayBreak->setEnabled(FIdleKnown);
    for (QWidget* W : std::initializer_list<QWidget*>{eAwayBreak, udAwayBreak, lAwayBreak})
      W->setEnabled(FIdleKnown && S.AwayCountsAsBreak);
  }
  // This runs outside the lock test, so the field's colour follows its enabled state in both
  // cases.
  EnabledColor(eAwayBreak);
  // The scheduler gets the whole record on every change, not just the setting that changed.
  FScheduler->Configure(S);
  FSettingsChanged = true;
}

QString TMainDlg::HoldPrompterReason() const
{
  TDoNotDisturb* Source = DoNotDisturbSource();
  // An empty string comes back when there is no do-not-disturb source or the full-screen hold is
  // off. Otherwise the source's own reason is returned.
  return Source && FSettings->HoldsForFullScreen() ? Source->Reason() : QString();
}

void TMainDlg::SetMicrophoneSource(TMicrophoneUse* Source)
{
  // A source that is not connected counts as none. The scheduler then gets no MicrophoneInUse
  // callback, and the box is disabled.
  FMicrophone = Source && Source->Connected() ? Source : nullptr;
  if (FMicrophone)
    FScheduler->MicrophoneInUse = [Mic = FMicrophone] { return Mic->InUse(); };
  else
    FScheduler->MicrophoneInUse = nullptr;
  ShowMicrophoneState();
}

void TMainDlg::ShowMicrophoneState()
{
  // The administrator's lock comes first, so a locked box keeps the lock tooltip even when no
  // sound server is found.
  if (FSettings->Locked(skHoldForCall)) {
    Lock(cbHoldForCall);
  } else if (!FMicrophone) {
    cbHoldForCall->setEnabled(false);
    cbHoldForCall->setToolTip(
        QStringLiteral("Kein Soundserver (PulseAudio oder PipeWire) gefunden: Movanto kann "
                       "nicht erkennen, ob das Mikrofon benutzt wird."));
  } else {
    cbHoldForCall->setEnabled(true);
    cbHoldForCall->setToolTip(QString());
  }
  // Screen readers get the same reason as the tooltip. The description is empty when the box is
  // usable.
  cbHoldForCall->setAccessibleDescription(cbHoldForCall->toolTip());
}
