#!/usr/bin/env bash
# Considerate breaks on a real X server with a window manager and a private
# session bus: a prompter due while another program is in full screen, or
# while the notification server's do-not-disturb is on, waits and comes
# within 30 seconds after; our own full-screen window never holds it back.
# With two screens the exercise window darkens the other one, the covers
# follow screens added and removed, and none stays after the exercise.
# Usage: considerate_breaks_test.sh CONSIDERATE_PROBE EXERCISES_PROBE   (exit 77 = skipped)
set -euo pipefail
PROBE=$1
EXERCISES=$2
. "$(dirname "$0")/../../tools/xsession.sh"
mvt_require Xvfb openbox xdotool xprop xwininfo xrandr dbus-run-session dbus-send
mvt_on_private_bus "$0" "$@"
fail() {
  echo "FAIL: $*"
  for F in "$WORK"/*.log; do echo "--- $F"; cat "$F"; done
  exit 1
}
mvt_session_init considerate
mvt_start_xvfb 2560x1024
mvt_start_openbox
sleep 0.5
export QT_QPA_PLATFORM=xcb LANG=de_DE.UTF-8

# ---- a program in full screen when the countdown ends
"$PROBE" fullscreen Vortrag "$WORK/leave" >"$WORK/fullscreen.log" 2>&1 &
PIDS+=($!)
wait_for 10 xdotool search --onlyvisible --name '^Vortrag$' || fail "the full-screen window did not appear"
TALK=$(xdotool search --onlyvisible --name '^Vortrag$' | head -1)
# openbox may take a moment before it offers activation
wait_for 10 xdotool windowactivate --sync "$TALK" || fail "could not activate the full-screen window"
wait_for 10 sh -c "xprop -id $TALK _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN" || fail "not in full screen"

"$PROBE" countdown 2 >"$WORK/countdown.log" 2>&1 &
COUNTDOWN=$!
PIDS+=($COUNTDOWN)
wait_for 15 grep -q 'wartet (Vollbild)' "$WORK/countdown.log" || fail "the prompter did not wait for the full screen"
sleep 8
grep -q prompter "$WORK/countdown.log" && fail "the prompter came during the full screen"
touch "$WORK/leave"
wait_for 10 grep -q normal "$WORK/fullscreen.log" || fail "the window did not leave full screen"
wait_for 30 grep -q prompter "$WORK/countdown.log" || fail "no prompter within 30 s after the full screen ended"
wait "$COUNTDOWN" || true
echo "ok: the prompter waited for the full screen and came after it"

# ---- our own window in full screen holds nothing back
"$PROBE" countdown 2 own >"$WORK/own.log" 2>&1 &
OWN=$!
PIDS+=($OWN)
wait_for 20 grep -q prompter "$WORK/own.log" || fail "our own full-screen window held the prompter back"
grep -q wartet "$WORK/own.log" && fail "the prompter waited for our own window"
wait "$OWN" || true
echo "ok: our own full-screen window never counts"

# ---- the notification server's do-not-disturb
"$PROBE" notifyd >"$WORK/notifyd.log" 2>&1 &
NOTIFYD=$!
PIDS+=($NOTIFYD)
wait_for 10 mvt_notification_daemon_up || fail "the stand-in notification server did not start"
"$PROBE" countdown 2 >"$WORK/dnd.log" 2>&1 &
DND=$!
PIDS+=($DND)
wait_for 15 grep -q 'wartet (Nicht stören)' "$WORK/dnd.log" || fail "the prompter did not wait for do-not-disturb"
sleep 6
grep -q prompter "$WORK/dnd.log" && fail "the prompter came during do-not-disturb"
kill "$NOTIFYD"
wait_for 30 grep -q prompter "$WORK/dnd.log" || fail "no prompter within 30 s after do-not-disturb ended"
wait "$DND" || true
echo "ok: the prompter waited for do-not-disturb"

# ---- two screens: a cover on the one without the exercise
xrandr --setmonitor Links 1280/338x1024/270+0+0 screen >/dev/null
xrandr --setmonitor Rechts 1280/338x1024/270+1280+0 none >/dev/null
xdotool mousemove 300 300  # no primary screen: the exercise goes where the pointer is
printf '[MvtExercise]\nTitle=Nacken\nText=Den Kopf langsam drehen.\n' >"$WORK/Nacken.ini"
covers() { xdotool search --onlyvisible --name 'Abdunkelung$' 2>/dev/null || true; }
covered() { [ -n "$(covers)" ]; }  # asked anew on each round of wait_for
uncovered() { [ -z "$(covers)" ]; }
"$EXERCISES" activepause - "$WORK/Nacken.ini" "$WORK/shot.png" 120000 >"$WORK/exercise.log" 2>&1 &
EXERCISE=$!
PIDS+=($EXERCISE)
wait_for 15 xdotool search --onlyvisible --name '^Movanto$' || fail "the exercise window did not appear"
WINDOW=$(xdotool search --onlyvisible --name '^Movanto$' | head -1)
at() { xdotool getwindowgeometry "$1" | grep -q "$2"; }
wait_for 10 at "$WINDOW" "Position: 0,0" || fail "exercise not on the pointer's screen: $(xdotool getwindowgeometry "$WINDOW")"
wait_for 10 covered || fail "no cover on the second screen"
[ "$(covers | wc -l)" -eq 1 ] || fail "more than one cover: $(covers)"
COVER=$(covers)
wait_for 10 at "$COVER" "Position: 1280,0" || fail "cover at $(xdotool getwindowgeometry "$COVER")"
wait_for 10 at "$COVER" "Geometry: 1280x1024" || fail "cover size $(xdotool getwindowgeometry "$COVER")"
xdotool mousemove 1500 500 click 1  # a click on the cover does nothing
sleep 0.5
kill -0 "$EXERCISE" || fail "a click on the cover ended the exercise"
[ -n "$(covers)" ] || fail "a click on the cover removed it"
echo "ok: the second screen is covered"

xrandr --delmonitor Rechts >/dev/null
wait_for 10 uncovered || fail "the cover stayed after its screen was removed"
xrandr --setmonitor Rechts 1280/338x1024/270+1280+0 none >/dev/null
wait_for 10 covered || fail "a screen added during the exercise was not covered"
echo "ok: the covers follow the screens"

wait_for 10 xdotool windowactivate --sync "$WINDOW" || fail "could not activate the exercise window"
xdotool key Escape
wait_for 10 sh -c "! kill -0 $EXERCISE 2>/dev/null" || fail "Escape did not close the exercise window"
[ -z "$(covers)" ] || fail "a cover stayed after the exercise"
echo "ok: no cover after the exercise"
