/*
 * Draws a strip of coloured tabs that takes the place of a page control's tab row. TVyColorPages
 * owns the tab entries, and each entry knows its strip. Menu entries take a slot in the strip but
 * get no page number, so the active page index counts only the other entries and is translated
 * through PageIndexToInternalIndex. Changes to an entry or to the list mark colours or caption
 * widths stale through Invalidate and ask for a repaint. paintEvent recomputes what is stale, lays
 * out every slot from left to right and stores each entry's painted area. Clicks hit-test those
 * areas, and arrow keys step the active page. SetActivePageIndex repaints, notifies accessibility
 * and calls OnChange.
 */
#include "controls/VyColorTabs.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>

// Blues dark enough for white captions to read (4.5:1 and more).
const QColor TabColorsBlue[TabColorsBlueCount] = {QColor(37, 108, 178), QColor(31, 92, 160), QColor(28, 71, 140),
                                                  QColor(24, 58, 110), QColor(24, 49, 89)};
const QColor TabColorsOrvel[TabColorsOrvelCount] = {QColor(199, 31, 54),  QColor(152, 37, 105),  QColor(76, 84, 161),
                                                    QColor(0, 173, 213),  QColor(109, 198, 185), QColor(79, 125, 69),
                                                    QColor(129, 176, 73), QColor(242, 195, 65),  QColor(240, 233, 78)};

void RegisterColorTabsAccessibility();  // VyColorTabsAccessible.cpp

namespace {
// Space above the ordinary tabs, which the active tab fills.
constexpr int TabTop = 5;
// A text's height in the form library: the font's full line height.
int TextHeight(const QFont& Font) { return QFontMetrics(Font).height(); }
int TextWidth(const QFont& Font, const QString& Text) { return QFontMetrics(Font).horizontalAdvance(Text); }
QFont BoldOf(QFont Font)
{
  Font.setBold(true);
  return Font;
}
// TRect keeps Right and Bottom as exclusive edges here, so the width is Right minus Left. A tab
// from 0 to 80 fills x 0 to 79.
QRect ToQRect(const TRect& R) { return QRect(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top); }
// Edges count as inside.
bool InsideWithEdges(const QPoint& P, const TRect& R)
{
  // Unlike ToQRect, this treats Right and Bottom as inside. The tab from 0 to 80 therefore answers
  // clicks at x 0 to 80.
  return QRect(QPoint(R.Left, R.Top), QPoint(R.Right, R.Bottom)).contains(P);
}
}

// ---------------------------------------------------------------- TVyColorPage

void TVyColorPage::Changed()
{
  // Only the owning strip is repainted. Setters that change the width of a tab also mark caption
  // widths stale before calling this.
  if (FParent)
    FParent->update();
}

void TVyColorPage::SetCaption(const QString& Value)
{
  if (Value == FCaption)
    return;
  FCaption = Value;
  if (FParent)
    FParent->Invalidate(ctiCaptionWidth);
  Changed();
}

void TVyColorPage::SetColor(const QColor& Value)
{
  if (Value == FColor)
    return;
  FColor = Value;
  Changed();
}

void TVyColorPage::SetBadge(const QString& Value)
{
  if (Value == FBadge)
    return;
  FBadge = Value;
  Changed();
}

void TVyColorPage::SetCustomColor(bool Value)
{
  if (Value == FCustomColor)
    return;
  FCustomColor = Value;
  Changed();
}

void TVyColorPage::SetSourceIndex(int Value)
{
  if (Value == FSourceIndex)
    return;
  FSourceIndex = Value;
  Changed();
}

void TVyColorPage::SetVisible(bool Value)
{
  if (Value == FVisible)
    return;
  FVisible = Value;
  if (FParent)
    FParent->Invalidate(ctiCaptionWidth);
  Changed();
}

void TVyColorPage::SetIsMenu(bool Value)
{
  if (Value == FIsMenu)
    return;
  FIsMenu = Value;
  Changed();
}

// Copies caption, colour, tag, area, source index and visibility into another page, then repaints
// that page's strip. Any other kind of destination is passed to the base class.
bool TVyColorPage::AssignTo(TPersistent& Dest) const
{
  auto* D = dynamic_cast<TVyColorPage*>(&Dest);
  if (!D)
    return TPersistent::AssignTo(Dest);
  D->FCaption = FCaption;
  D->FColor = FColor;
  D->FTag = FTag;
  D->FArea = FArea;
  D->FSourceIndex = FSourceIndex;
  D->FVisible = FVisible;
  D->Changed();
  return true;
}

