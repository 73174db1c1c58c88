// The main window at home on the desktop: the notice when the desktop tells
// no idle time, the time away while the screen is locked or the computer
// sleeps, starting at login.
#include "app/MainDlg.h"

#include "platform/Autostart.h"
#include "platform/DesktopNotification.h"
#include "presentation/Prompter.h"
#include "storage/Settings.h"
#include "storage/VyIni.h"
#include "util/VYMessages.h"
#include "util/VYUtil.h"

#include <QApplication>
#include <QCheckBox>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QUrl>

QLabel* TMainDlg::BuildIdleNotice(QWidget* Parent)
{
  lIdleUnknown = new QLabel(QStringLiteral("Abwesenheit wird auf diesem Desktop nicht erkannt."), Parent);
  lIdleUnknown->setToolTip(
      QStringLiteral("Diese Arbeitsumgebung meldet nicht, wann Sie nicht am PC sind: der Timer "
                     "zählt auch in Ihrer Abwesenheit weiter."));
  lIdleUnknown->setObjectName(QStringLiteral("lIdleUnknown"));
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
  TellUser(QStringLiteral("%1 erkennt auf dieser Arbeitsumgebung nicht, wann Sie nicht am PC sind. Der Timer zählt "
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

QString TMainDlg::ProgramIconName()
{
  if (QIcon::hasThemeIcon(QStringLiteral("movanto")))
    return QStringLiteral("movanto");
  return QUrl::fromLocalFile(AppDirAnd(QStringLiteral("Data/Images/movanto_48.png"))).toString();
}

namespace {
TAutostart Autostart() { return TAutostart(TMainDlg::AutostartFileName(), QCoreApplication::applicationFilePath()); }
}

QCheckBox* TMainDlg::BuildAutostartBox(QWidget* Parent)
{
  cbAutostart = new QCheckBox(QStringLiteral("Beim Anmelden starten"), Parent);
  cbAutostart->setObjectName(QStringLiteral("cbAutostart"));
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
