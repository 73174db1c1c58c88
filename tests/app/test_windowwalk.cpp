// Every window of the program as a German user meets it: under de_DE, with
// DejaVu Sans at 9, 10 and 11 pt, Cantarell 11 and Noto Sans 10 (and, through
// CTest, at scale 1, 1.25, 1.5 and 2).
// The layout walk asserts that every visible text control shows its whole
// text in the part of it the screen shows (its rectangle cut by every parent
// and scroll area; rich text measured as laid out at the control's width),
// unless it elides on purpose and shows the full text as its tooltip; that
// the cells and headings of a table are as wide as their texts and that a
// chart's labels are not cut ("Mo. 16..."); that no
// two visible sibling controls overlap; that a page meant to wrap never needs
// scrolling sideways; that a number field shows its number in plain digits;
// and that every window fits on a 1366 x 768 screen (CTest gives the offscreen
// screen the 1366 x 698 that a title bar and a panel leave of it). The accessibility walk asserts that
// every focusable control has a real name and that Tab reaches all of them.
// With MVT_SHOT_DIR set, every window is saved there as a picture.
#include "app/HelpWindow.h"
#include "app/MainDlg.h"
#include "app/SettingsDlg.h"
#include "common/Controls.h"
#include "common/DarkScheme.h"
#include "common/Fakes.h"
#include "common/TempDir.h"
#include "controls/CountdownLabel.h"
#include "controls/UpDown.h"
#include "controls/VYLabel.h"
#include "controls/VYUtilWin.h"
#include "controls/VyColorTabs.h"
#include "controls/VyHTMLLabel.h"
#include "online/InfoForm.h"
#include "online/OnlineUpdateDlg.h"
#include "online/VyProgInfo.h"
#include "online/WishDlg.h"
#include "platform/IdleTime.h"
#include "platform/WebContentView.h"
#include "presentation/ExercisesDlg.h"
#include "presentation/Prompter.h"
#include "sound/SoundChannel.h"
#include "storage/Settings.h"
#include "util/VYUtil.h"
#ifdef MVT_STATISTICS_WINDOW
#include "statistics/StatisticsDlg.h"
#endif

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFontDatabase>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTreeWidget>
#include <cmath>
#include <functional>
#include <memory>

