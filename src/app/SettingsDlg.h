#pragma once
// The own-folders dialog "Einstellungen": folders of the user's own active
// pauses, eye relaxings and Redizaruds, each switched on or off, locked when
// the administrator's rights forbid own exercises. Two music folders travel
// through the dialog in a group that is never shown. The dialog edits its
// own copy of the settings record; the caller reads it back after "OK".

#include "storage/Settings.h"

#include <QDialog>
#include <array>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TVyBevel;

class TSettingsDlg : public QDialog {
  Q_OBJECT
public:
  explicit TSettingsDlg(QWidget* Parent = nullptr);
  ~TSettingsDlg() override;

  // Copies Value; call before showing the dialog.
  void SetSettings(const TSettings& Value);
  // The edited record.
  TSettings& Settings() { return *FSettings; }

  QGroupBox* gbOwnFiles;
  QLabel* lOwnFiles;
  QCheckBox *cbActivePausePathImg, *cbEyeRelaxingPathImg, *cbRedizarudPathImg;
  QLineEdit *eActivePausePathImg, *eEyeRelaxingPathImg, *eRedizarudPathImg;
  QPushButton *btnActivePausePathImg, *btnEyeRelaxingPathImg, *btnRedizarudPathImg;
  QGroupBox* gbOwnMusic;
  QLabel* lOwnMusic;
  QCheckBox *cbExercisePathMusic, *cbRedizarudPathMusic;
  QLineEdit *eExercisePathMusic, *eRedizarudPathMusic;
  QPushButton *btnExercisePathMusic, *btnRedizarudPathMusic;
  TVyBevel* Bevel;
  QPushButton* btnOK;
  QPushButton* btnCancel;

protected:
  void showEvent(QShowEvent* Event) override;

private:
  // One folder row: its check box, path field and "..." button, and the
  // record's path and switch behind them.
  struct TFolderRow {
    QCheckBox* Check;
    QLineEdit* Edit;
    QPushButton* Browse;
    QString TSettings::*Path;
    bool TSettings::*Enabled;
  };
  static constexpr int RowCount = 5;

  void MakeRow(int Index, QGroupBox* Group, int Top, const QString& Caption, const QString& Name,
               QString TSettings::*Path, bool TSettings::*Enabled, int CheckWidth = 0);
  void FormShow();
  void ApplyRights(QGroupBox* Group, QLabel* Info, bool Allowed, int FirstRow, int LastRow);
  void CheckClick(const TFolderRow& Row);
  void BrowseClick(const TFolderRow& Row);
  void OkClick();

  std::unique_ptr<TSettings> FSettings;
  std::array<TFolderRow, RowCount> FRows;
};
