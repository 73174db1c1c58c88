#!/usr/bin/env bash
# Installs what is missing, builds Movanto with its tests and runs them all.
set -euo pipefail
MVT_ROOT=$(cd "$(dirname "$0")" && pwd)
. "$MVT_ROOT/tools/deps.sh"
ensure_packages "${MVT_BUILD_PACKAGES[@]}" "${MVT_TEST_PACKAGES[@]}"
build_tree "$MVT_ROOT/build-tests" -DMVT_BUILD_TESTS=ON
cd "$MVT_ROOT/build-tests"
ctest --output-on-failure -j2 "$@"
