// The owner-drawn button: properties, state changes, keyboard, sounds,
// action binding and what it tells screen readers.
#include "controls/VYButton.h"

#include "sound/SoundChannel.h"
#include "util/VYUtil.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMovie>

namespace {
// Assigns Value to Field only when the two differ, and reports whether it did. Most setters below
// use the result to skip redraws and side effects when a property is set to the value it already
// has.
template <class T>
bool Change(T& Field, const T& Value)
{
  if (Field == Value)
    return false;
  Field = Value;
  return true;
}

// The caption as read aloud: accelerator marks dropped, "&&" read as "&".
QString StripAccel(const QString& S)
{
  QString R;
  // An '&' followed by another character is dropped and that character is kept. "&Save" reads
  // "Save" and "A&&B" reads "A&B". A trailing '&' has nothing after it, so it stays.
  for (qsizetype I = 0; I < S.size(); ++I) {
    if (S[I] == QLatin1Char('&') && I + 1 < S.size())
      ++I;
    R += S[I];
  }
  return R;
}

// Role, caption and state for screen readers, like a standard push button.
class TVYButtonAccessible : public QAccessibleWidget {
public:
  // Reports the Button role to assistive tools; name, state and actions are overridden below.
  explicit TVYButtonAccessible(QWidget* W) : QAccessibleWidget(W, QAccessible::Button) {}
  // The cast holds because the factory builds this interface only for objects whose class name is
  // TVYButton.
  TVYButton* Button() const { return static_cast<TVYButton*>(widget()); }

  QString text(QAccessible::Text T) const override
  {
    // An explicit accessibleName wins. Otherwise the caption and the second line are joined by a
    // space. Accelerator marks are stripped only when ShowAccelChar is on; when it is off, the
    // caption is read as it stands.
    if (T == QAccessible::Name) {
      if (!widget()->accessibleName().isEmpty())
        return widget()->accessibleName();
      QString Name = Button()->Caption();
      if (Button()->ShowAccelChar())
        Name = StripAccel(Name);
      return ConcatSeparator(QStringLiteral(" "), Name, Button()->Caption2());
    }
    return QAccessibleWidget::text(T);
  }

  QAccessible::State state() const override
  {
    // Starts from the widget's usual state and overrides three bits. Pressed means selected with
    // the pointer over the button, matching how it is drawn.
    QAccessible::State S = QAccessibleWidget::state();
    S.pressed = Button()->DrawPressed();
    S.defaultButton = Button()->Default();
    S.hotTracked = Button()->HasState(dsHotLight);
    return S;
  }

  // Only the press action is offered, and it clicks only while the button is enabled.
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& Name) override
  {
    if (Name == pressAction() && Button()->isEnabled())
      Button()->Click();
  }
};

// Declines every other class with nullptr, which leaves those objects to Qt's other factories.
QAccessibleInterface* AccessibleFactory(const QString& ClassName, QObject* Object)
{
  if (ClassName == QLatin1String("TVYButton") && Object && Object->isWidgetType())
    return new TVYButtonAccessible(static_cast<QWidget*>(Object));
  return nullptr;
}
}

TVYButton::TVYButton(QWidget* Parent) : TdxCustomControl(Parent)
{
  // The function-local static is initialised once, on the first construction, so the factory is
  // installed a single time however many buttons are created.
  static const bool FactoryInstalled = (QAccessible::installFactory(AccessibleFactory), true);
  Q_UNUSED(FactoryInstalled);

  const QPalette& Pal = QApplication::palette();
  FBorderColor = Qt::black;
  FBorderColorLight = Pal.color(QPalette::Light);        // button highlight
  FBorderColorDarkShadow = Pal.color(QPalette::Shadow);  // 3D dark shadow
  FColor = Pal.color(QPalette::Button);
  // The face colours start as fixed values for the normal, pressed, focused and hover states. Only
  // the disabled face follows the palette.
  FFaceColor[fsUp] = dxColor(15199215);
  FFaceColor[fsDown] = dxColor(13029334);
  FFaceColor[fsFocus] = dxColor(15697005);
  FFaceColor[fsDisabled] = Pal.color(QPalette::Button);
  FFaceColor[fsMouseMove] = dxColor(38631);
  FTransparentColor = dxColor(16711935);
  // Both caption lines in every state start with the application font and the palette's button
  // text colour. A state font that is switched on before being set therefore still looks like the
  // normal one.
  for (auto& Line : FFonts)
    for (auto& F : Line)
      F = TdxFont{QApplication::font(), Pal.color(QPalette::ButtonText)};
  // StrongFocus lets both Tab and a click give focus, which the Space and Enter handling below
  // depends on.
  setFocusPolicy(Qt::StrongFocus);
  // paintEvent fills the whole widget first, so Qt can skip erasing the background.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The initial size matches sizeHint.
  resize(75, 25);
}

