// The main window with its scheduler: ticks are called directly, the idle
// time comes from a fake, the prompter and the exercise window are recorders.
#include "app/Main.h"
#include "app/SettingsObj.h"
#include "common/ScriptedMessages.h"
#include "common/TempDir.h"
#include "platform/IdleTime.h"
#include "platform/UpDown.h"
#include "storage/VyIni.h"
#include "storage/VyMemIni.h"
#include "util/VYUtil.h"
#include "util/VYUtilWin.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {
QByteArray Descriptor(const QString& Title, const QString& Category)
{
  return TVyMemIniFile::EncodeText(
      QStringLiteral("[MvtExercise]\r\nTitle=%1\r\nCategory=%2\r\nText=Schritt eins\r\n").arg(Title, Category),
      TIniEncoding::Utf16LE);
}

// A program folder with a few exercises of each kind, its own settings
// folder, and recorders in place of the prompter and the exercise window.
class MainDlgTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    for (int I = 1; I <= 3; ++I)
      FProgram.Write(QStringLiteral("Data/Activepause/ap%1.ini").arg(I),
                     Descriptor(QStringLiteral("Aktiv %1").arg(I), QStringLiteral("Nacken")));
    for (int I = 1; I <= 2; ++I)
      FProgram.Write(QStringLiteral("Data/Eyerelaxing/er%1.ini").arg(I),
                     Descriptor(QStringLiteral("Auge %1").arg(I), QStringLiteral("Augen")));
    FProgram.Write(QStringLiteral("Data/Redizarud/see.jpg"), QByteArray("not really a picture"));
    FProgram.Write(QStringLiteral("Data/Redizarud/see.ini"), Descriptor(QStringLiteral("See"), QString()));
    SetAppDirForTesting(FProgram.Path());
    SetIdleTimeProvider(&Idle);
    TMainDlgHooks& H = DefaultMainDlgHooks();
    H.ShowPrompter = [this](bool ActivePause, int& Seconds) {
      Prompts.append(ActivePause);
      if (SnoozeMinutes > 0) {
        Seconds = SnoozeMinutes * 60;
        return false;
      }
      return true;
    };
    H.ShowExerciseWindow = [this](TExercise* E, TSettings&, TExerciseList* Sound, const TGetExerciseEvent& Next) {
      Shown.append(E->ExerciseType());
      SoundSources.append(Sound);
      if (OnExercise)
        OnExercise(E, Next);
    };
  }
  void TearDown() override
  {
    Dlg.reset();
    DefaultMainDlgHooks() = TMainDlgHooks();
    SetIdleTimeProvider(nullptr);
    SetAppDirForTesting(QString());
    QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).removeRecursively();
  }
  TMainDlg& Create()
  {
    Dlg = std::make_unique<TMainDlg>();
    Dlg->SetTitle();
    Dlg->StartTimer(true);
    return *Dlg;
  }
  void WriteSettings(const QString& Text)
  {
    const QString Dir = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Brenholt/Movanto");
    QDir().mkpath(Dir);
    QFile F(Dir + QStringLiteral("/Settings.ini"));
    F.open(QIODevice::WriteOnly);
    F.write(TVyMemIniFile::EncodeText(Text, TIniEncoding::Utf16LE));
  }
  void Ticks(int N)
  {
    for (int I = 0; I < N; ++I)
      Dlg->TimerTimer();
  }
  void SetChecked(int Page, bool Checked)
  {
    QTreeWidget* L = Dlg->Pages[Page].ListView;
    for (int I = 0; I < L->topLevelItemCount(); ++I)
      L->topLevelItem(I)->setCheckState(0, Checked ? Qt::Checked : Qt::Unchecked);
  }

  TTempDir FProgram;
  TFakeIdleTime Idle;
  std::unique_ptr<TMainDlg> Dlg;
  QList<bool> Prompts;
  QList<TExerciseType> Shown;
  QList<TExerciseList*> SoundSources;
  int SnoozeMinutes = 0;
  std::function<void(TExercise*, const TGetExerciseEvent&)> OnExercise;
};
}

