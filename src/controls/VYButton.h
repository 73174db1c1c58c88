/*
 * Declares an owner-drawn push button whose face is a flat colour, a picture skin or a gradient,
 * chosen per visual state (normal, pressed, focused, disabled, hover). Setters store a property
 * and mostly mark prepared pictures, window mask or prepared glyph as stale. The next paintEvent
 * rebuilds what is stale, picks face, fonts and glyph from the base's state flags, and draws.
 * Keyboard handling, a window event filter for Default/Cancel, hover and click sounds, and an
 * optional QAction binding feed the same click and state path.
 */
#pragma once
// An owner-drawn push button with a flat colour, a vertical gradient or a
// picture-skin face; a state machine (normal, hover, pressed, focused,
// disabled) that picks face, border and caption font; a second caption line,
// a glyph, sounds on hover and click, and the usual keyboard behaviour.

#include "controls/DxCustomControl.h"
#include "controls/VYUtilWin.h"

#include <QImage>
#include <QPointer>
#include <memory>

class QAction;
class QMovie;
class TSoundChannel;

// Sets the gradient step count: 8, 16 or 32. bqHigh also passes the high-quality flag to the
// gradient builder.
enum TdxQuality { bqLow, bqMiddle, bqHigh };
// Which side of the caption block the glyph sits on.
enum TdxLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum TShapeForm { sfmRect, sfmRound };
// btsColor fills the face colour, btsImage draws per-state skins, and btsGradient draws a gradient
// built from the face colour.
enum TVYBtnStyle { btsColor, btsImage, btsGradient };
// Border widths are 0, 1 and 2 pixels (see NominalBorderWidth).
enum TVYBorderStyle { bdsNone, bdsSingle, bds3D };
enum TVAlignment { taTop, taMiddle, taBottom };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
// Set by ChooseFace during painting. bsUnknown lasts until the first paint.
enum TButtonState { bsUnknown, bsUp, bsDown, bsFocus, bsDisabled, bsMouseMove };
// The states that have a picture, a font and (but for the normal one) a use flag.
enum TVYFaceState { fsUp, fsDown, fsFocus, fsDisabled, fsMouseMove, fsCount };

class TVYButton : public TdxCustomControl {
  Q_OBJECT

public:
  explicit TVYButton(QWidget* Parent = nullptr);
  ~TVYButton() override;

  QString Caption() const { return FCaption; }
  void SetCaption(const QString& Value);
  QString Caption2() const { return FCaption2; }
  void SetCaption2(const QString& Value);

