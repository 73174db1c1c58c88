#pragma once
// The user's own music held while the program sounds: while an exercise plays
// music of its own, and while the prompter's sound plays if it lasts longer
// than kShortSoundMs (a short signal holds nothing). The players are held when
// the first of these begins and released when the last one ends, so a long
// prompter sound that runs into an exercise with music holds them through
// both at one go. What the players do on hold and release (only those that
// played, and only if the user left them paused) lies with the players.
//
// The prompter's sound ends by the program's clock (util/Clock.h) at its
// length after it began, not when the prompter closes; a timer looks then.
// Tests move a fake clock and call SoundTimeUp themselves.

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QTimer;

class TMusicHold : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TMusicHold)

public:
  static constexpr qint64 kShortSoundMs = 1000;

  explicit TMusicHold(QObject* Parent = nullptr);
  ~TMusicHold() override;

  // Holds (true) or releases (false) the user's players.
  std::function<void(bool Hold)> HoldPlayers;
  // The length of a sound file in milliseconds; SoundLengthMs (sound/) unless
  // a test puts in its own.
  std::function<std::optional<qint64>(const QString& FileName)> SoundLength;

  // The prompter is about to play FileName (empty: no sound). A long sound
  // holds the players before it starts, until it has played; a new sound
  // replaces the one before, as on the sound channel.
  void PrompterSound(const QString& FileName);
  // An exercise with music of its own begins or ends (the calls pair up).
  void ExerciseBegins();
  void ExerciseEnds();
  // Looks at the clock: a prompter sound that has played lets go.
  void SoundTimeUp();

  bool Holding() const { return FHolding; }
  // Whether a prompter sound holds the players still.
  bool SoundHolds() const { return FSound; }

private:
  // Holds or releases as the reasons say.
  void Follow();

  QTimer* FSoundTimer = nullptr;
  bool FSound = false;       // a long prompter sound plays
  quint64 FSoundEndsMs = 0;  // when it ends, Clock().Ms()
  int FExercises = 0;
  bool FHolding = false;
};
