/*
 * Builds and lays out a fixed-size about dialog from a TVyProgInfo. The constructor creates every
 * widget and fills in its texts, colours and links, but leaves positions and sizes to FormShow.
 * FormShow runs on the first non-spontaneous show and stacks a top panel (logo, then an icon row
 * with icon, name and version), a bevel, a text block (notices, a line, company, address and
 * phone/fax), and finally the link row and the OK button. It then sizes the window from the widest
 * part. A click on the icon or the copy shortcut reaches btnSysInfoClick, which asks and then
 * copies the program information to the clipboard.
 */
#include "online/InfoForm.h"

#include "controls/VYLabel.h"
#include "controls/VYUtilWin.h"
#include "controls/VyBevel.h"
#include "online/VyProgInfo.h"
#include "util/VYMessages.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>

namespace {
// Design measures: the text column starts under the logo; the word-wrapped
// notices keep the column's design width.
constexpr int kColumnLeft = 70;
constexpr int kDesignWidth = 492;
// The wrapped notices' width is 492 - 70 - 32 = 390 pixels, so their right edge keeps the window's
// right margin.
constexpr int kWrapWidth = kDesignWidth - kColumnLeft - TInfoForm::SPACE_RIGHT;
constexpr int kIconLeft = 22;
constexpr int kIconTextGap = 16;

// Creates a top-left aligned label that the user can neither select nor click, so it only displays
// its text.
QLabel* PlainLabel(QWidget* Parent, const QString& Name, const QString& Text = QString())
{
  auto* L = new QLabel(Text, Parent);
  L->setObjectName(Name);
  // Texts from the contact file are shown as they stand, never as markup.
  L->setTextFormat(Qt::PlainText);
  L->setTextInteractionFlags(Qt::NoTextInteraction);
  L->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return L;
}

// Sizes a label to its text before FormShow stacks it. A wrapping label takes the 390-pixel column
// and the height that width needs; any other label takes its preferred size. An empty label of
// either kind becomes zero high, so whatever is placed below it doesn't move for it.
void SizeToText(QLabel* L)
{
  if (L->wordWrap())
    L->resize(kWrapWidth, L->text().isEmpty() ? 0 : L->heightForWidth(kWrapWidth));
  else
    L->resize(L->text().isEmpty() ? QSize(0, 0) : L->sizeHint());
}

// Bottom and right edges in the parent's coordinates, used to place one widget below or beside
// another.
int Bottom(const QWidget* W) { return W->y() + W->height(); }
int Right(const QWidget* W) { return W->x() + W->width(); }
}