namespace {
struct TWindowCase {
  const char* Name;
  // Builds the window, not yet shown; the walk owns it.
  std::function<QWidget*()> Create;
  // Run after showing: e.g. the page to look at.
  std::function<void(QWidget*)> Prepare;
  bool FullScreen = false;  // covers the screen by design: exempt from the size rule
};

QString PlainText(QString Text)
{
  if (Qt::mightBeRichText(Text)) {
    QTextDocument Doc;
    Doc.setHtml(Text);
    Text = Doc.toPlainText();
  }
  return Text;
}

QString Describe(const QWidget* W)
{
  QString Text;
  if (auto* L = qobject_cast<const QLabel*>(W))
    Text = L->text();
  else if (auto* B = qobject_cast<const QAbstractButton*>(W))
    Text = B->text();
  return QStringLiteral("%1 \"%2\" (%3) %4x%5")
      .arg(QString::fromLatin1(W->metaObject()->className()), PlainText(Text).left(50), W->objectName())
      .arg(W->width())
      .arg(W->height());
}

bool ElidesOnPurpose(const QWidget* W, const QString& Text)
{
  return !W->toolTip().isEmpty() && PlainText(W->toolTip()).contains(PlainText(Text).remove(QLatin1Char('&')));
}

// The size a text control needs to show its text whole, or an empty size
// when it shows no text.
QSize TextNeeds(const QWidget* W)
{
  if (auto* L = qobject_cast<const QLabel*>(W)) {
    if (L->text().isEmpty() || ElidesOnPurpose(W, L->text()))
      return {};
    const QRect Contents = L->contentsRect();
    if (L->textFormat() == Qt::RichText || (L->textFormat() == Qt::AutoText && Qt::mightBeRichText(L->text()))) {
      // Rich text as it is laid out: at the label's width when it wraps.
      QTextDocument Doc;
      Doc.setDocumentMargin(0);
      Doc.setDefaultFont(L->font());
      Doc.setHtml(L->text());
      if (L->wordWrap())
        Doc.setTextWidth(Contents.width());
      return {int(std::ceil(Doc.idealWidth())) + L->width() - Contents.width(),
              int(std::ceil(Doc.size().height())) + L->height() - Contents.height()};
    }
    if (L->wordWrap()) {
      // A wrapping text needs its height at the width it has; one word that
      // doesn't fit the width is cut as well.
      const int H = L->heightForWidth(L->width());
      return {std::min(L->width(), L->minimumSizeHint().width()), H > 0 ? H : L->sizeHint().height()};
    }
    const QSize Text = L->fontMetrics().size(Qt::TextShowMnemonic, L->text());
    return Text + QSize(L->margin() * 2 + L->indent() * 0, L->margin() * 2) + (L->size() - Contents.size());
  }
  if (auto* E = qobject_cast<const QLineEdit*>(W)) {
    // A number field shows its number whole: the text, the frame and the
    // text margins of the style.
    if (E->text().isEmpty() || E->echoMode() != QLineEdit::Normal)
      return {};
    QStyleOptionFrame Option;
    Option.initFrom(E);
    const int Frame = 2 * E->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &Option, E);
    return {
        std::min(E->fontMetrics().horizontalAdvance(E->text()), E->fontMetrics().horizontalAdvance(E->text().left(8))) +
            Frame + 4,
        E->fontMetrics().height()};
  }
  if (auto* H = qobject_cast<const TVyHtmlLabel*>(W)) {
    // Its document laid out at the label's width, with the label's margins.
    if (H->PlainText().trimmed().isEmpty())
      return {};
    std::unique_ptr<QTextDocument> Doc(H->Document()->clone());
    Doc->setTextWidth(std::max(1, H->width() - 2 * H->MarginWidth()));
    return {std::min(H->width(), int(std::ceil(Doc->idealWidth())) + 2 * H->MarginWidth()),
            int(std::ceil(Doc->size().height())) + 2 * H->MarginHeight()};
  }
  if (auto* L = qobject_cast<const TCountdownLabel*>(W)) {
    // One line as the label lays it out: the advance of its text, a line of the font.
    if (L->text().isEmpty())
      return {};
    return {L->fontMetrics().horizontalAdvance(L->text()), L->fontMetrics().height()};
  }
  if (auto* B = qobject_cast<const QAbstractButton*>(W)) {
    if (B->text().isEmpty() || ElidesOnPurpose(W, B->text()))
      return {};
    if (qobject_cast<const QCheckBox*>(W) || qobject_cast<const QRadioButton*>(W)) {
      // The indicator, spacing and text across; the taller of text and indicator.
      const int Indicator = W->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, W);
      return {B->sizeHint().width(), std::max(B->fontMetrics().height(), Indicator)};
    }
    // A push button: its text and the style's frame around it, not its
    // preferred width (styles add a minimum width no text needs).
    const QSize Text = B->fontMetrics().size(Qt::TextShowMnemonic, B->text());
    const int IconW = B->icon().isNull() ? 0 : B->iconSize().width() + 4;
    return {Text.width() + IconW + 6, Text.height() + 2};
  }
  return {};
}

// The contrast of two colours as the accessibility guidelines count it (1 to 21).
double Contrast(const QColor& A, const QColor& B)
{
  const auto Luminance = [](const QColor& C) {
    const auto Channel = [](double V) { return V <= 0.03928 ? V / 12.92 : std::pow((V + 0.055) / 1.055, 2.4); };
    return 0.2126 * Channel(C.redF()) + 0.7152 * Channel(C.greenF()) + 0.0722 * Channel(C.blueF());
  };
  const double L1 = Luminance(A), L2 = Luminance(B);
  return (std::max(L1, L2) + 0.05) / (std::min(L1, L2) + 0.05);
}

// How many pixels of what W shows stand out from Background by at least 4.5:1.
int ReadablePixels(QWidget* W, const QColor& Background)
{
  const QImage Image = W->grab().toImage();
  int Count = 0;
  for (int Y = 0; Y < Image.height(); ++Y)
    for (int X = 0; X < Image.width(); ++X)
      Count += Contrast(Image.pixelColor(X, Y), Background) >= 4.5;
  return Count;
}

