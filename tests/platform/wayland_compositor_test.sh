#!/usr/bin/env bash
# Runs a test program against a real Wayland compositor started headless:
#   sway: refuses to run as root, so root starts it as an unprivileged system
#         user (created once, "mvt-wayland"); no outputs or input devices of
#         the machine are used (WLR_BACKENDS=headless, WLR_LIBINPUT_NO_DEVICES).
#   kwin: kwin_wayland --virtual on a private session bus.
#   weston: the headless back end.
# Each runs XWayland too. The test program gets the socket's full path in
# WAYLAND_DISPLAY, in MVT_WAYLAND_EXPECT the idle protocols the compositor
# must offer, in MVT_WAYLAND_FULLSCREEN the protocol that tells full screen
# (wlr, plasma or none) and in MVT_XWAYLAND_DISPLAY the compositor's X
# display, where its XWayland runs (MVT_ON_XWAYLAND=1: the test program's
# windows go there too). MVT_WAYLAND_OUTPUTS=N gives the compositor N outputs
# side by side (sway, kwin).
# With MVT_PROGRAM set (the movanto executable), the program itself is
# started there too (offscreen) and must name the compositor's idle protocol
# as its source of away-time.
# Usage: wayland_compositor_test.sh sway|kwin|weston TESTPROGRAM [ARGS...]
# Exit 77 = skipped: the compositor is not installed or cannot run here.
set -uo pipefail
KIND=$1
shift
TEST_PROGRAM=$(readlink -f "$1")
shift

skip() { echo "skipped: $*"; exit 77; }

if [ "$KIND" != sway ] && [ -z "${MVT_WL_ON_PRIVATE_BUS:-}" ]; then
  command -v dbus-run-session >/dev/null || skip "dbus-run-session is not installed"
  export MVT_WL_ON_PRIVATE_BUS=1
  exec dbus-run-session -- bash "$0" "$KIND" "$TEST_PROGRAM" "$@"
fi

WORK=$(mktemp -d /tmp/mvt-wayland.XXXXXX)
chmod 755 "$WORK"
RUNTIME=$WORK/run
mkdir -m 700 "$RUNTIME"
PID=
cleanup() {
  if [ -n "$PID" ]; then
    kill "$PID" 2>/dev/null
    for _ in $(seq 20); do kill -0 "$PID" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$PID" 2>/dev/null
  fi
  wait 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# The X sockets' folder, as an X server running as root makes it: an
# XWayland of the unprivileged user would otherwise make it its own.
if [ "$(id -u)" -eq 0 ] && [ ! -d /tmp/.X11-unix ]; then
  mkdir -p -m 1777 /tmp/.X11-unix
  chmod 1777 /tmp/.X11-unix
fi
X_BEFORE=$(ls /tmp/.X11-unix 2>/dev/null)
case $KIND in
  sway)
    command -v sway >/dev/null || skip "sway is not installed"
    AS_USER=()
    if [ "$(id -u)" -eq 0 ]; then
      id mvt-wayland >/dev/null 2>&1 ||
        useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin mvt-wayland ||
        skip "cannot create the unprivileged user sway needs"
      chown mvt-wayland "$RUNTIME"
      AS_USER=(setpriv --reuid=mvt-wayland --regid="$(id -g mvt-wayland)" --clear-groups)
    fi
    echo "xwayland force" >"$WORK/sway.conf"  # no bar, no programs: the bare compositor, XWayland at once
    (cd "$WORK" && exec "${AS_USER[@]}" env -i PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$RUNTIME" \
      WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman WLR_HEADLESS_OUTPUTS="${MVT_WAYLAND_OUTPUTS:-1}" \
      sway --config "$WORK/sway.conf" >"$WORK/compositor.log" 2>&1) &
    PID=$!
    EXPECT=kde  # sway 1.7 offers KDE's idle protocol
    FULLSCREEN=wlr
    ;;
  kwin)
    command -v kwin_wayland >/dev/null || skip "kwin_wayland is not installed"
    # A copy without the file capability the package gives it: where the
    # sandbox forbids raising capabilities, exec of the original fails. The
    # copy keeps the name, kwin's platform plugin checks it. The tests' fake
    # input is a restricted interface: the permission checks are off.
    mkdir "$WORK/bin"
    cp "$(command -v kwin_wayland)" "$WORK/bin/kwin_wayland"
    (cd "$WORK" && exec env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u DISPLAY XDG_RUNTIME_DIR="$RUNTIME" \
      HOME="$WORK" KWIN_COMPOSE=Q KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 "$WORK/bin/kwin_wayland" --virtual --no-lockscreen --no-global-shortcuts \
      --no-kactivities --xwayland --output-count "${MVT_WAYLAND_OUTPUTS:-1}" --socket mvt-kwin >"$WORK/compositor.log" 2>&1) &
    PID=$!
    EXPECT=ext,kde
    FULLSCREEN=plasma
    ;;
  weston)
    command -v weston >/dev/null || skip "weston is not installed"
    (cd "$WORK" && exec env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u DISPLAY XDG_RUNTIME_DIR="$RUNTIME" HOME="$WORK" \
      weston --backend=headless-backend.so --socket=mvt-weston --xwayland --idle-time=0 >"$WORK/compositor.log" 2>&1) &
    PID=$!
    EXPECT=none
    FULLSCREEN=none
    ;;
  *)
    echo "unknown compositor: $KIND"
    exit 2
    ;;