TInfoForm::TInfoForm(TVyProgInfo& Info, const QString& AdditionalComment, QWidget* Parent)
    : QDialog(Parent), FInfo(Info)
{
  setObjectName(QStringLiteral("InfoForm"));
  // An empty maker caption falls back to the default title.
  setWindowTitle(Info.Maker.Caption.isEmpty() ? QStringLiteral("Info über...") : Info.Maker.Caption);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
  // Only an initial size: FormShow replaces it with a fixed size fitted to the texts.
  resize(kDesignWidth, 431);

  pTop = new QWidget(this);
  pTop->setObjectName(QStringLiteral("pTop"));
  pTop->setAutoFillBackground(true);
  // The logo and the black product name are drawn for a light ground: under
  // a dark scheme the top panel keeps a white one.
  QPalette TopPal = pTop->palette();
  // A Base colour with lightness below 128 marks a dark scheme; then the panel gets white and its
  // text black, otherwise the scheme's own Base and WindowText.
  TopPal.setColor(QPalette::Window,
                  TopPal.color(QPalette::Base).lightness() < 128 ? QColor(Qt::white) : TopPal.color(QPalette::Base));
  TopPal.setColor(QPalette::WindowText, TopPal.color(QPalette::Base).lightness() < 128
                                            ? QColor(Qt::black)
                                            : TopPal.color(QPalette::WindowText));
  pTop->setPalette(TopPal);

  iVendorLogo = new QLabel(pTop);
  iVendorLogo->setObjectName(QStringLiteral("iVendorLogo"));
  iVendorLogo->move(kColumnLeft, 16);
  const QPixmap Logo = LoadPixmapDpr(Info.LogoFile());  // the "@2x" file on a HiDPI screen
  // Remembered for FormShow, which places the icon row under the logo only when there is one.
  FHasLogo = !Logo.isNull();
  if (FHasLogo) {
    iVendorLogo->setPixmap(Logo);
    iVendorLogo->resize(Logo.deviceIndependentSize().toSize());
    // An opaque logo brings its own background instead of the panel's.
    iVendorLogo->setAutoFillBackground(!Info.Maker.LogoTransparent);
  } else {
    // Without a logo the label has no size, so it adds nothing to the right edge that FormShow
    // computes.
    iVendorLogo->resize(0, 0);
    iVendorLogo->hide();
  }

  pIcon = new QWidget(pTop);
  pIcon->setObjectName(QStringLiteral("pIcon"));
  Image1 = new QLabel(pIcon);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(0, 0, 32, 32);
  Image1->setCursor(Qt::PointingHandCursor);
  Image1->setToolTip(QStringLiteral("Informationen über Programm und System kopieren"));
  Image1->setAccessibleName(Image1->toolTip());
  // The keyboard's way to the same copy.
  auto* Copy = new QShortcut(QKeySequence::Copy, this);
  // The shortcut belongs to the dialog, so Ctrl+C copies while the dialog is the active window,
  // whichever child has the focus.
  connect(Copy, &QShortcut::activated, this, &TInfoForm::btnSysInfoClick);
  const QPixmap Icon = FitPixmapDpr(Info.IconFile(), QSize(32, 32));
  if (!Icon.isNull())
    Image1->setPixmap(Icon);
  // The click on the icon arrives through eventFilter, since a QLabel has no clicked signal.
  Image1->installEventFilter(this);
  lProduktName = new QLabel(Info.ProgramName(), pIcon);
  lProduktName->setObjectName(QStringLiteral("lProduktName"));
  lProduktName->setTextFormat(Qt::PlainText);
  QFont NameFont(QStringLiteral("Arial"));
  NameFont.setBold(true);
  NameFont.setPointSize(16);  // a character height of 21 pixels on a 96 dpi screen
  lProduktName->setFont(NameFont);
  QPalette NamePal = lProduktName->palette();
  // Black, matching the light ground that the top panel keeps in any scheme.
  NamePal.setColor(QPalette::WindowText, Qt::black);
  lProduktName->setPalette(NamePal);
  lVersion = PlainLabel(pIcon, QStringLiteral("lVersion"), QStringLiteral("Version ") + Info.Info.Version);

  VyBevel1 = new TVyBevel(this);
  VyBevel1->setObjectName(QStringLiteral("VyBevel1"));
  VyBevel1->SetShape(bsTopLine);

  pHinten = new QWidget(this);
  pHinten->setObjectName(QStringLiteral("pHinten"));
  lCopyright = PlainLabel(pHinten, QStringLiteral("lCopyright"), Info.RightsNotice());
  lCopyright->setWordWrap(true);
  QString Comment = Info.Maker.Comment;
  if (!Comment.isEmpty() && !AdditionalComment.isEmpty())
    Comment += QStringLiteral("\n\n");
  Comment += AdditionalComment;
  lComment = PlainLabel(pHinten, QStringLiteral("lComment"), Comment);
  lComment->setWordWrap(true);
  bLine = new TVyBevel(pHinten);
  bLine->setObjectName(QStringLiteral("bLine"));
  bLine->SetShape(bsBottomLine);
  lFirma = PlainLabel(pHinten, QStringLiteral("lFirma"),
                      ConcatSeparator(QStringLiteral("\n"), Info.Maker.Company1, Info.Maker.Company2));
  lAnschrift = PlainLabel(pHinten, QStringLiteral("lAnschrift"), Info.Address().join(QLatin1Char('\n')));
  lTelFax = PlainLabel(pHinten, QStringLiteral("lTelFax"), Info.PhoneFax());

  // The links are children of the dialog, not of pHinten, so FormShow places them in dialog
  // coordinates below the text block.
  lHomepage = new TVYLabel(Info.Maker.Homepage, this);
  lHomepage->setObjectName(QStringLiteral("lHomepage"));
  lEMail = new TVYLabel(Info.Maker.EMail, this);
  lEMail->setObjectName(QStringLiteral("lEMail"));
  lEMail->SetCommand(Info.EMailCommand());
  for (TVYLabel* Link : {lHomepage, lEMail}) {
    QFont Normal = Link->font();
    Normal.setUnderline(true);
    // The scheme's link colour (blue in a light one, a light blue in a dark one).
    const QColor LinkColor = palette().color(QPalette::Link);
    Link->SetFontNormal(Normal, LinkColor);
    // Hover halves the brightness of a dark link colour and lightens a light one by 30%, so the
    // change shows in either scheme.
    Link->SetFontHover(Normal, LinkColor.lightness() < 128 ? LinkColor.darker(200) : LinkColor.lighter(130));
    Link->SetCommandEnabled(true);
    Link->setAccessibleName(Link->text());
  }
  lHomepage->setAccessibleDescription(QStringLiteral("Internetseite öffnen"));
  lEMail->setAccessibleDescription(QStringLiteral("E-Mail schreiben"));

  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->resize(75, 25);
  btnOK->setDefault(true);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

  FixSysGuiFont(this);
}

