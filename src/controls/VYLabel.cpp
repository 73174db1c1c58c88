/*
 * Makes a QLabel behave like a keyboard- and screen-reader-reachable link, with an underlined
 * normal font and colour that switch to a hover font and colour while the mouse is over it. The
 * constructor shows the normal font and puts an event filter on the parent, so later parent font
 * changes are copied into both stored fonts. A left press and release inside the label, Return,
 * Enter, Space, or the accessible press action all end in Click. Click calls OnClick and, when
 * CommandEnabled is set, hands the command (or the caption) to the desktop.
 */
#include "controls/VYLabel.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QUrl>

namespace {
// Shown as the copy entry's text whenever CopyMenuCaption is empty.
const QString DefaultCopyCaption = QStringLiteral("Kopieren");

// Screen readers see the label as a link that can be pressed.
class TVYLabelAccessible : public QAccessibleWidget {
public:
  explicit TVYLabelAccessible(TVYLabel* Label) : QAccessibleWidget(Label, QAccessible::Link) {}
  // Name falls back to the caption when no accessible name is set; Value reports Command, which is
  // empty when a click would open the caption.
  QString text(QAccessible::Text T) const override
  {
    auto* L = static_cast<TVYLabel*>(widget());
    if (T == QAccessible::Name)
      return L->accessibleName().isEmpty() ? L->text() : L->accessibleName();
    if (T == QAccessible::Value)
      return L->Command();
    return QAccessibleWidget::text(T);
  }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& Name) override
  {
    if (Name == pressAction())
      static_cast<TVYLabel*>(widget())->Click();
  }
};

// Hands out the link interface only for objects of class TVYLabel; nullptr leaves every other
// class to the other factories.
QAccessibleInterface* LabelAccessibleFactory(const QString& ClassName, QObject* Object)
{
  if (ClassName == QLatin1String("TVYLabel") && Object && Object->isWidgetType())
    return new TVYLabelAccessible(static_cast<TVYLabel*>(Object));
  return nullptr;
}

// The desktop opens an existing file as a file, anything else as an address.
void OpenWithDesktop(const QString& Target)
{
  const QFileInfo Info(Target);
  // An existing path becomes a file URL built from its absolute path; any other text is read by
  // QUrl::fromUserInput as a URL.
  QDesktopServices::openUrl(Info.exists() ? QUrl::fromLocalFile(Info.absoluteFilePath()) : QUrl::fromUserInput(Target));
}
}

TVYLabel::TVYLabel(QWidget* Parent) : TVYLabel(QString(), Parent) {}

TVYLabel::TVYLabel(const QString& Caption, QWidget* Parent) : QLabel(Caption, Parent)
{
  // A function-local static, so the factory is installed once, on first construction; the comma
  // operator only supplies a bool to initialise it with.
  static const bool Registered = (QAccessible::installFactory(LabelAccessibleFactory), true);
  Q_UNUSED(Registered);
  // Plain text keeps a caption that contains markup from being rendered as rich text.
  setTextFormat(Qt::PlainText);
  setCursor(Qt::PointingHandCursor);
  // Only Tab gives focus, so a mouse click never moves the focus to the label.
  setFocusPolicy(Qt::TabFocus);
  FFontNormal = font();
  FFontNormal.setUnderline(true);
  FFontHover = FFontNormal;
  // The parent's family and size are not applied yet; ApplyParentFont right after shows the font
  // again with them.
  ShowFont(FFontNormal, FFontNormalColor);
  WatchParent();
  ApplyParentFont();
}

QColor TVYLabel::FontColor() const { return palette().color(QPalette::WindowText); }

void TVYLabel::SetHover(bool Value)
{
  FHover = Value;
  RefreshFont();
}

void TVYLabel::SetFontNormal(const QFont& Font, const QColor& Color)
{
  FFontNormal = Font;
  FFontNormalColor = Color;
  RefreshFont();
}

// Only stores the values; they take effect at the next mouse enter.
void TVYLabel::SetFontHover(const QFont& Font, const QColor& Color)
{
  FFontHover = Font;
  FFontHoverColor = Color;
}

void TVYLabel::SetParentFontFix(bool Value)
{
  FParentFontFix = Value;
  ApplyParentFont();
}

void TVYLabel::RefreshFont() { ShowFont(FFontNormal, FFontNormalColor); }

void TVYLabel::PaintFontHover() { ShowFont(FFontHover, FFontHoverColor); }

void TVYLabel::PaintFontNormal() { ShowFont(FFontNormal, FFontNormalColor); }

void TVYLabel::ShowFont(const QFont& Font, const QColor& Color)
{
  AllowFontChange = false;
  setFont(Font);
  QPalette Pal = palette();
  Pal.setColor(QPalette::WindowText, Color);
  setPalette(Pal);
  AllowFontChange = true;
  update();
}

