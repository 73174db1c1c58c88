// The owner-drawn button: prepared state pictures, window region, glyph and painting.
#include "controls/VYButton.h"

#include <QAction>
#include <QIcon>
#include <QMovie>
#include <QPainter>

namespace {
// A rectangle given by its edges, right and bottom excluded.
QRect Edges(int L, int T, int R, int B) { return QRect(L, T, R - L, B - T); }

// The outline of a rectangle given by its edges in the pen colour, one pixel wide.
void Frame(QPainter& P, int L, int T, int R, int B, const QColor& C)
{
  // Qt's unantialiased one-pixel outline covers one extra pixel right and bottom, hence the -1.
  // Frame(0, 0, 75, 25) covers columns 0..74.
  P.setPen(C);
  P.setBrush(Qt::NoBrush);
  P.drawRect(L, T, R - L - 1, B - T - 1);
}

void PolyLine(QPainter& P, const QColor& C, std::initializer_list<QPoint> Points)
{
  // Draws a segment between each pair of consecutive points.
  P.setPen(C);
  const QPoint* Prev = nullptr;
  for (const QPoint& Pt : Points) {
    if (Prev)
      dxDrawLine(P, Prev->x(), Prev->y(), Pt.x(), Pt.y());
    Prev = &Pt;
  }
}

void Tile(QPainter& P, const QImage& Src, const QRect& From, const QRect& To)
{
  // Zero margins or a skin smaller than its margins produce empty pieces, which are skipped.
  if (From.isEmpty() || To.isEmpty())
    return;
  P.drawTiledPixmap(To, QPixmap::fromImage(Src.copy(From)));
}

// Repeats (never stretches) the skin's middle and edges over Size; the
// corners are copied once, last.
QImage NineSlice(const QImage& Src, const QSize& Size, const QMargins& M)
{
  // Pixels left uncovered when the target is smaller than the margins stay white.
  QImage Out(Size, QImage::Format_ARGB32);
  Out.fill(Qt::white);
  QPainter P(&Out);
  const int SW = Src.width(), SH = Src.height(), DW = Size.width(), DH = Size.height();
  const int L = M.left(), T = M.top(), R = M.right(), B = M.bottom();
  // With a 30x20 skin, margins of 5 and a 100x40 target, the 20x10 middle is repeated over 90x30.
  Tile(P, Src, Edges(L, T, SW - R, SH - B), Edges(L, T, DW - R, DH - B));
  Tile(P, Src, Edges(L, 0, SW - R, T), Edges(L, 0, DW - R, T));
  Tile(P, Src, Edges(L, SH - B, SW - R, SH), Edges(L, DH - B, DW - R, DH));
  Tile(P, Src, Edges(0, T, L, SH - B), Edges(0, T, L, DH - B));
  Tile(P, Src, Edges(SW - R, T, SW, SH - B), Edges(DW - R, T, DW, DH - B));
  // The corners come last so they overwrite any edge tiles that overlap them.
  P.drawImage(QPoint(0, 0), Src, Edges(0, 0, L, T));
  P.drawImage(QPoint(DW - R, 0), Src, Edges(SW - R, 0, SW, T));
  P.drawImage(QPoint(0, DH - B), Src, Edges(0, SH - B, L, SH));
  P.drawImage(QPoint(DW - R, DH - B), Src, Edges(SW - R, SH - B, SW, SH));
  return Out;
}

// Every colour byte moved by Delta, kept within 0..255.
QImage Shifted(const QImage& Src, int Delta)
{
  // RGB888 gives three bytes per pixel and drops alpha. With Delta 50, 220 becomes 255 and 30
  // becomes 80. With Delta -50, 30 becomes 0.
  QImage Img = Src.convertToFormat(QImage::Format_RGB888);
  for (int Y = 0; Y < Img.height(); ++Y) {
    uchar* Line = Img.scanLine(Y);
    for (int X = 0; X < Img.width() * 3; ++X)
      Line[X] = uchar(std::clamp(Line[X] + Delta, 0, 255));
  }
  return Img;
}

// The picture's rectangle without the pixels of the key colour, row by row.
QRegion RegionWithout(const QImage& Img, const QColor& Key)
{
  const QImage Rgb = Img.convertToFormat(QImage::Format_RGB32);
  // Both sides are compared at full alpha, since RGB32 pixels are opaque.
  const QRgb K = Key.rgb() | 0xFF000000;
  QRegion Region;
  for (int Y = 0; Y < Rgb.height(); ++Y) {
    const auto* Line = reinterpret_cast<const QRgb*>(Rgb.constScanLine(Y));
    // Each run of non-key pixels adds a one-row rectangle. A row "KKAAAK" adds x=2, width 3.
    for (int X = 0; X < Rgb.width();) {
      while (X < Rgb.width() && Line[X] == K)
        ++X;
      const int Start = X;
      while (X < Rgb.width() && Line[X] != K)
        ++X;
      if (X > Start)
        Region += QRect(Start, Y, X - Start, 1);
    }
  }
  return Region;
}

QImage TransparentBy(const QImage& Img, const QColor& Key)
{
  QImage Out = Img.convertToFormat(QImage::Format_ARGB32);
  // Only RGB is compared. Matching pixels become fully transparent whatever their alpha was.
  const QRgb K = Key.rgb() & 0xFFFFFF;
  for (int Y = 0; Y < Out.height(); ++Y) {
    auto* Line = reinterpret_cast<QRgb*>(Out.scanLine(Y));
    for (int X = 0; X < Out.width(); ++X)
      if ((Line[X] & 0xFFFFFF) == K)
        Line[X] = 0;
  }
  return Out;
}
}