void TInfoForm::showEvent(QShowEvent* Event)
{
  QDialog::showEvent(Event);
  // A spontaneous show comes from the window system, such as a restore from minimized. Only the
  // program's own show lays out and centres the window, so a position the user chose is kept
  // afterwards.
  if (Event->spontaneous())
    return;
  FormShow();
  // Enter means "OK", not the first link of the tab order.
  btnOK->setFocus(Qt::OtherFocusReason);
  // Centred after FormShow, because only then is the final size known.
  CTRL_CenterOnScreen(this);
}

bool TInfoForm::eventFilter(QObject* Watched, QEvent* Event)
{
  // Only a left-button release on the icon copies; returning true keeps the label from handling
  // that release itself.
  if (Watched == Image1 && Event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
    btnSysInfoClick();
    return true;
  }
  return QDialog::eventFilter(Watched, Event);
}

void TInfoForm::btnSysInfoClick()
{
  // Any answer but Yes, including closing the box, leaves the clipboard unchanged.
  if (VYMessageBox(QStringLiteral("Kopiert Informationen über das Programm und System in die Zwischenablage. Über die "
                                  "Tasten Strg+C oder das Menü \"Bearbeiten | Einfügen\" können diese Infos in andere "
                                  "Programme, wie z.B. Ihr E-Mail Programm, kopiert werden.\r\n\r\nInfos jetzt "
                                  "kopieren?"),
                   TMsgIcon::Question, TMsgButtons::YesNo) != TMsgResult::Yes)
    return;
  QGuiApplication::clipboard()->setText(FInfo.ProgramInfoText());
}

void TInfoForm::FitProductName()
{
  QFont F = lProduktName->font();
  lProduktName->adjustSize();
  // Shrinks the font one point at a time until the name fits 251 pixels or the size reaches 1; for
  // example, a 16-point name 300 pixels wide goes down step by step until its width is 251 or
  // less. adjustSize after each step supplies the new width.
  while (lProduktName->width() > MAX_NAME_WIDTH && F.pointSize() > 1) {
    F.setPointSize(F.pointSize() - 1);
    lProduktName->setFont(F);
    lProduktName->adjustSize();
  }
}

