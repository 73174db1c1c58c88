/*
 * Keeps one sort column and direction for a report list view, marks the direction in that column's
 * header and sorts the items after every change. With ToggleDirection on, a list of per-column
 * ascending flags becomes the source of the direction: Sort(bool) copies the current column's flag
 * into FSortDirection and flips it on a repeated click of the same column. Column and direction
 * persist in an INI section, and the incremental search looks one hit ahead after each find.
 */
#include "controls/ListViewSorter.h"

#include "controls/ListItem.h"
#include "controls/VYUtilWin.h"
#include "storage/IniFiles.h"
#include "util/VYUtil.h"

#include <QApplication>
#include <QTreeWidget>

TListViewSorter::TListViewSorter(QObject* Owner) : QObject(Owner) {}

TListViewSorter::~TListViewSorter() = default;

// With per-column flags the current column's own flag decides, with ascending as the fallback;
// otherwise the single FSortDirection does.
bool TListViewSorter::CurrentAscending() const
{
  if (SortDirectionList)
    return SortDirectionList->GetValueDef(FSortColumn, true);
  return FSortDirection == sdAscending;
}

// At least one flag is created, even without a list view or columns; dropping the flags makes
// CurrentAscending use FSortDirection again.
void TListViewSorter::SetToggleDirection(bool Value)
{
  FToggleDirection = Value;
  if (Value)
    SortDirectionList = std::make_unique<TBooleanList>(FListView ? std::max(FListView->columnCount(), 1) : 1, true);
  else
    SortDirectionList.reset();
}

void TListViewSorter::SetSortDirection(TSortDirection Value)
{
  FSortDirection = Value;
  if (SortDirectionList)
    SortDirectionList->SetValueAlways(FSortColumn, Value == sdAscending, true);
  Sort(false);
}

int TListViewSorter::Compare(QTreeWidgetItem* Item1, QTreeWidgetItem* Item2, TContentType ContentType)
{
  // A missing sub-item reads as the empty text.
  QString Value1 = Item1->text(FSortColumn);
  QString Value2 = Item2->text(FSortColumn);
  if (OnBeforeCompare)
    OnBeforeCompare(FSortColumn, Value1, Value2, Item1, Item2);
  return CompareContent(Value1, Value2, ContentType, noAuto, CurrentAscending());
}

int TListViewSorter::Compare(int CompareResult) const { return CurrentAscending() ? CompareResult : -CompareResult; }

// Remembering the old column lets Sort(true) see a repeated click: clicking column 2 while 2 is
// sorted sets both LastSortColumn and FSortColumn to 2, so with ToggleDirection on the direction
// flips.
void TListViewSorter::Sort(int Column)
{
  LastSortColumn = FSortColumn;
  FSortColumn = Column;
  Sort(true);
}

// A negative Column keeps the current one; an explicit direction wins over Toggle, and both paths
// end in a sort.
void TListViewSorter::Sort(int Column, bool Toggle, bool ChangeDirection, TSortDirection Direction)
{
  if (Column >= 0) {
    LastSortColumn = FSortColumn;
    FSortColumn = Column;
  }
  if (ChangeDirection)
    SetSortDirection(Direction);
  else if (Toggle)
    SetSortDirection(FSortDirection == sdAscending ? sdDescending : sdAscending);
  else
    Sort(false);
}

void TListViewSorter::RemoveIndicator(int Column)
{
  if (FImageIndexAZ == -1)
    LV_ShowSortArrow(FListView, Column, true, true);
  else
    FListView->headerItem()->setIcon(Column, QIcon());
}

// Clears every column's indicator first so only the sorted column shows one. The flag list is
// grown with ascending entries to reach the sort column before it is read. The items are sorted
// only with CallLvSort on; OnAfterSort runs either way.
void TListViewSorter::Sort(bool ToggleSortDirection)
{
  if (!FListView)
    return;
  for (int C = 0; C < FListView->columnCount(); ++C)
    RemoveIndicator(C);
  if (SortDirectionList) {
    if (SortDirectionList->Count() <= FSortColumn)
      SortDirectionList->SetSize(FSortColumn + 1, true);
    FSortDirection = SortDirectionList->GetValue(FSortColumn) ? sdAscending : sdDescending;
    if (FSortColumn == LastSortColumn && ToggleSortDirection && FToggleDirection) {
      FSortDirection = FSortDirection == sdAscending ? sdDescending : sdAscending;
      SortDirectionList->SetValue(FSortColumn, FSortDirection == sdAscending);
    }
  }
  UpdateSortArrow();
  if (FCallLvSort)
    SortListItems(FListView, FSortColumn);
  if (OnAfterSort)
    OnAfterSort(this);
}

void TListViewSorter::UpdateSortArrow()
{
  if (!FListView || FSortColumn < 0 || FSortColumn >= FListView->columnCount())
    return;
  const bool Ascending = CurrentAscending();
  if (FImageIndexAZ == -1)
    LV_ShowSortArrow(FListView, FSortColumn, Ascending, false);
  else
    FListView->headerItem()->setIcon(FSortColumn, HeaderImages.value(Ascending ? FImageIndexAZ : FImageIndexZA));
}

