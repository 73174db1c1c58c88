/*
 * Merges three away signals into one Away() state. The constructor subscribes to sleep on the
 * system bus and to screen-saver activation on the session bus. It then asks logind for our
 * session asynchronously; Lock and Unlock are heard only after that answer. Every slot goes
 * through Update, which emits AwayChanged only when the combined state flips.
 */
#include "platform/SessionAway.h"

#include <unistd.h>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {
const QString kLogin = QStringLiteral("org.freedesktop.login1");
const QString kLoginPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSession = QStringLiteral("org.freedesktop.login1.Session");
const QString kSaver = QStringLiteral("org.freedesktop.ScreenSaver");
}

TSessionAwayWatcher::TSessionAwayWatcher(QObject* Parent) : QObject(Parent)
{
  // Without a system bus neither sleep nor lock is heard; only the screen saver can mark an
  // absence.
  QDBusConnection System = QDBusConnection::systemBus();
  if (System.isConnected()) {
    System.connect(kLogin, kLoginPath, kManager, QStringLiteral("PrepareForSleep"), this,
                   SLOT(OnPrepareForSleep(bool)));
    FindSession();
  }
  QDBusConnection Session = QDBusConnection::sessionBus();
  if (Session.isConnected()) {
    // Screen savers send it from either of two paths; the sender varies.
    for (const QString& Path : {QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("/ScreenSaver")})
      Session.connect(QString(), Path, kSaver, QStringLiteral("ActiveChanged"), this, SLOT(OnSaverActiveChanged(bool)));
  }
}

TSessionAwayWatcher::~TSessionAwayWatcher() = default;

void TSessionAwayWatcher::FindSession()
{
  // The session of the desktop we run in; a program started outside one (a
  // terminal of another session) has its own by process.
  const QString Id = qEnvironmentVariable("XDG_SESSION_ID");
  QDBusMessage Call =
      Id.isEmpty() ? QDBusMessage::createMethodCall(kLogin, kLoginPath, kManager, QStringLiteral("GetSessionByPID"))
                   : QDBusMessage::createMethodCall(kLogin, kLoginPath, kManager, QStringLiteral("GetSession"));
  // GetSessionByPID takes the process id as an unsigned number, and GetSession takes the id text.
  if (Id.isEmpty())
    Call << uint(getpid());
  else
    Call << Id;
  // Five-second timeout; the watcher is parented to this object, so it goes away with it even if
  // no answer ever comes.
  auto* Pending = new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(Call, 5000), this);
  connect(Pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* W) {
    W->deleteLater();
    const QDBusPendingReply<QDBusObjectPath> Reply = *W;
    // On an error FSessionPath stays empty, and locks are never heard.
    if (!Reply.isError())
      WatchSession(Reply.value());
  });
}

void TSessionAwayWatcher::WatchSession(const QDBusObjectPath& Path)
{
  FSessionPath = Path.path();
  QDBusConnection System = QDBusConnection::systemBus();
  System.connect(kLogin, FSessionPath, kSession, QStringLiteral("Lock"), this, SLOT(OnLock()));
  System.connect(kLogin, FSessionPath, kSession, QStringLiteral("Unlock"), this, SLOT(OnUnlock()));
  emit SessionFound(FSessionPath);
}

void TSessionAwayWatcher::Update(bool& Flag, bool Value)
{
  // Example: locked, then asleep keeps Away true with no signal. Unlocking while asleep is still
  // away, and waking ends the last cause, so AwayChanged(false) follows.
  const bool Before = Away();
  Flag = Value;
  if (Away() != Before)
    emit AwayChanged(Away());
}

void TSessionAwayWatcher::OnPrepareForSleep(bool Sleeping) { Update(FSleeping, Sleeping); }

void TSessionAwayWatcher::OnLock() { Update(FLocked, true); }

void TSessionAwayWatcher::OnUnlock() { Update(FLocked, false); }

void TSessionAwayWatcher::OnSaverActiveChanged(bool Active) { Update(FSaverActive, Active); }
