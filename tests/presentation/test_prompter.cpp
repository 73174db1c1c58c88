// The prompter window and the prompter-sound chooser.
#include "common/TempDir.h"
#include "presentation/Prompter.h"
#include "sound/SoundChannel.h"
#include "util/SignalCount.h"
#include "util/VYUtil.h"

#include <gtest/gtest.h>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {
QColor TitleColor(const TPrompterDlg& Dlg) { return Dlg.lUebungTyp->palette().color(QPalette::WindowText); }

// Runs Action on the prompter once its modal loop is running.
void WhenShown(std::function<void(TPrompterDlg*)> Action)
{
  QTimer::singleShot(0, [Action] {
    auto* Dlg = qobject_cast<TPrompterDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(Dlg, nullptr);
    Action(Dlg);
  });
}
}

TEST(Prompter, LayoutPlacementAndWindowKind)
{
  TPrompterDlg Dlg;
  const QRect Screen = QGuiApplication::primaryScreen()->availableGeometry();
  // 301 x 275 by design, wider where the font's snooze captions need it.
  EXPECT_EQ(Dlg.pos(), QPoint(Screen.right() + 1 - Dlg.width() - 15, Screen.top() + 15));
  EXPECT_GE(Dlg.width(), 301);
  EXPECT_LE(Dlg.width(), 340);
  EXPECT_GE(Dlg.height(), 275);
  EXPECT_EQ(Dlg.WaitMinutes(), 5);
  const Qt::WindowFlags Flags = Dlg.windowFlags();
  EXPECT_TRUE(Flags & Qt::FramelessWindowHint);
  EXPECT_TRUE(Flags & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(Flags & Qt::WindowDoesNotAcceptFocus);
  EXPECT_TRUE(Dlg.testAttribute(Qt::WA_ShowWithoutActivating));

  EXPECT_EQ(Dlg.lUebungTyp->text(), QStringLiteral("Aktivpause"));
  EXPECT_TRUE(Dlg.lUebungTyp->font().bold());
  EXPECT_EQ(Dlg.Button1->text(), QStringLiteral("Jetzt"));
  EXPECT_EQ(Dlg.Button1->geometry(), QRect(16, 152, Dlg.width() - 32, 33));
  EXPECT_EQ(Dlg.Label2->text(), QStringLiteral("Später - nochmal fragen in:"));
  EXPECT_EQ(Dlg.Label2->pos(), QPoint(16, 207));
  const QPushButton* Waits[] = {Dlg.btnWait, Dlg.Button3, Dlg.Button4, Dlg.Button5, Dlg.Button6};
  const char* Captions[] = {"5 Min.", "10 Min.", "15 Min.", "30 Min.", "60 Min."};
  const int W = Waits[0]->width();
  EXPECT_GE(W, 49);
  for (int I = 0; I < 5; ++I) {
    EXPECT_EQ(Waits[I]->text(), QString::fromLatin1(Captions[I]));
    EXPECT_EQ(Waits[I]->geometry(), QRect(16 + I * (W + 6), 232, W, 25));
    EXPECT_GE(W, Waits[I]->fontMetrics().horizontalAdvance(Waits[I]->text()) + 6);
  }
  EXPECT_LE(Waits[4]->geometry().right(), Dlg.Button1->geometry().right());
  // Title, buttons and the one-pixel black frame on the window colour.
  const QImage Img = Dlg.grab().toImage();
  EXPECT_EQ(Img.pixelColor(0, 0), QColor(Qt::black));
  EXPECT_EQ(Img.pixelColor(Dlg.width() - 1, Dlg.height() - 1), QColor(Qt::black));
  EXPECT_EQ(Img.pixelColor(5, 5), Dlg.palette().color(QPalette::Base));
}

TEST(Prompter, TitleBlinksBlackAndRed)
{
  TPrompterDlg Dlg;
  EXPECT_EQ(Dlg.Timer1->interval(), 800);
  EXPECT_TRUE(Dlg.Timer1->isActive());
  EXPECT_EQ(TitleColor(Dlg), QColor(0, 0, 0));
  Dlg.Timer1Timer();
  EXPECT_EQ(TitleColor(Dlg), QColor(255, 0, 0));
  Dlg.Timer1Timer();
  EXPECT_EQ(TitleColor(Dlg), QColor(0, 0, 0));
}

TEST(Prompter, AnswersNowSnoozeAndClose)
{
  const struct {
    const char* Name;
    std::function<void(TPrompterDlg*)> Act;
    bool Now;
    int SecondsToGo;
  } Cases[] = {
      {"Jetzt", [](TPrompterDlg* D) { D->Button1->click(); }, true, 42},
      {"30 min", [](TPrompterDlg* D) { D->Button5->click(); }, false, 1800},
      {"60 min", [](TPrompterDlg* D) { D->Button6->click(); }, false, 3600},
      {"closed by the platform", [](TPrompterDlg* D) { D->close(); }, false, 300},
  };
  for (const auto& C : Cases) {
    int SecondsToGo = 42;
    bool Played = false;
    WhenShown([&Played, &C](TPrompterDlg* D) {
      EXPECT_TRUE(Played) << "the sound starts before the prompter waits";
      C.Act(D);
    });
    EXPECT_EQ(TPrompterDlg::Execute([&Played] { Played = true; }, SecondsToGo), C.Now) << C.Name;
    EXPECT_EQ(SecondsToGo, C.SecondsToGo) << C.Name;
  }
}

namespace {
struct TRecorder : TSoundChannel {
  QStringList Played;
  void Play(const QString& FileName, bool Loop) override { Played.append(FileName + (Loop ? "+loop" : "")); }
  void Stop() override {}
};
}

TEST(PrompterSound, ChoosingPlaysExceptAtStartUp)
{
  TTempDir Dir;
  SetAppDirForTesting(Dir.Path());
  TRecorder Player;
  TPrompterSoundGroup Group;
  Group.SetSoundPlayer(&Player);
  TSignalCount Changed(&Group, &TPrompterSoundGroup::SettingsChanged);

  Group.SetStartUp(true);
  Group.SetItemIndex(1);  // the saved choice at start-up: no sound
  EXPECT_TRUE(Player.Played.isEmpty());
  EXPECT_EQ(Changed.count(), 1);
  EXPECT_TRUE(Group.btnActivePausePrompter->isEnabled());
  Group.SetStartUp(false);

  auto Radios = Group.findChildren<QRadioButton*>();
  ASSERT_EQ(Radios.size(), 4);
  EXPECT_EQ(Radios[3]->text(), QStringLiteral("Kein Sound"));
  Radios[2]->click();
  Group.btnActivePausePrompter->click();
  EXPECT_EQ(Player.Played, (QStringList{Dir.Path(QStringLiteral("Data/Prompter/3.wav")),
                                        Dir.Path(QStringLiteral("Data/Prompter/3.wav"))}));

  Radios[3]->click();
  EXPECT_FALSE(Group.btnActivePausePrompter->isEnabled());
  EXPECT_EQ(Player.Played.size(), 2);
  EXPECT_EQ(Group.ItemIndex(), 3);
  EXPECT_EQ(Changed.count(), 4);

  Group.PlayPrompterSound(4);
  Group.PlayPrompterSound(0);
  EXPECT_EQ(Player.Played.size(), 2);
  Group.SetItemIndex(7);  // an unknown saved value counts as the first sound
  EXPECT_EQ(Group.ItemIndex(), 0);
  SetAppDirForTesting(QString());
}

// While the user works elsewhere the prompter claims no focus (a screen
// reader would announce "Jetzt" as focused while the keys go elsewhere); once
// the user turns to it, "Jetzt" has the focus and its ring shows.
TEST(Prompter, FocusOnlyOnceTheUserTurnsToIt)
{
  static QList<QObject*> FocusEvents;
  FocusEvents.clear();
  QAccessible::installUpdateHandler([](QAccessibleEvent* Event) {
    if (Event->type() == QAccessible::Focus)
      FocusEvents << Event->object();
  });
  QAccessible::setActive(true);
  for (int Round = 0; Round < 2; ++Round) {  // the second prompter as the first
    TPrompterDlg Dlg;
    Dlg.show();
    QApplication::processEvents();
    const auto Focused = [](QWidget* W) { return QAccessible::queryAccessibleInterface(W)->state().focused; };
    EXPECT_EQ(Dlg.focusWidget(), nullptr) << Round;
    EXPECT_FALSE(Focused(Dlg.Button1)) << Round;
    EXPECT_FALSE(FocusEvents.contains(Dlg.Button1)) << Round;
    QImage Unfocused = Dlg.Button1->grab().toImage();

    Dlg.TakeKeyboard();
    QApplication::setActiveWindow(&Dlg);
    QApplication::processEvents();
    EXPECT_TRUE(Dlg.Button1->hasFocus()) << Round;
    EXPECT_TRUE(Focused(Dlg.Button1)) << Round;
    // The ring: the button looks different with the keyboard's focus.
    Dlg.Button1->setDefault(false);
    Unfocused = Unfocused.convertToFormat(QImage::Format_ARGB32);
    EXPECT_NE(Dlg.Button1->grab().toImage().convertToFormat(QImage::Format_ARGB32), Unfocused) << Round;
    Dlg.reject();
  }
  QAccessible::installUpdateHandler(nullptr);
  QAccessible::setActive(false);
}

// A keyboard user who turns to the program while the prompter is up answers
// it: the focus is on "Jetzt", Escape asks again at the shortest interval.
TEST(Prompter, KeyboardAnswerAfterTurningToTheProgram)
{
  for (const Qt::Key Key : {Qt::Key_Return, Qt::Key_Escape}) {
    TPrompterDlg Dlg;
    Dlg.show();
    EXPECT_EQ(TPrompterDlg::Shown(), &Dlg);
    Dlg.TakeKeyboard();
    QApplication::setActiveWindow(&Dlg);
    EXPECT_EQ(Dlg.focusWidget(), Dlg.Button1);
    EXPECT_FALSE(Dlg.windowHandle()->flags() & Qt::WindowDoesNotAcceptFocus);
    QTest::keyClick(Dlg.focusWidget(), Key);
    EXPECT_EQ(Dlg.result(), Key == Qt::Key_Return ? QDialog::Accepted : QDialog::Rejected);
    EXPECT_EQ(Dlg.WaitMinutes(), 5);
    EXPECT_EQ(TPrompterDlg::Shown(), nullptr);
  }
}
