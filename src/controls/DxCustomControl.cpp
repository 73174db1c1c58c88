/*
 * Converts between form-library colour values (00BBGGRR) and QColor, builds banded gradient
 * bitmaps, and draws captions and lines for the owner-drawn controls. The base control turns Qt's
 * events into draw-state flags and Hook* virtuals that subclasses override. A left press sets
 * dsSelected, a release inside the control calls Click, and Click hands the modal result to the
 * dialog and emits clicked. Focus is followed through the application-wide focusChanged signal. An
 * accelerator reaches Click either as the Alt shortcut registered by UpdateAccelerator or as a
 * plain key press while focused. Between LockUpdate and UnlockUpdate, Invalidate repaints nothing.
 */
#include "controls/DxCustomControl.h"

#include "controls/VYUtilWin.h"
#include "util/VYTypes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdlib>

// ---------------------------------------------------------------- colours

QColor dxColor(quint32 BGR) { return QColor(BGR & 0xFF, (BGR >> 8) & 0xFF, (BGR >> 16) & 0xFF); }

quint32 dxColorValue(const QColor& C)
{
  // Inverse of dxColor: red goes to the low byte, so QColor(0x12, 0x34, 0x56) gives 0x00563412.
  return quint32(C.red()) | (quint32(C.green()) << 8) | (quint32(C.blue()) << 16);
}

QColor dxMixColors(const QColor& A, const QColor& B, int Percent)
{
  if (Percent < 0 || Percent > 100)
    throw EConvertError(QStringLiteral("Color1Percent %1 muss zwischen 0 und 100 liegen!").arg(Percent));
  // Example with Percent 25, A.red 200 and B.red 0: 0.25 * 200 + 0.75 * 0 = 50.
  const double P = Percent / 100.0;
  auto Mix = [P](int X, int Y) { return RoundEven(P * X + (1 - P) * Y); };
  return QColor(Mix(A.red(), B.red()), Mix(A.green(), B.green()), Mix(A.blue(), B.blue()));
}

QColor dxGrayColor(const QColor& C)
{
  // The integer halving keeps the result in 96..223: white averages 255, halves to 127 and ends at
  // 223, while black gives 96.
  const int G = RoundEven((C.red() + C.green() + C.blue()) / 3.0) / 2 + 96;
  return QColor(G, G, G);
}

// ---------------------------------------------------------------- drawing routines

