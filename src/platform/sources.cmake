target_sources(mvt_core PRIVATE
  platform/Ansi1252.h platform/Ansi1252.cpp
  platform/IdleTime.h platform/IdleTime.cpp
  platform/FileNoCase.h platform/FileNoCase.cpp
  platform/AtomicFile.h platform/AtomicFile.cpp
  platform/RegistryIni.h platform/RegistryIni.cpp
  platform/SpecialFolders.h platform/SpecialFolders.cpp
  platform/SoundChannel.h platform/SoundChannel.cpp)

find_package(Qt6 REQUIRED COMPONENTS DBus)
find_package(X11 REQUIRED)
target_sources(mvt_gui PRIVATE
  platform/QtMessageBox.h platform/QtMessageBox.cpp
  platform/UpDown.h platform/UpDown.cpp
  platform/SessionEnd.h platform/SessionEnd.cpp
  platform/DesktopNotification.h platform/DesktopNotification.cpp
  platform/IdleTimeProviders.h platform/IdleTimeProviders.cpp
  platform/ListItem.h platform/ListItem.cpp
  platform/FolderPicker.h platform/FolderPicker.cpp)
target_link_libraries(mvt_gui PUBLIC Qt6::DBus X11::X11 X11::Xss)
target_sources(mvt_gui PRIVATE
  platform/WebContentView.h platform/WebContentView.cpp)
