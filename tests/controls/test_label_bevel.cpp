/*
 * Tests the link-style label and the bevel line. The label swaps between a normal and a hover font
 * on enter and leave, and follows its parent's font family and size. It runs OnClick and then, if
 * enabled, opens its command or caption as a URL. It also offers a copy menu and presents itself
 * to screen readers as a link. The bevel draws flat lines in a darkened parent colour, a
 * multicoloured strip in the sbsOrvel style, or a raised line under a classic style. A recorder
 * catches URL opening so nothing reaches the desktop.
 */
#include "controls/VYLabel.h"
#include "controls/VyBevel.h"

#include <gtest/gtest.h>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QMenu>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QUrl>

namespace {
// Catches what the desktop would be asked to open.
class TUrlRecorder : public QObject {
  Q_OBJECT
public:
  // Registers itself for every scheme the label may open, so QDesktopServices::openUrl calls Open
  // instead of starting a program.
  TUrlRecorder()
  {
    for (const char* Scheme : {"http", "https", "mailto", "file"})
      QDesktopServices::setUrlHandler(QLatin1String(Scheme), this, "Open");
  }
  // Unregisters the schemes, because the registration is global and would otherwise still point at
  // this destroyed object.
  ~TUrlRecorder() override
  {
    for (const char* Scheme : {"http", "https", "mailto", "file"})
      QDesktopServices::unsetUrlHandler(QLatin1String(Scheme));
  }
  QList<QUrl> Opened;
public slots:
  void Open(const QUrl& Url) { Opened.append(Url); }
};

// Sends a QEnterEvent at (1,1) directly to the widget; Leave sends a plain Leave event the same
// way.
void Enter(QWidget* W)
{
  QEnterEvent E(QPointF(1, 1), QPointF(1, 1), W->mapToGlobal(QPointF(1, 1)));
  QApplication::sendEvent(W, &E);
}
void Leave(QWidget* W)
{
  QEvent E(QEvent::Leave);
  QApplication::sendEvent(W, &E);
}
}

TEST(VYLabel, HoverSwapsFontsAndAlwaysReportsTheMouse)
{
  QWidget Parent;
  TVYLabel Label(QStringLiteral("Hilfe"), &Parent);
  QFont Bold = Label.FontNormal();
  Bold.setBold(true);
  Label.SetFontHover(Bold, Qt::white);
  int Entered = 0, Left = 0;
  Label.OnMouseEnter = [&](TVYLabel*) { ++Entered; };
  Label.OnMouseExit = [&](TVYLabel*) { ++Left; };
  // The normal font is underlined and navy (0,0,128) until the mouse enters.
  EXPECT_TRUE(Label.font().underline());
  EXPECT_EQ(Label.FontColor(), QColor(0, 0, 128));

  Enter(&Label);
  EXPECT_TRUE(Label.font().bold());
  EXPECT_EQ(Label.FontColor(), QColor(Qt::white));
  Leave(&Label);
  EXPECT_FALSE(Label.font().bold());
  EXPECT_EQ(Label.FontColor(), QColor(0, 0, 128));

  // With hover off the font no longer changes, but the enter and exit handlers still fire, so each
  // count reaches two.
  Label.SetHover(false);
  Enter(&Label);
  EXPECT_FALSE(Label.font().bold());
  EXPECT_EQ(Entered, 2);
  Leave(&Label);
  EXPECT_EQ(Left, 2);
}

