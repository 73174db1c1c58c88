#!/usr/bin/env bash
# CPU time per idle minute measured exactly (perf's task-clock, not the
# 10 ms ticks of /proc), context switches and wakeups, of one or more Movanto
# builds and the peers side by side. Each program runs on a private Xvfb and
# session bus with a HOME of its own; the programs of one round run at the
# same time, so that the machine's load meets them alike, and each is
# measured SETTLE seconds after its start (default 30) over 60 s. Movanto
# writes the working time into its statistics file once a minute, the first
# time (opening the file) a minute after its start: --settle 90 leaves that
# out and measures the steady state. After ROUNDS rounds (the start
# order turned round every other one): median, lowest and highest figure
# per program. With --tray, every program runs beside an XEmbed tray
# (trayer), Movanto hidden in it with "show this window at start" off, as it
# runs all day.
# Wakeups: the voluntary context switches of all the program's threads over
# the minute (each one a sleep that ended), from /proc.
# Usage: bench/idle_cpu.sh [--tray] [--rounds N] [--settle S] [--no-peers] [[LABEL=]MOVANTO...] [PEER...]
#   MOVANTO  path of a Movanto program (anything with a slash); LABEL names
#            it in the table (default movanto, movanto2, ...); default
#            build-release/movanto
#   PEER     workrave, rsibreak, safeeyes (default: all three, those
#            installed; --no-peers: none)
#   ROUNDS   default 3
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/tools/xsession.sh"
SETTLE=${MVT_IDLE_SETTLE:-30}
SPAN=60

