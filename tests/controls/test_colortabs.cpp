/*
 * Drives TVyColorTabs through a fixture that gives it an 11-point font, a near-white strip, white
 * captions and the blue scheme, on a strip 600 pixels wide. Tests add pages, grab the widget into
 * an image and check tab areas and pixel colours. They then work it with keys, mouse clicks and
 * the accessibility interface. Expected sizes are written in terms of TH, the font height, so they
 * hold whatever font the platform picks. OnChange calls are counted in Changes to check how often
 * the active page changes.
 */
#include "controls/VyColorTabs.h"

#include <gtest/gtest.h>
#include <QAccessible>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <cmath>

namespace {
const QColor StripColor(250, 250, 250);
const QColor White(255, 255, 255);

// A shown strip of pages with short captions on a plain background.
struct TabsFixture : ::testing::Test {
  TVyColorTabs Tabs;
  int TH = 0;
  int Changes = 0;

  void SetUp() override
  {
    QFont F = Tabs.font();
    F.setPointSize(11);
    Tabs.setFont(F);
    // Tab heights below are stated relative to TH: every tab reaches down to TH + 15.
    TH = QFontMetrics(F).height();
    Tabs.SetColor(StripColor);
    Tabs.SetFontColor(White);
    Tabs.SetTabColors(ctcBlue);
    // The height set here does not stick; the strip sizes itself to TH + 21, as the first test
    // waits for.
    Tabs.resize(600, 10);
    Tabs.OnChange = [this](TVyColorTabs*) { ++Changes; };
  }
  void AddPages(QStringList Captions)
  {
    for (const QString& C : Captions)
      Tabs.Pages().Add()->SetCaption(C);
    Tabs.SetColors();
  }
  QImage Paint()
  {
    // Tests paint before reading tab areas or clicking; grab also renders a widget that was never
    // shown.
    const QImage Image = Tabs.grab().toImage();
    return Image;
  }
  int Width(int I) const { return Tabs.Pages()[I]->Area().Right - Tabs.Pages()[I]->Area().Left; }
  // The topmost row with a pixel near the (white) caption colour within columns X1..X2.
  static int TopTextRow(const QImage& Image, int X1, int X2)
  {
    for (int Y = 5; Y < Image.height(); ++Y)  // below the strip's own background
      for (int X = X1; X < X2; ++X)
        if (qRed(Image.pixel(X, Y)) > 200 && qBlue(Image.pixel(X, Y)) > 200)
          return Y;
    return -1;
  }
};
}

TEST_F(TabsFixture, ShortTabsAreSixtyWideAndTheActiveOneStandsFivePixelsHigher)
{
  AddPages({QStringLiteral("Ab"), QStringLiteral("Ab"), QStringLiteral("Ab")});
  Tabs.SetActivePageIndex(0);
  // Making page 0 active when no page was active fires OnChange once.
  EXPECT_EQ(Changes, 1);
  const QImage Image = Paint();
  // Each short tab is 60 wide; the active one spans rows 0 to TH + 15 and inactive ones start at
  // row 5, giving 0–60, 60–120 and 120–180.
  EXPECT_EQ(Tabs.Pages()[0]->Area(), (TRect{0, 0, 60, TH + 15}));
  EXPECT_EQ(Tabs.Pages()[1]->Area(), (TRect{60, 5, 120, TH + 15}));
  EXPECT_EQ(Tabs.Pages()[2]->Area(), (TRect{120, 5, 180, TH + 15}));
  EXPECT_EQ(QColor(Image.pixel(30, 1)), TabColorsBlue[0]);  // raised active tab
  EXPECT_EQ(QColor(Image.pixel(90, 1)), StripColor);        // above an inactive tab
  EXPECT_EQ(QColor(Image.pixel(90, 6)), TabColorsBlue[1]);
  EXPECT_EQ(QColor(Image.pixel(179, 6)), TabColorsBlue[2]);
  EXPECT_EQ(QColor(Image.pixel(180, 6)), StripColor);              // right of the tabs
  // The line under the tabs is checked at rows TH + 15 and TH + 20, the last row of the TH + 21
  // high strip.
  EXPECT_EQ(QColor(Image.pixel(400, TH + 15)), TabColorsBlue[0]);  // line in the active colour
  EXPECT_EQ(QColor(Image.pixel(400, TH + 20)), TabColorsBlue[0]);
  // Same caption: the active (bold) one is drawn 2 pixels higher.
  EXPECT_EQ(TopTextRow(Image, 10, 55) + 2, TopTextRow(Image, 70, 115));
  // QTRY_COMPARE keeps the event loop running until the strip's new height arrives.
  QTRY_COMPARE(Tabs.height(), TH + 15 + 6);
}

