#include "presentation/Prompter.h"

#include "controls/VYUtilWin.h"
#include "platform/DoNotDisturb.h"
#include "platform/FileNoCase.h"
#include "sound/SoundChannel.h"
#include "util/ProgramName.h"
#include "util/VYUtil.h"

#include <QButtonGroup>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {
constexpr int FormWidth = 301;
constexpr int FormHeight = 275;
constexpr int ShortestWait = 5;
QPointer<TPrompterDlg> GShown;
}

// ---------------------------------------------------------------- prompter window

TPrompterDlg::TPrompterDlg(QWidget* Parent) : QDialog(Parent)
{
  // Frameless, above other windows, and never the window that gets the keys.
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setWindowTitle(ProgramName());
  setFixedSize(FormWidth, FormHeight);
  // The window is painted in the base colour (paintEvent) rather than given
  // a palette of its own: the buttons' looks are cached per palette, and a
  // new palette for every prompter would add to that cache every time.
  // The title blinks black and red and the logo is drawn for a light ground:
  // under a dark scheme every prompter shares one light palette.
  if (palette().color(QPalette::Base).lightness() < 128) {
    static const QPalette Light = [] {
      QPalette Pal = QGuiApplication::palette();
      for (QPalette::ColorRole Role : {QPalette::Window, QPalette::Base})
        Pal.setColor(Role, Qt::white);
      Pal.setColor(QPalette::WindowText, Qt::black);
      return Pal;
    }();
    setPalette(Light);
  }
  QFont F(QStringLiteral("Segoe UI"));
  F.setPointSize(9);
  setFont(F);

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setAlignment(Qt::AlignCenter);
  Image1->setGeometry(0, 30, FormWidth, 60);
  // The prompter's own logo when one ships, else the program's logo (both
  // in the screen's resolution).
  QString Logo = FindFileNoCase(AppDirAnd(DIR_PROMPTER, QStringLiteral("Logo.png")));
  if (Logo.isEmpty())
    Logo = FindFileNoCase(AppDirAnd(QStringLiteral("Data/Images/logo.png")));
  QPixmap LogoPixmap = LoadPixmapDpr(Logo);
  if (!LogoPixmap.isNull()) {
    if (LogoPixmap.deviceIndependentSize().height() > 60) {
      const qreal Dpr = LogoPixmap.devicePixelRatio();
      LogoPixmap = LogoPixmap.scaledToHeight(qRound(60 * Dpr), Qt::SmoothTransformation);
      LogoPixmap.setDevicePixelRatio(Dpr);
    }
    Image1->setPixmap(LogoPixmap);
  } else {
    // Without any picture the product name stands in for it.
    Image1->setText(ProgramName());
    QFont LogoFont = font();
    LogoFont.setPixelSize(34);
    LogoFont.setBold(true);
    Image1->setFont(LogoFont);
  }
  Image1->setAccessibleName(ProgramName());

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

  const QString Captions[] = {QStringLiteral("5 Min."), QStringLiteral("10 Min."), QStringLiteral("15 Min."),
                              QStringLiteral("30 Min."), QStringLiteral("60 Min.")};
  QPushButton** Waits[] = {&btnWait, &Button3, &Button4, &Button5, &Button6};
  for (int I = 0; I < 5; ++I) {
    auto* B = new QPushButton(Captions[I], this);
    B->setGeometry(16 + I * 55, 232, 49, 25);
    B->setAccessibleName(QStringLiteral("Später nochmal fragen in ") + Captions[I]);
    connect(B, &QPushButton::clicked, this, [this, B] { btnWaitClick(B); });
    *Waits[I] = B;
  }
  btnWait->setObjectName(QStringLiteral("btnWait"));
  // Until the user turns to the prompter nothing in it has the focus: the
  // keys (and what a screen reader says has them) stay with the window the
  // user works in. A click answers without taking the focus.
  for (QPushButton* B : findChildren<QPushButton*>()) {
    B->setAutoDefault(false);
    B->setFocusPolicy(Qt::NoFocus);
  }

  Timer1 = new QTimer(this);
  Timer1->setInterval(800);
  connect(Timer1, &QTimer::timeout, this, &TPrompterDlg::Timer1Timer);
  Timer1->start();

  FormCreate();
}

TPrompterDlg::~TPrompterDlg() = default;

TPrompterDlg* TPrompterDlg::Shown() { return GShown; }

