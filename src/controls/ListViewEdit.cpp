/*
 * Drives the edit workflow of a list view whose rows are edited in a separate form. Every
 * selection change goes through SelectItem, which first asks about saving pending changes.
 * SelectItem then starts a 100 ms single-shot timer. TimerExpired loads the row through
 * OnSelectItem or starts a new entry through OnNew, and the OnEnable* callbacks switch the post,
 * cancel and delete buttons. While a handler loads data, CallWithoutSetChanged suppresses
 * SetChanged. TimerSelItem, LastSelected, ErrorItem and LastSelection point into the view, so
 * Forget or ForgetAll must clear them before rows are deleted or the view is cleared. SetListView
 * must come first, since most operations throw EAssertionFailed without a list view.
 */
#include "controls/ListViewEdit.h"

#include "controls/ListItem.h"
#include "controls/ListViewSorter.h"
#include "controls/VYUtilWin.h"
#include "util/VYMessages.h"
#include "util/VYUtil.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTreeWidget>

namespace {
// Runs its function when the scope ends, also on the way out of an exception.
template <class F>
class TFinally {
public:
  explicit TFinally(F Func) : FFunc(std::move(Func)) {}
  ~TFinally() { FFunc(); }
  // The guard can be neither copied nor moved, so its function runs exactly once.
  Q_DISABLE_COPY_MOVE(TFinally)

private:
  F FFunc;
};

const QString CloneUnpostedMsg =
    QStringLiteral("Bitte speichern oder verwerfen Sie zuerst die Änderungen am ausgewählten Eintrag.");
}

TListViewEdit::TListViewEdit(QObject* Owner) : QObject(Owner)
{
  NewOrSelTimer.setSingleShot(true);
  // SelectItem stops the timer and StartAction restarts it, so a burst of selection changes leads
  // to one load for the last of them.
  NewOrSelTimer.setInterval(100);
  connect(&NewOrSelTimer, &QTimer::timeout, this, &TListViewEdit::TimerExpired);
  InitVars();
}

TListViewEdit::~TListViewEdit()
{
  NewOrSelTimer.stop();
  // The view may outlive this object, so the handler that points back here is removed from it.
  if (FListView)
    SetListItemChangingHandler(FListView, nullptr);
}

void TListViewEdit::SetListView(QTreeWidget* Value)
{
  if (FListView == Value)
    return;
  if (FListView)
    SetListItemChangingHandler(FListView, nullptr);
  FListView = Value;
  // The remembered items belong to the old view.
  ForgetAll();
  if (FListView)
    SetListItemChangingHandler(FListView, [Self = QPointer<TListViewEdit>(this)](QTreeWidgetItem* Item) {
      // The weak pointer skips the call once this object is gone.
      if (Self)
        Self->ItemWasChecked(Item);
    });
}

void TListViewEdit::RequireListView(const char* Operation) const
{
  if (!FListView)
    throw EAssertionFailed(
        QStringLiteral("TListViewEdit.%1: ListView ist nicht gesetzt").arg(QLatin1String(Operation)));
}

void TListViewEdit::InitVars()
{
  // FChanged and FChangedAnyTime are not touched here. ChangedAllFalse resets those.
  FAllowSetChanged = true;
  FEnabled = true;
  FirstItemsCountChanged = true;
  IsNew = false;
  Error = false;
  NewCalledByUser = false;
  SearchAllAdded = false;
  AlwaysSelect = false;
  ForgetAll();
}

void TListViewEdit::Forget(QTreeWidgetItem* Item)
{
  if (TimerSelItem == Item)
    TimerSelItem = nullptr;
  if (LastSelected == Item)
    LastSelected = nullptr;
  if (ErrorItem == Item)
    ErrorItem = nullptr;
  // Every occurrence of the item is dropped, not just the first.
  TListItemRefList Kept;
  for (int I = 0; I < LastSelection.Count(); ++I)
    if (LastSelection[I] != Item)
      Kept.Add(LastSelection[I]);
  LastSelection = Kept;
}

void TListViewEdit::ForgetAll()
{
  TimerSelItem = nullptr;
  LastSelected = nullptr;
  ErrorItem = nullptr;
  LastSelection.Clear();
}

QTreeWidgetItem* TListViewEdit::FirstSelected() const
{
  if (!FListView)
    return nullptr;
  // This is the first selected top-level row in list order, not the current item.
  for (int I = 0; I < FListView->topLevelItemCount(); ++I)
    if (FListView->topLevelItem(I)->isSelected())
      return FListView->topLevelItem(I);
  return nullptr;
}

