#!/usr/bin/env bash
# Runs a test program against a real Wayland compositor started headless:
#   sway: refuses to run as root, so root starts it as an unprivileged system
#         user (created once, "mvt-wayland"); no outputs or input devices of
#         the machine are used (WLR_BACKENDS=headless, WLR_LIBINPUT_NO_DEVICES).
#   kwin: kwin_wayland --virtual on a private session bus.
# The test program gets the socket's full path in WAYLAND_DISPLAY and in
# MVT_WAYLAND_EXPECT the idle protocols the compositor must offer.
# With MVT_PROGRAM set (the movanto executable), the program itself is
# started there too (offscreen) and must name the compositor's idle protocol
# as its source of away-time.
# Usage: wayland_compositor_test.sh sway|kwin TESTPROGRAM [ARGS...]
# Exit 77 = skipped: the compositor is not installed or cannot run here.
set -uo pipefail
KIND=$1
shift
TEST_PROGRAM=$(readlink -f "$1")
shift

skip() { echo "skipped: $*"; exit 77; }

if [ "$KIND" = kwin ] && [ -z "${MVT_WL_ON_PRIVATE_BUS:-}" ]; then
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
    : >"$WORK/sway.conf"  # no bar, no programs: the bare compositor
    (cd "$WORK" && exec "${AS_USER[@]}" env -i PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$RUNTIME" \
      WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
      sway --config "$WORK/sway.conf" >"$WORK/compositor.log" 2>&1) &
    PID=$!
    EXPECT=kde  # sway 1.7 offers KDE's idle protocol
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
      --no-kactivities --socket mvt-kwin >"$WORK/compositor.log" 2>&1) &
    PID=$!
    EXPECT=ext,kde
    ;;
  *)
    echo "unknown compositor: $KIND"
    exit 2
    ;;
esac

SOCKET=
for _ in $(seq 150); do
  SOCKET=$(find "$RUNTIME" -maxdepth 1 -type s \( -name 'wayland-*' -o -name 'mvt-kwin' \) | head -n 1)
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

WAYLAND_DISPLAY=$SOCKET MVT_WAYLAND_EXPECT=$EXPECT QT_QPA_PLATFORM=offscreen "$TEST_PROGRAM" "$@"
RC=$?
if [ "$RC" -eq 0 ] && [ -n "${MVT_PROGRAM:-}" ]; then
  echo "--- the program on $KIND"
  mkdir -p "$WORK/home" "$WORK/prog-run"
  chmod 700 "$WORK/prog-run"
  env -i PATH=/usr/bin:/bin HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_RUNTIME_DIR="$WORK/prog-run" \
    TMPDIR="$WORK" LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY="$SOCKET" \
    "$MVT_PROGRAM" >/dev/null 2>"$WORK/program.log" &
  PROG_PID=$!
  for _ in $(seq 150); do
    grep -q 'Abwesenheit erkannt' "$WORK/program.log" && break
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
fi
if [ "$RC" -ne 0 ]; then
  echo "=== compositor.log (last 20 lines)"
  tail -n 20 "$WORK/compositor.log"
fi
exit "$RC"
