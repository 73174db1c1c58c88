# Mixed on purpose: the services without a user interface (idle time, files,
# folders, the single-instance rule) go into the core; those that talk to the
# desktop's windows, buses and dialogs into the GUI library.
target_sources(mvt_core PRIVATE
  platform/Ansi1252.h platform/Ansi1252.cpp
  platform/IdleTime.h platform/IdleTime.cpp
  platform/FileNoCase.h platform/FileNoCase.cpp
  platform/AtomicFile.h platform/AtomicFile.cpp
  platform/SpecialFolders.h platform/SpecialFolders.cpp
  platform/SingleInstance.h platform/SingleInstance.cpp)

find_package(Qt6 REQUIRED COMPONENTS DBus)
find_package(X11 REQUIRED)
target_sources(mvt_gui PRIVATE
  platform/Shell.h platform/Shell.cpp
  platform/QtMessageBox.h platform/QtMessageBox.cpp
  platform/SessionEnd.h platform/SessionEnd.cpp
  platform/DesktopNotification.h platform/DesktopNotification.cpp
  platform/IdleTimeProviders.h platform/IdleTimeProviders.cpp
  platform/DoNotDisturb.h platform/DoNotDisturb.cpp
  platform/FolderPicker.h platform/FolderPicker.cpp
  platform/WebContentView.h platform/WebContentView.cpp)
# The X connection's RandR (the primary screen) comes with Qt's own X support.
find_package(PkgConfig REQUIRED)
pkg_check_modules(XCB_RANDR REQUIRED IMPORTED_TARGET xcb xcb-randr)
target_link_libraries(mvt_gui PUBLIC Qt6::DBus X11::X11 X11::Xss PRIVATE PkgConfig::XCB_RANDR)
