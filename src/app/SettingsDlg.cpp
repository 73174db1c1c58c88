/*
 * Builds a fixed-size dialog of two group boxes of folder rows. Each row is a check box, a path
 * field and a "..." button, tied to a path and a switch in TSettings through the member pointers
 * kept in FRows. Showing the dialog copies the owned record into the rows, then either lets each
 * field and button follow its check box or locks the whole group when the record's right is off.
 * OK writes every row back into the record and accepts, while Cancel rejects without writing, so
 * SetSettings must come before the dialog is shown.
 */
#include "app/SettingsDlg.h"

#include "controls/VYUtilWin.h"

#include <QAbstractButton>
#include <algorithm>
#include "controls/VyBevel.h"
#include "platform/FolderPicker.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

// The record is made here, so FormShow has a default-constructed record to read even if
// SetSettings is never called.
TSettingsDlg::TSettingsDlg(QWidget* Parent) : QDialog(Parent), FSettings(std::make_unique<TSettings>())
{
  setObjectName(QStringLiteral("SettingsDlg"));
  setWindowTitle(QStringLiteral("Einstellungen"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  // The exercise folders, and below them the music folders whose MP3 files
  // the exercises play (as the help describes).
  QPalette Pal = palette();
  // The window role takes the base colour, and the autoFillBackground on the next lines makes the
  // dialog actually paint it.
  Pal.setColor(QPalette::Window, Pal.color(QPalette::Base));
  setPalette(Pal);
  setAutoFillBackground(true);
  setFont(QFont(QStringLiteral("Segoe UI"), 9));

  // Laid out from the font's sizes: the design's 568 x 469 at the usual
  // font, larger where a larger font needs it.
  auto* Main = new QVBoxLayout(this);
  Main->setContentsMargins(0, 0, 0, 0);
  Main->setSpacing(0);
  auto* Groups = new QVBoxLayout;
  Groups->setContentsMargins(13, 13, 13, 8);
  Groups->setSpacing(8);
  Main->addLayout(Groups, 1);

  gbOwnFiles = new QGroupBox(QStringLiteral("Ordner mit Übungsdateien"), this);
  gbOwnFiles->setObjectName(QStringLiteral("gbOwnFiles"));
  lOwnFiles = new QLabel(QStringLiteral("In den angegebenen Ordnern können eigene Übungen hinterlegt werden. Das "
                                        "Format ist in der Hilfe beschrieben."),
                         gbOwnFiles);
  lOwnFiles->setObjectName(QStringLiteral("lOwnFiles"));
  auto* Files = GroupGrid(gbOwnFiles, lOwnFiles);
  // Indices 0 to 2 go to the files group and 3 and 4 to the music group; FormShow's ApplyRights
  // ranges depend on this split.
  MakeRow(0, Files, QStringLiteral("Aktivpausen"), QStringLiteral("ActivePausePathImg"), &TSettings::ActivePausePathImg,
          &TSettings::ActivePausePathImgEnabled);
  MakeRow(1, Files, QStringLiteral("Augenrelaxing"), QStringLiteral("EyeRelaxingPathImg"),
          &TSettings::EyeRelaxingPathImg, &TSettings::EyeRelaxingPathImgEnabled);
  MakeRow(2, Files, QStringLiteral("Redizarud"), QStringLiteral("RedizarudPathImg"), &TSettings::RedizarudPathImg,
          &TSettings::RedizarudPathImgEnabled);
  Groups->addWidget(gbOwnFiles);

  gbOwnMusic = new QGroupBox(QStringLiteral("Ordner mit Musikdateien"), this);
  gbOwnMusic->setObjectName(QStringLiteral("gbOwnMusic"));
  lOwnMusic = new QLabel(QStringLiteral("Alle MP3-Dateien aus den angegebenen Ordnern werden als Hintergrundmusik "
                                        "zu den dazugehörigen Übungen abgespielt."),
                         gbOwnMusic);
  lOwnMusic->setObjectName(QStringLiteral("lOwnMusic"));
  auto* Music = GroupGrid(gbOwnMusic, lOwnMusic);
  MakeRow(3, Music, QStringLiteral("Aktivpausen und Augenrelaxing"), QStringLiteral("ExercisePathMusic"),
          &TSettings::ExercisePathMusic, &TSettings::ExercisePathMusicEnabled);
  MakeRow(4, Music, QStringLiteral("Redizarud"), QStringLiteral("RedizarudPathMusic"), &TSettings::RedizarudPathMusic,
          &TSettings::RedizarudPathMusicEnabled);
  Groups->addWidget(gbOwnMusic);
  Groups->addStretch(1);

  // FRows is only filled by MakeRow, so these named pointers can be taken only after all five rows
  // exist.
  cbActivePausePathImg = FRows[0].Check, eActivePausePathImg = FRows[0].Edit, btnActivePausePathImg = FRows[0].Browse;
  cbEyeRelaxingPathImg = FRows[1].Check, eEyeRelaxingPathImg = FRows[1].Edit, btnEyeRelaxingPathImg = FRows[1].Browse;
  cbRedizarudPathImg = FRows[2].Check, eRedizarudPathImg = FRows[2].Edit, btnRedizarudPathImg = FRows[2].Browse;
  cbExercisePathMusic = FRows[3].Check, eExercisePathMusic = FRows[3].Edit, btnExercisePathMusic = FRows[3].Browse;
  cbRedizarudPathMusic = FRows[4].Check, eRedizarudPathMusic = FRows[4].Edit, btnRedizarudPathMusic = FRows[4].Browse;

  // The bottom bar: a line across the whole width, the buttons at the right.
  auto* BottomPanel = new QWidget(this);
  auto* Bottom = new QVBoxLayout(BottomPanel);
  Bottom->setContentsMargins(0, 0, 0, 0);
  Bottom->setSpacing(6);  // the buttons 8 below the line
  Bevel = new TVyBevel(BottomPanel);
  Bevel->SetShape(bsTopLine);
  Bevel->setFixedHeight(2);
  Bottom->addWidget(Bevel);
  auto* Buttons = new QHBoxLayout;
  Buttons->setContentsMargins(0, 0, 7, 7);
  Buttons->setSpacing(8);
  Buttons->addStretch(1);
  btnOK = new QPushButton(QStringLiteral("OK"), BottomPanel);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("Abbrechen"), BottomPanel);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  for (QPushButton* B : {btnOK, btnCancel}) {
    B->setMinimumSize(75, 25);
    Buttons->addWidget(B);
  }
  Bottom->addLayout(Buttons);
  Main->addWidget(BottomPanel);
  connect(btnOK, &QPushButton::clicked, this, &TSettingsDlg::OkClick);
  // Only OkClick writes to the record, so cancelling or closing leaves it as SetSettings left it.
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  FixSysGuiFont(this);
  // Runs last, so the size is measured with the font as it stands after FixSysGuiFont.
  FitToFont();
}

void TSettingsDlg::FitToFont()
{
  // The texts wrap at the width: the height is the one for that width.
  QLayout* L = layout();
  // Activating first makes the size queries below use the finished layout.
  L->activate();
  // A layout that needs 600 px gives W = 600, while one needing 500 px keeps the design's 568.
  const int W = std::max(kDesignWidth, L->totalMinimumSize().width());
  // The word-wrapped labels give the layout a height-for-width, so the height is taken at the
  // chosen width W rather than from the size hint.
  const int H = L->hasHeightForWidth() ? L->totalHeightForWidth(W) : L->totalSizeHint().height();
  setFixedSize(W, std::max(kDesignHeight, H));
}

void TSettingsDlg::changeEvent(QEvent* Event)
{
  QDialog::changeEvent(Event);
  // The setFont call in the constructor sends a font change before any layout exists; the layout()
  // check skips the fit in that case.
  if (Event->type() == QEvent::FontChange && layout())
    FitToFont();
}

QGridLayout* TSettingsDlg::GroupGrid(QGroupBox* Group, QLabel* Info)
{
  Info->setWordWrap(true);
  Info->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* Grid = new QGridLayout(Group);
  Grid->setContentsMargins(10, 4, 10, 8);
  Grid->setHorizontalSpacing(3);
  Grid->setVerticalSpacing(2);
  // The text spans both columns, above the field and the button, and row 1 is a 4 px spacer.
  Grid->addWidget(Info, 0, 0, 1, 2);
  Grid->setRowMinimumHeight(1, 4);
  // Column 0 (the fields) takes all extra width; column 1 holds only the buttons.
  Grid->setColumnStretch(0, 1);
  return Grid;
}

TSettingsDlg::~TSettingsDlg() = default;

void TSettingsDlg::MakeRow(int Index, QGridLayout* Grid, const QString& Caption, const QString& Name,
                           QString TSettings::*Path, bool TSettings::*Enabled)
{
  QWidget* Group = Grid->parentWidget();
  TFolderRow Row{new QCheckBox(Caption, Group), new QLineEdit(Group), new QPushButton(QStringLiteral("..."), Group),
                 Path, Enabled};
  Row.Check->setObjectName(QStringLiteral("cb") + Name);
  Row.Edit->setObjectName(QStringLiteral("e") + Name);
  Row.Edit->setAccessibleName(QStringLiteral("Ordner für ") + Caption);
  Row.Browse->setObjectName(QStringLiteral("btn") + Name);
  Row.Browse->setAccessibleName(QStringLiteral("Ordner wählen für ") + Caption);
  Row.Browse->setAutoDefault(false);
  // As square as the field is high.
  const int Side = std::max(23, Row.Edit->sizeHint().height());
  Row.Browse->setFixedSize(Side, Side);
  // Row 1's minimum height makes the count 2 on the first call, so Top = 2 gets no gap, with the
  // check box on row 3 and the field on row 4. The next call then has Top = 5, with a 7 px gap and
  // rows 6 and 7.
  const int Top = Grid->rowCount();
  if (Top > 2)
    Grid->setRowMinimumHeight(Top, 7);  // the gap between two rows
  Grid->addWidget(Row.Check, Top + 1, 0, 1, 2);
  Grid->addWidget(Row.Edit, Top + 2, 0);
  Grid->addWidget(Row.Browse, Top + 2, 1);
  connect(Row.Check, &QCheckBox::toggled, this, [this, Index] { CheckClick(FRows[Index]); });
  connect(Row.Browse, &QPushButton::clicked, this, [this, Index] { BrowseClick(FRows[Index]); });
  FRows[Index] = Row;
}

// Value goes into the dialog's own record, which FormShow reads each time the dialog is shown by
// the program.
void TSettingsDlg::SetSettings(const TSettings& Value) { FSettings->Assign(Value); }

void TSettingsDlg::showEvent(QShowEvent* Event)
{
  QDialog::showEvent(Event);
  // Spontaneous show events come from the window system, for example on restoring a minimized
  // dialog; skipping them keeps the user's unsaved edits and the position.
  if (Event->spontaneous())
    return;
  CTRL_CenterOnScreen(this);
  FormShow();
}

void TSettingsDlg::FormShow()
{
  for (const TFolderRow& Row : FRows) {
    // The member pointers pick each row's own switch and path out of the record.
    Row.Check->setChecked((*FSettings).*Row.Enabled);
    Row.Edit->setText((*FSettings).*Row.Path);
  }
  // Both row ranges are inclusive: 0 to 2 are the exercise folders, 3 and 4 the music folders.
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
  // isEnabledTo ignores the group box's own state, so the button mirrors whatever the field was
  // just set to.
  Row.Browse->setEnabled(Row.Edit->isEnabledTo(Row.Edit->parentWidget()));
}

void TSettingsDlg::BrowseClick(const TFolderRow& Row)
{
  QString Folder;
  // The field changes only when BrowseForFolder reports a choice; otherwise the typed path stays.
  if (BrowseForFolder(this, Row.Check->text(), Row.Edit->text(), Folder))
    Row.Edit->setText(Folder);
}

void TSettingsDlg::OkClick()
{
  // Every row is written back, including those of a locked group.
  for (const TFolderRow& Row : FRows) {
    (*FSettings).*Row.Enabled = Row.Check->isChecked();
    (*FSettings).*Row.Path = Row.Edit->text();
  }
  accept();
}
