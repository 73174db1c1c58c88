#include "presentation/Prompter.h"

#include "controls/VYUtilWin.h"
#include "platform/DoNotDisturb.h"
#include "platform/FileNoCase.h"
#include "sound/SoundChannel.h"
#include "util/VYUtil.h"

#include <QButtonGroup>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int FormWidth = 301;
constexpr int FormHeight = 275;
}

// ---------------------------------------------------------------- prompter window

TPrompterDlg::TPrompterDlg(QWidget* Parent) : QDialog(Parent)
{
  // Frameless, above other windows, and never the window that gets the keys.
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setWindowTitle(QStringLiteral("Movanto"));
  setFixedSize(FormWidth, FormHeight);
  // The window is painted in the base colour (paintEvent) rather than given
  // a palette of its own: the buttons' looks are cached per palette, and a
  // new palette for every prompter would add to that cache every time.
  QFont F(QStringLiteral("Segoe UI"));
  F.setPointSize(9);
  setFont(F);

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setAlignment(Qt::AlignCenter);
  Image1->setGeometry(0, 30, FormWidth, 60);
  const QString Logo = FindFileNoCase(AppDirAnd(DIR_PROMPTER, QStringLiteral("Logo.png")));
  const QPixmap LogoPixmap(Logo);
  if (!LogoPixmap.isNull()) {
    Image1->setPixmap(LogoPixmap.height() > 60 ? LogoPixmap.scaledToHeight(60, Qt::SmoothTransformation) : LogoPixmap);
  } else {
    // Without the picture the product name stands in for it.
    Image1->setText(QStringLiteral("Movanto"));
    QFont LogoFont = font();
    LogoFont.setPixelSize(34);
    LogoFont.setBold(true);
    Image1->setFont(LogoFont);
    QPalette LogoPal = Image1->palette();
    LogoPal.setColor(QPalette::WindowText, QColor(0x2E, 0x7D, 0x32));
    Image1->setPalette(LogoPal);
  }
  Image1->setAccessibleName(QStringLiteral("Movanto"));

  lUebungTyp = new QLabel(QStringLiteral("Aktivpause"), this);
  lUebungTyp->setObjectName(QStringLiteral("lUebungTyp"));
  lUebungTyp->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  QFont TitleFont(QStringLiteral("Segoe UI"));
  TitleFont.setPixelSize(21);
  TitleFont.setBold(true);
  lUebungTyp->setFont(TitleFont);
  lUebungTyp->setGeometry(0, 120, FormWidth, 30);
  QPalette TitlePal = lUebungTyp->palette();
  TitlePal.setColor(QPalette::WindowText, COLOR_1);
  lUebungTyp->setPalette(TitlePal);

  Button1 = new QPushButton(QStringLiteral("Jetzt"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(16, 152, 269, 33);
  connect(Button1, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });

  Label2 = new QLabel(QStringLiteral("Später - nochmal fragen in:"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->move(16, 207);

  const QString Captions[] = {QStringLiteral("5 min"), QStringLiteral("10 min"), QStringLiteral("15 min"),
                              QStringLiteral("30 min"), QStringLiteral("60 min")};
  QPushButton** Waits[] = {&btnWait, &Button3, &Button4, &Button5, &Button6};
  for (int I = 0; I < 5; ++I) {
    auto* B = new QPushButton(Captions[I], this);
    B->setGeometry(16 + I * 55, 232, 49, 25);
    B->setAccessibleName(QStringLiteral("Später nochmal fragen in ") + Captions[I]);
    connect(B, &QPushButton::clicked, this, [this, B] { btnWaitClick(B); });
    *Waits[I] = B;
  }
  btnWait->setObjectName(QStringLiteral("btnWait"));
  for (QPushButton* B : findChildren<QPushButton*>())
    B->setAutoDefault(false);

  Timer1 = new QTimer(this);
  Timer1->setInterval(800);
  connect(Timer1, &QTimer::timeout, this, &TPrompterDlg::Timer1Timer);
  Timer1->start();

  FormCreate();
}

void TPrompterDlg::FormCreate()
{
  FixSysGuiFont(this);
  Label2->adjustSize();
  const QScreen* Screen = DesktopPrimaryScreen();
  const QRect Geo = Screen ? Screen->geometry() : QRect(0, 0, 1024, 768);
  move(Geo.x() + Geo.width() - width() - SPC, Geo.y() + SPC);
  FWaitMinutes = 5;
}

void TPrompterDlg::paintEvent(QPaintEvent*)
{
  // A one-pixel black frame around the borderless window.
  QPainter P(this);
  P.setPen(Qt::black);
  P.setBrush(palette().color(QPalette::Base));
  P.drawRect(0, 0, width() - 1, height() - 1);
}

void TPrompterDlg::Timer1Timer()
{
  QPalette Pal = lUebungTyp->palette();
  const bool First = Pal.color(QPalette::WindowText) == COLOR_1;
  Pal.setColor(QPalette::WindowText, First ? COLOR_2 : COLOR_1);
  lUebungTyp->setPalette(Pal);
}

void TPrompterDlg::btnWaitClick(QPushButton* Sender)
{
  FWaitMinutes = ExtractFirstNumber(Sender->text(), 0);
  done(QDialog::Rejected);
}

bool TPrompterDlg::Execute(const std::function<void()>& PlaySound, int& SecondsToGo, QWidget* Parent)
{
  TPrompterDlg Dlg(Parent);
  if (PlaySound)
    PlaySound();
  const bool Now = Dlg.exec() == QDialog::Accepted;
  if (!Now)
    SecondsToGo = Dlg.WaitMinutes() * 60;
  return Now;
}

// ---------------------------------------------------------------- prompter sounds

QString PrompterSoundFile(int SoundID)
{
  if (SoundID < 1 || SoundID > 3)
    return QString();
  const QString Name = AppDirAnd(DIR_PROMPTER, QString::number(SoundID) + QStringLiteral(".wav"));
  return StrDef(FindFileNoCase(Name), Name);
}

TPrompterSoundGroup::TPrompterSoundGroup(QWidget* Parent) : QGroupBox(QStringLiteral("Prompter-Sound"), Parent)
{
  setObjectName(QStringLiteral("rgPrompterSound"));
  auto* Layout = new QVBoxLayout(this);
  auto* Info = new QLabel(QStringLiteral("Der Prompter ist ein optisches und akustisches Signal, welches Sie dazu "
                                         "auffordert, eine Übung durchzuführen. "),
                          this);
  Info->setWordWrap(true);
  Layout->addWidget(Info);
  FChoices = new QButtonGroup(this);
  const QString Items[] = {QStringLiteral("Sound 1"), QStringLiteral("Sound 2"), QStringLiteral("Sound 3"),
                           QStringLiteral("Kein Sound")};
  for (int I = 0; I < 4; ++I) {
    auto* R = new QRadioButton(Items[I], this);
    FChoices->addButton(R, I);
    Layout->addWidget(R);
  }
  FChoices->button(0)->setChecked(true);
  btnActivePausePrompter = new QPushButton(QStringLiteral("Abspielen..."), this);
  btnActivePausePrompter->setObjectName(QStringLiteral("btnActivePausePrompter"));
  Layout->addWidget(btnActivePausePrompter, 0, Qt::AlignLeft);
  connect(FChoices, &QButtonGroup::idClicked, this, [this] { rgPrompterSoundClick(); });
  connect(btnActivePausePrompter, &QPushButton::clicked, this, &TPrompterSoundGroup::rgPrompterSoundClick);
}

int TPrompterSoundGroup::ItemIndex() const { return FChoices->checkedId(); }

void TPrompterSoundGroup::SetItemIndex(int Index)
{
  if (Index < 0 || Index > 3)
    Index = 0;
  FChoices->button(Index)->setChecked(true);
  rgPrompterSoundClick();
}

void TPrompterSoundGroup::PlayPrompterSound(int SoundID)
{
  const QString File = PrompterSoundFile(SoundID);
  if (File.isEmpty() || !FPlayer)
    return;
  FPlayer->Play(File, false);
}

void TPrompterSoundGroup::rgPrompterSoundClick()
{
  const int Index = ItemIndex();
  btnActivePausePrompter->setEnabled(Index < 3);
  if (Index >= 0 && Index < 3 && !FStartUp)
    PlayPrompterSound(Index + 1);
  emit SettingsChanged();
}