// ---------------------------------------------------------------- TVyColorPages

TVyColorPage* TVyColorPages::Add()
{
  // The list owns each page through unique_ptr and hands it the strip, so the page's setters can
  // reach the strip. Colours are given by position, so adding or deleting a page marks them stale.
  FItems.push_back(std::make_unique<TVyColorPage>(FColorTabs));
  if (FColorTabs)
    FColorTabs->Invalidate(ctiTabColors | ctiCaptionWidth);
  return FItems.back().get();
}

void TVyColorPages::Delete(int Index)
{
  FItems.erase(FItems.begin() + Index);
  if (FColorTabs)
    FColorTabs->Invalidate(ctiTabColors | ctiCaptionWidth);
}

void TVyColorPages::Clear()
{
  FItems.clear();
  if (FColorTabs)
    FColorTabs->Invalidate(ctiCaptionWidth);
}

void TVyColorPages::Assign(const TVyColorPages& Source)
{
  // Without this guard, clearing FItems would destroy the very pages about to be copied.
  if (&Source == this)
    return;
  FItems.clear();
  for (const auto& Page : Source.FItems)
    Add()->Assign(*Page);
  if (FColorTabs) {
    FColorTabs->Invalidate(ctiCaptionWidth);
    FColorTabs->update();
  }
}

// ImageIndex is read from the sheet's dynamic property and is -1 when the sheet has none. FID
// takes the sheet's object name, which IndexOfID matches without regard to case. Fields are set
// directly, so no repaint happens per page; Loaded repaints once at the end.
void TVyColorPages::AddSheet(QWidget* Sheet, const QString& Caption, int SourceIndex, bool Visible)
{
  TVyColorPage* Page = Add();
  Page->FCaption = Caption;
  const QVariant Image = Sheet->property("ImageIndex");
  Page->FImageIndex = Image.isValid() ? Image.toInt() : -1;
  Page->FSourceIndex = SourceIndex;
  Page->FVisible = Visible;
  Page->FID = Sheet->objectName();
}

// SourceIndex is each sheet's position in the page control. Tab text and tab visibility are copied
// from the control.
void TVyColorPages::LoadFromPageControl(QTabWidget* PageControl)
{
  FItems.clear();
  for (int I = 0; I < PageControl->count(); ++I)
    AddSheet(PageControl->widget(I), PageControl->tabText(I), I, PageControl->isTabVisible(I));
  // The strip takes the place of the whole tab row.
  PageControl->tabBar()->hide();
  Loaded();
}

// A stacked widget has no tab texts, so window titles serve as captions, and every page starts
// visible.
void TVyColorPages::LoadFromPageControl(QStackedWidget* PageControl)
{
  FItems.clear();
  for (int I = 0; I < PageControl->count(); ++I)
    AddSheet(PageControl->widget(I), PageControl->widget(I)->windowTitle(), I, true);
  Loaded();
}

void TVyColorPages::Loaded()
{
  if (!FColorTabs)
    return;
  FColorTabs->Invalidate(ctiTabColors | ctiCaptionWidth);
  FColorTabs->update();
}

int TVyColorPages::IndexOf(const TVyColorPage* Page) const
{
  for (int I = 0; I < Count(); ++I)
    if (FItems[I].get() == Page)
      return I;
  return -1;
}

int TVyColorPages::IndexOfID(const QString& ID) const
{
  for (int I = 0; I < Count(); ++I)
    if (FItems[I]->FID.compare(ID, Qt::CaseInsensitive) == 0)
      return I;
  return -1;
}

TVyColorPage* TVyColorPages::IndexOfIDPage(const QString& ID) const
{
  const int I = IndexOfID(ID);
  return I >= 0 ? FItems[I].get() : nullptr;
}

int TVyColorPages::IndexOfSourceIndex(int SourceIndex) const
{
  for (int I = 0; I < Count(); ++I)
    if (FItems[I]->FSourceIndex == SourceIndex)
      return I;
  return -1;
}