TEST_F(TabsFixture, BadgesWidenTheirTab)
{
  AddPages({QStringLiteral("Ab"), QStringLiteral("Ab"), QStringLiteral("Ab")});
  QFont BadgeFont = Tabs.font();
  BadgeFont.setBold(true);
  BadgeFont.setPointSize(7);
  const QFontMetrics M(BadgeFont);
  // The pill is the text width plus 4, but never narrower than the text height plus 1, so a narrow
  // "3" gives height + 1.
  const int BadgeWidth = std::max(M.horizontalAdvance(QStringLiteral("3")) + 4, M.height() + 1);
  Tabs.Pages()[0]->SetBadge(QStringLiteral("3"));
  Tabs.Pages()[1]->SetBadge(QStringLiteral("3"));
  Tabs.SetActivePageIndex(0);
  const QImage Image = Paint();
  // A badge replaces part of the 10-pixel padding, and tab 2, without a badge, stays 60.
  EXPECT_EQ(Width(0), 50 + 8 + BadgeWidth + 5);  // active: 8 instead of 10
  EXPECT_EQ(Width(1), 50 + 5 + BadgeWidth + 5);  // inactive: 5 instead of 10
  EXPECT_EQ(Width(2), 60);
  // The yellow pill sits 5 pixels below the tab top, lifted by 2 on the active tab.
  bool YellowInActive = false, YellowInOther = false;
  for (int X = 0; X < Tabs.Pages()[0]->Area().Right; ++X)
    YellowInActive |= QColor(Image.pixel(X, 5 + 5 - 2 + 2)) == QColor(Qt::yellow);
  for (int X = Tabs.Pages()[1]->Area().Left; X < Tabs.Pages()[1]->Area().Right; ++X)
    YellowInOther |= QColor(Image.pixel(X, 5 + 5 + 2)) == QColor(Qt::yellow);
  EXPECT_TRUE(YellowInActive);
  EXPECT_TRUE(YellowInOther);
}

TEST_F(TabsFixture, PlaceholderTabsFillTheMissingSchemeColours)
{
  AddPages({QStringLiteral("Ab"), QStringLiteral("Ab"), QStringLiteral("Ab")});
  Tabs.SetShowEmtpyTabsForMissingColors(true);
  QImage Image = Paint();
  // Placeholders are six pixels wide and start where the real tabs end: 180–185 take the fourth
  // scheme colour, 186–191 the fifth, and the strip resumes at 192.
  EXPECT_EQ(QColor(Image.pixel(180, 6)), TabColorsBlue[3]);
  EXPECT_EQ(QColor(Image.pixel(185, 6)), TabColorsBlue[3]);
  EXPECT_EQ(QColor(Image.pixel(186, 6)), TabColorsBlue[4]);
  EXPECT_EQ(QColor(Image.pixel(191, 6)), TabColorsBlue[4]);
  EXPECT_EQ(QColor(Image.pixel(192, 6)), StripColor);
  // Without an active page the line under the tabs takes the strip's colour.
  EXPECT_EQ(QColor(Image.pixel(30, TH + 16)), StripColor);

  Tabs.SetTabColors(ctcFromPages);  // the option has no effect without a scheme
  Image = Paint();
  EXPECT_EQ(QColor(Image.pixel(181, 6)), StripColor);
}

