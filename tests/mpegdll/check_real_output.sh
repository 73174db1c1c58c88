#!/usr/bin/env bash
# Checks sound through a real audio output by hand (not part of CI): starts a
# private PulseAudio with a null sink, records its monitor while the sound
# component plays a 440 Hz WAV and then an 880 Hz MP3, and while the library
# plays 10 s of the benchmark's MP3, then reports what was recorded.
# Needs the packages pulseaudio and pulseaudio-utils; usage: check_real_output.sh <build folder>
set -euo pipefail
BUILD=$(cd "${1:?build folder}" && pwd)
WORK=$(mktemp -d /tmp/mvt-sound-XXXXXX)
export XDG_RUNTIME_DIR=$WORK HOME=$WORK PULSE_SERVER=unix:$WORK/pulse/native
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
  -L "module-null-sink sink_name=mvt" -L module-native-protocol-unix >"$WORK/pulse.log" 2>&1 &
PA=$!
REC=
cleanup() { [ -n "$REC" ] && kill "$REC" 2>/dev/null; kill "$PA" 2>/dev/null; wait 2>/dev/null; [ -n "${KEEP:-}" ] && echo "kept $WORK" || rm -rf "$WORK"; }
trap cleanup EXIT
for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done

record() {  # record <name> <command...>
  local name=$1; shift
  parec -d mvt.monitor --raw --format=s16le --rate=44100 --channels=2 >"$WORK/$name.raw" &
  REC=$!
  sleep 0.3
  "$@" 2>&1 | grep -v '^ALSA lib' || true
  sleep 0.3
  kill "$REC"; wait "$REC" 2>/dev/null || true; REC=
}
timeline() {  # timeline <name>: loudness and pitch of each quarter second with sound
  local raw=$WORK/$1.raw len t
  len=$(sox -t raw -r 44100 -e signed -b 16 -c 2 "$raw" -n stat 2>&1 | awk '/Length/ {print $3}')
  for t in $(seq 0 0.25 "$len"); do
    sox -t raw -r 44100 -e signed -b 16 -c 2 "$raw" -n remix 1 trim "$t" 0.25 stat 2>&1 |
      awk -v t="$t" '/RMS +amplitude/ {r=$3} /Rough +frequency/ {f=$3} END {if (r > 0.05) printf "  %5.2f s: RMS %.2f, %d Hz\n", t, r, f}'
  done
}

record player "$BUILD/tests/test_sound" --gtest_also_run_disabled_tests --gtest_filter='*RealOutput*'
echo "Sound component (expect 440 Hz from the WAV, then 880 Hz from the MP3, RMS about 0.35):"
timeline player

if [ -x "$BUILD/bench_mpegdll" ]; then
  record library "$BUILD/bench_mpegdll" --benchmark_filter=RealTime
  echo "Library, 10 s of the benchmark MP3 (expect sound throughout):"
  timeline library | awk 'NR % 8 == 1'
fi
