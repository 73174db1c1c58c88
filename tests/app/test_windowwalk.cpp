// Every window of the program as a German user meets it: under de_DE, with
// DejaVu Sans at 9, 10 and 11 pt (and, through CTest, at scale 1 and 2).
// The layout walk asserts that no visible text control is smaller than its
// text needs (unless it elides on purpose and shows the full text as its
// tooltip), that no two visible sibling controls overlap and that every
// window fits on a 1366 x 768 screen. The accessibility walk asserts that
// every focusable control has a real name and that Tab reaches all of them.
// With MVT_SHOT_DIR set, every window is saved there as a picture.
#include "app/HelpWindow.h"
#include "app/MainDlg.h"
#include "app/SettingsDlg.h"
#include "common/Controls.h"
#include "common/Fakes.h"
#include "common/TempDir.h"
#include "controls/VYUtilWin.h"
#include "controls/VyColorTabs.h"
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

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTreeWidget>
#include <functional>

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
    if (L->wordWrap() || L->textFormat() == Qt::RichText || Qt::mightBeRichText(L->text())) {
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
  if (auto* L = qobject_cast<const TCountdownLabel*>(W))
    return L->fontMetrics().size(0, L->text());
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

void CheckLayout(QWidget* Window, const TWindowCase& C)
{
  for (QWidget* W : VisibleControls(Window)) {
    const QSize Needs = TextNeeds(W);
    if (Needs.isEmpty())
      continue;
    EXPECT_GE(W->width(), Needs.width()) << C.Name << ": too narrow: " << Describe(W).toStdString() << " needs "
                                         << Needs.width();
    EXPECT_GE(W->height(), Needs.height())
        << C.Name << ": too low: " << Describe(W).toStdString() << " needs " << Needs.height();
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
    EXPECT_LE(Window->width(), 1366) << C.Name;
    EXPECT_LE(Window->height(), 768 - 70) << C.Name;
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
    return Cases;
  }

  // Runs Check on every window at every font size.
  void Walk(const std::function<void(QWidget*, const TWindowCase&)>& Check)
  {
    const QByteArray ShotDir = qgetenv("MVT_SHOT_DIR");
    if (qEnvironmentVariableIsSet("MVT_SHOT_DARK")) {
      // A dark scheme as a desktop's theme sets it, for looking at the pictures.
      QApplication::setStyle(QStringLiteral("Fusion"));
      QPalette Dark;
      Dark.setColor(QPalette::Window, QColor(45, 45, 48));
      Dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
      Dark.setColor(QPalette::Base, QColor(30, 30, 32));
      Dark.setColor(QPalette::AlternateBase, QColor(45, 45, 48));
      Dark.setColor(QPalette::Text, QColor(230, 230, 230));
      Dark.setColor(QPalette::Button, QColor(55, 55, 60));
      Dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
      Dark.setColor(QPalette::Link, QColor(110, 170, 255));
      Dark.setColor(QPalette::Highlight, QColor(60, 130, 220));
      Dark.setColor(QPalette::HighlightedText, Qt::white);
      QApplication::setPalette(Dark);
    }
    for (int Points : {9, 10, 11}) {
      QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), Points));
      for (const TWindowCase& C : Windows()) {
        SCOPED_TRACE(QStringLiteral("%1 at %2 pt").arg(QString::fromUtf8(C.Name)).arg(Points).toStdString());
        std::unique_ptr<QWidget> Window(C.Create());
        Window->show();
        if (C.Prepare)
          C.Prepare(Window.get());
        QApplication::processEvents();
        QApplication::processEvents();
        Check(Window.get(), C);
        if (!ShotDir.isEmpty()) {
          QDir().mkpath(QString::fromLocal8Bit(ShotDir));
          Window->grab().save(QStringLiteral("%1/%2-%3pt-x%4.png")
                                  .arg(QString::fromLocal8Bit(ShotDir), QString::fromUtf8(C.Name))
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
