#pragma once
// An up-down control (two small arrow buttons) bound to an edit field or a
// combo box beside it, its "associate". Clicking an arrow reads the number in
// the associate, steps it by Increment within [Min, Max] and writes it back;
// Position reads the associate's text like the arrows do, so a number the user
// typed counts once it is valid and within the range.

#include <QWidget>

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
  void SetAssociate(QWidget* Value) { FAssociate = Value; }

  // The associate's text for a position: plain or with thousands separators.
  QString PositionText(int Value) const;
  // One step up (Delta > 0) or down, as a click on an arrow does.
  void Step(int Delta);

  QSize sizeHint() const override;

signals:
  void Changed(int Position);

protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;

private:
  bool ParseAssociate(int& Value) const;

  int FMin = 0;
  int FMax = 100;
  mutable int FPosition = 0;
  int FIncrement = 1;
  bool FThousands = true;
  QWidget* FAssociate = nullptr;
  int FPressed = 0;  // +1 upper arrow, -1 lower arrow, 0 none
};