TEST_F(TabsFixture, HiddenPagesTakeNoSpaceAndStopTheArrowKeys)
{
  AddPages({QStringLiteral("Eins"), QStringLiteral("Zwei"), QStringLiteral("Drei"), QStringLiteral("Vier")});
  Tabs.Pages()[2]->SetVisible(false);
  Tabs.show();
  Tabs.SetActivePageIndex(1);
  Paint();
  // Hidden page 2 takes no width, so page 3 starts where page 1 ends.
  EXPECT_EQ(Tabs.Pages()[3]->Area().Left, Tabs.Pages()[1]->Area().Right);

  struct Step {
    Qt::Key Key;
    int Expected;
  };
  // Starting on page 1, Right is stopped by hidden page 2, Left reaches 0, a second Left stays at
  // 0, and Right returns to 1.
  const Step Steps[] = {{Qt::Key_Right, 1},  // the hidden neighbour blocks
                        {Qt::Key_Left, 0},
                        {Qt::Key_Left, 0},
                        {Qt::Key_Right, 1}};
  for (const Step& S : Steps) {
    QTest::keyClick(&Tabs, S.Key);
    EXPECT_EQ(Tabs.ActivePageIndex(), S.Expected);
  }
  Tabs.SetActivePageIndex(3);
  QTest::keyClick(&Tabs, Qt::Key_Right);  // past the last page
  EXPECT_EQ(Tabs.ActivePageIndex(), 3);
  QTest::keyClick(&Tabs, Qt::Key_Left);  // onto the hidden page
  EXPECT_EQ(Tabs.ActivePageIndex(), 3);
  // Four changes: SetActivePageIndex(1), Left to 0, Right to 1 and SetActivePageIndex(3); the
  // blocked keys add none.
  EXPECT_EQ(Changes, 4);
}

TEST_F(TabsFixture, SchemesSkipMenusAndRepeat)
{
  AddPages({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
            QStringLiteral("6")});
  Tabs.Pages()[1]->SetCustomColor(true);
  Tabs.Pages()[1]->SetColor(Qt::red);
  Tabs.SetColors();
  // Six pages on the blue scheme: page 5 wraps round to the first colour.
  EXPECT_EQ(Tabs.Pages()[5]->Color(), TabColorsBlue[0]);
  EXPECT_EQ(Tabs.Pages()[1]->Color(), QColor(Qt::red));  // kept, but position 1 is used up
  EXPECT_EQ(Tabs.Pages()[2]->Color(), TabColorsBlue[2]);

  Tabs.Pages()[0]->SetIsMenu(true);
  Tabs.SetTabColors(ctcOrvel);
  EXPECT_EQ(Tabs.Pages()[1]->Color(), TabColorsOrvel[0]);  // CustomColor doesn't count here
  // With menu page 0 skipped, pages 1 to 5 take Orvel colours 0 to 4.
  EXPECT_EQ(Tabs.Pages()[5]->Color(), TabColorsOrvel[4]);
}

TEST_F(TabsFixture, MenuTabsRaiseTheirEventAndNeverBecomeActive)
{
  AddPages({QStringLiteral("Ab"), QStringLiteral("Ab"), QStringLiteral("Menü")});
  Tabs.Pages()[0]->SetIsMenu(true);
  QMenu Menu;
  Menu.addAction(QStringLiteral("Eintrag"));
  Tabs.Pages()[0]->SetPopupMenu(&Menu);
  // Page indexes skip menu tabs: page index 0 is internal entry 1, and internal entry 2 is page
  // index 1.
  EXPECT_EQ(Tabs.Pages().PageIndexToInternalIndex(0), 1);
  EXPECT_EQ(Tabs.Pages().InternalIndexToPageIndex(2), 1);
  TVyColorPage* Clicked = nullptr;
  Tabs.OnMenuClick = [&](TVyColorTabs*, TVyColorPage* Page) { Clicked = Page; };
  Tabs.show();
  Tabs.SetActivePageIndex(1);  // page index 1 = the third entry
  Paint();
  EXPECT_EQ(Tabs.ActivePage(), Tabs.Pages()[2]);

  // Clicking the menu tab at x 20 raises OnMenuClick and opens its popup, but leaves page index 1
  // active.
  QTest::mouseClick(&Tabs, Qt::LeftButton, {}, QPoint(20, 10));
  EXPECT_EQ(Clicked, Tabs.Pages()[0]);
  EXPECT_EQ(Tabs.ActivePageIndex(), 1);
  EXPECT_TRUE(Menu.isVisible());
  Menu.hide();

  // On the edge shared by two tabs the left one wins.
  QTest::mouseClick(&Tabs, Qt::LeftButton, {}, QPoint(Tabs.Pages()[1]->Area().Right, 10));
  // The click above was at tab 1's Right, which is also tab 2's Left; tab 1, page index 0, took
  // it.
  EXPECT_EQ(Tabs.ActivePageIndex(), 0);
  EXPECT_TRUE(Tabs.FocusedByMouse());
}

