#pragma once
// The prompter: a small frameless window in the top-right corner of the
// primary screen that asks to start the exercise now ("Jetzt") or to ask
// again in 5 to 60 minutes. It never takes the keyboard focus from the
// application the user types in, stays on top, and blinks its title.
// Also the prompter-sound chooser of the main window.

#include <QDialog>
#include <QGroupBox>
#include <functional>

class QButtonGroup;
class QLabel;
class QPushButton;
class QTimer;
class TSoundChannel;

// Folder of the prompter sounds below the program folder.
inline const QString DIR_PROMPTER = QStringLiteral("Data/Prompter");

class TPrompterDlg : public QDialog {
  Q_OBJECT

public:
  static constexpr int SPC = 15;  // distance from the screen's edges
  static inline const QColor COLOR_1 = QColor(0, 0, 0);
  static inline const QColor COLOR_2 = QColor(255, 0, 0);

  explicit TPrompterDlg(QWidget* Parent = nullptr);
  ~TPrompterDlg() override;

  // The prompter on the screen, or nullptr.
  static TPrompterDlg* Shown();
  // The user turned to the program (tray, a second start, the window
  // switcher): the prompter takes the keyboard, with the focus on "Jetzt",
  // so that Enter starts the exercise and Escape asks again later.
  void TakeKeyboard();
  // Escape: "later", at the shortest interval.
  void reject() override;

  int WaitMinutes() const { return FWaitMinutes; }

  // Shows the prompter modally after PlaySound started its sound. A snooze
  // sets SecondsToGo to the chosen minutes; true when the user chose "Jetzt".
  static bool Execute(const std::function<void()>& PlaySound, int& SecondsToGo, QWidget* Parent = nullptr);

  // The blink step the timer runs every 800 ms.
  void Timer1Timer();
  void btnWaitClick(QPushButton* Sender);

  QLabel* lUebungTyp = nullptr;
  QLabel* Image1 = nullptr;
  QLabel* Label2 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* btnWait = nullptr;
  QPushButton* Button3 = nullptr;
  QPushButton* Button4 = nullptr;
  QPushButton* Button5 = nullptr;
  QPushButton* Button6 = nullptr;
  QTimer* Timer1 = nullptr;

protected:
  void paintEvent(QPaintEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;

private:
  void FormCreate();
  void FitToFont();

  int FWaitMinutes = 5;
};

// The "Prompter-Sound" group of the main window: the four choices, the
// explanation and "Abspielen...". It plays through the main window's sound
// player and reports every change of the choice as a settings change.
class TPrompterSoundGroup : public QGroupBox {
  Q_OBJECT

public:
  explicit TPrompterSoundGroup(QWidget* Parent = nullptr);

  // The main window's player (not owned); without one nothing plays.
  void SetSoundPlayer(TSoundChannel* Player) { FPlayer = Player; }
  // While set (the main window is being created) choosing plays no sound.
  void SetStartUp(bool Value) { FStartUp = Value; }

  int ItemIndex() const;
  // Applies a saved choice (0..3; anything else counts as 0) and runs the click handler.
  void SetItemIndex(int Index);
  // Plays sound 1, 2 or 3 once; any other number plays nothing.
  void PlayPrompterSound(int SoundID);
  void rgPrompterSoundClick();

  QPushButton* btnActivePausePrompter = nullptr;

signals:
  void SettingsChanged();

private:
  QButtonGroup* FChoices = nullptr;
  TSoundChannel* FPlayer = nullptr;
  bool FStartUp = false;
};

// The file of prompter sound 1..3 below the program folder, or an empty text.
QString PrompterSoundFile(int SoundID);
