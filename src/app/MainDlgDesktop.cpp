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
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QSignalBlocker>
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

void TMainDlg::SetIdleSourceKnown(bool Known)
{
  FIdleKnown = Known;
  ShowDesktopNotice();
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

QString TMainDlg::ProgramIconFile()
{
  // The installed theme's picture, else the one beside the program.
  for (const QString& File : {QStringLiteral("/usr/share/icons/hicolor/48x48/apps/movanto.png"),
                              AppDirAnd(QStringLiteral("Data/Images/movanto_48.png"))})
    if (QFileInfo::exists(File))
      return File;
  return QString();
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
