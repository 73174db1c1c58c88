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
. "$ROOT/tools/xsession.sh"
MVT_MISSING_RC=1 mvt_require Xvfb trayer xwininfo dbus-run-session iconv
mvt_on_private_bus "$0" "$@"
mvt_session_init traystart
mvt_start_xvfb 1280x1024
mvt_start_trayer
PANEL=$TRAYER_WIN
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