bool IsInternal(const QWidget* W) { return W->objectName().startsWith(QLatin1String("qt_")); }

// The visible controls below Root that belong to the window (not Qt's own parts).
QList<QWidget*> VisibleControls(QWidget* Root)
{
  QList<QWidget*> Result;
  for (QWidget* W : Root->findChildren<QWidget*>())
    if (W->isVisible() && !W->isWindow() && W->width() > 0 && W->height() > 0)
      Result.append(W);
  return Result;
}

// How much of W the screen shows: its rectangle cut by every parent's (a
// scroll area's content by its viewport).
// Across and down apart: a control scrolled out of sight downwards still
// shows how much of its width would be seen.
QSize VisibleSize(const QWidget* W, const QWidget* Window)
{
  const QRect Own(W->mapTo(Window, QPoint(0, 0)), W->size());
  int Left = Own.left(), Right = Own.right(), Top = Own.top(), Bottom = Own.bottom();
  for (const QWidget* P = W->parentWidget(); P; P = P == Window ? nullptr : P->parentWidget()) {
    const QRect R(P->mapTo(Window, QPoint(0, 0)), P->size());
    Left = std::max(Left, R.left());
    Right = std::min(Right, R.right());
    Top = std::max(Top, R.top());
    Bottom = std::min(Bottom, R.bottom());
  }
  return {std::max(0, Right - Left + 1), std::max(0, Bottom - Top + 1)};
}

// The scroll area W lies in that lets the user scroll up and down, if any.
const QAbstractScrollArea* ScrollsVertically(const QWidget* W, const QWidget* Window)
{
  for (const QWidget* P = W->parentWidget(); P && P != Window; P = P->parentWidget())
    if (auto* A = qobject_cast<const QAbstractScrollArea*>(P); A && A->verticalScrollBar()->isVisible())
      return A;
  return nullptr;
}

// A table's cells and headings as wide as their texts need, and, where the
// table doesn't scroll sideways, inside the part of it the screen shows.
void CheckTables(QWidget* Window, const TWindowCase& C)
{
  for (QTableView* T : Window->findChildren<QTableView*>()) {
    if (!T->isVisible() || !T->model())
      continue;
    const QAbstractItemModel* M = T->model();
    const bool Scrolls = T->horizontalScrollBar()->isVisible();
    const QWidget* Port = T->viewport();
    const int PortRight = Port->mapTo(Window, QPoint(0, 0)).x() + VisibleSize(Port, Window).width();
    for (int Col = 0; Col < M->columnCount(); ++Col) {
      if (T->isColumnHidden(Col))
        continue;
      const QString Heading = M->headerData(Col, Qt::Horizontal).toString();
      if (T->horizontalHeader()->isVisible() && !Heading.isEmpty()) {
        EXPECT_GE(T->horizontalHeader()->sectionSize(Col), T->horizontalHeader()->sectionSizeHint(Col))
            << C.Name << ": table heading cut: \"" << Heading.toStdString() << "\" in " << Describe(T).toStdString();
      }
      for (int Row = 0; Row < M->rowCount(); ++Row) {
        const QModelIndex Index = M->index(Row, Col);
        const QString Text = Index.data().toString();
        if (Text.isEmpty())
          continue;
        const QRect Cell = T->visualRect(Index);
        int Shown = Cell.width();
        if (!Scrolls)
          Shown = std::min(Shown, PortRight - Port->mapTo(Window, Cell.topLeft()).x());
        EXPECT_GE(Shown, T->sizeHintForIndex(Index).width())
            << C.Name << ": table cell cut: \"" << Text.toStdString() << "\" in " << Describe(T).toStdString();
      }
    }
  }
}

