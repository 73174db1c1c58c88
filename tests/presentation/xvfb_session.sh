# Shared by the window tests on a real X server: sourced, it gives a private
# Xvfb display with openbox as window manager, cleaned up on exit.
# Usage: . xvfb_session.sh; start_x_session WIDTHxHEIGHT
# Needs Xvfb, openbox, xdotool and xprop (exit 77 = skipped when missing).
for Tool in Xvfb openbox xdotool xprop; do
  command -v "$Tool" >/dev/null || { echo "skipped: $Tool is not installed"; exit 77; }
done

WORK=$(mktemp -d)
PIDS=()
cleanup() {
  local P
  for P in "${PIDS[@]}"; do kill "$P" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; exit 1; }

# Wait up to ~10 s for a command to succeed.
wait_for() {
  local I
  for I in $(seq 100); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}

# Starts Xvfb on a free display of our own with the given screen size, and openbox.
start_x_session() {
  local N DISP=""
  for N in $(seq 71 199); do
    [ -e "/tmp/.X$N-lock" ] || [ -e "/tmp/.X11-unix/X$N" ] || { DISP=$N; break; }
  done
  Xvfb ":$DISP" -screen 0 "$1x24" -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
  PIDS+=($!)
  export DISPLAY=":$DISP"
  wait_for xdotool getdisplaygeometry || fail "Xvfb did not start"
  openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
  PIDS+=($!)
  wait_for xprop -root _NET_SUPPORTING_WM_CHECK || fail "openbox did not start"
  sleep 0.5
  export QT_QPA_PLATFORM=xcb
}
