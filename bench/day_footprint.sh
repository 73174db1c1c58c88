#!/usr/bin/env bash
# A day of the program in an XEmbed tray (trayer), on a private Xvfb, window
# manager and session bus with a HOME of its own: its memory (PSS of the
# program and all its child processes, from smaps_rollup), open descriptors
# and threads before any exercise, during a web exercise, 30 s after it, and
# 30 s after 20 exercises in a row (web pages and Redizarud pictures mixed),
# each closed with Escape. Also how long an exercise window takes to appear
# (from the request to the window mapped): web cold, web warm (the child
# started while the prompter would ask), picture.
# The peers (Workrave, RSIBreak, those installed) run idle beside it on the
# same desktop, each with a HOME of its own, and are measured at the same
# moments.
# PSS counts a share of every library page that other processes map too, so
# it moves with whatever else runs on the machine; the anonymous memory (heap
# and the like, the program's own) does not, and is given beside it.
# Goal: 30 s after an exercise within 1.25x the figure before; after 20 no more.
# Usage: bench/day_footprint.sh [--in-process] [--no-peers] [DAY_PROBE] [PROGRAM_DIR]
#   (default build-bench/bench/day_probe and its build folder)
#   --in-process: web pages in the program's own process, as before they
#   had a process of their own
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
MODE=() FLAGS=() PEERS=(workrave rsibreak)
while (($#)); do
  case $1 in
    --in-process) MODE=(--in-process) FLAGS+=("$1") ;;
    --no-peers) PEERS=() FLAGS+=("$1") ;;
    *) break ;;
  esac
  shift
done
PROBE=$(readlink -f "${1:-$ROOT/build-bench/bench/day_probe}")
PROGRAM_DIR=$(readlink -f "${2:-$(dirname "$PROBE")/..}")
. "$ROOT/tools/xsession.sh"
MVT_MISSING_RC=1 mvt_require Xvfb openbox trayer xdotool xwininfo dbus-run-session
mvt_on_private_bus "$0" "${FLAGS[@]}" "$@"
mvt_session_init day
mvt_start_xvfb 1920x1080
mvt_start_openbox
mvt_start_trayer
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config XDG_DATA_HOME=$WORK/home/.local/share
export XDG_RUNTIME_DIR=$WORK/run TMPDIR=$WORK/run QT_QPA_PLATFORM=xcb LANG=C.UTF-8
mkdir -p "$HOME" && mkdir -m 700 -p "$XDG_RUNTIME_DIR"
# The browser engine refuses its sandbox to root (as in run.sh).
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi

# The peers, idle beside the program.
PEER_PIDS=()
for P in "${PEERS[@]}"; do
  command -v "$P" >/dev/null || { echo "$P: not installed"; continue; }
  mkdir -p "$WORK/$P/.config" && mkdir -m 700 -p "$WORK/$P-run"
  [ "$P" = rsibreak ] && printf '[General]\ndont_show_welcome_again_for_001=4\n' >"$WORK/$P/.config/rsibreak.kmessagebox"
  env -i "PATH=$PATH" "HOME=$WORK/$P" "LANG=C.UTF-8" "DISPLAY=$DISPLAY" "XDG_RUNTIME_DIR=$WORK/$P-run" \
    "TMPDIR=$WORK/$P-run" "DBUS_SESSION_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS" "$P" >"$WORK/$P.log" 2>&1 &
  PIDS+=($!)
  PEER_PIDS+=("$P:$!")
done

mkfifo "$WORK/in"
exec 3<>"$WORK/in"
"$PROBE" "$PROGRAM_DIR" "${MODE[@]}" <"$WORK/in" >"$WORK/probe.out" 2>"$WORK/probe.err" &
PID=$!
PIDS+=($PID)
wait_for 60 grep -q '^ready' "$WORK/probe.out" || mvt_fail "the probe did not start: $(cat "$WORK/probe.err")"

