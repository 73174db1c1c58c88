# Runs at install time (from cmake_install.cmake): fills the menu and
# autostart entries with the command's full path under the prefix actually
# used, and installs them.
#
# The autostart entry goes to the first of:
#   - the environment variable MVT_AUTOSTART_DIR at install time,
#   - the cache variable MVT_AUTOSTART_DIR given when configuring,
#   - /etc/xdg/autostart for the prefixes /usr and /usr/local: desktops read
#     autostart entries for all users only from there ($XDG_CONFIG_DIRS),
#   - the user's own autostart folder for the prefix ~/.local (an install
#     for one user),
#   - <prefix>/etc/xdg/autostart for any other prefix (a private install that
#     needs no root; link the entry into ~/.config/autostart to use it).

set(Prefix "${CMAKE_INSTALL_PREFIX}")
cmake_path(NORMAL_PATH Prefix)
string(REGEX REPLACE "(.)/$" "\\1" Prefix "${Prefix}")

if(NOT "$ENV{MVT_AUTOSTART_DIR}" STREQUAL "")
  set(AutostartDir "$ENV{MVT_AUTOSTART_DIR}")
elseif(NOT "${MVT_AUTOSTART_DIR_CONFIGURED}" STREQUAL "")
  set(AutostartDir "${MVT_AUTOSTART_DIR_CONFIGURED}")
elseif(Prefix STREQUAL "/usr" OR Prefix STREQUAL "/usr/local")
  set(AutostartDir "/etc/xdg/autostart")
elseif(NOT "$ENV{HOME}" STREQUAL "" AND Prefix STREQUAL "$ENV{HOME}/.local")
  if(NOT "$ENV{XDG_CONFIG_HOME}" STREQUAL "")
    set(AutostartDir "$ENV{XDG_CONFIG_HOME}/autostart")
  else()
    set(AutostartDir "$ENV{HOME}/.config/autostart")
  endif()
else()
  set(AutostartDir "${Prefix}/etc/xdg/autostart")
endif()

set(Command "${Prefix}/${MVT_BINDIR}/movanto")
# Exec= takes a command line: quote a path with characters outside the safe set.
if(Command MATCHES "^[A-Za-z0-9/._+-]+$")
  set(MVT_EXEC "${Command}")
else()
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" Quoted "${Command}")
  set(MVT_EXEC "\"${Quoted}\"")
endif()
string(REPLACE "%" "%%" MVT_EXEC "${MVT_EXEC}")
# TryExec= takes the plain path; string values escape the backslash.
string(REPLACE "\\" "\\\\" MVT_TRY_EXEC "${Command}")
string(REPLACE "\\" "\\\\" MVT_EXEC "${MVT_EXEC}")

file(MAKE_DIRECTORY "${MVT_WORK_DIR}/applications" "${MVT_WORK_DIR}/autostart")
configure_file("${MVT_SOURCE_DIR}/${MVT_APP_ID}.desktop.in" "${MVT_WORK_DIR}/applications/${MVT_APP_ID}.desktop" @ONLY)
# Same file name as the menu entry: a user's own copy in ~/.config/autostart
# (for instance with Hidden=true to switch autostart off) overrides it.
configure_file("${MVT_SOURCE_DIR}/movanto-autostart.desktop.in" "${MVT_WORK_DIR}/autostart/${MVT_APP_ID}.desktop" @ONLY)

file(INSTALL DESTINATION "${Prefix}/${MVT_DATADIR}/applications" TYPE FILE
  FILES "${MVT_WORK_DIR}/applications/${MVT_APP_ID}.desktop")
file(INSTALL DESTINATION "${AutostartDir}" TYPE FILE
  FILES "${MVT_WORK_DIR}/autostart/${MVT_APP_ID}.desktop")