void TListViewSorter::RemoveSortColImg()
{
  if (FListView && FSortColumn >= 0 && FSortColumn < FListView->columnCount())
    RemoveIndicator(FSortColumn);
}

// ---------------------------------------------------------------- persistence

QString TListViewSorter::KeyPrefix() const
{
  if (!FListView)
    return QString();
  // Without a parent the prefix starts with the dot, e.g. ".List" for a list view named List.
  const QString Parent = FListView->parentWidget() ? FListView->parentWidget()->objectName() : QString();
  return Parent + QLatin1Char('.') + FListView->objectName();
}

void TListViewSorter::SaveToIni(TCustomIniFile& Ini, const QString& Section) const
{
  const QString Prefix = KeyPrefix();
  Ini.WriteInteger(Section, Prefix + QStringLiteral(".Col"), FSortColumn);
  if (SortDirectionList)
    Ini.WriteBool(Section, Prefix + QStringLiteral(".Order"), CurrentAscending());
}

void TListViewSorter::LoadFromIni(TCustomIniFile& Ini, const QString& Section) { LoadFromIni(Ini, Section, 0, true); }

void TListViewSorter::LoadFromIni(TCustomIniFile& Ini, const QString& Section, int DefaultCol, bool DefaultAscending)
{
  if (!FListView)
    return;
  const QString Prefix = KeyPrefix();
  int Col = Ini.ReadInteger(Section, Prefix + QStringLiteral(".Col"), DefaultCol);
  const bool Ascending = Ini.ReadBool(Section, Prefix + QStringLiteral(".Order"), DefaultAscending);
  // A saved column outside the current columns falls back to 0 without storing the saved direction
  // as its flag, so with per-column flags the Sort below takes column 0's own flag, not the saved
  // direction.
  if (Col < 0 || Col >= FListView->columnCount())
    Col = 0;
  else if (SortDirectionList)
    SortDirectionList->SetValueAlways(Col, Ascending, true);
  FSortDirection = Ascending ? sdAscending : sdDescending;
  LastSortColumn = -1;
  FSortColumn = Col;
  Sort(false);
}

// ---------------------------------------------------------------- incremental search

void TListViewSorter::SearchStateChanged()
{
  if (OnSearchStateChanged)
    OnSearchStateChanged(this);
}

void TListViewSorter::ShowHit(int Index, bool Beep)
{
  LV_SelNone(FListView);
  if (Index >= 0)
    LV_Select(FListView, Index);
  else if (Beep)
    QApplication::beep();
}

int TListViewSorter::SearchPart(const QString& ToSearch)
{
  SearchPartText = ToSearch;
  if (!FListView)
    return -1;
  int Found = -1;
  if (!ToSearch.isEmpty()) {
    int Start = 0;
    const QList<QTreeWidgetItem*> Selected = FListView->selectedItems();
    // After ClearSearch, with a selection and at least two rows, the search resumes below the
    // selected row, e.g. row 3 selected starts at row 4; otherwise it starts at row 0.
    if (FSearchCleared && !Selected.isEmpty() && FListView->topLevelItemCount() > 1)
      Start = FListView->indexOfTopLevelItem(Selected.first()) + 1;
    Found = LV_IndexOfPart(FListView, ToSearch, Start);
  }
  FSearchCleared = false;
  ShowHit(Found, !ToSearch.isEmpty());
  SearchPartHasHit = Found >= 0;
  SearchPartFoundIndex = Found;
  // Looking one hit ahead lets SearchPartHasNext and SearchPartFoundMinTwo report whether another
  // hit exists.
  SearchPartNextIndex = Found >= 0 ? LV_IndexOfPart(FListView, ToSearch, Found + 1) : -1;
  FSearchPartFoundMinTwo = Found >= 0 && SearchPartNextIndex >= 0;
  SearchStateChanged();
  return Found;
}

int TListViewSorter::SearchPartNext()
{
  if (FSearchCleared)
    return SearchPart(SearchPartText);
  if (!FListView || SearchPartFoundIndex < 0) {
    QApplication::beep();
    return SearchPartFoundIndex;
  }
  SearchPartFoundIndex = SearchPartNextIndex;
  if (SearchPartFoundIndex >= 0) {
    ShowHit(SearchPartFoundIndex, false);
    SearchPartNextIndex = LV_IndexOfPart(FListView, SearchPartText, SearchPartFoundIndex + 1);
    SearchStateChanged();
    return SearchPartFoundIndex;
  }
  // Past the last hit: nothing selected, a beep, then round again from the top.
  SearchPartNextIndex = -1;
  ShowHit(-1, true);
  // Wraps to a fresh search only when the last fresh search found a row; otherwise only the state
  // is reported.
  if (SearchPartHasHit)
    return SearchPart(SearchPartText);
  SearchStateChanged();
  return SearchPartFoundIndex;
}

void TListViewSorter::ClearSearch()
{
  // The search text is kept, and the cleared flag makes the next SearchPartNext search afresh from
  // it.
  SearchPartFoundIndex = -1;
  SearchPartNextIndex = -1;
  FSearchCleared = true;
  SearchStateChanged();
}
