// A stand-in for a video player: one plain window, in full screen unless
// "--windowed", under the app id given as the first argument. Runs until
// it is ended; prints "shown" once the window is on screen.
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QTimer>
#include <cstdio>

namespace {
class TPlainWindow : public QRasterWindow {
protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(), size()), QColor(20, 90, 160)); }
};
}

int main(int argc, char* argv[])
{
  QGuiApplication App(argc, argv);
  const QStringList Args = App.arguments();
  QGuiApplication::setDesktopFileName(Args.value(1, QStringLiteral("mvt.fullscreen.client")));
  TPlainWindow Window;
  Window.setTitle(QStringLiteral("Vollbild-Test"));
  Window.resize(400, 300);
  if (Args.contains(QStringLiteral("--windowed")))
    Window.show();
  else
    Window.showFullScreen();
  QTimer::singleShot(300, [] {
    std::puts("shown");
    std::fflush(stdout);
  });
  return App.exec();
}
