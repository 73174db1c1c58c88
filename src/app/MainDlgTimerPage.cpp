// The timer page "Zeitsteuerung": the timer's number fields, the prompter
// sound, the program start, the own-folders button and the newsletter.
// Everything sits in Qt layouts sized from the fonts in use; each group is
// built by a function of its own, so a new row is one AddNumberRow and a new
// check box one line in its group.
#include "app/MainDlg.h"

#include "controls/NumberField.h"
#include "controls/UpDown.h"
#include "controls/VyHTMLLabel.h"
#include "presentation/Prompter.h"
#include "storage/Settings.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Creates a word-wrapped label for explanatory text, so long sentences break to the page width
// instead of widening the layout.
QLabel* WrappedText(const QString& Text, QWidget* Parent)
{
  auto* L = new QLabel(Text, Parent);
  L->setWordWrap(true);
  return L;
}
}

// Builds one grid row of the form "[Before] [number field] After". The field's limits come from
// the setting's Min/Max, and its edit is handed back through Edit. The row's up-down control is
// the return value, so callers can read Position(). AfterLabel is optional and, if given, receives
// the trailing label.
TUpDown* TMainDlg::AddNumberRow(QGridLayout* Grid, int Row, QLineEdit*& Edit, const QString& Before,
                                const QString& After, TSettingKey Key, QLabel** AfterLabel)
{
  QWidget* Parent = Grid->parentWidget();
  auto* Field = new TNumberField(FSettings->Min(Key), TSettings::Max(Key), Parent);
  Field->setObjectName(QLatin1String("nf") + QLatin1String(SettingRow(Key).Name));
  Edit = Field->Edit();
  TUpDown* UpDown = Field->UpDown();
  // The lambda captures a copy of the edit pointer rather than the Edit reference parameter, so
  // NumberFieldChanged later compares against the field that actually changed.
  QLineEdit* E = Edit;
  connect(Edit, &QLineEdit::textChanged, this, [this, E] { NumberFieldChanged(E); });

  QLabel* BeforeLabel = nullptr;
  // An empty Before leaves column 0 of this row empty, so no label is placed there.
  if (!Before.isEmpty()) {
    BeforeLabel = new QLabel(Before, Parent);
    BeforeLabel->setBuddy(Edit);
    Grid->addWidget(BeforeLabel, Row, 0);
  }
  Grid->addWidget(Field, Row, 1, Qt::AlignLeft);
  auto* L = new QLabel(After, Parent);
  L->setBuddy(Edit);
  Grid->addWidget(L, Row, 2);
  // Read out as the sentence the row forms around the number.
  Edit->setAccessibleName(Before.isEmpty() ? After : Before + QStringLiteral(" … ") + After);
  if (AfterLabel)
    *AfterLabel = L;
  return UpDown;
}

QGroupBox* TMainDlg::BuildTimerGroup(QWidget* Parent)
{
  gbTimer = new QGroupBox(QStringLiteral("Timer"), Parent);
  auto* G = new QGridLayout(gbTimer);
  cbTimerActive = new QCheckBox(QStringLiteral("Zeitsteuerung aktiv"), gbTimer);
  connect(cbTimerActive, &QCheckBox::clicked, this, &TMainDlg::cbTimerActiveClick);
  G->addWidget(cbTimerActive, 0, 0, 1, 3);
  udExerciseIntervall =
      AddNumberRow(G, 1, eExerciseIntervall, QString(), QStringLiteral("Minuten Abstand zwischen den Übungen"),
                   skExerciseIntervall, &lExerciseIntervall);
  lAdminLocked = new QLabel(QStringLiteral("Einstellung gesperrt vom Admin."), gbTimer);
  lAdminLocked->hide();
  G->addWidget(lAdminLocked, 2, 1, 1, 2);
  udEyeRelaxingAfter =
      AddNumberRow(G, 3, eEyeRelaxingAfter, QString(),
                   QStringLiteral("Aktivpausen starten und danach ein Augenrelaxing"), skEyeRelaxingAfter);
  udIdleTime = AddNumberRow(G, 4, eIdleTime, QStringLiteral("Timer pausieren, wenn am PC"),
                            QStringLiteral("Minuten nicht gearbeitet wird"), skIdleTime, &lIdleTime);
  // This works only because row 4 was given a non-empty Before text, which placed a label at
  // column 0. An empty Before would leave this position without an item.
  lIdleTimeBefore = qobject_cast<QLabel*>(G->itemAtPosition(4, 0)->widget());
  G->addWidget(BuildIdleNotice(gbTimer), 5, 0, 1, 3);
  // Column 2 (the trailing texts) takes the spare width, so the number fields keep their natural
  // size.
  G->setColumnStretch(2, 1);
  return gbTimer;
}

