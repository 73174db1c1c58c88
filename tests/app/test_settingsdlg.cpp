/*
 * Tests the dialog for the user's own picture and music folders. The fixture fills a TSettings
 * record, and Open builds the dialog, loads the record with SetSettings and shows it. Each test
 * then clicks ticks, edits fields or presses OK or Cancel, and reads the result back through
 * Settings(). Folder choice goes through the hook set with SetFolderPicker. TearDown clears that
 * hook, so one test's fake picker never reaches the next test.
 */
#include "app/SettingsDlg.h"
#include "controls/VYUtilWin.h"
#include "platform/FolderPicker.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
struct DlgFixture : ::testing::Test {
  TSettings Saved;
  std::unique_ptr<TSettingsDlg> Dlg;

  void SetUp() override
  {
    // EyeRelaxingPathImgEnabled and RedizarudPathMusicEnabled are left at their defaults, which
    // the tests expect to be unticked. The Redizarud picture row is ticked with an empty path.
    Saved.AllowOwnExercises = true;
    Saved.AllowBackgroundMusic = true;
    Saved.ActivePausePathImg = QStringLiteral("/home/anna/Aktiv");
    Saved.ActivePausePathImgEnabled = true;
    Saved.EyeRelaxingPathImg = QStringLiteral("/home/anna/Augen");
    Saved.RedizarudPathImg = QString();
    Saved.RedizarudPathImgEnabled = true;
    Saved.ExercisePathMusic = QStringLiteral("/home/anna/Musik");
    Saved.ExercisePathMusicEnabled = true;
    Saved.RedizarudPathMusic = QStringLiteral("/home/anna/Ruhe");
  }
  void TearDown() override { SetFolderPicker(nullptr); }
  void Open()
  {
    Dlg = std::make_unique<TSettingsDlg>();
    // The record is loaded before show, so the first drawn state already greys the unticked rows.
    Dlg->SetSettings(Saved);
    Dlg->show();
  }
  // Compares every folder path and its ticked flag, but not the Allow rights.
  static void ExpectSameFolders(const TSettings& A, const TSettings& B)
  {
    EXPECT_EQ(A.ActivePausePathImg, B.ActivePausePathImg);
    EXPECT_EQ(A.ActivePausePathImgEnabled, B.ActivePausePathImgEnabled);
    EXPECT_EQ(A.EyeRelaxingPathImg, B.EyeRelaxingPathImg);
    EXPECT_EQ(A.EyeRelaxingPathImgEnabled, B.EyeRelaxingPathImgEnabled);
    EXPECT_EQ(A.RedizarudPathImg, B.RedizarudPathImg);
    EXPECT_EQ(A.RedizarudPathImgEnabled, B.RedizarudPathImgEnabled);
    EXPECT_EQ(A.ExercisePathMusic, B.ExercisePathMusic);
    EXPECT_EQ(A.ExercisePathMusicEnabled, B.ExercisePathMusicEnabled);
    EXPECT_EQ(A.RedizarudPathMusic, B.RedizarudPathMusic);
    EXPECT_EQ(A.RedizarudPathMusicEnabled, B.RedizarudPathMusicEnabled);
  }
};
}

TEST_F(DlgFixture, ShowsTheRecordAndTheGermanButtons)
{
  Open();
  EXPECT_EQ(Dlg->windowTitle(), QStringLiteral("Einstellungen"));
  EXPECT_EQ(Dlg->btnOK->text(), QStringLiteral("OK"));
  EXPECT_EQ(Dlg->btnCancel->text(), QStringLiteral("Abbrechen"));
  EXPECT_TRUE(Dlg->btnOK->isDefault());
  // The design's size at the least; the texts wrap rather than widen it.
  EXPECT_EQ(Dlg->width(), 568);
  // Only a lower bound here, because wrapped texts may add height.
  EXPECT_GE(Dlg->height(), 469);
  EXPECT_EQ(Dlg->eActivePausePathImg->text(), QStringLiteral("/home/anna/Aktiv"));
  EXPECT_TRUE(Dlg->cbActivePausePathImg->isChecked());
  EXPECT_FALSE(Dlg->cbEyeRelaxingPathImg->isChecked());
  EXPECT_FALSE(Dlg->eEyeRelaxingPathImg->isEnabled());  // unticked row: field greyed
  EXPECT_FALSE(Dlg->btnEyeRelaxingPathImg->isEnabled());
  // A greyed field must use the colour EnabledColor gives for false, and not just be disabled.
  EXPECT_EQ(ControlColor(Dlg->eEyeRelaxingPathImg), EnabledColor(false));
  EXPECT_TRUE(Dlg->eActivePausePathImg->isEnabled());
  EXPECT_EQ(ControlColor(Dlg->eActivePausePathImg), EnabledColor(true));
  // The music rows the help promises.
  EXPECT_TRUE(Dlg->gbOwnMusic->isVisible());
  EXPECT_TRUE(Dlg->eExercisePathMusic->isVisible());
  EXPECT_EQ(Dlg->cbExercisePathMusic->text(), QStringLiteral("Aktivpausen und Augenrelaxing"));
  EXPECT_EQ(Dlg->eExercisePathMusic->text(), QStringLiteral("/home/anna/Musik"));
}

