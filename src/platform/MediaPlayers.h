#pragma once
// The user's own media players (MPRIS on the session bus): those that play
// are paused while an exercise plays a sound of its own, and exactly those
// are resumed afterwards, unless the user started or stopped one meanwhile
// (it no longer stands paused). Each call waits at most a second for a player.

#include <QDBusConnection>
#include <QStringList>
#include <utility>

class TMediaPlayers {
public:
  explicit TMediaPlayers(QDBusConnection Bus = QDBusConnection::sessionBus()) : FBus(std::move(Bus)) {}

  // Pauses the players that play; remembers them. Nothing happens while
  // players are held already.
  void Hold();
  // Resumes the held players that still stand paused, and forgets them.
  void Release();
  // The bus names of the held players.
  const QStringList& Held() const { return FHeld; }
  static constexpr int kCallTimeoutMs = 1000;

private:
  QString Status(const QString& Player) const;
  bool Call(const QString& Player, const QString& Method) const;

  QDBusConnection FBus;
  QStringList FHeld;
  bool FHolding = false;
};
