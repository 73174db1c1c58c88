// Window, control, list-view, up-down and picture routines.
#include "common/ScriptedMessages.h"
#include "controls/UpDown.h"
#include "controls/VYUtilWin.h"
#include "util/SignalCount.h"

#include <gtest/gtest.h>
#include <QAccessible>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

// ---------------------------------------------------------------- geometry

TEST(RoundEven, TiesGoToTheEvenNeighbour)
{
  // Each row pairs an input with what RoundEven must return: exact .5 ties go to the even
  // neighbour for both signs (1.5 to 2, 2.5 to 2, -1.5 to -2, 101.5 to 102), while 2.4999 and
  // 2.5001 sit off the tie and round to the nearest integer, 2 and 3.
  const struct {
    double X;
    int Expected;
  } Cases[] = {{0.5, 0},  {1.5, 2},   {2.5, 2},    {100.5, 100}, {101.5, 102},
               {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {2.5001, 3}};
  // Streaming C.X into the failure message names the input that failed, since every row shares one
  // loop.
  for (const auto& C : Cases)
    EXPECT_EQ(RoundEven(C.X), C.Expected) << C.X;
}

TEST(FitImage, Table)
{
  // Rows give original height and width, the box limits, whether shrinking and enlarging are
  // allowed, and the expected size. Worked: 300x400 into 200x200 is limited by width, factor 0.5,
  // giving 150x200. "height limits after width": 400x300 fits the 1000 width but not the 200
  // height, factor 0.5, giving 200x150. "width 2.5": 2x5 with max height 1 gives factor 0.5 and
  // width 2.5, which RoundEven turns into 2. For 2x7 it gives 3.5, which becomes 4.
  const struct {
    const char* Name;
    int OrgH, OrgW, MaxH, MaxW;
    bool Shrink, Enlarge;
    int ResH, ResW;
  } Cases[] = {
      {"shrink into a square", 300, 400, 200, 200, true, true, 150, 200},
      {"no flags keep the size", 300, 400, 200, 200, false, false, 300, 400},
      {"enlarge into a big square", 300, 400, 800, 800, true, true, 600, 800},
      {"enlarge only, already bigger", 300, 400, 200, 200, false, true, 300, 400},
      {"shrink only leaves small pictures", 30, 40, 800, 800, true, false, 30, 40},
      {"height limits after width", 400, 300, 200, 1000, true, false, 200, 150},
      {"width 2.5 rounds to even", 2, 5, 1, 100, true, false, 1, 2},
      {"width 3.5 rounds to even", 2, 7, 1, 100, true, false, 1, 4},
      {"tall into wide box", 200, 100, 50, 400, true, true, 50, 25},
  };
  for (const auto& C : Cases) {
    // Both outputs start at -1, so a call that returns true without writing them fails the size
    // checks.
    int H = -1, W = -1;
    EXPECT_TRUE(FitImage(C.OrgH, C.OrgW, C.MaxH, C.MaxW, H, W, C.Shrink, C.Enlarge)) << C.Name;
    EXPECT_EQ(H, C.ResH) << C.Name;
    EXPECT_EQ(W, C.ResW) << C.Name;
  }
}

TEST(FitImage, AnyZeroSizeLeavesTheResultsAlone)
{
  // Zero walks over OrgH, OrgW, MaxH and MaxW in turn. With any one of them zero, FitImage must
  // return false and must not touch its outputs.
  for (int Zero = 0; Zero < 4; ++Zero) {
    int Sizes[4] = {300, 400, 200, 200};
    Sizes[Zero] = 0;
    // Sentinels that would show any write to the outputs.
    int H = 7, W = 9;
    EXPECT_FALSE(FitImage(Sizes[0], Sizes[1], Sizes[2], Sizes[3], H, W, true, true));
    EXPECT_EQ(H, 7);
    EXPECT_EQ(W, 9);
  }
}

TEST(Placement, CentresWithTiesToEven)
{
  QWidget Box;
  // The free space is odd on both axes (201 and 149), so centring lands on .5 ties, and those are
  // rounded to the even neighbour.
  Box.resize(301, 200);
  QWidget Child(&Box);
  Child.resize(100, 51);
  CTRL_AlignCM(&Child, &Box);
  EXPECT_EQ(Child.x(), 100);  // (301 - 100) / 2 = 100.5
  EXPECT_EQ(Child.y(), 74);   // (200 - 51) / 2 = 74.5
  // The 25 takes a quarter of the 149 free pixels vertically instead of half.
  CTRL_AlignCM(&Child, &Box, 25, 0);
  EXPECT_EQ(Child.y(), 37);  // 149 * 0.25 = 37.25
  // With margin 0 and fraction 1.0 the child moves by the whole free width, 301 - 100 = 201, so it
  // sits flush right.
  CTRL_AlignC(&Child, &Box, 0, 1.0);
  EXPECT_EQ(Child.x(), 201);
}

TEST(Placement, ScrollBoxKeepsWideContentAtTheBorder)
{
  QScrollArea Area;
  // Without a frame the viewport is as wide as the 200-pixel area, which the figures below assume.
  Area.setFrameShape(QFrame::NoFrame);
  Area.resize(200, 200);
  // Shown so the viewport has its laid-out size before the child is placed.
  Area.show();
  QWidget Child(Area.viewport());
  Child.resize(190, 20);
  CTRL_AlignC(&Child, &Area, 8, 0.5);  // 190 + 16 >= 200
  // The child plus both margins does not fit, so it stays at the left margin and is not centred
  // into a negative offset.
  EXPECT_EQ(Child.x(), 8);
  Child.resize(100, 20);
  CTRL_AlignC(&Child, &Area, 8, 0.5);
  // A 100-wide child fits and is centred: (200 - 100) / 2 = 50.
  EXPECT_EQ(Child.x(), 50);
}

TEST(Rects, EdgesIncludedAndAbsoluteSizes)
{
  // The right and bottom edges count as inside: (30,40) is a hit and (31,40) is not. The width and
  // height checks use reversed corners to show that the sizes come out positive.
  const TRect R{10, 20, 30, 40};
  EXPECT_TRUE(PointInRect(QPoint(10, 20), R));
  EXPECT_TRUE(PointInRect(QPoint(30, 40), R));
  EXPECT_FALSE(PointInRect(QPoint(31, 40), R));
  EXPECT_EQ(RectWidth(TRect{30, 0, 10, 0}), 20);
  EXPECT_EQ(RectHeight(TRect{0, 40, 0, 20}), 20);
  EXPECT_TRUE(SamePoint(QPoint(1, 2), QPoint(1, 2)));
  EXPECT_FALSE(SamePoint(QPoint(1, 2), QPoint(2, 1)));
}

// ---------------------------------------------------------------- up-down

struct UpDownFixture : ::testing::Test {
  // Form is the parent of Edit and UD and deletes them. Declaring it first constructs it before
  // the members that take it as parent.
  QWidget Form;
  QLineEdit* Edit = new QLineEdit(&Form);
  TUpDown* UD = new TUpDown(&Form);
  UpDownFixture()
  {
    // The object name appears in the assertion text checked in
    // WrongAssociateIsAProgrammingErrorButSetsThePosition.
    UD->setObjectName(QStringLiteral("udInterval"));
    // The range 15..500 is what the clamping tests run against.
    UD->SetMin(15);
    UD->SetMax(500);
    UD->SetAssociate(Edit);
  }
};

TEST_F(UpDownFixture, SetPositionClampsAndWritesTheField)
{
  // Both calls change the text ("500" and then "15"), so textChanged fires twice.
  TSignalCount Changed(Edit, &QLineEdit::textChanged);
  UD_SetPosition(UD, 700);
  EXPECT_EQ(Edit->text(), QStringLiteral("500"));
  UD_SetPosition(UD, 10);
  EXPECT_EQ(Edit->text(), QStringLiteral("15"));
  EXPECT_EQ(UD->Position(), 15);
  EXPECT_EQ(Changed.count(), 2);
}

TEST_F(UpDownFixture, ThousandsSeparatorWhenAsked)
{
  UD->SetMax(5000);
  UD->SetThousands(true);
  UD_SetPosition(UD, 1500);
  // The field shows "." as the thousands separator, while Position keeps the plain number 1500.
  EXPECT_EQ(Edit->text(), QStringLiteral("1.500"));
  EXPECT_EQ(UD->Position(), 1500);
  UD->SetThousands(false);
  UD_SetPosition(UD, 2500);
  EXPECT_EQ(Edit->text(), QStringLiteral("2500"));
}

TEST_F(UpDownFixture, WrongAssociateIsAProgrammingErrorButSetsThePosition)
{
  QLabel Label;
  // A label is neither a line edit nor a combo box. UD_SetPosition raises EAssertionFailed naming
  // "udInterval", but it has already stored the position 200.
  UD->SetAssociate(&Label);
  try {
    UD_SetPosition(UD, 200);
    // Reached only when no exception was thrown.
    FAIL() << "no assertion";
  } catch (const EAssertionFailed& E) {
    EXPECT_EQ(E.Message(), QStringLiteral("UD_SetPosition(udInterval) hat kein TEdit/TComboBox als Associate!"));
  }
  EXPECT_EQ(UD->Position(), 200);
  // With a label as associate, UD_EditExit returns false.
  EXPECT_FALSE(UD_EditExit(UD));
}

// UD_EditExit returns true when it had to rewrite the field with the stored position. It returns
// false when the typed text was a valid number, which then becomes the position.
TEST_F(UpDownFixture, EditExitRepairsOnlyWhatIsNotThePosition)
{
  UD->SetThousands(false);
  UD_SetPosition(UD, 100);
  // "abc" is not a number, so the field is rewritten with the stored 100.
  Edit->setText(QStringLiteral("abc"));
  EXPECT_TRUE(UD_EditExit(UD));
  EXPECT_EQ(Edit->text(), QStringLiteral("100"));
  Edit->setText(QStringLiteral("300"));  // a valid number the user typed becomes the position
  EXPECT_FALSE(UD_EditExit(UD));
  EXPECT_EQ(UD->Position(), 300);
  Edit->setText(QStringLiteral("9999"));  // out of range: back to the last valid position
  EXPECT_TRUE(UD_EditExit(UD));
  EXPECT_EQ(Edit->text(), QStringLiteral("300"));
}

TEST_F(UpDownFixture, ArrowsStepFromTheTypedNumber)
{
  UD->SetThousands(false);
  UD->SetIncrement(5);
  Edit->setText(QStringLiteral("40"));
  // Changed counts 2 for the two steps, so the UD_SetPosition between them does not add to the
  // count.
  TSignalCount Changed(UD, &TUpDown::Changed);
  // Step starts from the number in the field (40), not from the stored position: 40 + 5 = 45.
  UD->Step(+1);
  EXPECT_EQ(Edit->text(), QStringLiteral("45"));
  UD_SetPosition(UD, 498);
  // 498 + 5 = 503 is clamped to the maximum, 500.
  UD->Step(+1);
  EXPECT_EQ(Edit->text(), QStringLiteral("500"));
  EXPECT_EQ(Changed.count(), 2);
  // The accessibility interface reports a spin box whose value text matches the field.
  QAccessibleInterface* Acc = QAccessible::queryAccessibleInterface(UD);
  ASSERT_NE(Acc, nullptr);
  EXPECT_EQ(Acc->role(), QAccessible::SpinBox);
  EXPECT_EQ(Acc->text(QAccessible::Value), QStringLiteral("500"));
}

// ---------------------------------------------------------------- forms and controls

TEST(AppWindow, ToTaskIconAndBack)
{
  QWidget Main;
  // SetMainFormVY registers the form that WndToTaskIco hides and RestoreApp un-minimises.
  SetMainFormVY(&Main);
  Main.show();
  WndToTaskIco();
  EXPECT_FALSE(Main.isVisible());
  WndFromTaskIco(&Main);
  EXPECT_TRUE(Main.isVisible());
  Main.showMinimized();
  RestoreApp();
  EXPECT_FALSE(Main.isMinimized());
  // Unregistering the form before the local widget dies leaves no stale main form behind, and it
  // also tests the empty case below.
  SetMainFormVY(nullptr);
  WndToTaskIco();  // no main form: nothing to hide
  EXPECT_TRUE(Main.isVisible());
}

TEST(EnableChilds, WindowedControlsOnlyNotInsidePanels)
{
  QGroupBox Group;
  auto* Edit = new QLineEdit(&Group);
  auto* Label = new QLabel(QStringLiteral("Intervall"), &Group);
  auto* Check = new QCheckBox(QStringLiteral("An"), &Group);
  auto* Panel = new QWidget(&Group);
  auto* Inner = new QLineEdit(Panel);
  auto* SubGroup = new QGroupBox(&Group);
  auto* SubEdit = new QLineEdit(SubGroup);
  // The check box colour is taken before any change, to show that disabling it leaves its colour
  // as it was.
  const QColor CheckColor = ControlColor(Check);

  // With these flags the line edit is disabled and takes EnabledColor(false). The label stays
  // enabled. The check box is disabled with its colour kept. The plain QWidget panel and the edit
  // inside it are left alone. The edit in the nested group box keeps the enabled colour.
  EnableChilds(&Group, false, true, true, false);
  EXPECT_FALSE(Edit->isEnabled());
  EXPECT_EQ(ControlColor(Edit), EnabledColor(false));
  EXPECT_TRUE(Label->isEnabled());
  EXPECT_FALSE(Check->isEnabled());
  EXPECT_EQ(ControlColor(Check), CheckColor);
  EXPECT_TRUE(Panel->isEnabled());
  EXPECT_TRUE(Inner->isEnabled());
  EXPECT_EQ(ControlColor(SubEdit), EnabledColor(true));

  // With every flag true the edit is enabled again and gets the enabled colour back.
  EnableChilds(&Group, true, true, true, true);
  EXPECT_TRUE(Edit->isEnabled());
  EXPECT_EQ(ControlColor(Edit), EnabledColor(true));
  // With the last flag true and the middle two false, the label is disabled too, and the edit
  // inside the nested group box is disabled and recoloured.
  EnableChilds(&Group, false, false, false, true);
  EXPECT_FALSE(Label->isEnabled());
  EXPECT_FALSE(SubEdit->isEnabledTo(SubGroup));
  EXPECT_EQ(ControlColor(SubEdit), EnabledColor(false));  // one level deeper the colour always follows
  // Had both colours been equal, every colour check above would prove nothing.
  EXPECT_NE(EnabledColor(true), EnabledColor(false));
}

TEST(SetActiveControl, BringsEnclosingPagesToTheFront)
{
  QWidget Form;
  // The edit sits on the second tab of a tab widget, which sits on the second page of a stack.
  // Both start on their first page.
  auto* Stack = new QStackedWidget(&Form);
  Stack->addWidget(new QWidget);
  auto* Page = new QWidget;
  Stack->addWidget(Page);
  auto* Tabs = new QTabWidget(Page);
  Tabs->addTab(new QWidget, QStringLiteral("Eins"));
  auto* Tab2 = new QWidget;
  Tabs->addTab(Tab2, QStringLiteral("Zwei"));
  auto* Edit = new QLineEdit(Tab2);
  // Exactly one tab switch is expected, so the tab widget must not be switched twice.
  TSignalCount TabChanged(Tabs, &QTabWidget::currentChanged);
  // Shown so the edit can really take focus.
  Form.show();

  // The stack page and the tab are both brought forward, and focus goes to the edit.
  EXPECT_TRUE(SetActiveControl(&Form, Edit));
  EXPECT_EQ(Stack->currentWidget(), Page);
  EXPECT_EQ(Tabs->currentWidget(), Tab2);
  EXPECT_EQ(TabChanged.count(), 1);
  EXPECT_EQ(Form.focusWidget(), Edit);

  Edit->setEnabled(false);
  // A disabled control cannot take focus, so the call returns false. A null form or a null control
  // also gives false.
  EXPECT_FALSE(SetActiveControl(&Form, Edit));
  EXPECT_FALSE(SetActiveControl(&Form, nullptr));
  EXPECT_FALSE(SetActiveControl(nullptr, Edit));
}

TEST(FixSysGuiFont, ReplacesTheFormFontWhereChildrenUsedIt)
{
  QFont Sys;
  // Sys is the system GUI font that the form font is replaced with.
  GetSysGuiFont(Sys);
  QWidget Form;
  QFont FormFont(QStringLiteral("Old Sans"), 31);  // neither the system's name nor size
  Form.setFont(FormFont);
  // Plain inherits the form font. Big has the same family in other letter case, a larger size and
  // bold. Mono has a different family at the form's size.
  auto* Plain = new QLineEdit(&Form);
  auto* Big = new QLabel(&Form);
  QFont BigFont(QStringLiteral("old sans"), 40);
  BigFont.setBold(true);
  Big->setFont(BigFont);
  auto* Mono = new QLabel(&Form);
  Mono->setFont(QFont(QStringLiteral("Mono Face"), 31));

  // Whatever used the form's family, matched without regard to case, gets the system family and
  // keeps its own size and weight (Big stays 40 and bold). Mono keeps its family, but its size
  // equals the form's 31 and so becomes the system size.
  FixSysGuiFont(&Form);
  EXPECT_EQ(Form.font().family(), Sys.family());
  EXPECT_EQ(Plain->font().family(), Sys.family());
  EXPECT_EQ(Big->font().family(), Sys.family());
  EXPECT_EQ(Big->font().pointSize(), 40);
  EXPECT_TRUE(Big->font().bold());
  EXPECT_EQ(Mono->font().family(), QStringLiteral("Mono Face"));
  EXPECT_EQ(Mono->font().pointSizeF(), Sys.pointSizeF());
}

TEST(DisabledGlyph, TakesTheFaceHueAndIsMixedWithWhite)
{
  QImage Img(2, 1, QImage::Format_ARGB32);
  // One opaque red pixel and one fully transparent pixel.
  Img.setPixel(0, 0, qRgb(255, 0, 0));  // lightness 0.5
  Img.setPixel(1, 0, qRgba(0, 0, 0, 0));
  // The result is grey (all three channels equal), with red near 192 for the grey face colour 200.
  const QImage Grey = DisabledGlyphImage(Img, QColor(200, 200, 200));
  const QRgb P = Grey.pixel(0, 0);
  EXPECT_NEAR(qRed(P), 192, 1);
  EXPECT_EQ(qRed(P), qGreen(P));
  EXPECT_EQ(qGreen(P), qBlue(P));
  // Transparent pixels stay transparent.
  EXPECT_EQ(qAlpha(Grey.pixel(1, 0)), 0);

  QPushButton Btn;
  QPixmap Glyph(16, 16);
  Glyph.fill(Qt::red);
  Btn.setIcon(QIcon(Glyph));
  // A disabled-mode pixmap is added to the icon. Its centre is grey even though the glyph is pure
  // red.
  Btn_CreateDisabledGlyph(&Btn, false);
  EXPECT_FALSE(Btn.icon().availableSizes(QIcon::Disabled).isEmpty());
  const QImage Shown = Btn.icon().pixmap(16, 16, QIcon::Disabled).toImage();
  EXPECT_EQ(qRed(Shown.pixel(5, 5)), qGreen(Shown.pixel(5, 5)));
}

// ---------------------------------------------------------------- list views

struct ListViewFixture : ::testing::Test {
  QTreeWidget LV;
  ListViewFixture()
  {
    LV.setColumnCount(2);
    // Extended selection lets several items be selected at once for the selection-only operations.
    LV.setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (const char* Name : {"Nacken", "Schultern", "Rücken", "Augen rollen"}) {
      // fromUtf8 is needed for the non-ASCII "Rücken". Each item is checkable and starts
      // unchecked.
      auto* Item = new QTreeWidgetItem(&LV, QStringList{QString::fromUtf8(Name), QStringLiteral("x")});
      Item->setCheckState(0, Qt::Unchecked);
    }
  }
  QTreeWidgetItem* Item(int I) { return LV.topLevelItem(I); }
};

TEST_F(ListViewFixture, CheckAllAndNoneFireOncePerChange)
{
  Item(1)->setCheckState(0, Qt::Checked);
  Item(2)->setSelected(true);
  Item(3)->setSelected(true);
  TSignalCount Changed(&LV, &QTreeWidget::itemChanged);
  // Start: item 1 is checked, items 2 and 3 are selected. With true only the selected items are
  // checked, 3 in all, and there are two signals because only items 2 and 3 changed.
  LV_CheckAll(&LV, true);
  EXPECT_EQ(LV_CheckCount(&LV), 3);
  EXPECT_EQ(Changed.count(), 2);
  // With false every item is checked. Only item 0 changes, so there is one more signal, 4 checked.
  LV_CheckAll(&LV, false);
  EXPECT_EQ(LV_CheckCount(&LV), 4);
  EXPECT_EQ(Changed.count(), 3);
  // With true only the two selected items are unchecked: two more signals, 2 checked.
  LV_CheckNone(&LV, true);
  EXPECT_EQ(LV_CheckCount(&LV), 2);
  EXPECT_EQ(Changed.count(), 5);
}

TEST_F(ListViewFixture, SelNoneSignalsOnce)
{
  TSignalCount Sel(&LV, &QTreeWidget::itemSelectionChanged);
  // An empty selection gives no signal. Clearing two selected items gives one signal, not one per
  // item.
  LV_SelNone(&LV);
  EXPECT_EQ(Sel.count(), 0);
  Item(0)->setSelected(true);
  Item(2)->setSelected(true);
  // Drops the signals caused by the two setSelected calls above.
  Sel.clear();
  LV_SelNone(&LV);
  EXPECT_EQ(Sel.count(), 1);
  EXPECT_TRUE(LV.selectedItems().isEmpty());
}

TEST_F(ListViewFixture, DelItemExResults)
{
  // Message boxes are captured in Guard.Boxes and answered from its script instead of being shown.
  TMessagesGuard Guard;
  // -1 and 4, one past the last of four items, are out of range. Both give 3, the same result as a
  // declined confirmation.
  EXPECT_EQ(LV_DelItemEx(&LV, -1, false, nullptr, nullptr), 3);
  EXPECT_EQ(LV_DelItemEx(&LV, 4, false, nullptr, nullptr), 3);

  Guard.Boxes.Answer(TMsgResult::No);
  // With confirmation on, a Yes/No box quotes the item's text. The scripted No keeps the item and
  // gives 3.
  EXPECT_EQ(LV_DelItemEx(&LV, 2, true, nullptr, nullptr), 3);
  ASSERT_EQ(Guard.Boxes.Shown.size(), 1);
  EXPECT_EQ(Guard.Boxes.Shown[0].Text, QStringLiteral("Eintrag \"Rücken\" aus der Liste löschen?"));
  EXPECT_EQ(Guard.Boxes.Shown[0].Buttons, TMsgButtons::YesNo);

  int Token = 0;
  // Refuse counts its calls in the int that Data points to. It returns false on its first call, so
  // the deletion is vetoed (result 2, four items remain). It returns true on its second call, so
  // the deletion goes ahead (result 0).
  auto Refuse = [](QTreeWidgetItem*, void* Data) { return ++*static_cast<int*>(Data) > 1; };
  EXPECT_EQ(LV_DelItemEx(&LV, 2, false, Refuse, &Token), 2);
  EXPECT_EQ(LV.topLevelItemCount(), 4);

  QPointer<QObject> Data = new QObject;
  LV_SetItemData(Item(3), Data);
  // With the trailing true, the QObject attached through LV_SetItemData is deleted together with
  // the item, and the QPointer sees it become null.
  EXPECT_EQ(LV_DelItemEx(&LV, 3, false, Refuse, &Token, true), 0);
  EXPECT_TRUE(Data.isNull());
  EXPECT_EQ(LV.topLevelItemCount(), 3);
  EXPECT_EQ(LV.currentItem(), Item(2));  // the new last item
  // After the first item is deleted, the new first item, "Schultern", becomes current.
  EXPECT_TRUE(LV_DelItem(&LV, 0, false));
  EXPECT_EQ(LV.currentItem(), Item(0));
  EXPECT_EQ(Item(0)->text(0), QStringLiteral("Schultern"));
}

TEST_F(ListViewFixture, IndexOfPartAndSelection)
{
  // The match ignores case and searches within the text: "AUGEN" finds "Augen rollen".
  EXPECT_EQ(LV_IndexOfPart(&LV, QStringLiteral("AUGEN")), 3);
  // A negative start counts as 0 ("Nacken" contains n). Start 1 skips it and finds "Schultern".
  EXPECT_EQ(LV_IndexOfPart(&LV, QStringLiteral("n"), -5), 0);
  EXPECT_EQ(LV_IndexOfPart(&LV, QStringLiteral("n"), 1), 1);
  EXPECT_EQ(LV_IndexOfPart(&LV, QStringLiteral("Hals")), -1);
  EXPECT_EQ(LV_IndexOfPart(&LV, QString()), -1);
  // An index past the end selects the last item and makes it current.
  LV_SelectThisOrPrev(&LV, 9);
  EXPECT_TRUE(Item(3)->isSelected());
  EXPECT_EQ(LV.currentItem(), Item(3));
  QTreeWidget Empty;
  LV_SelectThisOrPrev(&Empty, 0);  // nothing to select, nothing breaks
}

TEST_F(ListViewFixture, SortArrowAndMaximizedColumn)
{
  // With false the arrow shows descending on column 1.
  LV_ShowSortArrow(&LV, 1, false);
  EXPECT_EQ(LV.header()->sortIndicatorSection(), 1);
  EXPECT_EQ(LV.header()->sortIndicatorOrder(), Qt::DescendingOrder);
  // The trailing true removes the arrow only when the column is the one that shows it, as the next
  // call does.
  LV_ShowSortArrow(&LV, 0, true, true);  // another column: untouched
  EXPECT_EQ(LV.header()->sortIndicatorSection(), 1);
  LV_ShowSortArrow(&LV, 1, true, true);
  EXPECT_NE(LV.header()->sortIndicatorSection(), 1);

  // Without stretching the last section, the column widths are only those set here, so the effect
  // of LV_MaximizeColumn can be measured.
  LV.header()->setStretchLastSection(false);
  LV.resize(300, 200);
  LV.show();
  LV.setColumnWidth(0, 50);
  LV.setColumnWidth(1, 60);
  // With false column 0 keeps its 50. The default call widens column 0 until both columns fill the
  // client width exactly.
  LV_MaximizeColumn(&LV, 0, false);
  EXPECT_EQ(LV.columnWidth(0), 50);
  LV_MaximizeColumn(&LV, 0);
  EXPECT_EQ(LV.columnWidth(0) + LV.columnWidth(1), ClientWidthWithoutScrollBar(&LV, false));
  // Here both flag values give the same width, and it is less than the viewport width.
  EXPECT_EQ(ClientWidthWithoutScrollBar(&LV, true), ClientWidthWithoutScrollBar(&LV, false));
  EXPECT_LT(ClientWidthWithoutScrollBar(&LV, false), LV.viewport()->width());
}

// ---------------------------------------------------------------- pictures for HiDPI screens

namespace {
// A picture of Size whose colour tells which file it came from.
QString WritePicture(const QTemporaryDir& Dir, const QString& Name, QSize Size, QColor Colour)
{
  // QImage::save picks the file format from the suffix of Name. The result of save is not checked.
  QImage Img(Size, QImage::Format_RGB32);
  Img.fill(Colour);
  const QString Path = Dir.filePath(Name);
  Img.save(Path);
  return Path;
}
}

// The picture is taken from the sibling that is large enough for the screen,
// so it is never scaled up (blurry), and shows at the same size on the screen.
TEST(FitPixmapDpr, TakesTheSiblingThatFillsTheScreensPixels)
{
  QTemporaryDir Dir;
  // The icon siblings carry their pixel size in the name (16, 48, 64, 256), and the logo has an
  // @2x sibling. Each colour marks which file a result came from.
  const QString Icon48 = WritePicture(Dir, QStringLiteral("icon_48.png"), {48, 48}, Qt::red);
  WritePicture(Dir, QStringLiteral("icon_16.png"), {16, 16}, Qt::green);
  WritePicture(Dir, QStringLiteral("icon_64.png"), {64, 64}, Qt::blue);
  WritePicture(Dir, QStringLiteral("icon_256.png"), {256, 256}, Qt::yellow);
  const QString Logo = WritePicture(Dir, QStringLiteral("logo.png"), {200, 44}, Qt::red);
  WritePicture(Dir, QStringLiteral("logo@2x.png"), {400, 88}, Qt::blue);
  // Box is in device-independent pixels, and Pixels is the expected device size. 32 at 2.0 needs
  // 64, the exact blue sibling. 48 at 1.5 needs 72, so the 256 picture is scaled down. 200 at 2.0
  // needs 400, but 256 is the largest and is not enlarged. A logo box 22 high at 2.0 needs 44
  // pixels, so the @2x file is halved to 200x44.
  const struct {
    QString File;
    QSize Box;
    double Dpr;
    QSize Pixels;
    QColor From;
  } Cases[] = {
      {Icon48, {32, 32}, 1.0, {32, 32}, Qt::red},         // scaled down as before
      {Icon48, {32, 32}, 2.0, {64, 64}, Qt::blue},        // the exact size
      {Icon48, {128, 128}, 2.0, {256, 256}, Qt::yellow},  // the next larger
      {Icon48, {48, 48}, 1.5, {72, 72}, Qt::yellow},      // scaled down from the next larger
      {Icon48, {200, 200}, 2.0, {256, 256}, Qt::yellow},  // the largest there is, never scaled up
      {Logo, {QWIDGETSIZE_MAX, 44}, 1.0, {200, 44}, Qt::red},
      {Logo, {QWIDGETSIZE_MAX, 44}, 2.0, {400, 88}, Qt::blue},
      {Logo, {QWIDGETSIZE_MAX, 22}, 2.0, {200, 44}, Qt::blue},
  };
  for (const auto& C : Cases) {
    const QPixmap P = FitPixmapDpr(C.File, C.Box, C.Dpr);
    const QString Case = QStringLiteral("%1 in %2x%3 at %4")
                             .arg(QFileInfo(C.File).fileName())
                             .arg(C.Box.width())
                             .arg(C.Box.height())
                             .arg(C.Dpr);
    EXPECT_EQ(P.size(), C.Pixels) << qPrintable(Case);
    EXPECT_EQ(P.toImage().pixelColor(P.width() / 2, P.height() / 2), C.From) << qPrintable(Case);
    if (P.size() != QSize(256, 256)) {
      // The shown size is the pixel size divided by the pixmap's ratio. Half a pixel of slack
      // allows for rounding.
      EXPECT_LE(P.deviceIndependentSize().width(), C.Box.width() + 0.5) << qPrintable(Case);
    }
  }
  // A name with no matching file or sibling gives a null pixmap.
  EXPECT_TRUE(FitPixmapDpr(Dir.filePath(QStringLiteral("none_32.png")), {32, 32}, 2.0).isNull());
}

TEST(SquareThumbnailDpr, SharpFromTheLargePictureOnAHiDPIScreen)
{
  QTemporaryDir Dir;
  const QString Small = WritePicture(Dir, QStringLiteral("pic_icon.bmp"), {58, 58}, Qt::red);
  // The green columns 134..265 form the middle third of the width.
  QImage Wide(400, 200, QImage::Format_RGB32);  // blue, with a green middle third
  Wide.fill(Qt::blue);
  for (int Y = 0; Y < 200; ++Y)
    for (int X = 134; X < 266; ++X)
      Wide.setPixelColor(X, Y, Qt::green);
  const QString Large = Dir.filePath(QStringLiteral("pic.jpg"));
  Wide.save(Large, "PNG");  // any readable picture
  // At 1x the shipped 58-pixel thumbnail is used as it is.
  const QPixmap One = SquareThumbnailDpr(Small, Large, 58, 1.0);
  EXPECT_EQ(One.size(), QSize(58, 58));
  EXPECT_EQ(One.toImage().pixelColor(29, 29), QColor(Qt::red)) << "the shipped thumbnail at 1x";
  // At 2x the centre 200x200 square of the large picture (x 100..299) is scaled to 116 pixels.
  // Pixel 58 lies in the green band. Pixel 2 maps to about x 103, which is blue.
  const QPixmap Two = SquareThumbnailDpr(Small, Large, 58, 2.0);
  EXPECT_EQ(Two.size(), QSize(116, 116));
  EXPECT_EQ(Two.deviceIndependentSize(), QSizeF(58, 58));
  const QImage T = Two.toImage();
  EXPECT_EQ(T.pixelColor(58, 58), QColor(Qt::green)) << "centred";
  EXPECT_EQ(T.pixelColor(2, 58), QColor(Qt::blue)) << "cut at the sides, not squeezed";
  // When the large picture cannot be read, the small red thumbnail is used even at 2x.
  const QPixmap Fallback = SquareThumbnailDpr(Small, Dir.filePath(QStringLiteral("missing.jpg")), 58, 2.0);
  EXPECT_EQ(Fallback.toImage().pixelColor(58, 58), QColor(Qt::red));
}