TEST_F(DlgFixture, UntickingGreysTheRowButKeepsAndSavesItsPath)
{
  Open();
  // A click toggles the tick, so this row goes from ticked to unticked and greys its field and
  // button.
  Dlg->cbActivePausePathImg->click();
  EXPECT_FALSE(Dlg->eActivePausePathImg->isEnabled());
  EXPECT_FALSE(Dlg->btnActivePausePathImg->isEnabled());
  Dlg->cbRedizarudPathImg->click();
  // The Eye row starts unticked, so this click enables its button.
  Dlg->cbEyeRelaxingPathImg->click();
  EXPECT_TRUE(Dlg->btnEyeRelaxingPathImg->isEnabled());
  Dlg->eEyeRelaxingPathImg->setText(QStringLiteral("gibt es nicht"));  // taken as typed
  Dlg->btnOK->click();
  EXPECT_EQ(Dlg->result(), QDialog::Accepted);
  const TSettings& S = Dlg->Settings();
  EXPECT_FALSE(S.ActivePausePathImgEnabled);
  // An unticked row still saves its path.
  EXPECT_EQ(S.ActivePausePathImg, QStringLiteral("/home/anna/Aktiv"));
  EXPECT_TRUE(S.EyeRelaxingPathImgEnabled);
  EXPECT_EQ(S.EyeRelaxingPathImg, QStringLiteral("gibt es nicht"));
  EXPECT_FALSE(S.RedizarudPathImgEnabled);
  // The hidden music rows carry their values through unchanged.
  EXPECT_EQ(S.ExercisePathMusic, Saved.ExercisePathMusic);
  EXPECT_TRUE(S.ExercisePathMusicEnabled);
  EXPECT_EQ(S.RedizarudPathMusic, Saved.RedizarudPathMusic);
  // The record never ticked this row, so the default passes through unchanged.
  EXPECT_FALSE(S.RedizarudPathMusicEnabled);
}

TEST_F(DlgFixture, LockedByTheAdministrator)
{
  // With both rights withdrawn, each row is locked whatever its own tick says.
  Saved.AllowOwnExercises = false;
  Saved.AllowBackgroundMusic = false;
  Open();
  EXPECT_EQ(Dlg->lOwnFiles->text(), QStringLiteral("Gesperrt vom Administrator"));
  EXPECT_EQ(Dlg->lOwnMusic->text(), QStringLiteral("Gesperrt vom Administrator"));
  EXPECT_TRUE(Dlg->lOwnFiles->isEnabled());  // the text keeps its normal look
  for (QWidget* W :
       std::initializer_list<QWidget*>{Dlg->cbActivePausePathImg, Dlg->eActivePausePathImg, Dlg->btnActivePausePathImg,
                                       Dlg->cbRedizarudPathImg, Dlg->eRedizarudPathImg, Dlg->btnRedizarudPathImg})
    EXPECT_FALSE(W->isEnabled()) << W->objectName().toStdString();
  EXPECT_EQ(Dlg->eActivePausePathImg->text(), QStringLiteral("/home/anna/Aktiv"));  // still shown
  EXPECT_EQ(ControlColor(Dlg->eActivePausePathImg), EnabledColor(false));
  // OK on a locked dialog must hand back the folders exactly as they were loaded.
  Dlg->btnOK->click();
  ExpectSameFolders(Dlg->Settings(), Saved);
}

TEST_F(DlgFixture, CancelKeepsTheRecord)
{
  Open();
  Dlg->cbActivePausePathImg->click();
  Dlg->eRedizarudPathImg->setText(QStringLiteral("/tmp"));
  // Cancel discards the tick change and the typed path made above.
  Dlg->btnCancel->click();
  EXPECT_EQ(Dlg->result(), QDialog::Rejected);
  ExpectSameFolders(Dlg->Settings(), Saved);
}

TEST_F(DlgFixture, TheFolderPickerStartsAtTheFieldAndFillsIt)
{
  QStringList Asked;
  QString Answer = QStringLiteral("/home/anna/Neu");
  // The fake picker records the title and start folder. An empty Answer stands for a cancelled
  // pick, which returns false and leaves Folder untouched.
  SetFolderPicker([&](QWidget*, const QString& Title, const QString& Start, QString& Folder) {
    Asked << Title << Start;
    if (Answer.isEmpty())
      return false;
    Folder = Answer;
    return true;
  });
  Open();
  Dlg->btnActivePausePathImg->click();
  // The start folder is the field's current text, not a fixed default.
  EXPECT_EQ(Asked, (QStringList{QStringLiteral("Aktivpausen"), QStringLiteral("/home/anna/Aktiv")}));
  EXPECT_EQ(Dlg->eActivePausePathImg->text(), QStringLiteral("/home/anna/Neu"));
  Answer.clear();  // cancelled
  Dlg->btnActivePausePathImg->click();
  // After a cancelled pick the field keeps its last value.
  EXPECT_EQ(Dlg->eActivePausePathImg->text(), QStringLiteral("/home/anna/Neu"));
}
