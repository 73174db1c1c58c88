// List views (report-style QTreeWidgets with check boxes) and up-down controls.
#include "controls/VYUtilWin.h"

#include "controls/UpDown.h"
#include "util/VYMessages.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>
#include <algorithm>

namespace {
void SetChecks(QTreeWidget* ListView, bool SelectedOnly, Qt::CheckState To)
{
  for (int I = 0; I < ListView->topLevelItemCount(); ++I) {
    QTreeWidgetItem* Item = ListView->topLevelItem(I);
    // Looks only at top-level items and column 0, and writes only items whose state differs.
    if ((!SelectedOnly || Item->isSelected()) && Item->checkState(0) != To)
      Item->setCheckState(0, To);
  }
}
}

// ---------------------------------------------------------------- up-down controls

void UD_SetPosition(TUpDown* UpDown, int Position)
{
  UpDown->SetPosition(Position);
  // The text shows the position clamped to Min..Max, whatever SetPosition stored.
  const int Clamped = std::max(UpDown->Min(), std::min(UpDown->Max(), Position));
  QWidget* Associate = UpDown->Associate();
  if (auto* Edit = qobject_cast<QLineEdit*>(Associate))
    Edit->setText(UpDown->PositionText(Clamped));
  else if (!qobject_cast<QComboBox*>(Associate))
    throw EAssertionFailed(QStringLiteral("UD_SetPosition(") + UpDown->objectName() +
                           QStringLiteral(") hat kein TEdit/TComboBox als Associate!"));
}