// The labels of a chart (a graphics scene) whole: Qt Charts cuts what has
// no room with "...".
void CheckChartLabels(QWidget* Window, const TWindowCase& C)
{
  for (QGraphicsView* V : Window->findChildren<QGraphicsView*>()) {
    if (!V->isVisible() || !V->scene())
      continue;
    for (QGraphicsItem* Item : V->scene()->items()) {
      QString Text;
      if (auto* T = dynamic_cast<QGraphicsTextItem*>(Item))
        Text = T->toPlainText();
      else if (auto* S = dynamic_cast<QGraphicsSimpleTextItem*>(Item))
        Text = S->text();
      if (Item->isVisible() && (Text.endsWith(QLatin1String("...")) || Text.endsWith(QChar(0x2026))))
        ADD_FAILURE() << C.Name << ": chart label cut: \"" << Text.toStdString() << "\"";
    }
  }
}

void CheckLayout(QWidget* Window, const TWindowCase& C)
{
  CheckTables(Window, C);
  CheckChartLabels(Window, C);
  for (QWidget* W : VisibleControls(Window)) {
    const QSize Needs = TextNeeds(W);
    if (Needs.isEmpty())
      continue;
    const QSize Shown = VisibleSize(W, Window);
    // Scrolled out of sight up or down is fine where a scroll bar says so;
    // cut at the side never is.
    const int ShownHeight = ScrollsVertically(W, Window) ? W->height() : Shown.height();
    EXPECT_GE(Shown.width(), Needs.width()) << C.Name << ": cut at the side: " << Describe(W).toStdString() << " shows "
                                            << Shown.width() << " of " << Needs.width();
    EXPECT_GE(ShownHeight, Needs.height()) << C.Name << ": cut at the bottom: " << Describe(W).toStdString()
                                           << " shows " << ShownHeight << " of " << Needs.height();
  }
  // A number field shows its number in plain digits, whatever the locale,
  // also after a step of its arrows.
  for (TUpDown* U : Window->findChildren<TUpDown*>())
    if (auto* E = qobject_cast<QLineEdit*>(U->Associate()); E && E->isVisible()) {
      EXPECT_EQ(E->text(), QString::number(U->Position())) << C.Name << ": number field " << Describe(E).toStdString();
      for (int Delta : {1, -1}) {
        U->Step(Delta);
        EXPECT_EQ(E->text(), QString::number(U->Position()))
            << C.Name << ": number field after a step " << Describe(E).toStdString();
      }
    }
  // A page meant to wrap is never wider than the area that shows it.
  for (QScrollArea* A : Window->findChildren<QScrollArea*>())
    if (A->isVisible() && A->widget() && A->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) {
      EXPECT_LE(A->widget()->width(), A->viewport()->width()) << C.Name << ": page wider than its window";
      if (A->verticalScrollBar()->isVisible() && !C.FullScreen) {
        // (less a title bar the window cannot know of before it is first shown)
        EXPECT_GE(Window->frameGeometry().height(),
                  Window->screen()->availableGeometry().height() -
                      Window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, Window) - 8)
            << C.Name << ": the page scrolls before the window has grown to the screen";
      }
    }
  // What a group box holds lies below its title, inside its frame (the
  // part the style leaves for it): the frame's line never runs through a text.
  for (QGroupBox* G : Window->findChildren<QGroupBox*>()) {
    if (!G->isVisible())
      continue;
    for (QObject* O : G->children())
      if (auto* W = qobject_cast<QWidget*>(O); W && W->isVisible() && !W->isWindow()) {
        EXPECT_GE(W->y(), G->contentsRect().top()) << C.Name << ": over the title or frame of "
                                                   << Describe(G).toStdString() << ": " << Describe(W).toStdString();
      }
  }
  // Nothing the user needs lies outside the window (scrolled contents and
  // the exercise's medium aside).
  for (QWidget* W : VisibleControls(Window)) {
    bool Exempt = W->property("mvtBackdrop").toBool();
    for (QWidget* P = W->parentWidget(); P && P != Window && !Exempt; P = P->parentWidget())
      Exempt = qobject_cast<QAbstractScrollArea*>(P) != nullptr;
    if (!Exempt) {
      EXPECT_TRUE(Window->rect().contains(QRect(W->mapTo(Window, QPoint(0, 0)), W->size())))
          << C.Name << ": outside the window: " << Describe(W).toStdString();
    }
  }
  // Siblings: the visible children of each container, the parts of Qt's own
  // composite controls aside.
  QList<QWidget*> Parents{Window};
  Parents += VisibleControls(Window);
  for (QWidget* P : Parents) {
    QList<QWidget*> Kids;
    for (QObject* O : P->children())
      if (auto* W = qobject_cast<QWidget*>(O);
          W && W->isVisible() && !W->isWindow() && !IsInternal(W) && W->width() > 0 && W->height() > 0)
        Kids.append(W);
    // The exercise's medium lies under its panel and buttons by design.
    Kids.removeIf([](QWidget* W) { return W->property("mvtBackdrop").toBool(); });
    for (int I = 0; I < Kids.size(); ++I)
      for (int J = I + 1; J < Kids.size(); ++J)
        EXPECT_FALSE(Kids[I]->geometry().intersects(Kids[J]->geometry()))
            << C.Name << ": overlap: " << Describe(Kids[I]).toStdString() << " at " << Kids[I]->x() << ","
            << Kids[I]->y() << " and " << Describe(Kids[J]).toStdString() << " at " << Kids[J]->x() << ","
            << Kids[J]->y();
  }
  // Text is wrapped to the window, never read by scrolling sideways.
  for (QTextBrowser* B : Window->findChildren<QTextBrowser*>())
    EXPECT_FALSE(B->horizontalScrollBar()->isVisible()) << C.Name << ": horizontal scroll bar";
  if (!C.FullScreen) {
    // A title bar of 30 and a panel of 40 pixels take their share of the height.
    EXPECT_LE(Window->frameGeometry().width(), 1366) << C.Name;
    EXPECT_LE(Window->frameGeometry().height(), 768 - 70) << C.Name;
  }
}

