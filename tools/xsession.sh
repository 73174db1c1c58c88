# A private desktop for the tests and benchmarks that need a real X server:
# sourced, it gives a work folder cleaned up on exit, a wait loop, and starts
# Xvfb, openbox, trayer and dunst on demand. The caller may define fail()
# (used for every failure here; the default prints and exits 1) and
# mvt_on_private_bus re-runs the caller on a session bus of its own.
#
#   . tools/xsession.sh
#   mvt_require Xvfb openbox xdotool        # exit 77 (skipped) when one is missing
#   mvt_on_private_bus "$0" "$@"            # optional: a private D-Bus session
#   mvt_session_init e2e                    # WORK=/tmp/mvt-e2e.XXXXXX, PIDS=()
#   mvt_start_xvfb 1280x1024                # exports DISPLAY
#   mvt_start_openbox; mvt_start_trayer; mvt_start_dunst

# mvt_require TOOL...: skips (exit MVT_MISSING_RC, default 77) when a tool is missing.
mvt_require() {
  local Tool
  for Tool in "$@"; do
    command -v "$Tool" >/dev/null || { echo "skipped: $Tool is not installed"; exit "${MVT_MISSING_RC:-77}"; }
  done
}

# mvt_on_private_bus SCRIPT ARGS...: runs the script again inside dbus-run-session, once.
mvt_on_private_bus() {
  [ -n "${MVT_ON_PRIVATE_BUS:-}" ] && return 0
  export MVT_ON_PRIVATE_BUS=1
  exec dbus-run-session -- bash "$@"
}

mvt_fail() {
  if declare -F fail >/dev/null; then fail "$@"; fi
  echo "FAIL: $*"
  exit 1
}