int TListViewEdit::ItemCount() const { return FListView ? FListView->topLevelItemCount() : 0; }

void TListViewEdit::ItemsCountChanged(int ItemNr)
{
  // ItemNr -1 stands for a new entry or no selection.
  if (OnItemsCountChanged)
    OnItemsCountChanged(this, ItemNr, ItemCount());
}

void TListViewEdit::EnablePost(bool DoIt) const
{
  if (OnEnablePost)
    OnEnablePost(const_cast<TListViewEdit*>(this), DoIt);
}

void TListViewEdit::EnableCancel(bool DoIt) const
{
  if (OnEnableCancel)
    OnEnableCancel(const_cast<TListViewEdit*>(this), DoIt);
}

void TListViewEdit::EnableDelete(bool DoIt) const
{
  if (OnEnableDelete)
    OnEnableDelete(const_cast<TListViewEdit*>(this), DoIt);
}

void TListViewEdit::CallWithoutSetChanged(const std::function<void()>& Handler)
{
  FAllowSetChanged = false;
  // The flag comes back even when the handler throws.
  TFinally Restore([this] { FAllowSetChanged = true; });
  Handler();
}

// ---------------------------------------------------------------- check tracking

void TListViewEdit::ItemWasChecked(QTreeWidgetItem* Item)
{
  if (Item)
    CheckedOld = Item->checkState(0) == Qt::Checked;
}

bool TListViewEdit::CheckedChanged(QTreeWidgetItem* Item) const
{
  // A call made after the change reveals whether that change toggled the check box.
  return Item && (Item->checkState(0) == Qt::Checked) != CheckedOld;
}

// ---------------------------------------------------------------- selection and the debounce timer

void TListViewEdit::SetChanged(bool Value)
{
  // The list view is required even while changes are suppressed.
  RequireListView("Changed");
  if (!FAllowSetChanged)
    return;
  FChanged = Value;
  // Setting false never disables buttons. Only true enables post, and also cancel when a row is
  // selected.
  if (Value) {
    EnablePost(true);
    if (FirstSelected())
      EnableCancel(true);
  }
}

void TListViewEdit::ChangedAllFalse()
{
  SetChanged(false);
  FChangedAnyTime = false;
}

void TListViewEdit::StartAction(bool AsNew, QTreeWidgetItem* Item)
{
  IsNew = AsNew;
  // A later call before expiry overwrites both the mode and the item.
  TimerSelItem = Item;
  NewOrSelTimer.start();
}

void TListViewEdit::SelectItem(QTreeWidgetItem* Item, bool Selected)
{
  RequireListView("SelectItem");
  if (FirstItemsCountChanged) {
    FirstItemsCountChanged = false;
    // The count is reported once, on the first selection notification.
    ItemsCountChanged(-1);
  }
  NewOrSelTimer.stop();
  if (QCoreApplication::closingDown() || !FEnabled)
    return;
  // After a refused post, the next notification that selects something is swallowed and clears the
  // error. Deselect notifications keep the error.
  if (Error) {
    if (Selected)
      Error = false;
    return;
  }
  // With AllowCancel false, this fails only when saving was chosen and OnPostCheck refused it.
  if (!PostAskIfChanged(Item, false)) {
    Error = true;
    ErrorItem = Item;
    return;
  }
  QTreeWidgetItem* First = FirstSelected();
  if ((Selected && Item) || First) {
    // A deselect notification, or a null item, falls back to the first row still selected.
    // Example: a notification that row A lost its selection while B stays selected loads B.
    if (First && (!Selected || !Item))
      Item = First;
    // The row already pending or loaded is skipped unless Cancel forces a reload through
    // AlwaysSelect.
    if (Item != TimerSelItem || AlwaysSelect)
      StartAction(false, Item);
  } else if (OnNew)
    StartAction(true, nullptr);
  LastSelected = Selected ? Item : nullptr;
  SelectedItemsChanged();
  // The field is set directly, so the buttons keep the state chosen above.
  FChanged = false;
}

void TListViewEdit::SelectedItemsChanged()
{
  LastSelection.Clear();
  for (int I = 0; I < FListView->topLevelItemCount(); ++I)
    if (FListView->topLevelItem(I)->isSelected())
      LastSelection.Add(FListView->topLevelItem(I));
}

