#!/usr/bin/env bash
# End-to-end check of the installation: installs the build into a temporary
# prefix, validates the desktop files, starts the installed program on a
# private X server with a fresh HOME, checks that it works from its installed
# program folder, ends it with SIGTERM, and uninstalls again.
#
# Usage: test_install.sh <build folder>   (run inside dbus-run-session)
set -uo pipefail

BUILD=$(cd "$1" && pwd)
WAIT_START=${MVT_TEST_WAIT_START:-180}   # seconds; generous for a loaded machine
WAIT_END=${MVT_TEST_WAIT_END:-90}

FAILURES=0
fail() { echo "FAIL: $*" >&2; FAILURES=$((FAILURES + 1)); }
SECTION_FAILURES=0
# Reports a section as passed only when it added no failure.
ok() { ((FAILURES == SECTION_FAILURES)) && echo "ok: $*"; SECTION_FAILURES=$FAILURES; }
die() { echo "FAIL: $*" >&2; exit 1; }

TMP=$(mktemp -d "${TMPDIR:-/tmp}/mvt-install.XXXXXX")
PREFIX=$TMP/usr
PROGDIR=$PREFIX/lib/movanto
AUTOSTART=$TMP/etc/xdg/autostart
APP_ID=example.brenholt.movanto
XVFB_PID=
WATCH_PID=
APP_PID=
MANIFEST=$BUILD/install_manifest.txt
MANIFEST_SAVED=

stop_pid() { # pid: SIGTERM, a short grace, then SIGKILL
  local pid=$1 i
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || return 0
  kill -TERM "$pid" 2>/dev/null
  for ((i = 0; i < 50; i++)); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}