bool Focusable(const QWidget* W)
{
  return W->isVisible() && W->isEnabled() && (W->focusPolicy() & Qt::TabFocus) && !IsInternal(W) &&
         W->focusProxy() == nullptr;
}

void CheckAccessibility(QWidget* Window, const TWindowCase& C)
{
  QList<QWidget*> Wanted;
  for (QWidget* W : VisibleControls(Window))
    if (Focusable(W)) {
      Wanted.append(W);
      QAccessibleInterface* A = QAccessible::queryAccessibleInterface(W);
      ASSERT_NE(A, nullptr) << C.Name;
      const QString Name = A->text(QAccessible::Name);
      EXPECT_FALSE(Name.trimmed().isEmpty()) << C.Name << ": no name: " << Describe(W).toStdString();
      EXPECT_TRUE(W->objectName().isEmpty() || Name != W->objectName())
          << C.Name << ": named by its object name: " << Describe(W).toStdString();
    }
  // Tab from the first control round the window; every control comes once.
  QApplication::setActiveWindow(Window);
  if (!Wanted.isEmpty() && !Window->focusWidget())
    Wanted.first()->setFocus(Qt::TabFocusReason);
  QList<QWidget*> Reached;
  for (int I = 0; I < Wanted.size() * 2 + 4; ++I) {
    QWidget* F = Window->focusWidget();
    if (F && !Reached.contains(F))
      Reached.append(F);
    QTest::keyClick(F ? F : Window, Qt::Key_Tab);
  }
  // Tab stops at one radio button of a group; the arrows choose among them.
  const auto RadioOfGroupReached = [&](QWidget* W) {
    auto* R = qobject_cast<QRadioButton*>(W);
    if (!R)
      return false;
    for (QWidget* Other : Reached)
      if (auto* O = qobject_cast<QRadioButton*>(Other); O && R->group() && O->group() == R->group())
        return true;
    return false;
  };
  for (QWidget* W : Wanted)
    EXPECT_TRUE(Reached.contains(W) || RadioOfGroupReached(W))
        << C.Name << ": Tab never reaches " << Describe(W).toStdString();
  // Tabbing through a page that wraps never leaves it shifted sideways.
  for (QScrollArea* A : Window->findChildren<QScrollArea*>())
    if (A->isVisible() && A->widget() && A->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) {
      EXPECT_EQ(A->widget()->x(), 0) << C.Name << ": page shifted sideways by Tab";
    }
}

class TSilentChannel : public TSoundChannel {
public:
  void Play(const QString&, bool) override {}
  void Stop() override {}
};