// ---------------------------------------------------------------- metrics and state

int TVYButton::NominalBorderWidth() const { return FBorderStyle == bdsSingle ? 1 : FBorderStyle == bds3D ? 2 : 0; }

void TVYButton::CalcBorder()
{
  // The border is hidden only with BorderHover on a button that is neither special nor pressed. A
  // resting 3D button then gets width 0, and 2 once hovered.
  FShowBorder = !(FBorderHover && !IsSpecial() && !DrawPressed());
  const int W = FShowBorder ? NominalBorderWidth() : 0;
  FBw = QMargins(W, W, W, W);
}

QColor TVYButton::ChooseFace()
{
  // Besides returning the face colour, this records FButtonState for PrepareGlyph.
  const bool Special = IsSpecial(), Hot = HasState(dsHotLight);
  // AutoDisable greys the normal face and reports bsUp instead of bsDisabled.
  if (!isEnabled() && FAutoDisable) {
    FButtonState = bsUp;
    return dxGrayColor(FFaceColor[fsUp]);
  }
  if (!isEnabled()) {
    FButtonState = bsDisabled;
    return FFaceColor[fsDisabled];
  }
  if (Special && Hot) {
    FButtonState = bsMouseMove;
    return FFaceColor[fsMouseMove];
  }
  FButtonState = bsUp;
  // In line-only mode the focus colour goes to the border, not the face.
  if (Special && FShowFocusColorRect && !FShowFocusColorRectLineOnly) {
    FButtonState = bsFocus;
    return FFaceColor[fsFocus];
  }
  if (Special)
    return FFaceColor[fsUp];
  // A non-special button shows the pressed colour only while drawn pressed.
  return DrawPressed() ? FFaceColor[fsDown] : FFaceColor[fsUp];
}

TdxFont TVYButton::StateFont(int Line) const
{
  const int L = Line - 1;
  TVYFaceState State = fsUp;
  // States are tried in the same order as the face choice: disabled, special (hover or focus),
  // pressed. A state font applies only when its use flag is set; otherwise the line's normal font
  // is used.
  if (!isEnabled())
    State = fsDisabled;
  else if (IsSpecial())
    State = HasState(dsHotLight) ? fsMouseMove : fsFocus;
  else if (DrawPressed())
    State = fsDown;
  return FFontUse[L][State] ? FFonts[L][State] : FFonts[L][fsUp];
}

// ---------------------------------------------------------------- prepared pictures

void TVYButton::RefreshImagesFX()
{
  // The flag is cleared first. The fsUp pass also rebuilds derived pictures, so those may be built
  // twice.
  FMustRefreshImagesFX = false;
  for (int S = 0; S < fsCount; ++S)
    RefreshImageFX(TVYFaceState(S));
}

