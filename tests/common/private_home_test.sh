#!/usr/bin/env bash
# A program linked like every test and benchmark (private_home_probe) writes
# statistics, settings and a cache at their default places: everything goes
# into its private home, nothing into the HOME and XDG folders it was started
# with (a user's real ones), and the private home is gone afterwards.
# Usage: private_home_test.sh PROBE
set -u
PROBE=$1
REAL=$(mktemp -d)
trap 'rm -rf "$REAL"' EXIT
mkdir -p "$REAL/home"
OUT=$(env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME -u XDG_RUNTIME_DIR \
  HOME="$REAL/home" XDG_DATA_HOME="$REAL/home/.local/share" "$PROBE") || { echo "FAIL: the probe: $OUT"; exit 1; }
echo "$OUT"
LEFT=$(find "$REAL/home" -mindepth 1 | head)
[ -z "$LEFT" ] || { echo "FAIL: written into the user's folders: $LEFT"; exit 1; }
while read -r F; do
  [ ! -e "$F" ] || { echo "FAIL: the private home stayed: $F"; exit 1; }
done <<<"$OUT"
echo "nothing of the user's touched"