TEST_F(TabsFixture, PictureTooCloseToTheTabsIsHiddenButStillClickable)
{
  AddPages({QStringLiteral("Ab"), QStringLiteral("Ab")});
  QPixmap Picture(20, 10);
  Picture.fill(Qt::green);
  Tabs.SetPicture(Picture);
  int PictureClicks = 0;
  Tabs.OnPictureClick = [&](TVyColorTabs*) { ++PictureClicks; };
  // 120 + 8 + 20 + 5 = 153 puts ImgLeft at 128, only eight pixels past the tabs' end, which the
  // strip treats as too close to draw.
  Tabs.resize(120 + 8 + 20 + 5, 10);  // ImgLeft = 128 = Left + 8: not drawn
  QImage Image = Paint();
  EXPECT_EQ(Tabs.ImgLeft(), 128);
  EXPECT_EQ(QColor(Image.pixel(130, Tabs.ImgTop() + 2)), StripColor);
  // x 148 = 128 + 20 is the picture's right edge, still inside its click area.
  QTest::mouseClick(&Tabs, Qt::LeftButton, {}, QPoint(148, Tabs.ImgTop() + 10));  // edges count
  EXPECT_EQ(PictureClicks, 1);

  Tabs.resize(300, 10);
  Image = Paint();
  // At width 300 there is room, and the green picture is drawn.
  EXPECT_EQ(QColor(Image.pixel(Tabs.ImgLeft() + 1, Tabs.ImgTop() + 1)), QColor(Qt::green));
}

// White captions on every colour of the blue scheme reach a contrast of 4.5:1.
TEST(ColorTabs, BlueSchemeCarriesWhiteText)
{
  const auto Luminance = [](const QColor& C) {
    // Converts a 0–1 channel to linear light before red, green and blue are weighted.
    const auto Channel = [](double V) { return V <= 0.03928 ? V / 12.92 : std::pow((V + 0.055) / 1.055, 2.4); };
    return 0.2126 * Channel(C.redF()) + 0.7152 * Channel(C.greenF()) + 0.0722 * Channel(C.blueF());
  };
  // White's luminance is 1, so the contrast is 1.05 / (L + 0.05); it reaches 4.5 only for L up to
  // about 0.183, and L 0.18 gives 4.57.
  for (const QColor& C : TabColorsBlue)
    EXPECT_GE(1.05 / (Luminance(C) + 0.05), 4.5) << C.name().toStdString();
}

