// The exercise window in a process of its own, the program's side: the
// messages, and children played by small shell scripts that answer as the
// real one does, crash, hang, or close and then hang.
#include "common/TempDir.h"
#include "presentation/ExerciseProcess.h"
#include "storage/Settings.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonObject>

namespace {
TEST(ExerciseMessages, ExerciseSurvivesTheLine)
{
  TExercise Ex;
  Ex.SetFileName(QStringLiteral("/opt/Übungen/Nacken \"neigen\".htm"));
  Ex.SetCaption(QStringLiteral("Nacken\nneigen"));
  Ex.SetText(QStringLiteral("Den Kopf <b>langsam</b> neigen."));
  Ex.SetID(QStringLiteral("x-1"));
  Ex.SetExerciseType(etEyeRelaxing);
  Ex.SetTimer(true);
  Ex.SetIsFromUser(true);
  Ex.SetInstructionsSoundFileName(QStringLiteral("/opt/a.mp3"));
  const QByteArray Line = MessageLine(QJsonObject{{QStringLiteral("exercise"), ExerciseToJson(Ex)}});
  ASSERT_EQ(Line.count('\n'), 1);  // one message, one line
  ASSERT_TRUE(Line.endsWith('\n'));
  TExercise Back;
  ExerciseFromJson(ParseMessage(Line.chopped(1)).value(QStringLiteral("exercise")).toObject(), Back);
  EXPECT_EQ(Back.FileName(), Ex.FileName());
  EXPECT_EQ(Back.Caption(), Ex.Caption());
  EXPECT_EQ(Back.Text(), Ex.Text());
  EXPECT_EQ(Back.ExerciseType(), etEyeRelaxing);
  EXPECT_TRUE(Back.Timer());
  EXPECT_TRUE(Back.IsFromUser());
  EXPECT_EQ(Back.InstructionsSoundFileName(), Ex.InstructionsSoundFileName());
  // A kind from nowhere becomes an active pause.
  ExerciseFromJson(QJsonObject{{QStringLiteral("kind"), 99}}, Back);
  EXPECT_EQ(Back.ExerciseType(), etActivePause);
}

TEST(ExerciseMessages, LinesComeWholeAndGarbageIsNoMessage)
{
  QByteArray Buffer("{\"ev\":\"pong\"}\n{\"ev\":\"clo");
  QList<QByteArray> Lines = TakeLines(Buffer);
  ASSERT_EQ(Lines.size(), 1);
  EXPECT_EQ(ParseMessage(Lines[0]).value(QStringLiteral("ev")).toString(), QStringLiteral("pong"));
  EXPECT_EQ(Buffer, QByteArray("{\"ev\":\"clo"));
  Buffer += "sed\"}\nlibrary noise\n[1,2]\n";
  Lines = TakeLines(Buffer);
  ASSERT_EQ(Lines.size(), 3);
  EXPECT_EQ(ParseMessage(Lines[0]).value(QStringLiteral("ev")).toString(), QStringLiteral("closed"));
  EXPECT_TRUE(ParseMessage(Lines[1]).isEmpty());
  EXPECT_TRUE(ParseMessage(Lines[2]).isEmpty());
  EXPECT_TRUE(Buffer.isEmpty());
}

// Children played by scripts; the limits are short so nothing waits long.
class ExerciseProcessTest : public ::testing::Test {
protected:
  void TearDown() override { SetExerciseChildProgram(QString()); }

  void Child(const QByteArray& Body)
  {
    const QString Path = Dir.Write(QStringLiteral("child.sh"), "#!/bin/bash\n" + Body);
    QFile::setPermissions(Path, QFile::permissions(Path) | QFileDevice::ExeOwner);
    SetExerciseChildProgram(Path);
  }

  TStatsClose Run(TExerciseProcess& P, int* Seconds = nullptr)
  {
    P.SetLimits(600, 600, 100);
    TExercise* Current = &First;
    Elapsed.start();
    const TStatsClose How = P.Run(Current, Settings, nullptr, Next, Seconds);
    Shown = Current;
    return How;
  }

