#include "app/SettingsDlg.h"

#include "controls/VYUtilWin.h"

#include <QAbstractButton>
#include <algorithm>
#include "controls/VyBevel.h"
#include "platform/FolderPicker.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

TSettingsDlg::TSettingsDlg(QWidget* Parent) : QDialog(Parent), FSettings(std::make_unique<TSettings>())
{
  setObjectName(QStringLiteral("SettingsDlg"));
  setWindowTitle(QStringLiteral("Einstellungen"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  // The exercise folders, and below them the music folders whose MP3 files
  // the exercises play (as the help describes).
  setFixedSize(568, 469);
  QPalette Pal = palette();
  Pal.setColor(QPalette::Window, Pal.color(QPalette::Base));
  setPalette(Pal);
  setAutoFillBackground(true);
  setFont(QFont(QStringLiteral("Segoe UI"), 9));

  gbOwnFiles = new QGroupBox(QStringLiteral("Ordner mit Übungsdateien"), this);
  gbOwnFiles->setObjectName(QStringLiteral("gbOwnFiles"));
  gbOwnFiles->setGeometry(13, 13, 542, 227);
  lOwnFiles = new QLabel(QStringLiteral("In den angegebenen Ordnern können eigene Übungen hinterlegt werden. Das "
                                        "Format ist in der Hilfe beschrieben."),
                         gbOwnFiles);
  lOwnFiles->setObjectName(QStringLiteral("lOwnFiles"));
  lOwnFiles->setWordWrap(true);
  lOwnFiles->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lOwnFiles->setGeometry(10, 22, 522, 40);
  MakeRow(0, gbOwnFiles, 66, QStringLiteral("Aktivpausen"), QStringLiteral("ActivePausePathImg"),
          &TSettings::ActivePausePathImg, &TSettings::ActivePausePathImgEnabled);
  MakeRow(1, gbOwnFiles, 120, QStringLiteral("Augenrelaxing"), QStringLiteral("EyeRelaxingPathImg"),
          &TSettings::EyeRelaxingPathImg, &TSettings::EyeRelaxingPathImgEnabled);
  MakeRow(2, gbOwnFiles, 174, QStringLiteral("Redizarud"), QStringLiteral("RedizarudPathImg"),
          &TSettings::RedizarudPathImg, &TSettings::RedizarudPathImgEnabled);

  gbOwnMusic = new QGroupBox(QStringLiteral("Ordner mit Musikdateien"), this);
  gbOwnMusic->setObjectName(QStringLiteral("gbOwnMusic"));
  gbOwnMusic->setGeometry(13, 248, 542, 173);
  lOwnMusic = new QLabel(QStringLiteral("Alle MP3-Dateien aus den angegebenen Ordnern werden als Hintergrundmusik "
                                        "zu den dazugehörigen Übungen abgespielt."),
                         gbOwnMusic);
  lOwnMusic->setObjectName(QStringLiteral("lOwnMusic"));
  lOwnMusic->setWordWrap(true);
  lOwnMusic->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lOwnMusic->setGeometry(10, 22, 522, 40);
  MakeRow(3, gbOwnMusic, 66, QStringLiteral("Aktivpausen und Augenrelaxing"), QStringLiteral("ExercisePathMusic"),
          &TSettings::ExercisePathMusic, &TSettings::ExercisePathMusicEnabled);
  MakeRow(4, gbOwnMusic, 120, QStringLiteral("Redizarud"), QStringLiteral("RedizarudPathMusic"),
          &TSettings::RedizarudPathMusic, &TSettings::RedizarudPathMusicEnabled);

  cbActivePausePathImg = FRows[0].Check, eActivePausePathImg = FRows[0].Edit, btnActivePausePathImg = FRows[0].Browse;
  cbEyeRelaxingPathImg = FRows[1].Check, eEyeRelaxingPathImg = FRows[1].Edit, btnEyeRelaxingPathImg = FRows[1].Browse;
  cbRedizarudPathImg = FRows[2].Check, eRedizarudPathImg = FRows[2].Edit, btnRedizarudPathImg = FRows[2].Browse;
  cbExercisePathMusic = FRows[3].Check, eExercisePathMusic = FRows[3].Edit, btnExercisePathMusic = FRows[3].Browse;
  cbRedizarudPathMusic = FRows[4].Check, eRedizarudPathMusic = FRows[4].Edit, btnRedizarudPathMusic = FRows[4].Browse;

  auto* BottomPanel = new QWidget(this);
  BottomPanel->setGeometry(0, height() - 40, width(), 40);
  Bevel = new TVyBevel(BottomPanel);
  Bevel->SetShape(bsTopLine);
  Bevel->setGeometry(0, 0, width(), 2);
  btnOK = new QPushButton(QStringLiteral("OK"), BottomPanel);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setGeometry(403, 8, 75, 25);
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("Abbrechen"), BottomPanel);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnCancel->setGeometry(486, 8, 75, 25);
  connect(btnOK, &QPushButton::clicked, this, &TSettingsDlg::OkClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  FixSysGuiFont(this);
  FitButtonRow({btnOK, btnCancel}, 8);
  for (TFolderRow& Row : FRows)
    Row.Check->resize(Row.Check->width(), std::clamp(Row.Check->fontMetrics().height(), 17, 20));
}

TSettingsDlg::~TSettingsDlg() = default;

void TSettingsDlg::MakeRow(int Index, QGroupBox* Group, int Top, const QString& Caption, const QString& Name,
                           QString TSettings::*Path, bool TSettings::*Enabled, int CheckWidth)
{
  TFolderRow Row{new QCheckBox(Caption, Group), new QLineEdit(Group), new QPushButton(QStringLiteral("..."), Group),
                 Path, Enabled};
  Row.Check->setObjectName(QStringLiteral("cb") + Name);
  // 17 high by design, up to the 20 above the field where the font needs it.
  Row.Check->setGeometry(10, Top, CheckWidth ? CheckWidth : 497, std::clamp(Row.Check->fontMetrics().height(), 17, 20));
  Row.Edit->setObjectName(QStringLiteral("e") + Name);
  Row.Edit->setGeometry(10, Top + 20, 497, 23);
  Row.Edit->setAccessibleName(QStringLiteral("Ordner für ") + Caption);
  Row.Browse->setObjectName(QStringLiteral("btn") + Name);
  Row.Browse->setGeometry(510, Top + 20, 23, 23);
  Row.Browse->setAccessibleName(QStringLiteral("Ordner wählen für ") + Caption);
  Row.Browse->setAutoDefault(false);
  connect(Row.Check, &QCheckBox::toggled, this, [this, Index] { CheckClick(FRows[Index]); });
  connect(Row.Browse, &QPushButton::clicked, this, [this, Index] { BrowseClick(FRows[Index]); });
  FRows[Index] = Row;
}

void TSettingsDlg::SetSettings(const TSettings& Value) { FSettings->Assign(Value); }

void TSettingsDlg::showEvent(QShowEvent* Event)
{
  QDialog::showEvent(Event);
  if (Event->spontaneous())
    return;
  CTRL_CenterOnScreen(this);
  FormShow();
}

void TSettingsDlg::FormShow()
{
  for (const TFolderRow& Row : FRows) {
    Row.Check->setChecked((*FSettings).*Row.Enabled);
    Row.Edit->setText((*FSettings).*Row.Path);
  }
  ApplyRights(gbOwnFiles, lOwnFiles, FSettings->AllowOwnExercises, 0, 2);
  ApplyRights(gbOwnMusic, lOwnMusic, FSettings->AllowBackgroundMusic, 3, 4);
}

// A locked group keeps its frame and its text readable; only the controls
// the user could operate are disabled and their fields greyed.
void TSettingsDlg::ApplyRights(QGroupBox* Group, QLabel* Info, bool Allowed, int FirstRow, int LastRow)
{
  if (Allowed) {
    for (int I = FirstRow; I <= LastRow; ++I)
      CheckClick(FRows[I]);
    return;
  }
  Info->setText(QStringLiteral("Gesperrt vom Administrator"));
  EnableChilds(Group, false, true, true, false);
}

void TSettingsDlg::CheckClick(const TFolderRow& Row)
{
  EnabledColor(Row.Edit, Row.Check->isChecked());
  Row.Browse->setEnabled(Row.Edit->isEnabledTo(Row.Edit->parentWidget()));
}

void TSettingsDlg::BrowseClick(const TFolderRow& Row)
{
  QString Folder;
  if (BrowseForFolder(this, Row.Check->text(), Row.Edit->text(), Folder))
    Row.Edit->setText(Folder);
}

void TSettingsDlg::OkClick()
{
  for (const TFolderRow& Row : FRows) {
    (*FSettings).*Row.Enabled = Row.Check->isChecked();
    (*FSettings).*Row.Path = Row.Edit->text();
  }
  accept();
}