void TVYLabel::ApplyParentFont()
{
  // The AllowFontChange test stops this from running while ShowFont is setting the label's own
  // font and palette.
  if (!FParentFontFix || !parentWidget() || !AllowFontChange)
    return;
  const QFont PF = parentWidget()->font();
  // Only the family and the size come from the parent, so underline, weight and the hover colour
  // stay. A pixel-sized parent font reports a point size of -1, so its pixel size is taken
  // instead.
  for (QFont* F : {&FFontNormal, &FFontHover}) {
    F->setFamily(PF.family());
    if (!PF.families().isEmpty())
      F->setFamilies(PF.families());
    if (PF.pointSizeF() > 0)
      F->setPointSizeF(PF.pointSizeF());
    else
      F->setPixelSize(PF.pixelSize());
  }
  RefreshFont();
}

void TVYLabel::WatchParent()
{
  // Moves the filter only when the parent really changed, so it is never installed twice on one
  // parent.
  if (FWatchedParent == parentWidget())
    return;
  if (FWatchedParent)
    FWatchedParent->removeEventFilter(this);
  FWatchedParent = parentWidget();
  if (FWatchedParent)
    FWatchedParent->installEventFilter(this);
}

bool TVYLabel::event(QEvent* Event)
{
  if (Event->type() == QEvent::ParentChange) {
    WatchParent();
    ApplyParentFont();
  } else if (Event->type() == QEvent::ParentAboutToChange && FWatchedParent) {
    FWatchedParent->removeEventFilter(this);
    FWatchedParent = nullptr;
  }
  return QLabel::event(Event);
}

bool TVYLabel::eventFilter(QObject* Watched, QEvent* Event)
{
  if (Watched == FWatchedParent && Event->type() == QEvent::FontChange)
    ApplyParentFont();
  return QLabel::eventFilter(Watched, Event);
}

void TVYLabel::enterEvent(QEnterEvent* Event)
{
  QLabel::enterEvent(Event);
  // The font swap depends on Hover, but OnMouseEnter fires either way.
  if (FHover)
    PaintFontHover();
  if (OnMouseEnter)
    OnMouseEnter(this);
}

void TVYLabel::leaveEvent(QEvent* Event)
{
  QLabel::leaveEvent(Event);
  if (FHover)
    PaintFontNormal();
  if (OnMouseExit)
    OnMouseExit(this);
}

void TVYLabel::mousePressEvent(QMouseEvent* Event)
{
  FPressed = Event->button() == Qt::LeftButton;
  QLabel::mousePressEvent(Event);
}

void TVYLabel::mouseReleaseEvent(QMouseEvent* Event)
{
  // A click needs a left press and a left release inside the label, so pressing and dragging off
  // the label does nothing. FPressed is cleared on every release.
  const bool Clicked = FPressed && Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint());
  FPressed = false;
  QLabel::mouseReleaseEvent(Event);
  if (Clicked)
    Click();
}

void TVYLabel::keyPressEvent(QKeyEvent* Event)
{
  switch (Event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    // These keys are consumed and never reach QLabel.
    case Qt::Key_Space: Click(); return;
    default: QLabel::keyPressEvent(Event);
  }
}

void TVYLabel::paintEvent(QPaintEvent* Event)
{
  QLabel::paintEvent(Event);
  if (!hasFocus())
    return;
  // A clear mark, not the style's faint dotted one: a frame in the
  // scheme's highlight colour, two pixels wide.
  QPainter P(this);
  QPen Pen(palette().color(QPalette::Highlight), 2);
  P.setPen(Pen);
  // The 2-pixel pen is centred on the path, so shrinking the rectangle by one pixel keeps the
  // whole frame inside the contents.
  P.drawRect(QRectF(contentsRect()).adjusted(1, 1, -1, -1));
}

void TVYLabel::contextMenuEvent(QContextMenuEvent* Event)
{
  // When it exists, the label's own menu replaces QLabel's default context menu.
  if (FPopupMen)
    FPopupMen->popup(Event->globalPos());
  else
    QLabel::contextMenuEvent(Event);
}

void TVYLabel::Click()
{
  if (OnClick)
    OnClick(this);
  if (FCommandEnabled)
    ExecuteCmd();
}

void TVYLabel::ExecuteCmd() { OpenWithDesktop(FCommand.isEmpty() ? text() : FCommand); }

void TVYLabel::SetCopyMenu(bool Value)
{
  if (Value == FCopyMenu)
    return;
  FCopyMenu = Value;
  delete FPopupMen;
  FPopupMen = nullptr;
  // If a descendant refuses, CopyMenu stays true but no menu is built, and right-click falls back
  // to QLabel's menu.
  if (FCopyMenu && AllowCreatePopMen()) {
    FPopupMen = new QMenu(this);
    QAction* Copy = FPopupMen->addAction(FCopyMenuCaption.isEmpty() ? DefaultCopyCaption : FCopyMenuCaption);
    // The caption is read when the entry is triggered, so a later change of text is copied.
    connect(Copy, &QAction::triggered, this, [this] { QApplication::clipboard()->setText(text()); });
  }
}

void TVYLabel::SetCopyMenuCaption(const QString& Value)
{
  FCopyMenuCaption = Value;
  // The copy entry is the menu's only action, so the first action is updated.
  if (FPopupMen && !FPopupMen->actions().isEmpty())
    FPopupMen->actions().first()->setText(Value.isEmpty() ? DefaultCopyCaption : Value);
}
