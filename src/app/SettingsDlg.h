#pragma once
// The own-folders dialog "Einstellungen": folders of the user's own active
// pauses, eye relaxings and Redizaruds, each switched on or off, locked when
// the administrator's rights forbid own exercises, and below them the music
// folders whose MP3 files the exercises play. The dialog edits its own copy
// of the settings record; the caller reads it back after "OK".

#include "storage/Settings.h"

#include <QDialog>
#include <array>
#include <memory>

class QCheckBox;
class QGridLayout;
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
  void changeEvent(QEvent* Event) override;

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

  static constexpr int kDesignWidth = 568, kDesignHeight = 469;

  // A group's grid with its explaining text on top.
  static QGridLayout* GroupGrid(QGroupBox* Group, QLabel* Info);
  // Adds a folder row below the grid's last one.
  void MakeRow(int Index, QGridLayout* Grid, const QString& Caption, const QString& Name, QString TSettings::*Path,
               bool TSettings::*Enabled);
  // The window as large as its font needs, the design's size at the least.
  void FitToFont();
  void FormShow();
  void ApplyRights(QGroupBox* Group, QLabel* Info, bool Allowed, int FirstRow, int LastRow);
  void CheckClick(const TFolderRow& Row);
  void BrowseClick(const TFolderRow& Row);
  void OkClick();

  std::unique_ptr<TSettings> FSettings;
  std::array<TFolderRow, RowCount> FRows;
};
