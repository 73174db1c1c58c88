#pragma once
// A row of the report list views. Before any of its data changes it tells
// the changing handler of its list view (so a check-box toggle can be told
// from other changes), and it sorts through the list view's compare handler.

#include <QTreeWidgetItem>
#include <functional>

class QTreeWidget;

using TListItemChangingHandler = std::function<void(QTreeWidgetItem* Item)>;
// Answers below 0, 0 or above 0 as Item1 sorts before, with or after Item2.
using TListItemCompareHandler = std::function<int(QTreeWidgetItem* Item1, QTreeWidgetItem* Item2)>;

class TListItem : public QTreeWidgetItem {
public:
  using QTreeWidgetItem::QTreeWidgetItem;
  void setData(int Column, int Role, const QVariant& Value) override;
  bool operator<(const QTreeWidgetItem& Other) const override;
  QTreeWidgetItem* clone() const override;
};

// One handler of each kind per list view; an empty function removes it.
void SetListItemChangingHandler(QTreeWidget* ListView, TListItemChangingHandler Handler);
void SetListItemCompareHandler(QTreeWidget* ListView, TListItemCompareHandler Handler);
// Sorts the rows by the compare handler (the items' own order without one);
// rows that compare equal keep their order. The header is left alone.
void SortListItems(QTreeWidget* ListView, int Column);
