#pragma once
// One running instance per user and settings file. The first instance holds
// a lock file and listens on a local socket, both in a private folder of the
// user where no other user can create anything: "movanto" in the user's
// runtime folder ($XDG_RUNTIME_DIR, when it is the user's and open to nobody
// else), else in the user's cache folder (~/.cache), which is also taken when
// the socket's path would be too long for the runtime folder. A second start
// asks the first to restore its main window and ends. Sessions of the user
// that share the runtime folder (or, without one, the cache) meet.

#include <QObject>
#include <QString>

class QLocalServer;
class QLockFile;

// Receives the requests of later starts in the running instance.
class TSingleInstanceNotifier : public QObject {
  Q_OBJECT
signals:
  void RestoreRequested();
};

// True when this process is the first instance for Key (the settings file:
// instances on different settings files don't meet). With CloseNew, a later
// start asks the running instance to come to the front. False also when the
// rule can't be checked; SingleInstanceError() then says why.
bool SingleInstanceCreate(const QString& UniqueAppName, const QString& PartOfApplicationTitle, bool CloseNew,
                          const QString& Key = QString());
void SingleInstanceClose();
TSingleInstanceNotifier* SingleInstanceNotifier();
// Why the last SingleInstanceCreate couldn't tell (German); empty when it
// could (this is the first instance, or another one runs).
QString SingleInstanceError();
// The user's private folder for lock and socket; empty (with Error) when
// there is none to be had.
QString SingleInstanceFolder(QString* Error = nullptr);
// The lock file and the socket for a name and a key, in that folder.
QString SingleInstanceLockPath(const QString& UniqueAppName, const QString& Key = QString());
QString SingleInstanceServerName(const QString& UniqueAppName, const QString& Key = QString());
