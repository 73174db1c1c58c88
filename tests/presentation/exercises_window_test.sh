#!/usr/bin/env bash
# The exercise window on a real X server with a real window manager: it
# covers the whole screen, is kept above other windows, takes the keyboard
# focus from the window the user typed in, and Escape closes it.
# Usage: exercises_window_test.sh PROBE PROMPTER_PROBE   (exit 77 = skipped: tools missing)
set -euo pipefail
PROBE=$1
TYPIST_PROBE=$2
. "$(dirname "$0")/../../tools/xsession.sh"
mvt_require Xvfb openbox xdotool xprop xwininfo
fail() {
  echo "FAIL: $*"
  exit 1
}
mvt_session_init window
mvt_start_xvfb 1366x768
mvt_start_openbox
sleep 0.5
export QT_QPA_PLATFORM=xcb

"$TYPIST_PROBE" typist "$WORK/typed.txt" >"$WORK/typist.log" 2>&1 &
PIDS+=($!)
TYPIST=$(wait_for 10 xdotool search --name '^Typist$' && xdotool search --name '^Typist$' | head -1)
[ -n "$TYPIST" ] || fail "the typist window did not appear"
xdotool windowactivate --sync "$TYPIST"

printf '[MvtExercise]\nTitle=Nacken\nText=Den Kopf langsam drehen.\nTimer=1\n' >"$WORK/Nacken.ini"
"$PROBE" activepause - "$WORK/Nacken.ini" "$WORK/shot.png" 60000 >"$WORK/probe.log" 2>&1 &
PROBE_PID=$!
PIDS+=($PROBE_PID)
wait_for 10 xdotool search --onlyvisible --name '^Movanto$' || fail "the exercise window did not appear"
WINDOW=$(xdotool search --onlyvisible --name '^Movanto$' | head -1)
sleep 1

GEOMETRY=$(xdotool getwindowgeometry "$WINDOW")
echo "$GEOMETRY" | grep -q "Position: 0,0" || fail "window placed at: $GEOMETRY"
echo "$GEOMETRY" | grep -q "Geometry: 1366x768" || fail "window size: $GEOMETRY"
xprop -id "$WINDOW" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || fail "the window is not kept above"
wait_for 10 test "$(xdotool getwindowfocus)" = "$WINDOW" || fail "the exercise window did not get the keyboard focus"
xdotool windowraise "$TYPIST"
sleep 0.5
ORDER=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')
LAST=""
for W in $ORDER; do [ $((W)) -eq "$WINDOW" ] && LAST=exercise; [ $((W)) -eq "$TYPIST" ] && LAST=typist; done
[ "$LAST" = exercise ] || fail "raising the typist window covered the exercise window"

xdotool key Escape
wait "$PROBE_PID" || fail "the probe failed: $(cat "$WORK/probe.log")"
grep -q "closed by the user" "$WORK/probe.log" || fail "Escape did not close the window: $(cat "$WORK/probe.log")"
echo "ok: full screen, kept above, focused, closed by Escape"