cleanup() {
  stop_pid "$APP_PID"
  stop_pid "$WATCH_PID"
  stop_pid "$XVFB_PID"
  # The installation rewrote the build folder's manifest: put back the one of
  # the installation made before this test, if any.
  if [ -n "$MANIFEST_SAVED" ]; then mv -f "$MANIFEST_SAVED" "$MANIFEST"; else rm -f "$MANIFEST"; fi
  rm -rf "$TMP"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
if [ -f "$MANIFEST" ]; then
  MANIFEST_SAVED=$TMP/install_manifest.saved
  cp -p "$MANIFEST" "$MANIFEST_SAVED"
fi

# --- install ---------------------------------------------------------------
MVT_AUTOSTART_DIR=$AUTOSTART cmake --install "$BUILD" --prefix "$PREFIX" >"$TMP/install.log" 2>&1 ||
  { cat "$TMP/install.log"; die "cmake --install"; }
ok "installed into $PREFIX"

for f in "$PROGDIR/movanto" "$PROGDIR/libmpegdll.so" "$PROGDIR/Data/Prompter/1.wav" "$PROGDIR/Hilfe/index.html" \
  "$PREFIX"/share/icons/hicolor/{16x16,22x22,24x24,32x32,48x48,64x64,256x256}/apps/movanto.png \
  "$PREFIX/share/icons/hicolor/scalable/apps/movanto.svg" "$PREFIX/share/man/de/man1/movanto.1.gz" \
  "$PREFIX/share/doc/movanto/copyright" "$PREFIX/share/doc/movanto/changelog.gz"; do
  [ -f "$f" ] || fail "missing $f"
done
[ ! -e "$PREFIX/share/man/man1/movanto.1.gz" ] || fail "the German manual page is in the English folder"
[ -x "$PROGDIR/movanto" ] || fail "program not executable"
# Every library the build puts beside the program is installed beside it.
for so in "$BUILD"/*.so; do
  [ -e "$so" ] || continue
  [ -f "$PROGDIR/${so##*/}" ] || fail "${so##*/} is in the build's program folder but was not installed"
done
[ "$(readlink "$PREFIX/bin/movanto")" = ../lib/movanto/movanto ] || fail "bin/movanto is not the relative link"
[ "$(readlink -f "$PREFIX/bin/movanto")" = "$(readlink -f "$PROGDIR/movanto")" ] || fail "bin/movanto does not resolve"
nm -D --defined-only "$PROGDIR/libmpegdll.so" | grep -qw Play || fail "libmpegdll.so exports no Play"
# Users only read the program folder.
writable=$(find "$PREFIX" "$AUTOSTART" -perm /022 ! -type l)
[ -z "$writable" ] || fail "writable for group or others: $writable"
! find "$PROGDIR" -name .keep | grep -q . || fail "placeholder files installed"

# --- desktop files ---------------------------------------------------------
MENU=$PREFIX/share/applications/$APP_ID.desktop
AUTO=$AUTOSTART/$APP_ID.desktop
META=$PREFIX/share/metainfo/$APP_ID.metainfo.xml
for f in "$MENU" "$AUTO"; do
  if [ -f "$f" ]; then
    desktop-file-validate "$f" || fail "desktop-file-validate $f"
    grep -qx "Exec=$PREFIX/bin/movanto" "$f" || fail "$f does not start $PREFIX/bin/movanto"
    grep -qx "Icon=movanto" "$f" || fail "$f has no Icon=movanto"
    grep -qx "StartupWMClass=Movanto" "$f" || fail "$f has no StartupWMClass (docks group the window under it)"
  else
    fail "missing $f"
  fi
done
grep -qx "X-GNOME-Autostart-enabled=true" "$AUTO" || fail "autostart entry not enabled"
grep -q '^Name\[de\]=\|^Comment\[de\]=' "$MENU" || fail "menu entry has no German texts"
if [ -f "$META" ]; then
  appstreamcli validate --no-net "$META" || fail "appstreamcli validate"
  grep -q "<launchable type=\"desktop-id\">$APP_ID.desktop</launchable>" "$META" || fail "metainfo launches something else"
else
  fail "missing $META"
fi
ok "desktop files checked"

# --- start the installed program -------------------------------------------
# A rights file in the program folder, as an administrator would place it.
printf '[Rights]\r\nOnlineUpdate=0\r\n' >"$PROGDIR/SettingsA.ini"

export HOME=$TMP/home XDG_RUNTIME_DIR=$TMP/run
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME QT_QPA_PLATFORM WAYLAND_DISPLAY
SETTINGS=$HOME/.config/Brenholt/Movanto/Settings.ini

# Every file the program opens in the installed tree.
inotifywait -m -r -e open --format '%w%f' -o "$TMP/opened.txt" "$PREFIX/lib" 2>"$TMP/watch.log" &
WATCH_PID=$!
for ((i = 0; i < WAIT_START * 10; i++)); do
  grep -q "Watches established" "$TMP/watch.log" && break
  kill -0 "$WATCH_PID" 2>/dev/null || { cat "$TMP/watch.log"; die "inotifywait ended"; }
  sleep 0.1
done

Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp 9>"$TMP/display" 2>"$TMP/xvfb.log" &
XVFB_PID=$!
for ((i = 0; i < WAIT_START * 10; i++)); do
  [ -s "$TMP/display" ] && break
  kill -0 "$XVFB_PID" 2>/dev/null || { cat "$TMP/xvfb.log"; die "Xvfb ended"; }
  sleep 0.1
done
[ -s "$TMP/display" ] || die "Xvfb did not start"
export DISPLAY=:$(head -n1 "$TMP/display")

cd "$HOME" || die "cd $HOME"
"$PREFIX/bin/movanto" >"$TMP/app.log" 2>&1 &
APP_PID=$!

# Started when its main window is up (no notification area here, so it shows).
started=
for ((i = 0; i < WAIT_START * 2; i++)); do
  kill -0 "$APP_PID" 2>/dev/null || break
  if xdotool search --onlyvisible --name '^Movanto 3\.5' >/dev/null 2>&1; then started=1; break; fi
  sleep 0.5
done
[ -n "$started" ] || { cat "$TMP/app.log"; die "the installed program showed no main window within ${WAIT_START}s"; }
ok "main window shown"

[ "$(readlink "/proc/$APP_PID/exe")" = "$(readlink -f "$PROGDIR/movanto")" ] ||
  fail "running $(readlink "/proc/$APP_PID/exe"), not the installed program"

kill -TERM "$APP_PID"
status=
for ((i = 0; i < WAIT_END * 10; i++)); do
  if ! kill -0 "$APP_PID" 2>/dev/null; then
    wait "$APP_PID"
    status=$?
    break
  fi
  sleep 0.1
done
[ -n "$status" ] || die "the program did not end within ${WAIT_END}s of SIGTERM"
APP_PID=
[ "$status" = 0 ] || { cat "$TMP/app.log"; fail "exit status $status after SIGTERM"; }
[ -f "$SETTINGS" ] || fail "no settings file $SETTINGS"
sleep 0.5 # let inotifywait write out the last events
stop_pid "$WATCH_PID"
WATCH_PID=

# It read its content and the rights file from the installed program folder.
opened() { grep -c "^$PROGDIR/$1" "$TMP/opened.txt"; }
[ "$(opened 'Data/Activepause/.*\.ini$')" -gt 0 ] || fail "no active-pause descriptor read from $PROGDIR/Data"
[ "$(opened 'Data/Eyerelaxing/.*\.ini$')" -gt 0 ] || fail "no eye-relaxing descriptor read from $PROGDIR/Data"
[ "$(opened 'Data/Images/')" -gt 0 ] || fail "no image read from $PROGDIR/Data/Images"
[ "$(opened 'SettingsA\.ini$')" -gt 0 ] || fail "rights file in $PROGDIR not read"
ok "program folder $PROGDIR used"

# --- uninstall -------------------------------------------------------------
cmake --build "$BUILD" --target uninstall >"$TMP/uninstall.log" 2>&1 || { cat "$TMP/uninstall.log"; fail "uninstall"; }
# Only the administrator's own file stays.
left=$(find "$PREFIX" "$TMP/etc" \( -type f -o -type l \) ! -path "$PROGDIR/SettingsA.ini")
[ -z "$left" ] || fail "left after uninstall: $left"
[ -f "$PROGDIR/SettingsA.ini" ] || fail "uninstall removed the administrator's rights file"
ok "uninstalled"

((FAILURES == 0)) || exit 1
echo "All installation checks passed."
