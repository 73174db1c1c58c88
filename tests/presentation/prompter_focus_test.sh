#!/usr/bin/env bash
# The prompter on a real X server with a real window manager: while another
# window has the keyboard focus, showing the prompter leaves the focus (and
# the keys typed) where they were, the prompter sits in the top-right corner
# and stays above that window, also after that window is raised again.
# Usage: prompter_focus_test.sh PROBE   (exit 77 = skipped: tools missing)
set -euo pipefail
PROBE=$1
. "$(dirname "$0")/../../tools/xsession.sh"
mvt_require Xvfb openbox xdotool xprop xwininfo
fail() {
  echo "FAIL: $*"
  exit 1
}
mvt_session_init window
mvt_start_xvfb 1280x1024
mvt_start_openbox
sleep 0.5
export QT_QPA_PLATFORM=xcb

"$PROBE" typist "$WORK/typed.txt" >"$WORK/typist.log" 2>&1 &
PIDS+=($!)
TYPIST=$(wait_for 10 xdotool search --name '^Typist$' && xdotool search --name '^Typist$' | head -1)
[ -n "$TYPIST" ] || fail "the typist window did not appear"
xdotool windowactivate --sync "$TYPIST"
wait_for 10 test "$(xdotool getwindowfocus)" = "$TYPIST" || fail "the typist window did not get the focus"

"$PROBE" prompter >"$WORK/prompter.log" 2>&1 &
PROMPTER_PID=$!
PIDS+=($PROMPTER_PID)
wait_for 10 xdotool search --onlyvisible --name '^Movanto$' || fail "the prompter did not appear"
PROMPTER=$(xdotool search --onlyvisible --name '^Movanto$' | head -1)
sleep 1

FOCUS=$(xdotool getwindowfocus)
[ "$FOCUS" = "$TYPIST" ] || fail "showing the prompter moved the focus to $FOCUS (typist $TYPIST, prompter $PROMPTER)"
xdotool type --delay 20 "weiter"
wait_for 10 grep -qx "weiter" "$WORK/typed.txt" || fail "keys typed after the prompter appeared did not reach the typist"

GEOMETRY=$(xdotool getwindowgeometry "$PROMPTER")
# 15 pixels from the top right corner; as wide as its captions need ("5 Min." at the
# desktop font), at least the designed 301.
WIDTH=$(echo "$GEOMETRY" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
[ -n "$WIDTH" ] && [ "$WIDTH" -ge 301 ] || fail "prompter narrower than designed: $GEOMETRY"
echo "$GEOMETRY" | grep -q "Position: $((1280 - WIDTH - 15)),15" || fail "prompter placed at: $GEOMETRY"
echo "$GEOMETRY" | grep -q "Geometry: ${WIDTH}x275" || fail "prompter size: $GEOMETRY"

# Bottom-to-top stacking order of the managed windows.
above() {
  local Order
  Order=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')
  local Pos=0 P=-1 T=-1 W
  for W in $Order; do
    [ $((W)) -eq "$PROMPTER" ] && P=$Pos
    [ $((W)) -eq "$TYPIST" ] && T=$Pos
    Pos=$((Pos + 1))
  done
  [ "$P" -gt "$T" ] && [ "$T" -ge 0 ]
}
above || fail "the prompter is not above the typist window"
xprop -id "$PROMPTER" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || fail "the prompter is not kept above"
xdotool windowactivate --sync "$TYPIST"
xdotool windowraise "$TYPIST"
sleep 0.5
above || fail "raising the typist window covered the prompter"

# A click on "30 Min." answers without taking the focus.
xdotool mousemove --window "$PROMPTER" $((181 + 20)) $((232 + 12)) click 1
wait "$PROMPTER_PID" && RC=0 || RC=$?
grep -q "result 0 wait 30" "$WORK/prompter.log" || fail "the snooze answer was not 30 min: $(cat "$WORK/prompter.log")"
[ "$RC" -eq 10 ] || fail "prompter exit code $RC"
[ "$(xdotool getwindowfocus)" = "$TYPIST" ] || fail "answering the prompter moved the focus"
echo "ok: focus stayed with the typist, prompter on top at the corner"