TVYButton::~TVYButton()
{
  // The sound is stopped before FSound's channel is destroyed along with the button.
  if (FSound)
    FSound->Stop();
  // The window can outlive the button, so its filter is removed. The QPointer is null if the
  // window is already gone.
  if (FFilteredWindow)
    FFilteredWindow->removeEventFilter(this);
}

// ---------------------------------------------------------------- properties

void TVYButton::SetCaption(const QString& Value)
{
  // A caption change goes through the accelerator and text-changed hooks. Active screen readers
  // are then told the name changed. Nothing here invalidates directly.
  if (!Change(FCaption, Value))
    return;
  UpdateAccelerator();
  HookTextChanged();
  if (QAccessible::isActive()) {
    QAccessibleEvent E(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&E);
  }
}

void TVYButton::SetCaption2(const QString& Value)
{
  if (Change(FCaption2, Value))
    Invalidate();
}

// Prepared pictures are built for one style, so all are dropped. The size lock is re-evaluated,
// because only an untiled image style fixes the size.
void TVYButton::SetStyle(TVYBtnStyle Value)
{
  if (!Change(FStyle, Value))
    return;
  for (auto& Img : FImagesFX)
    Img = QImage();
  ApplySizeLock();
  RequestRebuild();
}

void TVYButton::SetShape(TShapeForm Value)
{
  if (!Change(FShape, Value))
    return;
  // Only the window mask depends on the shape, so the prepared pictures are kept.
  FMustCrop = true;
  Invalidate();
}

void TVYButton::SetBorderStyle(TVYBorderStyle Value)
{
  if (!Change(FBorderStyle, Value))
    return;
  ApplySizeLock();
  RequestRebuild();
}

void TVYButton::SetBorderColor(const QColor& Value)
{
  if (Change(FBorderColor, Value) && FShape == sfmRound)
    Invalidate();
}

void TVYButton::SetBorderColorLight(const QColor& Value)
{
  if (Change(FBorderColorLight, Value) && FShape == sfmRect && FStyle != btsImage)
    Invalidate();
}

void TVYButton::SetBorderColorDarkShadow(const QColor& Value)
{
  if (Change(FBorderColorDarkShadow, Value) && FShape == sfmRect && FStyle != btsImage)
    Invalidate();
}

void TVYButton::SetBorderHover(bool Value)
{
  // With BorderHover the border width depends on hover state, so client size, pictures and
  // prepared glyph are rebuilt through HookResized.
  if (!Change(FBorderHover, Value))
    return;
  HookResized();
  Invalidate();
}

void TVYButton::SetColor(const QColor& Value)
{
  if (Change(FColor, Value))
    Invalidate();
}

void TVYButton::SetFaceColor(TVYFaceState State, const QColor& Value)
{
  if (!Change(FFaceColor[State], Value))
    return;
  // In gradient style the state's picture is built from this colour. For fsUp this also rebuilds
  // the derived auto pictures. Colour style reads the colour at paint time.
  if (FStyle == btsGradient)
    RefreshImageFX(State);
  Invalidate();
}

void TVYButton::SetAutoDisable(bool Value)
{
  // The flag decides whether the disabled picture comes from its own source or is derived from the
  // normal one, so that picture is rebuilt.
  if (!Change(FAutoDisable, Value))
    return;
  RefreshImageFX(fsDisabled);
  Invalidate();
}

void TVYButton::SetAutoFocus(bool Value)
{
  if (!Change(FAutoFocus, Value))
    return;
  RefreshImageFX(fsFocus);
  Invalidate();
}

void TVYButton::SetAutoMouseMove(bool Value)
{
  if (!Change(FAutoMouseMove, Value))
    return;
  RefreshImageFX(fsMouseMove);
  Invalidate();
}

void TVYButton::SetAutoDisableFont1(bool Value)
{
  if (Change(FAutoDisableFont[0], Value))
    Invalidate();
}

void TVYButton::SetAutoDisableFont2(bool Value)
{
  if (Change(FAutoDisableFont[1], Value))
    Invalidate();
}

void TVYButton::SetAutoGray(bool Value)
{
  if (Change(FAutoGray, Value))
    Invalidate();
}

void TVYButton::SetCaptionFont(int Line, TVYFaceState State, const TdxFont& Value)
{
  // Line is 1 or 2 and is stored at index Line - 1.
  if (Change(FFonts[Line - 1][State], Value))
    Invalidate();
}

