#pragma once
// The "Update-Assistent": shows the result of an update check as HTML with
// links, repeats the check on demand with a progress bar, and behind its
// settings link lets the user choose how often the program checks by itself.

#include "online/VYOnlineUpdate.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class TVyBevel;
class TVyHtmlLabel;
class TVYLabel;

class TOnlineUpdateDlg : public QDialog {
  Q_OBJECT
public:
  // Update runs the check behind "Neue Version suchen" (may be null: no check).
  TOnlineUpdateDlg(TVYOnlineUpdate* Update, const QString& ProgramName, const QString& Version,
                   QWidget* Parent = nullptr);

  // Set before showing; read back after closing.
  TAutoUpdateInterval FAutoUpdateInterval = DEF_UPDATE_INTERVALL;
  int FNewLastMsgID = 0;
  // The HTML to show at once; empty shows the hint to start a check.
  QString FUpdMessage;
  // The pause between the progress steps of a check.
  int CheckDelayMs = 500;

  QLabel* Image1;
  QLabel* lDesc;
  QScrollArea* scMain;
  TVyHtmlLabel* lInfo;
  QProgressBar* ProgressBar1;
  TVYLabel* lSettings;
  QLabel* lIntervall;
  QComboBox* cbAutoUpdate;
  QWidget* pBottom;
  TVyBevel* Bevel1;
  QPushButton* btnUpdate;
  QPushButton* btnClose;

  void btnUpdateClick();
  void lSettingsClick();
  void Image1Click();
  // Shows an HTML text in the result area.
  void ShowInfo(const QString& Html);

  void done(int Result) override;

protected:
  void showEvent(QShowEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void FormShow();
  void SetClientHeight(int ControlBottom);
  void WaitSteps(int Ms);

  TVYOnlineUpdate* FOnlineUpdate;
  QString FProgramName, FVersion;
  QWidget* FScrollContent;
};
