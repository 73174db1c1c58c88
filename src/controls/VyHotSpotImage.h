#pragma once
// A picture with hot spots: over a hot spot the cursor becomes a hand and the
// hot spot's hint is shown; releasing a mouse button over one reports it. The
// owner decides what to do with the payload.

#include "controls/VyHotSpotObj.h"

#include <QBrush>
#include <QLabel>
#include <QPen>
#include <QPixmap>

class TVyHotSpotImage : public QLabel {
  Q_OBJECT
public:
  using TVyHotSpotClick = std::function<void(TVyHotSpotImage* Sender, TVyHotSpot* HotSpot, Qt::MouseButton Button,
                                             Qt::KeyboardModifiers Shift, int X, int Y)>;

  explicit TVyHotSpotImage(QWidget* Parent = nullptr);

  TVyHotSpotList& HotSpots() { return FHotSpots; }
  // Copies the given list.
  void SetHotSpots(const TVyHotSpotList& Value) { FHotSpots.Assign(Value); }
  bool ShowHotSpots() const { return FShowHotSpots; }
  void SetShowHotSpots(bool Value);
  TVyHotSpotClick OnHotSpotClick;

  // The picture; hot-spot areas are in its coordinates (drawn at the top left).
  void SetPicture(const QPixmap& Picture);
  QPixmap Picture() const { return FPicture; }
  QPen& Pen() { return FPen; }
  QBrush& Brush() { return FBrush; }
  // Draws the outline of every hot spot into the picture.
  void DrawHotSpots();

protected:
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;

private:
  TVyHotSpotList FHotSpots;
  bool FShowHotSpots = false;
  QPixmap FPicture;
  QPen FPen{Qt::black};
  QBrush FBrush{Qt::NoBrush};
};
