/*
 * Tests TListViewEdit and TListViewSorter against a real QTreeWidget. ListFixture connects the
 * list's selection signal to the edit controller, as a window would. It also logs every
 * OnSelectItem and OnItemsCountChanged call into Calls, and tests compare that log with expected
 * sequences. SorterFixture builds on it by adding a sorter, a typed compare handler and five rows
 * whose column 1 holds numbers or empty text. Selection loading is delayed by a timer, so several
 * tests must let the Qt event loop run through QTRY_* or qWait before checking results.
 */
#include "common/ScriptedMessages.h"
#include "controls/ListItem.h"
#include "controls/ListViewEdit.h"
#include "controls/ListViewSorter.h"
#include "storage/VyIni.h"

#include <gtest/gtest.h>
#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>

namespace {
// A report list view with check boxes, its edit controller wired like a window would.
struct ListFixture : ::testing::Test {
  // The view under test. Rows are only added through Add, so every row is a TListItem with a check
  // box.
  QTreeWidget List;
  TListViewEdit Edit;
  // Callback log in call order, for example "select Anna" or "count 1/3". Tests check either the
  // whole sequence or only the last entry.
  QStringList Calls;

  void SetUp() override
  {
    List.setColumnCount(2);
    Edit.SetListView(&List);
    // Selection changes reach the controller through SelectItemInitDef.
    // ABurstOfSelectionChangesLoadsTheLastItemOnce shows that this path is debounced through
    // SelectTimer.
    QObject::connect(&List, &QTreeWidget::itemSelectionChanged, &Edit, &TListViewEdit::SelectItemInitDef);
    Edit.OnSelectItem = [this](TListViewEdit*, QTreeWidgetItem* Item) {
      Calls << QStringLiteral("select ") + Item->text(0);
      // ABurstOfSelectionChanges expects Changed() to still be false afterwards, so the controller
      // drops changes made while the editors are being filled.
      Edit.SetChanged(true);  // editors being filled: ignored
    };
    // Nr is -1 whenever no single item is loaded. The static FormatItemsCount turns that value
    // into the "Neu" text.
    Edit.OnItemsCountChanged = [this](TListViewEdit*, int Nr, int Count) {
      Calls << QStringLiteral("count %1/%2").arg(Nr).arg(Count);
    };
  }
  QTreeWidgetItem* Add(const QString& Caption, const QString& Sub = QString())
  {
    // A TListItem rather than a plain QTreeWidgetItem. Sub fills column 1, which the sorter tests
    // read as a number.
    auto* Item = new TListItem(QStringList{Caption, Sub});
    // Setting an explicit state gives every row a check box that starts unticked, so later toggles
    // have a known starting point.
    Item->setCheckState(0, Qt::Unchecked);
    List.addTopLevelItem(Item);
    return Item;
  }
  void AddMany(QStringList Captions)
  {
    for (const QString& C : Captions)
      Add(C);
  }
  QStringList Captions(int Column = 0) const
  {
    // Collects column texts in the current view order, so sorting, deleting and appending can all
    // be checked through one list.
    QStringList R;
    for (int I = 0; I < List.topLevelItemCount(); ++I)
      R << List.topLevelItem(I)->text(Column);
    return R;
  }
};
}

