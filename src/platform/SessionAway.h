#pragma once
// Time away that the desktop tells besides the idle time: the computer goes
// to sleep (logind's PrepareForSleep), the session is locked (logind's
// session Lock/Unlock) or the screen saver runs (the freedesktop screen
// saver's ActiveChanged). AwayChanged(true) when the first of them begins,
// AwayChanged(false) when the last one ended.

#include <QDBusObjectPath>
#include <QObject>
#include <QString>

class TSessionAwayWatcher : public QObject {
  Q_OBJECT
public:
  // Listens on the system bus (logind) and the session bus (screen saver);
  // the user's session is looked up without waiting for the answer.
  explicit TSessionAwayWatcher(QObject* Parent = nullptr);
  ~TSessionAwayWatcher() override;

  bool Away() const { return FSleeping || FLocked || FSaverActive; }
  // Which kind of absence it is: the computer sleeps (true), or the screen
  // is locked or the screen saver runs (false). A lock before the sleep
  // stays a lock: asked when AwayChanged(true) comes, it tells how the
  // absence began.
  bool Asleep() const { return FSleeping && !FLocked && !FSaverActive; }
  // The session object whose Lock/Unlock are heard; empty until logind answered.
  QString SessionPath() const { return FSessionPath; }

signals:
  void AwayChanged(bool Away);
  // logind answered which session is ours (for tests and the log).
  void SessionFound(const QString& Path);

private slots:
  void OnPrepareForSleep(bool Sleeping);
  void OnLock();
  void OnUnlock();
  void OnSaverActiveChanged(bool Active);

private:
  void FindSession();
  void WatchSession(const QDBusObjectPath& Path);
  void Update(bool& Flag, bool Value);

  bool FSleeping = false;
  bool FLocked = false;
  bool FSaverActive = false;
  QString FSessionPath;
};
