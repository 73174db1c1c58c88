// The owner-drawn button: faces per state on real pixels, borders, keyboard,
// region, skins, sounds, actions and what screen readers learn of it.
#include "common/TempDir.h"
#include "controls/VYButton.h"
#include "sound/SoundChannel.h"
#include "util/SignalCount.h"
#include "util/VYUtil.h"

#include <gtest/gtest.h>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSet>
#include <QVBoxLayout>

namespace {
// The settings of the exercise window's bottom-bar buttons.
void SetupExerciseButton(TVYButton& B, const QString& Caption)
{
  B.SetCaption(Caption);
  B.SetStyle(btsColor);
  B.SetShape(sfmRect);
  B.SetBorderStyle(bdsNone);
  B.SetColor(Qt::white);
  QFont F(QStringLiteral("Segoe UI"));
  F.setPixelSize(15);
  B.SetFont(TdxFont{F, Qt::black});
  B.SetColorUp(Qt::white);
  // FacePerStateOnScreen reads the down and hover colours set from these values back from pixels
  // (186,211,243) and (226,237,250).
  B.SetColorDown(dxColor(15979450));
  B.SetColorFocus(Qt::white);
  B.SetColorMouseMove(dxColor(16444898));
  B.SetShowFocusColorRectLineOnly(false);
  B.SetHideDisabled(false);
  // At 130 x 33 the last pixel is (129, 32), which the press test samples to show the face reaches
  // the edge.
  B.resize(130, 33);
}

void SendEnter(QWidget& W)
{
  // A synthetic enter event puts the button into its hover state without moving a real mouse.
  QEnterEvent E(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(&W, &E);
}

void SendMouse(QWidget& W, QEvent::Type Type, QPoint Pos)
{
  // A release reports no buttons held, while a press or move reports the left button held. This
  // lets a move act as a drag.
  const Qt::MouseButtons Held = Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent E(Type, QPointF(Pos), W.mapToGlobal(QPointF(Pos)),
                Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Held, Qt::NoModifier);
  QApplication::sendEvent(&W, &E);
}

void SendKey(QWidget* W, QEvent::Type Type, int Key, Qt::KeyboardModifiers Mods = Qt::NoModifier)
{
  QKeyEvent E(Type, Key, Mods);
  QApplication::sendEvent(W, &E);
}

// grab() renders offscreen, so pixel checks work on widgets that were never shown.
QColor Px(QWidget& W, int X, int Y) { return W.grab().toImage().pixelColor(X, Y); }

void ShowActive(QWidget& Form)
{
  // Focus only takes effect in the active window, so focus and key tests first show the form and
  // force activation.
  Form.show();
  Form.activateWindow();
  QApplication::setActiveWindow(&Form);
  QApplication::processEvents();
}

struct ExerciseButtons : ::testing::Test {
  QWidget Form;
  TVYButton* Close = new TVYButton(&Form);
  TVYButton* Next = new TVYButton(&Form);
  ExerciseButtons()
  {
    SetupExerciseButton(*Close, QStringLiteral("X Schließen"));
    // Makes Close the button that Escape clicks, as KeyboardClicks checks.
    Close->SetCancel(true);
    SetupExerciseButton(*Next, QStringLiteral("Überspringen >"));
    // Close is 130 pixels wide, so Next sits just to its right.
    Next->move(140, 0);
    Form.resize(300, 40);
  }
};
}

TEST_F(ExerciseButtons, FacePerStateOnScreen)
{
  EXPECT_EQ(Px(*Close, 4, 4), QColor(Qt::white));
  EXPECT_EQ(Close->ButtonState(), bsUp);

  SendEnter(*Close);
  EXPECT_EQ(Px(*Close, 4, 4), QColor(226, 237, 250));
  EXPECT_EQ(Close->ButtonState(), bsMouseMove);

  SendMouse(*Close, QEvent::MouseButtonPress, QPoint(10, 10));
  EXPECT_EQ(Px(*Close, 4, 4), QColor(186, 211, 243));
  EXPECT_EQ(Px(*Close, 129, 32), QColor(186, 211, 243));  // no border: the face fills the button

  // Dragged off while held: no pressed look, and releasing there is no click.
  TSignalCount Clicks(Close, &TdxCustomControl::clicked);
  // Moving outside while the button is held drops the pressed face.
  SendMouse(*Close, QEvent::MouseMove, QPoint(200, 10));
  EXPECT_NE(Px(*Close, 4, 4), QColor(186, 211, 243));
  // Releasing outside the button emits no click.
  SendMouse(*Close, QEvent::MouseButtonRelease, QPoint(200, 10));
  EXPECT_EQ(Clicks.count(), 0);

  SendMouse(*Close, QEvent::MouseButtonPress, QPoint(10, 10));  // re-entering happens by moving back
  SendMouse(*Close, QEvent::MouseMove, QPoint(12, 12));
  SendMouse(*Close, QEvent::MouseButtonRelease, QPoint(12, 12));
  EXPECT_EQ(Clicks.count(), 1);
}

TEST_F(ExerciseButtons, FocusShowsTheDottedRectangleOnWhite)
{
  ShowActive(Form);
  Next->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(Next->HasState(dsFocused));
  const QImage Img = Next->grab().toImage();
  // Content rectangle: one pixel inside the face; dots on every other pixel.
  EXPECT_EQ(Img.pixelColor(1, 1), QColor(Qt::black));
  EXPECT_EQ(Img.pixelColor(2, 1), QColor(Qt::white));
  EXPECT_EQ(Img.pixelColor(3, 1), QColor(Qt::black));
  EXPECT_EQ(Img.pixelColor(1, 31), QColor(Qt::black));
  // The corner outside the focus rectangle keeps the white face.
  EXPECT_EQ(Img.pixelColor(0, 0), QColor(Qt::white));
  EXPECT_EQ(Img.pixelColor(4, 4), QColor(Qt::white));  // ColorFocus is white too
  const QImage Other = Close->grab().toImage();
  // The unfocused Close button draws no dots.
  EXPECT_NE(Other.pixelColor(1, 1), QColor(Qt::black));
}

TEST_F(ExerciseButtons, CaptionIsDrawnInTheFont)
{
  const QImage Img = Close->grab().toImage();
  int Dark = 0;
  for (int Y = 0; Y < Img.height(); ++Y)
    for (int X = 0; X < Img.width(); ++X)
      Dark += qGray(Img.pixel(X, Y)) < 100;
  // Counts pixels with a grey value below 100: more than 20 dark pixels mean the black caption was
  // drawn.
  EXPECT_GT(Dark, 20);
  TVYButton Empty;
  // Same settings with no caption: with no border and a white face, every pixel must be pure
  // white.
  SetupExerciseButton(Empty, QString());
  const QImage Blank = Empty.grab().toImage();
  for (int Y = 0; Y < Blank.height(); ++Y)
    for (int X = 0; X < Blank.width(); ++X)
      ASSERT_EQ(Blank.pixel(X, Y), qRgb(255, 255, 255));
}

TEST_F(ExerciseButtons, KeyboardClicks)
{
  auto* Edit = new QLineEdit(&Form);
  Edit->move(0, 100);
  auto* Ok = new TVYButton(&Form);
  // Ok is the default button that Enter should reach from the edit field.
  Ok->SetDefault(true);
  TSignalCount CloseClicks(Close, &TdxCustomControl::clicked);
  TSignalCount NextClicks(Next, &TdxCustomControl::clicked);
  TSignalCount OkClicks(Ok, &TdxCustomControl::clicked);
  ShowActive(Form);

  // Space down, then any key up: one click.
  Next->setFocus();
  // Space pressed shows the button pressed. Releasing any key, here A, completes the click.
  SendKey(Next, QEvent::KeyPress, Qt::Key_Space);
  EXPECT_TRUE(Next->DrawPressed());
  SendKey(Next, QEvent::KeyRelease, Qt::Key_A);
  EXPECT_EQ(NextClicks.count(), 1);
  // The selected state is cleared once the click is done.
  EXPECT_FALSE(Next->HasState(dsSelected));

  // Enter on a focused button clicks that one, not the default button.
  SendKey(Next, QEvent::KeyPress, Qt::Key_Return);
  EXPECT_EQ(NextClicks.count(), 2);
  EXPECT_EQ(OkClicks.count(), 0);

  // From an edit field Enter reaches the default button.
  Edit->setFocus();
  QApplication::processEvents();
  // The line edit does not consume Enter, so the key reaches the default button.
  SendKey(Edit, QEvent::KeyPress, Qt::Key_Return);
  EXPECT_EQ(OkClicks.count(), 1);

  // Escape clicks the cancel button, but not with Shift held.
  SendKey(Edit, QEvent::KeyPress, Qt::Key_Escape, Qt::ShiftModifier);
  EXPECT_EQ(CloseClicks.count(), 0);
  SendKey(Edit, QEvent::KeyPress, Qt::Key_Escape);
  EXPECT_EQ(CloseClicks.count(), 1);
}

TEST(VYButton, ModalResultClosesTheDialog)
{
  QDialog Dlg;
  auto* B = new TVYButton(&Dlg);
  // Rejected is 0, so the modal result is 2. Clicking stores it as the dialog's result and hides
  // the dialog.
  B->SetModalResult(QDialog::Rejected + 2);
  Dlg.show();
  B->Click();
  EXPECT_FALSE(Dlg.isVisible());
  EXPECT_EQ(Dlg.result(), 2);
}

TEST(VYButton, DefaultsAndTheDefaultButtonsLook)
{
  QWidget Form;
  auto* B = new TVYButton(&Form);
  // A fresh button starts at 75 x 25 with a gradient, round shape and single border.
  EXPECT_EQ(B->size(), QSize(75, 25));
  EXPECT_EQ(B->Style(), btsGradient);
  EXPECT_EQ(B->Shape(), sfmRound);
  EXPECT_EQ(B->BorderStyle(), bdsSingle);
  EXPECT_EQ(B->ColorUp(), QColor(239, 235, 231));
  EXPECT_EQ(B->ColorMouseMove(), QColor(231, 150, 0));
  EXPECT_EQ(B->GlyphSpacing(), 3);
  EXPECT_EQ(B->ColSteps(), 32);
  EXPECT_EQ(B->TransparentMode(), tmPixelBottomLeft);
  EXPECT_EQ(B->focusPolicy(), Qt::StrongFocus);
  EXPECT_FALSE(B->IsSpecial());
  B->SetDefault(true);
  EXPECT_TRUE(B->IsSpecial());  // no control of this family has the focus
}

TEST(VYButton, DisabledFaces)
{
  QWidget Form;
  TVYButton* B = new TVYButton(&Form);
  SetupExerciseButton(*B, QStringLiteral("Tipp"));
  B->SetColorUp(QColor(239, 235, 231));
  B->SetColorDisabled(QColor(10, 20, 30));
  B->setEnabled(false);
  // While disabled, the face uses ColorDisabled.
  EXPECT_EQ(Px(*B, 4, 4), QColor(10, 20, 30));
  EXPECT_EQ(B->ButtonState(), bsDisabled);
  B->SetAutoDisable(true);
  // AutoDisable replaces that with a grey face and reports bsUp as the state.
  EXPECT_EQ(Px(*B, 4, 4), QColor(213, 213, 213));
  EXPECT_EQ(B->ButtonState(), bsUp);
  EXPECT_TRUE(B->isVisibleTo(&Form));
  // HideDisabled hides the disabled button, and enabling it shows it again.
  B->SetHideDisabled(true);
  EXPECT_FALSE(B->isVisibleTo(&Form));
  B->setEnabled(true);
  EXPECT_TRUE(B->isVisibleTo(&Form));
  B->SetHideDisabled(false);
  B->hide();  // hidden by its window: an enabled change doesn't show it
  B->setEnabled(false);
  B->setEnabled(true);
  EXPECT_FALSE(B->isVisibleTo(&Form));
}

TEST(VYButton, BorderOnlyWhileHovered)
{
  QWidget Form;
  TVYButton* B = new TVYButton(&Form);
  B->SetStyle(btsColor);
  B->SetShape(sfmRect);
  B->SetBorderColor(QColor(255, 0, 0));
  B->SetColorUp(Qt::white);
  B->SetBorderHover(true);
  // Before hovering, the left edge shows the face colour and no border width is reserved.
  EXPECT_EQ(Px(*B, 0, 5), QColor(Qt::white));
  EXPECT_EQ(B->BorderWidths(), QMargins(0, 0, 0, 0));
  EXPECT_EQ(B->ClWidth(), 75);
  SendEnter(*B);
  EXPECT_EQ(Px(*B, 0, 5), QColor(255, 0, 0));
  EXPECT_EQ(Px(*B, 74, 24), QColor(255, 0, 0));
  // While hovered, a one-pixel border is drawn on every side, so the client width shrinks from 75
  // to 73.
  EXPECT_EQ(B->BorderWidths(), QMargins(1, 1, 1, 1));
  EXPECT_EQ(B->ClWidth(), 73);
}

TEST(VYButton, GradientBandsPerQuality)
{
  const struct {
    TdxQuality Quality;
    int Bands;
    bool Frayed;
  } Cases[] = {{bqLow, 8, false}, {bqMiddle, 16, false}, {bqHigh, 32, true}};
  for (const auto& C : Cases) {
    QWidget Form;
    TVYButton* B = new TVYButton(&Form);
    B->SetShape(sfmRect);
    B->SetBorderStyle(bdsNone);
    B->SetColorUp(QColor(0, 0, 255));
    B->SetGradientQuality(C.Quality);
    B->resize(64, 96);
    const QImage Img = B->grab().toImage();
    QSet<QRgb> Bands;
    bool Frayed = false;
    for (int Y = 0; Y < Img.height(); ++Y)
      for (int X = 0; X < Img.width(); ++X) {
        Bands.insert(Img.pixel(X, Y));
        // A row counts as frayed when any pixel differs from that row's first pixel.
        Frayed |= Img.pixel(X, Y) != Img.pixel(0, Y);
      }
    EXPECT_EQ(Bands.size(), C.Bands) << C.Quality;
    EXPECT_EQ(Frayed, C.Frayed) << C.Quality;
    // From the 30 % mix with white at the top to the face colour at the bottom.
    EXPECT_EQ(Img.pixel(40, 0), dxMixColors(QColor(0, 0, 255), Qt::white, 30).rgb());
    EXPECT_TRUE(Bands.contains(qRgb(0, 0, 255)));
    if (!C.Frayed) {  // fraying may reach the last row
      EXPECT_EQ(Img.pixel(40, 95), qRgb(0, 0, 255));
    }
  }
}

TEST(VYButton, FocusedGradientFramesTheNormalOneAndPressedReverses)
{
  QWidget Form;
  TVYButton* B = new TVYButton(&Form);
  B->SetShape(sfmRect);
  B->SetBorderStyle(bdsSingle);
  B->SetGradientQuality(bqLow);
  B->SetColorUp(QColor(0, 0, 200));
  B->SetColorFocus(QColor(200, 0, 0));
  B->SetColorDown(QColor(0, 200, 0));
  B->SetShowFocusRect(false);
  B->resize(80, 40);
  ShowActive(Form);
  B->setFocus();
  QApplication::processEvents();
  const QImage Img = B->grab().toImage();
  // Border at 0, the focus gradient at 1..2, the normal gradient from 3.
  EXPECT_EQ(qRed(Img.pixel(1, 20)), qRed(Img.pixel(2, 20)));
  EXPECT_GT(qRed(Img.pixel(1, 20)), 100);
  EXPECT_LT(qRed(Img.pixel(3, 20)), 100);
  EXPECT_GT(qBlue(Img.pixel(3, 20)), 100);

  SendEnter(*B);
  // Pressing reverses the gradient: the down colour is at the top and its 30 % mix with white is
  // near the bottom.
  SendMouse(*B, QEvent::MouseButtonPress, QPoint(5, 5));
  const QImage Down = B->grab().toImage();
  EXPECT_EQ(Down.pixelColor(1, 1), QColor(0, 200, 0));  // the down colour on top
  EXPECT_EQ(Down.pixelColor(40, 38), dxMixColors(QColor(0, 200, 0), Qt::white, 30));
}

TEST(VYButton, CaptionTwoAloneSitsWhereCaptionOneWould)
{
  QWidget Form;
  auto Make = [&Form](const QString& C1, const QString& C2) {
    auto* B = new TVYButton(&Form);
    SetupExerciseButton(*B, C1);
    B->SetCaption2(C2);
    B->SetFont2(B->Font());
    B->resize(120, 60);
    return B->grab().toImage();
  };
  // A second caption shown alone renders exactly like the first caption alone, while showing both
  // changes the image.
  EXPECT_EQ(Make(QStringLiteral("Tipp"), QString()), Make(QString(), QStringLiteral("Tipp")));
  EXPECT_NE(Make(QStringLiteral("Tipp"), QString()), Make(QStringLiteral("Tipp"), QStringLiteral("Tipp")));
}

TEST(VYButton, ImageSkinLocksTheSizeAndCutsTheKeyColour)
{
  QImage Skin(100, 30, QImage::Format_RGB32);
  Skin.fill(QColor(0, 128, 0));
  Skin.setPixel(0, 29, qRgb(255, 0, 255));  // the key colour, bottom left
  Skin.setPixel(50, 10, qRgb(255, 0, 255));
  QWidget Form;
  TVYButton* B = new TVYButton(&Form);
  B->SetShape(sfmRect);
  B->SetStyle(btsImage);
  B->SetImageUp(Skin);
  // The image skin fixes the size to the image plus one border pixel on each side, so 100 x 30
  // becomes 102 x 32 and resizing is ignored.
  EXPECT_EQ(B->size(), QSize(102, 32));
  B->resize(200, 50);
  EXPECT_EQ(B->size(), QSize(102, 32));

  B->SetBorderStyle(bdsNone);
  // Without a border the size equals the image size.
  EXPECT_EQ(B->size(), QSize(100, 30));
  B->grab();
  ASSERT_TRUE(B->Croped());
  // The default transparent mode takes the key colour from the bottom-left pixel. Both magenta
  // pixels are cut from the region, while their neighbours stay in it.
  EXPECT_FALSE(B->mask().contains(QPoint(50, 10)));
  EXPECT_FALSE(B->mask().contains(QPoint(0, 29)));
  EXPECT_TRUE(B->mask().contains(QPoint(51, 10)));
  // With tmNone the mask keeps every pixel.
  B->SetTransparentMode(tmNone);
  B->grab();
  EXPECT_TRUE(B->mask().contains(QPoint(50, 10)));

  // Tiling releases the size lock.
  B->SetImageTile(true);
  B->resize(200, 50);
  EXPECT_EQ(B->size(), QSize(200, 50));
}

TEST(VYButton, NineSliceRepeatsEdgesAndMiddle)
{
  // 9 x 9 skin: 3-pixel corners, edges and a middle whose columns differ.
  QImage Skin(9, 9, QImage::Format_RGB32);
  for (int Y = 0; Y < 9; ++Y)
    for (int X = 0; X < 9; ++X) {
      const bool Edge = X < 3 || X > 5 || Y < 3 || Y > 5;
      // Edge pixels encode their own coordinates, and the three middle columns get blue values of
      // 190, 220 and 250, so every slice can be traced back to its source.
      Skin.setPixel(X, Y, Edge ? qRgb(X * 20, Y * 20, 0) : qRgb(0, 0, 100 + X * 30));
    }
  QWidget Form;
  TVYButton* B = new TVYButton(&Form);
  B->SetShape(sfmRect);
  B->SetBorderStyle(bdsNone);
  B->SetStyle(btsImage);
  B->SetImageTile(true);
  B->SetImgBorder(QMargins(3, 3, 3, 3));
  B->SetImageUp(Skin);
  B->resize(30, 20);
  B->grab();
  // The face image already prepared for the up state at the widget's size.
  const QImage Up = B->PreparedImage(fsUp);
  ASSERT_EQ(Up.size(), QSize(30, 20));
  EXPECT_EQ(Up.pixel(0, 0), Skin.pixel(0, 0));
  EXPECT_EQ(Up.pixel(29, 19), Skin.pixel(8, 8));
  // The right-hand corner starts at 30 - 3 = 27 and maps to skin column 6.
  EXPECT_EQ(Up.pixel(27, 0), Skin.pixel(6, 0));
  for (int X = 3; X < 27; ++X) {
    EXPECT_EQ(Up.pixel(X, 10), Skin.pixel(3 + (X - 3) % 3, 4)) << X;  // repeated, not stretched
    EXPECT_EQ(Up.pixel(X, 1), Skin.pixel(3 + (X - 3) % 3, 1)) << X;
  }
}

TEST(VYButton, RoundShapeRegionCutsTheCorners)
{
  QWidget Form;
  TVYButton* B = new TVYButton(&Form);
  B->grab();
  ASSERT_TRUE(B->Croped());
  // The round default shape cuts its corner pixels out of the mask.
  EXPECT_FALSE(B->mask().contains(QPoint(0, 0)));
  EXPECT_FALSE(B->mask().contains(QPoint(74, 24)));
  EXPECT_TRUE(B->mask().contains(QPoint(1, 0)));
  B->SetShape(sfmRect);
  B->grab();
  // A rectangle needs no region, so none is set.
  EXPECT_FALSE(B->Croped());
}

namespace {
struct TRecordedChannel : TSoundChannel {
  QStringList* Log;
  explicit TRecordedChannel(QStringList* L) : Log(L) {}
  // Records each file name played, and a "stop" for each stop, so the order of sounds can be
  // compared as text.
  void Play(const QString& FileName, bool) override { Log->append(FileName); }
  void Stop() override { Log->append(QStringLiteral("stop")); }
};
}

TEST(VYButton, SoundsOnEnterAndPressFromFileOrProgramFolder)
{
  TTempDir Dir;
  const QString Enter = Dir.Write(QStringLiteral("enter.wav"), "RIFF");
  Dir.Write(QStringLiteral("Data/click.wav"), "RIFF");
  SetAppDirForTesting(Dir.Path());
  QStringList Log;
  // Every channel the button creates writes into the same log.
  SetSoundChannelFactory([&Log] { return std::make_unique<TRecordedChannel>(&Log); });
  {
    QWidget Form;
    TVYButton* B = new TVYButton(&Form);
    B->SetSoundFileEnter(Enter);
    B->SetSoundFileClick(QStringLiteral("Data/click.wav"));
    SendEnter(*B);
    EXPECT_TRUE(Log.isEmpty());  // sounds are off by default
    B->SetSoundEnabled(true);
    SendEnter(*B);
    // The relative click path is resolved against the program folder set above.
    SendMouse(*B, QEvent::MouseButtonPress, QPoint(3, 3));
    B->SetSoundFileClick(QStringLiteral("missing.wav"));
    // The missing file is not played: the log shows "stop" instead.
    SendMouse(*B, QEvent::MouseButtonPress, QPoint(3, 3));
  }
  // Resets the global hooks so later tests play no recorded sounds.
  SetSoundChannelFactory(nullptr);
  SetAppDirForTesting(QString());
  EXPECT_EQ(Log, (QStringList{Enter, Dir.Path(QStringLiteral("Data/click.wav")), QStringLiteral("stop")}));
}

TEST(VYButton, ActionSuppliesCaptionStateAndClick)
{
  QWidget Form;
  TVYButton* B = new TVYButton(&Form);
  QAction Act(QStringLiteral("! Tipp"));
  TSignalCount Triggered(&Act, &QAction::triggered);
  B->SetAction(&Act);
  // The caption, enabled state and click are all taken from the action.
  EXPECT_EQ(B->Caption(), QStringLiteral("! Tipp"));
  Act.setEnabled(false);
  EXPECT_FALSE(B->isEnabled());
  Act.setEnabled(true);
  B->Click();
  EXPECT_EQ(Triggered.count(), 1);
}

TEST(VYButton, ScreenReadersSeeAPushButton)
{
  QWidget Form;
  TVYButton* B = new TVYButton(&Form);
  B->SetCaption(QStringLiteral("X Schlie&ßen"));
  B->SetCaption2(QStringLiteral("(Esc)"));
  B->SetDefault(true);
  QAccessibleInterface* Acc = QAccessible::queryAccessibleInterface(B);
  ASSERT_NE(Acc, nullptr);
  EXPECT_EQ(Acc->role(), QAccessible::Button);
  // The name drops the & mnemonic marker and appends the second caption after a space.
  EXPECT_EQ(Acc->text(QAccessible::Name), QStringLiteral("X Schließen (Esc)"));
  EXPECT_TRUE(Acc->state().defaultButton);
  B->setEnabled(false);
  EXPECT_TRUE(Acc->state().disabled);
  ASSERT_NE(Acc->actionInterface(), nullptr);
  EXPECT_TRUE(Acc->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
}