TEST_F(ListFixture, CheckedChangedOnlyForARealCheckBoxToggle)
{
  QTreeWidgetItem* A = Add(QStringLiteral("Anna"));
  QTreeWidgetItem* B = Add(QStringLiteral("Bert"));
  QList<bool> Answers;
  // itemChanged fires for caption edits as well as box toggles. Each emission appends one answer,
  // so the five expected values map one to one onto the five changes that follow.
  QObject::connect(&List, &QTreeWidget::itemChanged, &List,
                   [&](QTreeWidgetItem* Item, int) { Answers << Edit.CheckedChanged(Item); });
  // The view's own way of ticking a box: through the model.
  List.model()->setData(List.model()->index(0, 0), Qt::Checked, Qt::CheckStateRole);
  // Only a column-1 text changes here, and the check state stays as it was, which gives the answer
  // false.
  A->setText(1, QStringLiteral("neu"));
  B->setCheckState(0, Qt::Checked);
  B->setCheckState(0, Qt::Unchecked);
  // The caption change arrives after the two toggles. It also answers false, which shows the
  // controller tracks the box itself and not whether the item changed.
  B->setText(0, QStringLiteral("Berta"));
  EXPECT_EQ(Answers, (QList<bool>{true, false, true, true, false}));

  // Records A's current state, which is ticked after the model write above, as the reference for
  // the next CheckedChanged.
  Edit.ItemWasChecked(A);  // checked
  B->setSelected(true);    // selection between the two steps
  List.setCurrentItem(B);
  EXPECT_FALSE(Edit.CheckedChanged(A));
  // A null item leaves the recorded reference in place.
  Edit.ItemWasChecked(nullptr);
  EXPECT_TRUE(Edit.CheckedChanged(B));  // compares with A's recorded state
  EXPECT_FALSE(Edit.CheckedChanged(nullptr));
}

TEST_F(ListFixture, ABurstOfSelectionChangesLoadsTheLastItemOnce)
{
  AddMany({QStringLiteral("Anna"), QStringLiteral("Bert"), QStringLiteral("Cleo")});
  // Three current-item changes in quick succession. Each one restarts the select timer, so at this
  // point only the count with Nr -1 has been reported.
  for (int I = 0; I < 3; ++I)
    List.setCurrentItem(List.topLevelItem(I));
  EXPECT_TRUE(Edit.SelectTimer().isActive());
  EXPECT_EQ(Calls, QStringList{QStringLiteral("count -1/3")});
  QTRY_VERIFY(!Edit.SelectTimer().isActive());
  // The extra wait shows that no further load arrives later from the earlier changes: Cleo is
  // loaded exactly once.
  QTest::qWait(150);
  EXPECT_EQ(Calls,
            (QStringList{QStringLiteral("count -1/3"), QStringLiteral("select Cleo"), QStringLiteral("count 3/3")}));
  EXPECT_FALSE(Edit.Changed());  // set inside OnSelectItem: ignored
  Edit.SetChanged(true);
  EXPECT_TRUE(Edit.Changed());
}

TEST_F(ListFixture, ARefusedPostKeepsTheEditsAndSwallowsTheDeselection)
{
  AddMany({QStringLiteral("Anna"), QStringLiteral("Bert")});
  bool Accept = false;
  int Posted = 0, Cancelled = 0;
  // Ok decides whether the post goes through. Accept starts false, so the first attempts are
  // refused.
  Edit.OnPostCheck = [&](TListViewEdit*, QTreeWidgetItem*, bool& Ok) { Ok = Accept; };
  Edit.OnPost = [&](TListViewEdit*, QTreeWidgetItem*) { ++Posted; };
  Edit.OnCancel = [&](TListViewEdit*, QTreeWidgetItem*) { ++Cancelled; };
  List.setCurrentItem(List.topLevelItem(0));
  Edit.SetChanged(true);

  // With edits pending, moving to Bert first tries to post. The refusal keeps Changed set and
  // starts no timer, so Bert is not loaded.
  Edit.SelectItem(List.topLevelItem(1), false);
  EXPECT_TRUE(Edit.Changed());
  EXPECT_FALSE(Edit.SelectTimer().isActive());
  Edit.SelectItem(nullptr, false);  // swallowed while refused
  EXPECT_TRUE(Edit.Changed());
  Edit.SelectItem(List.topLevelItem(1), true);  // clears the refusal, still swallowed
  Accept = true;
  // Now the check passes: OnPost runs exactly once and Changed is cleared.
  Edit.SelectItem(List.topLevelItem(1), true);
  EXPECT_FALSE(Edit.Changed());
  EXPECT_EQ(Posted, 1);

  // Declining the question: with AllowCancel off the caller may always go on.
  Edit.SetChanged(true);
  // DoIt false together with Cancel true means the user declines to save.
  Edit.OnPostQuery = [](TListViewEdit*, QTreeWidgetItem*, bool& DoIt, bool& Cancel, bool) {
    DoIt = false;
    Cancel = true;
  };
  // With the argument false, declining returns true and fires OnCancel once, so the edits are
  // dropped.
  EXPECT_TRUE(Edit.PostAskIfChanged(false));
  EXPECT_EQ(Cancelled, 1);
  // With the argument true, the same answer returns false, which stops the caller, and OnCancel is
  // not called again.
  EXPECT_FALSE(Edit.PostAskIfChanged(true));
  EXPECT_EQ(Cancelled, 1);
}

