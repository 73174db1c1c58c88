// A second start: exits with 0 when it became the first instance, 1 when
// another instance runs (which it asked to come to the front).
#include "platform/SingleInstance.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
  QCoreApplication App(argc, argv);
  const QString Name = App.arguments().value(1, QStringLiteral("BrenholtMovantoTest"));
  const bool First = SingleInstanceCreate(Name, QStringLiteral("Movanto"), true);
  SingleInstanceClose();
  return First ? 0 : 1;
}
