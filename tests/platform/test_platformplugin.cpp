// The platform plug-in the user asked for is missing: xcb takes over where
// an X display is there.
#include "common/TempDir.h"
#include "platform/PlatformPlugin.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

// Each row gives the requested plug-in, whether a display is present, and the expected fallback,
// where empty means none. Only libqxcb.so and libqoffscreen.so are installed. So {"wayland", true}
// expects "xcb", while {"wayland", false} expects nothing because xcb could not run.
TEST(PlatformPlugin, AMissingPluginFallsBackToXcbOnlyWhereThatCanRun)
{
  TTempDir Tmp;
  const QString Dir = Tmp.Path();
  QDir().mkpath(Dir + QStringLiteral("/platforms"));
  // The file is created and left empty, so the expected results depend on file names alone.
  auto Install = [&](const char* File) {
    QFile F(Dir + QStringLiteral("/platforms/") + QLatin1String(File));
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  };
  Install("libqxcb.so");
  Install("libqoffscreen.so");
  struct TCase {
    const char* Requested;
    bool Display;
    const char* Want;
  };
  // An installed request ("xcb", "offscreen"), a list already naming xcb ("wayland;xcb") or an
  // empty request expects no fallback. An uninstalled one such as "eglfs" expects xcb.
  const TCase Cases[] = {
      {"wayland", true, "xcb"}, {"wayland", false, ""},  {"wayland-egl", true, "xcb"},
      {"xcb", true, ""},        {"offscreen", true, ""}, {"wayland;xcb", true, ""},
      {"", true, ""},           {"eglfs", true, "xcb"},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(FallbackPlatformPlugin(QLatin1String(C.Requested), {Dir}, C.Display), QLatin1String(C.Want))
        << C.Requested << " display " << C.Display;
  Install("libqwayland-generic.so");
  // Once the wayland plug-in is found in the second search folder, the missing first folder does
  // not matter and no fallback is wanted.
  EXPECT_EQ(FallbackPlatformPlugin(QStringLiteral("wayland"), {QStringLiteral("/nonexistent"), Dir}, true), QString());
  EXPECT_EQ(FallbackPlatformPlugin(QStringLiteral("wayland"), {QStringLiteral("/nonexistent")}, true), QString())
      << "without xcb nothing is better";
}