TEST_F(ListFixture, PostWithoutSelectionAppendsAndSelectsANewItem)
{
  Add(QStringLiteral("Anna"));
  QList<bool> PostEnabled;
  // Records every OnEnablePost call. The expected sequence, true, true, false, ends with false
  // after the successful post.
  Edit.OnEnablePost = [&](TListViewEdit*, bool DoIt) { PostEnabled << DoIt; };
  int NewCalls = 0;
  Edit.OnNew = [&](TListViewEdit*, bool ByUser) {
    // Only calls with ByUser set are counted. QTRY_COMPARE is needed because OnNew runs after
    // New() has returned.
    NewCalls += ByUser;
    Edit.SetChanged(true);  // ignored
  };
  Edit.New();
  QTRY_COMPARE(NewCalls, 1);
  EXPECT_TRUE(Edit.ItemIsNew());
  EXPECT_FALSE(Edit.Changed());
  Edit.SetChanged(true);
  Edit.OnPost = [](TListViewEdit*, QTreeWidgetItem* Item) { Item->setText(0, QStringLiteral("Neu")); };
  // A post while a new item is pending appends a fresh TListItem as the last row, hands it to
  // OnPost for filling, and then selects it.
  ASSERT_TRUE(Edit.Post());
  EXPECT_EQ(Captions(), (QStringList{QStringLiteral("Anna"), QStringLiteral("Neu")}));
  EXPECT_TRUE(List.topLevelItem(1)->isSelected());
  EXPECT_NE(dynamic_cast<TListItem*>(List.topLevelItem(1)), nullptr);
  // ChangedAnyTime stays true after the post, even though Changed itself is cleared by it.
  EXPECT_TRUE(Edit.ChangedAnyTime());
  EXPECT_EQ(PostEnabled, (QList<bool>{true, true, false}));
}

TEST_F(ListFixture, DeleteAsksAndSelectsTheNeighbour)
{
  AddMany({QStringLiteral("Anna"), QStringLiteral("Bert"), QStringLiteral("Cleo"), QStringLiteral("Dora")});
  // Extended selection is needed for the multi-row delete later in this test.
  List.setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Scripts the answers of the message boxes and keeps a record of every box shown.
  TMessagesGuard Boxes;
  Edit.OnDeleteQuery = [&](TListViewEdit* Sender, QTreeWidgetItem* Item, bool& DoIt) {
    // DeleteQueryMsg builds the question from the singular or plural noun and the item caption,
    // and its Yes/No answer becomes DoIt.
    DoIt = Sender->DeleteQueryMsg(QStringLiteral("Eintrag"), QStringLiteral("Einträge"), Item);
  };
  List.setCurrentItem(List.topLevelItem(1));
  // With No, the first Delete leaves all four rows in place.
  Boxes.Boxes.Answer(TMsgResult::No);
  Edit.Delete();
  EXPECT_EQ(List.topLevelItemCount(), 4);
  Boxes.Boxes.Answer(TMsgResult::Yes);
  Edit.Delete();
  EXPECT_EQ(Captions(), (QStringList{QStringLiteral("Anna"), QStringLiteral("Cleo"), QStringLiteral("Dora")}));
  // After Bert (row 1) is deleted, the row now at index 1, Cleo, is selected.
  EXPECT_TRUE(List.topLevelItem(1)->isSelected());
  ASSERT_EQ(Boxes.Boxes.Shown.size(), 2);
  EXPECT_EQ(Boxes.Boxes.Shown[0].Text, QStringLiteral("Eintrag \"Bert\" aus Liste löschen?"));
  EXPECT_EQ(Calls.last(), QStringLiteral("count 1/3"));

  // Cleo is still selected, so adding Anna and Dora makes three selected rows. That produces the
  // plural question with a count instead of a caption.
  List.topLevelItem(0)->setSelected(true);
  List.topLevelItem(2)->setSelected(true);
  Boxes.Boxes.Answer(TMsgResult::Yes);
  Edit.Delete();
  EXPECT_EQ(Boxes.Boxes.Shown[2].Text, QStringLiteral("3 Einträge aus Liste löschen?"));
  EXPECT_EQ(List.topLevelItemCount(), 0);
  EXPECT_EQ(Calls.last(), QStringLiteral("count -1/0"));
}

