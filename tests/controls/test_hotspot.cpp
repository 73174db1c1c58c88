/*
 * Tests the hot spot list and the image widget that shows it. The list reads and writes numbered
 * ini sections named from a prefix. It also finds the spot under a point, reorders, copies and
 * sorts its items, and can either own its items or only hold them. The image looks up the spot
 * under the mouse to set the hand cursor and tooltip, reports clicks through OnHotSpotClick, and
 * can draw spot outlines into its picture.
 */
#include "controls/VyHotSpotImage.h"
#include "storage/VyIni.h"

#include <gtest/gtest.h>
#include <QTest>

namespace {
// Builds an ini kept only in memory, with an empty file name, so the tests need no file on disk.
std::unique_ptr<TVyIni> Store(const char* Text)
{
  auto Ini = std::make_unique<TVyIni>(QString(), sifUnicode);
  Ini->SetStrings(QString::fromUtf8(Text));
  return Ini;
}
}

TEST(HotSpotList, LoadingStopsAtTheFirstGap)
{
  // Spot3 is missing, so loading reads Spot1 and Spot2 and never reaches Spot4. SpotInfo has no
  // number and is not read as a spot.
  auto Ini = Store(
      "[Spot1]\nArea=10,20,110,60\nData=https://x\nDataType=hsdurl\nHint=Seite\n"
      "[Spot2]\nArea=1,2,3\nDataType=unknown\n[Spot4]\nArea=0,0,5,5\n[SpotInfo]\nx=1\n");
  TVyHotSpotList L;
  L.LoadFromIni(*Ini, QStringLiteral("Spot"));
  ASSERT_EQ(L.Count(), 2);
  EXPECT_EQ(L[0]->FArea, (TRect{10, 20, 110, 60}));
  EXPECT_EQ(L[0]->FDataType, hsdURL);
  EXPECT_EQ(L[0]->FHint, QStringLiteral("Seite"));
  EXPECT_EQ(L[1]->FArea, TRect{});  // fewer than four parts
  // An unknown DataType falls back to hsdMsg.
  EXPECT_EQ(L[1]->FDataType, hsdMsg);

  int Supplied = 0;
  // The handler supplies the item that each section is loaded into, and it runs once for every
  // section read.
  L.OnCreateItemFromIni = [&](TVyHotSpotList&, std::unique_ptr<TVyHotSpot>& Item) {
    ++Supplied;
    Item = std::make_unique<TVyHotSpot>();
    Item->FHint = QStringLiteral("vorbelegt");
  };
  // The lowercase prefix still finds the Spot sections.
  L.LoadFromIni(*Ini, QStringLiteral("spot"));
  EXPECT_EQ(Supplied, 2);
  EXPECT_EQ(L[1]->FHint, QString());  // loading overwrites the hint with the stored one
}

TEST(HotSpotList, SavingReplacesNumberedSectionsOnly)
{
  // Saving removes all five numbered sections, including the lowercase spot4, and keeps SpotInfo
  // and Other. The new sections are appended after the kept ones.
  auto Ini = Store(
      "[Spot1]\nx=1\n[Spot2]\nx=1\n[Spot3]\nx=1\n[spot4]\nx=1\n[Spot5]\nx=1\n[SpotInfo]\nx=1\n"
      "[Other]\ny=2\n");
  TVyHotSpotList L;
  L.Add(TRect{1, 2, 3, 4}, QStringLiteral("eins"));
  L.Add(TRect{5, 6, 7, 8}, QStringLiteral("zwei"));
  L[1]->FDataType = hsdFile;
  L.SaveToIni(*Ini, QStringLiteral("Spot"));
  QStringList Sections;
  Ini->ReadSections(Sections);
  EXPECT_EQ(Sections, (QStringList{QStringLiteral("SpotInfo"), QStringLiteral("Other"), QStringLiteral("Spot1"),
                                   QStringLiteral("Spot2")}));
  QStringList Values;
  Ini->ReadSectionValues(QStringLiteral("Spot2"), Values);
  // Each spot is written as Area, Data, DataType and Hint, in that order, with the type stored as
  // its enum name.
  EXPECT_EQ(Values, (QStringList{QStringLiteral("Area=5,6,7,8"), QStringLiteral("Data=zwei"),
                                 QStringLiteral("DataType=hsdFile"), QStringLiteral("Hint=")}));
}

