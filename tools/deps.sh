# Shared by run.sh and test.sh: installs the Debian packages that are missing.
# Usage: . tools/deps.sh; ensure_packages pkg...

MVT_BUILD_PACKAGES=(
  build-essential cmake pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev
  libmpg123-dev libsndfile1-dev libxss-dev libxcb-randr0-dev qt6-webengine-dev
  libwayland-dev wayland-protocols plasma-wayland-protocols  # the compositor's idle notices
  libpulse-dev  # calls: the sound server's recording streams
  qt6-charts-dev libqt6sql6-sqlite  # the statistics window's chart; the statistics file's SQLite driver
  mpg123  # libout123's output modules (PulseAudio, ALSA) ship with it; also the decode benchmark's reference
)
MVT_TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool xprintidle x11-xserver-utils x11-utils openbox dbus dbus-x11 sox lame
  appstream desktop-file-utils dpkg-dev inotify-tools  # installation test and Debian package
  trayer dunst mako-notifier  # the end-to-end test's tray; the notification daemons
  sway wtype kwin-wayland weston xwayland qt6-wayland grim  # idle time, full screen and covers on real compositors, started headless
  sqlite3  # reads the statistics file in the end-to-end test
  iproute2  # the web channel test's own network namespace (ip)
  fonts-dejavu-core fonts-cantarell fonts-noto-core  # the desktop fonts of the window walk
  pulseaudio pulseaudio-utils  # a private sound server and parecord as the caller
  python3-dbus python3-gi  # the stand-in tray host and media player on the session bus
)
# Only for the measuring scripts in bench/ (idle_cpu.sh, peers.sh,
# day_footprint.sh, exercise_start.sh): perf and the other break reminders
# of the distribution measured beside the program. Neither a build nor the
# tests need these.
MVT_BENCH_PACKAGES=(
  linux-perf xvfb xdotool x11-utils openbox trayer dbus dbus-x11
  workrave rsibreak safeeyes
)
# Only for regenerating the shipped content (tools/content/); the generated
# files are committed, so neither a build nor the tests need these.
MVT_CONTENT_PACKAGES=(
  python3 python3-numpy python3-pil librsvg2-bin sox lame fonts-dejavu-core chromium
)

ensure_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Configures (once) and builds the tree in $1 with the given extra CMake options.
# MVT_CMAKE_OPTIONS adds options of the caller's (CI: -DMVT_WERROR=ON).
build_tree() {
  local dir=$1; shift
  # shellcheck disable=SC2086
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S "$MVT_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" ${MVT_CMAKE_OPTIONS:-}
  elif [ -n "${MVT_CMAKE_OPTIONS:-}" ]; then
    cmake "$dir" ${MVT_CMAKE_OPTIONS}
  fi
  cmake --build "$dir" -j2
}