void TVYButton::SetFontUse(int Line, TVYFaceState State, bool Value)
{
  // fsUp is ignored because the normal font is always in use (see FontUse).
  if (State != fsUp && Change(FFontUse[Line - 1][State], Value))
    Invalidate();
}

void TVYButton::SetImage(TVYFaceState State, const QImage& Value)
{
  // Compared by hand because an image has no Change-style default.
  if (FImages[State] == Value)
    return;
  FImages[State] = Value;
  // The fixed size in image style comes from the normal picture.
  if (State == fsUp)
    ApplySizeLock();
  RefreshImageFX(State);
  // The mask may be cut out of the picture, so it is recomputed.
  FMustCrop = true;
  Invalidate();
}

void TVYButton::SetImageTile(bool Value)
{
  if (!Change(FImageTile, Value))
    return;
  ApplySizeLock();
  RequestRebuild();
}

void TVYButton::SetImgBorder(const QMargins& Value)
{
  // The margins matter only to image style. When tiled they shape the nine-slice, so pictures are
  // rebuilt. Untiled, they only shrink the content area and a redraw is enough.
  if (!Change(FImgBorder, Value) || FStyle != btsImage)
    return;
  if (FImageTile)
    FMustRefreshImagesFX = true;
  Invalidate();
}

void TVYButton::SetContentBorder(const QMargins& Value)
{
  if (!Change(FContentBorder, Value))
    return;
  // The prepared glyph is rebuilt at the next paint, except when the greyed glyph is shown.
  if (!FDisplayDisabledGlyph)
    FImage = QImage();
  Invalidate();
}

void TVYButton::SetContentBorderUse(bool Value)
{
  if (Change(FContentBorderUse, Value))
    Invalidate();
}

void TVYButton::SetAlignmentH(TAlignment Value)
{
  if (Change(FAlignmentH, Value))
    GlyphChanged();
}

void TVYButton::SetAlignmentV(TVAlignment Value)
{
  if (Change(FAlignmentV, Value))
    GlyphChanged();
}

void TVYButton::SetGlyph(const QImage& Value)
{
  // Dropping the movie ends any animation and its frame connection.
  FGlyphMovie.reset();
  FGlyph = Value;
  GlyphChanged();
}

bool TVYButton::LoadGlyph(const QString& FileName)
{
  // Only multi-frame files are kept as a movie. A single-frame or unreadable file falls through to
  // QImage below.
  auto Movie = std::make_unique<QMovie>(FileName);
  if (Movie->isValid() && Movie->frameCount() > 1) {
    FGlyphMovie = std::move(Movie);
    // Each frame replaces the glyph and drops the prepared copy. Only the glyph's last drawn
    // rectangle is repainted, and only once a paint has placed the glyph (FGlyphXCalced).
    connect(FGlyphMovie.get(), &QMovie::frameChanged, this, [this] {
      FGlyph = FGlyphMovie->currentImage();
      if (!FDisplayDisabledGlyph)
        FImage = QImage();
      if (isVisible() && parentWidget() && FGlyphXCalced)
        update(QRect(QPoint(FGlyphX, FGlyphY), FGlyph.size()));
    });
    // The first frame is shown before playback. GlyphChanged then starts the movie.
    FGlyphMovie->jumpToFrame(0);
    FGlyph = FGlyphMovie->currentImage();
    GlyphChanged();
    return true;
  }
  QImage Img(FileName);
  // Returns false only when neither QMovie nor QImage could read the file.
  if (Img.isNull())
    return false;
  SetGlyph(Img);
  return true;
}

void TVYButton::GlyphChanged()
{
  if (!FDisplayDisabledGlyph)
    FImage = QImage();
  // Any layout or alignment change restarts a movie that is paused or finished.
  if (FGlyphMovie && FGlyphMovie->state() != QMovie::Running)
    FGlyphMovie->start();
  Invalidate();
}

void TVYButton::SetGlyphLayout(TdxLayout Value)
{
  if (Change(FGlyphLayout, Value))
    GlyphChanged();
}

void TVYButton::SetGlyphSpacing(int Value)
{
  // Clamped before comparison: 300 stores 255 and -4 stores 0. Setting 300 twice therefore changes
  // nothing the second time.
  if (Change(FGlyphSpacing, std::clamp(Value, 0, 255)))
    GlyphChanged();
}

void TVYButton::SetGlyphTransparent(bool Value)
{
  if (Change(FGlyphTransparent, Value))
    Invalidate();
}

