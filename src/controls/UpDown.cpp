#include "controls/UpDown.h"

#include "util/VYUtil.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <algorithm>

namespace {
// Screen readers hear a spin control with the current position as its value.
class TUpDownAccessible : public QAccessibleWidget {
public:
  explicit TUpDownAccessible(QWidget* W) : QAccessibleWidget(W, QAccessible::SpinBox) {}
  QString text(QAccessible::Text T) const override
  {
    if (T == QAccessible::Value)
      return QString::number(static_cast<TUpDown*>(widget())->Position());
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
  static const bool FactoryInstalled = (QAccessible::installFactory(AccessibleFactory), true);
  Q_UNUSED(FactoryInstalled);
  setFocusPolicy(Qt::NoFocus);
  setAccessibleName(QStringLiteral("Auf/Ab"));
}

void TUpDown::SetMin(int Value)
{
  FMin = Value;
  FPosition = std::max(FPosition, FMin);
}

void TUpDown::SetMax(int Value)
{
  FMax = Value;
  FPosition = std::min(FPosition, FMax);
}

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

void TUpDown::Step(int Delta)
{
  const int Old = Position();
  SetPosition(Old + (Delta > 0 ? FIncrement : -FIncrement));
  if (auto* Edit = qobject_cast<QLineEdit*>(FAssociate))
    Edit->setText(PositionText(FPosition));
  else if (auto* Combo = qobject_cast<QComboBox*>(FAssociate); Combo && Combo->isEditable())
    Combo->setEditText(PositionText(FPosition));
  if (FPosition != Old)
    emit Changed(FPosition);
}

QSize TUpDown::sizeHint() const { return {17, 23}; }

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
  if (Event->button() != Qt::LeftButton)
    return QWidget::mousePressEvent(Event);
  FPressed = Event->position().y() < height() / 2 ? 1 : -1;
  Step(FPressed);
  update();
}

void TUpDown::mouseReleaseEvent(QMouseEvent* Event)
{
  FPressed = 0;
  update();
  QWidget::mouseReleaseEvent(Event);
}
