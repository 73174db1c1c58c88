#!/usr/bin/env bash
# Measures Movanto and the other break reminders of the distribution side by
# side with measure.sh (start-up, memory 30 s after start, CPU over an idle
# minute), one after another in the same run, since these machines are noisy.
# Movanto is measured on its second start, with the first start's settings.
# Usage: bench/peers.sh [MOVANTO] [PEER...]
#   MOVANTO   the program of a Release build (default build-release/movanto)
#   PEER      workrave, rsibreak, safeeyes (default: all three)
# MEASURE=path/to/measure.sh overrides where the harness is looked up.
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
MEASURE=${MEASURE:-$ROOT/../../shared/bench/peers/measure.sh}
[ -x "$MEASURE" ] || MEASURE=/work/shared/bench/peers/measure.sh
[ -x "$MEASURE" ] || { echo "measure.sh not found; set MEASURE" >&2; exit 1; }
MOVANTO=$(readlink -f "${1:-$ROOT/build-release/movanto}")
shift || true
PEERS=("$@")
((${#PEERS[@]})) || PEERS=(workrave rsibreak safeeyes)

HOMES=$(mktemp -d /tmp/mvt-peers.XXXXXX)
trap 'rm -rf "$HOMES"' EXIT
# RSIBreak greets on every start unless told otherwise.
mkdir -p "$HOMES/rsibreak/.config"
printf '[General]\ndont_show_welcome_again_for_001=4\n' >"$HOMES/rsibreak/.config/rsibreak.kmessagebox"

"$MEASURE" -l movanto-first --home "$HOMES/movanto" --samples 5 --idle-start 5 --idle 1 -- "$MOVANTO" >/dev/null
"$MEASURE" -l movanto --home "$HOMES/movanto" -- "$MOVANTO"

# Movanto as it runs all day: hidden in a tray (an XEmbed tray started
# outside its process tree; measure.sh counts it among the helpers), with
# "show this window at start" off. No window of Movanto is mapped, so the
# start-up figure of this run is the moment trayer's panel maps, i.e. the
# icon docked, plus the wait for trayer.
if command -v trayer >/dev/null; then
  INI=$HOMES/movanto/.config/Brenholt/Movanto/Settings.ini
  { printf '\xff\xfe'
    iconv -f UTF-16 -t UTF-8 "$INI" | sed 's/^ShowWindowAtStart=.*//' |
      sed 's/^\[Settings\]\r*$/[Settings]\r\nShowWindowAtStart=0\r/' | iconv -f UTF-8 -t UTF-16LE
  } >"$INI.new" && mv "$INI.new" "$INI"
  cat >"$HOMES/with-tray.sh" <<'WRAP'
#!/usr/bin/env bash
setsid -f trayer --edge bottom --align right --widthtype request --height 32 >/dev/null 2>&1
for I in $(seq 100); do xwininfo -root -tree 2>/dev/null | grep -q '"panel"' && break; sleep 0.05; done
exec "$@"
WRAP
  "$MEASURE" -l movanto-tray --home "$HOMES/movanto" -- bash "$HOMES/with-tray.sh" "$MOVANTO"
fi
for P in "${PEERS[@]}"; do
  command -v "$P" >/dev/null || { echo "label=$P status=not_installed"; continue; }
  "$MEASURE" -l "$P" --home "$HOMES/$P" -- "$P"
done
