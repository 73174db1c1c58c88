#pragma once
// An up-down control (two small arrow buttons) bound to an edit field or a
// combo box beside it, its "associate". Clicking an arrow reads the number in
// the associate, steps it by Increment within [Min, Max] and writes it back;
// Position reads the associate's text like the arrows do, so a number the user
// typed counts once it is valid and within the range.
//
// An edit field as associate is made a number field: the Up and Down keys
// (Page Up/Down: ten steps) and the mouse wheel step like the arrows, only
// digits can be typed, and a number outside the range is set to the nearest
// allowed one when the field is left, with a hint that says so.

#include <QWidget>

class QLineEdit;
class QTimer;

class TUpDown : public QWidget {
  Q_OBJECT

public:
  explicit TUpDown(QWidget* Parent = nullptr);

  int Min() const { return FMin; }
  int Max() const { return FMax; }
  void SetMin(int Value);
  void SetMax(int Value);
  int Position() const;
  void SetPosition(int Value);  // clamped into [Min, Max]; the associate's text is left alone
  int Increment() const { return FIncrement; }
  void SetIncrement(int Value) { FIncrement = Value; }
  bool Thousands() const { return FThousands; }
  void SetThousands(bool Value) { FThousands = Value; }
  QWidget* Associate() const { return FAssociate; }
  void SetAssociate(QWidget* Value);

  // The associate's text for a position: plain or with thousands separators.
  QString PositionText(int Value) const;
  // One step up (Delta > 0) or down, as a click on an arrow does.
  void Step(int Delta);
  // The field was left: a text that is no number in the range is replaced by
  // the nearest allowed number (an empty or garbled one by the last valid
  // position) and the hint is shown. True when the text changed.
  bool FixAssociate();
  // The last hint about a number out of range ("" when none was needed).
  QString LastHint() const { return FLastHint; }
  // "Erlaubt: 1 bis 99"
  QString RangeText() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

signals:
  void Changed(int Position);

protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  bool ParseAssociate(int& Value) const;
  void ApplyRange();

  int FMin = 0;
  int FMax = 100;
  mutable int FPosition = 0;
  int FIncrement = 1;
  bool FThousands = false;
  QWidget* FAssociate = nullptr;
  QLineEdit* FEdit = nullptr;  // the associate when it is an edit field
  int FPressed = 0;            // +1 upper arrow, -1 lower arrow, 0 none
  QTimer* FRepeat = nullptr;   // steps on while an arrow is held down
  QString FLastHint;
};
