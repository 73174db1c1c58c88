#!/usr/bin/env bash
# Movanto on a desktop whose parts come and go, on a real X server with a
# window manager (openbox) and a private D-Bus session:
#  - the command line: --help and --version answer in German and start
#    nothing, an unknown option ends with status 2;
#  - the program starts before the notification area (login race): the icon
#    is in trayer's panel within a few seconds of it appearing;
#  - stderr names the idle source in one line and says nothing else;
#  - the hint on minimising carries the desktop entry and the program's icon;
#  - the panel goes away: the hidden window comes back to the task bar;
#  - a StatusNotifierItem host (sni_watcher.py): the item has the theme's
#    icon name and the countdown in its tooltip from the first second.
# Usage: desktop_e2e_test.sh PROGRAM   (exit 77 = skipped: a tool is missing)
set -uo pipefail

PROGRAM=$(readlink -f "$1")
for Tool in Xvfb openbox trayer dunst dbus-run-session dbus-monitor xdotool xwininfo xprop; do
  command -v "$Tool" >/dev/null || { echo "skipped: $Tool is not installed"; exit 77; }
done
if [ -z "${MVT_E2E_ON_PRIVATE_BUS:-}" ]; then
  export MVT_E2E_ON_PRIVATE_BUS=1
  exec dbus-run-session -- bash "$0" "$@"
fi