class TBlankWebView : public QWidget, public TWebContentView {
public:
  explicit TBlankWebView(QWidget* Parent) : QWidget(Parent) {}
  QWidget* Widget() override { return this; }
  void Load(const QUrl&) override {}
  void SetBackgroundColor(const QColor&) override {}
};

#ifdef MVT_STATISTICS_WINDOW
// A year of busy working days, to the last day of 2026 (a Thursday in KW 53).
TStatisticsSource StatisticsSource()
{
  const QDate Today(2026, 12, 31);
  TStatisticsSource Source;
  Source.Today = [Today] { return Today; };
  Source.FirstDay = [Today] { return Today.addDays(-400); };
  Source.Days = [](const QDate& First, const QDate& Last) {
    QList<TStatsDay> Days;
    for (QDate D = First; D <= Last; D = D.addDays(1)) {
      TStatsDay Day{D};
      Day.Offered = 38;
      Day.Taken = 20;
      Day.Skipped = 9;
      Day.Snoozed = 9;
      Day.ByKind[1] = 25;
      Day.ByKind[2] = 4;
      Day.NaturalBreaks = 12;
      Day.PcSeconds = 9 * 3600 + 59 * 60;
      Day.HeldBack = {{QStringLiteral("Anruf"), 3}, {QStringLiteral("Vollbild"), 2}, {QStringLiteral("Feierabend"), 1}};
      Days.append(Day);
    }
    return Days;
  };
  return Source;
}
#endif

// The program folder of the source tree (its pictures, exercises and help),
// settings in the test's own home, no sound, a blank stand-in for the browser.
class WindowWalk : public ::testing::Test {
protected:
  static void SetUpTestSuite()
  {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    SetAppDirForTesting(QStringLiteral(MVT_SOURCE_DIR));
    SetSoundChannelFactory([] { return std::make_unique<TSilentChannel>(); });
    SetWebContentViewFactory([](QWidget* Parent) -> TWebContentView* { return new TBlankWebView(Parent); });
  }
  static void TearDownTestSuite()
  {
    SetSoundChannelFactory({});
    SetWebContentViewFactory({});
    SetAppDirForTesting(QString());
  }
  void SetUp() override
  {
    SetIdleTimeProvider(&Idle);
    DefaultMainDlgHooks() = TMainDlgHooks();
  }
  void TearDown() override
  {
    SetIdleTimeProvider(nullptr);
    QApplication::setFont(QFont());
  }

