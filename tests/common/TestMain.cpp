// Main of every test program: a private HOME and XDG folders (PrivateHome.h),
// so tests never touch the user's files and can run side by side; German fixed formats;
// a QApplication on the offscreen platform, or, for the tests of the core
// library (MVT_TEST_CORE), a QCoreApplication: they link no widgets at all.
#include "common/PrivateHome.h"
#include "common/ScriptedMessages.h"
#include "util/VYUtil.h"

#ifdef MVT_TEST_CORE
#include <QCoreApplication>
using TTestApplication = QCoreApplication;
#else
#include <QApplication>
using TTestApplication = QApplication;
#endif
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
  PrivateHome();  // set up before main(); nothing of the user's is touched
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");

  TTestApplication App(argc, argv);
  TTestApplication::setApplicationName(QStringLiteral("Movanto"));
  TTestApplication::setOrganizationName(QStringLiteral("Brenholt"));
  SetLocalFormat();
  ::testing::InitGoogleTest(&argc, argv);
  TScriptedMessages Messages;  // unexpected boxes are recorded and answered as closed
  SetMessageBoxHandler(&Messages);
  const int Result = RUN_ALL_TESTS();
  SetMessageBoxHandler(nullptr);
  return Result;
}