  TVYBtnStyle Style() const { return FStyle; }
  void SetStyle(TVYBtnStyle Value);
  TShapeForm Shape() const { return FShape; }
  void SetShape(TShapeForm Value);
  TVYBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TVYBorderStyle Value);
  QColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(const QColor& Value);
  QColor BorderColorLight() const { return FBorderColorLight; }
  void SetBorderColorLight(const QColor& Value);
  QColor BorderColorDarkShadow() const { return FBorderColorDarkShadow; }
  void SetBorderColorDarkShadow(const QColor& Value);
  bool BorderHover() const { return FBorderHover; }
  void SetBorderHover(bool Value);

  // The control's own colour, shown around the face.
  QColor Color() const { return FColor; }
  void SetColor(const QColor& Value);
  // Each colour setter forwards to SetFaceColor with its state.
  QColor ColorUp() const { return FFaceColor[fsUp]; }
  void SetColorUp(const QColor& Value) { SetFaceColor(fsUp, Value); }
  QColor ColorDown() const { return FFaceColor[fsDown]; }
  void SetColorDown(const QColor& Value) { SetFaceColor(fsDown, Value); }
  QColor ColorFocus() const { return FFaceColor[fsFocus]; }
  void SetColorFocus(const QColor& Value) { SetFaceColor(fsFocus, Value); }
  QColor ColorDisabled() const { return FFaceColor[fsDisabled]; }
  void SetColorDisabled(const QColor& Value) { SetFaceColor(fsDisabled, Value); }
  QColor ColorMouseMove() const { return FFaceColor[fsMouseMove]; }
  void SetColorMouseMove(const QColor& Value) { SetFaceColor(fsMouseMove, Value); }

  bool AutoDisable() const { return FAutoDisable; }
  void SetAutoDisable(bool Value);
  bool AutoFocus() const { return FAutoFocus; }
  void SetAutoFocus(bool Value);
  bool AutoMouseMove() const { return FAutoMouseMove; }
  void SetAutoMouseMove(bool Value);
  // When on, that caption line is rendered as disabled while the button is disabled.
  bool AutoDisableFont1() const { return FAutoDisableFont[0]; }
  void SetAutoDisableFont1(bool Value);
  bool AutoDisableFont2() const { return FAutoDisableFont[1]; }
  void SetAutoDisableFont2(bool Value);
  bool AutoGray() const { return FAutoGray; }
  void SetAutoGray(bool Value);

  // Caption fonts: Line 1 or 2, per state (fsUp is Font / Font2).
  TdxFont CaptionFont(int Line, TVYFaceState State) const { return FFonts[Line - 1][State]; }
  void SetCaptionFont(int Line, TVYFaceState State, const TdxFont& Value);
  // The normal state always counts as used; other states need their flag.
  bool FontUse(int Line, TVYFaceState State) const { return State == fsUp || FFontUse[Line - 1][State]; }
  void SetFontUse(int Line, TVYFaceState State, bool Value);
  TdxFont Font() const { return CaptionFont(1, fsUp); }
  void SetFont(const TdxFont& Value) { SetCaptionFont(1, fsUp, Value); }
  TdxFont FontDown() const { return CaptionFont(1, fsDown); }
  void SetFontDown(const TdxFont& Value) { SetCaptionFont(1, fsDown, Value); }
  TdxFont FontFocus() const { return CaptionFont(1, fsFocus); }
  void SetFontFocus(const TdxFont& Value) { SetCaptionFont(1, fsFocus, Value); }
  TdxFont FontDisabled() const { return CaptionFont(1, fsDisabled); }
  void SetFontDisabled(const TdxFont& Value) { SetCaptionFont(1, fsDisabled, Value); }
  TdxFont FontMouseMove() const { return CaptionFont(1, fsMouseMove); }
  void SetFontMouseMove(const TdxFont& Value) { SetCaptionFont(1, fsMouseMove, Value); }
  TdxFont Font2() const { return CaptionFont(2, fsUp); }
  void SetFont2(const TdxFont& Value) { SetCaptionFont(2, fsUp, Value); }
  bool FontDownUse() const { return FontUse(1, fsDown); }
  void SetFontDownUse(bool Value) { SetFontUse(1, fsDown, Value); }
  bool FontFocusUse() const { return FontUse(1, fsFocus); }
  void SetFontFocusUse(bool Value) { SetFontUse(1, fsFocus, Value); }
  bool FontDisabledUse() const { return FontUse(1, fsDisabled); }
  void SetFontDisabledUse(bool Value) { SetFontUse(1, fsDisabled, Value); }
  bool FontMouseMoveUse() const { return FontUse(1, fsMouseMove); }
  void SetFontMouseMoveUse(bool Value) { SetFontUse(1, fsMouseMove, Value); }

  // State skins for btsImage: ImageUp, ImageDown, ImageFocus, ImageDisabled, ImageMouseMove.
  QImage Image(TVYFaceState State) const { return FImages[State]; }
  void SetImage(TVYFaceState State, const QImage& Value);
  QImage ImageUp() const { return FImages[fsUp]; }
  void SetImageUp(const QImage& Value) { SetImage(fsUp, Value); }
  // Tiled skins are nine-sliced to the button's size. An untiled skin fixes the button to the
  // skin's size plus its border.
  bool ImageTile() const { return FImageTile; }
  void SetImageTile(bool Value);
  // Fixed margins of a skin (left, top, right, bottom).
  QMargins ImgBorder() const { return FImgBorder; }
  void SetImgBorder(const QMargins& Value);
  QMargins ContentBorder() const { return FContentBorder; }
  void SetContentBorder(const QMargins& Value);
  bool ContentBorderUse() const { return FContentBorderUse; }
  void SetContentBorderUse(bool Value);

  TAlignment AlignmentH() const { return FAlignmentH; }
  void SetAlignmentH(TAlignment Value);
  TVAlignment AlignmentV() const { return FAlignmentV; }
  void SetAlignmentV(TVAlignment Value);

  QImage Glyph() const { return FGlyph; }
  void SetGlyph(const QImage& Value);
  // Loads a bitmap, icon, PNG or (animated) GIF glyph; false if unreadable.
  bool LoadGlyph(const QString& FileName);
  void GlyphChanged();
  TdxLayout GlyphLayout() const { return FGlyphLayout; }
  void SetGlyphLayout(TdxLayout Value);
  int GlyphSpacing() const { return FGlyphSpacing; }
  void SetGlyphSpacing(int Value);
  bool GlyphTransparent() const { return FGlyphTransparent; }
  void SetGlyphTransparent(bool Value);

  TdxQuality GradientQuality() const { return FGradientQuality; }
  void SetGradientQuality(TdxQuality Value);
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool Value);
  bool ShowFocusRect() const { return FShowFocusRect; }
  void SetShowFocusRect(bool Value);
  bool ShowFocusColorRect() const { return FShowFocusColorRect; }
  // A plain assignment with no redraw or picture rebuild, unlike its neighbours.
  void SetShowFocusColorRect(bool Value) { FShowFocusColorRect = Value; }
  bool ShowFocusColorRectLineOnly() const { return FShowFocusColorRectLineOnly; }
  void SetShowFocusColorRectLineOnly(bool Value);

  bool Cancel() const { return FCancel; }
  // Escape in the button's window clicks a cancel button.
  void SetCancel(bool Value) { FCancel = Value; }
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  bool HideDisabled() const { return FHideDisabled; }
  void SetHideDisabled(bool Value);

  bool SoundEnabled() const { return FSoundEnabled; }
  // The sound setters only store values; PlaySound reads them when a sound is due.
  void SetSoundEnabled(bool Value) { FSoundEnabled = Value; }
  QString SoundFileEnter() const { return FSoundFileEnter; }
  void SetSoundFileEnter(const QString& Value) { FSoundFileEnter = Value; }
  QString SoundFileClick() const { return FSoundFileClick; }
  void SetSoundFileClick(const QString& Value) { FSoundFileClick = Value; }

  TTransparentModeEx TransparentMode() const { return FTransparentMode; }
  void SetTransparentMode(TTransparentModeEx Value);
  QColor TransparentColor() const { return FTransparentColor; }
  void SetTransparentColor(const QColor& Value);

  // The action supplies caption, enabled state, visibility and glyph; a click triggers it.
  QAction* Action() const { return FAction; }
  void SetAction(QAction* Value);

  // Working state, read by tests and the accessibility layer.
  TButtonState ButtonState() const { return FButtonState; }
  int ColSteps() const { return FColSteps; }
  // The client area inside the border. For example, 75x25 with a 3D border gives 71x21.
  int ClWidth() const { return width() - FBw.left() - FBw.right(); }
  int ClHeight() const { return height() - FBw.top() - FBw.bottom(); }
  QMargins BorderWidths() const { return FBw; }
  bool IsSpecial() const;
  // Pressed with the pointer still over the button.
  bool DrawPressed() const { return HasState(dsHotLight) && HasState(dsSelected); }
  bool Croped() const { return FCroped; }
  QPoint GlyphPos() const { return {FGlyphX, FGlyphY}; }
  // The face picture built for a state; null when the style or settings give it none.
  QImage PreparedImage(TVYFaceState State) const { return FImagesFX[State]; }

  // Matches the size set in the constructor.
  QSize sizeHint() const override { return {75, 25}; }

