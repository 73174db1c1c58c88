#!/usr/bin/env bash
# Renders pages headless for a visual check: shot.sh OUTDIR WIDTHxHEIGHT MILLISECONDS page.htm...
set -euo pipefail
out=$1; size=$2; ms=$3; shift 3
mkdir -p "$out"
for f in "$@"; do
  name=$(basename "${f%.*}")
  chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --virtual-time-budget="$ms" \
    --window-size="${size/x/,}" --screenshot="$out/${name}_${size}_${ms}.png" "file://$(readlink -f "$f")" >/dev/null 2>&1
done
