#pragma once
// Sorts a report list view by a column with typed comparison, shows the
// direction in the column header, remembers a direction per column, keeps
// column and direction in an INI file, and searches the item captions
// incrementally.

#include "storage/VYList.h"
#include "util/VYTypes.h"

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include <QTreeWidget>
class TCustomIniFile;

enum TSortDirection { sdAscending, sdDescending };

class TListViewSorter : public QObject {
  Q_OBJECT
public:
  using TNotifyEvent = std::function<void(TListViewSorter* Sender)>;
  // May rewrite the two texts before they are compared.
  using TBeforeCompareEvent = std::function<void(int SortColumn, QString& Value1, QString& Value2,
                                                 QTreeWidgetItem* Item1, QTreeWidgetItem* Item2)>;

  explicit TListViewSorter(QObject* Owner = nullptr);
  ~TListViewSorter() override;

  QTreeWidget* ListView() const { return FListView; }
  void SetListView(QTreeWidget* Value) { FListView = Value; }
  // With ImageIndexAZ -1 the header's own sort arrow shows the direction;
  // otherwise these images of HeaderImages are set as the sorted column's icon.
  int ImageIndexAZ() const { return FImageIndexAZ; }
  void SetImageIndexAZ(int Value) { FImageIndexAZ = Value; }
  int ImageIndexZA() const { return FImageIndexZA; }
  void SetImageIndexZA(int Value) { FImageIndexZA = Value; }
  QList<QIcon> HeaderImages;
  bool ToggleDirection() const { return FToggleDirection; }
  void SetToggleDirection(bool Value);
  TSortDirection SortDirection() const { return FSortDirection; }
  // Stores the direction (also as the current column's) and sorts.
  void SetSortDirection(TSortDirection Value);
  bool CallLvSort() const { return FCallLvSort; }
  void SetCallLvSort(bool Value) { FCallLvSort = Value; }
  int SortColumn() const { return FSortColumn; }
  bool SearchPartFoundMinTwo() const { return FSearchPartFoundMinTwo; }
  bool SearchCleared() const { return FSearchCleared; }

  TNotifyEvent OnSearchStateChanged;
  TNotifyEvent OnAfterSort;
  TBeforeCompareEvent OnBeforeCompare;

  // Typed comparison of two rows in the sort column, signed for the direction.
  int Compare(QTreeWidgetItem* Item1, QTreeWidgetItem* Item2, TContentType ContentType);
  // CompareResult for an ascending current column, else its negation.
  int Compare(int CompareResult) const;
  // A column-header click.
  void Sort(int Column);
  void Sort(bool ToggleSortDirection);
  void Sort(int Column, bool Toggle, bool ChangeDirection, TSortDirection Direction);
  void UpdateSortArrow();
  void RemoveSortColImg();

  void SaveToIni(TCustomIniFile& Ini, const QString& Section) const;
  void LoadFromIni(TCustomIniFile& Ini, const QString& Section);
  void LoadFromIni(TCustomIniFile& Ini, const QString& Section, int DefaultCol, bool DefaultAscending);

  int SearchPart(const QString& ToSearch);
  int SearchPartNext();
  void ClearSearch();
  bool SearchPartHasNext() const { return SearchPartNextIndex >= 0; }
  bool SearchPartFound() const { return SearchPartFoundIndex >= 0; }

private:
  bool CurrentAscending() const;
  void RemoveIndicator(int Column);
  void ShowHit(int Index, bool Beep);
  QString KeyPrefix() const;
  void SearchStateChanged();

  std::unique_ptr<TBooleanList> SortDirectionList;
  int LastSortColumn = -1;
  int FSortColumn = 0;
  QPointer<QTreeWidget> FListView;
  int FImageIndexAZ = -1;
  int FImageIndexZA = -1;
  bool FToggleDirection = false;
  TSortDirection FSortDirection = sdAscending;
  bool FSearchPartFoundMinTwo = false;
  bool FSearchCleared = false;
  bool FCallLvSort = true;
  int SearchPartFoundIndex = -1;
  int SearchPartNextIndex = -1;
  QString SearchPartText;
  bool SearchPartHasHit = false;
};