TEST(VYLabel, FollowsTheParentsFontNameAndSizeOnly)
{
  QWidget Parent;
  // Only family and size pass from the parent to the label. The parent's italic is not taken,
  // while the label's own underline and colour stay.
  QFont PF(QStringLiteral("DejaVu Serif"), 10);
  Parent.setFont(PF);
  TVYLabel Label(QStringLiteral("Info über"), &Parent);
  EXPECT_EQ(Label.font().pointSize(), 10);
  PF.setPointSize(15);
  PF.setItalic(true);
  Parent.setFont(PF);
  EXPECT_EQ(Label.font().pointSize(), 15);
  EXPECT_EQ(Label.FontHover().pointSize(), 15);
  EXPECT_EQ(Label.font().family(), PF.family());
  EXPECT_TRUE(Label.font().underline());
  EXPECT_FALSE(Label.FontNormal().italic());
  EXPECT_EQ(Label.FontColor(), QColor(0, 0, 128));

  // After SetParentFontFix(false), later parent font changes leave the label's normal font alone.
  Label.SetParentFontFix(false);
  PF.setPointSize(8);
  Parent.setFont(PF);
  EXPECT_EQ(Label.FontNormal().pointSize(), 15);
}

TEST(VYLabel, ClickRunsTheOwnersHandlerThenTheCommand)
{
  TUrlRecorder Urls;
  TVYLabel Label(QStringLiteral("https://example.org/movanto"));
  Label.resize(200, 20);
  QStringList Order;
  Label.OnClick = [&](TVYLabel*) { Order << QStringLiteral("click"); };
  QTest::mouseClick(&Label, Qt::LeftButton);
  // OnClick runs on every click, but nothing opens until CommandEnabled is set.
  EXPECT_TRUE(Urls.Opened.isEmpty());  // CommandEnabled is off

  Label.SetCommandEnabled(true);
  QTest::mouseClick(&Label, Qt::LeftButton);  // empty command: the caption opens
  ASSERT_EQ(Urls.Opened.size(), 1);
  EXPECT_EQ(Urls.Opened[0], QUrl(QStringLiteral("https://example.org/movanto")));
  Label.SetCommand(QStringLiteral("mailto:info@example.org"));
  // Space activates the label like a click and opens the command instead of the caption. The three
  // activations in all each call OnClick once.
  QTest::keyClick(&Label, Qt::Key_Space);
  ASSERT_EQ(Urls.Opened.size(), 2);
  EXPECT_EQ(Urls.Opened[1].scheme(), QStringLiteral("mailto"));
  EXPECT_EQ(Order.size(), 3);
}

TEST(VYLabel, CopyMenuPutsTheCaptionOnTheClipboard)
{
  TVYLabel Label(QStringLiteral("info@example.org"));
  EXPECT_EQ(Label.PopupMenu(), nullptr);
  // The menu exists only while CopyMenu is on. It holds one action that copies the caption.
  Label.SetCopyMenu(true);
  ASSERT_NE(Label.PopupMenu(), nullptr);
  ASSERT_EQ(Label.PopupMenu()->actions().size(), 1);
  QAction* Copy = Label.PopupMenu()->actions().first();
  EXPECT_EQ(Copy->text(), QStringLiteral("Kopieren"));
  Copy->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("info@example.org"));
  // Changing the menu caption renames the existing action rather than building a new one.
  Label.SetCopyMenuCaption(QStringLiteral("Adresse kopieren"));
  EXPECT_EQ(Copy->text(), QStringLiteral("Adresse kopieren"));
  Label.SetCopyMenu(false);
  EXPECT_EQ(Label.PopupMenu(), nullptr);
}

TEST(VYLabel, ScreenReadersSeeAPressableLink)
{
  TVYLabel Label(QStringLiteral("Hilfe"));
  int Clicks = 0;
  Label.OnClick = [&](TVYLabel*) { ++Clicks; };
  QAccessibleInterface* Link = QAccessible::queryAccessibleInterface(&Label);
  ASSERT_NE(Link, nullptr);
  EXPECT_EQ(Link->role(), QAccessible::Link);
  EXPECT_EQ(Link->text(QAccessible::Name), QStringLiteral("Hilfe"));
  // The press action runs the same OnClick handler as a mouse click.
  Link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(Clicks, 1);
}

