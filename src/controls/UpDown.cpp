/*
 * Steps a whole number shown in an associated edit field or combo box and gives the control an
 * accessibility interface. Position re-reads the associate's text whenever it is asked and caches
 * a valid number in the mutable FPosition, so a typed number wins over the last stepped one. Arrow
 * clicks, the hold-down timer, the wheel and the associate's arrow keys all go through Step, which
 * clamps via SetPosition and writes the text back. Only an edit field as associate gets the digit
 * validator and the repair in FixAssociate on editingFinished; Changed is emitted only when the
 * position really moves.
 */
#include "controls/UpDown.h"

#include "util/VYUtil.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QStyleOption>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>

namespace {
// Screen readers hear a spin control with the current position as its value,
// named after the field it belongs to.
class TUpDownAccessible : public QAccessibleWidget {
public:
  explicit TUpDownAccessible(QWidget* W) : QAccessibleWidget(W, QAccessible::SpinBox) {}
  // The value is read through Position, so a typed valid number counts. An empty accessible name
  // becomes the associate's name with the suffix, or the suffix alone when the associate has none.
  QString text(QAccessible::Text T) const override
  {
    auto* U = static_cast<TUpDown*>(widget());
    if (T == QAccessible::Value)
      return QString::number(U->Position());
    if (T == QAccessible::Name && widget()->accessibleName().isEmpty() && U->Associate()) {
      if (QAccessibleInterface* A = QAccessible::queryAccessibleInterface(U->Associate())) {
        const QString Field = A->text(QAccessible::Name);
        if (!Field.isEmpty())
          return Field + QStringLiteral(": Auf/Ab");
      }
    }
    if (T == QAccessible::Name && widget()->accessibleName().isEmpty())
      return QStringLiteral("Auf/Ab");
    return QAccessibleWidget::text(T);
  }
};

QAccessibleInterface* AccessibleFactory(const QString& ClassName, QObject* Object)
{
  if (ClassName == QLatin1String("TUpDown") && Object && Object->isWidgetType())
    return new TUpDownAccessible(static_cast<QWidget*>(Object));
  return nullptr;
}
}

TUpDown::TUpDown(QWidget* Parent) : QWidget(Parent)
{
  // A function-local static is initialised once, so the factory is installed by the first TUpDown
  // only.
  static const bool FactoryInstalled = (QAccessible::installFactory(AccessibleFactory), true);
  Q_UNUSED(FactoryInstalled);
  // The keys work in the associate, which has the focus; the arrows are for the mouse.
  setFocusPolicy(Qt::NoFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  FRepeat = new QTimer(this);
  // The first tick comes after the 400 ms delay set on press; each tick then sets the interval to
  // 60 ms and steps in the held arrow's direction.
  connect(FRepeat, &QTimer::timeout, this, [this] {
    FRepeat->setInterval(60);
    Step(FPressed);
  });
}

// Raising Min pulls the cached position into the range, e.g. position 0 with Min 5 becomes 5; the
// associate's text is not rewritten.
void TUpDown::SetMin(int Value)
{
  FMin = Value;
  FPosition = std::max(FPosition, FMin);
  ApplyRange();
}

void TUpDown::SetMax(int Value)
{
  FMax = Value;
  FPosition = std::min(FPosition, FMax);
  ApplyRange();
}

QString TUpDown::RangeText() const { return QStringLiteral("Erlaubt: %1 bis %2").arg(FMin).arg(FMax); }

// The old associate loses the filter and connections first, so it no longer steps this control.
// FEdit is set only for an edit field, so a combo box gets neither the validator nor the repair,
// and the key filter does nothing for it.
void TUpDown::SetAssociate(QWidget* Value)
{
  if (FAssociate)
    FAssociate->removeEventFilter(this);
  if (FEdit)
    FEdit->disconnect(this);
  FAssociate = Value;
  FEdit = qobject_cast<QLineEdit*>(Value);
  if (FAssociate)
    FAssociate->installEventFilter(this);
  if (FEdit)
    connect(FEdit, &QLineEdit::editingFinished, this, &TUpDown::FixAssociate);
  ApplyRange();
  updateGeometry();
}

void TUpDown::ApplyRange()
{
  if (!FEdit)
    return;
  // Digits only; the range is the only limit: a number too large is taken as
  // typed and set to the maximum with a hint, never cut off unseen by a
  // maximum length.
  const QString Sign = FMin < 0 ? QStringLiteral("-?") : QString();
  // The pattern allows a minus sign only when Min is negative, and at most nine digits, so any
  // accepted text fits in an int.
  delete FEdit->validator();
  FEdit->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("%1[0-9]{0,9}").arg(Sign)), FEdit));
  FEdit->setMaxLength(32767);
  FEdit->setToolTip(RangeText());
}

// Fails for any other associate type, for text that is no integer and for a number outside [Min,
// Max]; with Thousands on the separators are removed first.
bool TUpDown::ParseAssociate(int& Value) const
{
  QString Text;
  if (auto* Edit = qobject_cast<QLineEdit*>(FAssociate))
    Text = Edit->text();
  else if (auto* Combo = qobject_cast<QComboBox*>(FAssociate))
    Text = Combo->currentText();
  else
    return false;
  Text = Text.trimmed();
  if (FThousands)
    Text.remove(FormatSettings().ThousandSeparator);
  return TryStrToInt(Text, Value) && Value >= FMin && Value <= FMax;
}

// A const read that updates the cache: valid text becomes the position, invalid text leaves the
// last valid one.
int TUpDown::Position() const
{
  int Value;
  if (ParseAssociate(Value))
    FPosition = Value;
  return FPosition;
}

void TUpDown::SetPosition(int Value) { FPosition = std::max(FMin, std::min(FMax, Value)); }