void dxCreateGradientRect(int Width, int Height, const QColor& StartColor, const QColor& EndColor, int ColorSteps,
                          TdxGradientStyle GradientStyle, bool Dithered, QImage& Bitmap, const TdxRandom& Random)
{
  if (Width <= 0 || Height <= 0)
    return;
  // At least two steps keep the division by ColorSteps - 1 below from being a division by zero.
  ColorSteps = std::clamp(ColorSteps, 2, 255);
  QColor Start = StartColor, End = EndColor;
  // After the swap, StartColor lies at the edge the style names: left for gsLeft, right for
  // gsRight, top for gsTop, bottom for gsBottom.
  if (GradientStyle == gsRight || GradientStyle == gsBottom)
    std::swap(Start, End);
  const bool Rows = GradientStyle == gsTop || GradientStyle == gsBottom;  // bands stacked top to bottom
  const int Length = Rows ? Height : Width;
  // The 64-bit product keeps I * Length from overflowing. Example with Length 100 and 3 steps: the
  // bands start at 0, 33 and 66, and BandStart(3) is 100, so the bands cover every row or column.
  auto BandStart = [&](int I) { return int(qint64(I) * Length / ColorSteps); };
  auto BandColor = [&](int I) {
    // Band 0 is exactly Start and the last band is exactly End. With 3 steps from red 0 to 255,
    // the middle band gets 127.5, rounded.
    auto C = [&](int S, int E) { return RoundEven(S + double(I) * (E - S) / (ColorSteps - 1)); };
    return qRgb(C(Start.red(), End.red()), C(Start.green(), End.green()), C(Start.blue(), End.blue()));
  };

  Bitmap = QImage(Width, Height, QImage::Format_RGB32);
  Bitmap.fill(Start);
  for (int I = 0; I < ColorSteps; ++I) {
    const QRgb C = BandColor(I);
    for (int P = BandStart(I); P < BandStart(I + 1); ++P) {
      if (Rows)
        std::fill_n(reinterpret_cast<QRgb*>(Bitmap.scanLine(P)), Width, C);
      else
        for (int Y = 0; Y < Height; ++Y)
          Bitmap.setPixel(P, Y, C);
    }
  }
  if (!Dithered)
    return;

  // Fray each band's start into the previous colour within a 16-pixel strip,
  // then repeat that strip across the picture.
  auto Rand = [&](int Range) {
    if (Range <= 0)
      return 0;
    // An injected function gives a repeatable pattern. Without one, the global generator draws in
    // 0 .. Range - 1.
    return Random ? Random(Range) : int(QRandomGenerator::global()->bounded(Range));
  };
  const int Strip = std::min(16, Rows ? Width : Height);
  // Example with Length 100 and 3 steps: Spread is 50, so frayed pixels reach up to 49 past a
  // band's start.
  const int Spread = Length / (ColorSteps - 1);
  for (int I = 1; I < ColorSteps; ++I) {
    const QRgb Prev = BandColor(I - 1);
    for (int S = 0; S < Strip; ++S)
      for (int Y = 0; Y <= Spread; ++Y) {
        // Rand(Y) draws from 0 .. Y - 1, so small offsets are drawn at every Y and large ones only
        // at the last few. The previous colour therefore thins out with distance from the
        // boundary. Rand(0) is 0, so the boundary pixel itself always takes the previous colour.
        const int P = BandStart(I) + Rand(Y);
        if (P >= Length)
          continue;
        if (Rows)
          Bitmap.setPixel(S, P, Prev);
        else
          Bitmap.setPixel(P, S, Prev);
      }
  }
  // Only the first 16 columns (or rows) were dithered. The repeat tiles them, and a picture
  // narrower than 16 was dithered in full already.
  if (Rows) {
    for (int Y = 0; Y < Height; ++Y) {
      auto* Line = reinterpret_cast<QRgb*>(Bitmap.scanLine(Y));
      for (int X = 16; X < Width; ++X)
        Line[X] = Line[X % 16];
    }
  } else if (Height >= 16) {
    for (int Y = 16; Y < Height; ++Y)
      std::copy_n(Bitmap.constScanLine(Y % 16), Bitmap.bytesPerLine(), Bitmap.scanLine(Y));
  }
}

void dxRenderText(const QWidget* Control, QPainter& Canvas, const QString& Text, const TdxFont& Font, bool Enabled,
                  bool ShowAccelChar, QRect& Rect, int Flags)
{
  // The two dx flags sit in high bits that Qt does not know, so they are stripped before the flags
  // reach Qt.
  int QtFlags = Flags & ~(dxCalcRect | dxEndEllipsis);
  QtFlags |= ShowAccelChar ? Qt::TextShowMnemonic : 0;
  if (Control && Control->layoutDirection() == Qt::RightToLeft)
    QtFlags |= Qt::TextForceRightToLeft;
  Canvas.setFont(Font.Font);
  const QFontMetrics FM(Font.Font);

  if (Flags & dxCalcRect) {
    // An empty caption still takes one line.
    const QString Measured =
        Text.isEmpty() || (ShowAccelChar && Text == QStringLiteral("&")) ? QStringLiteral(" ") : Text;
    const int Layout = QtFlags & ~(Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask);
    // The width is at least 1 and the height is 1 << 20, effectively unbounded, so wrapping
    // depends only on the width. Alignment is forced to left/top, and only the size is stored
    // back, so Rect keeps its top-left corner.
    const QRect Bounds = FM.boundingRect(QRect(Rect.left(), Rect.top(), std::max(Rect.width(), 1), 1 << 20),
                                         Layout | Qt::AlignLeft | Qt::AlignTop, Measured);
    Rect.setSize(Bounds.size());
    return;
  }

  QString Shown = Text;
  if ((Flags & dxEndEllipsis) && !(QtFlags & Qt::TextWordWrap))
    Shown = FM.elidedText(Text, Qt::ElideRight, Rect.width(), QtFlags & Qt::TextShowMnemonic);
  if (Enabled) {
    Canvas.setPen(Font.Color);
    Canvas.drawText(Rect, QtFlags, Shown);
    return;
  }
  const QPalette& Pal = Control ? Control->palette() : QApplication::palette();
  // The light copy, offset by one pixel down and right, sits under the dark copy, which gives the
  // embossed look.
  Canvas.setPen(Pal.color(QPalette::Light));
  Canvas.drawText(Rect.translated(1, 1), QtFlags, Shown);
  Canvas.setPen(Pal.color(QPalette::Dark));
  Canvas.drawText(Rect, QtFlags, Shown);
}

