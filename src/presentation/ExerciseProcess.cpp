/*
 * Runs exercise windows either in this process or in a child process, and holds the JSON line
 * messages both sides use. RunExerciseWindow picks the place for each exercise. Pages that
 * NeedsBrowser accepts go to a TExerciseProcess, and everything else goes to an in-process
 * TExercisesDlg, which may hand a page over so the loop continues in a child. TExerciseProcess
 * starts a QProcess, sends "show", and spins a nested event loop until the process finishes. A
 * ping timer kills a child that stays silent too long. The file-wide TChildState holds the program
 * path override, the warm child kept by PrepareExerciseWindow, and the flag that blocks a second
 * window.
 */
#include "presentation/ExerciseProcess.h"

#include "presentation/ExercisesDlg.h"
#include "presentation/ExercisesLayout.h"
#include "storage/Settings.h"
#include "util/VYUtil.h"

#include <malloc.h>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QProcess>
#include <QScopeGuard>
#include <QTimer>
#include <chrono>

namespace {
// The timing category defaults to QtWarningMsg, so its debug lines stay off unless logging rules
// enable them.
Q_LOGGING_CATEGORY(lcExerciseProcess, "mvt.exerciseprocess")
Q_LOGGING_CATEGORY(lcExerciseTiming, "mvt.exercise.timing", QtWarningMsg)

struct TChildState {
  // This tells "never set" apart from "set to an empty path": an explicitly empty Path means no
  // child, while an unset one falls back to the program folder's file.
  bool PathSet = false;
  QString Path;
  // Owned here until RunExerciseWindow moves it out while it still waits; the scope guard there
  // drops any warm child that was left.
  std::unique_ptr<TExerciseProcess> Prepared;  // the waiting child of a warm start
  // Checked and set by RunExerciseWindow, so a nested call returns Closed at once.
  bool Running = false;                        // an exercise window is open
};

TChildState& State()
{
  static TChildState S;
  return S;
}

// Delay before malloc_trim, long enough for the closed window's deferred deletions to run.
constexpr int kTrimAfterMs = 2000;

// Every value other than Escape's maps to Closed; for example, an unknown "how" of 99 gives
// Closed.
TStatsClose CloseFrom(int How) { return How == int(TStatsClose::Escape) ? TStatsClose::Escape : TStatsClose::Closed; }
}

// ---------------------------------------------------------------- messages

QJsonObject ExerciseToJson(const TExercise& E)
{
  // These keys must match the ones ExerciseFromJson reads.
  return QJsonObject{{QStringLiteral("file"), E.FileName()},
                     {QStringLiteral("caption"), E.Caption()},
                     {QStringLiteral("text"), E.Text()},
                     {QStringLiteral("id"), E.ID()},
                     {QStringLiteral("kind"), int(E.ExerciseType())},
                     {QStringLiteral("timer"), E.Timer()},
                     {QStringLiteral("fullScreen"), E.FullScreen()},
                     {QStringLiteral("fromUser"), E.IsFromUser()},
                     {QStringLiteral("instructions"), E.InstructionsSoundFileName()}};
}

void ExerciseFromJson(const QJsonObject& O, TExercise& E)
{
  E.SetFileName(O.value(QStringLiteral("file")).toString());
  E.SetCaption(O.value(QStringLiteral("caption")).toString());
  E.SetText(O.value(QStringLiteral("text")).toString());
  E.SetID(O.value(QStringLiteral("id")).toString());
  // A missing kind gives etActivePause, and so does one outside etSound..etFitnessTip; for
  // example, 99 becomes etActivePause.
  const int Kind = O.value(QStringLiteral("kind")).toInt(etActivePause);
  E.SetExerciseType(Kind >= etSound && Kind <= etFitnessTip ? TExerciseType(Kind) : etActivePause);
  E.SetTimer(O.value(QStringLiteral("timer")).toBool());
  E.SetFullScreen(O.value(QStringLiteral("fullScreen")).toBool());
  E.SetIsFromUser(O.value(QStringLiteral("fromUser")).toBool());
  E.SetInstructionsSoundFileName(O.value(QStringLiteral("instructions")).toString());
}

