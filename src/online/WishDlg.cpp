/*
 * Builds the feedback dialog in code at fixed design coordinates. A drawn tile with a clickable
 * "Like!" caption sits on the left. A rating button, the wish texts and a contact button sit to
 * its right, with a bottom strip holding a line and the close button. The constructor only places
 * widgets. showEvent inserts the program name and then widens the buttons and the dialog to fit
 * the real font. Clicks on the tile go through the event filter and act like the rating button.
 */
#include "online/WishDlg.h"

#include "controls/VYUtilWin.h"
#include "controls/VyBevel.h"
#include "online/VyProgInfo.h"
#include "platform/Shell.h"
#include "util/VYUtil.h"

#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShowEvent>

namespace {
// The design size of the client area; showEvent may widen it, but the height stays fixed.
constexpr int kClientWidth = 476;
constexpr int kClientHeight = 324;
// The bottom strip holding the line and the close button is anchored to the dialog's lower edge.
constexpr int kBottomHeight = 48;
// The common left edge of all texts and of both buttons beside the tile.
constexpr int kTextLeft = 184;
const QColor kNavy(0, 0, 128);

// The picture behind "Like!": a rounded tile in the program's colours.
QPixmap LikeTile(const QSize& Size, qreal Dpr)
{
  // The pixmap is allocated in device pixels and then given its ratio. On a 2x screen the 140x106
  // tile becomes 280x212, so it stays sharp while painting still uses logical coordinates.
  QPixmap Tile(Size * Dpr);
  Tile.setDevicePixelRatio(Dpr);
  Tile.fill(Qt::transparent);
  QPainter P(&Tile);
  P.setRenderHint(QPainter::Antialiasing);
  QLinearGradient Fill(0, 0, 0, Size.height());
  Fill.setColorAt(0, QColor(0x3d, 0xb8, 0xa6));
  Fill.setColorAt(1, QColor(0x1f, 0x7a, 0x70));
  P.setPen(Qt::NoPen);
  P.setBrush(Fill);
  P.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(Size)), 14, 14);
  // A small heart in the upper right corner.
  QPainterPath Heart;
  // The heart's centre lies 24 px in from the right edge and 22 px down. Its two mirrored curves
  // both start and end 6 px below that centre.
  const QPointF C(Size.width() - 24, 22);
  Heart.moveTo(C + QPointF(0, 6));
  Heart.cubicTo(C + QPointF(-12, -2), C + QPointF(-6, -12), C + QPointF(0, -5));
  Heart.cubicTo(C + QPointF(6, -12), C + QPointF(12, -2), C + QPointF(0, 6));
  P.setBrush(QColor(255, 255, 255, 220));
  P.drawPath(Heart);
  return Tile;
}

QLabel* TextLabel(QWidget* Parent, const QString& Name, const QString& Text, int Top, bool Heading = false)
{
  auto* L = new QLabel(Text, Parent);
  L->setObjectName(Name);
  // Plain text, so a program name inserted later can't be read as rich-text markup.
  L->setTextFormat(Qt::PlainText);
  L->move(kTextLeft, Top);
  if (Heading) {
    QFont F = L->font();
    F.setPixelSize(16);
    L->setFont(F);
    QPalette Pal = L->palette();
    // Navy by design; under a dark scheme the scheme's (light) link colour.
    Pal.setColor(QPalette::WindowText, Pal.color(QPalette::Base).lightness() < 128 ? Pal.color(QPalette::Link) : kNavy);
    L->setPalette(Pal);
  }
  return L;
}
}

