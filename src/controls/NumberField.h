#pragma once
// The number field of every number setting: an edit field that shows a whole
// number in plain digits (whatever the locale) with up-down arrows beside it.
// Its range is the only limit on what it takes (no maximum length cuts a
// number), and it is as wide as its largest number needs at its font.

#include <QWidget>

class QLineEdit;
class TUpDown;

class TNumberField : public QWidget {
public:
  TNumberField(int Min, int Max, QWidget* Parent = nullptr);

  QLineEdit* Edit() const { return FEdit; }
  TUpDown* UpDown() const { return FUpDown; }
  // The number shown (the last valid one while the text is none in the range).
  int Value() const;
  // Shows Value, clamped into the range.
  void SetValue(int Value);

protected:
  void changeEvent(QEvent* Event) override;

private:
  void FitWidth();

  QLineEdit* FEdit;
  TUpDown* FUpDown;
};