void TVYButton::RefreshImageFX(TVYFaceState State)
{
  // Border widths are settled first because the picture size is the client area.
  CalcBorder();
  const int W = ClWidth(), H = ClHeight();
  QImage& Out = FImagesFX[State];
  if (FStyle == btsGradient) {
    Out = QImage();
    const QColor White(255, 255, 255);
    auto Gradient = [&](const QColor& C, bool Reversed) {
      // The second colour is the face mixed 30 towards white. Reversed swaps the two ends, so the
      // pressed face runs the other way from the normal one.
      const QColor Light = dxMixColors(C, White, 30);
      dxCreateGradientRect(W, H, Reversed ? C : Light, Reversed ? Light : C, FColSteps, gsTop,
                           FGradientQuality == bqHigh, Out);
    };
    switch (State) {
      case fsUp: Gradient(FFaceColor[fsUp], false); break;
      case fsDown: Gradient(FFaceColor[fsDown], true); break;
      case fsFocus:
        // With the focus colour rectangle off, the focus picture stays null and paint skips it.
        if (FShowFocusColorRect)
          Gradient(FFaceColor[fsFocus], false);
        break;
      case fsMouseMove: Gradient(FFaceColor[fsMouseMove], false); break;
      case fsDisabled: Gradient(FAutoDisable ? dxGrayColor(FFaceColor[fsUp]) : FFaceColor[fsDisabled], false); break;
      default: break;
    }
  } else if (FStyle == btsImage) {
    const QImage& Up = FImages[fsUp];
    auto Skin = [&](const QImage& Src) {
      // A null skin stays null. A non-positive client size keeps an unsliced copy. Untiled skins
      // keep their own size.
      if (Src.isNull() || W <= 0 || H <= 0)
        return Src.isNull() ? QImage() : Src.convertToFormat(QImage::Format_ARGB32);
      return FImageTile ? NineSlice(Src, QSize(W, H), FImgBorder) : Src.convertToFormat(QImage::Format_ARGB32);
    };
    // The auto pictures are the normal skin brightened by 35 for focus or 50 for hover, or
    // darkened by 50 for disabled.
    if (State == fsFocus && FAutoFocus && !Up.isNull())
      Out = Skin(Shifted(Up, 35));
    else if (State == fsMouseMove && FAutoMouseMove && !Up.isNull())
      Out = Skin(Shifted(Up, 50));
    else if (State == fsDisabled && FAutoDisable && !Up.isNull())
      Out = Skin(Shifted(Up, -50));
    else
      Out = Skin(FImages[State]);
  } else {
    // Colour style keeps no pictures; paint fills the face colour directly.
    Out = QImage();
    return;
  }
  // The derived pictures follow the normal one.
  if (State == fsUp) {
    // The derived pictures are rebuilt after the normal one.
    if (FAutoFocus)
      RefreshImageFX(fsFocus);
    if (FAutoDisable)
      RefreshImageFX(fsDisabled);
    if (FAutoMouseMove)
      RefreshImageFX(fsMouseMove);
  }
}

void TVYButton::ApplySizeLock()
{
  const QImage& Up = FImages[fsUp];
  if (FStyle == btsImage && !FImageTile && !Up.isNull()) {
    // For example, an 80x30 skin with a 3D border locks the button at 84x34.
    const int B = 2 * NominalBorderWidth();
    setFixedSize(Up.width() + B, Up.height() + B);
    FSizeLocked = true;
  } else if (FSizeLocked) {
    // Limits are reset only when this code set them.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    FSizeLocked = false;
  }
}

