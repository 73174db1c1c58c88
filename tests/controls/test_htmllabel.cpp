// The HTML label: self-sizing, parsing once, transparency, links, selection and the wheel rule.
#include "common/TempDir.h"
#include "controls/VyHTMLLabel.h"

#include <gtest/gtest.h>
#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QWheelEvent>

namespace {
const QString Caption = QStringLiteral("<font size=6><b>Nackenrolle</b></font><br><br>");
const QString Short = QStringLiteral("<font size=5>Lassen Sie den Kopf langsam nach vorne sinken.</font>");
const QString Long = QStringLiteral(
    "<font size=5>Lassen Sie den Kopf langsam nach vorne sinken und rollen Sie ihn dann behutsam von einer "
    "Schulter zur anderen. Atmen Sie dabei ruhig weiter und wiederholen Sie die Übung fünfmal.</font>");

// Sends press and release straight to the widget without going through the window system. The
// global positions are mapped from the local point.
void Click(QWidget& W, QPoint Pos)
{
  QMouseEvent Press(QEvent::MouseButtonPress, QPointF(Pos), W.mapToGlobal(QPointF(Pos)), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(&W, &Press);
  QMouseEvent Release(QEvent::MouseButtonRelease, QPointF(Pos), W.mapToGlobal(QPointF(Pos)), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&W, &Release);
}

// Each test gets a 319 x 600 panel with a 9 point font that its child label inherits, and a 259 x
// 20 label placed at (30,67).
struct HtmlLabel : ::testing::Test {
  QWidget Panel;
  TVyHtmlLabel* Label = new TVyHtmlLabel(&Panel);
  HtmlLabel()
  {
    Panel.resize(319, 600);
    QFont F(QStringLiteral("Sans"));
    F.setPointSize(9);
    Panel.setFont(F);
    Label->move(30, 67);
    Label->resize(259, 20);
  }
};
}

TEST_F(HtmlLabel, HeightFollowsTheTextAndWidthStays)
{
  Label->SetAutoSize(azHeight);
  Label->SetText(Caption + Short);
  const int ShortHeight = Label->height();
  const int DocHeight = int(std::ceil(Label->Document()->size().height()));
  // The height is the document height rounded up, plus the margin at the top and the bottom.
  EXPECT_EQ(ShortHeight, DocHeight + 2 * Label->MarginHeight());
  EXPECT_EQ(Label->width(), 259);

  // Caption line, an empty line and the text: more than three text lines high.
  const int LineHeight = QFontMetrics(Label->font()).height();
  EXPECT_GT(DocHeight, 3 * LineHeight);

  Label->SetText(Caption + Long);
  EXPECT_GT(Label->height(), ShortHeight + LineHeight);
  EXPECT_EQ(Label->width(), 259);

  Label->SetText(Caption + Short);
  EXPECT_EQ(Label->height(), ShortHeight);   // shrinks back
  // SetBounds narrows the label, and the height is recomputed for the extra wrapping.
  Label->SetBounds(QRect(30, 67, 150, 10));  // a narrower label wraps more
  EXPECT_GT(Label->height(), ShortHeight);
}

TEST_F(HtmlLabel, EmptyTextKeepsTheSizeAndSameTextParsesOnce)
{
  // Switching to height mode while there is no text must not resize the label.
  Label->resize(259, 77);
  Label->SetAutoSize(azHeight);
  EXPECT_EQ(Label->size(), QSize(259, 77));
  const int Before = Label->ParseCount();
  Label->SetText(Short);
  Label->SetText(Short);
  // Setting the same text a second time skips parsing.
  EXPECT_EQ(Label->ParseCount(), Before + 1);
}

TEST_F(HtmlLabel, WidthModeTakesTheLongestLine)
{
  Label->SetAutoSize(azWidth);
  Label->SetText(QStringLiteral("kurz<br>eine deutlich längere Zeile"));
  const int LongLine = QFontMetrics(Label->font()).horizontalAdvance(QStringLiteral("eine deutlich längere Zeile"));
  // The width follows the widest line plus both margins. Three pixels of tolerance allow for font
  // rounding.
  EXPECT_NEAR(Label->width(), LongLine + 2 * Label->MarginWidth(), 3);
}

TEST_F(HtmlLabel, RendersTheMarkupTheProgramUses)
{
  Label->SetText(Caption + QStringLiteral("<ul><li>Schultern kreisen</li><li>Füße strecken</li></ul>") + Short +
                 QStringLiteral(" <a href=\"tipp.htm\">Tipp</a>"));
  const QString Plain = Label->PlainText();
  EXPECT_TRUE(Plain.contains(QStringLiteral("Füße strecken")));
  EXPECT_TRUE(Plain.contains(QStringLiteral("Nackenrolle\n")));
  QTextDocument* Doc = Label->Document();
  // The first fragment of the first block is the bold caption.
  const QTextCharFormat Big = Doc->begin().begin().fragment().charFormat();
  EXPECT_EQ(Big.fontWeight(), QFont::Bold);
  int Sizes = 0, Lists = 0, Links = 0;
  for (QTextBlock B = Doc->begin(); B.isValid(); B = B.next()) {
    // Each list item forms its own block, so two items count as two lists here.
    Lists += B.textList() != nullptr;
    for (auto It = B.begin(); !It.atEnd(); ++It) {
      Links += It.fragment().charFormat().isAnchor();
      // Font size=n is kept on fragments as a size adjustment property.
      Sizes += It.fragment().charFormat().hasProperty(QTextFormat::FontSizeAdjustment);
    }
  }
  EXPECT_EQ(Lists, 2);
  EXPECT_EQ(Links, 1);
  EXPECT_GE(Sizes, 2);
  // The caption (size 6) is drawn larger than the text (size 5), which is larger than the base font.
  QTextCursor C(Doc);
  // Position 1 lies inside the caption.
  C.setPosition(1);
  const qreal CaptionSize = QFontInfo(C.charFormat().font()).pixelSize();
  C.movePosition(QTextCursor::End);
  C.movePosition(QTextCursor::PreviousWord);
  C.movePosition(QTextCursor::PreviousWord);
  const qreal TextSize = QFontInfo(C.charFormat().font()).pixelSize();
  EXPECT_GT(CaptionSize, TextSize);
  EXPECT_GT(TextSize, QFontInfo(Label->font()).pixelSize());
}

TEST_F(HtmlLabel, TransparentShowsTheParentOpaquePaintsItsBackground)
{
  Panel.setAutoFillBackground(true);
  QPalette Pal = Panel.palette();
  Pal.setColor(QPalette::Window, Qt::white);
  Panel.setPalette(Pal);
  Label->SetText(QStringLiteral("x"));
  Label->resize(100, 60);
  // In panel coordinates this is the label's origin (30,67) plus (90,50). It lies inside the 100 x
  // 60 label but away from its single character.
  const QPoint Empty(30 + 90, 67 + 50);  // inside the label, beside the text
  // The label is transparent by default, so the panel's white shows through.
  EXPECT_EQ(Panel.grab().toImage().pixelColor(Empty), QColor(Qt::white));
  Label->SetTransparent(false);
  Label->SetDefBackground(QColor(200, 100, 50));
  EXPECT_EQ(Panel.grab().toImage().pixelColor(Empty), QColor(200, 100, 50));
}

TEST_F(HtmlLabel, LinkClicksGoToTheHandlerFirst)
{
  TTempDir Dir;
  const QString Target = Dir.Write(QStringLiteral("tipp.htm"), "<b>Tipp: Wasser trinken</b>");
  Label->resize(259, 100);
  Label->SetText(QStringLiteral("<a href=\"%1\">Mehr</a> Text").arg(Target));
  QStringList Seen;
  bool Handle = true;
  // The handler sees the href first. Setting Handled stops the label from following the link
  // itself.
  Label->OnHotSpotClick = [&](TVyHtmlLabel*, const QString& SRC, bool& Handled) {
    Seen.append(SRC);
    Handled = Handle;
  };
  // A point just inside the margins, on the first word "Mehr".
  const QPoint OnLink(Label->MarginWidth() + 4, Label->MarginHeight() + 4);
  Click(*Label, OnLink);
  ASSERT_EQ(Seen, QStringList{Target});
  EXPECT_TRUE(Label->PlainText().startsWith(QStringLiteral("Mehr")));

  // When the link is left unhandled, the label loads the linked file itself. It then records the
  // file as CurrentFile and adds it to Visited.
  Handle = false;
  Click(*Label, OnLink);
  EXPECT_EQ(Label->PlainText(), QStringLiteral("Tipp: Wasser trinken"));
  EXPECT_EQ(Label->CurrentFile(), Target);
  EXPECT_EQ(Label->Visited(), QStringList{Target});

  Label->UrlAction(QStringLiteral("programm.exe"));  // other kinds are ignored
  EXPECT_EQ(Label->CurrentFile(), Target);
}

TEST_F(HtmlLabel, EnterOnAFocusedLinkRunsItAfterTheKey)
{
  Label->SetText(QStringLiteral("Kein Link"));
  // A label without links takes no focus; once it has links it joins the tab chain.
  EXPECT_EQ(Label->focusPolicy(), Qt::NoFocus);
  Label->SetText(QStringLiteral("<a href=\"eins.htm\">Eins</a> und <a href=\"zwei.htm\">Zwei</a>"));
  ASSERT_EQ(Label->LinkCount(), 2);
  EXPECT_EQ(Label->focusPolicy(), Qt::TabFocus);
  QStringList Seen;
  Label->OnHotSpotClick = [&Seen](TVyHtmlLabel*, const QString& SRC, bool& Handled) {
    Seen.append(SRC);
    Handled = true;
  };
  Panel.show();
  Panel.activateWindow();
  // Focus is only taken inside the active window.
  QApplication::setActiveWindow(&Panel);
  Label->setFocus(Qt::TabFocusReason);
  // Focus by Tab selects the first link.
  ASSERT_EQ(Label->FocusedLink(), 0);
  QKeyEvent Key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(Label, &Key);
  EXPECT_TRUE(Seen.isEmpty());  // the action waits until the key is handled
  // Processing the queued events runs the deferred link action.
  QApplication::processEvents();
  EXPECT_EQ(Seen, QStringList{QStringLiteral("eins.htm")});
  QKeyEvent Tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  // Tab inside the label moves to the next link instead of leaving the label.
  QApplication::sendEvent(Label, &Tab);
  EXPECT_EQ(Label->FocusedLink(), 1);
  QApplication::sendEvent(Label, &Key);
  QApplication::processEvents();
  EXPECT_EQ(Seen.last(), QStringLiteral("zwei.htm"));
}

TEST_F(HtmlLabel, NoSelectClearsTheSelection)
{
  Label->resize(259, 100);
  Label->SetText(QStringLiteral("Augen schließen und entspannen"));
  const QPoint From(Label->MarginWidth() + 1, Label->MarginHeight() + 4);
  const QPoint To(Label->MarginWidth() + 80, Label->MarginHeight() + 4);
  // Press at the first letter, then move 80 pixels right with the button held, which selects from
  // "Augen" on.
  QMouseEvent Press(QEvent::MouseButtonPress, QPointF(From), QPointF(From), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(Label, &Press);
  QMouseEvent Move(QEvent::MouseMove, QPointF(To), QPointF(To), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Label, &Move);
  EXPECT_TRUE(Label->SelText().startsWith(QStringLiteral("Augen")));
  const QImage Selected = Label->grab().toImage();
  // Turning NoSelect on drops the selection, so SelStart becomes -1, and repaints without the
  // highlight.
  Label->SetNoSelect(true);
  EXPECT_EQ(Label->SelStart(), -1);
  EXPECT_TRUE(Label->SelText().isEmpty());
  EXPECT_NE(Label->grab().toImage(), Selected);
  // The same drag afterwards selects nothing.
  QApplication::sendEvent(Label, &Press);
  QApplication::sendEvent(Label, &Move);
  EXPECT_TRUE(Label->SelText().isEmpty());
}

TEST_F(HtmlLabel, FontChangeReloadsTheText)
{
  Label->SetAutoSize(azHeight);
  Label->SetText(Short);
  const int Parsed = Label->ParseCount(), Height = Label->height();
  QFont Big(QStringLiteral("Sans"));
  Big.setPointSize(20);
  // A new font reparses the text once, so the document takes the new default font and the auto
  // height grows.
  Label->setFont(Big);
  EXPECT_EQ(Label->ParseCount(), Parsed + 1);
  EXPECT_EQ(Label->Document()->defaultFont().pointSize(), 20);
  EXPECT_GT(Label->height(), Height);
}

TEST_F(HtmlLabel, WheelScrollsOnlyATallerDocument)
{
  Label->resize(259, 150);
  Label->SetText(Short);
  auto Wheel = [this](int Delta) {
    // One wheel notch is an angle delta of 120, and a negative delta scrolls down.
    QWheelEvent E(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, Delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(Label, &E);
    return E.isAccepted();
  };
  // The short text fits, so the event is left unaccepted for the parent and nothing scrolls.
  EXPECT_FALSE(Wheel(-120));
  EXPECT_EQ(Label->ScrollY(), 0);

  QString Tall;
  for (int I = 0; I < 40; ++I)
    Tall += QStringLiteral("Zeile %1<br>").arg(I);
  Label->SetText(Tall);
  ASSERT_GT(Label->Document()->size().height(), 150);
  EXPECT_TRUE(Wheel(-120));
  // One notch down scrolls 16 pixels per wheel line, and one notch up returns to the top.
  EXPECT_EQ(Label->ScrollY(), 16 * QApplication::wheelScrollLines());
  EXPECT_TRUE(Wheel(120));
  EXPECT_EQ(Label->ScrollY(), 0);
}

TEST_F(HtmlLabel, ScreenReadersReadThePlainText)
{
  Label->SetText(QStringLiteral("<b>Übung</b> läuft"));
  // The accessible interface reports the role as static text and uses the text without markup as
  // its name.
  QAccessibleInterface* Acc = QAccessible::queryAccessibleInterface(Label);
  ASSERT_NE(Acc, nullptr);
  EXPECT_EQ(Acc->role(), QAccessible::StaticText);
  EXPECT_EQ(Acc->text(QAccessible::Name), QStringLiteral("Übung läuft"));
}

TEST(LinkFileKind, ByExtension)
{
  // Extensions compare without regard to case, and the folder part is ignored. A name with no
  // extension is lkOther.
  EXPECT_EQ(LinkFileKind(QStringLiteral("a/B.HTM")), lkHTML);
  EXPECT_EQ(LinkFileKind(QStringLiteral("x.php")), lkHTML);
  EXPECT_EQ(LinkFileKind(QStringLiteral("x.xht")), lkXHTML);
  EXPECT_EQ(LinkFileKind(QStringLiteral("x.jfif")), lkImage);
  EXPECT_EQ(LinkFileKind(QStringLiteral("x.txt")), lkText);
  EXPECT_EQ(LinkFileKind(QStringLiteral("x.mp3")), lkOther);
  EXPECT_EQ(LinkFileKind(QStringLiteral("x")), lkOther);
}

// Text from files and servers may hold anything: a word far wider than the
// label breaks inside, and a text of megabytes is cut with "…" before it is
// laid out (laying it out took minutes).
TEST_F(HtmlLabel, OverlongWordsBreakAndHugeTextsAreCut)
{
  Label->SetAutoSize(azHeight);
  Label->SetText(QStringLiteral("<b>") + QString(2000, QLatin1Char('W')) + QStringLiteral("</b>"));
  // The 2000-letter word is broken inside, so no line is wider than the label.
  EXPECT_LE(Label->Document()->idealWidth(), Label->width()) << "the word sticks out";
  EXPECT_GT(Label->height(), 10 * QFontMetrics(Label->font()).height());

  // 1 << 20 is 1,048,576 characters. The kept text must be under 70 KiB and end with the ellipsis
  // U+2026.
  Label->SetText(QString(1 << 20, QLatin1Char('x')));
  const QString Plain = Label->PlainText();
  EXPECT_LT(Plain.size(), 70 * 1024);
  EXPECT_TRUE(Plain.endsWith(QChar(0x2026)));
}
