#!/usr/bin/env bash
# A tray host that starts 10 s after the program on a Wayland session (run by
# tests/platform/wayland_compositor_test.sh sway, on a private session bus):
# the program's own StatusNotifierItem reaches it with the theme's icon name
# and the tooltip, the program natively on Wayland and on XWayland; a host
# that restarts gets it again.
# Usage: late_tray_wayland_test.sh MOVANTO   (exit 77 = skipped)
set -uo pipefail
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
/usr/bin/python3 -c 'import dbus, gi' 2>/dev/null || { echo "skipped: python3-dbus or python3-gi missing"; exit 77; }
WORK=$(mktemp -d)
PIDS=()
cleanup() {
  for P in "${PIDS[@]}"; do kill "$P" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  for F in "$WORK"/*.log "$WORK"/*.txt; do [ -e "$F" ] && { echo "--- $F"; cat "$F"; }; done
  exit 1
}
wait_for() {
  local T=$1
  shift
  for _ in $(seq $((T * 10))); do "$@" && return 0; sleep 0.1; done
  return 1
}
registered() { grep -qE "$1 movanto Movanto 3\.5 - [0-9]{2}:[0-9]{2}:[0-9]{2}\$" "$WORK/items.txt" 2>/dev/null; }

for PLATFORM in wayland xcb; do
  if [ "$PLATFORM" = xcb ] && [ -z "${MVT_XWAYLAND_DISPLAY:-}" ]; then
    echo "skipped: XWayland: the compositor runs none here"
    continue
  fi
  H=$WORK/$PLATFORM
  mkdir -p "$H/home" "$H/run"
  chmod 700 "$H/run"
  : >"$WORK/items.txt"
  env -i PATH=/usr/bin:/bin HOME="$H/home" XDG_RUNTIME_DIR="$H/run" LANG=C.UTF-8 XDG_SESSION_TYPE=wayland \
    WAYLAND_DISPLAY="$WAYLAND_DISPLAY" DISPLAY="${MVT_XWAYLAND_DISPLAY:-}" QT_QPA_PLATFORM=$PLATFORM \
    DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" "$PROGRAM" >/dev/null 2>"$WORK/program-$PLATFORM.log" &
  MOVANTO=$!
  PIDS+=($MOVANTO)
  sleep 10
  kill -0 "$MOVANTO" || fail "$PLATFORM: the program ended"
  /usr/bin/python3 "$HERE/sni_watcher.py" "$WORK/items.txt" >"$WORK/sni.log" 2>&1 &
  WATCHER=$!
  PIDS+=($WATCHER)
  wait_for 15 registered "org.kde.StatusNotifierItem-$MOVANTO-[0-9]+" ||
    fail "$PLATFORM: the host started 10 s later got no icon"
  echo "ok: $PLATFORM: the late host got the icon: $(cat "$WORK/items.txt")"
  kill "$WATCHER"
  wait "$WATCHER" 2>/dev/null
  : >"$WORK/items.txt"
  /usr/bin/python3 "$HERE/sni_watcher.py" "$WORK/items.txt" >"$WORK/sni.log" 2>&1 &
  WATCHER=$!
  PIDS+=($WATCHER)
  wait_for 15 registered "org.kde.StatusNotifierItem-$MOVANTO-[0-9]+" || fail "$PLATFORM: the restarted host got no icon"
  echo "ok: $PLATFORM: the restarted host got it again"
  kill "$WATCHER" "$MOVANTO"
  wait "$WATCHER" "$MOVANTO" 2>/dev/null
  if grep -q 'systemTrayWindowChanged' "$WORK/program-$PLATFORM.log"; then
    fail "$PLATFORM: Qt's tray warning on stderr"
  fi
done
echo PASS