void dxDrawLine(QPainter& Canvas, int X1, int Y1, int X2, int Y2)
{
  // Bresenham's line without its last point, as the form library's line call draws.
  const int DX = std::abs(X2 - X1), DY = -std::abs(Y2 - Y1);
  const int SX = X1 < X2 ? 1 : -1, SY = Y1 < Y2 ? 1 : -1;
  int Err = DX + DY;
  int X = X1, Y = Y1;
  // Trace (0,0) to (3,1): DX 3, DY -1, Err 2. The loop draws (0,0), (1,0) and (2,1), then stops on
  // reaching (3,1). Equal end points draw nothing.
  while (X != X2 || Y != Y2) {
    Canvas.drawPoint(X, Y);
    const int E2 = 2 * Err;
    if (E2 >= DY) {
      Err += DY;
      X += SX;
    }
    if (E2 <= DX) {
      Err += DX;
      Y += SY;
    }
  }
}

// ---------------------------------------------------------------- base control

TdxCustomControl::TdxCustomControl(QWidget* Parent) : QWidget(Parent)
{
  setFocusPolicy(Qt::StrongFocus);
  // Every focus change in the application arrives here. FocusChanged filters out the ones in other
  // windows.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* Now) { FocusChanged(Now); });
}

TdxCustomControl::~TdxCustomControl()
{
  // The widget's own teardown moves the focus; this part must not hear of it any more.
  disconnect(qApp, nullptr, this, nullptr);
}

void TdxCustomControl::UnlockUpdate()
{
  // The repaint happens even if nothing was invalidated during the lock, so changes made while
  // locked show.
  FLocked = false;
  update();
}

void TdxCustomControl::Invalidate()
{
  if (!FLocked)
    update();
}

void TdxCustomControl::SetState(TdxDrawStateFlag Flag, bool On)
{
  FDrawState = On ? (FDrawState | Flag) : (FDrawState & ~Flag);
}

bool TdxCustomControl::CanFocus() const { return isEnabled() && isVisible() && focusPolicy() != Qt::NoFocus; }

QWidget* TdxCustomControl::ParentForm() const { return window(); }

void TdxCustomControl::Click()
{
  // The modal result goes to the form first, so a click handler may still
  // take it back (setResult(0)) before the form closes.
  auto* Dialog = qobject_cast<QDialog*>(ParentForm());
  if (Dialog)
    Dialog->setResult(FModalResult);
  emit clicked();
  // The dialog closes only when the result is non-zero, the handlers left it unchanged and no
  // handler has hidden the dialog already.
  if (Dialog && FModalResult != 0 && Dialog->result() == FModalResult && Dialog->isVisible())
    Dialog->done(FModalResult);
}

void TdxCustomControl::HookMouseDown()
{
  // StrongFocus, set in the constructor, includes click focus. A subclass that narrows the policy
  // keeps the pressed look without taking focus.
  if (focusPolicy() & Qt::ClickFocus)
    setFocus(Qt::MouseFocusReason);
  SetState(dsSelected, true);
  Invalidate();
}