# The process and all its descendants.
family() {
  local P=$1 C
  echo "$P"
  for C in $(cat /proc/"$P"/task/*/children 2>/dev/null); do family "$C"; done
}
# measure LABEL: PSS, private memory (USS, not shared with anything) and
# anonymous memory of all the processes, in MB, and PSS of the program alone; descriptors and
# threads (program / all); then the same of each peer.
measure() {
  local Peer
  measure_family "$1" "$PID" "$1"
  for Peer in "${PEER_PIDS[@]}"; do measure_family "  ${Peer%%:*}" "${Peer#*:}" "${Peer%%:*}.$1"; done
}
measure_family() {
  local Pss=0 Uss=0 Anon=0 Own=0 Fds=0 OwnFds=0 Thr=0 OwnThr=0 N=0 P V U A F T
  for P in $(family "$2"); do
    read -r V U A < <(awk '/^Pss:/{p=$2} /^Private_(Clean|Dirty):/{u+=$2} /^Anonymous:/{a=$2} END{print p+0, u+0, a+0}' \
      "/proc/$P/smaps_rollup" 2>/dev/null)
    F=$(ls "/proc/$P/fd" 2>/dev/null | wc -l)
    T=$(awk '/^Threads:/{print $2}' "/proc/$P/status" 2>/dev/null)
    Pss=$((Pss + ${V:-0})) Uss=$((Uss + ${U:-0})) Anon=$((Anon + ${A:-0})) Fds=$((Fds + F)) Thr=$((Thr + ${T:-0})) N=$((N + 1))
    if [ "$P" = "$2" ]; then Own=${V:-0} OwnFds=$F OwnThr=${T:-0}; fi
  done
  printf '%-14s PSS %6.1f MB  USS %6.1f MB  anon %6.1f MB  (program PSS %5.1f MB, %2d processes)  fds %3d/%3d  threads %3d/%3d\n' \
    "$1" "$(mb "$Pss")" "$(mb "$Uss")" "$(mb "$Anon")" "$(mb "$Own")" "$N" "$OwnFds" "$Fds" "$OwnThr" "$Thr"
  echo "$Pss" >"$WORK/pss.$3"
  echo "$Anon" >"$WORK/anon.$3"
}
mb() { awk -v k="$1" 'BEGIN{print k / 1024}'; }
# The exercise window: "Movanto" over the whole screen (the tray icon has the name too).
window() {
  local W
  for W in $(xdotool search --onlyvisible --name '^Movanto$' 2>/dev/null); do
    xdotool getwindowgeometry "$W" 2>/dev/null | grep -qE 'Geometry: (1[0-9]{3}|[5-9][0-9]{2})x' && { echo "$W"; return; }
  done
}
ended() { grep -c '^ended' "$WORK/probe.out"; }
ended_more_than() { [ "$(ended)" -gt "$1" ]; }
# show_exercise KIND: asks for an exercise, prints how long its window took to appear.
show_exercise() {
  local T0 T1 I
  T0=$EPOCHREALTIME
  echo "$1" >&3
  for ((I = 0; I < 600; I++)); do [ -n "$(window)" ] && break; sleep 0.05; done
  T1=$EPOCHREALTIME
  [ -n "$(window)" ] || mvt_fail "no exercise window for $1: $(tail -5 "$WORK/probe.err")"
  LAST_MS=$(awk -v a="$T0" -v b="$T1" 'BEGIN{printf "%.0f", (b - a) * 1000}')
}
# escape: closes the exercise window with Escape and waits until the probe says so.
escape() {
  local Before W
  Before=$(ended)
  W=$(window)
  xdotool windowactivate --sync "$W" >/dev/null 2>&1 || true
  xdotool key Escape
  wait_for 30 ended_more_than "$Before" || mvt_fail "Escape did not close the exercise window"
}

sleep 10
measure before
show_exercise web
echo "web exercise (cold) appeared after $LAST_MS ms"
sleep 5
measure during
escape
sleep 30
measure after
for ((N = 1; N <= 20; N++)); do
  if ((N % 3 == 0)); then KIND=picture; else KIND=web; fi
  show_exercise "$KIND"
  TIMES+=("$KIND:$LAST_MS")
  sleep 2
  escape
done
echo "20 exercises, window appeared after (ms): ${TIMES[*]}"
sleep 30
measure after20
# Warm start: the program starts the child while the prompter asks.
echo prepare >&3
sleep 10
show_exercise web
echo "web exercise (warm) appeared after $LAST_MS ms"
escape
awk -v b="$(cat "$WORK/pss.before")" -v a="$(cat "$WORK/pss.after")" -v t="$(cat "$WORK/pss.after20")" \
  'BEGIN{printf "PSS 30 s after / before: %.2f, 30 s after 20 / before: %.2f (goal <= 1.25)\n", a / b, t / b}'
awk -v b="$(cat "$WORK/anon.before")" -v a="$(cat "$WORK/anon.after")" -v t="$(cat "$WORK/anon.after20")" \
  'BEGIN{printf "anonymous 30 s after / before: %.2f, 30 s after 20 / before: %.2f\n", a / b, t / b}'
for Peer in "${PEER_PIDS[@]}"; do
  P=${Peer%%:*}
  awk -v p="$P" -v b="$(cat "$WORK/pss.$P.before")" -v a="$(cat "$WORK/pss.$P.after")" \
    -v t="$(cat "$WORK/pss.$P.after20")" 'BEGIN{printf "  %s (idle): after / before %.2f, after 20 / before %.2f\n", p, a / b, t / b}'
done
echo quit >&3
wait "$PID" 2>/dev/null
