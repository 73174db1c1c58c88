#pragma once
// The program's command line, read before anything starts: --help and
// --version answer and end the program; an unknown option ends it with
// status 2. The options of Qt itself (-platform, -session, ...) pass.

#include <QString>
#include <QStringList>

struct TCommandLine {
  bool Run = true;  // false: print Out and Err, end with ExitCode
  int ExitCode = 0;
  QString Out;
  QString Err;
};

// Args are the arguments after the program's name.
TCommandLine ParseCommandLine(const QStringList& Args, const QString& Version);
