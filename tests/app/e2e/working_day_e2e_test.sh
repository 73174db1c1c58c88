#!/usr/bin/env bash
# Breaks that fit a working day, on a real X server with a window manager
# (openbox), a StatusNotifierItem host, a notification daemon (dunst) and a
# private D-Bus session, the whole program with a fresh HOME:
#  - pause: the tray menu's "Pausieren" -> "30 Minuten" stores the pause's
#    end at once and the tray tooltip says "pausiert bis HH:MM"; "Fortsetzen"
#    ends it;
#  - call (with PROBE, the scheduler with the program's microphone watch, on a
#    private PulseAudio with a null sink and a virtual source): a due break
#    waits while parecord records ("wartet (Anruf)") and the prompter comes
#    within 5 s after parecord ends;
#  - music: a stand-in media player that plays is paused while a Redizarud
#    with music runs (started from the tray menu) and plays again after it.
# Usage: working_day_e2e_test.sh PROGRAM [PROBE]   (exit 77 = skipped: a tool is missing)
set -uo pipefail

PROGRAM=$(readlink -f "$1")
PROBE=${2:-}
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../../tools/xsession.sh"
mvt_require Xvfb openbox dunst dbus-run-session dbus-send xdotool iconv
/usr/bin/python3 -c 'import dbus, gi' 2>/dev/null || { echo "skipped: python3-dbus or python3-gi missing"; exit 77; }
if [ -n "$PROBE" ]; then mvt_require pulseaudio parecord; fi
mvt_on_private_bus "$0" "$@"
mvt_session_init workday

mvt_steps
helper() { /usr/bin/python3 "$HERE/working_day_helper.py" "$@"; }

# ---------------------------------------------------------------- program copy
mvt_program_copy "$PROGRAM"
ini_text() { iconv -f UTF-16 -t UTF-8 "$INI" 2>/dev/null | tr -d '\r'; }
ini_value() {  # ini_value SECTION KEY
  ini_text | awk -v S="[$1]" -v K="$2" '$0 == S {on = 1; next} /^\[/ {on = 0} on && index($0, K "=") == 1 {
    print substr($0, length(K) + 2); exit }'
}

# ---------------------------------------------------------------- desktop
step "starting the desktop"
mvt_start_xvfb 1280x1024
mvt_start_openbox
mvt_start_dunst
/usr/bin/python3 "$HERE/sni_watcher.py" "$WORK/items.txt" >"$WORK/sni.log" 2>&1 &
PIDS+=($!)
wait_for 30 dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
  org.freedesktop.DBus.Peer.Ping || fail "the stand-in StatusNotifierWatcher did not start"

PROG_ENV=(
  "PATH=$PATH" "HOME=$HOME_DIR" "USER=$(id -un)" "LANG=C.UTF-8" "DISPLAY=$DISPLAY"
  "XDG_CONFIG_HOME=$HOME_DIR/.config" "XDG_DATA_HOME=$HOME_DIR/.local/share" "XDG_CACHE_HOME=$HOME_DIR/.cache"
  "XDG_RUNTIME_DIR=$WORK/run" "TMPDIR=$WORK/tmp" "XDG_SESSION_TYPE=x11" "QT_QPA_PLATFORM=xcb"
  "DBUS_SESSION_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS" "FONTCONFIG_FILE=$FONTCONFIG_FILE"
)
env -i "${PROG_ENV[@]}" "$EXE" >"$WORK/movanto.log" 2>&1 &
MOVANTO=$!
PIDS+=($MOVANTO)
wait_for 60 xdotool search --onlyvisible --name '^Movanto 3\.5$' || fail "the main window did not appear"
wait_for 30 xdotool search --onlyvisible --name '^Movanto$' || fail "no health notice on the first start"
NOTICE=$(xdotool search --onlyvisible --name '^Movanto$' | head -1)
xdotool windowactivate --sync "$NOTICE" >/dev/null 2>&1
xdotool key Return
wait_for 30 bash -c "! xdotool search --onlyvisible --name '^Movanto\$' >/dev/null" || fail "the health notice did not close"
wait_for 30 test -s "$WORK/items.txt" || fail "no StatusNotifierItem registered"
MVT_SNI_SERVICE=$(awk '{print $1; exit}' "$WORK/items.txt")
export MVT_SNI_SERVICE

