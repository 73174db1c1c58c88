#!/usr/bin/env bash
# How fast a web exercise is on the screen, on a private Xvfb, window manager
# and session bus with a HOME of its own, through the day probe (the
# program's main window hidden in a tray, its countdown running):
#   cold   an active pause started while no exercise window process runs (as
#          from the tray menu),
#   jetzt  the countdown runs out, the prompter comes and is answered
#          "Jetzt" at once (the worst case: no time to get anything ready
#          while the user reads it),
#   held   the same with a prompter that comes without the countdown's last
#          seconds before it (one that was held back, by full screen or a
#          call, comes the moment the hold ends): the window's process is
#          started with the prompter only,
#   warm   started 5 s after the program got the window ready (as while the
#          prompter asks).
# Each from the request (or the answer) to the exercise window's first
# expose, by the program's own timing lines (the same monotonic clock in
# both processes), with the steps in between for the first cold start.
# Goal: below 1000 ms, also with the machine busy (--load N: N processes
# spinning beside it).
# Usage: bench/exercise_start.sh [--load N] [--runs R] [DAY_PROBE] [PROGRAM_DIR]
#   (default build-bench/bench/day_probe and its build folder; R default 5)
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
LOAD=0 RUNS=5
while (($#)); do
  case $1 in
    --load) LOAD=$2; shift 2 ;;
    --runs) RUNS=$2; shift 2 ;;
    *) break ;;
  esac
done
PROBE=$(readlink -f "${1:-$ROOT/build-bench/bench/day_probe}")
PROGRAM_DIR=$(readlink -f "${2:-$(dirname "$PROBE")/..}")
. "$ROOT/tools/xsession.sh"
MVT_MISSING_RC=1 mvt_require Xvfb openbox trayer xdotool xwininfo dbus-run-session
mvt_on_private_bus "$0" --load "$LOAD" --runs "$RUNS" "$PROBE" "$PROGRAM_DIR"
mvt_session_init exstart
mvt_start_xvfb 1920x1080
mvt_start_openbox
mvt_start_trayer
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config XDG_DATA_HOME=$WORK/home/.local/share
export XDG_RUNTIME_DIR=$WORK/run TMPDIR=$WORK/run QT_QPA_PLATFORM=xcb LANG=C.UTF-8
export QT_LOGGING_RULES="mvt.exercise.timing.debug=true"
mkdir -p "$HOME" && mkdir -m 700 -p "$XDG_RUNTIME_DIR"
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi

mkfifo "$WORK/in"
exec 3<>"$WORK/in"
"$PROBE" "$PROGRAM_DIR" <"$WORK/in" >"$WORK/probe.out" 2>"$WORK/probe.err" &
PID=$!
PIDS+=($PID)
wait_for 60 grep -q '^ready' "$WORK/probe.out" || mvt_fail "the probe did not start: $(cat "$WORK/probe.err")"
for ((I = 0; I < LOAD; I++)); do
  (while :; do :; done) &
  PIDS+=($!)
done
sleep 5

# The exercise window: "Movanto" over the whole screen.
window() {
  local W
  for W in $(xdotool search --onlyvisible --name '^Movanto$' 2>/dev/null); do
    xdotool getwindowgeometry "$W" 2>/dev/null | grep -qE 'Geometry: (1[0-9]{3}|[5-9][0-9]{2})x' && { echo "$W"; return; }
  done
}
has_window() { [ -n "$(window)" ]; }
child_running() { pgrep -P "$PID" -f -- --exercise-window >/dev/null; }
count() { grep -c "$1" "$WORK/$2" 2>/dev/null; }
more_than() { [ "$(count "$1" "$2")" -gt "$3" ]; }
# close: Escape on the exercise window, then waits until the probe saw it end
# and the window's process is gone.
close_exercise() {
  local Before W
  Before=$(count '^ended' probe.out)
  wait_for 30 has_window || mvt_fail "no exercise window: $(tail -5 "$WORK/probe.err")"
  W=$(window)
  xdotool windowactivate --sync "$W" >/dev/null 2>&1 || true
  xdotool key Escape
  wait_for 30 more_than '^ended' probe.out "$Before" || mvt_fail "Escape did not close the exercise window"
  wait_for 30 eval '! child_running' || mvt_fail "the exercise window's process stayed"
  sleep 3
}
# elapsed FROM_STEP: ms from the last timing line of FROM_STEP to the last
# "child: window exposed" after it.
elapsed() {
  awk -v from="$1" '/exercise timing [0-9]+ / {
      step = $0; sub(/^.*exercise timing /, "", step); ms = step + 0; sub(/^[0-9]+ /, "", step)
      if (step == from) { t0 = ms; t1 = "" }
      else if (step == "child: window exposed" && t0 != "" && t1 == "") t1 = ms
    } END { if (t0 != "" && t1 != "") print t1 - t0; else print "-" }' "$WORK/probe.err"
}
steps_of_last() {
  awk -v from="$1" '/exercise timing [0-9]+ / {
      step = $0; sub(/^.*exercise timing /, "", step); ms = step + 0; sub(/^[0-9]+ /, "", step)
      if (step == from) { n = 0; t0 = ms }
      if (t0 != "") { line[++n] = sprintf("%6d ms  %s", ms - t0, step) } }
    END { for (i = 1; i <= n; i++) print "    " line[i] }' "$WORK/probe.err"
}
median() { sort -g | awk '{v[NR]=$1} END{if (!NR) {print "-"; exit} m = NR % 2 ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2; printf "%.0f (%s-%s)", m, v[1], v[NR]}'; }

COLD=() JETZT=() HELD=() WARM=()
for ((R = 1; R <= RUNS; R++)); do
  echo web >&3
  close_exercise
  COLD+=("$(elapsed 'parent: exercise asked for')")
  ((R == 1)) && { echo "first cold start, step by step:"; steps_of_last 'parent: exercise asked for'; }

  Before=$(count '^jetzt' probe.out)
  echo "countdown 8 0" >&3
  wait_for 30 more_than '^jetzt' probe.out "$Before" || mvt_fail "no prompter came"
  close_exercise
  JETZT+=("$(elapsed 'parent: exercise asked for')")
  ((R == 1)) && { echo "first 'Jetzt', step by step:"; steps_of_last 'parent: exercise asked for'; }

  Before=$(count '^jetzt' probe.out)
  echo "countdown 2 0" >&3
  wait_for 30 more_than '^jetzt' probe.out "$Before" || mvt_fail "no prompter came"
  close_exercise
  HELD+=("$(elapsed 'parent: exercise asked for')")

  echo prepare >&3
  sleep 5
  echo web >&3
  close_exercise
  WARM+=("$(elapsed 'parent: exercise asked for')")
done
echo "cold  (ms): ${COLD[*]}"
echo "jetzt (ms): ${JETZT[*]}"
echo "held  (ms): ${HELD[*]}"
echo "warm  (ms): ${WARM[*]}"
printf 'median (lowest-highest), %d runs, %d spinning processes beside:\n' "$RUNS" "$LOAD"
for Kind in COLD JETZT HELD WARM; do
  declare -n Times=$Kind
  printf '  %-5s %s ms\n' "${Kind,,}" "$(printf '%s\n' "${Times[@]}" | grep -v -- - | median)"
done
echo quit >&3
wait "$PID" 2>/dev/null