TEST(ColorTabs, LoadsFromAPageControlAndFollowsItsSheets)
{
  QTabWidget PageControl;
  for (const char* Name : {"tsActivePause", "tsEyeRelaxing", "tsRedizarud"}) {
    auto* Sheet = new QWidget;
    Sheet->setObjectName(QLatin1String(Name));
    // Captions drop the two-letter prefix: "tsRedizarud" becomes "Redizarud".
    PageControl.addTab(Sheet, QLatin1String(Name).mid(2));
  }
  // The ImageIndex property is picked up; sheets without it get -1.
  PageControl.widget(1)->setProperty("ImageIndex", 4);
  PageControl.setTabVisible(2, false);
  TVyColorTabs Tabs;
  Tabs.SetActivePageIndex(0);  // no pages yet: ignored
  EXPECT_EQ(Tabs.ActivePageIndex(), -1);
  Tabs.Pages().LoadFromPageControl(&PageControl);
  ASSERT_EQ(Tabs.Pages().Count(), 3);
  // Loading hides the page control's own tab bar and copies each tab's visibility.
  EXPECT_TRUE(PageControl.tabBar()->isHidden());
  EXPECT_TRUE(Tabs.Pages()[1]->Visible());
  EXPECT_FALSE(Tabs.Pages()[2]->Visible());
  EXPECT_EQ(Tabs.Pages()[1]->ImageIndex(), 4);
  EXPECT_EQ(Tabs.Pages()[0]->ImageIndex(), -1);
  EXPECT_EQ(Tabs.Pages()[2]->Caption(), QStringLiteral("Redizarud"));
  // IDs are the sheets' object names, matched regardless of case.
  EXPECT_EQ(Tabs.Pages().IndexOfID(QStringLiteral("TSEYERELAXING")), 1);
  EXPECT_EQ(Tabs.Pages().IndexOfID(QStringLiteral("fehlt")), -1);

  // OnChange mirrors each change of the active tab back into the page control.
  Tabs.OnChange = [&](TVyColorTabs* Sender) { PageControl.setCurrentIndex(Sender->ActivePageIndexFromPageControl()); };
  Tabs.SetActivePageIndexFromPageControl(1);
  EXPECT_EQ(PageControl.currentIndex(), 1);
  // A sheet index with no tab leaves no page active, so both indexes read -1.
  Tabs.SetActivePageIndexFromPageControl(7);  // a sheet without a tab
  EXPECT_EQ(Tabs.ActivePageIndex(), -1);
  EXPECT_EQ(Tabs.ActivePageIndexFromPageControl(), -1);

  TVyColorTabs Copy;
  Copy.SetPages(Tabs.Pages());
  ASSERT_EQ(Copy.Pages().Count(), 3);
  EXPECT_EQ(Copy.Pages()[2]->Caption(), QStringLiteral("Redizarud"));
  // Copied pages are re-parented to the new strip.
  EXPECT_EQ(Copy.Pages()[2]->Parent(), &Copy);
  EXPECT_EQ(Copy.Pages()[1]->ImageIndex(), -1);  // not copied
}

TEST_F(TabsFixture, ScreenReadersSeeATabListWithTheActiveTabSelected)
{
  AddPages({QStringLiteral("Aktivpause"), QStringLiteral("Augenrelaxing"), QStringLiteral("Redizarud")});
  Tabs.Pages()[1]->SetVisible(false);
  Tabs.SetActivePageIndex(2);
  Tabs.show();
  Paint();
  QAccessibleInterface* Strip = QAccessible::queryAccessibleInterface(&Tabs);
  ASSERT_NE(Strip, nullptr);
  EXPECT_EQ(Strip->role(), QAccessible::PageTabList);
  EXPECT_EQ(Strip->text(QAccessible::Value), QStringLiteral("Redizarud"));
  // Hidden page 1 is left out, so page 2 is accessible child 1.
  ASSERT_EQ(Strip->childCount(), 2);  // hidden pages are left out
  QAccessibleInterface* Tab = Strip->child(1);
  EXPECT_EQ(Tab->role(), QAccessible::PageTab);
  EXPECT_EQ(Tab->text(QAccessible::Name), QStringLiteral("Redizarud"));
  EXPECT_TRUE(Tab->state().selected);
  EXPECT_FALSE(Strip->child(0)->state().selected);
  EXPECT_EQ(Strip->indexOfChild(Tab), 1);
  // Pressing the first child through its accessibility action makes page 0 active, as a screen
  // reader would.
  Strip->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(Tabs.ActivePageIndex(), 0);
}