void TVYButton::SetGradientQuality(TdxQuality Value)
{
  if (!Change(FGradientQuality, Value))
    return;
  // bqLow gives 8 colour steps, bqMiddle 16, and bqHigh 32.
  FColSteps = Value == bqLow ? 8 : Value == bqMiddle ? 16 : 32;
  if (FStyle == btsGradient) {
    HookResized();
    Invalidate();
  }
}

void TVYButton::SetShowAccelChar(bool Value)
{
  if (!Change(FShowAccelChar, Value))
    return;
  UpdateAccelerator();
  Invalidate();
}

void TVYButton::SetShowFocusRect(bool Value)
{
  if (Change(FShowFocusRect, Value))
    Invalidate();
}

void TVYButton::SetShowFocusColorRectLineOnly(bool Value)
{
  if (Change(FShowFocusColorRectLineOnly, Value))
    Invalidate();
}

void TVYButton::SetDefault(bool Value)
{
  // A default button also counts as special in IsSpecial, which changes its face.
  if (Change(FDefault, Value))
    Invalidate();
}

void TVYButton::SetHideDisabled(bool Value)
{
  // Takes effect at once only while disabled. An enabled button applies it at its next enabled
  // change.
  if (Change(FHideDisabled, Value) && !isEnabled())
    ApplyVisibility();
}

void TVYButton::SetTransparentMode(TTransparentModeEx Value)
{
  if (!Change(FTransparentMode, Value))
    return;
  FMustCrop = true;
  Invalidate();
}

void TVYButton::SetTransparentColor(const QColor& Value)
{
  if (Change(FTransparentColor, Value) && FTransparentMode == tmColor) {
    FMustCrop = true;
    Invalidate();
  }
}

void TVYButton::SetAction(QAction* Value)
{
  if (FAction == Value)
    return;
  // Removes this button's slots connected to the old action's signals.
  if (FAction)
    disconnect(FAction, nullptr, this, nullptr);
  FAction = Value;
  // ActionChanged sets this to 0 when the action has an icon.
  FImageIndex = -1;
  if (FAction) {
    connect(FAction, &QAction::changed, this, &TVYButton::ActionChanged);
    // The QPointer is already null by then, so the repaint drops the action's glyph.
    connect(FAction, &QObject::destroyed, this, [this] { Invalidate(); });
    connect(this, &TdxCustomControl::clicked, FAction, [this] {
      if (FAction)
        FAction->trigger();
    });
    ActionChanged();
  }
}

void TVYButton::ActionChanged()
{
  if (!FAction)
    return;
  // SetCaption is used, not a direct assignment, so the accelerator and the screen-reader notice
  // follow.
  SetCaption(FAction->text());
  setEnabled(FAction->isEnabled());
  setVisible(FAction->isVisible());
  // The action's icon stands for the picture its image index selected.
  FImageIndex = FAction->icon().isNull() ? -1 : 0;
  Invalidate();
}

// ---------------------------------------------------------------- state changes

bool TVYButton::IsSpecial() const
{
  // Special when: selected but not hot (pressed, then dragged off); hot or focused while not
  // selected; or default and not IsSibling(). Pressed with the pointer over it (selected and hot)
  // is not special unless it is the default.
  const bool Sel = HasState(dsSelected), Hot = HasState(dsHotLight);
  return (Sel && !Hot) || (!Sel && (Hot || HasState(dsFocused))) || (FDefault && !IsSibling());
}

void TVYButton::ApplyVisibility()
{
  // Only a button that hides while disabled changes its visibility here; a
  // button its window hid stays hidden when its enabled state changes.
  if (parentWidget() && (FHideDisabled || FHiddenWhileDisabled)) {
    // Records that this code hid the button, so enabling it again shows it.
    FHiddenWhileDisabled = FHideDisabled && !isEnabled();
    setVisible(!FHiddenWhileDisabled);
  }
}

void TVYButton::HookEnabledChanged()
{
  // The greyed glyph is dropped so the next paint rebuilds it for the new state.
  if (FDisplayDisabledGlyph)
    FImage = QImage();
  Invalidate();
  ApplyVisibility();
  if (QAccessible::isActive()) {
    // Only the disabled bit is marked as changed; readers query the new value.
    QAccessible::State Changed;
    Changed.disabled = true;
    QAccessibleStateChangeEvent E(this, Changed);
    QAccessible::updateAccessibility(&E);
  }
}

void TVYButton::HookMouseDown()
{
  TdxCustomControl::HookMouseDown();
  // The click sound follows the base handling.
  PlaySound(FSoundFileClick);
}