  TTempDir Dir;
  TSettings Settings;
  TExercise First, Second;
  TExercise* Shown = nullptr;
  QList<TExerciseType> Asked;
  TGetExerciseEvent Next = [this](QObject*, TExerciseType Kind, TExercise*& AExercise) {
    Asked << Kind;
    AExercise = &Second;
  };
  QElapsedTimer Elapsed;
};

TEST_F(ExerciseProcessTest, EscapeAndSecondsComeBack)
{
  First.SetCaption(QStringLiteral("Eins"));
  Child(R"(read Show
[[ $1 == --exercise-window && $Show == *'"do":"show"'* && $Show == *'"caption":"Eins"'* ]] || exit 3
echo '{"ev":"ready"}'
echo '{"ev":"shown"}'
echo '{"ev":"closed","how":2,"seconds":7}'
)");
  TExerciseProcess P;
  int Seconds = 0;
  EXPECT_EQ(Run(P, &Seconds), TStatsClose::Escape);
  EXPECT_EQ(Seconds, 7);
  EXPECT_FALSE(P.Running());
}

// "Überspringen" in the child: the program draws the next exercise from its
// catalogue and sends it; the child shows that one.
TEST_F(ExerciseProcessTest, NextIsAnsweredWithTheProgramsNextExercise)
{
  First.SetCaption(QStringLiteral("Eins"));
  Second.SetCaption(QStringLiteral("Zwei"));
  Child(R"(read Show
echo '{"ev":"next","kind":4}'
read Show
[[ $Show == *'"caption":"Zwei"'* ]] && How=2 || How=0
echo "{\"ev\":\"closed\",\"how\":$How,\"seconds\":1}"
)");
  TExerciseProcess P;
  EXPECT_EQ(Run(P), TStatsClose::Escape);
  EXPECT_EQ(Asked, QList<TExerciseType>{etFitnessTip});
  EXPECT_EQ(Shown, &Second);
}

// Whatever goes wrong, the exercise counts as closed and the program goes on
// within the limit (600 ms here, 10 s in the program).
TEST_F(ExerciseProcessTest, CrashHangAndLingeringEndAsClosed)
{
  const struct {
    const char* Name;
    const char* Body;
    TStatsClose Expected;
  } Cases[] = {
      {"crashes at once", "exit 139\n", TStatsClose::Closed},
      {"crashes while shown", "read Show\necho '{\"ev\":\"shown\"}'\nkill -SEGV $$\n", TStatsClose::Closed},
      {"never answers", "exec sleep 60\n", TStatsClose::Closed},
      {"stops answering", "read Show\necho '{\"ev\":\"shown\"}'\nexec sleep 60\n", TStatsClose::Closed},
      {"closes but does not end", "read Show\necho '{\"ev\":\"closed\",\"how\":2}'\nexec sleep 60\n",
       TStatsClose::Escape},
      {"writes noise", "read Show\necho 'Fontconfig warning'\necho '{\"ev\":\"closed\",\"how\":0}'\n",
       TStatsClose::Closed},
  };
  for (const auto& C : Cases) {
    Child(C.Body);
    TExerciseProcess P;
    EXPECT_EQ(Run(P), C.Expected) << C.Name;
    EXPECT_LT(Elapsed.elapsed(), 5000) << C.Name;
    EXPECT_FALSE(P.Running()) << C.Name;
  }
}

TEST_F(ExerciseProcessTest, WithoutChildProgramRunReturnsClosed)
{
  SetExerciseChildProgram(Dir.Path(QStringLiteral("missing")));
  TExerciseProcess P;
  EXPECT_FALSE(P.Start());
  EXPECT_EQ(Run(P), TStatsClose::Closed);
}

// The warm child of the prompter is used for the exercise that follows.
TEST_F(ExerciseProcessTest, PreparedChildShowsTheNextWebExercise)
{
  const QString Marker = Dir.Path(QStringLiteral("started"));
  Child(QStringLiteral(R"(echo x >> '%1'
echo '{"ev":"ready"}'
read Show
echo '{"ev":"closed","how":2,"seconds":3}'
)")
            .arg(Marker)
            .toUtf8());
  const QString Page = Dir.Write(QStringLiteral("a.htm"), "<html></html>");
  First.SetFileName(Page);
  First.SetExerciseType(etActivePause);
  PrepareExerciseWindow(true);
  ASSERT_NE(PreparedExerciseWindowPid(), 0);
  PrepareExerciseWindow(true);  // still the same one
  int Seconds = 0;
  EXPECT_EQ(RunExerciseWindow(&First, Settings, nullptr, Next, &Seconds), TStatsClose::Escape);
  EXPECT_EQ(Seconds, 3);
  EXPECT_EQ(TTempDir::Read(Marker), QByteArray("x\n"));  // one child, started before
  EXPECT_EQ(PreparedExerciseWindowPid(), 0);
  // Later: the waiting child ends.
  PrepareExerciseWindow(true);
  EXPECT_NE(PreparedExerciseWindowPid(), 0);
  PrepareExerciseWindow(false);
  EXPECT_EQ(PreparedExerciseWindowPid(), 0);
}

// Made ready before a prompter that then had to wait: the child ends by
// itself; the prompter's own call, without a limit, keeps it.
TEST_F(ExerciseProcessTest, AChildReadyForAWhileEndsUnusedUnlessThePrompterTakesIt)
{
  Child("echo '{\"ev\":\"ready\"}'\nread Line\n");
  const auto PidAfter = [](int Ms) {
    QElapsedTimer T;
    T.start();
    while (T.elapsed() < Ms && PreparedExerciseWindowPid() != 0)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return PreparedExerciseWindowPid();
  };
  PrepareExerciseWindow(true, 100);
  ASSERT_NE(PreparedExerciseWindowPid(), 0);
  EXPECT_EQ(PidAfter(5000), 0);

  PrepareExerciseWindow(true, 100);
  const qint64 Pid = PreparedExerciseWindowPid();
  ASSERT_NE(Pid, 0);
  PrepareExerciseWindow(true);
  EXPECT_EQ(PidAfter(500), Pid);
  PrepareExerciseWindow(false);
  EXPECT_EQ(PreparedExerciseWindowPid(), 0);
}
}
