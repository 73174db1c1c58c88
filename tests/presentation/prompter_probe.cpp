// A helper program for the window-manager test of the prompter, run on a
// real X server:
//   prompter_probe typist FILE   a window with a text field; what is typed goes to FILE
//   prompter_probe prompter      shows the prompter; exits with 10 + the modal result
//   prompter_probe shot FILE     shows the prompter and the exercise window's buttons
//                                in their states, saves the screen to FILE and exits
#include "controls/VYButton.h"
#include "presentation/Prompter.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <cstdio>

namespace {
int Typist(const QString& FileName)
{
  QWidget W;
  W.setWindowTitle(QStringLiteral("Typist"));
  W.resize(400, 300);
  W.move(700, 0);  // under the prompter's corner
  auto* Edit = new QLineEdit(&W);
  Edit->setGeometry(10, 10, 380, 30);
  QObject::connect(Edit, &QLineEdit::textChanged, [FileName](const QString& Text) {
    QFile F(FileName);
    if (F.open(QIODevice::WriteOnly | QIODevice::Truncate))
      F.write(Text.toUtf8());
  });
  W.show();
  Edit->setFocus();
  return QApplication::exec();
}

void SetupExerciseButton(TVYButton* B, const QString& Caption)
{
  B->SetCaption(Caption);
  B->SetStyle(btsColor);
  B->SetShape(sfmRect);
  B->SetBorderStyle(bdsNone);
  B->SetColor(Qt::white);
  QFont F(QStringLiteral("Segoe UI"));
  F.setPixelSize(15);
  B->SetFont(TdxFont{F, Qt::black});
  B->SetColorUp(Qt::white);
  B->SetColorDown(dxColor(15979450));
  B->SetColorFocus(Qt::white);
  B->SetColorMouseMove(dxColor(16444898));
  B->setFixedSize(130, 33);
}

int Shot(const QString& FileName)
{
  QWidget Bar;
  Bar.setWindowTitle(QStringLiteral("Buttons"));
  auto* Layout = new QHBoxLayout(&Bar);
  auto* Close = new TVYButton(&Bar);
  auto* Tip = new TVYButton(&Bar);
  auto* Next = new TVYButton(&Bar);
  SetupExerciseButton(Close, QStringLiteral("X Schließen"));
  SetupExerciseButton(Tip, QStringLiteral("! Tipp"));
  SetupExerciseButton(Next, QStringLiteral("Überspringen >"));
  for (auto* B : {Close, Tip, Next})
    Layout->addWidget(B);
  QPalette Pal = Bar.palette();
  Pal.setColor(QPalette::Window, Qt::white);
  Bar.setPalette(Pal);
  Bar.setAutoFillBackground(true);
  Bar.move(100, 400);
  Bar.show();
  Tip->setFocus();
  TPrompterDlg Dlg;
  Dlg.show();
  QTimer::singleShot(1500, [&] {
    // Hover look on the first, pressed look on the last button.
    QEnterEvent Enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(Close, &Enter);
    QApplication::sendEvent(Next, &Enter);
    QMouseEvent Press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(Next, &Press);
    Dlg.Timer1Timer();
    QApplication::processEvents();
    QTimer::singleShot(300, [&] {
      QGuiApplication::primaryScreen()->grabWindow(0).save(FileName);
      QApplication::quit();
    });
  });
  return QApplication::exec();
}
}

int main(int argc, char** argv)
{
  QApplication App(argc, argv);
  const QStringList Args = App.arguments();
  const QString Mode = Args.value(1);
  if (Mode == QLatin1String("typist"))
    return Typist(Args.value(2));
  if (Mode == QLatin1String("shot"))
    return Shot(Args.value(2));
  if (Mode == QLatin1String("prompter")) {
    TPrompterDlg Dlg;
    const int Result = Dlg.exec();
    std::printf("result %d wait %d\n", Result, Dlg.WaitMinutes());
    return 10 + Result;
  }
  std::fprintf(stderr, "usage: prompter_probe typist FILE | prompter | shot FILE\n");
  return 2;
}