TEST_F(ListFixture, CloneRefusesWhileEditsAreUnposted)
{
  QTreeWidgetItem* A = Add(QStringLiteral("Anna"), QStringLiteral("7"));
  TMessagesGuard Boxes;
  // OnClone only renames the copy. Column 1 still reads "7" afterwards, so the subitem texts come
  // from the source item.
  Edit.OnClone = [](TListViewEdit*, QTreeWidgetItem*, QTreeWidgetItem* New, bool&) {
    New->setText(0, QStringLiteral("Anna (Kopie)"));
  };
  // Declining the post query makes Clone refuse: it shows one warning box and adds no row.
  Edit.OnPostQuery = [](TListViewEdit*, QTreeWidgetItem*, bool& DoIt, bool&, bool) { DoIt = false; };
  List.setCurrentItem(A);
  Edit.SetChanged(true);
  Edit.Clone(A);
  EXPECT_EQ(List.topLevelItemCount(), 1);
  ASSERT_EQ(Boxes.Boxes.Shown.size(), 1);
  EXPECT_EQ(Boxes.Boxes.Shown[0].Icon, TMsgIcon::Warning);

  Edit.OnPostQuery = nullptr;  // now the edits are posted first
  Edit.Clone(A);
  EXPECT_EQ(Captions(), (QStringList{QStringLiteral("Anna"), QStringLiteral("Anna (Kopie)")}));
  EXPECT_EQ(List.topLevelItem(1)->text(1), QStringLiteral("7"));
}

TEST_F(ListFixture, SearchRefillsAndSelectsASingleHit)
{
  const QStringList All{QStringLiteral("Anna"), QStringLiteral("Bert"), QStringLiteral("Berta")};
  // Adds the matches for each query. Because a second search does not keep the earlier hits,
  // Search clears the list before calling this.
  Edit.OnSearchAddFound = [&](TListViewEdit*, const QString& ToSearch) {
    for (const QString& C : All)
      if (C.contains(ToSearch, Qt::CaseInsensitive))
        Add(C);
  };
  // Two hits (Bert, Berta) return true but select nothing, and the count reports Nr -1 of 2.
  EXPECT_TRUE(Edit.Search(QStringLiteral("ber")));
  EXPECT_EQ(List.topLevelItemCount(), 2);
  EXPECT_EQ(Calls.last(), QStringLiteral("count -1/2"));
  // A single hit is selected and loaded straight away.
  EXPECT_TRUE(Edit.Search(QStringLiteral("ann")));
  EXPECT_TRUE(List.topLevelItem(0)->isSelected());
  EXPECT_EQ(Calls.last(), QStringLiteral("select Anna"));
  // An empty query reloads all three entries and returns false.
  EXPECT_FALSE(Edit.Search(QString()));
  EXPECT_EQ(List.topLevelItemCount(), 3);
  List.clear();
  EXPECT_FALSE(Edit.Search(QString()));  // the full list counts as loaded
  EXPECT_EQ(List.topLevelItemCount(), 0);
}

