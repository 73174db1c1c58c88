#pragma once
// Edit controller for a master/detail window: the report list view is the
// master, editors elsewhere on the window hold the selected item's details.
// It loads the editors 100 ms after the last of a burst of selection changes,
// asks whether unposted edits are to be posted before the selection moves,
// posts, cancels, creates, clones and deletes items, refills the list through
// a search event, formats position texts, and tells a check-box toggle from
// the other changes of an item.
//
// The owner calls SelectItemInitDef (or SelectItem) from the list view's
// itemSelectionChanged signal. Rows must be TListItem for the check tracking:
// they report a change before it happens (ItemWasChecked is called then), and
// the owner asks CheckedChanged in its itemChanged handler.

#include "controls/ListViewSorter.h"
#include "storage/VYList.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

#include <QTreeWidget>

class TListViewEdit : public QObject {
  Q_OBJECT
public:
  using TNotifyEvent = std::function<void(TListViewEdit* Sender)>;
  using TListItemEvent = std::function<void(TListViewEdit* Sender, QTreeWidgetItem* Item)>;
  using TListItemsEvent = std::function<void(TListViewEdit* Sender, const TListItemRefList& Items)>;
  using TListItemQueryEvent = std::function<void(TListViewEdit* Sender, QTreeWidgetItem* Item, bool& DoIt)>;
  using TListItemCloneEvent =
      std::function<void(TListViewEdit* Sender, QTreeWidgetItem* SourceItem, QTreeWidgetItem* NewItem, bool& DoIt)>;
  using TListItemQueryCancelEvent =
      std::function<void(TListViewEdit* Sender, QTreeWidgetItem* Item, bool& DoIt, bool& Cancel, bool AllowCancel)>;
  using TNewItemEvent = std::function<void(TListViewEdit* Sender, bool CalledByUser)>;
  using TSearchEvent = std::function<void(TListViewEdit* Sender, const QString& ToSearch)>;
  using TItemsCountEvent = std::function<void(TListViewEdit* Sender, int ItemNr, int ItemsCount)>;
  using TBoolEvent = std::function<void(TListViewEdit* Sender, bool DoIt)>;

  explicit TListViewEdit(QObject* Owner = nullptr);
  ~TListViewEdit() override;

  QTreeWidget* ListView() const { return FListView; }
  void SetListView(QTreeWidget* Value);
  TListViewSorter* ListViewSorter() const { return FListViewSorter; }
  void SetListViewSorter(TListViewSorter* Value) { FListViewSorter = Value; }
  bool AllowSetChanged() const { return FAllowSetChanged; }
  void SetAllowSetChanged(bool Value) { FAllowSetChanged = Value; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  bool Changed() const { return FChanged; }
  // Ignored while AllowSetChanged is off (the editors are being filled).
  void SetChanged(bool Value);
  bool ChangedAnyTime() const { return FChangedAnyTime; }
  void SetChangedAnyTime(bool Value) { FChangedAnyTime = Value; }
  bool ItemIsNew() const { return IsNew; }
  // The debounce timer, for tests that need to know whether a load is pending.
  const QTimer& SelectTimer() const { return NewOrSelTimer; }

  void ItemWasChecked(QTreeWidgetItem* Item);
  bool CheckedChanged(QTreeWidgetItem* Item) const;
  void SelectItem(QTreeWidgetItem* Item, bool Selected);
  void SelectItemInit();
  void SelectItemInitDef();
  void New();
  bool Post();
  bool PostAsNew();
  void Cancel();
  void Delete();
  void Clone(QTreeWidgetItem* Item);
  bool PostAskIfChanged(bool AllowCancel);
  void ChangedAllFalse();
  bool IsUnique(int ItemIndexOfKey, QTreeWidgetItem* Item) const;
  bool DeleteQueryMsg(const QString& SingularName, const QString& PluralName, QTreeWidgetItem* Item) const;
  bool Search(const QString& ToSearch);
  void SearchAll();
  void AddAll();
  void SearchNotAllAdded() { SearchAllAdded = false; }
  static QString FormatItemsCount(int SelecedItemNr, int ItemsCount);
  QString FormatItemsCount(int SelecedItemNr, int ItemsCount, const QString& ItemNameSingular,
                           const QString& ItemNamePlural, const QString& ItemNameNew, QString& MultiSelInfo) const;

  TListItemEvent OnCancel, OnDelete, OnPost, OnSelectItem;
  TListItemsEvent OnPostMulti;
  TListItemQueryEvent OnDeleteQuery, OnPostCheck, OnBeforeCancel;
  TListItemQueryCancelEvent OnPostQuery;
  TBoolEvent OnEnableCancel, OnEnableDelete, OnEnablePost;
  TNewItemEvent OnNew;
  TListItemCloneEvent OnClone;
  TSearchEvent OnSearchAddFound;
  TItemsCountEvent OnItemsCountChanged;
  TNotifyEvent OnAfterDelete;

private:
  void InitVars();
  void TimerExpired();
  void StartAction(bool AsNew, QTreeWidgetItem* Item);
  bool PostAskIfChanged(QTreeWidgetItem* Item, bool AllowCancel);
  bool PostIntern(bool SelectSavedItem, bool SaveAsNewItem);
  void Fill(const QString& ToSearch);
  void ResortAndEndUpdate();
  void SelectedItemsChanged();
  void Forget(QTreeWidgetItem* Item);
  void ForgetAll();
  QTreeWidgetItem* FirstSelected() const;
  int ItemCount() const;
  void ItemsCountChanged(int ItemNr);
  void EnablePost(bool DoIt) const;
  void EnableCancel(bool DoIt) const;
  void EnableDelete(bool DoIt) const;
  void CallWithoutSetChanged(const std::function<void()>& Handler);
  void RequireListView(const char* Operation) const;

  QPointer<QTreeWidget> FListView;
  bool FChanged = false;
  bool FChangedAnyTime = false;
  bool FAllowSetChanged = true;
  bool FEnabled = true;
  QPointer<TListViewSorter> FListViewSorter;
  bool IsNew = false;
  QTreeWidgetItem* TimerSelItem = nullptr;
  QTreeWidgetItem* LastSelected = nullptr;
  TListItemRefList LastSelection;
  QTimer NewOrSelTimer;
  bool Error = false;
  bool CheckedOld = false;
  QTreeWidgetItem* ErrorItem = nullptr;
  bool NewCalledByUser = false;
  bool SearchAllAdded = false;
  bool AlwaysSelect = false;
  bool FirstItemsCountChanged = true;
};
