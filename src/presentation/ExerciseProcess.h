#pragma once
// Exercises with web pages run in a short-lived process of their own, so the
// browser engine leaves memory when the exercise window closes: the program
// (the parent) starts the same executable with EXERCISE_CHILD_OPTION, which
// shows the exercise window and ends when it closes. Pictures, texts and
// Redizaruds stay in the program's own process.
//
// They talk in lines of JSON over the child's stdin and stdout, one object
// per line:
//   parent -> child  {"do":"show","exercise":{...},"music":"...","dim":true}
//                         (again after "next": the exercise to show now)
//                    {"do":"ping"}  {"do":"quit"}
//   child -> parent  {"ev":"ready"}        started, the browser engine loaded
//                    {"ev":"shown"}        the window is on the screen
//                    {"ev":"pong"}
//                    {"ev":"next","kind":N}  "Überspringen" (N the kind) or
//                                          "Tipp" (4): the parent keeps the
//                                          catalogues and answers with "show"
//                    {"ev":"closed","how":H,"seconds":S}  H: TStatsClose
// The child ends when its window closes, when told "quit" and when its stdin
// ends (the parent is gone). A child that crashes, or does not answer for
// ANSWER_MS, is ended by the parent and its exercise counts as closed.

#include "catalogue/Exercise.h"
#include "storage/StatsStore.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QEventLoop;
class QProcess;
class QTimer;
class TSettings;

inline constexpr char EXERCISE_CHILD_OPTION[] = "--exercise-window";

// ---- the messages (shared by both sides)
QJsonObject ExerciseToJson(const TExercise& Exercise);
// Fills Exercise from a message; unknown kinds become an active pause.
void ExerciseFromJson(const QJsonObject& Object, TExercise& Exercise);
// One message as a line; an object from a line (empty when it is none).
QByteArray MessageLine(const QJsonObject& Message);
QJsonObject ParseMessage(const QByteArray& Line);
// The complete lines at the start of Buffer, taken out of it.
QList<QByteArray> TakeLines(QByteArray& Buffer);

// Whether the exercise window would show this exercise's file in the browser view.
bool NeedsBrowser(const TExercise& Exercise);

// ---- the parent's side: one child process and its exercise
class TExerciseProcess : public QObject {
  Q_OBJECT

public:
  static constexpr int ANSWER_MS = 10000;        // silence after which a child counts as hung
  static constexpr int FIRST_ANSWER_MS = 30000;  // to its first answer (a cold engine on a busy machine)
  static constexpr int PING_MS = 2000;

  explicit TExerciseProcess(QObject* Parent = nullptr);
  // Ends the child if it still runs.
  ~TExerciseProcess() override;

  // Starts the child; it loads the browser engine and waits for an exercise.
  // False when the program cannot be started.
  bool Start();
  bool Running() const;
  // Whether the child is running and has not shown an exercise yet.
  bool Waiting() const { return Running() && !FUsed; }

  // Shows Exercise in the child (started first if need be) and returns when
  // the window has closed, keeping the event loop running meanwhile. "Next"
  // and "Tipp" ask OnGetNextExercise, which may replace Exercise. Seconds:
  // how long the window was on the screen, as the child counted.
  TStatsClose Run(TExercise*& Exercise, const TSettings& Settings, TExerciseList* SoundSource,
                  const TGetExerciseEvent& OnGetNextExercise, int* Seconds = nullptr);
  // Tells the child to end and waits at most ANSWER_MS before killing it.
  void End();
  // A waiting child ends when it has not shown an exercise within Ms; 0:
  // it waits for as long as it takes.
  void EndUnusedAfter(int Ms);
  qint64 ProcessId() const;
  // Tests shorten the limits (milliseconds).
  void SetLimits(int AnswerMs, int FirstAnswerMs, int PingMs);

private:
  void Send(const QJsonObject& Message);
  void SendShow();
  void ReadOutput();
  void Handle(const QJsonObject& Message);
  void CheckAnswer();
  void Finish();

  std::unique_ptr<QProcess> FProcess;
  QTimer* FPing = nullptr;
  QTimer* FUnused = nullptr;
  int FAnswerMs = ANSWER_MS;
  int FFirstAnswerMs = FIRST_ANSWER_MS;
  QEventLoop* FLoop = nullptr;
  QElapsedTimer FSinceAnswer;
  bool FAnswered = false;
  bool FUsed = false;
  bool FClosed = false;
  QByteArray FBuffer;
  // the exercise on the screen (while Run)
  TExercise** FExercise = nullptr;
  const TSettings* FSettings = nullptr;
  TExerciseList* FSoundSource = nullptr;
  const TGetExerciseEvent* FOnGetNext = nullptr;
  TStatsClose FHow = TStatsClose::Closed;
  int FSeconds = 0;
};

// The program the child runs: this executable unless set (tests and helper
// programs point at the program folder's "movanto"); an empty path: no
// child, everything in this process.
QString ExerciseChildProgram();
void SetExerciseChildProgram(const QString& Path);

// Shows Exercise until the user closes the window, and says how: web pages
// in a child process, everything else in this process (a web page reached
// there by "Überspringen" or "Tipp" continues in a child). Without the
// child program, web pages show in this process as before.
TStatsClose RunExerciseWindow(TExercise* Exercise, TSettings& Settings, TExerciseList* SoundSource,
                              const TGetExerciseEvent& OnGetNextExercise, int* Seconds = nullptr);
// Warm start: Ready starts a waiting child (while the prompter asks), so a
// web exercise shows at once; false ends it again (the user chose later).
// ForMs > 0: the child ends by itself when no exercise (and no call without
// a limit) came within that time (the prompter that was near had to wait).
void PrepareExerciseWindow(bool Ready, int ForMs = 0);
// The waiting child's process id, or 0 (tests and benchmarks).
qint64 PreparedExerciseWindowPid();

// ---- the child's side
// Runs the child after the QApplication is made: reads the messages on
// stdin and shows the exercise window; the process's exit code.
int RunExerciseChild();

// ---- timing
// The steps of starting an exercise window, on both sides, as lines
// "exercise timing MS STEP" on stderr (MS: the system's monotonic clock in
// milliseconds, the same in both processes), when the logging category
// "mvt.exercise.timing" is switched on (QT_LOGGING_RULES); the start-up
// benchmark reads them.
void MarkExerciseTiming(const char* Step);
