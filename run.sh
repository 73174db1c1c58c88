#!/usr/bin/env bash
# Installs what is missing, builds Movanto and starts it.
#   ./run.sh                    build and start it from the build folder
#   ./run.sh install [PREFIX]   build and install it (default /usr/local; sudo when needed)
#   ./run.sh uninstall          remove what the last "./run.sh install" put in place
set -euo pipefail
MVT_ROOT=$(cd "$(dirname "$0")" && pwd)
. "$MVT_ROOT/tools/deps.sh"
ensure_packages "${MVT_BUILD_PACKAGES[@]}"
build_tree "$MVT_ROOT/build" -DMVT_BUILD_TESTS=OFF

# Prints "sudo" when this user cannot write below $1 (or into /etc/xdg/autostart,
# where system-wide installs put the autostart entry).
sudo_for() {
  [ "$(id -u)" -ne 0 ] || return 0
  local dir=$1
  case $dir in /usr | /usr/local) echo sudo; return 0 ;; esac
  while [ ! -e "$dir" ]; do dir=$(dirname "$dir"); done
  [ -w "$dir" ] || echo sudo
}

case "${1:-}" in
  install)
    prefix=$(realpath -m "${2:-/usr/local}")
    sudo=$(sudo_for "$prefix")
    $sudo cmake --install "$MVT_ROOT/build" --prefix "$prefix"
    echo "Movanto is installed: start it with \"movanto\" or from the menu; it starts by itself at the next login."
    ;;
  uninstall)
    manifest=$MVT_ROOT/build/install_manifest.txt
    [ -f "$manifest" ] || { echo "Nothing to uninstall: no installation from $MVT_ROOT/build." >&2; exit 1; }
    first=$(head -n1 "$manifest")
    sudo=$(sudo_for "$(dirname "$first")")
    $sudo cmake --build "$MVT_ROOT/build" --target uninstall
    ;;
  *)
    # The web view's sandbox refuses to run as root; normal users keep it.
    if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
    exec "$MVT_ROOT/build/movanto" "$@"
    ;;
esac