QGroupBox* TMainDlg::BuildStartGroup(QWidget* Parent)
{
  gbStart = new QGroupBox(QStringLiteral("Programmstart"), Parent);
  auto* S = new QGridLayout(gbStart);
  cbShowWindowAtStart = new QCheckBox(QStringLiteral("Dieses Fenster beim Programmstart anzeigen"), gbStart);
  cbShowWindowAtStart->setChecked(true);
  // clicked is emitted only on user interaction, not by setChecked, so loading the value
  // programmatically does not mark the settings as changed.
  connect(cbShowWindowAtStart, &QCheckBox::clicked, this, [this](bool Checked) {
    FSettings->ShowWindowAtStart = Checked;
    FSettingsChanged = true;
  });
  // Both start check boxes share the first row: the page keeps its height.
  auto* Checks = new QHBoxLayout;
  Checks->addWidget(cbShowWindowAtStart);
  Checks->addWidget(BuildAutostartBox(gbStart));
  Checks->addStretch(1);
  S->addLayout(Checks, 0, 0, 1, 2);
  // The explanation sits in column 0, which stretches, while the button stays at its own width in
  // column 1.
  S->addWidget(WrappedText(QStringLiteral("Dieses Fenster erreichen Sie immer über das Programmicon im Infobereich "
                                          "der Taskleiste."),
                           gbStart),
               1, 0);
  btnShowBaloon = new QPushButton(QStringLiteral("Zeigen"), gbStart);
  btnShowBaloon->setAccessibleDescription(QStringLiteral("Zeigt den Hinweis zum Programmicon"));
  connect(btnShowBaloon, &QPushButton::clicked, this, [this] { ShowBaloon(true); });
  S->addWidget(btnShowBaloon, 1, 1, Qt::AlignTop);
  S->setColumnStretch(0, 1);
  return gbStart;
}

QLayout* TMainDlg::BuildNewsRow(QWidget* Parent)
{
  auto* News = new QHBoxLayout;
  lNewsletter = new TVyHtmlLabel(Parent);
  lNewsletter->SetAutoSize(azHeight);
  lNewsletter->SetTransparent(true);
  lNewsletter->SetText(
      QStringLiteral("Mit Movanto tun Sie etwas für Ihre Fitness! Abonnieren Sie den kostenlosen "
                     "Movanto-Newsletter. Hier erfahren Sie alle Neuigkeiten rund um Movanto!"));
  // The text expands and takes stretch 1, so it fills the width beside the button column and wraps
  // within it.
  lNewsletter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  News->addWidget(lNewsletter, 1);
  auto* NewsButtons = new QVBoxLayout;
  btNewsletter = new QPushButton(QStringLiteral("Newsletter abonnieren..."), Parent);
  connect(btNewsletter, &QPushButton::clicked, this, &TMainDlg::btNewsletterClick);
  // The button copies the action's text and tooltip once, at this point, and triggers the action
  // when clicked.
  btnOnlineUpdate = new QPushButton(acOnlineUpdate->text(), Parent);
  btnOnlineUpdate->setToolTip(acOnlineUpdate->toolTip());
  connect(btnOnlineUpdate, &QPushButton::clicked, acOnlineUpdate, &QAction::trigger);
  NewsButtons->addWidget(btNewsletter);
  NewsButtons->addWidget(btnOnlineUpdate);
  // The stretch keeps both buttons at the top of the row while the text beside them grows taller.
  NewsButtons->addStretch(1);
  News->addLayout(NewsButtons);
  return News;
}

// Stacks the page top to bottom: intro text, timer group, considerate group, prompter sound,
// program start, own-folders button, separator, newsletter row. The page is created without a
// parent, so the caller must place it.
QWidget* TMainDlg::BuildTimerPage()
{
  auto* Page = new QWidget;
  auto* Layout = new QVBoxLayout(Page);
  Layout->setContentsMargins(16, 12, 16, 12);
  Layout->addWidget(
      WrappedText(QStringLiteral("Movanto beinhaltet eine Zeitsteuerung (Timer), die alle x Minuten eine Übung "
                                 "startet. Eine Übung ist entweder eine Aktivpause oder Augenrelaxing. Diese beiden "
                                 "Übungsarten können oben über die gleichnamigen Register konfiguriert werden."),
                  Page));
  Layout->addWidget(BuildTimerGroup(Page));
  Layout->addWidget(BuildConsiderateGroup(Page));

  rgPrompterSound = new TPrompterSoundGroup(Page);
  rgPrompterSound->SetSoundPlayer(FSoundPlayer.get());
  // Stores the chosen sound's index as PrompterSound whenever the group reports a change, and
  // marks the settings for saving.
  connect(rgPrompterSound, &TPrompterSoundGroup::SettingsChanged, this, [this] {
    FSettings->PrompterSound = rgPrompterSound->ItemIndex();
    FSettingsChanged = true;
  });
  Layout->addWidget(rgPrompterSound);

  Layout->addWidget(BuildStartGroup(Page));

  btnSettings = new QPushButton(acOwnExercisesSettings->text(), Page);
  connect(btnSettings, &QPushButton::clicked, acOwnExercisesSettings, &QAction::trigger);
  Layout->addWidget(btnSettings, 0, Qt::AlignLeft);

  bvNewsletter = new QFrame(Page);
  bvNewsletter->setFrameShape(QFrame::HLine);
  bvNewsletter->setFrameShadow(QFrame::Sunken);
  Layout->addWidget(bvNewsletter);
  Layout->addLayout(BuildNewsRow(Page));
  // The final stretch pushes all groups to the top when the page is taller than its content.
  Layout->addStretch(1);
  return Page;
}
