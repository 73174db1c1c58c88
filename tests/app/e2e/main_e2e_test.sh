#!/usr/bin/env bash
# Movanto as a user meets it, on a real X server with a window manager
# (openbox), an XEmbed tray (trayer), a notification daemon (dunst) and a
# private D-Bus session, with a fresh HOME:
#  - the first start shows the window "Movanto 3.5" and the health notice;
#  - the icon sits in the tray;
#  - minimising hides the window, writes the settings file (UTF-16 LE with
#    byte-order mark) and shows the hint as a desktop notification on the
#    first two minimisations only;
#  - a second start ends at once and brings the first window back;
#  - SIGTERM saves the changed settings and ends the program;
#  - a rights file beside the program fixes the interval.
# The program folder (the executable with Data/, Hilfe/ and its libraries)
# is copied first, so the rights file never lands in the build.
# Usage: main_e2e_test.sh PROGRAM   (exit 77 = skipped: a tool is missing)
set -uo pipefail

PROGRAM=$(readlink -f "$1")
. "$(dirname "$0")/../../../tools/xsession.sh"
mvt_require Xvfb openbox trayer dunst dbus-run-session dbus-monitor xdotool xwininfo xprop iconv
# Everything below runs on a private session bus that ends with this script.
mvt_on_private_bus "$0" "$@"
mvt_session_init e2e

mvt_steps

running() { kill -0 "$1" 2>/dev/null; }

# ---------------------------------------------------------------- program copy
mvt_program_copy "$PROGRAM"

# ---------------------------------------------------------------- desktop
step "starting the desktop"
mvt_start_xvfb 1280x1024
mvt_start_openbox
mvt_start_trayer --SetDockType true --expand true
dbus-monitor --session "type='method_call',interface='org.freedesktop.Notifications',member='Notify'" \
  >"$WORK/notifications.txt" 2>"$WORK/dbus-monitor.log" &
PIDS+=($!)
mvt_start_dunst

PROG_ENV=(
  "PATH=$PATH" "HOME=$HOME_DIR" "USER=$(id -un)" "LANG=C.UTF-8" "DISPLAY=$DISPLAY"
  "XDG_CONFIG_HOME=$HOME_DIR/.config" "XDG_DATA_HOME=$HOME_DIR/.local/share" "XDG_CACHE_HOME=$HOME_DIR/.cache"
  "XDG_RUNTIME_DIR=$WORK/run" "TMPDIR=$WORK/tmp" "XDG_SESSION_TYPE=x11" "QT_QPA_PLATFORM=xcb"
  "DBUS_SESSION_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS" "FONTCONFIG_FILE=$FONTCONFIG_FILE"
)
RUNS=0
# start_movanto: the first instance in the background, its pid in MOVANTO.
start_movanto() {
  RUNS=$((RUNS + 1))
  env -i "${PROG_ENV[@]}" "$EXE" >"$WORK/movanto-$RUNS.log" 2>&1 &
  MOVANTO=$!
  PIDS+=($MOVANTO)
}
main_window() { xdotool search --onlyvisible --name '^Movanto 3\.5$' | head -1; }
main_window_shown() { [ -n "$(main_window)" ]; }
main_window_hidden() { [ -z "$(main_window)" ]; }
notifications() { grep -c 'Hantel-Icon' "$WORK/notifications.txt"; }
ini_text() { iconv -f UTF-16 -t UTF-8 "$INI" | tr -d '\r'; }
ini_value() {  # ini_value SECTION KEY
  ini_text | awk -v S="[$1]" -v K="$2" '$0 == S {on = 1; next} /^\[/ {on = 0} on && index($0, K "=") == 1 {
    print substr($0, length(K) + 2); exit }'
}
ini_has() { [ "$(ini_value "$1" "$2")" = "$3" ]; }
ini_section() { ini_text | awk -v S="[$1]" '$0 == S {on = 1; next} /^\[/ {on = 0} on'; }

# The tray icon: a window of the program embedded below trayer's panel.
icon_in_tray() { xwininfo -tree -id "$TRAYER_WIN" | grep -q '("movanto" "Movanto")'; }

# second_start: a second instance must end by itself and bring the window back.
second_start() {
  local Rc
  timeout 60 env -i "${PROG_ENV[@]}" "$EXE" >"$WORK/second-start.log" 2>&1
  Rc=$?
  [ "$Rc" -eq 0 ] || fail "the second start ended with status $Rc"
  running "$MOVANTO" || fail "the first instance ended"
  wait_for 30 main_window_shown || fail "the second start did not bring the window back"
}

# minimise: the window goes to the tray; the settings file is written.
minimise() {
  local W
  W=$(main_window)
  [ -n "$W" ] || fail "no window to minimise"
  xdotool windowminimize "$W"
  wait_for 30 main_window_hidden || fail "minimising did not hide the window"
}

