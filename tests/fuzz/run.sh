#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for the given number of
# seconds (default 600). Crashes are written to tests/fuzz/.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
SECONDS_EACH=${1:-600}
. "$ROOT/tools/deps.sh"
MVT_ROOT=$ROOT
ensure_packages "${MVT_BUILD_PACKAGES[@]}" clang-14 libclang-rt-14-dev
CC=clang-14 CXX=clang++-14 cmake -S "$ROOT" -B "$ROOT/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMVT_BUILD_TESTS=OFF -DMVT_BUILD_FUZZ=ON > /dev/null
cmake --build "$ROOT/build-fuzz" -j2 --target fuzz_ini fuzz_dateformat fuzz_xml
for t in fuzz_ini fuzz_dateformat fuzz_xml; do
  mkdir -p "$ROOT/tests/fuzz/corpus-$t"
  echo "== $t for ${SECONDS_EACH}s"
  "$ROOT/build-fuzz/fuzz/$t" -max_total_time="$SECONDS_EACH" -max_len=65536 -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix="$ROOT/tests/fuzz/" "$ROOT/tests/fuzz/corpus-$t" 2>&1 | tail -n 3
done
