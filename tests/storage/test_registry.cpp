// The registry view kept in QSettings' native store.
#include "common/ScriptedMessages.h"
#include "storage/RegistryIni.h"
#include "storage/VYUtilIni.h"
#include "storage/VyIni.h"
#include "util/VYUtil.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>

// A four-part registry path is expected to land in a .conf file named after its third part, inside
// a folder named after its second, under XDG_CONFIG_HOME; the inner scope ends the first object
// before the same key is opened again.
TEST(Registry, KeysMapOntoVendorAndProductSettings)
{
  // Collects any message boxes shown meanwhile; the test requires none.
  TMessagesGuard Guard;
  {
    auto Reg = CreateRegistryProgData(QStringLiteral("Software\\Brenholt\\Common\\MVT"), true);
    Reg->WriteString(QStringLiteral("UpdateCheck"), QStringLiteral("LastCheck"), QStringLiteral("2024-05-06"));
    Reg->WriteInteger(QStringLiteral("UpdateCheck"), QStringLiteral("Interval"), 7);
    // Written out before the path is checked and before the second object reads the values back.
    Reg->UpdateFile();
    EXPECT_EQ(static_cast<TRegistryIniFile&>(*Reg).StoragePath(),
              qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Brenholt/Common.conf"));
  }
  EXPECT_TRUE(Guard.Boxes.Shown.isEmpty());
  // Forward slashes reach the same store as backslashes.
  auto Reg = CreateRegistryProgData(QStringLiteral("Software/Brenholt/Common/MVT"), true);
  // Section and key names match regardless of case.
  EXPECT_EQ(Reg->ReadString(QStringLiteral("updatecheck"), QStringLiteral("LASTCHECK"), QString()),
            QStringLiteral("2024-05-06"));
  EXPECT_EQ(Reg->ReadInteger(QStringLiteral("UpdateCheck"), QStringLiteral("Interval"), 0), 7);
  QStringList L;
  Reg->ReadSections(L);
  EXPECT_EQ(L, QStringList{QStringLiteral("UpdateCheck")});
  Reg->ReadSectionValues(QStringLiteral("UpdateCheck"), L);
  EXPECT_EQ(L.size(), 2);
  EXPECT_TRUE(Reg->SectionExists(QStringLiteral("UpdateCheck")));
  // Erasing matches without case too; afterwards reads fall back to the default "d".
  Reg->EraseSection(QStringLiteral("UPDATECHECK"));
  EXPECT_FALSE(Reg->SectionExists(QStringLiteral("UpdateCheck")));
  EXPECT_EQ(Reg->ReadString(QStringLiteral("UpdateCheck"), QStringLiteral("LastCheck"), QStringLiteral("d")),
            QStringLiteral("d"));
}

TEST(Registry, MachineScopeWhenWritableElseUser)
{
  TMessagesGuard Guard;
  const QString System = qEnvironmentVariable("XDG_CONFIG_DIRS");
  // The system folder is created writable, so the machine store is chosen.
  QDir().mkpath(System);
  auto Machine = CreateRegistryProgData(QStringLiteral("Software\\Brenholt\\Movanto"));
  EXPECT_TRUE(static_cast<TRegistryIniFile&>(*Machine).StoragePath().startsWith(System));
  QFile::setPermissions(System, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  // Without write access the next object should fall back to the user folder; if the folder still
  // reports writable, as it does for root, that check is skipped.
  const bool RootIgnoresPermissions = QFileInfo(System).isWritable();
  auto Fallback = CreateRegistryProgData(QStringLiteral("Software\\Brenholt\\Other"));
  if (!RootIgnoresPermissions) {
    EXPECT_TRUE(
        static_cast<TRegistryIniFile&>(*Fallback).StoragePath().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
  }
  QFile::setPermissions(System, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_TRUE(Guard.Boxes.Shown.isEmpty());
}

TEST(Registry, StoreInRegistryFormat)
{
  {
    // With sifRegistry a backslash in a section name is kept and matched without case, and writing
    // a key creates no unnamed value for the section; a second object reads the flag back after
    // the first is destroyed.
    TVyIni Ini(QStringLiteral("Software\\Brenholt\\RegTest"), sifRegistry);
    Ini.WriteBool(QStringLiteral("A\\B"), QStringLiteral("flag"), true);
    EXPECT_TRUE(Ini.SectionExists(QStringLiteral("a\\b")));
    EXPECT_FALSE(Ini.ValueExists(QStringLiteral("A\\B"), QString()));
  }
  TVyIni Ini(QStringLiteral("Software\\Brenholt\\RegTest"), sifRegistry);
  EXPECT_TRUE(Ini.ReadBool(QStringLiteral("A\\B"), QStringLiteral("FLAG"), false));
}