TEST_F(MainDlgTest, CountdownPromptsAfterTheFullIntervalAndSnoozes)
{
  WriteSettings(QStringLiteral("[Settings]\r\nExerciseIntervall=15\r\n"));
  TMainDlg& D = Create();
  EXPECT_EQ(D.lCountDown->text(), QStringLiteral("00:14:59"));
  Ticks(898);
  EXPECT_TRUE(Prompts.isEmpty());
  EXPECT_EQ(D.lCountDown->text(), QStringLiteral("00:00:01"));
  SnoozeMinutes = 30;
  Ticks(1);  // 899 seconds after the start
  ASSERT_EQ(Prompts.size(), 1);
  EXPECT_TRUE(Shown.isEmpty());
  EXPECT_EQ(D.lCountDown->text(), QStringLiteral("00:29:59"));
  EXPECT_TRUE(D.Timer->isActive());
  EXPECT_EQ(D.TrayHint(), QStringLiteral("Movanto 3.5 - 00:29:59"));
}

TEST_F(MainDlgTest, IdleUserStopsTheCountdown)
{
  WriteSettings(QStringLiteral("[Settings]\r\nIdleTime=5\r\nExerciseIntervall=20\r\n"));
  TMainDlg& D = Create();
  Ticks(9);
  const int Before = D.SecondsToGo;
  Idle.SetIdleSeconds(301);
  Ticks(100);
  EXPECT_EQ(D.lCountDown->text(), QStringLiteral("inaktiv"));
  EXPECT_EQ(D.SecondsToGo, Before);
  Idle.SetIdleSeconds(300);
  Ticks(1);
  EXPECT_EQ(D.SecondsToGo, Before - 1);  // resumes where it stood
}

TEST_F(MainDlgTest, ActivePausesAndEyeRelaxingsAlternate)
{
  struct {
    int After;
    bool ActivePauses, EyeRelaxings;
    QList<TExerciseType> Expected;
  } const Cases[] = {
      {2, true, true, {etActivePause, etActivePause, etEyeRelaxing, etActivePause, etActivePause, etEyeRelaxing}},
      {1, true, true, {etActivePause, etEyeRelaxing, etActivePause, etEyeRelaxing}},
      {2, true, false, {etActivePause, etActivePause, etActivePause}},
      {2, false, true, {etEyeRelaxing, etEyeRelaxing, etEyeRelaxing}},
  };
  for (const auto& C : Cases) {
    Shown.clear();
    WriteSettings(QStringLiteral("[Settings]\r\nExerciseIntervall=15\r\nEyeRelaxingAfter=%1\r\n").arg(C.After));
    TMainDlg& D = Create();
    SetChecked(TMainDlg::piActivePause, C.ActivePauses);
    SetChecked(TMainDlg::piEyeRelaxing, C.EyeRelaxings);
    D.StartTimer(true);
    for (int I = 0; I < C.Expected.size(); ++I) {
      D.SecondsToGo = 1;
      D.TimerTimer();
      EXPECT_EQ(D.SecondsToGo, 15 * 60 - 1) << "a full interval after each break";
    }
    EXPECT_EQ(Shown, C.Expected) << C.After << C.ActivePauses << C.EyeRelaxings;
    Dlg.reset();
  }
}

