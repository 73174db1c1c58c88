// The main window at home on the desktop: the timer page's notice (and the
// user's one hint) when the desktop tells no idle time, the prompter taken
// away when the screen locks, and the check box that writes the user's own
// autostart entry.
#include "app/MainDlg.h"

#include "app/TrayIcon.h"
#include "controls/UpDown.h"
#include "controls/VYUtilWin.h"
#include "platform/Autostart.h"
#include "presentation/Prompter.h"
#include "storage/Settings.h"
#include "storage/VyIni.h"
#include "util/VYMessages.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

QLabel* TMainDlg::BuildIdleNotice(QWidget* Parent)
{
  lIdleUnknown = new QLabel(QStringLiteral("Abwesenheit wird auf diesem Desktop nicht erkannt."), Parent);
  lIdleUnknown->setToolTip(
      QStringLiteral("Diese Arbeitsumgebung meldet nicht, wann Sie nicht am PC sind: der Timer "
                     "zählt auch in Ihrer Abwesenheit weiter."));
  lIdleUnknown->setWordWrap(true);
  lIdleUnknown->hide();
  return lIdleUnknown;
}

void TMainDlg::ShowDesktopNotice()
{
  const QString Idle = QStringLiteral("der Timer zählt auch in Ihrer Abwesenheit weiter");
  const QString Full = QStringLiteral("die Erinnerung kommt auch über ein Video oder eine Präsentation in Vollbild");
  if (!FIdleKnown && !FFullScreenKnown) {
    lIdleUnknown->setText(QStringLiteral("Abwesenheit und Vollbild werden auf diesem Desktop nicht erkannt."));
    lIdleUnknown->setToolTip(QStringLiteral("Diese Arbeitsumgebung meldet weder, wann Sie nicht am PC sind, noch wann "
                                            "ein anderes Programm Vollbild zeigt: %1, und %2.")
                                 .arg(Idle, Full));
  } else if (!FIdleKnown) {
    lIdleUnknown->setText(QStringLiteral("Abwesenheit wird auf diesem Desktop nicht erkannt."));
    lIdleUnknown->setToolTip(
        QStringLiteral("Diese Arbeitsumgebung meldet nicht, wann Sie nicht am PC sind: %1.").arg(Idle));
  } else {
    lIdleUnknown->setText(QStringLiteral("Vollbild anderer Programme wird auf diesem Desktop nicht erkannt."));
    lIdleUnknown->setToolTip(
        QStringLiteral("Diese Arbeitsumgebung meldet nicht, wann ein anderes Programm Vollbild zeigt: %1.").arg(Full));
  }
  lIdleUnknown->setVisible(!FIdleKnown || !FFullScreenKnown);
}

void TMainDlg::SetFullScreenSourceKnown(bool Known)
{
  FFullScreenKnown = Known;
  ShowDesktopNotice();
}

void TMainDlg::ShowIdleDependentState()
{
  // Without an idle source the timer cannot stand still while the user is
  // away, nor can an absence count as a break: both settings keep their
  // values and say why they are off.
  const QString Why = FIdleKnown ? QString()
                                 : QStringLiteral(
                                       "Diese Arbeitsumgebung meldet nicht, wann Sie nicht am PC sind: die Einstellung "
                                       "wirkt hier nicht.");
  for (QWidget* W : std::initializer_list<QWidget*>{lIdleTimeBefore, eIdleTime, udIdleTime, lIdleTime}) {
    W->setEnabled(FIdleKnown);
    W->setToolTip(Why);
  }
  eIdleTime->setAccessibleDescription(Why);
  EnabledColor(eIdleTime);
  if (!FSettings->Locked(skAwayBreakMinutes)) {
    cbAwayBreak->setToolTip(Why);
    cbAwayBreak->setAccessibleDescription(Why);
    cbAwayBreak->setEnabled(FIdleKnown);
    for (QWidget* W : std::initializer_list<QWidget*>{eAwayBreak, udAwayBreak, lAwayBreak})
      W->setEnabled(FIdleKnown && cbAwayBreak->isChecked());
    EnabledColor(eAwayBreak);
  }
}

void TMainDlg::SetIdleSourceKnown(bool Known)
{
  FIdleKnown = Known;
  ShowDesktopNotice();
  ShowIdleDependentState();
  if (Known)
    return;
  TVyIni Ini(FIniName);
  FSettings->LoadKey(Ini, skNoIdleSourceInfoShown);
  if (FSettings->NoIdleSourceInfoShown)
    return;
  FSettings->NoIdleSourceInfoShown = true;
  FSettings->SaveKey(Ini, skNoIdleSourceInfoShown);
  FTray->TellUser(
      QStringLiteral("%1 erkennt auf dieser Arbeitsumgebung nicht, wann Sie nicht am PC sind. Der Timer zählt "
                     "deshalb auch in Ihrer Abwesenheit weiter; pausieren Sie ihn bei Bedarf selbst.")
          .arg(FInfo.ProductName),
      QSystemTrayIcon::Warning, 30000);
}

void TMainDlg::WithdrawPrompter()
{
  // The prompter runs modally inside the scheduler's tick: closing it ends
  // that loop; the scheduler ignores the answer and asks again later.
  for (QWidget* W : QApplication::topLevelWidgets())
    if (auto* Prompter = qobject_cast<TPrompterDlg*>(W); Prompter && Prompter->isVisible())
      Prompter->reject();
}

namespace {
// The user's own autostart entry that "Beim Anmelden starten" writes.
TAutostart Autostart()
{
  return TAutostart(QStringLiteral("example.brenholt.movanto.desktop"), QCoreApplication::applicationFilePath());
}
}

QCheckBox* TMainDlg::BuildAutostartBox(QWidget* Parent)
{
  cbAutostart = new QCheckBox(QStringLiteral("Beim Anmelden starten"), Parent);
  cbAutostart->setChecked(Autostart().Enabled());
  if (!FSettings->AllowAutostartChange) {
    cbAutostart->setEnabled(false);
    cbAutostart->setToolTip(QStringLiteral("Einstellung gesperrt vom Admin."));
  }
  // The state change, however it came (a click, a key, an assistive tool).
  connect(cbAutostart, &QCheckBox::toggled, this, &TMainDlg::cbAutostartClick);
  return cbAutostart;
}

void TMainDlg::cbAutostartClick()
{
  QString Error;
  if (!Autostart().SetEnabled(cbAutostart->isChecked(), Error))
    ShowErrorMsg(Error);
  // What the desktop will do, also after a failure.
  const QSignalBlocker Quiet(cbAutostart);
  cbAutostart->setChecked(Autostart().Enabled());
}