# mvt_steps: the caller's script goes in named steps: step NAME names the
# one that runs; fail MESSAGE says which failed, with the last lines of every
# log in $WORK and the program's settings file $INI (when there is one).
mvt_steps() {
  STEP="setting up"
  step() { STEP=$*; echo "--- $STEP"; }
  fail() {
    echo "FAIL ($STEP): $*"
    local F
    for F in "$WORK"/*.log; do
      [ -s "$F" ] || continue
      echo "=== $(basename "$F") (last 20 lines)"
      tail -n 20 "$F"
    done
    if [ -n "${INI:-}" ] && [ -f "$INI" ]; then
      echo "=== Settings.ini"
      iconv -f UTF-16 -t UTF-8 "$INI"
    fi
    exit 1
  }
}

# mvt_program_copy PROGRAM: the program folder (the executable with Data/,
# Hilfe/ and its libraries) copied to $WORK/program, so that what a test puts
# beside the program never lands in the build; sets PROG and EXE. A fresh
# HOME for it in $WORK/home: sets HOME_DIR and INI (its settings file).
mvt_program_copy() {
  local Program=$1 Dir Lib
  Dir=$(dirname "$Program")
  PROG=$WORK/program
  mkdir -p "$PROG"
  cp "$Program" "$PROG/" || mvt_fail "cannot copy $Program"
  cp -r "$Dir/Data" "$PROG/" || mvt_fail "no Data/ beside $Program"
  [ -d "$Dir/Hilfe" ] && cp -r "$Dir/Hilfe" "$PROG/"
  for Lib in "$Dir"/*.so "$Dir"/*.so.*; do
    [ -e "$Lib" ] && cp -P "$Lib" "$PROG/"
  done
  EXE=$PROG/$(basename "$Program")
  HOME_DIR=$WORK/home
  INI=$HOME_DIR/.config/Brenholt/Movanto/Settings.ini
  mkdir -p "$HOME_DIR" "$WORK/tmp"
  mkdir -m 700 "$WORK/run"
}

# mvt_session_init NAME: a work folder and the list of started processes,
# ended (TERM, then KILL) and removed on exit; MVT_KEEP=1 keeps the folder.
mvt_session_init() {
  WORK=$(mktemp -d "/tmp/mvt-$1.XXXXXX")
  PIDS=()
  trap mvt_session_cleanup EXIT
  trap 'exit 130' INT TERM HUP
  mvt_pin_default_font
}

# mvt_pin_default_font: the session's fonts are those of a default Debian
# desktop (DejaVu Sans for "Sans Serif"), whatever other fonts this machine
# has for the window tests at other desktop fonts: the tests click at places
# the layout puts there. Exports FONTCONFIG_FILE; programs started with env -i
# need it passed on.
mvt_pin_default_font() {
  cat >"$WORK/fonts.conf" <<'XML'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <selectfont>
    <rejectfont>
      <glob>/usr/share/fonts/truetype/noto/*</glob>
      <glob>/usr/share/fonts/opentype/noto/*</glob>
      <glob>/usr/share/fonts/opentype/cantarell/*</glob>
    </rejectfont>
  </selectfont>
</fontconfig>
XML
  export FONTCONFIG_FILE=$WORK/fonts.conf
}

mvt_session_cleanup() {
  local P
  for P in "${PIDS[@]}"; do kill "$P" 2>/dev/null || true; done
  sleep 0.3
  for P in "${PIDS[@]}"; do kill -0 "$P" 2>/dev/null && kill -KILL "$P" 2>/dev/null || true; done
  wait 2>/dev/null || true
  if [ -n "${MVT_KEEP:-}" ]; then echo "kept: $WORK"; else rm -rf "$WORK"; fi
}

# wait_for SECONDS COMMAND...: polls until COMMAND succeeds.
wait_for() {
  local Limit=$(($1 * 10)) I
  shift
  for ((I = 0; I < Limit; I++)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# mvt_start_xvfb WIDTHxHEIGHT: Xvfb on a free display number above 119 (the low
# numbers are the desktop's; on :0 trayer would not start here), or from
# MVT_DISPLAY_FROM on (sessions started side by side look in ranges of their own).
mvt_start_xvfb() {
  local N Disp=""
  for N in $(seq "${MVT_DISPLAY_FROM:-120}" 400); do
    [ -e "/tmp/.X$N-lock" ] || [ -e "/tmp/.X11-unix/X$N" ] || { Disp=$N; break; }
  done
  [ -n "$Disp" ] || mvt_fail "no free display number"
  Xvfb ":$Disp" -screen 0 "$1x24" -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
  PIDS+=($!)
  export DISPLAY=":$Disp"
  wait_for 30 xwininfo -root || mvt_fail "Xvfb did not start"
}

# A busy machine now and then sees openbox give up on the display at once:
# up to three tries. (xprop answers "not found" with success: look for the window.)
mvt_start_openbox() {
  local Try Pid
  for Try in 1 2 3; do
    openbox --sm-disable >>"$WORK/openbox.log" 2>&1 &
    Pid=$!
    PIDS+=($Pid)
    # Ready when it announces what it supports, not only that it runs.
    wait_for 30 sh -c "kill -0 $Pid 2>/dev/null && xprop -root _NET_SUPPORTED | grep -q _NET_ACTIVE_WINDOW" && return 0
  done
  mvt_fail "openbox did not start"
}

mvt_wm_supports() { xprop -root _NET_SUPPORTED | grep -q "$1"; }

# mvt_start_trayer [OPTIONS...]: an XEmbed tray at the bottom right; TRAYER_WIN
# is its panel (class "trayer", name "panel"), which holds the embedded icons.
mvt_start_trayer() {
  trayer --edge bottom --align right --widthtype request --height 32 "$@" >"$WORK/trayer.log" 2>&1 &
  TRAYER_PID=$!
  PIDS+=($TRAYER_PID)
  wait_for 30 mvt_trayer_panel || mvt_fail "trayer did not start"
  TRAYER_WIN=$(mvt_trayer_panel)
}

mvt_trayer_panel() { xwininfo -root -tree | awk '/"panel"/{print $1; found=1; exit} END{exit !found}'; }

# Asked without starting a daemon through the bus.
mvt_notification_daemon_up() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Notifications | grep -q 'boolean true'
}

mvt_start_dunst() {
  dunst >"$WORK/dunst.log" 2>&1 &
  PIDS+=($!)
  wait_for 30 mvt_notification_daemon_up || mvt_fail "dunst did not take the notification service"
}