void TListViewEdit::TimerExpired()
{
  NewOrSelTimer.stop();
  if (!FListView)
    return;
  // The flag is reset on every exit, so only the OnNew call that follows New sees true.
  TFinally Reset([this] { NewCalledByUser = false; });
  if (IsNew) {
    // A row selected since the timer started cancels the new entry.
    if (FirstSelected())
      return;
    if (OnNew)
      CallWithoutSetChanged([this] { OnNew(this, NewCalledByUser); });
    ItemsCountChanged(-1);
    EnablePost(true);
    EnableCancel(false);
    EnableDelete(false);
    return;
  }
  // The item may have left the list since the timer started.
  const int Index = FListView->indexOfTopLevelItem(TimerSelItem);
  if (Index < 0)
    return;
  if (OnSelectItem)
    CallWithoutSetChanged([this] { OnSelectItem(this, TimerSelItem); });
  // The position is shown one-based.
  ItemsCountChanged(Index + 1);
  EnablePost(false);
  EnableCancel(false);
  EnableDelete(true);
}

void TListViewEdit::SelectItemInit()
{
  NewOrSelTimer.stop();
  InitVars();
  ChangedAllFalse();
  // With nothing selected and OnNew set, this ends in a fresh new entry. Otherwise it loads the
  // first selected row.
  SelectItem(nullptr, false);
}

void TListViewEdit::SelectItemInitDef()
{
  QTreeWidgetItem* Item = FirstSelected();
  SelectItem(Item, Item != nullptr);
}

// ---------------------------------------------------------------- post, cancel, new

bool TListViewEdit::PostAskIfChanged(bool AllowCancel)
{
  if (!FChanged)
    return true;
  return PostAskIfChanged(FirstSelected(), AllowCancel);
}

bool TListViewEdit::PostAskIfChanged(QTreeWidgetItem* Item, bool AllowCancel)
{
  if (!FChanged || !FEnabled)
    return true;
  bool DoIt = true, Cancel = false;
  if (OnPostQuery)
    OnPostQuery(this, Item, DoIt, Cancel, AllowCancel);
  if (DoIt)
    return PostIntern(true, false);
  const bool Stop = AllowCancel && Cancel;
  // Not saving without a stop means discarding. Example: DoIt false, Cancel true, AllowCancel
  // false calls OnCancel and returns true.
  if (OnCancel && !Stop)
    OnCancel(this, Item);
  return !Stop;
}

bool TListViewEdit::Post() { return PostIntern(true, false); }

bool TListViewEdit::PostAsNew() { return PostIntern(true, true); }

bool TListViewEdit::PostIntern(bool SelectSavedItem, bool SaveAsNewItem)
{
  RequireListView("Post");
  bool CheckOK = true;
  if (OnPostCheck)
    OnPostCheck(this, LastSelected, CheckOK);
  if (!CheckOK)
    return false;
  FChangedAnyTime = true;
  SetChanged(false);
  if (!LastSelected || SaveAsNewItem) {
    auto* Item = new TListItem;
    // The row joins the view before OnPost, so the handler fills a row that is already in place.
    FListView->addTopLevelItem(Item);
    if (OnPost)
      OnPost(this, Item);
    TListItemRefList Saved;
    Saved.Add(Item);
    if (OnPostMulti)
      OnPostMulti(this, Saved);
    if (SelectSavedItem)
      LV_Select(FListView, FListView->indexOfTopLevelItem(Item));
  } else {
    // A multi-selection is saved as a whole.
    if (LastSelection.Count() == 0)
      LastSelection.Add(LastSelected);
    if (OnPost)
      OnPost(this, LastSelection[0]);
    if (OnPostMulti)
      OnPostMulti(this, LastSelection);
  }
  EnablePost(false);
  EnableCancel(false);
  EnableDelete(FirstSelected() != nullptr);
  return true;
}

void TListViewEdit::Cancel()
{
  RequireListView("Cancel");
  QTreeWidgetItem* Item = FirstSelected();
  bool DoIt = true;
  if (OnBeforeCancel)
    OnBeforeCancel(this, Item, DoIt);
  if (!DoIt)
    return;
  // The flag is cleared first, so SelectItem does not ask about saving the edits being cancelled.
  SetChanged(false);
  {
    AlwaysSelect = true;
    TFinally Reset([this] { AlwaysSelect = false; });
    // AlwaysSelect makes SelectItem restart the timer for the same row, so its stored data is
    // loaded again.
    SelectItem(Item, Item != nullptr);
  }
  if (OnCancel)
    OnCancel(this, Item);
}

