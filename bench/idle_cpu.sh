#!/usr/bin/env bash
# CPU time per idle minute measured exactly (perf's task-clock, not the
# 10 ms ticks of /proc), for Movanto and the peers one after another on a
# private Xvfb and session bus, each with a HOME of its own: 30 s after the
# start, over 60 s. With --tray, Movanto runs hidden in an XEmbed tray
# (trayer) with "show this window at start" off, as it runs all day.
# Usage: bench/idle_cpu.sh [--tray] [MOVANTO] [PEER...]
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
TRAY=0
[ "${1:-}" = --tray ] && { TRAY=1; shift; }
MOVANTO=$(readlink -f "${1:-$ROOT/build-release/movanto}")
shift || true
PEERS=("$@")
((${#PEERS[@]})) || PEERS=(workrave rsibreak safeeyes)
. "$ROOT/tools/xsession.sh"
MVT_MISSING_RC=1 mvt_require Xvfb perf dbus-run-session xwininfo iconv
ARGS=("$MOVANTO" "${PEERS[@]}")
((TRAY)) && ARGS=(--tray "${ARGS[@]}")
mvt_on_private_bus "$0" "${ARGS[@]}"
mvt_session_init idlecpu
mvt_start_xvfb 1920x1080
((TRAY)) && mvt_start_trayer

# measure LABEL COMMAND...: prints LABEL, task-clock ms and context switches.
measure() {
  local Label=$1 P Out
  shift
  mkdir -p "$WORK/$Label/.config" && mkdir -m 700 -p "$WORK/$Label-run"
  [ "$Label" = rsibreak ] &&
    printf '[General]\ndont_show_welcome_again_for_001=4\n' >"$WORK/$Label/.config/rsibreak.kmessagebox"
  env -i "PATH=$PATH" "HOME=$WORK/$Label" "LANG=C.UTF-8" "DISPLAY=$DISPLAY" "XDG_RUNTIME_DIR=$WORK/$Label-run" \
    "TMPDIR=$WORK/$Label-run" "DBUS_SESSION_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS" "$@" >"$WORK/$Label.log" 2>&1 &
  P=$!
  sleep 30
  Out=$(perf stat -e task-clock,context-switches -p "$P" -- sleep 60 2>&1)
  printf '%s task_clock_ms=%s ctxsw=%s\n' "$Label" \
    "$(awk '/task-clock/{print $1}' <<<"$Out")" "$(awk '/context-switches/{print $1}' <<<"$Out")"
  kill "$P" 2>/dev/null
  wait "$P" 2>/dev/null
}

# Movanto's first start (health notice, settings file) is not measured.
mkdir -p "$WORK/movanto" && mkdir -m 700 -p "$WORK/movanto-run"
env -i "PATH=$PATH" "HOME=$WORK/movanto" "DISPLAY=$DISPLAY" "XDG_RUNTIME_DIR=$WORK/movanto-run" \
  "TMPDIR=$WORK/movanto-run" "DBUS_SESSION_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS" "$MOVANTO" >/dev/null 2>&1 &
P=$!
sleep 5
kill "$P"; wait "$P"
if ((TRAY)); then
  INI=$WORK/movanto/.config/Brenholt/Movanto/Settings.ini
  { printf '\xff\xfe'
    iconv -f UTF-16 -t UTF-8 "$INI" | sed 's/^ShowWindowAtStart=.*//' |
      sed 's/^\[Settings\]\r*$/[Settings]\r\nShowWindowAtStart=0\r/' | iconv -f UTF-8 -t UTF-16LE
  } >"$INI.new" && mv "$INI.new" "$INI"
fi
measure movanto "$MOVANTO"
for Peer in "${PEERS[@]}"; do
  command -v "$Peer" >/dev/null && measure "$Peer" "$Peer"
done