# ---------------------------------------------------------------- pause
step "pause for 30 minutes from the tray menu"
helper click Pausieren "30 Minuten" || { cat "$WORK/items.txt"; dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.ListNames; fail "could not click Pausieren / 30 Minuten"; }
paused_stored() { [ -n "$(ini_value Settings PausedUntil)" ]; }
tooltip_says() { helper tooltip | grep -q "$1"; }
wait_for 10 paused_stored || fail "PausedUntil was not stored"
UNTIL=$(ini_value Settings PausedUntil)
END=$(date -d "$UNTIL" +%s) || fail "PausedUntil is no time: $UNTIL"
LEFT=$((END - $(date +%s)))
[ "$LEFT" -gt 1700 ] && [ "$LEFT" -le 1800 ] || fail "the pause ends in $LEFT s, not in 30 minutes ($UNTIL)"
HHMM=$(date -d "$UNTIL" +%H:%M)
wait_for 10 tooltip_says "pausiert bis $HHMM" ||
  fail "the tray tooltip does not say 'pausiert bis $HHMM': $(helper tooltip)"
echo "ok: paused until $HHMM"

step "Fortsetzen ends the pause"
helper click Pausieren Fortsetzen || fail "could not click Pausieren / Fortsetzen"
wait_for 10 eval '! paused_stored' || fail "PausedUntil stayed: $(ini_value Settings PausedUntil)"
wait_for 10 eval '! tooltip_says pausiert' ||
  fail "the tray tooltip still says paused: $(helper tooltip)"
echo "ok: resumed"

# ---------------------------------------------------------------- call
if [ -n "$PROBE" ]; then
step "a due break waits for a call"
export PULSE_RUNTIME_PATH=$WORK/pulse PULSE_SERVER=unix:$WORK/pulse/native PULSE_STATE_PATH=$WORK/pulse
mkdir -m 700 -p "$WORK/pulse"
cat >"$WORK/pulse.pa" <<PA
load-module module-native-protocol-unix socket=$WORK/pulse/native auth-anonymous=1
load-module module-null-sink sink_name=lautsprecher
load-module module-virtual-source source_name=mikrofon master=lautsprecher.monitor
set-default-source mikrofon
PA
HOME=$WORK/pulse pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes \
  -F "$WORK/pulse.pa" >"$WORK/pulseaudio.log" 2>&1 &
PULSE=$!
PIDS+=($PULSE)
wait_for 15 pactl info || fail "the private sound server did not start"
parecord -d mikrofon "$WORK/call.wav" >"$WORK/parecord.log" 2>&1 &
CALL=$!
PIDS+=($CALL)
wait_for 10 bash -c "pactl list short source-outputs | grep -q protocol-native" || fail "parecord does not record"
QT_QPA_PLATFORM=xcb LANG=de_DE.UTF-8 "$PROBE" countdown 2 mic >"$WORK/call.log" 2>&1 &
COUNTDOWN=$!
PIDS+=($COUNTDOWN)
wait_for 15 grep -q 'wartet (Anruf)' "$WORK/call.log" || fail "the prompter did not wait for the call"
sleep 6
grep -q prompter "$WORK/call.log" && fail "the prompter came during the call"
kill "$CALL"
wait "$CALL" 2>/dev/null
ENDED=$(date +%s%N)
wait_for 5 grep -q prompter "$WORK/call.log" || fail "no prompter within 5 s after the call ended"
echo "ok: the prompter waited for the call and came $((($(date +%s%N) - ENDED) / 1000000)) ms after it"
wait "$COUNTDOWN" || true
kill "$PULSE" 2>/dev/null
unset PULSE_SERVER PULSE_RUNTIME_PATH PULSE_STATE_PATH
fi

# ---------------------------------------------------------------- music
step "a Redizarud with music pauses the media player"
helper player "$WORK/player.txt" >"$WORK/player.log" 2>&1 &
PIDS+=($!)
wait_for 10 dbus-send --session --print-reply --dest=org.mpris.MediaPlayer2.standin /org/mpris/MediaPlayer2 \
  org.freedesktop.DBus.Peer.Ping || fail "the stand-in player did not start"
helper click "Redizarud starten" || fail "could not click Redizarud starten"
wait_for 30 xdotool search --onlyvisible --name '^Movanto$' || fail "the exercise window did not appear"
wait_for 15 grep -qx Pause "$WORK/player.txt" || fail "the player was not paused"
grep -qx Play "$WORK/player.txt" && fail "the player played again during the exercise"
EXERCISE=$(xdotool search --onlyvisible --name '^Movanto$' | head -1)
xdotool windowactivate --sync "$EXERCISE" >/dev/null 2>&1
xdotool key Escape
wait_for 30 bash -c "! xdotool search --onlyvisible --name '^Movanto\$' >/dev/null" || fail "Escape did not close the exercise"
wait_for 15 grep -qx Play "$WORK/player.txt" || fail "the player was not resumed after the exercise"
[ "$(cat "$WORK/player.txt" | tr '\n' ' ')" = "Pause Play " ] || fail "player calls: $(cat "$WORK/player.txt")"
echo "ok: the player was paused and resumed"
kill -TERM "$MOVANTO"
wait_for 30 bash -c "! kill -0 $MOVANTO 2>/dev/null" || fail "SIGTERM did not end the program"
echo PASS

