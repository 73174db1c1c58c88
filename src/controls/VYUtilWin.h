#pragma once
// Shared free routines for windows, forms, controls, list views, up-down
// controls and pictures. They keep no state of their own except the
// application's main form, which the main window registers once.
//
// Qt mapping of the form-library terms used below:
// - a "windowed control" is any widget except labels and plain line frames
//   (bevels), which only paint;
// - a "panel" is a plain container: a widget whose class is exactly QWidget or
//   QFrame;
// - a "list view" is a QTreeWidget in report style, check boxes in column 0;
//   an item's attached object is a QObject* in LV_DataRole;
// - a "bitmap button" is a QAbstractButton with an icon (the glyph);
// - a control's "colour" is the colour of its field (QPalette::Base);
//   EnableChilds colours only controls with a field (edits, spin and combo
//   boxes, item views, text edits), as a container's palette would pass on
//   to every field inside it.

#include "util/VYUtil.h"

#include <QColor>
#include <QPoint>
#include <QSize>
#include <functional>
#include <stdexcept>

class QAbstractButton;
class QFont;
class QImage;
class QObject;
class QPixmap;
class QString;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TUpDown;

// Which colour of a picture counts as transparent.
enum TTransparentModeEx { tmPixelTopLeft, tmPixelBottomLeft, tmColor, tmNone };

// ---------------------------------------------------------------- application window and forms

// The window that stands for the application in the task bar; nullptr clears it.
void SetMainFormVY(QWidget* Form);
QWidget* MainFormVY();
void WndToTaskIco();
void RestoreApp();
void WndFromTaskIco(QWidget* Form);

void GetSysGuiFont(QFont& Font);
void FixSysGuiFont(QWidget* Form);
void FontSetNameSize(const QFont& Source, QWidget* Dest);
void FontSetNameSize(const QFont& Source, QFont& Dest);
bool SetActiveControl(QWidget* Form, QWidget* Control);

// A picture file for screens with Dpr device pixels per pixel (0: the
// largest ratio of the screens): the "@2x" file beside it when the ratio
// asks for it and one ships, marked with its ratio, else the file itself.
QPixmap LoadPixmapDpr(const QString& File, double Dpr = 0);

// File fitted into Box (pixels; made smaller, never larger) for a screen with
// Dpr device pixels per pixel (0: the largest ratio of the screens). On a
// HiDPI screen the picture is taken from a larger sibling that ships beside
// it, "name@2x.png" or, for "name_48.png", the smallest "name_<n>.png" that
// is large enough, so that it stays sharp.
QPixmap FitPixmapDpr(const QString& File, const QSize& Box, double Dpr = 0);

// A square of Side pixels filled by a picture, centred and cut at the edges.
// Small is drawn as it is (a thumbnail of that size); on a HiDPI screen a
// readable Large picture is scaled down instead, so that the square is sharp.
QPixmap SquareThumbnailDpr(const QString& Small, const QString& Large, int Side, double Dpr);
// Widens (and heightens) the buttons of a row placed by hand whose captions
// the font in use doesn't fit, keeping the row's right edge: the buttons are
// placed right to left, Gap apart, in the order given.
void FitButtonRow(const QList<QAbstractButton*>& Buttons, int Gap);

bool IsWindowedControl(const QWidget* Control);
bool IsPanel(const QWidget* Control);
void EnableChilds(QWidget* Owner, bool Enabled, bool OnlyWinCtrl, bool ChangeColor, bool SubChilds);
QColor EnabledColor(bool Enabled);
void EnabledColor(QWidget* Control);
void EnabledColor(QWidget* Control, bool Enabled);
// The colour a control's field is painted with (QPalette::Base).
QColor ControlColor(const QWidget* Control);
void CB_SetMultilineTop(QWidget* CheckBoxOrRadio);
// The grey image of a glyph: each pixel keeps its lightness, takes hue and
// saturation of Face, and is mixed half and half with white.
QImage DisabledGlyphImage(const QImage& Glyph, const QColor& Face);
void Btn_CreateDisabledGlyph(QAbstractButton* Btn, bool CreateAlways);

// ---------------------------------------------------------------- placement and geometry

// Rounds to the nearest integer, ties to the even neighbour.
int RoundEven(double X);
void CTRL_AlignC(QWidget* Control, QWidget* CenterContainer, int ScrollBoxBorder = 0, double LeftPercent = 0.5);
void CTRL_AlignM(QWidget* Control, QWidget* CenterContainer, int ScrollBoxBorder = 0, double TopPercent = 0.5);
void CTRL_AlignCM(QWidget* Control, QWidget* CenterContainer);
// Puts a window in the middle of the primary screen's free area (without panels).
void CTRL_CenterOnScreen(QWidget* Window);
void CTRL_AlignCM(QWidget* Control, QWidget* CenterContainer, double TopPercent, int ScrollBoxBorder);
bool FitImage(int OrgHeight, int OrgWidth, int MaxHeight, int MaxWidth, int& resHeight, int& resWidth, bool Shrink,
              bool Enlarge);
bool SamePoint(const QPoint& P1, const QPoint& P2);
bool PointInRect(const QPoint& P, const TRect& R);
int RectWidth(const TRect& R);
int RectHeight(const TRect& R);

// ---------------------------------------------------------------- up-down controls

void UD_SetPosition(TUpDown* UpDown, int Position);
bool UD_EditExit(TUpDown* UpDown);

// ---------------------------------------------------------------- list views

inline constexpr int LV_DataRole = Qt::UserRole + 0x4C56;
QObject* LV_ItemData(const QTreeWidgetItem* Item);
void LV_SetItemData(QTreeWidgetItem* Item, QObject* Data);  // not owned until LV_DelItem with FreeData

int LV_CheckCount(QTreeWidget* ListView);
void LV_CheckAll(QTreeWidget* ListView, bool SelectedOnly);
void LV_CheckNone(QTreeWidget* ListView, bool SelectedOnly);
void LV_SelNone(QTreeWidget* ListView);
void LV_Select(QTreeWidget* ListView, int Index);
void LV_SelectThisOrPrev(QTreeWidget* ListView, int Index);
bool LV_DelItem(QTreeWidget* ListView, int Index, bool Confirm, bool FreeData = false);
// DelItemFunc(Item, UserData) returns false to keep the item.
using TLVDelItemFunc = std::function<bool(QTreeWidgetItem* Item, void* UserData)>;
int LV_DelItemEx(QTreeWidget* ListView, int Index, bool Confirm, const TLVDelItemFunc& DelItemFunc, void* UserData,
                 bool FreeData = false);
int LV_IndexOfPart(QTreeWidget* ListView, const QString& Caption, int StartAtItem = 0);
void LV_ShowSortArrow(QTreeWidget* ListView, int Column, bool Up, bool RemoveIndicator = false);
void LV_MaximizeColumn(QTreeWidget* ListView, int ColumnNo, bool DoIt = true);
int ClientWidthWithoutScrollBar(QWidget* Control, bool AlwaysSubstractScrollbar);
