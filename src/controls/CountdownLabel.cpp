#include "controls/CountdownLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QPainter>
#include <QStyle>

namespace {
class TCountdownAccessible : public QAccessibleWidget {
public:
  explicit TCountdownAccessible(QWidget* W) : QAccessibleWidget(W, QAccessible::StaticText) {}
  QString text(QAccessible::Text T) const override
  {
    auto* L = static_cast<TCountdownLabel*>(widget());
    if (T == QAccessible::Name)
      return L->Title().isEmpty() ? L->text() : L->Title() + QLatin1Char(' ') + L->text();
    if (T == QAccessible::Value)
      return L->text();
    return QAccessibleWidget::text(T);
  }
};

QAccessibleInterface* AccessibleFactory(const QString& ClassName, QObject* Object)
{
  if (ClassName == QLatin1String("TCountdownLabel") && Object && Object->isWidgetType())
    return new TCountdownAccessible(static_cast<QWidget*>(Object));
  return nullptr;
}
}

TCountdownLabel::TCountdownLabel(QWidget* Parent) : QWidget(Parent)
{
  static const bool FactoryInstalled = (QAccessible::installFactory(AccessibleFactory), true);
  Q_UNUSED(FactoryInstalled);
}

void TCountdownLabel::setAlignment(Qt::Alignment Value)
{
  FAlignment = Value;
  update();
}

QRect TCountdownLabel::TextRect(const QString& Text) const
{
  const QFontMetrics FM(font());
  return QStyle::alignedRect(layoutDirection(), FAlignment, QSize(FM.horizontalAdvance(Text), FM.height()), rect());
}

void TCountdownLabel::setText(const QString& Text)
{
  if (Text == FText)
    return;
  const QString Old = FText;
  FText = Text;
  // Hidden (the main window in the tray all day): nothing to repaint, and
  // no text to measure every second; shown again, it is painted whole.
  if (!isVisible()) {
    FLastUpdate = QRect();
    return;
  }
  // Same length: the changed characters only (the digits are all equally
  // wide, so the others stay where they are).
  QRect Dirty;
  if (Old.size() == Text.size()) {
    qsizetype First = 0;
    while (First < Text.size() && Old[First] == Text[First])
      ++First;
    qsizetype Last = Text.size() - 1;
    while (Last > First && Old[Last] == Text[Last])
      --Last;
    const QFontMetrics FM(font());
    if (FM.horizontalAdvance(Old) == FM.horizontalAdvance(Text)) {
      const QRect Whole = TextRect(Text);
      const int X0 = Whole.left() + FM.horizontalAdvance(Text.left(First));
      const int X1 = Whole.left() + FM.horizontalAdvance(Text.left(Last + 1));
      // A pixel more on each side for glyphs that reach over their advance.
      Dirty = QRect(X0 - 2, Whole.top(), X1 - X0 + 4, Whole.height()) & rect();
    }
  }
  if (Dirty.isNull())
    Dirty = rect();
  FLastUpdate = Dirty;
  update(Dirty);
}

QSize TCountdownLabel::sizeHint() const
{
  const QFontMetrics FM(font());
  return {FM.horizontalAdvance(FText) + 4, FM.height()};
}

void TCountdownLabel::paintEvent(QPaintEvent*)
{
  QPainter P(this);
  P.setPen(palette().color(QPalette::WindowText));
  P.drawText(rect(), int(FAlignment), FText);
}

void TCountdownLabel::changeEvent(QEvent* Event)
{
  if (Event->type() == QEvent::FontChange || Event->type() == QEvent::PaletteChange)
    update();
  QWidget::changeEvent(Event);
}
