#pragma once
// A focusable strip of coloured tabs that stands in for the tab row of a page
// control: one tab per page, the active one raised with a bold caption, a
// coloured line under the tabs in the active tab's colour, optional images,
// yellow badges, menu tabs and a picture at the right end.

#include "util/Persistent.h"
#include "util/VYUtil.h"

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include <QMenu>
class QStackedWidget;
class QTabWidget;
class TVyColorPages;
class TVyColorTabs;

enum TVyColorTabsColors { ctcFromPages, ctcBlue, ctcOrvel };
enum TVyColorTabsInvalidateObj { ctiTabColors = 1, ctiCaptionWidth = 2 };
using TVyColorTabsInvalidateObjs = int;  // a set of TVyColorTabsInvalidateObj

inline constexpr int TabColorsBlueCount = 5;
inline constexpr int TabColorsOrvelCount = 9;
extern const QColor TabColorsBlue[TabColorsBlueCount];
extern const QColor TabColorsOrvel[TabColorsOrvelCount];

class TVyColorPage : public TPersistent {
public:
  explicit TVyColorPage(TVyColorTabs* Parent = nullptr) : FParent(Parent) {}
  QString ClassName() const override { return QStringLiteral("TVyColorPage"); }

  QString Caption() const { return FCaption; }
  void SetCaption(const QString& Value);
  QColor Color() const { return FColor; }
  void SetColor(const QColor& Value);
  QString Badge() const { return FBadge; }
  void SetBadge(const QString& Value);
  bool CustomColor() const { return FCustomColor; }
  void SetCustomColor(bool Value);
  int SourceIndex() const { return FSourceIndex; }
  void SetSourceIndex(int Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value) { FImageIndex = Value; }
  QMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(QMenu* Value) { FPopupMenu = Value; }
  bool IsMenu() const { return FIsMenu; }
  void SetIsMenu(bool Value);
  QString ID() const { return FID; }
  void SetID(const QString& Value) { FID = Value; }
  int Tag() const { return FTag; }
  void SetTag(int Value) { FTag = Value; }
  // Where the tab was last painted (right and bottom are the first pixels past it).
  TRect Area() const { return FArea; }
  TVyColorTabs* Parent() const { return FParent; }
  void SetParent(TVyColorTabs* Value) { FParent = Value; }

private:
  friend class TVyColorTabs;
  friend class TVyColorPages;
  void Changed();
  bool AssignTo(TPersistent& Dest) const override;

  QString FCaption;
  QColor FColor;
  int FTag = 0;
  TRect FArea;
  TVyColorTabs* FParent = nullptr;
  QString FBadge;
  int FImageIndex = -1;
  bool FIsMenu = false;
  QPointer<QMenu> FPopupMenu;
  bool FVisible = true;
  QString FID;
  int FSourceIndex = 0;
  bool FCustomColor = false;
};

// The pages of a strip, owned. The internal index is the position in the
// list; the page index counts only the non-menu pages (hidden ones included).
class TVyColorPages {
public:
  explicit TVyColorPages(TVyColorTabs* ColorTabs = nullptr) : FColorTabs(ColorTabs) {}
  Q_DISABLE_COPY_MOVE(TVyColorPages)

  int Count() const { return int(FItems.size()); }
  TVyColorPage* operator[](int Index) const { return FItems.at(Index).get(); }
  TVyColorPage* Add();
  void Delete(int Index);
  void Clear();
  TVyColorTabs* ColorTabs() const { return FColorTabs; }

  // Replaces the pages by copies of Source's.
  void Assign(const TVyColorPages& Source);
  // One page per sheet, then hides the page control's own tabs. A sheet's
  // image index is its integer property "ImageIndex" (-1 without one).
  void LoadFromPageControl(QTabWidget* PageControl);
  // The same for a stacked page control: captions are the sheets' window titles.
  void LoadFromPageControl(QStackedWidget* PageControl);

  int IndexOf(const TVyColorPage* Page) const;
  int IndexOfID(const QString& ID) const;
  TVyColorPage* IndexOfIDPage(const QString& ID) const;
  int IndexOfSourceIndex(int SourceIndex) const;
  bool IndexIsValid(int Index) const { return Index >= 0 && Index < Count(); }
  int PageIndexToInternalIndex(int PageIndex) const;
  int InternalIndexToPageIndex(int Index) const;

private:
  void AddSheet(QWidget* Sheet, const QString& Caption, int SourceIndex, bool Visible);
  void Loaded();

