// The tab strip on a real X server: how it looks, and that the focus
// rectangle shows after keyboard navigation but not after a click.
#include "controls/VyColorTabs.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

namespace {
// Returns a folder under the system temp path for screenshots and creates it first. mkpath also
// succeeds when the folder already exists, so repeated runs reuse it.
QString ScreenshotDir()
{
  const QString Dir = QDir::tempPath() + QStringLiteral("/mvt-screens");
  QDir().mkpath(Dir);
  return Dir;
}

// A window laid out like the main window's top: strip, then the page control.
struct StripWindow {
  // Members are built in declaration order, so Window exists before the three children that take
  // it as parent.
  QWidget Window;
  TVyColorTabs* Tabs = new TVyColorTabs(&Window);
  QTabWidget* PageControl = new QTabWidget(&Window);
  // A second focusable widget, so focus can leave the strip and come back to it by Tab.
  QLineEdit* Other = new QLineEdit(&Window);

  StripWindow()
  {
    auto* Layout = new QVBoxLayout(&Window);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(Tabs);
    Layout->addWidget(PageControl);
    Layout->addWidget(Other);
    QPalette Pal = Window.palette();
    Pal.setColor(QPalette::Window, Qt::white);
    Window.setPalette(Pal);
    QFont F = Tabs->font();
    F.setPointSize(11);
    Tabs->setFont(F);
    Tabs->SetColor(Qt::white);
    Tabs->SetFontColor(Qt::white);
    Tabs->SetTabColors(ctcBlue);
    QPixmap Icon(16, 16);
    Icon.fill(Qt::transparent);
    {
      QPainter P(&Icon);
      P.setBrush(Qt::white);
      P.drawEllipse(2, 2, 12, 12);
    }
    Tabs->SetImages({Icon});
    // Every sheet uses image 0, the only icon passed to SetImages.
    for (const char* Caption : {"Aktivpause", "Augenrelaxing", "Redizarud"}) {
      auto* Sheet = new QWidget;
      Sheet->setObjectName(QStringLiteral("ts") + QLatin1String(Caption));
      Sheet->setProperty("ImageIndex", 0);
      PageControl->addTab(Sheet, QLatin1String(Caption));
    }
    // The strip takes its pages from the page control's tabs, so captions and order come from the
    // loop above.
    Tabs->Pages().LoadFromPageControl(PageControl);
    Tabs->Pages()[1]->SetBadge(QStringLiteral("3"));
    QPixmap Logo(60, 20);
    Logo.fill(QColor(24, 49, 89));
    Tabs->SetPicture(Logo);
    // Clicks and arrow keys in the strip switch the page control, and the test reads that back
    // through currentIndex.
    Tabs->OnChange = [this](TVyColorTabs* Sender) {
      PageControl->setCurrentIndex(Sender->ActivePageIndexFromPageControl());
    };
    Tabs->SetActivePageIndex(0);
    Window.resize(640, 240);
  }
};

// Whether the active tab shows the dotted focus rectangle (white dots on its colour).
bool ShowsFocusRect(TVyColorTabs* Tabs)
{
  // Counts white pixels along the row two pixels below the active tab's top edge, skipping two
  // pixels at each side. More than five counts as the dotted rectangle.
  const QImage Image = Tabs->grab().toImage();
  const TRect A = Tabs->ActivePage()->Area();
  int White = 0;
  for (int X = A.Left + 2; X < A.Right - 2; ++X)
    White += QColor(Image.pixel(X, A.Top + 2)) == QColor(Qt::white);
  return White > 5;
}
}

TEST(ColorTabsOnX, LooksRightAndShowsFocusOnlyAfterKeyboardNavigation)
{
  // Runs only when MVT_REAL_X is set, because window activation and focus need a real window
  // system.
  if (!qEnvironmentVariableIsSet("MVT_REAL_X"))
    GTEST_SKIP() << "needs a real X server";
  StripWindow W;
  W.Window.show();
  W.Window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&W.Window));

  // Clicks 20 pixels into the third tab, at y 12.
  QTest::mouseClick(W.Tabs, Qt::LeftButton, {}, QPoint(W.Tabs->Pages()[2]->Area().Left + 20, 12));
  EXPECT_EQ(W.PageControl->currentIndex(), 2);
  QTRY_VERIFY(W.Tabs->hasFocus());
  EXPECT_TRUE(W.Tabs->FocusedByMouse());
  // A mouse click gives the strip focus but no focus rectangle.
  EXPECT_FALSE(ShowsFocusRect(W.Tabs));

  // Moves focus away first, so the next Tab press brings it back to the strip by keyboard.
  W.Other->setFocus(Qt::TabFocusReason);
  QTRY_VERIFY(W.Other->hasFocus());
  QTest::keyClick(W.Other, Qt::Key_Tab);  // round to the strip by keyboard
  QTRY_VERIFY(W.Tabs->hasFocus());
  EXPECT_FALSE(W.Tabs->FocusedByMouse());
  // Left from tab 2 selects tab 1, and keyboard focus now shows the rectangle.
  QTest::keyClick(W.Tabs, Qt::Key_Left);
  EXPECT_EQ(W.PageControl->currentIndex(), 1);
  EXPECT_TRUE(ShowsFocusRect(W.Tabs));

  const QString File = ScreenshotDir() + QStringLiteral("/colortabs.png");
  ASSERT_TRUE(W.Window.grab().save(File));
  std::printf("screenshot: %s\n", qPrintable(File));
}