QByteArray MessageLine(const QJsonObject& Message)
{
  // Compact JSON has no newline inside, so the appended '\n' delimits exactly one message per
  // line.
  return QJsonDocument(Message).toJson(QJsonDocument::Compact) + '\n';
}

QJsonObject ParseMessage(const QByteArray& Line)
{
  // Invalid JSON or a non-object, such as an array, gives an empty object, which ReadOutput skips.
  const QJsonDocument Doc = QJsonDocument::fromJson(Line);
  return Doc.isObject() ? Doc.object() : QJsonObject();
}

// Example: a Buffer of "a\nbc\nde" yields "a" and "bc" and keeps "de" for the next read; a Buffer
// with no '\n' is left unchanged.
QList<QByteArray> TakeLines(QByteArray& Buffer)
{
  QList<QByteArray> Lines;
  qsizetype Start = 0, End;
  while ((End = Buffer.indexOf('\n', Start)) >= 0) {
    Lines.append(Buffer.mid(Start, End - Start));
    Start = End + 1;
  }
  Buffer.remove(0, Start);
  return Lines;
}

bool NeedsBrowser(const TExercise& Exercise)
{
  const QString File = Exercise.FileName();
  // The path must name an existing regular file, so a missing page stays in this process.
  return !File.isEmpty() && IsBrowserContent(File) && !IsFlashContent(File) && QFileInfo(File).isFile();
}

// ---------------------------------------------------------------- the parent's side

TExerciseProcess::TExerciseProcess(QObject* Parent) : QObject(Parent)
{
  FPing = new QTimer(this);
  FPing->setInterval(PING_MS);
  connect(FPing, &QTimer::timeout, this, &TExerciseProcess::CheckAnswer);
  FUnused = new QTimer(this);
  FUnused->setSingleShot(true);
  // Ends only a child that Run has not used yet; Run stops this timer anyway.
  connect(FUnused, &QTimer::timeout, this, [this] {
    if (!FUsed)
      End();
  });
}

TExerciseProcess::~TExerciseProcess() { End(); }

bool TExerciseProcess::Start()
{
  // A running child is reused as is; its flags and buffer are not reset.
  if (Running())
    return true;
  const QString Program = ExerciseChildProgram();
  if (Program.isEmpty())
    return false;
  FProcess = std::make_unique<QProcess>();
  FProcess->setProgram(Program);
  FProcess->setArguments({QString::fromLatin1(EXERCISE_CHILD_OPTION)});
  // The child's stderr goes to ours, while its stdout stays free for messages.
  FProcess->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  connect(FProcess.get(), &QProcess::readyReadStandardOutput, this, &TExerciseProcess::ReadOutput);
  connect(FProcess.get(), &QProcess::finished, this, &TExerciseProcess::Finish);
  MarkExerciseTiming("parent: starting the child");
  FProcess->start();
  // Blocks for up to 5000 ms.
  if (!FProcess->waitForStarted(5000)) {
    qCWarning(lcExerciseProcess) << "exercise window not started:" << FProcess->errorString();
    FProcess.reset();
    return false;
  }
  // With FAnswered false, CheckAnswer applies FFirstAnswerMs until the first message arrives.
  FAnswered = false;
  FUsed = false;
  FClosed = false;
  FBuffer.clear();
  FSinceAnswer.start();
  FPing->start();
  return true;
}

bool TExerciseProcess::Running() const { return FProcess && FProcess->state() != QProcess::NotRunning; }

void TExerciseProcess::SetLimits(int AnswerMs, int FirstAnswerMs, int PingMs)
{
  FAnswerMs = AnswerMs;
  FFirstAnswerMs = FirstAnswerMs;
  FPing->setInterval(PingMs);
}

