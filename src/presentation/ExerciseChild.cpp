// The child's side of the exercise window in a process of its own (see
// ExerciseProcess.h): messages from the program on stdin, answers on the
// stdout it was started with. Whatever else writes to stdout (the browser
// engine, libraries) goes to stderr, so it cannot disturb the messages.
#include "presentation/ExerciseProcess.h"
#include "presentation/ExercisesDlg.h"
#include "storage/Settings.h"

#include <unistd.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>
#include <cerrno>

namespace {
class TExerciseChild : public QObject {
public:
  TExerciseChild()
  {
    // The messages keep the original stdout; fd 1 becomes stderr.
    FOut = dup(STDOUT_FILENO);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    FInput = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(FInput, &QSocketNotifier::activated, this, &TExerciseChild::ReadInput);
    FDlg.SetSettings(&FSettings);
    FDlg.SetExercise(&FExercise);
    FDlg.OnGetMusic = [this](const TExercise&) { return FMusic; };
    FDlg.OnGetNextExercise = [this](QObject*, TExerciseType Kind, TExercise*&) { AskParent(Kind); };
    connect(&FDlg, &QDialog::finished, this, &TExerciseChild::Closed);
  }
  ~TExerciseChild() override
  {
    if (FOut >= 0)
      close(FOut);
  }

  int Run()
  {
    // The engine is loaded while the program waits (the prompter asks), not
    // when the user has chosen "Jetzt".
    MarkExerciseTiming("child: window made");
    FDlg.PreloadBrowser();
    MarkExerciseTiming("child: browser engine loaded");
    Send(QJsonObject{{QStringLiteral("ev"), QStringLiteral("ready")}});
    return QApplication::exec();
  }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override
  {
    // The first expose: the window is on the screen.
    if (Event->type() == QEvent::Expose && !FExposed) {
      FExposed = true;
      MarkExerciseTiming("child: window exposed");
    }
    return QObject::eventFilter(Watched, Event);
  }

private:
  void Send(const QJsonObject& Message)
  {
    const QByteArray Line = MessageLine(Message);
    qsizetype Done = 0;
    while (FOut >= 0 && Done < Line.size()) {
      const ssize_t N = write(FOut, Line.constData() + Done, size_t(Line.size() - Done));
      if (N < 0 && errno == EINTR)
        continue;
      if (N <= 0) {
        QApplication::exit(1);  // the program is gone
        return;
      }
      Done += N;
    }
  }

  void ReadInput()
  {
    char Chunk[4096];
    const ssize_t N = read(STDIN_FILENO, Chunk, sizeof Chunk);
    if (N < 0 && errno == EINTR)
      return;
    if (N <= 0) {
      // The program ended or gave up on this window.
      FInput->setEnabled(false);
      Quit();
      return;
    }
    FBuffer.append(Chunk, N);
    for (const QByteArray& Line : TakeLines(FBuffer))
      Handle(ParseMessage(Line));
  }

  void Handle(const QJsonObject& Message)
  {
    const QString Do = Message.value(QStringLiteral("do")).toString();
    if (Do == QLatin1String("ping")) {
      Send(QJsonObject{{QStringLiteral("ev"), QStringLiteral("pong")}});
    } else if (Do == QLatin1String("quit")) {
      Quit();
    } else if (Do == QLatin1String("show")) {
      ExerciseFromJson(Message.value(QStringLiteral("exercise")).toObject(), FExercise);
      FMusic = Message.value(QStringLiteral("music")).toString();
      FSettings.FixedDimOtherScreens = Message.value(QStringLiteral("dim")).toBool(true) ? 1 : 0;
      if (FAsking) {
        FAsking->quit();  // the answer to "next": the dialog shows it
      } else if (!FShown) {
        FShown = true;
        FOnScreen.start();
        MarkExerciseTiming("child: show received");
        FDlg.DisplayExercise();
        MarkExerciseTiming("child: exercise laid out");
        FDlg.show();
        FDlg.raise();
        FDlg.activateWindow();
        if (QWindow* Window = FDlg.windowHandle())
          Window->installEventFilter(this);
        Send(QJsonObject{{QStringLiteral("ev"), QStringLiteral("shown")}});
      }
    }
  }

  // "Überspringen" and "Tipp": the program keeps the catalogues and sends
  // the exercise to show now.
  void AskParent(TExerciseType Kind)
  {
    QEventLoop Loop;
    FAsking = &Loop;
    Send(QJsonObject{{QStringLiteral("ev"), QStringLiteral("next")}, {QStringLiteral("kind"), int(Kind)}});
    QTimer::singleShot(TExerciseProcess::ANSWER_MS, &Loop, &QEventLoop::quit);
    Loop.exec();
    FAsking = nullptr;
  }

  void Closed()
  {
    const int Seconds = FOnScreen.isValid() ? int(FOnScreen.elapsed() / 1000) : 0;
    Send(QJsonObject{{QStringLiteral("ev"), QStringLiteral("closed")},
                     {QStringLiteral("how"), int(FDlg.HowClosed())},
                     {QStringLiteral("seconds"), Seconds}});
    Quit();
  }

  void Quit()
  {
    if (FAsking)
      FAsking->quit();
    QApplication::exit(0);
  }

  int FOut = -1;
  QSocketNotifier* FInput = nullptr;
  QByteArray FBuffer;
  TSettings FSettings;
  TExercise FExercise;
  QString FMusic;
  TExercisesDlg FDlg;
  bool FShown = false;
  QElapsedTimer FOnScreen;
  QEventLoop* FAsking = nullptr;
  bool FExposed = false;
};
}

int RunExerciseChild()
{
  MarkExerciseTiming("child: application made");
  QApplication::setQuitOnLastWindowClosed(false);
  TExerciseChild Child;
  return Child.Run();
}