  TVyColorTabs* FColorTabs;
  std::vector<std::unique_ptr<TVyColorPage>> FItems;
};

class TVyColorTabs : public QWidget {
  Q_OBJECT
public:
  using TNotifyEvent = std::function<void(TVyColorTabs* Sender)>;
  using TVyColorPageEvent = std::function<void(TVyColorTabs* Sender, TVyColorPage* Page)>;

  explicit TVyColorTabs(QWidget* Parent = nullptr);
  ~TVyColorTabs() override;

  TVyColorPages& Pages() { return FPages; }
  const TVyColorPages& Pages() const { return FPages; }
  void SetPages(const TVyColorPages& Value) { FPages.Assign(Value); }

  int ActivePageIndex() const { return FActivePageIndex; }
  void SetActivePageIndex(int Value);
  int ActivePageIndexFromPageControl() const;
  void SetActivePageIndexFromPageControl(int SourceIndex);
  // The active page, or nullptr.
  TVyColorPage* ActivePage() const;
  // The active page's colour, or the strip's colour without an active page.
  QColor GetActivePageColor() const;

  TVyColorTabsColors TabColors() const { return FTabColors; }
  void SetTabColors(TVyColorTabsColors Value);
  int ActivePageBottomLineHeight() const { return FActivePageBottomLineHeight; }
  void SetActivePageBottomLineHeight(int Value) { FActivePageBottomLineHeight = Value; }
  const QPixmap& Picture() const { return FPicture; }
  void SetPicture(const QPixmap& Value);
  int PictureLeftMargin() const { return FPictureLeftMargin; }
  void SetPictureLeftMargin(int Value);
  bool SameSizeTabs() const { return FSameSizeTabs; }
  void SetSameSizeTabs(bool Value);
  bool ShowEmtpyTabsForMissingColors() const { return FShowEmtpyTabsForMissingColors; }
  void SetShowEmtpyTabsForMissingColors(bool Value);
  // The image list; all images are expected to be of one size. Empty = none.
  const QList<QPixmap>& Images() const { return FImages; }
  void SetImages(const QList<QPixmap>& Value);
  QColor MenuFontColor() const { return FMenuFontColor; }
  void SetMenuFontColor(const QColor& Value);
  QColor MenuColor() const { return FMenuColor; }
  void SetMenuColor(const QColor& Value);
  // The strip's background colour.
  QColor Color() const { return FColor; }
  void SetColor(const QColor& Value);
  // The caption colour of the ordinary tabs.
  QColor FontColor() const { return FFontColor; }
  void SetFontColor(const QColor& Value);

  // Where the picture was placed at the last paint.
  int ImgTop() const { return FImgTop; }
  int ImgLeft() const { return FImgLeft; }
  bool FocusedByMouse() const { return FFocusedByMouse; }
  // Work the next paint redoes.
  void Invalidate(TVyColorTabsInvalidateObjs Objs);
  // Gives each page its colour from the scheme.
  void SetColors();
  // The height the strip gives itself for its font and line height.
  int StripHeight() const;

  TNotifyEvent OnChange;
  TNotifyEvent OnPictureClick;
  TVyColorPageEvent OnMenuClick;

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
  void changeEvent(QEvent* Event) override;

private:
  bool PictureHit(const QPoint& P) const;
  void NotifyAccessibility();

  TVyColorPages FPages{this};
  int FActivePageIndex = -1;
  int FActivePageBottomLineHeight = 6;
  TVyColorTabsColors FTabColors = ctcFromPages;
  QPixmap FPicture;
  bool FShowEmtpyTabsForMissingColors = false;
  bool FSameSizeTabs = false;
  QList<QPixmap> FImages;
  QColor FMenuFontColor = Qt::black;
  QColor FMenuColor{224, 237, 248};
  int FPictureLeftMargin = 0;
  QColor FColor;
  QColor FFontColor = Qt::black;
  int CaptionWidth = 0;
  int FImgTop = 0;
  int FImgLeft = 0;
  bool FFocusedByMouse = false;
  TVyColorTabsInvalidateObjs InvalidateObjs = 0;
};