void TListViewEdit::New()
{
  RequireListView("New");
  NewCalledByUser = true;
  if (FirstSelected()) {
    // Clearing the current index as well leaves no current row behind the cleared selection.
    FListView->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    FListView->clearSelection();  // the list's own notification reaches SelectItem
  } else
    SelectItem(nullptr, false);
}

// ---------------------------------------------------------------- delete and clone

void TListViewEdit::Delete()
{
  RequireListView("Delete");
  // Single and no-selection modes always delete one row, even if code selected more.
  const bool Multi = FListView->selectionMode() != QAbstractItemView::SingleSelection &&
                     FListView->selectionMode() != QAbstractItemView::NoSelection &&
                     FListView->selectedItems().count() > 1;
  if (Multi) {
    bool DoIt = true;
    if (OnDeleteQuery)
      OnDeleteQuery(this, nullptr, DoIt);
    if (DoIt) {
      bool Deleted = false;
      {
        // Signals stay blocked so that each removal sends no selection notification. One
        // itemSelectionChanged follows in the guard, also after an exception.
        const bool WasBlocked = FListView->blockSignals(true);
        FListView->setUpdatesEnabled(false);
        TFinally Restore([&] {
          FListView->setUpdatesEnabled(true);
          FListView->blockSignals(WasBlocked);
          emit FListView->itemSelectionChanged();
        });
        // Walking backwards keeps the indexes of the rows not yet visited valid.
        for (int I = FListView->topLevelItemCount() - 1; I >= 0; --I) {
          QTreeWidgetItem* Item = FListView->topLevelItem(I);
          if (!Item->isSelected())
            continue;
          if (OnDelete)
            OnDelete(this, Item);
          // Forgetting must come before the delete, or the remembered pointers would dangle.
          Forget(Item);
          delete FListView->takeTopLevelItem(I);
          Deleted = true;
          if (OnAfterDelete)
            OnAfterDelete(this);
        }
      }
      if (Deleted)
        FChangedAnyTime = true;
    }
  } else if (QTreeWidgetItem* Item = FirstSelected()) {
    bool DoIt = true;
    if (OnDeleteQuery)
      OnDeleteQuery(this, Item, DoIt);
    if (DoIt) {
      // Pending edits of the row are dropped without asking.
      SetChanged(false);
      if (OnDelete)
        OnDelete(this, Item);
      Forget(Item);
      LV_DelItem(FListView, FListView->indexOfTopLevelItem(Item), false);
      if (OnAfterDelete)
        OnAfterDelete(this);
      FChangedAnyTime = true;
    }
  }
  QTreeWidgetItem* Now = FirstSelected();
  ItemsCountChanged(Now ? FListView->indexOfTopLevelItem(Now) : -1);
}

void TListViewEdit::Clone(QTreeWidgetItem* Item)
{
  if (!Item || !OnClone || !FListView || !PostAskIfChanged(false))
    return;
  // The flag is still set only when the query chose to discard. The clone is then refused with a
  // warning.
  if (FChanged) {
    VYMessageBox(CloneUnpostedMsg, TMsgIcon::Warning, TMsgButtons::Ok);
    return;
  }
  FListView->setUpdatesEnabled(false);
  TFinally Restore([this] { FListView->setUpdatesEnabled(true); });
  QTreeWidgetItem* NewItem = Item->clone();
  // The copy is placed right after its source before OnClone runs. On a veto or an exception it is
  // deleted again, which also removes it from the view.
  FListView->insertTopLevelItem(FListView->indexOfTopLevelItem(Item) + 1, NewItem);
  bool DoIt = true;
  try {
    OnClone(this, Item, NewItem, DoIt);
  } catch (...) {
    delete NewItem;
    throw;
  }
  if (DoIt)
    FChangedAnyTime = true;
  else
    delete NewItem;
}

bool TListViewEdit::IsUnique(int ItemIndexOfKey, QTreeWidgetItem* Item) const
{
  // A key not found (-1) is unique. Otherwise it is unique only where found at Item's own row.
  // Example: key at row 3 and Item at row 3 gives true.
  return ItemIndexOfKey < 0 || (Item && FListView && ItemIndexOfKey == FListView->indexOfTopLevelItem(Item));
}

