# Mixed on purpose: the services without a user interface (idle time, files,
# folders, the single-instance rule) go into the core; those that talk to the
# desktop's windows, buses and dialogs into the GUI library.
target_sources(mvt_core PRIVATE
  platform/Ansi1252.h platform/Ansi1252.cpp
  platform/IdleTime.h platform/IdleTime.cpp
  platform/FileNoCase.h platform/FileNoCase.cpp
  platform/AtomicFile.h platform/AtomicFile.cpp
  platform/Autostart.h platform/Autostart.cpp
  platform/SpecialFolders.h platform/SpecialFolders.cpp
  platform/SingleInstance.h platform/SingleInstance.cpp
  platform/PlatformPlugin.h platform/PlatformPlugin.cpp)

find_package(Qt6 REQUIRED COMPONENTS DBus)
find_package(X11 REQUIRED)
target_sources(mvt_gui PRIVATE
  platform/Shell.h platform/Shell.cpp
  platform/QtMessageBox.h platform/QtMessageBox.cpp
  platform/SessionEnd.h platform/SessionEnd.cpp
  platform/SessionAway.h platform/SessionAway.cpp
  platform/DesktopNotification.h platform/DesktopNotification.cpp
  platform/IdleTimeProviders.h platform/IdleTimeProviders.cpp
  platform/DoNotDisturb.h platform/DoNotDisturb.cpp
  platform/MediaPlayers.h platform/MediaPlayers.cpp
  platform/StatusNotifierItem.h platform/StatusNotifierItem.cpp
  platform/TrayWatch.h platform/TrayWatch.cpp
  platform/FolderPicker.h platform/FolderPicker.cpp
  platform/WebContentView.h platform/WebContentView.cpp)
target_link_libraries(mvt_gui PUBLIC Qt6::DBus X11::X11 X11::Xss)

# The compositor's idle notices over a Wayland connection of our own; the
# protocol code is generated from the XML files of the Debian packages.
find_package(PkgConfig REQUIRED)
pkg_check_modules(WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)
pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
find_package(PlasmaWaylandProtocols REQUIRED)
find_program(WAYLAND_SCANNER wayland-scanner REQUIRED)
# mvt_wayland_protocol(target xml base): the client code of one protocol,
# generated into the build folder's wayland/ and added to the target.
function(mvt_wayland_protocol target xml base)
  set(gen ${CMAKE_CURRENT_BINARY_DIR}/wayland)
  add_custom_command(OUTPUT ${gen}/${base}-client-protocol.h ${gen}/${base}-protocol.c
    COMMAND ${CMAKE_COMMAND} -E make_directory ${gen}
    COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${gen}/${base}-client-protocol.h
    COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${gen}/${base}-protocol.c
    DEPENDS ${xml} VERBATIM)
  target_sources(${target} PRIVATE ${gen}/${base}-client-protocol.h ${gen}/${base}-protocol.c)
  target_include_directories(${target} PRIVATE ${gen})
endfunction()
mvt_wayland_protocol(mvt_gui ${WAYLAND_PROTOCOLS_DIR}/staging/ext-idle-notify/ext-idle-notify-v1.xml ext-idle-notify-v1)
mvt_wayland_protocol(mvt_gui ${PLASMA_WAYLAND_PROTOCOLS_DIR}/idle.xml kde-idle)
# Other programs' windows in full screen: KWin's window list, and the wlroots
# compositors' (Debian ships no XML of that one: ours is in protocols/).
mvt_wayland_protocol(mvt_gui ${PLASMA_WAYLAND_PROTOCOLS_DIR}/plasma-window-management.xml plasma-window-management)
mvt_wayland_protocol(mvt_gui ${CMAKE_CURRENT_SOURCE_DIR}/platform/protocols/wlr-foreign-toplevel-management-unstable-v1.xml
                     wlr-foreign-toplevel-management-unstable-v1)
mvt_wayland_protocol(mvt_gui ${WAYLAND_PROTOCOLS_DIR}/unstable/xdg-output/xdg-output-unstable-v1.xml xdg-output-unstable-v1)
target_sources(mvt_gui PRIVATE platform/WaylandConnection.h platform/WaylandConnection.cpp
                               platform/WaylandIdleTime.h platform/WaylandIdleTime.cpp
                               platform/WaylandFullScreen.h platform/WaylandFullScreen.cpp)
target_link_libraries(mvt_gui PUBLIC PkgConfig::WAYLAND_CLIENT)

# Calls: the sound server's recording streams (PulseAudio, or PipeWire's pulse server).
pkg_check_modules(LIBPULSE REQUIRED IMPORTED_TARGET libpulse)
target_sources(mvt_gui PRIVATE platform/MicrophoneUse.h platform/MicrophoneUse.cpp)
target_link_libraries(mvt_gui PUBLIC PkgConfig::LIBPULSE)

# The X connection's RandR (the primary screen) comes with Qt's own X support.
pkg_check_modules(XCB_RANDR REQUIRED IMPORTED_TARGET xcb xcb-randr)
target_link_libraries(mvt_gui PRIVATE PkgConfig::XCB_RANDR)
