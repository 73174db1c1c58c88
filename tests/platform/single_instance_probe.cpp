// A second start: exits with 0 when it became the first instance, 1 when
// another instance runs (which it asked to come to the front), 2 when it
// couldn't tell (the reason on stderr).
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
  QCoreApplication App(argc, argv);
  const QString Name = App.arguments().value(1, QStringLiteral("BrenholtMovantoTest"));
  const bool First = SingleInstanceCreate(Name, QStringLiteral("Movanto"), true, App.arguments().value(2));
  SingleInstanceClose();
  if (!First && !SingleInstanceError().isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(SingleInstanceError()));
    return 2;
  }
  return First ? 0 : 1;
}