void TPrompterDlg::showEvent(QShowEvent* Event)
{
  QDialog::showEvent(Event);
  GShown = this;
}

void TPrompterDlg::hideEvent(QHideEvent* Event)
{
  if (GShown == this)
    GShown = nullptr;
  QDialog::hideEvent(Event);
}

void TPrompterDlg::TakeKeyboard()
{
  if (QWindow* W = windowHandle())
    W->setFlag(Qt::WindowDoesNotAcceptFocus, false);
  raise();
  activateWindow();
  for (QPushButton* B : findChildren<QPushButton*>())
    B->setFocusPolicy(Qt::StrongFocus);
  Button1->setAutoDefault(true);  // Enter answers "Jetzt"
  // The user came here by keyboard: the focus ring shows where the keys go.
  setAttribute(Qt::WA_KeyboardFocusChange);
  Button1->setFocus(Qt::ActiveWindowFocusReason);
}

void TPrompterDlg::reject()
{
  FWaitMinutes = ShortestWait;
  QDialog::reject();
}

void TPrompterDlg::FormCreate()
{
  FixSysGuiFont(this);
  Label2->adjustSize();
  FitToFont();
  const QScreen* Screen = DesktopPrimaryScreen();
  // Top right in the screen's free area: never over a panel and its tray.
  const QRect Geo = Screen ? Screen->availableGeometry() : QRect(0, 0, 1024, 768);
  move(Geo.x() + Geo.width() - width() - SPC, Geo.y() + SPC);
  FWaitMinutes = ShortestWait;
  // Turning to the program while the prompter is up gives it the keyboard;
  // it never takes it by itself.
  // (Another of the program's windows got the focus: the window switcher.)
  connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* Focus) {
    if (Focus && isVisible() && Focus != windowHandle())
      TakeKeyboard();
  });
}

void TPrompterDlg::FitToFont()
{
  // The design's places hold at the usual font sizes; a larger font widens
  // the snooze buttons (and the window) and makes the buttons taller,
  // pushing what lies below them down.
  const QFontMetrics FM(font());
  int ButtonW = 49;
  for (QPushButton* B : {btnWait, Button3, Button4, Button5, Button6})
    ButtonW = std::max(ButtonW, FM.size(Qt::TextShowMnemonic, B->text()).width() + 6);
  const int ButtonH = std::max(25, FM.height() + 8);
  const int Gap = 6;
  const int W = std::max(FormWidth, 2 * 16 + 5 * ButtonW + 4 * Gap);
  const int JetztH = std::max(33, FM.height() + 14);
  const int TitleH = std::max(30, QFontMetrics(lUebungTyp->font()).height() + 2);
  int Y = 120;
  lUebungTyp->setGeometry(0, Y, W, TitleH);
  Y = std::max(152, Y + TitleH + 2);
  Button1->setGeometry(16, Y, W - 32, JetztH);
  Y += JetztH + 22;
  Label2->move(16, Y);
  Y += std::max(25, Label2->height() + 8);
  const QPushButton* Waits[] = {btnWait, Button3, Button4, Button5, Button6};
  for (int I = 0; I < 5; ++I)
    const_cast<QPushButton*>(Waits[I])->setGeometry(16 + I * (ButtonW + Gap), Y, ButtonW, ButtonH);
  Image1->setGeometry(0, 30, W, 60);
  setFixedSize(W, std::max(FormHeight, Y + ButtonH + 18));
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
  // The choices and the button in one row: the page holds more than this group.
  auto* Row = new QHBoxLayout;
  const QString Items[] = {QStringLiteral("Sound 1"), QStringLiteral("Sound 2"), QStringLiteral("Sound 3"),
                           QStringLiteral("Kein Sound")};
  for (int I = 0; I < 4; ++I) {
    auto* R = new QRadioButton(Items[I], this);
    FChoices->addButton(R, I);
    Row->addWidget(R);
  }
  Row->addStretch(1);
  FChoices->button(0)->setChecked(true);
  btnActivePausePrompter = new QPushButton(QStringLiteral("Abspielen..."), this);
  btnActivePausePrompter->setObjectName(QStringLiteral("btnActivePausePrompter"));
  btnActivePausePrompter->setAccessibleDescription(QStringLiteral("Spielt den gewählten Prompter-Sound ab"));
  Row->addWidget(btnActivePausePrompter);
  Layout->addLayout(Row);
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