  std::vector<TWindowCase> Windows()
  {
    std::vector<TWindowCase> Cases;
    const char* Pages[] = {"Aktivpause", "Augenrelaxing", "Redizarud", "Zeitsteuerung"};
    for (int I = 0; I < 4; ++I)
      Cases.push_back({Pages[I], [] { return new TMainDlg; },
                       [I](QWidget* W) {
                         auto* D = static_cast<TMainDlg*>(W);
                         D->SetTitle();
                         D->Scheduler().Start(true);
                         if (I == TMainDlg::piTimer)
                           Control<QAction>(*D, "acTogglePause")->trigger();  // the longest countdown text
                         // as a click on the page's coloured tab
                         Control<TVyColorTabs>(*D, "ColorTabs")->SetActivePageIndexFromPageControl(I);
                       }});
    Cases.push_back({"Prompter", [] { return new TPrompterDlg; }, {}});
    // The exercise window with each kind of content, on a 4:3 and a wide screen.
    const struct {
      const char* Name;
      const char* Folder;
      const char* Stem;
      const char* Content;
      TExerciseType Type;
    } Exercises[] = {
        {"Übung-Web", "Activepause", "Schultern_Schulterblaetter", ".htm", etActivePause},
        {"Übung-Augen", "Eyerelaxing", "Augen_20_20_20", ".htm", etEyeRelaxing},
        {"Übung-Redizarud", "Redizarud", "Abendmeer", ".jpg", etRedizarud},
        {"Übung-nur-Text", "Activepause", "Schultern_kreisen", ".fehlt", etActivePause},
    };
    for (const auto& E : Exercises)
      for (const QSize Screen : {QSize(1024, 768), QSize(1366, 768)}) {
        const QString Base =
            QStringLiteral(MVT_SOURCE_DIR "/Data/%1/%2").arg(QLatin1String(E.Folder), QLatin1String(E.Stem));
        auto Ex = std::make_unique<TExercise>();
        Ex->LoadFromFile(Base + QStringLiteral(".ini"), QStringLiteral("Schultern"));
        Ex->SetFileName(Base + QLatin1String(E.Content));
        Ex->SetExerciseType(E.Type);
        Ex->SetTimer(E.Type != etRedizarud);
        TExercise* Raw = Ex.get();
        Owned.push_back(std::move(Ex));
        TWindowCase Case{E.Name,
                         [this, Raw, Screen] {
                           auto* D = new TExercisesDlg;
                           D->SetSettings(&ExerciseSettings);
                           D->SetExercise(Raw);
                           D->resize(Screen);
                           return D;
                         },
                         [Screen](QWidget* W) {
                           auto* D = static_cast<TExercisesDlg*>(W);
                           D->resize(Screen);
                           D->DisplayExercise();
                         }};
        Case.FullScreen = true;
        Cases.push_back(Case);
      }
    Cases.push_back(
        {"Hilfe",
         [] { return new THelpWindow(QStringLiteral(MVT_SOURCE_DIR "/Hilfe/index.html"), QStringLiteral("Movanto")); },
         {}});
    Cases.push_back({"Einstellungen",
                     [this] {
                       auto* D = new TSettingsDlg;
                       TSettings S;
                       S.AllowOwnExercises = true;
                       S.AllowBackgroundMusic = true;
                       D->SetSettings(S);
                       return D;
                     },
                     {}});
    Cases.push_back({"Info über", [this] { return new TInfoForm(ProgInfo, TMainDlg::GetHealthDisclaimer()); }, {}});
    Cases.push_back({"Wünsche-Feedback", [this] { return new TWishDlg(ProgInfo); }, {}});
    Cases.push_back({"Update-Assistent",
                     [] { return new TOnlineUpdateDlg(nullptr, QStringLiteral("Movanto"), QStringLiteral("3.5")); },
                     {}});
#ifdef MVT_STATISTICS_WINDOW
    // A week across the turn of the year, its month with five Mondays, the
    // year (as a table too); the widest figures a year brings.
    const struct {
      const char* Name;
      TStatsPeriodKind Kind;
      bool Table;
    } Statistics[] = {{"Statistik-Woche", TStatsPeriodKind::Week, false},
                      {"Statistik-Monat", TStatsPeriodKind::Month, false},
                      {"Statistik-Jahr", TStatsPeriodKind::Year, false},
                      {"Statistik-Jahr-Tabelle", TStatsPeriodKind::Year, true}};
    for (const auto& S : Statistics)
      Cases.push_back({S.Name, [] { return new TStatisticsDlg(StatisticsSource()); },
                       [S](QWidget* W) {
                         auto* D = static_cast<TStatisticsDlg*>(W);
                         D->SetPeriodKind(S.Kind);
                         D->pcViews->setCurrentIndex(S.Table ? 1 : 0);
                       }});
#endif
    return Cases;
  }