void TdxCustomControl::FocusChanged(QWidget* Now)
{
  // A null Now, meaning focus left the application, is still processed so that the focused flag
  // clears.
  if (Now && Now->window() != window())
    return;
  SetState(dsFocused, hasFocus());
  if (!hasFocus())
    SetState(dsSelected, false);
  FIsSibling = qobject_cast<TdxCustomControl*>(window()->focusWidget()) != nullptr;
  HookFocusedChanged();
}

void TdxCustomControl::enterEvent(QEnterEvent* Event)
{
  SetState(dsHotLight, true);
  HookMouseEnter();
  emit mouseEnter();
  QWidget::enterEvent(Event);
}

void TdxCustomControl::leaveEvent(QEvent* Event)
{
  // The check keeps a pointer that already left during a press, when mouseMoveEvent cleared the
  // flag, from firing a second leave.
  if (HasState(dsHotLight)) {
    SetState(dsHotLight, false);
    HookMouseLeave();
    emit mouseLeave();
  }
  QWidget::leaveEvent(Event);
}

void TdxCustomControl::mousePressEvent(QMouseEvent* Event)
{
  if (Event->button() == Qt::LeftButton)
    HookMouseDown();
  QWidget::mousePressEvent(Event);
}

void TdxCustomControl::mouseMoveEvent(QMouseEvent* Event)
{
  // While the button is held the toolkit reports no leaving, so follow the
  // pointer here: off the control the pressed look gives way.
  if (HasState(dsSelected)) {
    const bool Inside = rect().contains(Event->position().toPoint());
    if (Inside != HasState(dsHotLight)) {
      SetState(dsHotLight, Inside);
      if (Inside) {
        HookMouseEnter();
        emit mouseEnter();
      } else {
        HookMouseLeave();
        emit mouseLeave();
      }
    }
  }
  HookMouseMove();
  QWidget::mouseMoveEvent(Event);
}

void TdxCustomControl::mouseReleaseEvent(QMouseEvent* Event)
{
  const bool WasPressed = HasState(dsSelected);
  // A press that is dragged off the control and released outside ends without a click. The pressed
  // flag is cleared afterwards either way.
  if (Event->button() == Qt::LeftButton && WasPressed && rect().contains(Event->position().toPoint()))
    Click();
  SetState(dsSelected, false);
  HookMouseUp();
  QWidget::mouseReleaseEvent(Event);
}

void TdxCustomControl::changeEvent(QEvent* Event)
{
  if (Event->type() == QEvent::EnabledChange)
    HookEnabledChanged();
  else if (Event->type() == QEvent::PaletteChange)
    HookParentColorChanged();
  QWidget::changeEvent(Event);
}

void TdxCustomControl::resizeEvent(QResizeEvent*) { HookResized(); }

void TdxCustomControl::keyPressEvent(QKeyEvent* Event)
{
  const QChar Accel = AccelChar();
  // The match ignores case and needs no modifier. With accelerator 'O', a plain 'o' clicks the
  // focused control, while Alt+O goes through the shortcut path in event().
  if (!Accel.isNull() && Event->modifiers() == Qt::NoModifier && !Event->text().isEmpty() &&
      Event->text().at(0).toUpper() == Accel.toUpper() && hasFocus()) {
    Click();
    return;
  }
  QWidget::keyPressEvent(Event);
}

bool TdxCustomControl::event(QEvent* Event)
{
  // An FShortcutId of 0 means no shortcut is registered here. The event is consumed even when the
  // control cannot take focus, so a disabled or hidden control swallows it without clicking.
  if (Event->type() == QEvent::Shortcut && static_cast<QShortcutEvent*>(Event)->shortcutId() == FShortcutId &&
      FShortcutId != 0) {
    if (CanFocus())
      Click();
    return true;
  }
  return QWidget::event(Event);
}

void TdxCustomControl::UpdateAccelerator()
{
  // The old registration is released first, so repeated calls leave one shortcut. For letters and
  // digits, the upper-case Unicode value equals the Qt key code.
  if (FShortcutId != 0)
    releaseShortcut(FShortcutId);
  FShortcutId = 0;
  const QChar Accel = AccelChar();
  if (!Accel.isNull())
    FShortcutId = grabShortcut(QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(Accel.toUpper().unicode()))));
}