void TInfoForm::FormShow()
{
  // The icon row: the icon, right of it the name over the version.
  FitProductName();
  // The name starts 16 pixels right of the 32-pixel icon, at x 48 in the row.
  lProduktName->move(Image1->width() + kIconTextGap, 0);
  lVersion->adjustSize();
  lVersion->move(lProduktName->x(), Bottom(lProduktName));
  // The row is as wide as its widest text and as high as the taller of the icon and the version.
  pIcon->resize(std::max(Right(lProduktName), Right(lVersion)), std::max(Bottom(Image1), Bottom(lVersion)));

  // The row sits 12 pixels under the logo, or 16 pixels from the panel top when there is no logo.
  pIcon->move(kIconLeft, FHasLogo ? Bottom(iVendorLogo) + 12 : 16);
  // The top panel ends 20 pixels under the icon row, and the text block starts 16 pixels below
  // that, leaving room for the 2-pixel bevel placed at TopHeight.
  const int TopHeight = Bottom(pIcon) + 20;
  pHinten->move(kColumnLeft, TopHeight + 16);

  // Every label must be sized before stacking, since each move below uses the bottom of the label
  // above it.
  for (QLabel* L : {lCopyright, lComment, lFirma, lAnschrift, lTelFax})
    SizeToText(L);
  lHomepage->adjustSize();
  lEMail->adjustSize();

  lCopyright->move(0, 0);
  const bool HasRights = !lCopyright->text().isEmpty();
  // Without a rights notice, the comment takes the top place instead of leaving a 16-pixel gap.
  lComment->move(0, HasRights ? Bottom(lCopyright) + 16 : lCopyright->y());
  bLine->setFixedHeight(2);
  // With no comment the line follows the rights notice. When both are empty and zero high, the
  // line sits at y 9.
  bLine->move(0, lComment->text().isEmpty() ? Bottom(lCopyright) + 9 : Bottom(lComment) + 9);
  lFirma->move(0, Bottom(bLine) + 9);
  lAnschrift->move(0, Bottom(lFirma) + 5);
  // Phone and fax share the address's row; their x is set once the column width is known.
  lTelFax->move(0, lAnschrift->y());
  // The block's height follows the address column.
  const int HintenHeight = Bottom(lAnschrift);

  // The link row starts right under the text block, at the column's left edge of 70.
  lHomepage->move(kColumnLeft, pHinten->y() + HintenHeight);
  lEMail->move(0, lHomepage->y());
  btnOK->move(0, Bottom(lHomepage) + 32);
  // The window ends 13 pixels below the OK button, which sits 32 pixels under the links.
  const int ClientHeight = Bottom(btnOK) + 13;

  // A shared column width lines up phone/fax with the e-mail link. With ColWidth 150, lTelFax goes
  // to 150 + 0 + 24 inside pHinten, which is 244 in the dialog since pHinten is at x 70; lEMail
  // goes to 150 + 70 + 24 = 244 as well.
  const int ColWidth = std::max(lAnschrift->width(), lHomepage->width());
  lTelFax->move(ColWidth + lAnschrift->x() + SPACE_COL, lTelFax->y());
  lEMail->move(ColWidth + lHomepage->x() + SPACE_COL, lEMail->y());

  int HintenWidth = std::max({Right(lTelFax), Right(lCopyright), Right(lComment)});
  // The right edge is whichever reaches furthest: the e-mail link, the text block or the logo.
  // pTop sits at 0,0, so the logo's edge is already in dialog coordinates.
  const int RightEdge = std::max({Right(lEMail), pHinten->x() + HintenWidth, Right(iVendorLogo)});
  // The text block and its line are widened to that edge.
  HintenWidth = RightEdge - pHinten->x();
  pHinten->resize(HintenWidth, HintenHeight);
  bLine->setFixedWidth(HintenWidth);
  // OK is right-aligned to the same edge.
  btnOK->move(RightEdge - btnOK->width(), btnOK->y());
  // Adds the 32-pixel right margin; for example, a right edge of 460 makes the window 492 wide.
  const int ClientWidth = RightEdge + SPACE_RIGHT;

  pTop->setGeometry(0, 0, ClientWidth, TopHeight);
  VyBevel1->setGeometry(0, TopHeight, ClientWidth, 2);
  // A fixed size, so the user can't resize the laid-out window.
  setFixedSize(ClientWidth, ClientHeight);
}