qint64 TExerciseProcess::ProcessId() const { return Running() ? FProcess->processId() : 0; }

void TExerciseProcess::Send(const QJsonObject& Message)
{
  if (Running())
    FProcess->write(MessageLine(Message));
}

void TExerciseProcess::SendShow()
{
  // Valid only while Run has set FExercise; the double dereference follows any replacement made by
  // OnGetNext.
  const TExercise& Ex = **FExercise;
  Send(QJsonObject{{QStringLiteral("do"), QStringLiteral("show")},
                   {QStringLiteral("exercise"), ExerciseToJson(Ex)},
                   {QStringLiteral("music"), NextExerciseMusic(Ex, FSettings, FSoundSource)},
                   {QStringLiteral("dim"), FSettings->DimsOtherScreens()}});
}

TStatsClose TExerciseProcess::Run(TExercise*& Exercise, const TSettings& Settings, TExerciseList* SoundSource,
                                  const TGetExerciseEvent& OnGetNextExercise, int* Seconds)
{
  // Defaults, so a failed start reports Closed and 0 seconds.
  FHow = TStatsClose::Closed;
  FSeconds = 0;
  if (!Exercise || !Start()) {
    if (Seconds)
      *Seconds = 0;
    return TStatsClose::Closed;
  }
  // Marks the child as taken, so Waiting turns false and the FUnused timer no longer ends it.
  FUsed = true;
  FUnused->stop();
  FExercise = &Exercise;
  FSettings = &Settings;
  FSoundSource = SoundSource;
  FOnGetNext = &OnGetNextExercise;
  MarkExerciseTiming("parent: show sent");
  SendShow();
  // Only Finish quits this loop, once the process has ended; a "closed" message just records the
  // result, and the child then exits by itself.
  QEventLoop Loop;
  FLoop = &Loop;
  // Skipped when the child is already gone, because Finish would have had no loop to quit.
  if (Running())
    Loop.exec();
  FLoop = nullptr;
  FExercise = nullptr;
  FOnGetNext = nullptr;
  // The process has finished by now, so End only drops it.
  End();
  if (Seconds)
    *Seconds = FSeconds;
  return FHow;
}

void TExerciseProcess::ReadOutput()
{
  if (!FProcess)
    return;
  // A partial last line waits in FBuffer for more output.
  FBuffer += FProcess->readAllStandardOutput();
  for (const QByteArray& Line : TakeLines(FBuffer)) {
    const QJsonObject Message = ParseMessage(Line);
    if (Message.isEmpty())
      continue;  // not ours (a library writing to stdout before the child took it)
    // Any valid message, a pong included, counts as an answer and restarts the silence clock.
    FAnswered = true;
    FSinceAnswer.restart();
    Handle(Message);
  }
}

void TExerciseProcess::Handle(const QJsonObject& Message)
{
  const QString Event = Message.value(QStringLiteral("ev")).toString();
  if (Event == QLatin1String("ready") || Event == QLatin1String("shown"))
    MarkExerciseTiming(Event == QLatin1String("ready") ? "parent: child ready" : "parent: child shows the window");
  // Handled only during Run with a callback set; otherwise "next" gets no answer, and the child's
  // wait runs out on its own timer.
  if (Event == QLatin1String("next") && FExercise && FOnGetNext && *FOnGetNext) {
    const int Kind = Message.value(QStringLiteral("kind")).toInt();
    // Out-of-range kinds skip the callback but still get a "show", so the child always gets an
    // answer.
    if (Kind >= etActivePause && Kind <= etFitnessTip)
      (*FOnGetNext)(this, TExerciseType(Kind), *FExercise);
    SendShow();  // the same one again when there is no other
  } else if (Event == QLatin1String("closed")) {
    // Now it ends by itself; one that doesn't is ended ANSWER_MS later.
    FClosed = true;
    FHow = CloseFrom(Message.value(QStringLiteral("how")).toInt());
    FSeconds = Message.value(QStringLiteral("seconds")).toInt();
  }
}

