// Movanto's main routine.
#include "platform/QtMessageBox.h"
#include "util/VYUtil.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[])
{
  QApplication App(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Movanto"));
  QApplication::setOrganizationName(QStringLiteral("Brenholt"));
  QApplication::setApplicationDisplayName(QStringLiteral("Movanto"));
  QApplication::setApplicationVersion(QStringLiteral("3.5"));
  SetLocalFormat();
  TQtMessageBoxHandler Boxes;
  SetMessageBoxHandler(&Boxes);

  QLabel Window(QStringLiteral("Movanto 3.5"));
  Window.setMinimumSize(320, 120);
  Window.setAlignment(Qt::AlignCenter);
  Window.show();
  const int Result = App.exec();
  SetMessageBoxHandler(nullptr);
  return Result;
}
