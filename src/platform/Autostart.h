#pragma once
// Starting at login: the desktop starts what it finds in the autostart
// folders ($XDG_CONFIG_HOME/autostart, then $XDG_CONFIG_DIRS/autostart); the
// user's own entry of the same file name overrides a system-wide one, and an
// own entry with Hidden=true switches the system-wide one off.

#include <QString>

class TAutostart {
public:
  // FileName: the entry's name ("example.brenholt.movanto.desktop"); Exec:
  // the command line an own entry starts.
  TAutostart(const QString& FileName, const QString& Exec);

  // Whether the desktop starts the program at login.
  bool Enabled() const;
  // Writes or removes the user's own entry so that Enabled() becomes On;
  // false with a German message in Error when the folder is not writable.
  bool SetEnabled(bool On, QString& Error) const;

  QString UserEntry() const;    // the path of the user's own entry
  QString SystemEntry() const;  // the first system-wide entry, empty if none

private:
  static bool Starts(const QString& Entry);
  QString FFileName, FExec;
};
