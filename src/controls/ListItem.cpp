/*
 * Keeps per-list-view handlers in a hidden child object named mvtListItemHooks. TListItem rows
 * consult that object before each data change and when the view compares rows. The object is
 * looked up by name and created on first registration. It dies with the view because it is the
 * view's child.
 */
#include "controls/ListItem.h"

#include <QTreeWidget>

namespace {
// Holds the handlers of one list view; a child of it, so it goes with it.
class TListItemHooks : public QObject {
public:
  explicit TListItemHooks(QTreeWidget* ListView) : QObject(ListView) { setObjectName(Name()); }
  static QString Name() { return QStringLiteral("mvtListItemHooks"); }
  static TListItemHooks* Of(const QTreeWidget* ListView, bool Create)
  {
    if (!ListView)
      return nullptr;
    // The cast relies on no other direct child of the view carrying this object name.
    auto* Hooks = static_cast<TListItemHooks*>(ListView->findChild<QObject*>(Name(), Qt::FindDirectChildrenOnly));
    if (!Hooks && Create)
      Hooks = new TListItemHooks(const_cast<QTreeWidget*>(ListView));
    return Hooks;
  }
  TListItemChangingHandler Changing;
  TListItemCompareHandler Compare;
};
}

void TListItem::setData(int Column, int Role, const QVariant& Value)
{
  // The lookup never creates the object. Rows in a view without handlers, or in no view at all,
  // behave like plain items. The handler runs before the base call, so it still sees the old data.
  if (TListItemHooks* Hooks = TListItemHooks::Of(treeWidget(), false); Hooks && Hooks->Changing)
    Hooks->Changing(this);
  QTreeWidgetItem::setData(Column, Role, Value);
}

bool TListItem::operator<(const QTreeWidgetItem& Other) const
{
  if (TListItemHooks* Hooks = TListItemHooks::Of(treeWidget(), false); Hooks && Hooks->Compare)
    return Hooks->Compare(const_cast<TListItem*>(this), const_cast<QTreeWidgetItem*>(&Other)) < 0;
  return QTreeWidgetItem::operator<(Other);
}

// Cloning as a TListItem keeps the copy on the handler paths.
QTreeWidgetItem* TListItem::clone() const { return new TListItem(*this); }

void SetListItemChangingHandler(QTreeWidget* ListView, TListItemChangingHandler Handler)
{
  TListItemHooks::Of(ListView, true)->Changing = std::move(Handler);
}

void SetListItemCompareHandler(QTreeWidget* ListView, TListItemCompareHandler Handler)
{
  TListItemHooks::Of(ListView, true)->Compare = std::move(Handler);
}

void SortListItems(QTreeWidget* ListView, int Column)
{
  // A column outside the view's range falls back to column 0.
  if (Column < 0 || Column >= ListView->columnCount())
    Column = 0;
  // The model's own sort is stable and, unlike the view's, leaves the header's indicator alone.
  ListView->model()->sort(Column, Qt::AscendingOrder);
}
