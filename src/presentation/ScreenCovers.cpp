#include "presentation/ScreenCovers.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {
const QColor kCoverColor(24, 24, 28);
}

TScreenCovers::TScreenCovers(QWidget* Window) : FWindow(Window)
{
  connect(qGuiApp, &QGuiApplication::screenAdded, this, &TScreenCovers::Cover);
  connect(qGuiApp, &QGuiApplication::screenRemoved, this, &TScreenCovers::Uncover);
  for (QScreen* Screen : QGuiApplication::screens())
    Cover(Screen);
}

TScreenCovers::~TScreenCovers()
{
  for (const QPointer<QWidget>& C : std::as_const(FCovers))
    delete C.data();
}

QList<QWidget*> TScreenCovers::Covers() const
{
  QList<QWidget*> List;
  for (const QPointer<QWidget>& C : FCovers)
    if (C)
      List.append(C.data());
  return List;
}

void TScreenCovers::Cover(QScreen* Screen)
{
  if (!FWindow || FCovers.contains(Screen) || Screen == FreeScreen())
    return;
  // Outside the window manager's care: no frame, no task-bar entry, no focus,
  // exactly over the screen.
  auto* C = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                                     Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
  C->setObjectName(QStringLiteral("ScreenCover"));
  C->setWindowTitle(CoverTitle());
  C->setAttribute(Qt::WA_ShowWithoutActivating);
  C->setFocusPolicy(Qt::NoFocus);
  C->setAutoFillBackground(true);
  QPalette Pal = C->palette();
  Pal.setColor(QPalette::Window, kCoverColor);
  C->setPalette(Pal);
  C->setScreen(Screen);
  C->setGeometry(Screen->geometry());
  // A screen that has just come may learn its place only afterwards.
  connect(Screen, &QScreen::geometryChanged, C, [C](const QRect& Geometry) { C->setGeometry(Geometry); });
  C->show();
  FCovers.insert(Screen, C);
}

void TScreenCovers::Uncover(QScreen* Screen)
{
  if (QPointer<QWidget> C = FCovers.take(Screen))
    delete C.data();
  if (Screen == FFree) {
    // The window's own screen went: it moves to another one, which is freed.
    FFree = nullptr;
    if (QScreen* Now = FreeScreen(); Now && Now != Screen)
      Uncover(Now);
  }
}

QScreen* TScreenCovers::FreeScreen()
{
  // Chosen once: the window manager may shift the window while screens come
  // and go, but it stays on its screen.
  if (!FFree && FWindow) {
    QScreen* At = QGuiApplication::screenAt(FWindow->geometry().center());
    FFree = At ? At : FWindow->screen();
  }
  return FFree;
}
