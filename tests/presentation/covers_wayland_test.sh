#!/usr/bin/env bash
# The exercise window and its dark covers on a real Wayland compositor with
# two outputs (run by tests/platform/wayland_compositor_test.sh sway with
# MVT_WAYLAND_OUTPUTS=2): the exercise goes full screen on the output the
# user works on, a cover over the other one; the program natively on Wayland
# and on XWayland. The outputs' pictures come from grim; with MVT_SHOTS set
# they stay in that folder.
# Usage: covers_wayland_test.sh EXERCISES_PROBE WINDOW_CLIENT   (exit 77 = skipped)
# WINDOW_CLIENT (tests/platform/fullscreen_client) stands in for the window
# the user works in.
set -uo pipefail
PROBE=$1
CLIENT=$2
command -v grim >/dev/null || { echo "skipped: grim is not installed"; exit 77; }
command -v swaymsg >/dev/null || { echo "skipped: swaymsg is not installed"; exit 77; }
SWAYSOCK=$(ls "$(dirname "$WAYLAND_DISPLAY")"/sway-ipc.*.sock 2>/dev/null | head -n 1)
[ -n "$SWAYSOCK" ] || { echo "skipped: no sway IPC socket"; exit 77; }
export SWAYSOCK
WORK=$(mktemp -d)
SHOTS=${MVT_SHOTS:-$WORK}
mkdir -p "$SHOTS"
cleanup() {
  kill $(jobs -p) 2>/dev/null
  wait 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
printf '[MvtExercise]\nTitle=Nacken\nText=Den Kopf langsam drehen.\n' >"$WORK/Nacken.ini"
FAILED=0
fail() { echo "FAIL: $*"; FAILED=1; }

# The share of an output's picture in the covers' dark grey (24,24,28), in percent.
covered_percent() {
  grim -t ppm -o "$1" "$2" || { echo 0; return; }
  python3 - "$2" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
fields, pos = [], 0
while len(fields) < 4:  # magic, width, height, maximum
    while data[pos:pos + 1].isspace():
        pos += 1
    start = pos
    while not data[pos:pos + 1].isspace():
        pos += 1
    fields.append(data[start:pos])
pixels = data[pos + 1:]
n = len(pixels) // 3
grey = sum(1 for i in range(0, n * 3, 3 * 7) if pixels[i:i + 3] == b'\x18\x18\x1c')
print(int(100 * grey / len(range(0, n * 3, 3 * 7))))
PY
}

OUTPUTS=$(swaymsg -t get_outputs -r | python3 -c 'import json,sys; print(" ".join(o["name"] for o in json.load(sys.stdin)))')
read -r FIRST SECOND <<<"$OUTPUTS"
[ -n "${SECOND:-}" ] || { echo "skipped: the compositor has one output only ($OUTPUTS)"; exit 77; }
for PLATFORM in wayland xcb; do
  if [ "$PLATFORM" = xcb ] && [ -z "${MVT_XWAYLAND_DISPLAY:-}" ]; then
    echo "skipped: XWayland: the compositor runs none here"
    continue
  fi
  for WORKS_ON in "$SECOND" "$FIRST"; do
    swaymsg focus output "$WORKS_ON" >/dev/null
    QT_QPA_PLATFORM=wayland "$CLIENT" mvt.work --windowed >/dev/null 2>&1 &
    WORKING=$!
    sleep 1
    OTHER=$FIRST
    [ "$WORKS_ON" = "$FIRST" ] && OTHER=$SECOND
    env QT_QPA_PLATFORM=$PLATFORM DISPLAY="${MVT_XWAYLAND_DISPLAY:-}" XDG_SESSION_TYPE=wayland \
      "$PROBE" activepause - "$WORK/Nacken.ini" "$WORK/probe.png" 6000 >"$WORK/probe.log" 2>&1 &
    P=$!
    sleep 4
    A=$(covered_percent "$WORKS_ON" "$SHOTS/$PLATFORM-$WORKS_ON-exercise.ppm")
    B=$(covered_percent "$OTHER" "$SHOTS/$PLATFORM-$WORKS_ON-other.ppm")
    echo "$PLATFORM, user on $WORKS_ON: covered $A% there, $B% on $OTHER"
    [ "$A" -lt 50 ] || fail "$PLATFORM: the output the user works on ($WORKS_ON) is covered"
    [ "$B" -ge 98 ] || fail "$PLATFORM: the other output ($OTHER) is not covered"
    wait "$P" 2>/dev/null
    kill "$WORKING"
    wait "$WORKING" 2>/dev/null
  done
done
exit $FAILED
