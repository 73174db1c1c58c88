#include "platform/SingleInstance.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHostInfo>
#include <QProcess>
#include <QSignalSpy>

namespace {
int RunProbe(const QString& Name)
{
  QProcess Probe;
  Probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/single_instance_probe"), {Name});
  // keep our event loop running so the first instance can answer
  QElapsedTimer T;
  T.start();
  while (!Probe.waitForFinished(10) && T.elapsed() < 10000)
    QCoreApplication::processEvents();
  return Probe.exitCode();
}
}

TEST(SingleInstance, SecondStartRestoresTheFirstAndEnds)
{
  const QString Name = QStringLiteral("Brenholt,Movanto+Test1");
  ASSERT_TRUE(SingleInstanceCreate(Name, QStringLiteral("Movanto"), true));
  QSignalSpy Restore(SingleInstanceNotifier(), &TSingleInstanceNotifier::RestoreRequested);
  EXPECT_EQ(RunProbe(Name), 1);
  for (int I = 0; I < 100 && Restore.isEmpty(); ++I)
    Restore.wait(20);
  EXPECT_EQ(Restore.size(), 1);
  SingleInstanceClose();
  EXPECT_EQ(RunProbe(Name), 0);  // after closing, the next start is the first again
}

TEST(SingleInstance, LockOfAVanishedProcessIsRecovered)
{
  const QString Name = QStringLiteral("BrenholtMovantoTest2");
  QFile Lock(SingleInstanceLockPath(Name));
  ASSERT_TRUE(Lock.open(QIODevice::WriteOnly));
  Lock.write("2147483646\nmovanto\n" + QHostInfo::localHostName().toUtf8() + "\n");
  Lock.close();
  EXPECT_TRUE(SingleInstanceCreate(Name, QStringLiteral("Movanto"), true));
  SingleInstanceClose();
  EXPECT_FALSE(QFile::exists(SingleInstanceLockPath(Name)));
}