void TVYButton::UpdateRegion()
{
  FMustCrop = false;
  if (FCroped) {
    clearMask();
    FCroped = false;
  }
  // A mask is kept only for a round shape with a border, or a borderless image skin. Otherwise the
  // widget stays unmasked.
  const bool Need = (FShape == sfmRound && FBorderStyle != bdsNone) || (FStyle == btsImage && FBorderStyle == bdsNone);
  if (!Need)
    return;
  const int W = width(), H = height();
  QRegion Region(0, 0, W, H);
  // The prepared picture is preferred so the mask follows what is drawn.
  const QImage Up = FImagesFX[fsUp].isNull() ? FImages[fsUp] : FImagesFX[fsUp];
  if (FShape == sfmRound && FBorderStyle != bdsNone) {
    // Rounded by one pixel at each corner.
    for (const QPoint& C : {QPoint(0, 0), QPoint(W - 1, 0), QPoint(0, H - 1), QPoint(W - 1, H - 1)})
      Region -= QRegion(C.x(), C.y(), 1, 1);
  } else if (!Up.isNull() && FTransparentMode != tmNone) {
    QColor Key = FTransparentColor;
    if (FTransparentMode == tmPixelTopLeft)
      Key = Up.pixelColor(0, 0);
    else if (FTransparentMode == tmPixelBottomLeft)
      Key = Up.pixelColor(0, Up.height() - 1);
    Region = RegionWithout(Up, Key);
  }
  setMask(Region);
  FCroped = true;
}

// ---------------------------------------------------------------- glyph

void TVYButton::PrepareGlyph()
{
  FDisplayDisabledGlyphOld = FDisplayDisabledGlyph;
  FDisplayDisabledGlyph = FAutoGray && !isEnabled();
  // True on the paint that first shows the disabled state, or on the very first paint.
  const bool NewlyDisabled = FDisplayDisabledGlyph && (!FDisplayDisabledGlyphOld || FFirstPaint);

  QImage Src = FGlyph;
  const bool FromAction = FAction && FImageIndex >= 0;
  if (FromAction) {
    const QIcon Icon = FAction->icon();
    const QList<QSize> Sizes = Icon.availableSizes();
    // Uses the icon's first size, or 16x16 when it lists none.
    Src = Icon.pixmap(Sizes.isEmpty() ? QSize(16, 16) : Sizes.first()).toImage();
  }
  if (FDisplayDisabledGlyph) {
    // The greyed glyph is reused unless newly disabled, missing, or taken from the action icon.
    if (!NewlyDisabled && !FImage.isNull() && !FromAction)
      return;
    // Keep the lightness, take hue and saturation of the disabled face, and
    // soften towards the mix of that face and white; the key colour stays.
    QImage Img = Src.convertToFormat(QImage::Format_ARGB32);
    if (Img.isNull()) {
      FImage = Img;
      return;
    }
    const QColor Face = FFaceColor[fsDisabled];
    const QColor Soft = dxMixColors(Face, QColor(255, 255, 255), 50);
    // The bottom-left pixel is treated as the key. Pixels equal to it, alpha included, keep their
    // colour.
    const QRgb Key = Img.pixel(0, Img.height() - 1);
    // QColor gives hue -1 for greys; it is raised to 0.
    const float Hue = std::max(0.0f, Face.hslHueF()), Sat = Face.hslSaturationF();
    for (int Y = 0; Y < Img.height(); ++Y) {
      auto* Line = reinterpret_cast<QRgb*>(Img.scanLine(Y));
      for (int X = 0; X < Img.width(); ++X) {
        if (Line[X] == Key)
          continue;
        const QColor Tinted = QColor::fromHslF(Hue, Sat, QColor::fromRgba(Line[X]).lightnessF());
        const QColor Mixed = dxMixColors(Tinted, Soft, 50);
        Line[X] = qRgba(Mixed.red(), Mixed.green(), Mixed.blue(), qAlpha(Line[X]));
      }
    }
    FImage = Img;
    return;
  }
  // While enabled, the glyph is re-copied only when missing, taken from the action, animated, or
  // when the face state changed.
  if (FImage.isNull() || FromAction || FGlyphMovie || FButtonState != FOldButtonState)
    FImage = Src;
}

// ---------------------------------------------------------------- painting

void TVYButton::DrawFocusRect(QPainter& P, const QRect& R, const QColor& Face)
{
  // Dotted like the platform's focus rectangle: every other pixel, in the
  // inverse of the face so it shows on any colour.
  P.setPen(QColor(255 - Face.red(), 255 - Face.green(), 255 - Face.blue()));
  // Right and bottom are inclusive here.
  const int L = R.left(), T = R.top(), Rt = R.left() + R.width() - 1, B = R.top() + R.height() - 1;
  for (int X = L; X <= Rt; X += 2) {
    P.drawPoint(X, T);
    P.drawPoint(X, B);
  }
  for (int Y = T; Y <= B; Y += 2) {
    P.drawPoint(L, Y);
    P.drawPoint(Rt, Y);
  }
}