// Counts only the menu entries before the wanted page. For [A, Menu, B, C] and PageIndex 1: A
// raises Pages to 1, Menu raises Menus to 1, and B breaks the loop, giving 2. An index past the
// last page adds all menu entries.
int TVyColorPages::PageIndexToInternalIndex(int PageIndex) const
{
  int Pages = 0, Menus = 0;
  for (const auto& Page : FItems) {
    if (Page->FIsMenu) {
      ++Menus;
      continue;
    }
    if (Pages == PageIndex)
      break;
    ++Pages;
  }
  return PageIndex + Menus;
}

// Subtracts the menu entries at or before Index. For [A, Menu, B], Index 2 gives 1, and Index 1
// (the menu entry) gives 0.
int TVyColorPages::InternalIndexToPageIndex(int Index) const
{
  int Menus = 0;
  for (int I = 0; I <= Index && I < Count(); ++I)
    Menus += FItems[I]->FIsMenu;
  return Index - Menus;
}

// ---------------------------------------------------------------- TVyColorTabs

TVyColorTabs::TVyColorTabs(QWidget* Parent) : QWidget(Parent)
{
  // Strong focus lets both Tab and clicks focus the strip. Mouse tracking drives the hand cursor
  // over the picture. The opaque flag stops Qt from clearing the background before paintEvent. The
  // fixed height follows the font through StripHeight.
  RegisterColorTabsAccessibility();
  FColor = palette().color(QPalette::Window);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(30, 10);
  setFixedHeight(StripHeight());
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Activating the application is no keyboard navigation: no focus rectangle then.
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState State) {
    if (State == Qt::ApplicationActive) {
      FFocusedByMouse = true;
      update();
    }
  });
}

TVyColorTabs::~TVyColorTabs() = default;

// The height is the font's line height plus 15 plus the bottom line. With a line height of 16 and
// a bottom line of 3, the strip is 34 pixels high.
int TVyColorTabs::StripHeight() const { return TextHeight(font()) + 15 + FActivePageBottomLineHeight; }

QSize TVyColorTabs::sizeHint() const { return QSize(200, StripHeight()); }

// Only ORs in the flags. paintEvent consumes them, so a caller must also ask for a repaint.
void TVyColorTabs::Invalidate(TVyColorTabsInvalidateObjs Objs) { InvalidateObjs |= Objs; }

// Returns null for -1, for an index beyond the entries, and for an index that lands on a menu
// entry.
TVyColorPage* TVyColorTabs::ActivePage() const
{
  if (FActivePageIndex < 0)
    return nullptr;
  const int I = FPages.PageIndexToInternalIndex(FActivePageIndex);
  if (!FPages.IndexIsValid(I) || FPages[I]->IsMenu())
    return nullptr;
  return FPages[I];
}

QColor TVyColorTabs::GetActivePageColor() const
{
  const TVyColorPage* Page = ActivePage();
  return Page ? Page->Color() : FColor;
}

void TVyColorTabs::SetActivePageIndex(int Value)
{
  // -1 clears the active tab without calling OnChange.
  if (Value == FActivePageIndex || (Value != -1 && !FPages.IndexIsValid(Value)))
    return;
  FActivePageIndex = Value;
  update();
  NotifyAccessibility();
  if (Value >= 0 && OnChange)
    OnChange(this);
}

int TVyColorTabs::ActivePageIndexFromPageControl() const
{
  const TVyColorPage* Page = ActivePage();
  return Page ? Page->SourceIndex() : -1;
}

void TVyColorTabs::SetActivePageIndexFromPageControl(int SourceIndex)
{
  const int I = FPages.IndexOfSourceIndex(SourceIndex);
  // A source index that no entry carries clears the active tab.
  SetActivePageIndex(I >= 0 ? FPages.InternalIndexToPageIndex(I) : -1);
}

// With ctcFromPages, the pages keep their own colours. Otherwise colours go by position among
// non-menu entries, hidden ones included, and cycle through the table: with five blues, the sixth
// page gets the first blue again. Orvel colours replace custom colours, while blue leaves them in
// place.
void TVyColorTabs::SetColors()
{
  if (FTabColors == ctcFromPages)
    return;
  int N = 0;
  for (int I = 0; I < FPages.Count(); ++I) {
    TVyColorPage* Page = FPages[I];
    if (Page->IsMenu())
      continue;
    if (FTabColors == ctcOrvel)
      Page->FColor = TabColorsOrvel[N % TabColorsOrvelCount];
    else if (!Page->CustomColor())
      Page->FColor = TabColorsBlue[N % TabColorsBlueCount];
    ++N;
  }
}

