/*
 * Paints a separator or frame widget whose look depends on the widget's style. Under the "windows"
 * style, and for the box, frame and spacer shapes, PaintClassic draws a two-colour bevel from the
 * palette's Dark and Light, lowered or raised. Under any other style, a line shape becomes a
 * one-pixel line in LineColor, and a top or bottom line with sbsOrvel becomes the ten-band strip.
 * Each setter stores the value and repaints only when it changed.
 */
#include "controls/VyBevel.h"

#include <QPainter>
#include <QStyle>
#include <cmath>

// Strip bands from left to right. WidthOrvel holds each band's share of the width in percent, and
// the shares add up to 100.
const QColor TVyBevel::ColorsOrvel[OrvelCount] = {
    QColor(235, 32, 58),   QColor(199, 31, 54), QColor(152, 37, 105), QColor(76, 84, 161),  QColor(0, 173, 213),
    QColor(109, 198, 185), QColor(79, 125, 69), QColor(129, 176, 73), QColor(242, 195, 65), QColor(240, 233, 78)};
const int TVyBevel::WidthOrvel[OrvelCount] = {16, 13, 7, 9, 17, 5, 5, 10, 5, 13};

// A new bevel starts at 50 by 50 pixels until the parent sizes it.
TVyBevel::TVyBevel(QWidget* Parent) : QWidget(Parent) { resize(50, 50); }

void TVyBevel::SetShape(TBevelShape Value)
{
  if (Value == FShape)
    return;
  FShape = Value;
  update();
}

void TVyBevel::SetStyle(TBevelStyle Value)
{
  if (Value == FStyle)
    return;
  FStyle = Value;
  update();
}

void TVyBevel::SetVyBevelStyle(TVyBevelStyle Value)
{
  if (Value == FVyBevelStyle)
    return;
  FVyBevelStyle = Value;
  update();
}

// Without a parent, the bevel's own palette is used. Each channel is scaled by 0.92 and rounded,
// so a background of 240 becomes 221.
QColor TVyBevel::LineColor() const
{
  const QWidget* Owner = parentWidget() ? parentWidget() : this;
  const QColor C = Owner->palette().color(Owner->backgroundRole());
  auto Dark = [](int V) { return int(std::lround(V * 0.92)); };
  return QColor(Dark(C.red()), Dark(C.green()), Dark(C.blue()));
}

// The name is compared without regard to case. Only a style named "windows" counts as classic.
bool TVyBevel::FlatLook() const { return style()->name().compare(QLatin1String("windows"), Qt::CaseInsensitive) != 0; }

void TVyBevel::paintEvent(QPaintEvent*)
{
  QPainter P(this);
  if (!FlatLook()) {
    PaintClassic(P);
    return;
  }
  const int W = width(), H = height();
  P.setPen(QPen(LineColor(), 1));
  // Lines end one pixel before their end point, like the classic line drawing.
  switch (FShape) {
    case bsTopLine:
      if (FVyBevelStyle == sbsOrvel)
        PaintOrvelStrip(P);
      else
        P.drawLine(0, 0, W - 1, 0);
      break;
    case bsBottomLine:
      if (FVyBevelStyle == sbsOrvel)
        PaintOrvelStrip(P);
      else
        P.drawLine(0, H - 1, W - 1, H - 1);
      break;
    case bsLeftLine:
      // In a parent whose object name contains "Toolbar" (in any case), the line is forced 5
      // pixels wide. It is drawn at x 2, and it starts 2 pixels below the top and ends 5 pixels
      // above the bottom.
      if (parentWidget() && parentWidget()->objectName().contains(QLatin1String("Toolbar"), Qt::CaseInsensitive)) {
        if (W != 5)
          resize(5, H);
        P.drawLine(2, 2, 2, H - 5);
      } else
        P.drawLine(0, 0, 0, H - 1);
      break;
    case bsRightLine: P.drawLine(W - 1, 0, W - 1, H - 1); break;
    default: PaintClassic(P);
  }
}

// Each band is width times its percent divided by 100, in integer division. The last band runs to
// the right edge and takes the remainder. At a width of 205, the first band is 32 pixels wide.
void TVyBevel::PaintOrvelStrip(QPainter& P)
{
  int Left = 0;
  for (int I = 0; I < OrvelCount; ++I) {
    const int Right = I == OrvelCount - 1 ? width() : Left + width() * WidthOrvel[I] / 100;
    P.fillRect(QRect(Left, 0, Right - Left, height()), ColorsOrvel[I]);
    Left = Right;
  }
}

// A lowered bevel puts Dark on the top and left edges. A raised bevel swaps the colours, so Light
// goes there instead.
void TVyBevel::PaintClassic(QPainter& P)
{
  QColor Dark = palette().color(QPalette::Dark);
  QColor Light = palette().color(QPalette::Light);
  if (FStyle == bsRaised)
    std::swap(Dark, Light);
  const int W = width(), H = height();
  auto Line = [&](const QColor& C, int X1, int Y1, int X2, int Y2) {
    P.setPen(C);
    P.drawLine(X1, Y1, X2, Y2);
  };
  // A 3-D rectangle: the first colour on the top and left edges, the second
  // on the bottom and right edges.
  auto Frame3D = [&](QRect R, const QColor& TopLeft, const QColor& BottomRight) {
    Line(TopLeft, R.left(), R.top(), R.right(), R.top());
    Line(TopLeft, R.left(), R.top(), R.left(), R.bottom());
    Line(BottomRight, R.left(), R.bottom(), R.right(), R.bottom());
    Line(BottomRight, R.right(), R.top(), R.right(), R.bottom());
  };
  switch (FShape) {
    case bsBox: Frame3D(rect(), Dark, Light); break;
    case bsFrame:
      // A dark rectangle one pixel short at the bottom right, overlaid by a light one shifted one
      // pixel down and right, gives the etched double line of a frame.
      Frame3D(rect().adjusted(0, 0, -1, -1), Dark, Dark);
      Frame3D(rect().adjusted(1, 1, 0, 0), Light, Light);
      break;
    case bsTopLine:
      Line(Dark, 0, 0, W - 1, 0);
      Line(Light, 0, 1, W - 1, 1);
      break;
    case bsBottomLine:
      Line(Dark, 0, H - 2, W - 1, H - 2);
      Line(Light, 0, H - 1, W - 1, H - 1);
      break;
    case bsLeftLine:
      Line(Dark, 0, 0, 0, H - 1);
      Line(Light, 1, 0, 1, H - 1);
      break;
    case bsRightLine:
      Line(Dark, W - 2, 0, W - 2, H - 1);
      Line(Light, W - 1, 0, W - 1, H - 1);
      break;
    case bsSpacer: break;
  }
}
