#pragma once
// Base of the owner-drawn controls: keeps the hover, pressed and focused
// flags and turns the widget's notifications into overridable hooks; plus the
// drawing routines they share (banded gradients, captions, lines) and the
// colour arithmetic on form-library colour values.

#include <QColor>
#include <QDialog>
#include <QImage>
#include <QWidget>
#include <functional>

class QPainter;

// ---------------------------------------------------------------- colours

// A form-library colour value 00BBGGRR as a colour.
QColor dxColor(quint32 BGR);
// The form-library value 00BBGGRR of a colour.
quint32 dxColorValue(const QColor& C);
// P percent of A and (100 - P) percent of B per component, rounded; a
// percentage outside 0..100 raises EConvertError.
QColor dxMixColors(const QColor& A, const QColor& B, int Percent);
// The grey of a colour: the rounded average of its components, halved, plus 96.
QColor dxGrayColor(const QColor& C);

// ---------------------------------------------------------------- drawing routines

enum TdxGradientStyle { gsLeft, gsTop, gsRight, gsBottom };

// Random offsets for dithering: a value in 0 .. Range - 1.
using TdxRandom = std::function<int(int Range)>;

// Fills Bitmap (resized to Width x Height) with ColorSteps bands from
// StartColor to EndColor; Dithered frays each band's start into the one before.
void dxCreateGradientRect(int Width, int Height, const QColor& StartColor, const QColor& EndColor, int ColorSteps,
                          TdxGradientStyle GradientStyle, bool Dithered, QImage& Bitmap,
                          const TdxRandom& Random = TdxRandom());

// Text flags for dxRenderText: Qt alignment and Qt::TextWordWrap, plus these.
enum : int {
  dxCalcRect = 0x40000000,    // measure only: Rect becomes the text's bounds
  dxEndEllipsis = 0x20000000  // a line too long for the rectangle ends in "..."
};

// A caption font with its colour (form-library fonts carry their colour).
struct TdxFont {
  QFont Font;
  QColor Color = Qt::black;
  friend bool operator==(const TdxFont&, const TdxFont&) = default;
};

// Draws (or with dxCalcRect measures) one caption in Rect. With
// ShowAccelChar an ampersand marks the accelerator; disabled text is embossed.
void dxRenderText(const QWidget* Control, QPainter& Canvas, const QString& Text, const TdxFont& Font, bool Enabled,
                  bool ShowAccelChar, QRect& Rect, int Flags);

// A line from (X1, Y1) to (X2, Y2) in the painter's pen colour, one pixel
// wide, the end point excluded.
void dxDrawLine(QPainter& Canvas, int X1, int Y1, int X2, int Y2);

// ---------------------------------------------------------------- base control

enum TdxDrawStateFlag { dsDefault = 1, dsHotLight = 2, dsFocused = 4, dsSelected = 8 };

class TdxCustomControl : public QWidget {
  Q_OBJECT

public:
  explicit TdxCustomControl(QWidget* Parent = nullptr);
  ~TdxCustomControl() override;

  void LockUpdate() { FLocked = true; }
  void UnlockUpdate();
  bool Locked() const { return FLocked; }
  virtual void Click();

  int ModalResult() const { return FModalResult; }
  void SetModalResult(int Value) { FModalResult = Value; }
  QString Version() const { return QString(); }
  void SetVersion(const QString&) {}

  int DrawState() const { return FDrawState; }
  bool HasState(TdxDrawStateFlag Flag) const { return (FDrawState & Flag) != 0; }
  // The window's focused control (as last seen at a focus change) is one of this family.
  bool IsSibling() const { return FIsSibling; }
  bool CanFocus() const;
  // The form this control closes with its modal result.
  QWidget* ParentForm() const;

signals:
  void clicked();
  void mouseEnter();
  void mouseLeave();

protected:
  virtual void HookEnabledChanged() { Invalidate(); }
  virtual void HookFocusedChanged() { Invalidate(); }
  virtual void HookMouseDown();
  virtual void HookMouseEnter() { Invalidate(); }
  virtual void HookMouseLeave() { Invalidate(); }
  virtual void HookMouseMove() {}
  virtual void HookMouseUp() { Invalidate(); }
  virtual void HookParentColorChanged() { Invalidate(); }
  virtual void HookResized() {}
  virtual void HookTextChanged() { Invalidate(); }
  // Accelerator character of the caption, or a null character.
  virtual QChar AccelChar() const { return QChar(); }

  void Invalidate();
  void SetState(TdxDrawStateFlag Flag, bool On);
  // Registers Alt + the accelerator character with the window.
  void UpdateAccelerator();

  void enterEvent(QEnterEvent* Event) override;
  void leaveEvent(QEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  bool event(QEvent* Event) override;

private:
  void FocusChanged(QWidget* Now);

  bool FLocked = false;
  int FModalResult = 0;
  int FDrawState = dsDefault;
  bool FIsSibling = false;
  int FShortcutId = 0;
};