void TVyColorTabs::SetTabColors(TVyColorTabsColors Value)
{
  if (Value == FTabColors)
    return;
  FTabColors = Value;
  SetColors();
  update();
}

void TVyColorTabs::SetPicture(const QPixmap& Value)
{
  FPicture = Value;
  update();
}

void TVyColorTabs::SetPictureLeftMargin(int Value)
{
  if (Value == FPictureLeftMargin)
    return;
  FPictureLeftMargin = Value;
  update();
}

void TVyColorTabs::SetSameSizeTabs(bool Value)
{
  if (Value == FSameSizeTabs)
    return;
  FSameSizeTabs = Value;
  Invalidate(ctiCaptionWidth);
  update();
}

void TVyColorTabs::SetShowEmtpyTabsForMissingColors(bool Value)
{
  if (Value == FShowEmtpyTabsForMissingColors)
    return;
  FShowEmtpyTabsForMissingColors = Value;
  update();
}

void TVyColorTabs::SetImages(const QList<QPixmap>& Value)
{
  FImages = Value;
  update();
}

void TVyColorTabs::SetMenuFontColor(const QColor& Value)
{
  if (Value == FMenuFontColor)
    return;
  FMenuFontColor = Value;
  update();
}

void TVyColorTabs::SetMenuColor(const QColor& Value)
{
  if (Value == FMenuColor)
    return;
  FMenuColor = Value;
  update();
}

void TVyColorTabs::SetColor(const QColor& Value)
{
  if (Value == FColor)
    return;
  FColor = Value;
  update();
}

void TVyColorTabs::SetFontColor(const QColor& Value)
{
  if (Value == FFontColor)
    return;
  FFontColor = Value;
  update();
}