TEST_F(ListFixture, PositionTexts)
{
  // The static form takes only a number and a total, and shows -1 as "Neu".
  EXPECT_EQ(TListViewEdit::FormatItemsCount(-1, 12), QStringLiteral("Neu / 12"));
  EXPECT_EQ(TListViewEdit::FormatItemsCount(3, 12), QStringLiteral("3 / 12"));
  AddMany({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
  List.setSelectionMode(QAbstractItemView::ExtendedSelection);
  struct Case {
    int Nr;
    QList<int> Selected;
    const char* Text;
    const char* Info;
  };
  // Traced: Nr -1 gives the new-item text. No selection gives the total with the plural noun. One
  // selected row gives its 1-based position. Two or more selected rows give the selection count
  // and also fill Info.
  const Case Cases[] = {
      {-1, {}, "neue Übung", ""},
      {1, {}, "3 Übungen", ""},
      {2, {1}, "Übung 2 von 3", ""},
      {1, {0, 2}, "2 Übungen von 3", "Geänderte Einstellungen wirken sich auf 2 Übungen aus."},
  };
  for (const Case& C : Cases) {
    List.clearSelection();
    for (int I : C.Selected)
      List.topLevelItem(I)->setSelected(true);
    QString Info;
    EXPECT_EQ(Edit.FormatItemsCount(C.Nr, 3, QStringLiteral("Übung"), QStringLiteral("Übungen"),
                                    QStringLiteral("neue Übung"), Info),
              QString::fromUtf8(C.Text));
    EXPECT_EQ(Info, QString::fromUtf8(C.Info));
  }
}

// ---------------------------------------------------------------- sorter

namespace {
struct SorterFixture : ListFixture {
  TListViewSorter Sorter;
  void SetUp() override
  {
    ListFixture::SetUp();
    // The object name becomes part of the ini keys, together with the parent's name, as in
    // "MainDlg.lvExercises.Col".
    List.setObjectName(QStringLiteral("lvExercises"));
    Sorter.SetListView(&List);
    // Column 1 is compared as integers and every other column as strings.
    SetListItemCompareHandler(&List, [this](QTreeWidgetItem* A, QTreeWidgetItem* B) {
      return Sorter.Compare(A, B, Sorter.SortColumn() == 1 ? ctInteger : ctString);
    });
    // Ascending by column 1 gives Bert, Emil, Cleo 9, Anna 10, Dora 1.000, so "1.000" compares
    // above 10. Bert stays before Emil in both directions.
    for (auto [C, N] : {std::pair{"Anna", "10"}, {"Bert", ""}, {"Cleo", "9"}, {"Dora", "1.000"}, {"Emil", ""}})
      Add(QLatin1String(C), QLatin1String(N));
  }
};
}

TEST_F(SorterFixture, TypedSortingPutsEmptyRowsFirstAscendingAndLastDescending)
{
  Sorter.SetToggleDirection(true);
  Sorter.Sort(1);  // header click on a new column: its remembered direction
  EXPECT_EQ(Captions(), (QStringList{QStringLiteral("Bert"), QStringLiteral("Emil"), QStringLiteral("Cleo"),
                                     QStringLiteral("Anna"), QStringLiteral("Dora")}));
  EXPECT_EQ(List.header()->sortIndicatorSection(), 1);
  EXPECT_EQ(List.header()->sortIndicatorOrder(), Qt::AscendingOrder);
  Sorter.Sort(1);  // the same column again flips it
  EXPECT_EQ(Captions(), (QStringList{QStringLiteral("Dora"), QStringLiteral("Anna"), QStringLiteral("Cleo"),
                                     QStringLiteral("Bert"), QStringLiteral("Emil")}));
  EXPECT_EQ(List.header()->sortIndicatorOrder(), Qt::DescendingOrder);
  // Column 0 is compared as strings, so Anna comes first.
  Sorter.Sort(0);
  EXPECT_EQ(Captions().first(), QStringLiteral("Anna"));
  Sorter.Sort(1);  // back to column 1: its descending direction was kept
  EXPECT_EQ(Captions().last(), QStringLiteral("Emil"));

  Sorter.SetToggleDirection(false);
  // Column 1 keeps its descending direction from before, and clicking twice without toggling
  // leaves it unchanged.
  Sorter.Sort(1);  // without toggling a click never flips
  Sorter.Sort(1);
  EXPECT_EQ(Sorter.SortDirection(), sdDescending);
  // Setting the direction sorts again at once, which puts the empty Bert row back on top.
  Sorter.SetSortDirection(sdAscending);
  EXPECT_EQ(Captions().first(), QStringLiteral("Bert"));
}

TEST_F(SorterFixture, StateRoundTripsThroughTheIniFile)
{
  QWidget Parent;
  Parent.setObjectName(QStringLiteral("MainDlg"));
  List.setParent(&Parent);
  Sorter.SetToggleDirection(true);
  // Passes an explicit direction rather than relying on the remembered one. The ini below stores
  // descending as "0".
  Sorter.Sort(1, false, true, sdDescending);
  TVyIni Ini(QString(), sifUnicode);
  Sorter.SaveToIni(Ini, QStringLiteral("Sort"));
  EXPECT_EQ(Ini.ReadString(QStringLiteral("Sort"), QStringLiteral("MainDlg.lvExercises.Col"), QString()),
            QStringLiteral("1"));
  EXPECT_EQ(Ini.ReadString(QStringLiteral("Sort"), QStringLiteral("MainDlg.lvExercises.Order"), QString()),
            QStringLiteral("0"));

  TListViewSorter Loaded;
  Loaded.SetListView(&List);
  Loaded.LoadFromIni(Ini, QStringLiteral("Sort"));
  EXPECT_EQ(Loaded.SortColumn(), 1);
  EXPECT_EQ(Loaded.SortDirection(), sdDescending);

  // Column 5 does not exist in a two-column list, so loading falls back to column 0.
  Ini.WriteInteger(QStringLiteral("Sort"), QStringLiteral("MainDlg.lvExercises.Col"), 5);
  Loaded.LoadFromIni(Ini, QStringLiteral("Sort"));
  EXPECT_EQ(Loaded.SortColumn(), 0);
  // Detaching stops Parent's destructor from deleting List, which is a fixture member and is
  // destroyed by the fixture itself.
  List.setParent(nullptr);
}

TEST_F(SorterFixture, IncrementalSearchWrapsAfterTheLastHit)
{
  int StateChanges = 0;
  Sorter.OnSearchStateChanged = [&](TListViewSorter*) { ++StateChanges; };
  // Matching ignores case. The call returns the index of the first hit and selects that row, and
  // FoundMinTwo reports that at least two rows match.
  EXPECT_EQ(Sorter.SearchPart(QStringLiteral("E")), 1);  // bErt
  EXPECT_TRUE(Sorter.SearchPartFoundMinTwo());
  EXPECT_TRUE(List.topLevelItem(1)->isSelected());
  EXPECT_EQ(Sorter.SearchPartNext(), 2);  // clEo
  EXPECT_EQ(Sorter.SearchPartNext(), 4);  // Emil
  EXPECT_FALSE(Sorter.SearchPartHasNext());
  EXPECT_EQ(Sorter.SearchPartNext(), 1);  // past the end: round again from the top
  EXPECT_EQ(List.selectedItems(), QList<QTreeWidgetItem*>{List.topLevelItem(1)});

  Sorter.ClearSearch();
  EXPECT_FALSE(Sorter.SearchPartFound());
  EXPECT_EQ(Sorter.SearchPartNext(), 2);  // after clearing: from just after the selection
  // With no hit the result is -1 and the selection is cleared.
  EXPECT_EQ(Sorter.SearchPart(QStringLiteral("xyz")), -1);
  EXPECT_TRUE(List.selectedItems().isEmpty());
  EXPECT_EQ(StateChanges, 7);
}