# toggle_first_exercise: clicks the first active pause in its list and toggles
# its check mark with the space bar, a change the program must save.
toggle_first_exercise() {
  local W
  W=$(main_window)
  xdotool windowactivate --sync "$W" >/dev/null 2>&1 || xdotool windowfocus --sync "$W"
  sleep 0.5
  xdotool mousemove --window "$W" 120 "$LIST_ROW_Y" click 1
  sleep 0.5
  xdotool key space
}
# terminate_movanto: SIGTERM, as at log-out; the program must end in order.
terminate_movanto() {
  local I Rc
  sleep 1
  kill -TERM "$MOVANTO"
  for ((I = 0; I < 300; I++)); do running "$MOVANTO" || break; sleep 0.1; done
  running "$MOVANTO" && fail "SIGTERM did not end the program"
  wait "$MOVANTO"
  Rc=$?
  [ "$Rc" -eq 0 ] || fail "the program ended with status $Rc after SIGTERM"
}
LIST_ROW_Y=102  # the first row of the list, in window coordinates

# ---------------------------------------------------------------- first start
step "first start"
start_movanto
wait_for 60 main_window_shown || fail "the window \"Movanto 3.5\" did not appear"
wait_for 30 xdotool search --onlyvisible --name '^Movanto$' || fail "no health notice on the first start"
NOTICE=$(xdotool search --onlyvisible --name '^Movanto$' | head -1)
xdotool windowactivate --sync "$NOTICE" >/dev/null 2>&1
xdotool key Return
wait_for 30 bash -c "! xdotool search --onlyvisible --name '^Movanto\$' >/dev/null" ||
  fail "the health notice did not close"
[ -f "$INI" ] || fail "the first start did not create $INI"
ini_has Settings ShowHealthDisclaimer 0 || fail "the health notice is not marked as shown"

step "what the start loads"
# Neither the browser engine nor the OpenGL driver belongs in memory before
# the first web exercise, nor the statistics' database driver and chart
# library before the first break or the statistics window.
MAPPED=$(grep -oE 'libQt6WebEngine[^ ]*|[a-z0-9_]+_dri\.so|libLLVM[^ ]*|libqsqlite[^ ]*|libsqlite3[^ ]*|libQt6Charts[^ ]*' \
  "/proc/$MOVANTO/maps" | sort -u)
[ -z "$MAPPED" ] || fail "loaded at start: $MAPPED"

step "tray icon"
wait_for 30 icon_in_tray || fail "the icon is not embedded in the tray (trayer window $TRAYER_WIN)"

# ---------------------------------------------------------------- minimising
step "first minimisation"
minimise
[ "$(head -c 2 "$INI" | od -An -tx1 | tr -d ' ')" = "fffe" ] || fail "Settings.ini has no UTF-16 LE byte-order mark"
iconv -f UTF-16LE -t UTF-8 "$INI" >/dev/null || fail "Settings.ini is not valid UTF-16 LE"
wait_for 30 ini_has Settings ShowBaloonCount 2 || fail "the first minimisation did not count the hint"
wait_for 30 test "$(notifications)" -eq 1 || fail "no desktop notification after the first minimisation"
running "$MOVANTO" || fail "minimising ended the program"

step "second start brings the window back"
second_start

step "second minimisation saves a changed check mark"
BEFORE=$(ini_section ActivePause)
toggle_first_exercise
minimise
wait_for 30 ini_has Settings ShowBaloonCount 3 || fail "the second minimisation did not count the hint"
AFTER=$(ini_section ActivePause)
[ -n "$AFTER" ] && [ "$AFTER" != "$BEFORE" ] ||
  fail "minimising did not save the changed check mark (section ActivePause: '$AFTER')"
wait_for 30 test "$(notifications)" -eq 2 || fail "no desktop notification after the second minimisation"

step "third minimisation shows no hint"
second_start
minimise
sleep 3
[ "$(notifications)" -eq 2 ] || fail "the hint was shown a third time"
ini_has Settings ShowBaloonCount 3 || fail "the hint counter moved on: $(ini_value Settings ShowBaloonCount)"

# ---------------------------------------------------------------- SIGTERM
step "SIGTERM saves the settings"
second_start
BEFORE=$(ini_section ActivePause)
toggle_first_exercise
terminate_movanto
AFTER=$(ini_section ActivePause)
[ "$AFTER" != "$BEFORE" ] || fail "SIGTERM did not save the changed check mark"
ini_has Settings ExerciseIntervall 150 || fail "unexpected interval: $(ini_value Settings ExerciseIntervall)"

# ---------------------------------------------------------------- rights file
step "a rights file fixes the interval"
printf '[Rights]\r\nFixedInterval=45\r\n' >"$PROG/SettingsA.ini"
start_movanto
wait_for 60 main_window_shown || fail "the window did not appear with the rights file"
toggle_first_exercise
xdotool search --onlyvisible --name '^Movanto$' >/dev/null 2>&1 && fail "the health notice came a second time"
terminate_movanto
ini_has Settings ExerciseIntervall 45 || fail "the fixed interval was not applied: $(ini_value Settings ExerciseIntervall)"

echo "ok: window, health notice, tray icon, hints, single instance, SIGTERM and rights file"
