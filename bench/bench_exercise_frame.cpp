// Time from TExercisesDlg::Execute to the first frame on the screen that
// shows the exercise's medium: a large photo beside the text panel, and a web
// page cold (the first in the process: loads the browser module and starts
// the engine) and warm (later windows). Needs a real X server:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_exercise_frame
// The frame counts as painted when the screen, read back from the X server,
// shows the medium's marker colour in its middle.
#include "platform/WebContentView.h"
#include "presentation/ExercisesDlg.h"

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

namespace {
QTemporaryDir* Fixtures = nullptr;
const QColor MARKER(255, 0, 255);

bool NearMarker(const QColor& C)
{
  return std::abs(C.red() - MARKER.red()) < 24 && std::abs(C.green() - MARKER.green()) < 24 &&
         std::abs(C.blue() - MARKER.blue()) < 24;
}

QString PhotoFile()
{
  const QString Path = Fixtures->filePath(QStringLiteral("Foto.jpg"));
  if (!QFile::exists(Path)) {
    // A photo-sized picture with detail everywhere, the marker in its middle.
    QImage Img(3000, 2000, QImage::Format_RGB32);
    for (int Y = 0; Y < Img.height(); ++Y) {
      auto* Line = reinterpret_cast<QRgb*>(Img.scanLine(Y));
      for (int X = 0; X < Img.width(); ++X)
        Line[X] = qRgb((X * 7 + Y) & 255, (Y * 5 + X / 3) & 255, (X ^ Y) & 255);
    }
    QPainter(&Img).fillRect(1200, 800, 600, 400, MARKER);
    if (!Img.save(Path, "JPG", 90))
      qWarning() << "photo not written" << Path;
  }
  return Path;
}

QString PageFile()
{
  const QString Path = Fixtures->filePath(QStringLiteral("Seite.htm"));
  QFile F(Path);
  if (F.open(QIODevice::WriteOnly))
    F.write(
        "<!DOCTYPE html><html><head><meta charset='utf-8'></head>"
        "<body style='margin:0;background:#ff00ff'><h1>Arme kreisen</h1></body></html>");
  return Path;
}

// Milliseconds from Execute until the medium's middle shows on the screen.
double FirstFrameMs(const QString& File)
{
  TExercise Ex;
  Ex.SetFileName(File);
  Ex.SetExerciseType(etActivePause);
  Ex.SetCaption(QStringLiteral("Übung"));
  Ex.SetText(QStringLiteral("Langsam und ruhig."));
  TExercisesDlg Dlg;
  Dlg.SetExercise(&Ex);
  QElapsedTimer Clock;
  double Result = -1;
  QTimer Poll;
  Poll.setInterval(2);
  QObject::connect(&Poll, &QTimer::timeout, [&] {
    if (Clock.elapsed() > 30000) {
      Dlg.reject();
      return;
    }
    QWidget* Medium = Dlg.Chrome() ? Dlg.Chrome()->Widget() : static_cast<QWidget*>(Dlg.iExcercise);
    if (!Dlg.isVisible() || Medium->isHidden())
      return;
    const QRect Shown = QRect(Medium->mapTo(&Dlg, QPoint(0, 0)), Medium->size()).intersected(Dlg.rect());
    const QPoint Middle = Dlg.mapToGlobal(Shown.center());
    const QColor C =
        QGuiApplication::primaryScreen()->grabWindow(0, Middle.x(), Middle.y(), 1, 1).toImage().pixelColor(0, 0);
    if (NearMarker(C)) {
      Result = Clock.nsecsElapsed() / 1e6;
      Dlg.reject();
    }
  });
  Poll.start();
  Clock.start();
  Dlg.Execute();
  QCoreApplication::processEvents();
  return Result;
}

void Run(benchmark::State& State, const QString& File)
{
  for (auto _ : State) {
    const double Ms = FirstFrameMs(File);
    if (Ms < 0) {
      State.SkipWithError("the medium never showed");
      break;
    }
    State.SetIterationTime(Ms / 1000.0);
  }
}

void BM_PictureFirstFrame(benchmark::State& State) { Run(State, PhotoFile()); }
void BM_WebFirstFrameCold(benchmark::State& State) { Run(State, PageFile()); }
void BM_WebFirstFrameWarm(benchmark::State& State) { Run(State, PageFile()); }
}

// In this order: the cold run must be the first web page of the process.
BENCHMARK(BM_PictureFirstFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebFirstFrameCold)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebFirstFrameWarm)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
  if (geteuid() == 0)
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "xcb");
  PrepareWebContentView();
  QApplication App(argc, argv);
  SetWebContentModulePath(QCoreApplication::applicationDirPath() + QStringLiteral("/../libmvt_webview.so"));
  QTemporaryDir Dir;
  Fixtures = &Dir;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