bool TListViewEdit::DeleteQueryMsg(const QString& SingularName, const QString& PluralName, QTreeWidgetItem* Item) const
{
  const int Count = FListView ? int(FListView->selectedItems().count()) : 0;
  QString Subject;
  // Exactly one selected row names its first-column text. Any other count, including 0, gives the
  // count followed by PluralName.
  if (Count == 1) {
    QTreeWidgetItem* Shown = Item ? Item : FirstSelected();
    Subject = SingularName + QStringLiteral(" \"") + (Shown ? Shown->text(0) : QString()) + QLatin1Char('"');
  } else
    Subject = QString::number(Count) + QLatin1Char(' ') + PluralName;
  return VYMessageBox(Subject + QStringLiteral(" aus Liste löschen?"), TMsgIcon::Question, TMsgButtons::YesNo) ==
         TMsgResult::Yes;
}

// ---------------------------------------------------------------- search and fill

bool TListViewEdit::Search(const QString& ToSearch)
{
  RequireListView("Search");
  // Pending changes are offered for saving without a way to stop. Whatever is left unsaved is then
  // dropped.
  PostAskIfChanged(false);
  SetChanged(false);
  NewCalledByUser = false;
  // The editor switches to a new entry once the timer expires.
  StartAction(true, nullptr);
  if (!ToSearch.isEmpty()) {
    SearchAllAdded = false;
    Fill(ToSearch);
    return FListView->topLevelItemCount() > 0;
  }
  // An empty search fills the whole list only the first time. A non-empty search re-arms that. The
  // result of an empty search is always false.
  if (!SearchAllAdded) {
    SearchAllAdded = true;
    Fill(QString());
  }
  return false;
}

void TListViewEdit::ResortAndEndUpdate()
{
  if (FListViewSorter)
    FListViewSorter->Sort(false);
  FListView->setUpdatesEnabled(true);
}

void TListViewEdit::Fill(const QString& ToSearch)
{
  {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    FListView->setUpdatesEnabled(false);
    // The guard resorts, re-enables updates and restores the cursor even when OnSearchAddFound
    // throws.
    TFinally Restore([this] {
      ResortAndEndUpdate();
      QGuiApplication::restoreOverrideCursor();
    });
    ForgetAll();
    FListView->clear();
    if (OnSearchAddFound)
      OnSearchAddFound(this, ToSearch);
  }
  // A single hit is selected and loaded at once, without waiting for the timer.
  if (FListView->topLevelItemCount() == 1) {
    QTreeWidgetItem* Item = FListView->topLevelItem(0);
    LV_Select(FListView, 0);
    if (OnSelectItem)
      CallWithoutSetChanged([this, Item] { OnSelectItem(this, Item); });
  } else
    ItemsCountChanged(-1);
}

void TListViewEdit::AddAll()
{
  RequireListView("AddAll");
  FListView->setUpdatesEnabled(false);
  TFinally Restore([this] { ResortAndEndUpdate(); });
  ForgetAll();
  FListView->clear();
  if (OnSearchAddFound)
    OnSearchAddFound(this, QString());
}

void TListViewEdit::SearchAll() { AddAll(); }

// ---------------------------------------------------------------- position texts

QString TListViewEdit::FormatItemsCount(int SelecedItemNr, int ItemsCount)
{
  // Example: -1 and 12 give "Neu / 12", while 3 and 12 give "3 / 12".
  return (SelecedItemNr == -1 ? QStringLiteral("Neu") : QString::number(SelecedItemNr)) + QStringLiteral(" / ") +
         QString::number(ItemsCount);
}

QString TListViewEdit::FormatItemsCount(int SelecedItemNr, int ItemsCount, const QString& ItemNameSingular,
                                        const QString& ItemNamePlural, const QString& ItemNameNew,
                                        QString& MultiSelInfo) const
{
  MultiSelInfo.clear();
  // A negative number means a new entry. One selected row gives "<singular> 3 von 12". Several
  // fill MultiSelInfo and count the selection against the total.
  if (SelecedItemNr < 0)
    return ItemNameNew;
  const int Selected = FListView ? int(FListView->selectedItems().count()) : 0;
  if (Selected == 0)
    return PluralCaption(ItemsCount, ItemNameSingular, ItemNamePlural, false);
  if (Selected == 1)
    return QStringLiteral("%1 %2 von %3").arg(ItemNameSingular).arg(SelecedItemNr).arg(ItemsCount);
  MultiSelInfo = QStringLiteral("Geänderte Einstellungen wirken sich auf %1 %2 aus.").arg(Selected).arg(ItemNamePlural);
  return QStringLiteral("%1 von %2")
      .arg(PluralCaption(Selected, ItemNameSingular, ItemNamePlural, false))
      .arg(ItemsCount);
}
