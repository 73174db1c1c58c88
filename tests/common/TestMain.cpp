// Main of every test program: a private HOME and XDG folders, so tests never
// touch the user's settings and can run side by side; German fixed formats;
// a QApplication on the offscreen platform, or, for the tests of the core
// library (MVT_TEST_CORE), a QCoreApplication: they link no widgets at all.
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
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

int main(int argc, char** argv)
{
  QTemporaryDir Home(QDir::tempPath() + QStringLiteral("/mvt-test-XXXXXX"));
  const QByteArray H = Home.path().toUtf8();
  qputenv("HOME", H);
  qputenv("XDG_CONFIG_HOME", H + "/.config");
  qputenv("XDG_DATA_HOME", H + "/.local/share");
  qputenv("XDG_CACHE_HOME", H + "/.cache");
  qputenv("XDG_CONFIG_DIRS", H + "/etc-xdg");
  qputenv("XDG_RUNTIME_DIR", H + "/run");
  QDir().mkpath(Home.path() + QStringLiteral("/run"));
  QFile::setPermissions(Home.path() + QStringLiteral("/run"),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, Home.path() + QStringLiteral("/etc-xdg"));
  QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, Home.path() + QStringLiteral("/etc-xdg"));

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