TEST(HotSpotList, PointsOrderAndOwnership)
{
  TVyHotSpotList L;
  L.Add(TRect{0, 0, 10, 10}, QStringLiteral("a"));
  L.Add(TRect{10, 0, 20, 10}, QStringLiteral("b"));
  // Edges count as inside on every side, and the first spot in list order wins.
  EXPECT_EQ(L.IndexOfPoint(10, 10), 0);  // shared edge: the earlier one wins
  EXPECT_EQ(L.IndexOfPoint(20, 5), 1);   // the right edge is inside
  EXPECT_EQ(L.IndexOfPoint(21, 5), -1);
  TVyHotSpot* First = L[0];
  TVyHotSpot* Last = L[1];
  EXPECT_FALSE(L.CanMoveUp(First));
  EXPECT_FALSE(L.CanMoveDown(Last));
  // Moving the first item up, or the last item down, does nothing.
  L.MoveUp(First);
  L.MoveDown(Last);
  EXPECT_EQ(L[0], First);
  L.MoveDown(First);
  EXPECT_EQ(L[1], First);
  // Index 2 is past the end of a two-item list.
  EXPECT_THROW(L.Exchange(0, 2), std::exception);

  // with ownership switched off the items outlive the list's clearing
  TVyHotSpot Shared;
  TVyHotSpotList Borrowing;
  // With ownership off, the list must not delete the stack object it holds.
  Borrowing.SetOwnsObjects(false);
  Borrowing.Add(&Shared);
  Borrowing.ClearNoFree();
  EXPECT_EQ(Borrowing.Count(), 0);
  Shared.FData = QStringLiteral("still usable");

  L[0]->FHint = QStringLiteral("Tipp");
  TVyHotSpotList Copy;
  // Assign creates new items with the same field values instead of sharing the pointers.
  Copy.Assign(L);
  ASSERT_EQ(Copy.Count(), 2);
  EXPECT_NE(Copy[0], L[0]);
  EXPECT_EQ(Copy[0]->FData, L[0]->FData);
  EXPECT_EQ(Copy[0]->FHint, QStringLiteral("Tipp"));
  // The comparer reverses the order, so "b" sorts first.
  L.OnCompare = [](const TVyHotSpot* A, const TVyHotSpot* B) { return QString::compare(B->FData, A->FData); };
  L.Sort();
  EXPECT_EQ(L[0]->FData, QStringLiteral("b"));
}

TEST(HotSpotImage, HandCursorHintAndClick)
{
  TVyHotSpotImage Image;
  QPixmap Picture(100, 60);
  Picture.fill(Qt::white);
  Image.SetPicture(Picture);
  Image.resize(100, 60);
  Image.HotSpots().Add(TRect{10, 10, 40, 40}, QStringLiteral("https://example.org"));
  Image.HotSpots()[0]->FHint = QStringLiteral("Zur Seite");
  Image.show();
  // Hovering over a spot sets the hand cursor and shows that spot's hint. Moving off it restores
  // the arrow and clears the tooltip.
  QTest::mouseMove(&Image, QPoint(20, 20));
  EXPECT_EQ(Image.cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(Image.toolTip(), QStringLiteral("Zur Seite"));
  QTest::mouseMove(&Image, QPoint(80, 50));
  EXPECT_EQ(Image.cursor().shape(), Qt::ArrowCursor);
  EXPECT_TRUE(Image.toolTip().isEmpty());

  TVyHotSpot* Clicked = nullptr;
  Image.OnHotSpotClick = [&](TVyHotSpotImage*, TVyHotSpot* H, Qt::MouseButton B, Qt::KeyboardModifiers, int, int) {
    Clicked = H;
    EXPECT_EQ(B, Qt::RightButton);
  };
  // The spot's bottom-right corner (40,40) still counts as a hit; (41,41) is outside.
  QTest::mouseClick(&Image, Qt::RightButton, {}, QPoint(40, 40));
  EXPECT_EQ(Clicked, Image.HotSpots()[0]);
  Clicked = nullptr;
  QTest::mouseClick(&Image, Qt::RightButton, {}, QPoint(41, 41));
  EXPECT_EQ(Clicked, nullptr);

  // Showing the spots draws black outlines into the picture itself. Hiding them later does not
  // remove those lines.
  Image.SetShowHotSpots(true);
  const QImage Drawn = Image.Picture().toImage();
  EXPECT_EQ(Drawn.pixelColor(10, 25), QColor(Qt::black));
  EXPECT_EQ(Drawn.pixelColor(25, 25), QColor(Qt::white));
  Image.SetShowHotSpots(false);  // outlines stay in the picture
  EXPECT_EQ(Image.Picture().toImage().pixelColor(10, 25), QColor(Qt::black));
}
