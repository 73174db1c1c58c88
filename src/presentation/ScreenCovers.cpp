#include "presentation/ScreenCovers.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {
const QColor kCoverColor(24, 24, 28);

// Wayland lets no client place its windows: a cover asks for full screen on
// its output instead.
bool OnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }
}

TScreenCovers::TScreenCovers(QWidget* Window) : FWindow(Window)
{
  connect(qGuiApp, &QGuiApplication::screenAdded, this, &TScreenCovers::Cover);
  connect(qGuiApp, &QGuiApplication::screenRemoved, this, &TScreenCovers::Uncover);
  // The compositor may put the window on another output than asked for
  // (XWayland windows go where the user works): the covers follow it.
  if (Window && Window->windowHandle())
    connect(Window->windowHandle(), &QWindow::screenChanged, this, &TScreenCovers::WindowMoved);
  for (QScreen* Screen : QGuiApplication::screens())
    Cover(Screen);
}

void TScreenCovers::WindowMoved(QScreen* Screen)
{
  if (!Screen || Screen == FFree || !FWindow)
    return;
  QScreen* Old = FFree;
  FFree = Screen;
  if (QPointer<QWidget> C = FCovers.take(Screen))
    delete C.data();
  if (Old)
    Cover(Old);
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
  Qt::WindowFlags Flags =
      Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;
  if (!OnWayland())
    Flags |= Qt::X11BypassWindowManagerHint;
  auto* C = new QWidget(nullptr, Flags);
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
  FCovers.insert(Screen, C);
  if (OnWayland()) {
    C->showFullScreen();  // on the output of its screen
    // The compositor gives a new window the keyboard: back to the exercise.
    if (FWindow)
      QMetaObject::invokeMethod(
          FWindow,
          [W = FWindow] {
            if (W)
              W->activateWindow();
          },
          Qt::QueuedConnection);
    return;
  }
  // A screen that has just come may learn its place only afterwards.
  connect(Screen, &QScreen::geometryChanged, C, [C](const QRect& Geometry) { C->setGeometry(Geometry); });
  C->show();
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
