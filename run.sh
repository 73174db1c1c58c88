#!/usr/bin/env bash
# Installs what is missing, builds Movanto and starts it.
set -euo pipefail
MVT_ROOT=$(cd "$(dirname "$0")" && pwd)
. "$MVT_ROOT/tools/deps.sh"
ensure_packages "${MVT_BUILD_PACKAGES[@]}"
build_tree "$MVT_ROOT/build" -DMVT_BUILD_TESTS=OFF
# The web view's sandbox refuses to run as root; normal users keep it.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
exec "$MVT_ROOT/build/movanto" "$@"
