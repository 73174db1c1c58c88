#!/usr/bin/env bash
# Installs what is missing, builds Movanto and starts it.
set -euo pipefail
MVT_ROOT=$(cd "$(dirname "$0")" && pwd)
. "$MVT_ROOT/tools/deps.sh"
ensure_packages "${MVT_BUILD_PACKAGES[@]}"
build_tree "$MVT_ROOT/build" -DMVT_BUILD_TESTS=OFF
exec "$MVT_ROOT/build/movanto" "$@"
