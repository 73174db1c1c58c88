#pragma once
// A separator line or frame. Under a flat desktop style it is a single
// hairline a little darker than the parent's background, or a strip of ten
// colours; under a classic style it is the raised or lowered 3-D bevel.

#include <QWidget>

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };
enum TVyBevelStyle { sbsDefault, sbsOrvel };

class TVyBevel : public QWidget {
  Q_OBJECT
public:
  explicit TVyBevel(QWidget* Parent = nullptr);

  TBevelShape Shape() const { return FShape; }
  void SetShape(TBevelShape Value);
  TBevelStyle Style() const { return FStyle; }
  void SetStyle(TBevelStyle Value);
  TVyBevelStyle VyBevelStyle() const { return FVyBevelStyle; }
  void SetVyBevelStyle(TVyBevelStyle Value);

  // The hairline colour: the parent's background darkened by 8 %.
  QColor LineColor() const;
  // True when the widget's style draws flat (every style but the classic one).
  bool FlatLook() const;

  static constexpr int OrvelCount = 10;
  static const QColor ColorsOrvel[OrvelCount];
  static const int WidthOrvel[OrvelCount];

protected:
  void paintEvent(QPaintEvent* Event) override;

private:
  void PaintClassic(QPainter& P);
  void PaintOrvelStrip(QPainter& P);

  TBevelShape FShape = bsBox;
  TBevelStyle FStyle = bsLowered;
  TVyBevelStyle FVyBevelStyle = sbsDefault;
};