TEST_F(MainDlgTest, TimerStatesFollowChecksAndTheActiveBox)
{
  TMainDlg& D = Create();
  EXPECT_TRUE(D.IsRunning);
  EXPECT_EQ(D.acTogglePause->text(), QStringLiteral("Pause"));
  SetChecked(TMainDlg::piActivePause, false);
  EXPECT_TRUE(D.IsRunning);
  SetChecked(TMainDlg::piEyeRelaxing, false);
  EXPECT_FALSE(D.IsRunning);
  EXPECT_EQ(D.lCountDown->text(), QStringLiteral("Timer pausiert!"));
  EXPECT_EQ(D.acTogglePause->text(), QStringLiteral("Weiter"));
  EXPECT_EQ(D.TrayHint(), QStringLiteral("Movanto 3.5 - Timer pausiert!"));
  {
    TMessagesGuard Guard;
    D.acTogglePauseExecute();
    ASSERT_EQ(Guard.Boxes.Shown.size(), 1);
    EXPECT_TRUE(Guard.Boxes.Shown[0].Text.endsWith(
        QStringLiteral("Markieren Sie bitte mindestens eine Übung auf dem Register \"Aktivpause\" oder "
                       "\"Augenrelaxing\".")));
    EXPECT_FALSE(D.IsRunning);
  }
  SetChecked(TMainDlg::piEyeRelaxing, true);
  EXPECT_FALSE(D.IsRunning);  // checking again doesn't resume by itself
  D.acTogglePauseExecute();
  EXPECT_TRUE(D.IsRunning);
  D.cbTimerActive->setChecked(false);
  D.cbTimerActiveClick();
  EXPECT_EQ(D.lCountDown->text(), QStringLiteral("Timer ist aus!"));
  EXPECT_EQ(D.acTogglePause->text(), QStringLiteral("Aus"));
  EXPECT_FALSE(D.acTogglePause->isEnabled());
}

TEST_F(MainDlgTest, ManualStartsAndSkipping)
{
  WriteSettings(QStringLiteral("[Settings]\r\nExerciseIntervall=15\r\n"));
  TMainDlg& D = Create();
  Ticks(100);
  const int Running = D.SecondsToGo;
  D.Pages[TMainDlg::piRedizarud].ListView->setCurrentItem(D.Pages[TMainDlg::piRedizarud].ListView->topLevelItem(0));
  D.StartSelected(TMainDlg::piRedizarud);
  EXPECT_EQ(Shown, QList<TExerciseType>{etRedizarud});
  EXPECT_EQ(SoundSources.last(), &D.Catalogues().RedizarudSound);
  EXPECT_EQ(D.SecondsToGo, Running);  // a Redizarud leaves the countdown as it was
  EXPECT_TRUE(D.Timer->isActive());

  D.StartRandom(TMainDlg::piActivePause);
  EXPECT_EQ(SoundSources.last(), &D.Catalogues().ExerciseSound);
  EXPECT_EQ(D.SecondsToGo, 15 * 60);

  // skipping with no further active pause keeps the shown one
  SetChecked(TMainDlg::piActivePause, false);
  TExercise* Kept = nullptr;
  OnExercise = [&](TExercise* E, const TGetExerciseEvent& Next) {
    Kept = E;
    TExercise* Current = E;
    Next(nullptr, etActivePause, Current);
    EXPECT_EQ(Current, E);
  };
  D.Pages[TMainDlg::piActivePause].ListView->setCurrentItem(
      D.Pages[TMainDlg::piActivePause].ListView->topLevelItem(0));
  D.StartSelected(TMainDlg::piActivePause);  // unchecked, still shown by hand
  EXPECT_NE(Kept, nullptr);

  TMessagesGuard Guard;
  D.StartRandom(TMainDlg::piActivePause);
  ASSERT_EQ(Guard.Boxes.Shown.size(), 1);
  EXPECT_EQ(Guard.Boxes.Shown[0].Text, QStringLiteral("Es sind keine Aktivpausen vorhanden."));
}

TEST_F(MainDlgTest, RightsShapeTheTimerPage)
{
  FProgram.Write(QStringLiteral("SettingsA.ini"),
                 TVyMemIniFile::EncodeText(QStringLiteral("[Rights]\r\nFixedInterval=45\r\nStartExercisesManually=0\r\n"),
                                           TIniEncoding::Utf16LE));
  WriteSettings(QStringLiteral("[Settings]\r\nExerciseIntervall=20\r\n"));
  TMainDlg& D = Create();
  EXPECT_EQ(D.eExerciseIntervall->text(), QStringLiteral("45"));
  EXPECT_FALSE(D.eExerciseIntervall->isEnabled());
  EXPECT_FALSE(D.lAdminLocked->isHidden());
  EXPECT_TRUE(D.Pages[TMainDlg::piActivePause].btnStart->isHidden());
  D.Pages[TMainDlg::piActivePause].ListView->setCurrentItem(
      D.Pages[TMainDlg::piActivePause].ListView->topLevelItem(0));
  D.StartSelected(TMainDlg::piActivePause);
  EXPECT_TRUE(Shown.isEmpty());  // the right is withdrawn
}