void TVYButton::DrawBorder(QPainter& P, const QColor& Face)
{
  const int W = width(), H = height();
  const QColor White(255, 255, 255);
  // In gradient style the highlight mixes with the lightened face, matching the gradient's light
  // end.
  const QColor LightMix = FStyle == btsGradient ? dxMixColors(FBorderColorLight, dxMixColors(Face, White, 30), 50)
                                                : dxMixColors(FBorderColorLight, Face, 50);
  const QColor DarkMix = dxMixColors(FBorderColorDarkShadow, Face, 50);
  if (FShape == sfmRect) {
    if (FBorderStyle == bdsSingle) {
      // In line-only focus mode a two-pixel frame in the focus colour replaces the black outline.
      if (hasFocus() && FShowFocusColorRectLineOnly) {
        Frame(P, 0, 0, W, H, FFaceColor[fsFocus]);
        Frame(P, 1, 1, W - 1, H - 1, FFaceColor[fsFocus]);
      } else {
        Frame(P, 0, 0, W, H, FBorderColor);
      }
    } else if (FBorderStyle == bds3D) {
      // Pressed: a dark outline with a mixed inner ring. Otherwise light top-left and dark
      // bottom-right, each with a softer inner line.
      if (DrawPressed()) {
        Frame(P, 0, 0, W, H, FBorderColorDarkShadow);
        Frame(P, 1, 1, W - 1, H - 1, DarkMix);
      } else {
        PolyLine(P, FBorderColorLight, {{0, H - 1}, {0, 0}, {W - 1, 0}});
        PolyLine(P, FBorderColorDarkShadow, {{W - 1, 0}, {W - 1, H - 1}, {-1, H - 1}});
        PolyLine(P, LightMix, {{1, H - 3}, {1, 1}, {W - 2, 1}});
        PolyLine(P, DarkMix, {{W - 2, 1}, {W - 2, H - 2}, {0, H - 2}});
      }
    }
    return;
  }
  if (FBorderStyle == bdsNone)
    return;
  P.setPen(FBorderColor);
  P.setBrush(Qt::NoBrush);
  P.drawRoundedRect(QRectF(0, 0, W - 1, H - 1), 3, 3);
  // The corner strokes use a mix of the control colour and the border colour.
  const QColor Soft = dxMixColors(FColor, FBorderColor, 50);
  P.setPen(Soft);
  dxDrawLine(P, 0, 1, 2, -1);
  dxDrawLine(P, W - 2, 0, W, 2);
  dxDrawLine(P, 0, H - 2, 2, H);
  dxDrawLine(P, W - 3, H, W, H - 3);
  if (FBorderStyle != bds3D)
    return;
  // When pressed, an inner ring in the face colour replaces the bevel.
  if (DrawPressed()) {
    P.setPen(Face);
    P.drawRoundedRect(QRectF(1, 1, W - 3, H - 3), 3, 3);
    return;
  }
  P.setPen(DarkMix);
  dxDrawLine(P, 2, H - 2, W - 2, H - 2);
  dxDrawLine(P, W - 2, 2, W - 2, H - 2);
  P.setPen(dxMixColors(DarkMix, Face, 50));
  dxDrawLine(P, W - 3, H - 3, W - 2, H - 2);
  P.setPen(LightMix);
  dxDrawLine(P, 1, H - 3, 1, 1);
  dxDrawLine(P, 2, 1, W - 2, 1);
}