TWishDlg::TWishDlg(TVyProgInfo& Info, QWidget* Parent) : QDialog(Parent), FInfo(Info)
{
  setObjectName(QStringLiteral("WishDlg"));
  setWindowTitle(QStringLiteral("Wünsche/Feedback"));
  // Only a title and a close button; together with setFixedSize, the user can't resize the dialog.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(kClientWidth, kClientHeight);
  QPalette Pal = palette();
  // The window takes the text-field background colour, and autoFillBackground makes the dialog
  // actually paint it.
  Pal.setColor(QPalette::Window, Pal.color(QPalette::Base));
  setPalette(Pal);
  setAutoFillBackground(true);
  setFont(QFont(QStringLiteral("Segoe UI"), 9));

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(21, 44, 140, 106);
  // Rendered after setGeometry, because the tile is drawn at the label's size.
  Image1->setPixmap(LikeTile(Image1->size(), devicePixelRatio()));
  // The caption is a child of the tile and covers its whole area, so clicks land on either label;
  // that is why both get the filter.
  Label2 = new QLabel(QStringLiteral("Like!"), Image1);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setAlignment(Qt::AlignCenter);
  Label2->setGeometry(Image1->rect());
  QFont LikeFont(QStringLiteral("Segoe UI"));
  LikeFont.setBold(true);
  LikeFont.setPixelSize(35);
  Label2->setFont(LikeFont);
  QPalette LikePal = Label2->palette();
  LikePal.setColor(QPalette::WindowText, Qt::white);
  Label2->setPalette(LikePal);
  for (QLabel* L : {Image1, Label2}) {
    L->setCursor(Qt::PointingHandCursor);
    L->installEventFilter(this);
  }
  Image1->setToolTip(QStringLiteral("Bewertungsseite öffnen"));
  Image1->setAccessibleName(Image1->toolTip());

  lFeedback = TextLabel(this, QStringLiteral("lFeedback"), QString(), 44, true);
  Label4 = TextLabel(this, QStringLiteral("Label4"), QStringLiteral("Zeigen Sie es mit einem Klick!"), 72);
  btnFeedback = new QPushButton(QStringLiteral("Bewertungsseite öffnen"), this);
  btnFeedback->setObjectName(QStringLiteral("btnFeedback"));
  btnFeedback->setGeometry(kTextLeft, 98, 200, 27);
  // Without auto-default, Enter keeps triggering the close button, which is the default button.
  btnFeedback->setAutoDefault(false);
  connect(btnFeedback, &QPushButton::clicked, this, &TWishDlg::btnFeedbackClick);

  Label7 = TextLabel(this, QStringLiteral("Label7"), QStringLiteral("Ich habe einen Wunsch"), 150, true);
  Label1 = TextLabel(this, QStringLiteral("Label1"), QStringLiteral("Ihnen fehlt eine bestimmte Funktion?"), 178);
  Label8 = TextLabel(this, QStringLiteral("Label8"), QStringLiteral("Etwas sollte anders funktionieren?"), 196);
  Label3 =
      TextLabel(this, QStringLiteral("Label3"), QStringLiteral("Wir ändern diese Software nach Ihren Wünschen."), 214);
  btnContact = new QPushButton(QStringLiteral("Kontakt mit uns aufnehmen"), this);
  btnContact->setObjectName(QStringLiteral("btnContact"));
  btnContact->setGeometry(kTextLeft, 240, 200, 27);
  btnContact->setAutoDefault(false);
  connect(btnContact, &QPushButton::clicked, this, &TWishDlg::btnContactClick);

  pBottom = new QWidget(this);
  pBottom->setObjectName(QStringLiteral("pBottom"));
  pBottom->setGeometry(0, kClientHeight - kBottomHeight, kClientWidth, kBottomHeight);
  Bevel1 = new TVyBevel(pBottom);
  Bevel1->SetShape(bsTopLine);
  Bevel1->setGeometry(0, 0, kClientWidth, 2);
  Button1 = new QPushButton(QStringLiteral("Schließen"), pBottom);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(kClientWidth - 12 - 90, 12, 90, 25);
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

  FixSysGuiFont(this);
}

void TWishDlg::showEvent(QShowEvent* Event)
{
  QDialog::showEvent(Event);
  // A spontaneous show comes from the window system, such as a restore after minimizing; only the
  // program's own show redoes the layout.
  if (Event->spontaneous())
    return;
  lFeedback->setText(QStringLiteral("Ihnen gefällt %1?").arg(FInfo.ProgramName()));
  for (QLabel* L : {lFeedback, Label4, Label7, Label1, Label8, Label3})
    L->adjustSize();
  // Buttons as wide as their captions need, at least the design width.
  const int ButtonWidth = std::max({200, btnFeedback->sizeHint().width(), btnContact->sizeHint().width()});
  // Example: a caption hint of 230 px makes both buttons 230 px wide, while smaller hints keep
  // them at 200 px.
  btnFeedback->resize(ButtonWidth, btnFeedback->height());
  btnContact->resize(ButtonWidth, btnContact->height());
  // A wide desktop font widens the dialog rather than cutting texts off.
  int Width = kClientWidth;
  for (QWidget* W :
       std::initializer_list<QWidget*>{lFeedback, Label4, Label7, Label1, Label8, Label3, btnFeedback, btnContact})
    Width = std::max(Width, W->x() + W->width() + 16);
  setFixedSize(Width, kClientHeight);
  // The bottom strip, its line and the close button follow the new width, keeping the 12 px right
  // margin.
  pBottom->setGeometry(0, kClientHeight - kBottomHeight, Width, kBottomHeight);
  Bevel1->setGeometry(0, 0, Width, 2);
  Button1->move(Width - 12 - Button1->width(), Button1->y());
  // Centred only after resizing, so the final width is used.
  CTRL_CenterOnScreen(this);
}

bool TWishDlg::eventFilter(QObject* Watched, QEvent* Event)
{
  // Only a left-button release counts as a click. It is consumed there, and every other event goes
  // on to the base class.
  if ((Watched == Image1 || Watched == Label2) && Event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
    btnFeedbackClick();
    return true;
  }
  return QDialog::eventFilter(Watched, Event);
}

void TWishDlg::btnFeedbackClick()
{
  const QString Url = FInfo.FeedbackUrl();
  // Without a FeedbackPath the URL is empty, so both the button and the tile do nothing.
  if (!Url.isEmpty())
    RunCmd(Url);
}

void TWishDlg::btnContactClick() { FInfo.ShowAbout(FInfo.AboutComment, this); }
