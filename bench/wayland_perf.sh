#!/usr/bin/env bash
# wayland_perf.sh: CPU of the full-screen saver on Wayland against X11, side
# by side in one run.  Both run at 1920x1080 at the same time, so they share
# the machine's load:
#   Wayland   the saver plus a headless sway (pixman renderer), run as nobody
#   X11       the saver plus Xvfb
# CPU is read from /proc over SECONDS.  The figure is the ratio Wayland / X11.
# It prints its figures and always exits 0; the goal is printed beside them.
#
#   bench/wayland_perf.sh [BUILD_DIR] [SECONDS]     (default: build, 20)
set -u
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
seconds=${2:-20}
brovelin=$build/brovelin
[ -x "$brovelin" ] || { echo "wayland_perf: $brovelin is not built"; exit 0; }
for tool in sway Xvfb runuser; do
  command -v "$tool" >/dev/null || { echo "wayland_perf: $tool is not installed"; exit 0; }
done
[ "$(id -u)" = 0 ] || { echo "wayland_perf: needs root, to run sway as nobody"; exit 0; }

tmp=$(mktemp -d)
chmod 0755 "$tmp"
pids=()  # runuser forwards no SIGTERM: the commands' own pids are killed
trap 'for p in "${pids[@]}" $(cat "$tmp"/pids/*.pid 2>/dev/null); do kill "$p" 2>/dev/null; done; wait 2>/dev/null; rm -rf "$tmp"' EXIT
source bench/cputime.sh

wait_for() {  # wait_for COMMAND...: up to 20 s
  for _ in $(seq 400); do "$@" >/dev/null 2>&1 && return 0; sleep 0.05; done
  return 1
}

# as_nobody PIDFILE COMMAND...: runs COMMAND as nobody in the sway session; its own pid goes to PIDFILE.
as_nobody() {
  local pidfile=$1
  shift
  runuser -u nobody -- env -i PATH=/usr/bin:/bin HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/run" \
    ${WAYLAND_SOCKET_NAME:+WAYLAND_DISPLAY=$WAYLAND_SOCKET_NAME} \
    sh -c 'echo $$ >"$0"; exec "$@"' "$pidfile" "$@" 2>/dev/null &
  pids+=($!)
}

# The Wayland side.
install -d -m 0700 -o nobody "$tmp/run" "$tmp/home" "$tmp/pids"
printf 'xwayland disable\noutput HEADLESS-1 mode 1920x1080\ndefault_border none\n' >"$tmp/sway.conf"
chmod 0644 "$tmp/sway.conf"
as_nobody "$tmp/pids/sway.pid" env WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  sway -c "$tmp/sway.conf" 2>/dev/null
socket_name() { ls "$tmp/run" | grep -m1 '^wayland-[0-9]*$'; }
wait_for socket_name || { echo "wayland_perf: sway did not start"; exit 0; }
WAYLAND_SOCKET_NAME=$(socket_name)
as_nobody "$tmp/pids/wsaver.pid" "$brovelin" /s
wait_for test -s "$tmp/pids/wsaver.pid" && wait_for test -s "$tmp/pids/sway.pid" || { echo "wayland_perf: no saver"; exit 0; }

# The X11 side.
: >"$tmp/fd"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$tmp/fd" 2>/dev/null &
xvfb=$!
pids+=("$xvfb")
wait_for test -s "$tmp/fd" || { echo "wayland_perf: Xvfb did not start"; exit 0; }
DISPLAY=":$(head -n1 "$tmp/fd")" BROVELIN_BACKEND=x11 "$brovelin" /s &
xsaver=$!
pids+=("$xsaver")

sleep 2  # past start-up on both
sway=$(cat "$tmp/pids/sway.pid") wsaver=$(cat "$tmp/pids/wsaver.pid")
for pid in "$sway" "$wsaver" "$xvfb" "$xsaver"; do
  kill -0 "$pid" 2>/dev/null || { echo "wayland_perf: a process ended early"; exit 0; }
done
read -r s0 w0 x0 v0 < <(echo "$(cputime "$sway") $(cputime "$wsaver") $(cputime "$xsaver") $(cputime "$xvfb")")
sleep "$seconds"
read -r s1 w1 x1 v1 < <(echo "$(cputime "$sway") $(cputime "$wsaver") $(cputime "$xsaver") $(cputime "$xvfb")")

awk -v s="$((s1 - s0))" -v w="$((w1 - w0))" -v x="$((x1 - x0))" -v v="$((v1 - v0))" -v n="$seconds" 'BEGIN {
  pw = 100 * (s + w) / 1e9 / n; px = 100 * (x + v) / 1e9 / n
  printf "wayland_perf: 1920x1080, %d s, both at once\n", n
  printf "  Wayland: saver + sway          %.2f %%  (saver %.2f %%, sway %.2f %%)\n", pw, 100 * w / 1e9 / n, 100 * s / 1e9 / n
  printf "  X11:     saver + Xvfb          %.2f %%  (saver %.2f %%, Xvfb %.2f %%)\n", px, 100 * x / 1e9 / n, 100 * v / 1e9 / n
  printf "  ratio Wayland / X11            %.2f     goal within 1.2\n", (px > 0 ? pw / px : 0)
}'
exit 0
