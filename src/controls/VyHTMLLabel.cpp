/*
 * Shows an HTML text through a QTextDocument that is laid out at the widget's width minus both
 * side margins and drawn offset by a wheel scroll position. Before the document gets any text,
 * LoadHtml cuts it with LimitText, inserts break points into overlong words and rewrites FONT
 * colours. AutoSize then fits the widget's width or height to the document. Dragging with the left
 * button selects text; clicking a link, or pressing Enter on a link reached with Tab, calls
 * UrlAction. UrlAction first offers the link to OnHotSpotClick, then either scrolls to an anchor
 * or loads a local HTML, text or image file into the same label.
 */
#include "controls/VyHTMLLabel.h"

#include "util/VYUtil.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <QWheelEvent>
#include <cmath>

namespace {
// Longer texts (news from a server, descriptors) are cut with "…".
constexpr qsizetype kMaxHtmlChars = 64 * 1024;
// Letters in a row after which a word may break.
constexpr int kMaxWordRun = 40;

// Gives words longer than kMaxWordRun letters a place to break after every
// kMaxWordRun letters (a zero-width space), outside of tags and entities.
// Breaking "anywhere" in the layout alone costs seconds for long words.
QString BreakOverlongWords(const QString& Html)
{
  // Out stays empty until the first break is needed. It is then seeded with the input up to that
  // point and gets every later character, so a text without overlong words comes back as the same
  // string.
  QString Out;
  int Run = 0;
  bool InTag = false, InEntity = false;
  for (qsizetype I = 0; I < Html.size(); ++I) {
    const QChar C = Html[I];
    if (InTag) {
      // Inside a tag nothing is counted; the '>' ends the tag.
      InTag = C != QLatin1Char('>');
    } else if (C == QLatin1Char('<')) {
      InTag = true;
    } else if (C.isSpace()) {
      Run = 0;
    } else if (InEntity || C == QLatin1Char('&')) {
      // Characters of an entity, from '&' to ';', do not add to Run.
      InEntity = C != QLatin1Char(';') && Run < kMaxWordRun;
    } else if (++Run > kMaxWordRun && !C.isLowSurrogate()) {
      if (Out.isEmpty())
        Out = Html.left(I);
      Out += QChar(0x200B);
      Run = 1;
    }
    if (!Out.isEmpty())
      Out += C;
  }
  return Out.isEmpty() ? Html : Out;
}

// Screen readers read the label as static text with its plain text as name.
class TVyHtmlLabelAccessible : public QAccessibleWidget {
public:
  explicit TVyHtmlLabelAccessible(QWidget* W) : QAccessibleWidget(W, QAccessible::StaticText) {}
  QString text(QAccessible::Text T) const override
  {
    if (T == QAccessible::Name && widget()->accessibleName().isEmpty())
      return static_cast<TVyHtmlLabel*>(widget())->PlainText();
    return QAccessibleWidget::text(T);
  }
};

// Texts written for the Windows version name colours as its form library does
// ("clRed") and give FONT a background colour; the rich-text engine knows
// neither, so FONT tags get colour values it reads and a background style.
QString MapFontColors(const QString& Html)
{
  // Texts without "color" anywhere are returned as they are.
  if (!Html.contains(QLatin1String("color"), Qt::CaseInsensitive))
    return Html;
  // Names are looked up in lower case; values not in the table, such as "#123456", pass through
  // unchanged.
  static const QHash<QString, QString> Names{{QStringLiteral("clblack"), QStringLiteral("#000000")},
                                             {QStringLiteral("clmaroon"), QStringLiteral("#800000")},
                                             {QStringLiteral("clgreen"), QStringLiteral("#008000")},
                                             {QStringLiteral("clolive"), QStringLiteral("#808000")},
                                             {QStringLiteral("clnavy"), QStringLiteral("#000080")},
                                             {QStringLiteral("clpurple"), QStringLiteral("#800080")},
                                             {QStringLiteral("clteal"), QStringLiteral("#008080")},
                                             {QStringLiteral("clgray"), QStringLiteral("#808080")},
                                             {QStringLiteral("clsilver"), QStringLiteral("#c0c0c0")},
                                             {QStringLiteral("clred"), QStringLiteral("#ff0000")},
                                             {QStringLiteral("cllime"), QStringLiteral("#00ff00")},
                                             {QStringLiteral("clyellow"), QStringLiteral("#ffff00")},
                                             {QStringLiteral("clblue"), QStringLiteral("#0000ff")},
                                             {QStringLiteral("clfuchsia"), QStringLiteral("#ff00ff")},
                                             {QStringLiteral("claqua"), QStringLiteral("#00ffff")},
                                             {QStringLiteral("clwhite"), QStringLiteral("#ffffff")},
                                             {QStringLiteral("clltgray"), QStringLiteral("#c0c0c0")},
                                             {QStringLiteral("cldkgray"), QStringLiteral("#808080")},
                                             {QStringLiteral("clmoneygreen"), QStringLiteral("#c0dcc0")},
                                             {QStringLiteral("clskyblue"), QStringLiteral("#a6caf0")},
                                             {QStringLiteral("clcream"), QStringLiteral("#fffbf0")},
                                             {QStringLiteral("clmedgray"), QStringLiteral("#a0a0a4")}};
  static const QRegularExpression FontTag(QStringLiteral("<font\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
  // Group 1 is the optional "bg", group 2 the quote and group 3 the value. The back-reference
  // makes the closing quote match the opening one.
  static const QRegularExpression ColorAttr(QStringLiteral("\\b(bg)?color\\s*=\\s*([\"']?)([#\\w]+)\\2"),
                                            QRegularExpression::CaseInsensitiveOption);
  QString Out;
  qsizetype Last = 0;
  for (auto Tags = FontTag.globalMatch(Html); Tags.hasNext();) {
    const auto Tag = Tags.next();
    // Text between FONT tags is copied unchanged.
    Out += QStringView(Html).mid(Last, Tag.capturedStart() - Last);
    const QString Text = Tag.captured();
    qsizetype TagLast = 0;
    for (auto Attrs = ColorAttr.globalMatch(Text); Attrs.hasNext();) {
      const auto Attr = Attrs.next();
      Out += QStringView(Text).mid(TagLast, Attr.capturedStart() - TagLast);
      const QString Value = Names.value(Attr.captured(3).toLower(), Attr.captured(3));
      // For example, <font color=clRed bgcolor='clYellow'> becomes <font color="#ff0000"
      // style="background-color:#ffff00">.
      Out += Attr.captured(1).isEmpty() ? QStringLiteral("color=\"%1\"").arg(Value)
                                        : QStringLiteral("style=\"background-color:%1\"").arg(Value);
      TagLast = Attr.capturedEnd();
    }
    Out += QStringView(Text).mid(TagLast);
    Last = Tag.capturedEnd();
  }
  Out += QStringView(Html).mid(Last);
  return Out;
}

QAccessibleInterface* AccessibleFactory(const QString& ClassName, QObject* Object)
{
  if (ClassName == QLatin1String("TVyHtmlLabel") && Object && Object->isWidgetType())
    return new TVyHtmlLabelAccessible(static_cast<QWidget*>(Object));
  return nullptr;
}
}

TLinkFileKind LinkFileKind(const QString& FileName)
{
  static const QStringList Html{QStringLiteral(".htm"), QStringLiteral(".html"), QStringLiteral(".css"),
                                QStringLiteral(".php"), QStringLiteral(".asp"),  QStringLiteral(".shtml")};
  static const QStringList XHtml{QStringLiteral(".xhtml"), QStringLiteral(".xht")};
  static const QStringList Image{QStringLiteral(".gif"),  QStringLiteral(".jpg"),  QStringLiteral(".jpeg"),
                                 QStringLiteral(".jpe"),  QStringLiteral(".jfif"), QStringLiteral(".png"),
                                 QStringLiteral(".bmp"),  QStringLiteral(".rle"),  QStringLiteral(".dib"),
                                 QStringLiteral(".ico"),  QStringLiteral(".emf"),  QStringLiteral(".wmf"),
                                 QStringLiteral(".tiff"), QStringLiteral(".tif")};
  // Lower-casing makes the match case-insensitive. Any extension that is not listed, an empty one
  // included, gives lkOther.
  const QString Ext = ExtractFileExt(FileName).toLower();
  if (Html.contains(Ext))
    return lkHTML;
  if (XHtml.contains(Ext))
    return lkXHTML;
  if (Image.contains(Ext))
    return lkImage;
  if (Ext == QLatin1String(".txt"))
    return lkText;
  return lkOther;
}

TVyHtmlLabel::TVyHtmlLabel(QWidget* Parent) : QWidget(Parent), FDoc(std::make_unique<QTextDocument>())
{
  // The static initialiser installs the factory once, for all labels.
  static const bool FactoryInstalled = (QAccessible::installFactory(AccessibleFactory), true);
  Q_UNUSED(FactoryInstalled);
  FDoc->setDocumentMargin(0);
  FDoc->setUndoRedoEnabled(false);
  // A word wider than the label breaks where it must: laid out without a
  // break, a word of many thousand letters takes seconds.
  QTextOption Wrap = FDoc->defaultTextOption();
  Wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  FDoc->setDefaultTextOption(Wrap);
  // The background starts as the application's button colour; the text colour starts as this
  // widget's window-text colour.
  FDefBackground = QApplication::palette().color(QPalette::Button);
  FFontColor = palette().color(QPalette::WindowText);
  // Stays unfocusable until CollectLinks finds links.
  setFocusPolicy(Qt::NoFocus);
  resize(150, 150);
  // The document takes the widget's font before any text is loaded.
  ApplyFont();
}

TVyHtmlLabel::~TVyHtmlLabel() = default;

// ---------------------------------------------------------------- properties

void TVyHtmlLabel::SetText(const QString& Value)
{
  // Setting the text it already holds does nothing, even while a linked file is shown.
  if (Value == FText)
    return;
  FText = Value;
  // An empty FCurrentFile marks FText as the shown content, so a font change reloads it.
  FCurrentFile.clear();
  LoadHtml(FText);
}

void TVyHtmlLabel::SetAutoSize(TAutoSize Value)
{
  if (Value == FAutoSize)
    return;
  FAutoSize = Value;
  UpdateAutoSize();
}

void TVyHtmlLabel::SetTransparent(bool Value)
{
  if (Value == FTransparent)
    return;
  FTransparent = Value;
  update();
}

void TVyHtmlLabel::SetDefBackground(const QColor& Value)
{
  // Ignored while LoadHtml is rebuilding the document.
  if (FLayingOut)
    return;
  FDefBackground = Value;
  update();
}

void TVyHtmlLabel::SetNoSelect(bool Value)
{
  // Turning it on clears any selection; mouseMoveEvent checks the flag before starting a new one.
  FNoSelect = Value;
  if (Value) {
    FSelStart = FSelEnd = -1;
    update();
  }
}

void TVyHtmlLabel::SetBounds(const QRect& Bounds)
{
  setGeometry(Bounds);
  // The text is re-wrapped at the new width before AutoSize measures it.
  Layout();
  UpdateAutoSize();
}

void TVyHtmlLabel::SetMarginWidth(int Value)
{
  if (Value == FMarginWidth)
    return;
  FMarginWidth = Value;
  Layout();
  UpdateAutoSize();
  update();
}

void TVyHtmlLabel::SetMarginHeight(int Value)
{
  if (Value == FMarginHeight)
    return;
  FMarginHeight = Value;
  // No Layout is needed because the top and bottom margins do not change the text width.
  UpdateAutoSize();
  update();
}

void TVyHtmlLabel::SetFontColor(const QColor& Value)
{
  if (Value == FFontColor)
    return;
  FFontColor = Value;
  update();
}

QString TVyHtmlLabel::PlainText() const { return FDoc->toPlainText(); }

QString TVyHtmlLabel::SelText() const
{
  // A selection dragged backwards has FSelEnd below FSelStart; the anchor/position pair of the
  // cursor covers both directions.
  if (FSelStart < 0 || FSelEnd < 0 || FSelStart == FSelEnd)
    return QString();
  QTextCursor C(FDoc.get());
  C.setPosition(FSelStart);
  C.setPosition(FSelEnd, QTextCursor::KeepAnchor);
  return C.selectedText();
}

// ---------------------------------------------------------------- loading and layout

void TVyHtmlLabel::ApplyFont() { FDoc->setDefaultFont(font()); }

void TVyHtmlLabel::LoadHtml(const QString& Html)
{
  // While FLayingOut is set, painting and SetDefBackground are skipped.
  FLayingOut = true;
  ++FParseCount;
  FSelStart = FSelEnd = -1;
  FScrollY = 0;
  // The length limit is applied first, so the zero-width spaces and colour rewrites added
  // afterwards do not count toward kMaxHtmlChars.
  FDoc->setHtml(MapFontColors(BreakOverlongWords(LimitText(Html, kMaxHtmlChars))));
  // Link positions refer to the new document, so they are collected after setHtml.
  CollectLinks();
  Layout();
  FLayingOut = false;
  // Runs after FLayingOut is cleared, so the resize it may cause paints normally.
  UpdateAutoSize();
  update();
  if (QAccessible::isActive()) {
    // The accessible name is the plain text, which has just changed.
    QAccessibleEvent E(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&E);
  }
}

// The width is never below 1: a width of 10 with a margin of 8 gives 1.
void TVyHtmlLabel::Layout() { FDoc->setTextWidth(std::max(1, width() - 2 * FMarginWidth)); }

void TVyHtmlLabel::UpdateAutoSize()
{
  if (!FAllowUpdateAutoSize)
    return;
  FAllowUpdateAutoSize = false;  // resizing comes back through resizeEvent
  if (!FDoc->isEmpty()) {
    if (FAutoSize == azWidth) {
      // A text width of -1 turns off wrapping, so idealWidth is the unwrapped width. For example,
      // 120.3 rounds up to 121, plus 2 × 4 margin gives 129, and Layout then re-wraps at the new
      // width.
      FDoc->setTextWidth(-1);
      const int W = int(std::ceil(FDoc->idealWidth()));
      if (W > 0)
        resize(W + 2 * FMarginWidth, height());
      Layout();
    } else if (FAutoSize == azHeight) {
      // The document is laid out at the current width first, so the height it reports matches the
      // wrapping. An empty document leaves the size unchanged in both modes.
      Layout();
      const int H = int(std::ceil(FDoc->size().height()));
      if (H > 0)
        resize(width(), H + 2 * FMarginHeight);
    }
  }
  FAllowUpdateAutoSize = true;
}

void TVyHtmlLabel::resizeEvent(QResizeEvent*)
{
  Layout();
  UpdateAutoSize();
}

void TVyHtmlLabel::changeEvent(QEvent* Event)
{
  if (Event->type() == QEvent::FontChange) {
    // The control's font is the base font of the HTML: load the text anew.
    ApplyFont();
    // A file that was navigated to is not reloaded; only FText is.
    if (FCurrentFile.isEmpty())
      LoadHtml(FText);
  } else if (Event->type() == QEvent::PaletteChange) {
    // A palette change overwrites any colour that SetFontColor set.
    FFontColor = palette().color(QPalette::WindowText);
  }
  QWidget::changeEvent(Event);
}

// ---------------------------------------------------------------- painting

QPointF TVyHtmlLabel::DocOrigin() const { return QPointF(FMarginWidth, FMarginHeight - FScrollY); }

void TVyHtmlLabel::paintEvent(QPaintEvent*)
{
  // Skipped while LoadHtml is rebuilding the document.
  if (FLayingOut)
    return;
  QPainter P(this);
  if (!FTransparent)
    P.fillRect(rect(), FDefBackground);
  P.translate(DocOrigin());
  QAbstractTextDocumentLayout::PaintContext Ctx;
  Ctx.palette = palette();
  Ctx.palette.setColor(QPalette::Text, FFontColor);
  // The widget rectangle in document coordinates: with margins of 4 and a scroll of 30, the origin
  // is (4, -26) and the clip starts at (-4, 26).
  Ctx.clip = QRectF(-DocOrigin(), QSizeF(size()));
  // The link reached with Tab is highlighted only while the label has focus.
  if (hasFocus() && FFocusLink >= 0 && FFocusLink < FLinks.size()) {
    QAbstractTextDocumentLayout::Selection Link;
    Link.cursor = QTextCursor(FDoc.get());
    Link.cursor.setPosition(FLinks[FFocusLink].Start);
    Link.cursor.setPosition(FLinks[FFocusLink].End, QTextCursor::KeepAnchor);
    Link.format.setBackground(palette().color(QPalette::Highlight));
    Link.format.setForeground(palette().color(QPalette::HighlightedText));
    Ctx.selections.append(Link);
  }
  if (FSelStart >= 0 && FSelEnd >= 0 && FSelStart != FSelEnd) {
    QAbstractTextDocumentLayout::Selection Sel;
    Sel.cursor = QTextCursor(FDoc.get());
    Sel.cursor.setPosition(FSelStart);
    Sel.cursor.setPosition(FSelEnd, QTextCursor::KeepAnchor);
    Sel.format.setBackground(palette().color(QPalette::Highlight));
    Sel.format.setForeground(palette().color(QPalette::HighlightedText));
    Ctx.selections.append(Sel);
  }
  FDoc->documentLayout()->draw(&P, Ctx);
}

// ---------------------------------------------------------------- mouse

int TVyHtmlLabel::PosAt(const QPoint& P) const
{
  return FDoc->documentLayout()->hitTest(QPointF(P) - DocOrigin(), Qt::FuzzyHit);
}

QString TVyHtmlLabel::AnchorAt(const QPoint& P) const
{
  return FDoc->documentLayout()->anchorAt(QPointF(P) - DocOrigin());
}

void TVyHtmlLabel::wheelEvent(QWheelEvent* Event)
{
  // The height of the content includes the top and bottom margins.
  const int DocHeight = int(std::ceil(FDoc->size().height())) + 2 * FMarginHeight;
  const int Delta = Event->angleDelta().y();
  // Ignoring the event lets the parent scroll when everything fits.
  if (DocHeight <= height() || Delta == 0) {
    Event->ignore();
    return;
  }
  const int Lines = QApplication::wheelScrollLines();
  // Each wheel line scrolls 16 pixels, so 3 lines give 48; with 0 lines the step is half the angle
  // delta, so 120 gives 60.
  const int Step = Lines > 0 ? 16 * Lines : std::abs(Delta) / 2;
  // Kept between 0 and the content height minus the widget height.
  FScrollY = std::clamp(FScrollY + (Delta > 0 ? -Step : Step), 0, DocHeight - height());
  update();
  Event->accept();
}

void TVyHtmlLabel::mousePressEvent(QMouseEvent* Event)
{
  if (Event->button() != Qt::LeftButton)
    return QWidget::mousePressEvent(Event);
  // -1 from PosAt, or a press that is not the left button, leaves FPressPos negative, and then
  // mouseMoveEvent does not select.
  FPressPos = PosAt(Event->position().toPoint());
  FPressAnchor = AnchorAt(Event->position().toPoint());
  FSelectedSincePress = false;
  if (FSelStart != -1) {
    FSelStart = FSelEnd = -1;
    update();
  }
}

void TVyHtmlLabel::mouseMoveEvent(QMouseEvent* Event)
{
  const QString Anchor = AnchorAt(Event->position().toPoint());
  // The cursor becomes a hand over links whether or not a button is held.
  setCursor(Anchor.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
  if (FNoSelect || !(Event->buttons() & Qt::LeftButton) || FPressPos < 0)
    return;
  const int Pos = PosAt(Event->position().toPoint());
  // The selection runs from the press position to the current one and is redrawn only when it
  // spans at least one character.
  if (Pos >= 0 && Pos != FPressPos) {
    FSelStart = FPressPos;
    FSelEnd = Pos;
    FSelectedSincePress = true;
    update();
  }
}

void TVyHtmlLabel::mouseReleaseEvent(QMouseEvent* Event)
{
  if (Event->button() != Qt::LeftButton)
    return QWidget::mouseReleaseEvent(Event);
  const QString Anchor = AnchorAt(Event->position().toPoint());
  // A link opens only if the left button was pressed in this label, is released over a link and no
  // text was selected in between; the link under the release point is the one used.
  const bool Pressed = FPressPos >= 0;
  FPressPos = -1;
  if (Pressed && !Anchor.isEmpty() && !FSelectedSincePress)
    UrlAction(Anchor);
}

// ---------------------------------------------------------------- keyboard

void TVyHtmlLabel::CollectLinks()
{
  FLinks.clear();
  FFocusLink = -1;
  for (QTextBlock B = FDoc->begin(); B.isValid(); B = B.next())
    for (auto It = B.begin(); !It.atEnd(); ++It) {
      const QTextFragment F = It.fragment();
      const QString Href = F.charFormat().anchorHref();
      if (!F.charFormat().isAnchor() || Href.isEmpty())
        continue;
      // Neighbouring fragments with the same href form one link: <a href=x>ab<b>cd</b></a> gives
      // fragments [0,2) and [2,4), which merge into [0,4).
      if (!FLinks.isEmpty() && FLinks.last().End == F.position() && FLinks.last().Href == Href)
        FLinks.last().End = F.position() + F.length();
      else
        FLinks.append(TLink{F.position(), F.position() + F.length(), Href});
    }
  // Links are reached with Tab; a label without links is passed over.
  setFocusPolicy(FLinks.isEmpty() ? Qt::NoFocus : Qt::TabFocus);
}

void TVyHtmlLabel::focusInEvent(QFocusEvent* Event)
{
  // Shift+Tab enters at the last link, any other reason at the first.
  if (!FLinks.isEmpty())
    FFocusLink = Event->reason() == Qt::BacktabFocusReason ? int(FLinks.size()) - 1 : 0;
  update();
  QWidget::focusInEvent(Event);
}

void TVyHtmlLabel::focusOutEvent(QFocusEvent* Event)
{
  update();
  QWidget::focusOutEvent(Event);
}

bool TVyHtmlLabel::focusNextPrevChild(bool Next)
{
  // Tab walks through the links before leaving the label: with 3 links and the last one focused,
  // To is 3 and focus moves on.
  const int To = FFocusLink + (Next ? 1 : -1);
  if (hasFocus() && To >= 0 && To < FLinks.size()) {
    FFocusLink = To;
    update();
    return true;
  }
  return QWidget::focusNextPrevChild(Next);
}

void TVyHtmlLabel::keyPressEvent(QKeyEvent* Event)
{
  const bool Enter = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
  if (Enter && FFocusLink >= 0 && FFocusLink < FLinks.size()) {
    // Like a click, but run once the key has been handled.
    const QString Href = FLinks[FFocusLink].Href;
    QMetaObject::invokeMethod(
        this, [this, Href] { UrlAction(Href); }, Qt::QueuedConnection);
    return;
  }
  QWidget::keyPressEvent(Event);
}

// ---------------------------------------------------------------- links

void TVyHtmlLabel::UrlAction(const QString& SRC)
{
  // The handler can set Handled to stop the default navigation.
  bool Handled = false;
  if (OnHotSpotClick)
    OnHotSpotClick(this, SRC, Handled);
  if (Handled)
    return;
  // Split at the first '#': "doc.htm#part" gives file "doc.htm" and anchor "part"; "#top" has no
  // file and scrolls within the current text.
  const qsizetype Hash = SRC.indexOf(QLatin1Char('#'));
  const QString File = Hash >= 0 ? SRC.left(Hash) : SRC;
  const QString Anchor = Hash >= 0 ? SRC.mid(Hash + 1) : QString();
  if (File.isEmpty() || SameText(File, FCurrentFile)) {
    ScrollToAnchor(Anchor);
    return;
  }
  const TLinkFileKind Kind = LinkFileKind(File);
  // URLs, files that do not exist and extensions of kind lkOther are left to OnHotSpotClick alone.
  if (IsURL(File) || !QFileInfo::exists(File) || Kind == lkOther)
    return;
  QFile F(File);
  switch (Kind) {
    case lkHTML:
    case lkXHTML:
      if (!F.open(QIODevice::ReadOnly))
        return;
      LoadHtml(QString::fromUtf8(F.readAll()));
      FCurrentFile = File;
      if (!FVisited.contains(File))
        FVisited.append(File);
      // Only HTML files are scrolled to an anchor and added to FVisited.
      ScrollToAnchor(Anchor);
      break;
    case lkText:
      if (!F.open(QIODevice::ReadOnly))
        return;
      // The escaped text inside pre shows as it is, with its line breaks.
      LoadHtml(QStringLiteral("<pre>") + QString::fromUtf8(F.readAll()).toHtmlEscaped() + QStringLiteral("</pre>"));
      FCurrentFile = File;
      break;
    case lkImage:
      // The image is referenced by a file URL built from its absolute path.
      LoadHtml(
          QStringLiteral("<img src=\"%1\">").arg(QUrl::fromLocalFile(QFileInfo(File).absoluteFilePath()).toString()));
      FCurrentFile = File;
      break;
    default: break;
  }
}

void TVyHtmlLabel::ScrollToAnchor(const QString& Anchor)
{
  if (Anchor.isEmpty())
    return;
  for (QTextBlock B = FDoc->begin(); B.isValid(); B = B.next())
    for (auto It = B.begin(); !It.atEnd(); ++It) {
      const QTextCharFormat Fmt = It.fragment().charFormat();
      // The first fragment that carries the name wins, and the view scrolls to the top of its
      // block.
      if (Fmt.anchorNames().contains(Anchor)) {
        const QRectF R = FDoc->documentLayout()->blockBoundingRect(B);
        const int DocHeight = int(std::ceil(FDoc->size().height())) + 2 * FMarginHeight;
        // Kept within range: a block top of 500, a content height of 600 and a widget height of
        // 200 give 400.
        FScrollY = std::clamp(int(R.top()), 0, std::max(0, DocHeight - height()));
        update();
        return;
      }
    }
}
