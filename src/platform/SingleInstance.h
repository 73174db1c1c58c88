#pragma once
// One running instance per user. The first instance holds a lock file in the
// user's runtime folder and listens on a local socket that only the same user
// can reach; a second start asks it to restore its main window and ends.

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

// True when this process is the first instance. With CloseNew, a later
// start asks the running instance to come to the front.
bool SingleInstanceCreate(const QString& UniqueAppName, const QString& PartOfApplicationTitle, bool CloseNew);
void SingleInstanceClose();
TSingleInstanceNotifier* SingleInstanceNotifier();
// The per-user names derived from the unique name.
QString SingleInstanceLockPath(const QString& UniqueAppName);
QString SingleInstanceServerName(const QString& UniqueAppName);