QString TUpDown::PositionText(int Value) const
{
  return FThousands ? FormatFloatVY(QStringLiteral(",0"), Value) : QString::number(Value);
}

// The base is the current text: typed 7 with Increment 5 and Delta -1 gives 2, clamped into the
// range. A non-editable combo box keeps its text.
void TUpDown::Step(int Delta)
{
  const int Old = Position();
  SetPosition(Old + Delta * FIncrement);
  if (auto* Edit = qobject_cast<QLineEdit*>(FAssociate))
    Edit->setText(PositionText(FPosition));
  else if (auto* Combo = qobject_cast<QComboBox*>(FAssociate); Combo && Combo->isEditable())
    Combo->setEditText(PositionText(FPosition));
  if (FPosition != Old)
    emit Changed(FPosition);
}

// Returns false, text untouched, when it already parses inside the range. An out-of-range integer
// is clamped, e.g. 250 with range 1 to 99 becomes 99; text that is no integer, empty included,
// keeps the old position. The text is rewritten either way, but the beep and the tooltip below the
// field come only while it is visible.
bool TUpDown::FixAssociate()
{
  FLastHint.clear();
  if (!FEdit)
    return false;
  int Value;
  if (ParseAssociate(Value))
    return false;
  const int Old = FPosition;
  QString Text = FEdit->text().trimmed();
  if (FThousands)
    Text.remove(FormatSettings().ThousandSeparator);
  int Typed;
  if (TryStrToInt(Text, Typed)) {
    SetPosition(Typed);
    FLastHint = QStringLiteral("%1 liegt außerhalb des erlaubten Bereichs (%2 bis %3). Eingestellt ist jetzt %4.")
                    .arg(Typed)
                    .arg(FMin)
                    .arg(FMax)
                    .arg(FPosition);
  } else {
    FLastHint = QStringLiteral("Bitte eine Zahl von %1 bis %2 eingeben. Eingestellt bleibt %3.")
                    .arg(FMin)
                    .arg(FMax)
                    .arg(FPosition);
  }
  FEdit->setText(PositionText(FPosition));
  if (FEdit->isVisible()) {
    QApplication::beep();
    QToolTip::showText(FEdit->mapToGlobal(QPoint(0, FEdit->height())), FLastHint, FEdit);
  }
  if (FPosition != Old)
    emit Changed(FPosition);
  return true;
}

QSize TUpDown::sizeHint() const
{
  // As high as the field beside it, wide enough for two arrows that can be hit.
  const int H = FAssociate ? FAssociate->sizeHint().height() : fontMetrics().height() + 8;
  const int W = std::max(16, fontMetrics().height());
  return {W, H};
}

// Each half is a bevel button, sunken while that half is held, with its arrow inset 3 by 2 pixels.
void TUpDown::paintEvent(QPaintEvent*)
{
  QPainter P(this);
  const int Half = height() / 2;
  const QRect Parts[2] = {QRect(0, 0, width(), Half), QRect(0, Half, width(), height() - Half)};
  for (int I = 0; I < 2; ++I) {
    QStyleOptionButton Btn;
    Btn.initFrom(this);
    Btn.rect = Parts[I];
    const bool Down = FPressed == (I == 0 ? 1 : -1);
    Btn.state |= Down ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &Btn, &P, this);
    QStyleOption Arrow;
    Arrow.initFrom(this);
    Arrow.rect = Parts[I].adjusted(3, 2, -3, -2);
    style()->drawPrimitive(I == 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &Arrow, &P, this);
  }
}

void TUpDown::mousePressEvent(QMouseEvent* Event)
{
  if (Event->button() != Qt::LeftButton || !isEnabled())
    return QWidget::mousePressEvent(Event);
  FPressed = Event->position().y() < height() / 2 ? 1 : -1;
  Step(FPressed);
  FRepeat->start(400);
  update();
}

void TUpDown::mouseReleaseEvent(QMouseEvent* Event)
{
  FPressed = 0;
  FRepeat->stop();
  update();
  QWidget::mouseReleaseEvent(Event);
}

void TUpDown::wheelEvent(QWheelEvent* Event)
{
  const int Delta = Event->angleDelta().y();
  if (Delta == 0 || !isEnabled())
    return QWidget::wheelEvent(Event);
  Step(Delta > 0 ? 1 : -1);
  Event->accept();
}

bool TUpDown::eventFilter(QObject* Watched, QEvent* Event)
{
  // Only keys and the wheel: other events also come while the field is being
  // destroyed, when it is no longer an edit field.
  const bool Ours = Event->type() == QEvent::KeyPress || Event->type() == QEvent::Wheel;
  // Up and Down step one increment and Page Up/Down ten, e.g. Page Up with Increment 5 adds 50;
  // these keys are consumed, others reach the field. The wheel steps only while the field has
  // focus, so scrolling past it is not caught.
  if (Ours && Watched == FAssociate && FEdit && FEdit->isEnabled() && !FEdit->isReadOnly()) {
    if (Event->type() == QEvent::KeyPress) {
      const int Key = static_cast<QKeyEvent*>(Event)->key();
      const int Delta = Key == Qt::Key_Up         ? 1
                        : Key == Qt::Key_Down     ? -1
                        : Key == Qt::Key_PageUp   ? 10
                        : Key == Qt::Key_PageDown ? -10
                                                  : 0;
      if (Delta != 0) {
        Step(Delta);
        return true;
      }
    } else if (Event->type() == QEvent::Wheel && FEdit->hasFocus()) {
      wheelEvent(static_cast<QWheelEvent*>(Event));
      return true;
    }
  }
  return QWidget::eventFilter(Watched, Event);
}
