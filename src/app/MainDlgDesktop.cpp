// The main window at home on the desktop: the timer page's notice (and the
// user's one hint) when the desktop tells no idle time, the prompter taken
// away when the screen locks, and the check box that writes the user's own
// autostart entry.
#include "app/MainDlg.h"

#include "app/TrayIcon.h"
#include "platform/Autostart.h"
#include "presentation/Prompter.h"
#include "storage/Settings.h"
#include "storage/VyIni.h"
#include "util/VYMessages.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>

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

void TMainDlg::SetIdleSourceKnown(bool Known)
{
  lIdleUnknown->setVisible(!Known);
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
  connect(cbAutostart, &QCheckBox::clicked, this, &TMainDlg::cbAutostartClick);
  return cbAutostart;
}

void TMainDlg::cbAutostartClick()
{
  QString Error;
  if (!Autostart().SetEnabled(cbAutostart->isChecked(), Error))
    ShowErrorMsg(Error);
  // What the desktop will do, also after a failure.
  cbAutostart->setChecked(Autostart().Enabled());
}