// Writes the up-down's position back into its edit or combo box when the text differs; returns
// true only when the text was changed.
bool UD_EditExit(TUpDown* UpDown)
{
  const QString Pos = QString::number(UpDown->Position());
  if (auto* Edit = qobject_cast<QLineEdit*>(UpDown->Associate())) {
    if (Edit->text() == Pos)
      return false;
    Edit->setText(Pos);
    return true;
  }
  if (auto* Combo = qobject_cast<QComboBox*>(UpDown->Associate())) {
    if (Combo->currentText() == Pos)
      return false;
    Combo->setCurrentText(Pos);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- list views

QObject* LV_ItemData(const QTreeWidgetItem* Item)
{
  return Item ? Item->data(0, LV_DataRole).value<QObject*>() : nullptr;
}

void LV_SetItemData(QTreeWidgetItem* Item, QObject* Data) { Item->setData(0, LV_DataRole, QVariant::fromValue(Data)); }

int LV_CheckCount(QTreeWidget* ListView)
{
  int Count = 0;
  // Only fully checked items count; a partially checked one adds nothing.
  for (int I = 0; I < ListView->topLevelItemCount(); ++I)
    Count += ListView->topLevelItem(I)->checkState(0) == Qt::Checked;
  return Count;
}

void LV_CheckAll(QTreeWidget* ListView, bool SelectedOnly) { SetChecks(ListView, SelectedOnly, Qt::Checked); }

void LV_CheckNone(QTreeWidget* ListView, bool SelectedOnly) { SetChecks(ListView, SelectedOnly, Qt::Unchecked); }

void LV_SelNone(QTreeWidget* ListView)
{
  if (ListView->selectedItems().isEmpty())
    return;
  ListView->setUpdatesEnabled(false);
  // Signals from the view and its selection model are blocked during the clear, restoring whatever
  // blocking was there before. This gives one itemSelectionChanged at the end instead of one per
  // deselected item; with nothing selected, nothing is emitted.
  const bool ViewBlocked = ListView->blockSignals(true);
  const bool ModelBlocked = ListView->selectionModel()->blockSignals(true);
  ListView->clearSelection();
  ListView->selectionModel()->blockSignals(ModelBlocked);
  ListView->blockSignals(ViewBlocked);
  ListView->setUpdatesEnabled(true);
  ListView->viewport()->update();
  emit ListView->itemSelectionChanged();
}

void LV_Select(QTreeWidget* ListView, int Index)
{
  QTreeWidgetItem* Item = ListView->topLevelItem(Index);
  if (!Item)
    return;
  // Single selection replaces the selection; other modes add the item to it. An index out of range
  // selects nothing.
  const auto Command = ListView->selectionMode() == QAbstractItemView::SingleSelection
                           ? QItemSelectionModel::ClearAndSelect
                           : QItemSelectionModel::Select;
  ListView->setCurrentItem(Item, 0, Command | QItemSelectionModel::Rows);
  ListView->scrollToItem(Item, QAbstractItemView::EnsureVisible);
}

void LV_SelectThisOrPrev(QTreeWidget* ListView, int Index)
{
  const int Count = ListView->topLevelItemCount();
  if (Count == 0)
    return;
  // An index outside the list selects the last item. Example: after deleting item 4 of 5, Count is
  // 4, so item 3 is selected.
  LV_Select(ListView, Index >= 0 && Index < Count ? Index : Count - 1);
}

bool LV_DelItem(QTreeWidget* ListView, int Index, bool Confirm, bool FreeData)
{
  return LV_DelItemEx(ListView, Index, Confirm, nullptr, nullptr, FreeData) == 0;
}

int LV_DelItemEx(QTreeWidget* ListView, int Index, bool Confirm, const TLVDelItemFunc& DelItemFunc, void* UserData,
                 bool FreeData)
{
  // Returns 3 for a missing item or a declined confirmation, 2 when the callback refuses, and 0
  // after deleting.
  QTreeWidgetItem* Item = Index >= 0 ? ListView->topLevelItem(Index) : nullptr;
  if (!Item)
    return 3;
  if (Confirm && VYMessageBox(QStringLiteral("Eintrag \"%1\" aus der Liste löschen?").arg(Item->text(0)),
                              TMsgIcon::Question, TMsgButtons::YesNo) != TMsgResult::Yes)
    return 3;
  if (DelItemFunc && !DelItemFunc(Item, UserData))
    return 2;
  // The attached data object is deleted before the item that holds it.
  if (FreeData)
    delete LV_ItemData(Item);
  delete ListView->takeTopLevelItem(Index);
  LV_SelectThisOrPrev(ListView, Index);
  return 0;
}

int LV_IndexOfPart(QTreeWidget* ListView, const QString& Caption, int StartAtItem)
{
  if (Caption.isEmpty())
    return -1;
  // A case-insensitive substring match on column 0, starting at StartAtItem, with a negative start
  // treated as 0.
  for (int I = std::max(StartAtItem, 0); I < ListView->topLevelItemCount(); ++I)
    if (ListView->topLevelItem(I)->text(0).contains(Caption, Qt::CaseInsensitive))
      return I;
  return -1;
}

void LV_ShowSortArrow(QTreeWidget* ListView, int Column, bool Up, bool RemoveIndicator)
{
  QHeaderView* Header = ListView->header();
  if (RemoveIndicator) {
    // Removes the arrow only if this column carries it; section -1 clears it.
    if (Header->sortIndicatorSection() == Column)
      Header->setSortIndicator(-1, Header->sortIndicatorOrder());
    return;
  }
  Header->setSortIndicatorShown(true);
  Header->setSortIndicator(Column, Up ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void LV_MaximizeColumn(QTreeWidget* ListView, int ColumnNo, bool DoIt)
{
  const int Count = ListView->columnCount();
  if (!DoIt || ColumnNo < 0 || ColumnNo >= Count)
    return;
  int Sum = 0;
  for (int I = 0; I < Count; ++I)
    Sum += ListView->columnWidth(I);
  // The column gets the client width minus the other columns. Example: with a client of 500 and
  // widths 100, 150 and 50, column 1 becomes 500 + 150 - 300 = 350. With several columns and a sum
  // of 0 nothing changes.
  if (Count == 1 || Sum > 0)
    ListView->setColumnWidth(ColumnNo,
                             ClientWidthWithoutScrollBar(ListView, false) + ListView->columnWidth(ColumnNo) - Sum);
}

int ClientWidthWithoutScrollBar(QWidget* Control, bool AlwaysSubstractScrollbar)
{
  int Width = Control->contentsRect().width();
  bool HasScrollBar = false;
  if (auto* Area = qobject_cast<QAbstractScrollArea*>(Control)) {
    Width = Area->viewport()->width();
    // The viewport already excludes a visible scroll bar. When none is showing, its width is
    // subtracted anyway, so the result stays about the same whether the bar appears or not.
    HasScrollBar = Area->verticalScrollBar()->isVisibleTo(Area);
  }
  if (!HasScrollBar || AlwaysSubstractScrollbar)
    Width -= Control->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Control);
  return Width;
}
