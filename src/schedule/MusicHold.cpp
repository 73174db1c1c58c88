/*
 * Keeps two reasons to hold the players: a count of exercises with music, and one long prompter
 * sound. Follow calls HoldPlayers only when their combined answer changes. PrompterSound sets or
 * clears the sound reason and arms a single-shot timer for the sound's length. SoundTimeUp clears
 * the sound reason once the program's clock reaches the stored end.
 */
#include "schedule/MusicHold.h"

#include "sound/SoundLength.h"
#include "util/Clock.h"

#include <QTimer>
#include <algorithm>
#include <climits>

TMusicHold::TMusicHold(QObject* Parent) : QObject(Parent), SoundLength(&SoundLengthMs), FSoundTimer(new QTimer(this))
{
  FSoundTimer->setSingleShot(true);
  FSoundTimer->setTimerType(Qt::PreciseTimer);
  connect(FSoundTimer, &QTimer::timeout, this, &TMusicHold::SoundTimeUp);
}

TMusicHold::~TMusicHold() = default;

void TMusicHold::PrompterSound(const QString& FileName)
{
  FSoundTimer->stop();
  // An empty name or no length function gives no length, so nothing is held.
  const std::optional<qint64> Length = FileName.isEmpty() || !SoundLength ? std::nullopt : SoundLength(FileName);
  // Strictly longer: a sound of exactly 1000 ms holds nothing, one of 1001 ms holds.
  FSound = Length && *Length > kShortSoundMs;
  Follow();
  if (!FSound)
    return;
  // Holding may take a moment (a slow player): the sound starts after it.
  FSoundEndsMs = Clock().Ms() + quint64(*Length);
  // QTimer takes an int of milliseconds, so longer lengths are clamped to INT_MAX.
  FSoundTimer->start(int(std::min<qint64>(*Length, INT_MAX)));
}

void TMusicHold::ExerciseBegins()
{
  ++FExercises;
  Follow();
}

void TMusicHold::ExerciseEnds()
{
  // Clamped at zero, so an unpaired ExerciseEnds cannot make the count negative.
  FExercises = std::max(0, FExercises - 1);
  Follow();
}

void TMusicHold::SoundTimeUp()
{
  if (!FSound)
    return;
  const quint64 Now = Clock().Ms();
  if (Now < FSoundEndsMs) {
    // Early by the timer's measure: look again when it is over.
    FSoundTimer->start(int(std::min<quint64>(FSoundEndsMs - Now, INT_MAX)));
    return;
  }
  FSound = false;
  Follow();
}

void TMusicHold::Follow()
{
  const bool Hold = FExercises > 0 || FSound;
  if (Hold == FHolding)
    return;
  FHolding = Hold;
  if (HoldPlayers)
    HoldPlayers(Hold);
}
