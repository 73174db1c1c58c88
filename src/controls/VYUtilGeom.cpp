// Placement of controls in their containers, picture fitting, points and rectangles.
#include "controls/VYUtilWin.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QWidget>
#include <cmath>
#include <cstdlib>

namespace {
QSize ClientSize(QWidget* Container)
{
  if (auto* Area = qobject_cast<QAbstractScrollArea*>(Container))
    return Area->viewport()->size();
  return Container->contentsRect().size();
}

// Offset of Size inside Client at Factor of the free room; a scroll box whose
// content doesn't fit keeps the content at its border.
int AlignedOffset(QWidget* Container, int Client, int Size, int ScrollBoxBorder, double Factor)
{
  // Example: a scroll area with a 300-pixel client, a 290-pixel control and a border of 10 gives
  // 290 + 20 >= 300, so the control sits at 10.
  if (qobject_cast<QScrollArea*>(Container) && Size + 2 * ScrollBoxBorder >= Client)
    return ScrollBoxBorder;
  // Example: a client of 300, a size of 100 and a factor of 0.5 give (300 - 100) * 0.5 = 100.
  return RoundEven((Client - Size) * Factor);
}
}

// In the default rounding mode a half goes to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
int RoundEven(double X) { return static_cast<int>(std::nearbyint(X)); }

void CTRL_AlignC(QWidget* Control, QWidget* CenterContainer, int ScrollBoxBorder, double LeftPercent)
{
  const int Left = AlignedOffset(CenterContainer, ClientSize(CenterContainer).width(), Control->width(),
                                 ScrollBoxBorder, LeftPercent);
  Control->move(Left, Control->y());
}

void CTRL_AlignM(QWidget* Control, QWidget* CenterContainer, int ScrollBoxBorder, double TopPercent)
{
  const int Top = AlignedOffset(CenterContainer, ClientSize(CenterContainer).height(), Control->height(),
                                ScrollBoxBorder, TopPercent);
  Control->move(Control->x(), Top);
}

void CTRL_AlignCM(QWidget* Control, QWidget* CenterContainer)
{
  CTRL_AlignC(Control, CenterContainer, 0, 0.5);
  CTRL_AlignM(Control, CenterContainer, 0, 0.5);
}

void CTRL_AlignCM(QWidget* Control, QWidget* CenterContainer, double TopPercent, int ScrollBoxBorder)
{
  CTRL_AlignC(Control, CenterContainer, ScrollBoxBorder, 0.5);
  // The horizontal position is always centred; TopPercent is a percentage, so 33 places the
  // control at 0.33 of the free height.
  CTRL_AlignM(Control, CenterContainer, ScrollBoxBorder, TopPercent / 100.0);
}

bool FitImage(int OrgHeight, int OrgWidth, int MaxHeight, int MaxWidth, int& resHeight, int& resWidth, bool Shrink,
              bool Enlarge)
{
  // A zero in any dimension returns false and leaves both results untouched.
  if (OrgHeight == 0 || OrgWidth == 0 || MaxHeight == 0 || MaxWidth == 0)
    return false;
  // Single precision on purpose: the results must match pixel for pixel.
  float W = static_cast<float>(OrgWidth);
  float H = static_cast<float>(OrgHeight);
  const float Ratio = W / H;
  // Width is clamped first and height second, so the result fits in both directions. Example:
  // 400x200 in a 100x100 box becomes 100x50.
  if (Shrink) {
    if (static_cast<float>(MaxWidth) < W) {
      W = static_cast<float>(MaxWidth);
      H = W / Ratio;
    }
    if (static_cast<float>(MaxHeight) < H) {
      H = static_cast<float>(MaxHeight);
      W = H * Ratio;
    }
  }
  // Scales up to fill the box only when the original isn't already wider than the fit. Example:
  // 100 wide by 50 high in a box 300 wide by 200 high gives WFit = 400 > 300, so it is skipped.
  // HFit = 150 <= 200, so the result is 300 by 150.
  if (Enlarge) {
    const float WFit = static_cast<float>(MaxHeight) * Ratio;
    if (static_cast<float>(MaxWidth) >= WFit && static_cast<float>(OrgWidth) <= WFit) {
      W = WFit;
      H = static_cast<float>(MaxHeight);
    }
    const float HFit = static_cast<float>(MaxWidth) / Ratio;
    if (static_cast<float>(MaxHeight) >= HFit && static_cast<float>(OrgHeight) <= HFit) {
      W = static_cast<float>(MaxWidth);
      H = HFit;
    }
  }
  resWidth = RoundEven(W);
  resHeight = RoundEven(H);
  return true;
}

bool SamePoint(const QPoint& P1, const QPoint& P2) { return P1 == P2; }

bool PointInRect(const QPoint& P, const TRect& R)
{
  // Both edges count as inside, and the test assumes Left <= Right and Top <= Bottom.
  return R.Left <= P.x() && P.x() <= R.Right && R.Top <= P.y() && P.y() <= R.Bottom;
}

// The absolute value gives the same width whichever side is stored first.
int RectWidth(const TRect& R) { return std::abs(R.Right - R.Left); }

int RectHeight(const TRect& R) { return std::abs(R.Bottom - R.Top); }

void CTRL_CenterOnScreen(QWidget* Window)
{
  if (const QScreen* Screen = QGuiApplication::primaryScreen())
    Window->move(Screen->availableGeometry().center() - Window->rect().center());
}