  // Runs Check on every window at every font size.
  void Walk(const std::function<void(QWidget*, const TWindowCase&)>& Check)
  {
    const QByteArray ShotDir = qgetenv("MVT_SHOT_DIR");
    if (qEnvironmentVariableIsSet("MVT_SHOT_DARK"))
      UseDarkScheme();
    // Debian's default font at three sizes, and the desktop fonts of GNOME and KDE.
    const struct {
      const char* Family;
      int Points;
    } Fonts[] = {{"DejaVu Sans", 9}, {"DejaVu Sans", 10}, {"DejaVu Sans", 11}, {"Cantarell", 11}, {"Noto Sans", 10}};
    for (const auto& Font : Fonts) {
      const QString Family = QString::fromLatin1(Font.Family);
      const int Points = Font.Points;
      if (!QFontDatabase::hasFamily(Family)) {
        ADD_FAILURE() << Font.Family << " is not installed (tools/deps.sh installs it)";
        continue;
      }
      QApplication::setFont(QFont(Family, Points));
      for (const TWindowCase& C : Windows()) {
        SCOPED_TRACE(QStringLiteral("%1 at %2 %3 pt").arg(QString::fromUtf8(C.Name), Family).arg(Points).toStdString());
        std::unique_ptr<QWidget> Window(C.Create());
        Window->show();
        if (C.Prepare)
          C.Prepare(Window.get());
        QApplication::processEvents();
        // What a change replaced goes as the event loop would let it (the
        // chart's old axes, for one): processEvents leaves that to the loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        Check(Window.get(), C);
        if (!ShotDir.isEmpty()) {
          QDir().mkpath(QString::fromLocal8Bit(ShotDir));
          Window->grab().save(QStringLiteral("%1/%2-%3-%4pt-x%5.png")
                                  .arg(QString::fromLocal8Bit(ShotDir), QString::fromUtf8(C.Name),
                                       QString(Family).remove(QLatin1Char(' ')))
                                  .arg(Points)
                                  .arg(Window->devicePixelRatio())
                                  .replace(QStringLiteral(".png"),
                                           QStringLiteral("-%1x%2.png").arg(Window->width()).arg(Window->height())));
        }
      }
    }
  }

  TFakeIdleTime Idle;
  TVyProgInfo ProgInfo{TProgramInfo()};
  TSettings ExerciseSettings;
  std::vector<std::unique_ptr<TExercise>> Owned;
};
}

TEST_F(WindowWalk, TextsFitAndNothingOverlaps) { Walk(CheckLayout); }

TEST_F(WindowWalk, EveryControlIsNamedAndReachedByTab) { Walk(CheckAccessibility); }

// The exercise window's white text panel keeps dark text under a dark scheme:
// the instructions and the stopwatch are seen, not white on white.
TEST_F(WindowWalk, ExerciseTextIsSeenInADarkScheme)
{
  const QPalette Light = QApplication::palette();
  QApplication::setPalette(DarkPalette());
  const QString Base = QStringLiteral(MVT_SOURCE_DIR "/Data/Activepause/Schultern_kreisen");
  TExercise Ex;
  Ex.LoadFromFile(Base + QStringLiteral(".ini"), QStringLiteral("Schultern"));
  Ex.SetFileName(Base + QStringLiteral(".fehlt"));  // text only
  Ex.SetExerciseType(etActivePause);
  Ex.SetTimer(true);
  {
    TExercisesDlg D;
    D.SetSettings(&ExerciseSettings);
    D.SetExercise(&Ex);
    D.resize(1366, 768);
    D.show();
    D.DisplayExercise();
    auto* Text = D.findChild<TVyHtmlLabel*>(QStringLiteral("lExcercise"));
    auto* Watch = D.findChild<TCountdownLabel*>(QStringLiteral("lTimer"));
    auto* Panel = D.findChild<QWidget*>(QStringLiteral("Panel1"));
    ASSERT_TRUE(Text && Watch && Panel);
    Watch->setText(QStringLiteral("0:05"));
    QApplication::processEvents();
    const QColor Back = Panel->palette().color(QPalette::Window);
    ASSERT_FALSE(Text->PlainText().trimmed().isEmpty());
    EXPECT_GT(ReadablePixels(Text, Back), 50) << "instructions";
    EXPECT_GT(ReadablePixels(Watch, Back), 20) << "stopwatch";
  }
  QApplication::setPalette(Light);
}

// A link drawn on the window's own background takes the scheme's link colour:
// in a dark scheme it reads (4.5:1), not dark blue on dark grey.
TEST_F(WindowWalk, LinksReadInADarkScheme)
{
  const QPalette Light = QApplication::palette();
  QApplication::setPalette(DarkPalette());
  {
    TOnlineUpdateDlg D(nullptr, QStringLiteral("Movanto"), QStringLiteral("3.5"));
    auto* Link = D.findChild<TVYLabel*>(QStringLiteral("lSettings"));
    ASSERT_NE(Link, nullptr);
    EXPECT_GE(Contrast(Link->FontColor(), D.palette().color(QPalette::Window)), 4.5);
  }
  QApplication::setPalette(Light);
}