void TVYButton::paintEvent(QPaintEvent*)
{
  // Guards against a nested paint while one is running.
  if (FPainting)
    return;
  CalcBorder();
  const bool Pressed = DrawPressed();
  // Saved before ChooseFace updates FButtonState below.
  FOldButtonState = FButtonState;
  if (FMustRefreshImagesFX)
    RefreshImagesFX();
  if (FMustCrop)
    UpdateRegion();
  FPainting = true;

  QPainter P(this);
  P.setRenderHint(QPainter::Antialiasing, false);
  const int L = FBw.left(), T = FBw.top(), CW = ClWidth(), CH = ClHeight();
  // Fills every pixel, as WA_OpaquePaintEvent requires.
  P.fillRect(QRect(0, 0, width(), height()), FColor);
  const QColor Face = ChooseFace();
  const QRect Inner = Edges(L, T, L + CW, T + CH);
  const bool Special = IsSpecial(), Hot = HasState(dsHotLight);

  // Face.
  auto Pic = [&](TVYFaceState S) -> const QImage& { return FImagesFX[S].isNull() ? FImagesFX[fsUp] : FImagesFX[S]; };
  if (FStyle == btsColor) {
    P.fillRect(Inner, Face);
  } else if (FStyle == btsImage) {
    TVYFaceState S = fsUp;
    if (!isEnabled())
      S = fsDisabled;
    else if (Special && Hot)
      S = fsMouseMove;
    else if (Special)
      S = fsFocus;
    else if (Pressed)
      S = fsDown;
    if (!Pic(S).isNull())
      P.drawImage(QPoint(L, T), Pic(S));
  } else {
    // In gradient style a hover or focus picture goes down first. The normal picture is then drawn
    // 2 pixels inset over it, so the special picture shows as a frame. With Inner at (2,2) 71x21,
    // the target is (4,4) 67x17, read from (2,2) of the picture. Pressed covers it all.
    if (!isEnabled()) {
      P.drawImage(Inner, FImagesFX[fsDisabled]);
    } else {
      if (Special && Hot && !FImagesFX[fsMouseMove].isNull())
        P.drawImage(Inner, FImagesFX[fsMouseMove]);
      else if (Special && FShowFocusColorRect && !FImagesFX[fsFocus].isNull())
        P.drawImage(Inner, FImagesFX[fsFocus]);
      if (Pressed) {
        P.drawImage(Inner, FImagesFX[fsDown]);
      } else {
        const int Off = Special && (FShowFocusColorRect || Hot) ? 2 : 0;
        const QRect Target = Inner.adjusted(Off, Off, -Off, -Off);
        P.drawImage(Target, FImagesFX[fsUp], Target.translated(-L, -T));
      }
    }
  }

  // Content and text areas.
  QRect Content = Inner.adjusted(1, 1, -1, -1);
  if (FContentBorderUse)
    Content = Content.marginsRemoved(FContentBorder);
  else if (FStyle == btsImage)
    Content = Content.marginsRemoved(FImgBorder);
  if (HasState(dsFocused) && FShowFocusRect)
    DrawFocusRect(P, Content, Face);
  QRect TextArea = Content.adjusted(2, 2, -2, -2);
  const int GlyphInset = 3;

  // The border comes after face and focus rectangle so it paints over their edges.
  if (FShowBorder)
    DrawBorder(P, Face);

  int Flags = int(Qt::TextWordWrap) | dxEndEllipsis;
  PrepareGlyph();
  const bool HasGlyph = !FImage.isNull();
  const bool HasCaption = !FCaption.isEmpty() || !FCaption2.isEmpty();
  // Without a caption no spacing is reserved for the glyph.
  const int Spacing = HasCaption ? FGlyphSpacing : 0;
  if (!HasGlyph) {
    if (FAlignmentH == taRightJustify)
      Flags |= Qt::AlignRight;
    else if (FAlignmentH == taCenter)
      Flags |= Qt::AlignHCenter;
  } else {
    // The text area gives up the glyph's size plus spacing on the glyph's side.
    switch (FGlyphLayout) {
      case blGlyphLeft: TextArea.setLeft(TextArea.left() + FImage.width() + Spacing); break;
      case blGlyphRight:
        TextArea.setRight(TextArea.right() - FImage.width() - Spacing);
        Flags |= Qt::AlignRight;
        break;
      case blGlyphTop: TextArea.setTop(TextArea.top() + FImage.height() + Spacing); break;
      case blGlyphBottom: TextArea.setBottom(TextArea.bottom() - FImage.height() - Spacing); break;
    }
  }

  // Captions: measured, then placed as one block.
  const TdxFont Font1 = StateFont(1), Font2 = StateFont(2);
  const bool Enabled = isEnabled();
  auto Measure = [&](const QString& Text, const TdxFont& F) {
    // Measured at the text area's width with zero height. Empty text measures zero, so it adds no
    // height.
    QRect R(TextArea.topLeft(), QSize(TextArea.width(), 0));
    if (Text.isEmpty())
      return QRect(TextArea.topLeft(), QSize(0, 0));
    dxRenderText(this, P, Text, F, Enabled, FShowAccelChar, R, Flags | dxCalcRect);
    return R;
  };
  QRect R1 = Measure(FCaption, Font1), R2 = Measure(FCaption2, Font2);
  const int Gap = !FCaption.isEmpty() && !FCaption2.isEmpty() ? 2 : 0;
  const int Widest = std::max(R1.width(), R2.width());
  const int BlockH = R1.height() + R2.height() + Gap;
  int OffX = 0, OffY = 0;
  if (FAlignmentH == taRightJustify)
    OffX = TextArea.width() - Widest;
  else if (FAlignmentH == taCenter)
    OffX = (TextArea.width() - Widest) / 2;
  if (FAlignmentV == taBottom)
    OffY = TextArea.height() - BlockH;
  else if (FAlignmentV == taMiddle)
    OffY = (TextArea.height() - BlockH) / 2;
  auto Extra = [&](const QRect& R) {
    if (FAlignmentH == taRightJustify)
      return Widest - R.width();
    if (FAlignmentH == taCenter)
      return (Widest - R.width()) / 2;
    return 0;
  };
  // Pressed content moves 1 pixel right and down.
  const int Press = Pressed ? 1 : 0;
  R1.moveTopLeft(QPoint(TextArea.left() + OffX + Extra(R1) + Press, TextArea.top() + OffY + Press));
  // R1 already carries the press offset, so R2 follows it.
  R2.moveTopLeft(QPoint(TextArea.left() + OffX + Extra(R2) + Press, R1.top() + R1.height() + Gap));
  QRect Block;
  if (!FCaption.isEmpty())
    Block = R1;
  if (!FCaption2.isEmpty())
    Block = Block.isNull() ? R2 : Block.united(R2);

  // Glyph.
  FGlyphXCalced = false;
  if (HasGlyph) {
    const int GW = FImage.width(), GH = FImage.height();
    // Without a caption the glyph is aligned in the client area with a 3-pixel inset. Centred in
    // 71 with a 16-pixel glyph gives 27, plus the left border.
    const int BaseX = FAlignmentH == taLeftJustify    ? GlyphInset
                      : FAlignmentH == taRightJustify ? CW - GlyphInset - GW
                                                      : (CW - GW) / 2;
    const int BaseY = FAlignmentV == taTop      ? GlyphInset
                      : FAlignmentV == taBottom ? CH - GlyphInset - GH
                                                : (CH - GH) / 2;
    int X = BaseX + Press + L, Y = BaseY + Press + T;
    // With a caption the glyph sits next to the text block by the spacing. The other axis keeps
    // the base alignment.
    if (HasCaption) {
      switch (FGlyphLayout) {
        case blGlyphLeft: X = Block.left() - GW - Spacing; break;
        case blGlyphRight: X = Block.left() + Block.width() + Spacing; break;
        case blGlyphTop: Y = Block.top() - GH - Spacing; break;
        case blGlyphBottom: Y = Block.top() + Block.height() + Spacing; break;
      }
    }
    QImage Shown = FImage;
    // A glyph without alpha has its bottom-left colour made transparent; an animated glyph always
    // does.
    if ((FGlyphTransparent || FGlyphMovie) && !Shown.hasAlphaChannel())
      Shown = TransparentBy(Shown, Shown.pixelColor(0, Shown.height() - 1));
    P.drawImage(QPoint(X, Y), Shown);
    FGlyphX = X;
    FGlyphY = Y;
    FGlyphXCalced = true;
  }

  // A line renders as disabled only when the button is disabled and that line's AutoDisableFont is
  // on.
  if (!FCaption.isEmpty())
    dxRenderText(this, P, FCaption, Font1, !(Enabled == false && FAutoDisableFont[0]), FShowAccelChar, R1, Flags);
  if (!FCaption2.isEmpty())
    dxRenderText(this, P, FCaption2, Font2, !(Enabled == false && FAutoDisableFont[1]), FShowAccelChar, R2, Flags);

  FFirstPaint = false;
  FPainting = false;
}
