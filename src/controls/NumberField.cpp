#include "controls/NumberField.h"

#include "controls/UpDown.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

TNumberField::TNumberField(int Min, int Max, QWidget* Parent)
    : QWidget(Parent), FEdit(new QLineEdit(this)), FUpDown(new TUpDown(this))
{
  FEdit->setObjectName(QStringLiteral("edit"));
  FUpDown->setObjectName(QStringLiteral("arrows"));
  FEdit->setAlignment(Qt::AlignRight);
  FUpDown->SetThousands(false);
  FUpDown->SetMin(Min);
  FUpDown->SetMax(Max);
  FUpDown->SetAssociate(FEdit);
  // The field and its arrows are one control to the eye and to the keyboard.
  auto* Layout = new QHBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);
  Layout->addWidget(FEdit);
  Layout->addWidget(FUpDown);
  setFocusProxy(FEdit);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  SetValue(Min);
  FitWidth();
}

int TNumberField::Value() const { return FUpDown->Position(); }

void TNumberField::SetValue(int Value)
{
  FUpDown->SetPosition(Value);
  FEdit->setText(FUpDown->PositionText(FUpDown->Position()));
}

void TNumberField::changeEvent(QEvent* Event)
{
  QWidget::changeEvent(Event);
  if (Event->type() == QEvent::FontChange || Event->type() == QEvent::StyleChange)
    FitWidth();
}

void TNumberField::FitWidth()
{
  // The widest number of the range and one digit more (a user may type one
  // too many before the field corrects it), in the style's frame.
  const int Digits = int(std::max(QString::number(FUpDown->Min()).size(), QString::number(FUpDown->Max()).size()));
  const QFontMetrics FM(FEdit->font());
  QStyleOptionFrame Option;
  Option.initFrom(FEdit);
  Option.lineWidth = FEdit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &Option, FEdit);
  const QSize Text(FM.horizontalAdvance(QString(Digits + 1, QLatin1Char('0'))) + 2 * 2 + FM.averageCharWidth(),
                   FM.height());
  FEdit->setFixedWidth(FEdit->style()->sizeFromContents(QStyle::CT_LineEdit, &Option, Text, FEdit).width());
}
