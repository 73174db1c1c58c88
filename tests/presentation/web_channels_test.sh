#!/usr/bin/env bash
# Runs the web channel test on a private X server, as root in a network
# namespace of its own whose resolver asks 127.0.0.1, so the test's DNS
# listener sees every name a page has looked up. Besides the loopback device
# the namespace has a network device with a default route, as a real machine
# has (WebRTC gathers nothing without one); it leads nowhere. Without root or
# namespaces the DNS part is left out (and said so).
# Usage: web_channels_test.sh TEST
set -u
TEST=$1
XVFB=(xvfb-run -a -s "-screen 0 1280x1024x24")
if [ "$(id -u)" -eq 0 ] && unshare -n -m true 2>/dev/null; then
  RESOLV=$(mktemp)
  trap 'rm -f "$RESOLV"' EXIT
  echo "nameserver 127.0.0.1" >"$RESOLV"
  unshare -n -m bash -c 'ip link set lo up && ip link add mvt0 type veth peer name mvt1 &&
                         ip addr add 10.99.0.2/24 dev mvt0 && ip link set mvt0 up && ip link set mvt1 up &&
                         ip route add default via 10.99.0.1 dev mvt0 &&
                         mount --bind "$1" /etc/resolv.conf && shift &&
                         MVT_DNS_LISTENER=1 exec dbus-run-session -- "$@"' \
    _ "$RESOLV" "${XVFB[@]}" "$TEST"
  exit $?
fi
echo "no network namespace of its own (needs root): DNS lookups are not watched"
exec dbus-run-session -- "${XVFB[@]}" "$TEST"
