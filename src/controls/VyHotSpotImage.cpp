/*
 * Shows a picture at the widget's top left and tracks its hot spots: each mouse move looks up the
 * hot spot under the cursor to set a hand cursor and hint. A button release over one calls
 * OnHotSpotClick.
 */
#include "controls/VyHotSpotImage.h"

#include <QMouseEvent>
#include <QPainter>

TVyHotSpotImage::TVyHotSpotImage(QWidget* Parent) : QLabel(Parent)
{
  // Without tracking, move events arrive only while a button is held, so the hand cursor and hint
  // would show only when dragging.
  setMouseTracking(true);
  // Top-left alignment keeps widget coordinates equal to picture coordinates, which the hot-spot
  // lookups use unchanged.
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setAccessibleName(QStringLiteral("Bild"));
}

void TVyHotSpotImage::SetPicture(const QPixmap& Picture)
{
  FPicture = Picture;
  setPixmap(FPicture);
}

void TVyHotSpotImage::SetShowHotSpots(bool Value)
{
  if (Value == FShowHotSpots)
    return;
  FShowHotSpots = Value;
  if (Value)
    DrawHotSpots();
  update();
}

void TVyHotSpotImage::DrawHotSpots()
{
  if (FPicture.isNull())
    return;
  {
    // The painter lives in its own block so it has finished with FPicture before setPixmap passes
    // the picture to the label.
    QPainter P(&FPicture);
    P.setPen(FPen);
    P.setBrush(FBrush);
    for (int I = 0; I < FHotSpots.Count(); ++I) {
      const TRect& A = FHotSpots[I]->FArea;
      // the right and bottom edges lie inside the area
      P.drawRect(QRect(QPoint(A.Left, A.Top), QPoint(A.Right, A.Bottom)));
    }
  }
  setPixmap(FPicture);
}

void TVyHotSpotImage::mouseMoveEvent(QMouseEvent* Event)
{
  QLabel::mouseMoveEvent(Event);
  const QPoint Pos = Event->position().toPoint();
  const int I = FHotSpots.IndexOfPoint(Pos);
  if (I >= 0) {
    setCursor(Qt::PointingHandCursor);
    setToolTip(FHotSpots[I]->FHint);
    setAccessibleDescription(FHotSpots[I]->FHint);
  } else {
    unsetCursor();
    setToolTip(QString());
  }
}

void TVyHotSpotImage::mouseReleaseEvent(QMouseEvent* Event)
{
  QLabel::mouseReleaseEvent(Event);
  const QPoint Pos = Event->position().toPoint();
  const int I = FHotSpots.IndexOfPoint(Pos);
  // Any button counts, and the position is where the button was released.
  if (OnHotSpotClick && I >= 0)
    OnHotSpotClick(this, FHotSpots[I], Event->button(), Event->modifiers(), Pos.x(), Pos.y());
}
