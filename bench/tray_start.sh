#!/usr/bin/env bash
# Time from starting Movanto to its icon docked in an XEmbed tray (trayer),
# on a private Xvfb and session bus with a HOME of its own. The first start
# (health notice, settings file) is not counted; then RUNS warm starts with
# "show this window at start" off, each ended with SIGTERM.
# Usage: bench/tray_start.sh [MOVANTO] [RUNS]   (default build-release/movanto, 5)
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
MOVANTO=$(readlink -f "${1:-$ROOT/build-release/movanto}")
RUNS=${2:-5}
for Tool in Xvfb trayer xwininfo dbus-run-session iconv; do
  command -v "$Tool" >/dev/null || { echo "missing tool: $Tool" >&2; exit 1; }
done
if [ -z "${MVT_TRAY_START_ON_BUS:-}" ]; then
  export MVT_TRAY_START_ON_BUS=1
  exec dbus-run-session -- bash "$0" "$@"
fi

WORK=$(mktemp -d /tmp/mvt-traystart.XXXXXX)
PIDS=()
cleanup() {
  local P
  for P in "${PIDS[@]}"; do kill "$P" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
for N in $(seq 160 260); do
  [ -e "/tmp/.X$N-lock" ] || [ -e "/tmp/.X11-unix/X$N" ] || { DISP=$N; break; }
done
Xvfb ":$DISP" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
PIDS+=($!)
export DISPLAY=":$DISP"
for I in $(seq 100); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done
trayer --edge bottom --align right --widthtype request --height 32 >/dev/null 2>&1 &
PIDS+=($!)
for I in $(seq 100); do xwininfo -root -tree | grep -q '"panel"' && break; sleep 0.1; done
PANEL=$(xwininfo -root -tree | awk '/"panel"/{print $1; exit}')
mkdir -p "$WORK/home" && mkdir -m 700 "$WORK/run"
ENV=("PATH=$PATH" "HOME=$WORK/home" "LANG=C.UTF-8" "DISPLAY=$DISPLAY" "XDG_RUNTIME_DIR=$WORK/run"
  "TMPDIR=$WORK" "DBUS_SESSION_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS" "QT_QPA_PLATFORM=xcb")
docked() { xwininfo -tree -id "$PANEL" 2>/dev/null | grep -q '("movanto" "Movanto")'; }

# First start: creates the settings; then the window stays hidden at start.
env -i "${ENV[@]}" "$MOVANTO" >/dev/null 2>&1 &
P=$!
sleep 3
kill -TERM "$P"; wait "$P"
INI=$WORK/home/.config/Brenholt/Movanto/Settings.ini
{ printf '\xff\xfe'
  iconv -f UTF-16 -t UTF-8 "$INI" | sed 's/^ShowWindowAtStart=.*//' |
    sed 's/^\[Settings\]\r*$/[Settings]\r\nShowWindowAtStart=0\r/' | iconv -f UTF-8 -t UTF-16LE
} >"$INI.new" && mv "$INI.new" "$INI"

for ((R = 1; R <= RUNS; R++)); do
  T0=$EPOCHREALTIME
  env -i "${ENV[@]}" "$MOVANTO" >/dev/null 2>&1 &
  P=$!
  T1=""
  for ((I = 0; I < 2000; I++)); do docked && { T1=$EPOCHREALTIME; break; }; sleep 0.005; done
  [ -n "$T1" ] || { echo "run $R: the icon did not dock within 20 s"; exit 1; }
  echo "run $R: icon docked after $(awk -v a="$T0" -v b="$T1" 'BEGIN{printf "%.0f", (b - a) * 1000}') ms"
  sleep 1
  kill -TERM "$P"; wait "$P"
  for I in $(seq 50); do docked || break; sleep 0.1; done
done
