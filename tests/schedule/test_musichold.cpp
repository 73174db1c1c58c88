// The user's music held around a long prompter sound: the scheduler with a
// fake clock, sound lengths set by the test and a recorder for the players.
// The timer of the sound's end is stood in for by Pass, which moves the clock
// and looks, as the timer would, also while the prompter or an exercise shows.
#include "common/Fakes.h"
#include "schedule/BreakScheduler.h"
#include "schedule/MusicHold.h"

#include <gtest/gtest.h>
#include <QHash>

namespace {
enum TAnswer { anLater, anNow, anLaterThenByHand };

struct TMusicCase {
  const char* Name;
  bool Setting;
  const char* Sound;  // the prompter's sound file; its length is in Lengths
  TAnswer Answer;
  int PrompterMs;   // how long the prompter stays
  bool OwnSound;    // the exercise that follows has music of its own
  int ExerciseMs;   // how long it shows
  QStringList Log;  // the players' calls at their times, the windows in between
};

class MusicHoldTest : public ::testing::Test {
protected:
  void Run(const TMusicCase& C)
  {
    Log.clear();
    const quint64 Start = Clock.Ms();
    auto Stamp = [&](const char* What) { Log << QStringLiteral("%1@%2").arg(What).arg(Clock.Ms() - Start); };
    TBreakScheduler S;
    S.SetCatalogues(&Catalogues);
    S.IdleLongerThan = [](quint32) { return false; };
    S.SetPauseOtherMusic(C.Setting);
    S.PrompterSound = [&] { return QString::fromUtf8(C.Sound); };
    S.MusicHold().SoundLength = [](const QString& File) -> std::optional<qint64> {
      static const QHash<QString, qint64> Lengths = {{"kurz.wav", 800}, {"sekunde.wav", 1000}, {"lang.wav", 1500}};
      const auto It = Lengths.constFind(File);
      return It == Lengths.constEnd() ? std::nullopt : std::optional<qint64>(*It);
    };
    S.HoldOtherMusic = [&](bool Hold) { Stamp(Hold ? "halt" : "weiter"); };
    S.HasOwnSound = [&](const TExercise&) { return C.OwnSound; };
    S.ShowPrompter = [&](TExerciseType) {
      Log << QStringLiteral("Prompter");
      Pass(S, C.PrompterMs);
      return TPrompterAnswer{C.Answer == anNow, 5 * 60};
    };
    S.ShowExercise = [&](TExercise&) {
      Log << QStringLiteral("Übung");
      Pass(S, C.ExerciseMs);
      return TStatsClose::Closed;
    };
    S.SetInterval(15);
    S.EndStartUp();
    S.Start(true);
    S.SetSecondsToGo(1);
    S.Tick();
    if (C.Answer == anLaterThenByHand) {
      Pass(S, 300);
      TExercise Redizarud;
      Redizarud.SetExerciseType(etRedizarud);
      S.RunExercise(Redizarud);
    }
    Pass(S, 20000);
    EXPECT_FALSE(S.MusicHold().Holding());
  }
  // Time passes in steps of 100 ms.
  void Pass(TBreakScheduler& S, int Ms)
  {
    for (int Done = 0; Done < Ms; Done += 100) {
      Clock.Advance(100);
      S.MusicHold().SoundTimeUp();
    }
  }

  TFakeClock Clock;
  TTimedCatalogues Catalogues;
  QStringList Log;
};
}

TEST_F(MusicHoldTest, ALongPrompterSoundHoldsThePlayersUntilItHasPlayed)
{
  const TMusicCase Cases[] = {
      {"a short sound", true, "kurz.wav", anLater, 200, false, 0, {"Prompter"}},
      {"a sound of exactly a second", true, "sekunde.wav", anLater, 200, false, 0, {"Prompter"}},
      {"no sound chosen", true, "", anLater, 200, false, 0, {"Prompter"}},
      {"a sound that doesn't decode", true, "kaputt.wav", anLater, 200, false, 0, {"Prompter"}},
      {"a long sound, later", true, "lang.wav", anLater, 200, false, 0, {"halt@0", "Prompter", "weiter@1500"}},
      // The prompter stays: the players go on when the sound ends.
      {"a long sound, the prompter stays",
       true,
       "lang.wav",
       anLater,
       60000,
       false,
       0,
       {"halt@0", "Prompter", "weiter@1500"}},
      {"a long sound, an exercise without music",
       true,
       "lang.wav",
       anNow,
       300,
       false,
       5000,
       {"halt@0", "Prompter", "Übung", "weiter@1500"}},
      // No resume and pause again between the sound and the exercise's music.
      {"a long sound, an exercise with music",
       true,
       "lang.wav",
       anNow,
       300,
       true,
       5000,
       {"halt@0", "Prompter", "Übung", "weiter@5300"}},
      {"a long sound outlasts a short exercise with music",
       true,
       "lang.wav",
       anNow,
       100,
       true,
       500,
       {"halt@0", "Prompter", "Übung", "weiter@1500"}},
      {"a long sound, later, then a Redizarud with music",
       true,
       "lang.wav",
       anLaterThenByHand,
       200,
       true,
       4000,
       {"halt@0", "Prompter", "Übung", "weiter@4500"}},
      {"the setting off", false, "lang.wav", anNow, 300, true, 5000, {"Prompter", "Übung"}},
  };
  for (const TMusicCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Run(C);
    EXPECT_EQ(Log, C.Log);
  }
}