void TVyColorTabs::paintEvent(QPaintEvent*)
{
  if (InvalidateObjs & ctiTabColors)
    SetColors();
  QPainter P(this);
  const QFont Normal = font();
  const QFont Bold = BoldOf(Normal);
  const int TH = TextHeight(Normal);
  const int W = width();
  P.fillRect(QRect(0, 0, W, TabTop), FColor);

  // The common width is the widest caption of the visible pages, measured in bold, so a tab keeps
  // its width when it becomes active.
  if (FSameSizeTabs && (InvalidateObjs & ctiCaptionWidth)) {
    CaptionWidth = 0;
    for (int I = 0; I < FPages.Count(); ++I)
      if (FPages[I]->Visible())
        CaptionWidth = std::max(CaptionWidth, TextWidth(Bold, FPages[I]->Caption()));
  }
  // Both flags have been used by now, so all are cleared together.
  InvalidateObjs = 0;

  // Empty slots can pad the row up to the length of the colour table. With three pages and five
  // blues, slots 3 and 4 are drawn as 6-pixel blocks in the fourth and fifth blue.
  int LastSlot = FPages.Count() - 1;
  if (FShowEmtpyTabsForMissingColors && FTabColors == ctcBlue)
    LastSlot = std::max(LastSlot, TabColorsBlueCount - 1);
  else if (FShowEmtpyTabsForMissingColors && FTabColors == ctcOrvel)
    LastSlot = std::max(LastSlot, TabColorsOrvelCount - 1);

  const TVyColorPage* Active = ActivePage();
  const QSize ImageSize = FImages.isEmpty() ? QSize() : FImages.first().deviceIndependentSize().toSize();
  QFont BadgeFont = Bold;
  BadgeFont.setPointSize(7);
  const QFontMetrics BadgeMetrics(BadgeFont);

  int Left = 0;
  for (int I = 0; I <= LastSlot; ++I) {
    TVyColorPage* Page = I < FPages.Count() ? FPages[I] : nullptr;
    if (Page && !Page->Visible())
      continue;  // takes no slot and keeps its old area
    const bool IsActive = Page && Page == Active;
    const QFont& TabFont = IsActive ? Bold : Normal;
    if (!FSameSizeTabs)
      CaptionWidth = Page ? TextWidth(Bold, Page->Caption()) : 0;
    const int CaptionTextWidth = Page ? TextWidth(TabFont, Page->Caption()) : 0;
    const bool HasImage = Page && !FImages.isEmpty() && Page->ImageIndex() >= 0;
    const int ImageShift = HasImage ? ImageSize.width() + 4 : 0;

    // The tab width is the caption plus 10, but at least 50, plus a right padding and any image. A
    // 60-pixel caption without badge or image gives 70 + 10 = 80. A 30-pixel caption gives 50 + 10
    // = 60.
    TRect Tab{Left, TabTop, Left, TabTop + TH + 10};
    if (Page)
      Tab.Right += std::max(CaptionWidth + 10, 50) + (Page->Badge().isEmpty() ? 10 : IsActive ? 8 : 5) + ImageShift;
    else
      Tab.Right += 6;
    const int CaptionLeft = Tab.Left + 10 + ImageShift;
    QRect Badge;
    int BadgeTextWidth = 0;
    if (Page && !Page->Badge().isEmpty()) {
      BadgeTextWidth = BadgeMetrics.horizontalAdvance(Page->Badge());
      const int BH = BadgeMetrics.height() + 1;
      // The badge sits 5 pixels after the caption as drawn in the tab's current font. It is at
      // least as wide as it is high, and the tab grows by its width plus 5.
      Badge = QRect(CaptionLeft + CaptionTextWidth + 5, Tab.Top + 5, std::max(BadgeTextWidth + 4, BH), BH);
      Tab.Right += Badge.width() + 5;
    }
    Left = Tab.Right;

    TRect Fill = Tab;
    // The active tab's fill reaches the top and covers the TabTop band, and its content is lifted
    // by 2 pixels.
    if (IsActive)
      Fill.Top = 0;
    const int Lift = IsActive ? 2 : 0;
    QColor FillColor = Page ? Page->Color()
                            : (FTabColors == ctcOrvel ? TabColorsOrvel[I % TabColorsOrvelCount]
                                                      : TabColorsBlue[I % TabColorsBlueCount]);
    QColor TextColor = FFontColor;
    if (Page && Page->IsMenu()) {
      FillColor = FMenuColor;
      TextColor = FMenuFontColor;
      if (I + 1 < FPages.Count() && FPages[I + 1]->IsMenu())
        --Fill.Right;  // a gap between adjacent menu tabs
    }
    P.fillRect(ToQRect(Fill), FillColor);
    // The dotted focus rectangle shows only when focus came from the keyboard.
    if (IsActive && hasFocus() && !FFocusedByMouse) {
      P.setPen(QPen(TextColor, 1, Qt::DotLine));
      P.setBrush(Qt::NoBrush);
      P.drawRect(ToQRect(Fill).adjusted(2, 2, -3, -3));
    }
    if (!Page)
      continue;

    P.setFont(TabFont);
    P.setPen(TextColor);
    P.drawText(CaptionLeft, Tab.Top + 5 - Lift + QFontMetrics(TabFont).ascent(), Page->Caption());
    if (HasImage && Page->ImageIndex() < FImages.count())
      P.drawPixmap(Tab.Left + 10, Tab.Top + (Tab.Bottom - Tab.Top - ImageSize.height()) / 2 - Lift,
                   FImages[Page->ImageIndex()]);
    if (!Badge.isNull()) {
      Badge.translate(0, -Lift);
      P.setPen(Qt::yellow);
      P.setBrush(Qt::yellow);
      P.drawRoundedRect(Badge.adjusted(0, 0, -1, -1), 4, 4);
      P.setFont(BadgeFont);
      P.setPen(Qt::black);
      P.drawText(Badge.left() + (Badge.width() - (BadgeTextWidth - 1)) / 2, Badge.top() + BadgeMetrics.ascent(),
                 Page->Badge());
      P.setBrush(Qt::NoBrush);
    }
    // The stored fill area is what mousePressEvent hit-tests against.
    Page->FArea = Fill;
  }
  // The rest of the row takes the strip colour. The bottom line, at y TH + 15, takes the active
  // page's colour, or the strip colour when no page is active.
  P.fillRect(QRect(Left, TabTop, std::max(W - Left, 0), TH + 10), FColor);
  P.fillRect(QRect(0, TH + 15, W, FActivePageBottomLineHeight), GetActivePageColor());

  // The height is corrected after painting through the event loop, so the geometry does not change
  // in the middle of a paint.
  if (height() != StripHeight())
    QTimer::singleShot(0, this, [this] { setFixedHeight(StripHeight()); });

  const QSize PictureSize = FPicture.deviceIndependentSize().toSize();
  // The picture is centred in the tab row's height and placed 5 pixels plus the margin from the
  // right edge. It is drawn only when it stays more than 8 pixels clear of the last tab. The
  // position is stored for PictureHit either way.
  FImgTop = (TH + 15 - PictureSize.height()) / 2;
  FImgLeft = W - PictureSize.width() - 5 - FPictureLeftMargin;
  if (!FPicture.isNull() && FImgLeft > Left + 8)
    P.drawPixmap(FImgLeft, FImgTop, FPicture);
}