esac

SOCKET=
for _ in $(seq 150); do
  SOCKET=$(find "$RUNTIME" -maxdepth 1 -type s \( -name 'wayland-*' -o -name 'mvt-kwin' -o -name 'mvt-weston' \) | head -n 1)
  [ -n "$SOCKET" ] && break
  kill -0 "$PID" 2>/dev/null || break
  sleep 0.2
done
if [ -z "$SOCKET" ]; then
  echo "=== compositor.log"
  tail -n 20 "$WORK/compositor.log"
  skip "$KIND did not start here (no Wayland socket after 30 s)"
fi
sleep 0.5  # the globals are announced once the compositor's loop runs
echo "--- $KIND runs, socket $SOCKET"

# The compositor's X display: a new X socket whose lock names the compositor
# (or a child of it), not another test's X server.
XWAYLAND=
for _ in $(seq 50); do
  for X in $(ls /tmp/.X11-unix 2>/dev/null); do
    grep -qx "$X" <<<"$X_BEFORE" && continue
    N=${X#X}
    LOCKPID=$(tr -dc 0-9 <"/tmp/.X$N-lock" 2>/dev/null)
    [ -n "$LOCKPID" ] || continue
    if [ "$LOCKPID" = "$PID" ] || [ "$(ps -o ppid= -p "$LOCKPID" 2>/dev/null | tr -d ' ')" = "$PID" ]; then
      XWAYLAND=:$N
    fi
  done
  [ -n "$XWAYLAND" ] && break
  sleep 0.1
done
# An XWayland of the unprivileged user lets in only that user's clients.
if [ -n "$XWAYLAND" ] && [ "$KIND" = sway ] && [ "$(id -u)" -eq 0 ]; then
  "${AS_USER[@]}" env -i PATH=/usr/bin:/bin DISPLAY="$XWAYLAND" xhost +si:localuser:root >/dev/null
fi
echo "--- XWayland: ${XWAYLAND:-none}"

# With MVT_ON_XWAYLAND=1 the test program's own windows are on XWayland.
QPA=(QT_QPA_PLATFORM=offscreen)
if [ -n "${MVT_ON_XWAYLAND:-}" ]; then
  [ -n "$XWAYLAND" ] || skip "$KIND runs no XWayland here"
  QPA=(QT_QPA_PLATFORM=xcb DISPLAY="$XWAYLAND")
fi
env WAYLAND_DISPLAY="$SOCKET" MVT_WAYLAND_EXPECT=$EXPECT MVT_WAYLAND_FULLSCREEN=$FULLSCREEN MVT_XWAYLAND_DISPLAY="$XWAYLAND" \
  "${QPA[@]}" "$TEST_PROGRAM" "$@"
RC=$?
if [ "$RC" -eq 0 ] && [ -n "${MVT_PROGRAM:-}" ]; then
  echo "--- the program on $KIND"
  mkdir -p "$WORK/home" "$WORK/prog-run"
  chmod 700 "$WORK/prog-run"
  env -i PATH=/usr/bin:/bin HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" \
    XDG_DATA_HOME="$WORK/home/.local/share" XDG_CACHE_HOME="$WORK/home/.cache" XDG_RUNTIME_DIR="$WORK/prog-run" \
    TMPDIR="$WORK" LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY="$SOCKET" \
    "$MVT_PROGRAM" >/dev/null 2>"$WORK/program.log" &
  PROG_PID=$!
  for _ in $(seq 150); do
    grep -q 'Vollbild' "$WORK/program.log" && break
    sleep 0.1
  done
  kill -TERM "$PROG_PID" 2>/dev/null
  wait "$PROG_PID" 2>/dev/null
  WANT="Wayland org_kde_kwin_idle"
  [ "$EXPECT" = ext,kde ] && WANT="Wayland ext-idle-notify-v1"
  if ! grep -qx "movanto: Abwesenheit erkannt über $WANT" "$WORK/program.log"; then
    echo "FAIL: the program did not choose $WANT:"
    cat "$WORK/program.log"
    RC=1
  fi
  WANT="Wayland zwlr_foreign_toplevel_manager_v1"
  [ "$FULLSCREEN" = plasma ] && WANT="Wayland org_kde_plasma_window_management"
  if ! grep -qx "movanto: Vollbild erkannt über $WANT" "$WORK/program.log"; then
    echo "FAIL: the program does not see full screen through $WANT:"
    cat "$WORK/program.log"
    RC=1
  fi
fi
if [ "$RC" -ne 0 ]; then
  echo "=== compositor.log (last 20 lines)"
  tail -n 20 "$WORK/compositor.log"
fi
exit "$RC"
