/*
 * Pauses and resumes MPRIS players with blocking D-Bus calls. Hold scans bus names with the MPRIS
 * prefix, reads each PlaybackStatus through the properties interface and pauses those playing.
 * Release plays the remembered ones again. FHolding pairs the two calls, so a second Hold and an
 * unpaired Release do nothing.
 */
#include "platform/MediaPlayers.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>

namespace {
const QString kPrefix = QStringLiteral("org.mpris.MediaPlayer2.");
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
}

QString TMediaPlayers::Status(const QString& Player) const
{
  QDBusMessage Get = QDBusMessage::createMethodCall(Player, kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("Get"));
  Get << kPlayer << QStringLiteral("PlaybackStatus");
  const QDBusReply<QDBusVariant> Reply = FBus.call(Get, QDBus::Block, kCallTimeoutMs);
  // A missing player, a timeout or an error gives an empty status, which matches neither "Playing"
  // nor "Paused".
  return Reply.isValid() ? Reply.value().variant().toString() : QString();
}

bool TMediaPlayers::Call(const QString& Player, const QString& Method) const
{
  const QDBusMessage Reply =
      FBus.call(QDBusMessage::createMethodCall(Player, kPath, kPlayer, Method), QDBus::Block, kCallTimeoutMs);
  return Reply.type() == QDBusMessage::ReplyMessage;
}

void TMediaPlayers::Hold()
{
  if (FHolding || !FBus.isConnected() || !FBus.interface())
    return;
  // Set before listing, so even a failed listing counts as holding until Release.
  FHolding = true;
  const QDBusReply<QStringList> Names = FBus.interface()->registeredServiceNames();
  if (!Names.isValid())
    return;
  for (const QString& Name : Names.value())
    if (Name.startsWith(kPrefix) && Status(Name) == QLatin1String("Playing") && Call(Name, QStringLiteral("Pause")))
      FHeld << Name;
}

void TMediaPlayers::Release()
{
  if (!FHolding)
    return;
  FHolding = false;
  // std::exchange empties FHeld before the loop, so Held() is empty afterwards even when Play
  // fails.
  for (const QString& Name : std::exchange(FHeld, {}))
    if (Status(Name) == QLatin1String("Paused"))  // playing or stopped: the user's own doing
      Call(Name, QStringLiteral("Play"));
}