TEST_F(MainDlgTest, ChecksCountsAndSavedSettings)
{
  TMainDlg& D = Create();
  EXPECT_EQ(D.Pages[TMainDlg::piActivePause].lCount->text(),
            QStringLiteral("3 von 3 Übungen für die Zeitsteuerung ausgewählt"));
  EXPECT_EQ(D.Pages[TMainDlg::piRedizarud].lCount->text(), QStringLiteral("1 von 1 Redizarudn ausgewählt"));
  QTreeWidget* L = D.Pages[TMainDlg::piActivePause].ListView;
  L->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
  L->topLevelItem(1)->setText(1, QStringLiteral("geändert"));  // not a check change
  EXPECT_EQ(D.Pages[TMainDlg::piActivePause].lCount->text(),
            QStringLiteral("2 von 3 Übungen für die Zeitsteuerung ausgewählt"));
  EXPECT_EQ(D.ActivePause().OrderCount() <= 2, true);
  EXPECT_TRUE(D.SettingsChanged);
  UD_SetPosition(D.udIdleTime, 7);
  D.SaveSettings();
  const QString Ini = D.IniName();
  Dlg.reset();

  TVyIni Saved(Ini);
  EXPECT_EQ(Saved.ReadInteger(QStringLiteral("Settings"), QStringLiteral("IdleTime"), 0), 7);
  EXPECT_FALSE(Saved.ReadBool(QStringLiteral("Settings"), QStringLiteral("ShowHealthDisclaimer"), true));
  QStringList Keys;
  Saved.ReadSection(QStringLiteral("ActivePause"), Keys);
  EXPECT_EQ(Keys.size(), 3);
  int Unchecked = 0;
  for (const QString& K : Keys)
    Unchecked += Saved.ReadBool(QStringLiteral("ActivePause"), K, true) ? 0 : 1;
  EXPECT_EQ(Unchecked, 1);

  TMainDlg& Again = Create();  // the check mark comes back from the file
  EXPECT_EQ(Again.Pages[TMainDlg::piActivePause].lCount->text(),
            QStringLiteral("2 von 3 Übungen für die Zeitsteuerung ausgewählt"));
  EXPECT_FALSE(Again.ShowHealthDisclaimer);
}

TEST_F(MainDlgTest, ExitAsksAndClosingOnlyHides)
{
  TMainDlg& D = Create();
  D.show();
  {
    TMessagesGuard Guard;
    Guard.Boxes.Answer(TMsgResult::No);
    D.acExitExecute();
    ASSERT_EQ(Guard.Boxes.Shown.size(), 1);
    EXPECT_TRUE(Guard.Boxes.Shown[0].Text.startsWith(
        QStringLiteral("Wenn Sie Movanto beenden, werden keine Übungen mehr zeitgesteuert ausgeführt. Mit "
                       "\"Minimieren\" können")));
    EXPECT_TRUE(Guard.Boxes.Shown[0].Text.endsWith(QStringLiteral("\r\n\r\nMovanto wirklich beenden?")));
    EXPECT_TRUE(D.isVisible());  // "Nein" keeps the window as it was
    EXPECT_FALSE(D.AllowClose);
    // Without a notification area (as here) closing minimises to the task
    // bar, and the user is told why once.
    ASSERT_FALSE(D.TrayAvailable());
    D.close();
    ASSERT_EQ(Guard.Boxes.Shown.size(), 2);
    EXPECT_TRUE(Guard.Boxes.Shown[1].Text.contains(QStringLiteral("keinen Infobereich")));
    D.close();
    EXPECT_EQ(Guard.Boxes.Shown.size(), 2);
    EXPECT_TRUE(D.IsRunning);
  }
}