bool TVyColorTabs::PictureHit(const QPoint& Pos) const
{
  if (FPicture.isNull())
    return false;
  const QSize S = FPicture.deviceIndependentSize().toSize();
  return InsideWithEdges(Pos, TRect{FImgLeft, FImgTop, FImgLeft + S.width(), FImgTop + S.height()});
}

void TVyColorTabs::mousePressEvent(QMouseEvent* Event)
{
  QWidget::mousePressEvent(Event);
  const QPoint Pos = Event->position().toPoint();
  // The first visible entry whose stored area contains the point wins. A click on a menu entry
  // calls OnMenuClick, then opens its popup at the tab's bottom-left corner. A click on any other
  // entry activates it.
  for (int I = 0; I < FPages.Count(); ++I) {
    TVyColorPage* Page = FPages[I];
    // A hidden page keeps its last area; it must not answer for what is painted there now.
    if (!Page->Visible() || !InsideWithEdges(Pos, Page->Area()))
      continue;
    if (focusPolicy() & Qt::ClickFocus) {
      // The flag is set before setFocus, so focusInEvent and paintEvent draw no focus rectangle
      // for a click.
      FFocusedByMouse = true;
      setFocus(Qt::MouseFocusReason);
    }
    if (Page->IsMenu()) {
      if (OnMenuClick)
        OnMenuClick(this, Page);
      if (Page->PopupMenu())
        Page->PopupMenu()->popup(mapToGlobal(QPoint(Page->Area().Left, Page->Area().Bottom)));
    } else
      SetActivePageIndex(FPages.InternalIndexToPageIndex(I));
    break;
  }
  // The picture is checked after the tabs and independently of them.
  if (OnPictureClick && PictureHit(Pos))
    OnPictureClick(this);
}

void TVyColorTabs::mouseMoveEvent(QMouseEvent* Event)
{
  QWidget::mouseMoveEvent(Event);
  if (PictureHit(Event->position().toPoint()))
    setCursor(Qt::PointingHandCursor);
  else
    unsetCursor();
}

void TVyColorTabs::keyPressEvent(QKeyEvent* Event)
{
  // Only Left and Right are handled here; other keys go to the base class. Because the target goes
  // through the page numbering, menu entries are passed over. A hidden neighbouring page stops the
  // step instead.
  const int Step = Event->key() == Qt::Key_Left ? -1 : Event->key() == Qt::Key_Right ? 1 : 0;
  if (!Step) {
    QWidget::keyPressEvent(Event);
    return;
  }
  const int New = FActivePageIndex + Step;
  const int I = FPages.PageIndexToInternalIndex(New);
  if (New >= 0 && FPages.IndexIsValid(I) && !FPages[I]->IsMenu() && FPages[I]->Visible())
    SetActivePageIndex(New);
}

void TVyColorTabs::focusInEvent(QFocusEvent* Event)
{
  // Focus from a click or from window activation hides the focus rectangle. Losing focus resets
  // the flag, so the next focus by keyboard shows it.
  if (Event->reason() == Qt::MouseFocusReason || Event->reason() == Qt::ActiveWindowFocusReason)
    FFocusedByMouse = true;
  QWidget::focusInEvent(Event);
  update();
}

void TVyColorTabs::focusOutEvent(QFocusEvent* Event)
{
  FFocusedByMouse = false;
  QWidget::focusOutEvent(Event);
  update();
}

void TVyColorTabs::changeEvent(QEvent* Event)
{
  QWidget::changeEvent(Event);
  // A new font changes caption widths and the line height. Widths are therefore marked stale and
  // the fixed height is recomputed.
  if (Event->type() == QEvent::FontChange) {
    Invalidate(ctiCaptionWidth);
    setFixedHeight(StripHeight());
  }
}