void TVYButton::HookMouseEnter()
{
  TdxCustomControl::HookMouseEnter();
  PlaySound(FSoundFileEnter);
}

void TVYButton::HookResized()
{
  // A new size invalidates the pictures, the mask and the prepared glyph.
  RequestRebuild();
  if (!FDisplayDisabledGlyph)
    FImage = QImage();
}

void TVYButton::RequestRebuild()
{
  FMustRefreshImagesFX = true;
  FMustCrop = true;
  // The old mask is cleared at once so it cannot clip the resized widget. UpdateRegion builds the
  // new one at the next paint.
  if (FCroped) {
    clearMask();
    FCroped = false;
  }
  Invalidate();
}

QChar TVYButton::AccelChar() const
{
  if (!FShowAccelChar)
    return QChar();
  // Returns the character after the first single '&'. "Save && E&xit" skips the "&&" pair and
  // returns 'x'. A trailing '&' is ignored.
  for (qsizetype I = 0; I + 1 < FCaption.size(); ++I) {
    if (FCaption[I] != QLatin1Char('&'))
      continue;
    if (FCaption[I + 1] != QLatin1Char('&'))
      return FCaption[I + 1];
    ++I;  // "&&" is a plain ampersand
  }
  return QChar();
}

// ---------------------------------------------------------------- keyboard

void TVYButton::keyPressEvent(QKeyEvent* Event)
{
  // The keypad modifier is masked off so keypad keys behave like the main keys.
  const auto Mods = Event->modifiers() & ~Qt::KeypadModifier;
  // Space only arms the button: hot-light plus the mouse-down hook, including its sound. The click
  // comes on release. Auto-repeat is ignored so a held key does not press again.
  if (Event->key() == Qt::Key_Space && Mods == Qt::NoModifier && !Event->isAutoRepeat()) {
    SetState(dsHotLight, true);
    HookMouseDown();
    return;
  }
  // Return and Enter click at once on press.
  if ((Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) && hasFocus() && CanFocus()) {
    Click();
    return;
  }
  TdxCustomControl::keyPressEvent(Event);
}

void TVYButton::keyReleaseEvent(QKeyEvent* Event)
{
  // Only a release that ends a Space press (selected) is handled here.
  if (Event->isAutoRepeat() || !HasState(dsSelected))
    return TdxCustomControl::keyReleaseEvent(Event);
  // Hot-light stays on when the pointer is over the button.
  if (!underMouse())
    SetState(dsHotLight, false);
  SetState(dsSelected, false);
  Invalidate();
  Click();
}

void TVYButton::showEvent(QShowEvent* Event)
{
  // Enter and Escape reach the window when the focused control doesn't take
  // them; the default and cancel buttons listen for them there.
  if (FFilteredWindow != window()) {
    // The filter moves when the button is shown in a different window. A top-level button filters
    // nothing.
    if (FFilteredWindow)
      FFilteredWindow->removeEventFilter(this);
    FFilteredWindow = window();
    if (FFilteredWindow != this)
      FFilteredWindow->installEventFilter(this);
  }
  TdxCustomControl::showEvent(Event);
}

bool TVYButton::eventFilter(QObject* Watched, QEvent* Event)
{
  if (Watched == FFilteredWindow && Event->type() == QEvent::KeyPress && CanFocus()) {
    auto* Key = static_cast<QKeyEvent*>(Event);
    const bool Enter = Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter;
    // Another such control holding focus handles Enter itself. qobject_cast gives nullptr when
    // nothing has focus.
    const bool ActiveIsSibling = qobject_cast<TdxCustomControl*>(window()->focusWidget()) != nullptr;
    if (Enter && FDefault && !ActiveIsSibling) {
      Click();
      // Returning true consumes the key so the window does not act on it too.
      return true;
    }
    // Only Shift, Control and Alt count here, so Escape with the keypad or meta modifier still
    // cancels.
    const auto Mods = Key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (Key->key() == Qt::Key_Escape && FCancel && Mods == Qt::NoModifier) {
      Click();
      return true;
    }
  }
  return TdxCustomControl::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------- sounds

void TVYButton::PlaySound(const QString& FileName)
{
  if (!FSoundEnabled || FileName.isEmpty())
    return;
  // The name is tried as given, then against the application directory. A file that is still
  // missing is silently skipped.
  QString Path = FileName;
  if (!QFileInfo::exists(Path))
    Path = AppDirAnd(FileName);
  if (!QFileInfo::exists(Path))
    return;
  // The channel is created on the first sound and reused afterwards.
  if (!FSound)
    FSound = CreateSoundChannel();
  FSound->Play(Path, false);
}
