#!/usr/bin/env bash
# The statistics of a real break on a real X server: the countdown runs out,
# the prompter comes, "Jetzt" is clicked, the exercise window stays for a
# while and Escape closes it; the events are in the statistics file and the
# window shows them. SIGTERM writes the rest (the working time).
# Usage: statistics_e2e_test.sh PROBE PROGRAM_DIR   (exit 77 = skipped: tools missing)
set -euo pipefail
PROBE=$1
PROGRAM_DIR=$2
command -v sqlite3 >/dev/null || { echo "skipped: sqlite3 is not installed"; exit 77; }
. "$(dirname "$0")/../../tools/xsession.sh"
mvt_require Xvfb openbox xdotool xprop xwininfo
fail() {
  echo "FAIL: $*"
  exit 1
}
mvt_session_init statistics
mvt_start_xvfb 1280x1024
mvt_start_openbox
export QT_QPA_PLATFORM=xcb
# The web page's process: its engine refuses its sandbox to root (as in run.sh).
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
export HOME=$WORK/home XDG_DATA_HOME=$WORK/home/.local/share XDG_CONFIG_HOME=$WORK/home/.config LANG=C.UTF-8
mkdir -p "$HOME"
DB=$XDG_DATA_HOME/Brenholt/Movanto/Statistik.sqlite

"$PROBE" "$PROGRAM_DIR" >"$WORK/probe.log" 2>&1 &
PROBE_PID=$!
PIDS+=($PROBE_PID)
wait_for 10 xdotool search --onlyvisible --name '^Movanto$' || fail "the prompter did not appear"
PROMPTER=$(xdotool search --onlyvisible --name '^Movanto$' | head -1)
sleep 0.5
# While the prompter asks, the web page's process is started in advance.
exercise_child() {
  local C
  for C in $(cat /proc/"$PROBE_PID"/task/*/children 2>/dev/null); do
    grep -q -- --exercise-window "/proc/$C/cmdline" 2>/dev/null && { echo "$C"; return 0; }
  done
  return 1
}
CHILD=$(exercise_child) || fail "no exercise window process was started with the prompter"
xdotool mousemove --window "$PROMPTER" 150 168 click 1  # "Jetzt"
wait_for 10 xdotool search --onlyvisible --name '^Movanto$' || fail "the exercise window did not appear"
sleep 12  # longer than a break must last to count as taken
WINDOW=$(xdotool search --onlyvisible --name '^Movanto$' | head -1)
xdotool windowactivate --sync "$WINDOW" >/dev/null 2>&1 || true
xdotool key Escape
wait_for 10 xdotool search --onlyvisible --name '^Statistik - Movanto$' || fail "the statistics window did not open: $(cat "$WORK/probe.log")"
wait_for 10 grep -q "^Gemachte Pausen=1$" "$WORK/probe.log" || fail "the window shows: $(cat "$WORK/probe.log")"
grep -q "^Angebotene Pausen=1$" "$WORK/probe.log" || fail "the window shows: $(cat "$WORK/probe.log")"
grep -q "^Aktivpausen=1$" "$WORK/probe.log" || fail "the window shows: $(cat "$WORK/probe.log")"
# The page was shown by the child, which has ended; the program never loaded the browser engine.
wait_for 10 sh -c "! kill -0 $CHILD" || fail "the exercise window's process still runs"
! grep -q libQt6WebEngine "/proc/$PROBE_PID/maps" || fail "the program loaded the browser engine itself"

kill -TERM "$PROBE_PID"
wait "$PROBE_PID" || fail "the probe ended with an error: $(cat "$WORK/probe.log")"
# kind: 1 prompter shown, 2 "Jetzt", 4 exercise started, 5 closed (how 2 = Escape, timed)
EVENTS=$(sqlite3 "$DB" "SELECT group_concat(kind || ':' || how || ':' || timed, ' ') FROM (SELECT * FROM event ORDER BY id)")
[ "$EVENTS" = "1:0:0 2:0:0 4:0:1 5:2:1" ] || fail "events in the file: $EVENTS"
SECONDS_ON=$(sqlite3 "$DB" "SELECT value FROM event WHERE kind = 5")
[ "$SECONDS_ON" -ge 10 ] || fail "the exercise was on the screen for $SECONDS_ON s"
PC=$(sqlite3 "$DB" "SELECT SUM(seconds) FROM pc_time")
[ "${PC:-0}" -ge 3 ] || fail "no working time written at the end: '$PC'"
[ "$(sqlite3 "$DB" "PRAGMA journal_mode")" = wal ] || fail "not in WAL mode"
echo "ok: prompter, Jetzt, exercise and Escape are in the statistics file and window"