void TExerciseProcess::CheckAnswer()
{
  if (!Running())
    return;
  // With the defaults, the limit is 30000 ms before the first message and 10000 ms after it.
  // Checks come every 2000 ms, so 10001 ms of silence is noticed up to 2000 ms late.
  const int Limit = FAnswered ? FAnswerMs : FFirstAnswerMs;
  if (FSinceAnswer.elapsed() > Limit) {
    qCWarning(lcExerciseProcess) << "exercise window hangs: ended";
    // The kill leads to finished, then Finish, which ends Run with FHow unchanged (Closed unless
    // "closed" came).
    FProcess->kill();
    return;
  }
  // After "closed" the child is exiting, so pings stop, but the limit still kills one that
  // lingers.
  if (!FClosed)
    Send(QJsonObject{{QStringLiteral("do"), QStringLiteral("ping")}});
}

void TExerciseProcess::Finish()
{
  // Reads what is still pending, so a "closed" written just before exit is still counted.
  ReadOutput();  // what it said last
  FPing->stop();
  // A spare child that was never used ending is not worth a warning.
  if (!FClosed && FUsed)
    qCWarning(lcExerciseProcess) << "exercise window ended unexpectedly, exit code" << FProcess->exitCode();
  if (FLoop)
    FLoop->quit();  // crashed or killed before it said how: counts as closed
}

void TExerciseProcess::EndUnusedAfter(int Ms)
{
  if (Ms > 0)
    FUnused->start(Ms);
  else
    FUnused->stop();
}

void TExerciseProcess::End()
{
  FPing->stop();
  FUnused->stop();
  if (!FProcess)
    return;
  // Keeps ReadOutput and Finish from running for this process after it has been dropped.
  FProcess->disconnect(this);
  if (!Running()) {
    FProcess.reset();
    return;
  }
  // Closing stdin also ends the child, since it quits when its input ends.
  Send(QJsonObject{{QStringLiteral("do"), QStringLiteral("quit")}});
  FProcess->closeWriteChannel();
  QObject* App = QCoreApplication::instance();
  // Without an application there is no event loop to watch the process, so this blocks for up to
  // FAnswerMs.
  if (!App) {
    if (!FProcess->waitForFinished(FAnswerMs))
      FProcess->kill();
    FProcess.reset();
    return;
  }
  // Left to end by itself without the program waiting for it; killed when
  // it takes longer than ANSWER_MS, and at the latest with the program.
  QProcess* Ending = FProcess.release();
  // Making the application its parent ties its lifetime to the application's.
  Ending->setParent(App);
  connect(Ending, &QProcess::finished, Ending, &QObject::deleteLater);
  // The timer uses Ending as its context, so it is cancelled if the process finished and was
  // deleted first.
  QTimer::singleShot(FAnswerMs, Ending, [Ending] { Ending->kill(); });
}

// ---------------------------------------------------------------- running an exercise

QString ExerciseChildProgram()
{
  if (State().PathSet)
    return State().Path;
  // Empty when the file is not executable, which means no child.
  const QString Program = AppDirAnd(QStringLiteral("movanto"));
  return QFileInfo(Program).isExecutable() ? Program : QString();
}

void SetExerciseChildProgram(const QString& Path)
{
  State().PathSet = true;
  State().Path = Path;
}

void PrepareExerciseWindow(bool Ready, int ForMs)
{
  TChildState& S = State();
  if (!Ready) {
    S.Prepared.reset();
    return;
  }
  // A waiting child is kept; one that has been used or is no longer running is replaced.
  if (!S.Prepared || !S.Prepared->Waiting()) {
    S.Prepared = std::make_unique<TExerciseProcess>();
    if (!S.Prepared->Start()) {
      S.Prepared.reset();
      return;
    }
  }
  // Called again, this resets the limit; ForMs 0 removes it.
  S.Prepared->EndUnusedAfter(ForMs);
}