protected:
  void HookEnabledChanged() override;
  void HookMouseDown() override;
  void HookMouseEnter() override;
  void HookResized() override;
  QChar AccelChar() const override;

  void paintEvent(QPaintEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void keyReleaseEvent(QKeyEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void SetFaceColor(TVYFaceState State, const QColor& Value);
  void CalcBorder();
  int NominalBorderWidth() const;
  QColor ChooseFace();
  void RefreshImagesFX();
  void RefreshImageFX(TVYFaceState State);
  void ApplySizeLock();
  void UpdateRegion();
  void RequestRebuild();
  void PrepareGlyph();
  void DrawBorder(QPainter& P, const QColor& Face);
  void DrawFocusRect(QPainter& P, const QRect& R, const QColor& Face);
  TdxFont StateFont(int Line) const;
  void PlaySound(const QString& FileName);
  void ActionChanged();
  void ApplyVisibility();

  QString FCaption, FCaption2;
  // The defaults give a rounded gradient button with a single-pixel border.
  TVYBtnStyle FStyle = btsGradient;
  TShapeForm FShape = sfmRound;
  TVYBorderStyle FBorderStyle = bdsSingle;
  QColor FBorderColor, FBorderColorLight, FBorderColorDarkShadow;
  bool FBorderHover = false;
  QColor FColor;
  QColor FFaceColor[fsCount];
  bool FAutoDisable = false, FAutoFocus = false, FAutoMouseMove = false;
  // One flag per caption line; both start on.
  bool FAutoDisableFont[2] = {true, true};
  bool FAutoGray = true;
  // Indexed [Line - 1][state]. FFontUse starts all false, so only the normal fonts apply until a
  // state font is switched on.
  TdxFont FFonts[2][fsCount];
  bool FFontUse[2][fsCount] = {};
  QImage FImages[fsCount];
  bool FImageTile = false;
  QMargins FImgBorder, FContentBorder;
  bool FContentBorderUse = false;
  TAlignment FAlignmentH = taCenter;
  TVAlignment FAlignmentV = taMiddle;
  QImage FGlyph;
  // Holds the movie only for an animated glyph; it is null for a still one.
  std::unique_ptr<QMovie> FGlyphMovie;
  TdxLayout FGlyphLayout = blGlyphLeft;
  int FGlyphSpacing = 3;
  bool FGlyphTransparent = true;
  TdxQuality FGradientQuality = bqHigh;
  bool FShowAccelChar = true, FShowFocusRect = true, FShowFocusColorRect = true;
  bool FShowFocusColorRectLineOnly = false;
  bool FCancel = false, FDefault = false, FHideDisabled = false;
  bool FSoundEnabled = false;
  QString FSoundFileEnter, FSoundFileClick;
  TTransparentModeEx FTransparentMode = tmPixelBottomLeft;
  QColor FTransparentColor;
  // Becomes null on its own when the action is destroyed.
  QPointer<QAction> FAction;

  // Current border widths, recomputed by CalcBorder before each paint and picture build.
  QMargins FBw;
  // False while BorderHover hides the border of a resting button.
  bool FShowBorder = true;
  // Pictures and mask are rebuilt lazily at the next paint. FCroped tells whether a mask is
  // currently set.
  bool FMustRefreshImagesFX = true, FMustCrop = true, FCroped = false;
  // 32 matches the default bqHigh.
  int FColSteps = 32;
  bool FPainting = false;  // keeps a region change out of a running paint
  // Created on the first sound played.
  std::unique_ptr<TSoundChannel> FSound;
  // Built at client size; stays null when a state has no own picture.
  QImage FImagesFX[fsCount];
  QImage FImage;  // the prepared glyph
  // Where the glyph was last drawn, used by movie frames. FGlyphXCalced is false until a paint
  // sets it.
  int FGlyphX = 0, FGlyphY = 0;
  bool FGlyphXCalced = false;
  // FOldButtonState keeps the state from before this paint's ChooseFace; PrepareGlyph compares the
  // two.
  TButtonState FButtonState = bsUnknown, FOldButtonState = bsUnknown;
  bool FFirstPaint = true;
  // Whether the greyed glyph is prepared now, and whether it was at the previous paint.
  bool FDisplayDisabledGlyph = false, FDisplayDisabledGlyphOld = false;
  // -1 means no action glyph; 0 means the action's icon is used.
  int FImageIndex = -1;
  // The window whose key presses this button filters for Default and Cancel.
  QPointer<QWidget> FFilteredWindow;
  bool FHiddenWhileDisabled = false;
  // Set only when ApplySizeLock fixed the size, so only that lock is undone.
  bool FSizeLocked = false;
};