namespace {
struct BevelFixture : ::testing::Test {
  QWidget Parent;
  TVyBevel* Bevel = new TVyBevel(&Parent);
  void SetUp() override
  {
    QPalette Pal = Parent.palette();
    Pal.setColor(QPalette::Window, QColor(200, 100, 50));
    Parent.setPalette(Pal);
    Parent.resize(300, 100);
  }
  // Grabs the bevel as painted, without showing any window.
  QImage Paint() { return Bevel->grab().toImage(); }
};
}

TEST_F(BevelFixture, FlatLinesTakeTheDarkenedParentColour)
{
  // The flat line colour is 92 percent of each channel of the parent colour: 200, 100 and 50 give
  // 184, 92 and 46.
  const QColor Line(184, 92, 46);
  EXPECT_EQ(Bevel->LineColor(), Line);
  Bevel->SetShape(bsBottomLine);
  // A bottom line in a 9-pixel-high bevel is drawn on row 8 across the full width, and row 7 stays
  // clear.
  Bevel->setGeometry(0, 0, 100, 9);
  QImage Image = Paint();
  EXPECT_EQ(QColor(Image.pixel(0, 8)), Line);
  EXPECT_EQ(QColor(Image.pixel(99, 8)), Line);
  EXPECT_NE(QColor(Image.pixel(50, 7)), Line);

  // Under a parent named MainToolbar, a left line makes the bevel 5 wide. The line is drawn in
  // column 2 from row 2 to row 15, and column 0 stays clear.
  Parent.setObjectName(QStringLiteral("MainToolbar"));
  Bevel->SetShape(bsLeftLine);
  Bevel->setGeometry(0, 0, 40, 20);
  Image = Paint();
  EXPECT_EQ(Bevel->width(), 5);
  EXPECT_EQ(QColor(Image.pixel(2, 2)), Line);
  EXPECT_EQ(QColor(Image.pixel(2, 15)), Line);
  EXPECT_NE(QColor(Image.pixel(2, 16)), Line);
  EXPECT_NE(QColor(Image.pixel(0, 5)), Line);
}

TEST_F(BevelFixture, OrvelStripSegmentEdges)
{
  Bevel->SetShape(bsTopLine);
  Bevel->SetVyBevelStyle(sbsOrvel);
  Bevel->setGeometry(0, 0, 200, 3);
  const QImage Image = Paint();
  // These are the right edges of the ten colour segments; each segment starts where the previous
  // one ends.
  const int Edges[] = {32, 58, 72, 90, 124, 134, 144, 164, 174, 200};
  int Left = 0;
  for (int I = 0; I < 10; ++I) {
    SCOPED_TRACE(I);
    // Checks each segment's bottom-left pixel and its top-right pixel against that segment's
    // colour.
    EXPECT_EQ(QColor(Image.pixel(Left, 2)), TVyBevel::ColorsOrvel[I]);
    EXPECT_EQ(QColor(Image.pixel(Edges[I] - 1, 0)), TVyBevel::ColorsOrvel[I]);
    Left = Edges[I];
  }
}

TEST_F(BevelFixture, ClassicStyleDrawsTheThreeDimensionalBevel)
{
  // The Windows style turns the flat look off. Both bevel styles then draw a dark top row over a
  // light second row, taken from the palette.
  const std::unique_ptr<QStyle> Classic(QStyleFactory::create(QStringLiteral("Windows")));
  Bevel->setStyle(Classic.get());
  ASSERT_FALSE(Bevel->FlatLook());
  for (TVyBevelStyle Style : {sbsDefault, sbsOrvel}) {
    Bevel->SetVyBevelStyle(Style);
    Bevel->SetShape(bsTopLine);
    Bevel->setGeometry(0, 0, 50, 4);
    const QImage Image = Paint();
    EXPECT_EQ(Image.pixel(10, 0), Bevel->palette().color(QPalette::Dark).rgb());
    EXPECT_EQ(Image.pixel(10, 1), Bevel->palette().color(QPalette::Light).rgb());
  }
}

#include "test_label_bevel.moc"