qint64 PreparedExerciseWindowPid()
{
  const TChildState& S = State();
  return S.Prepared ? S.Prepared->ProcessId() : 0;
}

TStatsClose RunExerciseWindow(TExercise* Exercise, TSettings& Settings, TExerciseList* SoundSource,
                              const TGetExerciseEvent& OnGetNextExercise, int* Seconds)
{
  TChildState& S = State();
  if (Seconds)
    *Seconds = 0;
  // Never two exercise windows: the first one stays (the main window was
  // blocked while it ran modally in this process).
  if (!Exercise || S.Running)
    return TStatsClose::Closed;
  S.Running = true;
  // Runs on every return below.
  const auto Done = qScopeGuard([&S] {
    S.Running = false;
    S.Prepared.reset();  // a warm child not needed (a picture was chosen)
    // A picture with music leaves tens of megabytes freed on the heap (the
    // decoded picture, its scaled copies, the sound buffers), which the C
    // library keeps for the process unless told: handed back once the
    // window's last parts are gone.
    QTimer::singleShot(kTrimAfterMs, [] { malloc_trim(0); });
  });
  MarkExerciseTiming("parent: exercise asked for");
  TExercise* Current = Exercise;
  int Total = 0;
  // Set to false after a failed start, so later rounds show pages in this process instead of
  // retrying.
  bool UseChild = !ExerciseChildProgram().isEmpty();
  for (;;) {
    // Each round either returns after a child or shows the dialog; a hand-over from the dialog
    // loops again with the new Current.
    if (UseChild && NeedsBrowser(*Current)) {
      std::unique_ptr<TExerciseProcess> Child =
          S.Prepared && S.Prepared->Waiting() ? std::move(S.Prepared) : std::make_unique<TExerciseProcess>();
      int ChildSeconds = 0;
      if (Child->Start()) {
        const TStatsClose How = Child->Run(Current, Settings, SoundSource, OnGetNextExercise, &ChildSeconds);
        // Adds the time of earlier in-process rounds; for example, 40 s on a picture, then 25 s in
        // the child, gives 65.
        if (Seconds)
          *Seconds = Total + ChildSeconds;
        return How;
      }
      qCWarning(lcExerciseProcess) << "web page shown in the program itself";
      UseChild = false;
    }
    TExercisesDlg Dlg;
    Dlg.SetExercise(Current);
    Dlg.SetSettings(&Settings);
    Dlg.SetSoundSource(SoundSource);
    // Captures Current by reference, so the next round uses the exercise the callback chose.
    Dlg.OnGetNextExercise = [&](QObject* Sender, TExerciseType Type, TExercise*& AExercise) {
      OnGetNextExercise(Sender, Type, AExercise);
      Current = AExercise;
    };
    // A page reached by "Überspringen" or "Tipp" goes on in a child.
    if (UseChild)
      Dlg.SetHandOverWebPages(true);
    Dlg.Execute();
    Total += Dlg.Seconds();
    // Only a hand-over continues the loop; any other close ends the run.
    if (!Dlg.HandedOver()) {
      if (Seconds)
        *Seconds = Total;
      return Dlg.HowClosed();
    }
  }
}

// ---------------------------------------------------------------- timing

void MarkExerciseTiming(const char* Step)
{
  // Checking first avoids building the message while the category is off.
  if (lcExerciseTiming().isDebugEnabled())
    qCDebug(lcExerciseTiming).noquote() << "exercise timing"
                                        << std::chrono::duration_cast<std::chrono::milliseconds>(
                                               std::chrono::steady_clock::now().time_since_epoch())
                                               .count()
                                        << Step;
}