WORK=$(mktemp -d /tmp/mvt-desktop.XXXXXX)
PIDS=()
cleanup() {
  local P
  for P in "${PIDS[@]}"; do kill "$P" 2>/dev/null; done
  sleep 0.3
  for P in "${PIDS[@]}"; do kill -0 "$P" 2>/dev/null && kill -KILL "$P" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP
STEP="setting up"
step() { STEP=$*; echo "--- $STEP"; }
fail() {
  echo "FAIL ($STEP): $*"
  local F
  for F in "$WORK"/*.log "$WORK"/stderr.txt; do
    [ -s "$F" ] || continue
    echo "=== $(basename "$F") (last 20 lines)"
    tail -n 20 "$F"
  done
  exit 1
}
wait_for() {
  local Limit=$(($1 * 10)) I
  shift
  for ((I = 0; I < Limit; I++)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

HOME_DIR=$WORK/home
mkdir -p "$HOME_DIR" "$WORK/tmp"
mkdir -m 700 "$WORK/run"
PROG_ENV=(
  "PATH=$PATH" "HOME=$HOME_DIR" "USER=$(id -un)" "LANG=C.UTF-8"
  "XDG_CONFIG_HOME=$HOME_DIR/.config" "XDG_DATA_HOME=$HOME_DIR/.local/share" "XDG_CACHE_HOME=$HOME_DIR/.cache"
  "XDG_RUNTIME_DIR=$WORK/run" "TMPDIR=$WORK/tmp" "XDG_SESSION_TYPE=x11" "QT_QPA_PLATFORM=xcb"
  "DBUS_SESSION_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS"
)

# ---------------------------------------------------------------- command line
step "command line"
for Option in --help --version; do
  Out=$(timeout 30 env -i "${PROG_ENV[@]}" "$PROGRAM" "$Option" 2>"$WORK/option.log")
  [ $? -eq 0 ] || fail "$Option did not end with status 0"
  [ -s "$WORK/option.log" ] && fail "$Option wrote to stderr"
  echo "$Out" | grep -q 'Movanto' || fail "$Option: no program name in: $Out"
done
timeout 30 env -i "${PROG_ENV[@]}" "$PROGRAM" --help | grep -q 'Aufruf' || fail "--help is not German"
timeout 30 env -i "${PROG_ENV[@]}" "$PROGRAM" --gibtsnicht >"$WORK/unknown.out" 2>"$WORK/unknown.err"
Rc=$?
[ "$Rc" -eq 2 ] || fail "an unknown option ended with status $Rc, not 2"
grep -q -- '--gibtsnicht' "$WORK/unknown.err" || fail "the unknown option is not named on stderr"
[ -s "$WORK/unknown.out" ] && fail "an unknown option wrote to stdout"

# ---------------------------------------------------------------- desktop without a tray
step "starting the desktop without a notification area"
# Xvfb picks a free display itself and tells its number; a mark on the root
# window proves that the server answering there is ours (tests of other
# checkouts start their own servers at the same time). Three tries.
start_desktop() {
  rm -f "$WORK/display"
  Xvfb -displayfd 5 -noreset -screen 0 1280x1024x24 -nolisten tcp 5>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  PIDS+=($XVFB_PID)
  wait_for 30 grep -q '[0-9]' "$WORK/display" || return 1
  export DISPLAY=":$(head -n 1 "$WORK/display")"
  xprop -root -f MVT_E2E 8s -set MVT_E2E "$WORK" || return 1
  openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
  OPENBOX_PID=$!
  PIDS+=($OPENBOX_PID)
  wait_for 30 xprop -root _NET_SUPPORTING_WM_CHECK || return 1
  sleep 0.5
  kill -0 "$OPENBOX_PID" 2>/dev/null && xprop -root MVT_E2E | grep -qF "\"$WORK\""
}
Ok=
for Try in 1 2 3; do
  start_desktop && { Ok=1; break; }
  kill "$OPENBOX_PID" "$XVFB_PID" 2>/dev/null
  echo "desktop try $Try failed, again"
done
[ -n "$Ok" ] || fail "no desktop of our own (Xvfb or openbox did not start)"
PROG_ENV+=("DISPLAY=$DISPLAY")
dunst >"$WORK/dunst.log" 2>&1 &
PIDS+=($!)
dbus-monitor --session "type='method_call',interface='org.freedesktop.Notifications',member='Notify'" \
  >"$WORK/notifications.txt" 2>"$WORK/dbus-monitor.log" &
PIDS+=($!)

# The window manager's state of each window titled "Movanto 3.5" (Qt may keep
# more than one such window, unmapped ones have none).
window_states() {
  local W
  for W in $(xdotool search --name '^Movanto 3\.5$'); do
    xprop -id "$W" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p'
  done
}
main_window() { xdotool search --onlyvisible --name '^Movanto 3\.5$' | head -1; }
main_window_shown() { window_states | grep -qx Normal; }
main_window_in_task_bar() { window_states | grep -qxE 'Normal|Iconic'; }
main_window_hidden() { ! main_window_in_task_bar; }
main_window_normal() { window_states | grep -qx Normal; }

step "the program starts before the panel"
env -i "${PROG_ENV[@]}" "$PROGRAM" >"$WORK/stdout.txt" 2>"$WORK/stderr.txt" &
MOVANTO=$!
PIDS+=($MOVANTO)
wait_for 60 main_window_shown || fail "the window did not appear"
wait_for 30 xdotool search --onlyvisible --name '^Movanto$' || fail "no health notice on the first start"
xdotool windowactivate --sync "$(xdotool search --onlyvisible --name '^Movanto$' | head -1)" >/dev/null 2>&1
xdotool key Return
sleep 2

step "the panel comes later"
trayer --edge bottom --align right --widthtype request --height 32 --SetDockType true --expand true \
  >"$WORK/trayer.log" 2>&1 &
TRAYER_PID=$!
PIDS+=($TRAYER_PID)
wait_for 30 xdotool search --classname '^panel$' || fail "trayer did not start"
TRAYER_WIN=$(xdotool search --classname '^panel$' | head -1)
icon_in_tray() { xwininfo -tree -id "$TRAYER_WIN" | grep -q '("movanto" "Movanto")'; }
wait_for 10 icon_in_tray || fail "the icon did not come into the late panel"

step "minimising into the late panel: the hint names the desktop entry"
xdotool windowminimize "$(main_window)"
wait_for 30 main_window_hidden || fail "minimising did not hide the window"
wait_for 30 grep -q 'Hantel-Icon' "$WORK/notifications.txt" || fail "no hint on minimising"
grep -A20 'Hantel-Icon' "$WORK/notifications.txt" | grep -q 'example.brenholt.movanto' ||
  fail "the hint has no desktop-entry"
grep -q 'dialog-information' "$WORK/notifications.txt" && fail "the hint shows a stock icon, not the program's"

step "the panel goes away"
kill "$TRAYER_PID"
wait_for 15 main_window_in_task_bar || fail "the hidden window did not come back to the task bar"
wait_for 15 main_window_normal || fail "the window came back minimised: $(window_states)"

step "stderr"
kill -TERM "$MOVANTO"
wait_for 30 bash -c "! kill -0 $MOVANTO" || fail "SIGTERM did not end the program"
grep -q '^movanto: Abwesenheit erkannt über X11 MIT-SCREEN-SAVER$' "$WORK/stderr.txt" ||
  fail "the idle source is not named: $(cat "$WORK/stderr.txt")"
grep -q '^movanto: Vollbild erkannt über X11$' "$WORK/stderr.txt" ||
  fail "the source of full screen is not named: $(cat "$WORK/stderr.txt")"
Other=$(grep -vE '^movanto: (Abwesenheit|Vollbild) erkannt über' "$WORK/stderr.txt")
[ -z "$Other" ] || fail "stderr is not quiet: $Other"

step "StatusNotifierItem host: icon name and tooltip"
# The program's icon in the user's icon theme, as the package installs it system-wide.
mkdir -p "$HOME_DIR/.local/share/icons/hicolor/48x48/apps"
cp "$(dirname "$PROGRAM")/Data/Images/movanto_48.png" "$HOME_DIR/.local/share/icons/hicolor/48x48/apps/movanto.png"
/usr/bin/python3 "$(dirname "$0")/sni_watcher.py" "$WORK/items.txt" >"$WORK/sni.log" 2>&1 &
PIDS+=($!)
wait_for 30 dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
  org.freedesktop.DBus.Peer.Ping || fail "the stand-in StatusNotifierWatcher did not start"
env -i "${PROG_ENV[@]}" "$PROGRAM" >/dev/null 2>"$WORK/stderr-2.txt" &
MOVANTO=$!
PIDS+=($MOVANTO)
wait_for 30 test -s "$WORK/items.txt" || fail "no StatusNotifierItem registered"
# read 1.5 s after the registration
grep -qE ' movanto Movanto 3\.5 - [0-9]{2}:[0-9]{2}:[0-9]{2}$' "$WORK/items.txt" ||
  fail "icon name or tooltip missing: $(cat "$WORK/items.txt")"
kill -TERM "$MOVANTO"
echo "PASS"