# ---------------------------------------------------------------- one program
# --one LABEL TRAY KIND PROGRAM: measures one program in a desktop of its own
# and prints "LABEL task_clock_ms=.. ctxsw=.. wakeups=..".
if [ "${1:-}" = --one ]; then
  LABEL=$2 TRAY=$3 KIND=$4 PROGRAM=$5
  mvt_on_private_bus "$0" "$@"
  mvt_session_init "idlecpu-$LABEL"
  mvt_start_xvfb 1920x1080
  ((TRAY)) && mvt_start_trayer
  H=$WORK/home
  mkdir -p "$H/.config" && mkdir -m 700 -p "$WORK/run"
  ENV=("PATH=$PATH" "HOME=$H" "LANG=C.UTF-8" "DISPLAY=$DISPLAY" "XDG_RUNTIME_DIR=$WORK/run" "TMPDIR=$WORK/run"
    "DBUS_SESSION_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS" "FONTCONFIG_FILE=$FONTCONFIG_FILE")
  [ "$PROGRAM" = rsibreak ] &&
    printf '[General]\ndont_show_welcome_again_for_001=4\n' >"$H/.config/rsibreak.kmessagebox"
  if [ "$KIND" = movanto ]; then
    # The first start (health notice, settings file) is not measured.
    env -i "${ENV[@]}" "$PROGRAM" >/dev/null 2>&1 &
    P=$!
    sleep 5
    kill "$P"
    wait "$P"
    if ((TRAY)); then
      INI=$H/.config/Brenholt/Movanto/Settings.ini
      { printf '\xff\xfe'
        iconv -f UTF-16 -t UTF-8 "$INI" | sed 's/^ShowWindowAtStart=.*//' |
          sed 's/^\[Settings\]\r*$/[Settings]\r\nShowWindowAtStart=0\r/' | iconv -f UTF-8 -t UTF-16LE
      } >"$INI.new" && mv "$INI.new" "$INI"
    fi
  fi
  env -i "${ENV[@]}" "$PROGRAM" >"$WORK/program.log" 2>&1 &
  P=$!
  PIDS+=($P)
  sleep "$SETTLE"
  kill -0 "$P" 2>/dev/null || mvt_fail "$LABEL ended: $(tail -3 "$WORK/program.log")"
  # Voluntary context switches of all threads.
  voluntary() { cat /proc/"$P"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches:/{n+=$2} END{print n+0}'; }
  V0=$(voluntary)
  Out=$(perf stat -x, -e task-clock,context-switches -p "$P" -- sleep "$SPAN" 2>&1)
  V1=$(voluntary)
  printf '%s task_clock_ms=%s ctxsw=%s wakeups=%s threads=%s\n' "$LABEL" \
    "$(awk -F, '$3 ~ /task-clock/{printf "%.1f", $1}' <<<"$Out")" \
    "$(awk -F, '$3 ~ /context-switches/{print $1}' <<<"$Out")" "$((V1 - V0))" \
    "$(ls /proc/"$P"/task | wc -l)"
  exit 0
fi

# ---------------------------------------------------------------- the rounds
MVT_MISSING_RC=1 mvt_require Xvfb perf dbus-run-session xwininfo iconv
TRAY=0 ROUNDS=3 NOPEERS=0
LABELS=() PROGRAMS=() KINDS=()
while (($#)); do
  case $1 in
    --tray) TRAY=1 ;;
    --rounds) ROUNDS=$2; shift ;;
    --settle) SETTLE=$2; export MVT_IDLE_SETTLE=$2; shift ;;
    --no-peers) NOPEERS=1 ;;
    */*)
      if [[ $1 == *=* ]]; then L=${1%%=*} Prog=${1#*=}; else L="" Prog=$1; fi
      N=$(grep -c . <<<"$(printf '%s\n' "${KINDS[@]}" | grep -x movanto)")
      [ -n "$L" ] || { ((N)) && L=movanto$((N + 1)) || L=movanto; }
      [ -x "$Prog" ] || { echo "not a program: $Prog" >&2; exit 1; }
      LABELS+=("$L") PROGRAMS+=("$(readlink -f "$Prog")") KINDS+=(movanto) ;;
    *) LABELS+=("$1") PROGRAMS+=("$1") KINDS+=(peer) ;;
  esac
  shift
done
if ! printf '%s\n' "${KINDS[@]}" | grep -qx movanto; then
  LABELS=(movanto "${LABELS[@]}") PROGRAMS=("$ROOT/build-release/movanto" "${PROGRAMS[@]}")
  KINDS=(movanto "${KINDS[@]}")
fi
if ! ((NOPEERS)) && ! printf '%s\n' "${KINDS[@]}" | grep -qx peer; then
  for Peer in workrave rsibreak safeeyes; do LABELS+=("$Peer") PROGRAMS+=("$Peer") KINDS+=(peer); done
fi
ORDER=()
for I in "${!LABELS[@]}"; do
  if [ "${KINDS[$I]}" = peer ] && ! command -v "${PROGRAMS[$I]}" >/dev/null; then
    echo "${LABELS[$I]}: not installed"
    continue
  fi
  ORDER+=("$I")
done

RESULTS=$(mktemp /tmp/mvt-idlecpu-results.XXXXXX)
trap 'rm -f "$RESULTS"' EXIT
for ((R = 1; R <= ROUNDS; R++)); do
  THIS=("${ORDER[@]}")
  if ((R % 2 == 0)); then
    THIS=()
    for ((K = ${#ORDER[@]} - 1; K >= 0; K--)); do THIS+=("${ORDER[$K]}"); done
  fi
  Jobs=()
  Slot=0
  for I in "${THIS[@]}"; do
    # Each desktop looks for a display of its own range; the starts are a
    # few seconds apart.
    MVT_DISPLAY_FROM=$((120 + 20 * Slot)) MVT_ON_PRIVATE_BUS="" \
      bash "$0" --one "${LABELS[$I]}" "$TRAY" "${KINDS[$I]}" "${PROGRAMS[$I]}" >"$RESULTS.$I" 2>&1 &
    Jobs+=($!)
    Slot=$((Slot + 1))
    sleep 3
  done
  wait "${Jobs[@]}"
  for I in "${THIS[@]}"; do
    Line=$(grep -E "^${LABELS[$I]} task_clock_ms=" "$RESULTS.$I")
    if [ -n "$Line" ]; then
      echo "round $R: $Line"
      echo "$Line" >>"$RESULTS"
    else
      echo "round $R: ${LABELS[$I]} failed: $(tail -3 "$RESULTS.$I")"
    fi
    rm -f "$RESULTS.$I"
  done
done

# Median, lowest and highest per program.
echo
printf '%-12s %26s %22s %22s\n' program "task-clock ms/min" "context switches" "wakeups"
for I in "${ORDER[@]}"; do
  L=${LABELS[$I]}
  stat() {
    grep -E "^$L " "$RESULTS" | sed -n "s/.* $1=\([0-9.]*\).*/\1/p" | sort -g |
      awk '{v[NR]=$1} END{if (!NR) {print "-"; exit}
        m = NR % 2 ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2
        printf "%.1f (%s-%s)", m, v[1], v[NR]}'
  }
  printf '%-12s %26s %22s %22s\n' "$L" "$(stat task_clock_ms)" "$(stat ctxsw)" "$(stat wakeups)"
done
echo "($ROUNDS rounds, ${SPAN} s each ${SETTLE} s after the start; median (lowest-highest))"
