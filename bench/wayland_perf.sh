#!/usr/bin/env bash
# wayland_perf.sh: CPU of the full-screen saver on Wayland against a bare
# Wayland client, and the saver's memory on a very large output.
#   saver   the saver full screen, plus sway
#   floor   wl_floor_client (one 326x326 surface committed every 40 ms), plus sway
# Both run on one headless sway (pixman renderer, as nobody) at 1920x1080, in
# turns of SECONDS / ROUNDS each, saver and floor alternating, so that a
# change in the machine's load falls on both.  CPU is read from /proc.  Then
# the saver runs a few seconds on a second sway at 7680x4320, and its peak
# resident memory (VmHWM) is read before it ends.  It prints its figures with
# the goals beside them and always exits 0.
#
#   bench/wayland_perf.sh [BUILD_DIR] [SECONDS]     (default: build, 20)
set -u
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
seconds=${2:-20}
rounds=4
turn=$((seconds / rounds > 0 ? seconds / rounds : 1))
brovelin=$build/brovelin
floor=$build/bench/wl_floor_client
for program in "$brovelin" "$floor"; do
  [ -x "$program" ] || { echo "wayland_perf: $program is not built"; exit 0; }
done
for tool in sway runuser; do
  command -v "$tool" >/dev/null || { echo "wayland_perf: $tool is not installed"; exit 0; }
done
[ "$(id -u)" = 0 ] || { echo "wayland_perf: needs root, to run sway as nobody"; exit 0; }

tmp=$(mktemp -d)
chmod 0755 "$tmp"
# runuser forwards no SIGTERM: the commands' own pids (in pid files) are ended.
trap 'for f in "$tmp"/*/pids/*.pid; do [ -s "$f" ] && kill "$(cat "$f")" 2>/dev/null; done; wait 2>/dev/null; rm -rf "$tmp"' EXIT
source bench/cputime.sh

wait_for() {  # wait_for COMMAND...: up to 20 s
  for _ in $(seq 400); do "$@" >/dev/null 2>&1 && return 0; sleep 0.05; done
  return 1
}

# as_nobody SESSION NAME COMMAND...: runs COMMAND as nobody in the session's
# sway, in the background; its own pid goes to SESSION/pids/NAME.pid.
as_nobody() {
  local session=$1 name=$2
  shift 2
  local socket
  socket=$(ls "$session/run" 2>/dev/null | grep -m1 '^wayland-[0-9]*$')
  runuser -u nobody -- env -i PATH=/usr/bin:/bin HOME="$session/home" XDG_RUNTIME_DIR="$session/run" \
    ${socket:+WAYLAND_DISPLAY=$socket} \
    sh -c 'echo $$ >"$0"; exec "$@"' "$session/pids/$name.pid" "$@" 2>/dev/null &
  wait_for test -s "$session/pids/$name.pid"
}

pid_of() { cat "$1/pids/$2.pid"; }

# stop SESSION NAME: ends that command and waits until it has gone.
stop() {
  local pid
  pid=$(pid_of "$1" "$2")
  kill "$pid" 2>/dev/null
  wait_for bash -c "! kill -0 $pid"
  rm -f "$1/pids/$2.pid"
}

# start_sway SESSION WxH: a headless sway of one output of that size.
start_sway() {
  install -d -m 0700 -o nobody "$1" "$1/run" "$1/home" "$1/pids"
  printf 'xwayland disable\noutput HEADLESS-1 mode %s\ndefault_border none\n' "$2" >"$1/sway.conf"
  chmod 0644 "$1/sway.conf"
  as_nobody "$1" sway env WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$1/sway.conf"
  wait_for bash -c "ls '$1/run' | grep -q '^wayland-[0-9]*$'"
}

# turn SESSION NAME COMMAND...: COMMAND for one turn; adds its CPU and sway's
# to the totals named NAME_client and NAME_sway.
turn() {
  local session=$1 name=$2
  shift 2
  as_nobody "$session" "$name" "$@" || { echo "wayland_perf: $name did not start"; exit 0; }
  sleep 1  # past start-up
  local client sway c0 s0 c1 s1
  client=$(pid_of "$session" "$name") sway=$(pid_of "$session" sway)
  c0=$(cputime "$client") s0=$(cputime "$sway")
  sleep "$turn"
  c1=$(cputime "$client") s1=$(cputime "$sway")
  kill -0 "$client" 2>/dev/null || { echo "wayland_perf: $name ended early"; exit 0; }
  stop "$session" "$name"
  eval "${name}_client=\$((${name}_client + c1 - c0)) ${name}_sway=\$((${name}_sway + s1 - s0))"
}

session=$tmp/hd
start_sway "$session" 1920x1080 || { echo "wayland_perf: sway did not start"; exit 0; }
saver_client=0 saver_sway=0 floor_client=0 floor_sway=0
for _ in $(seq "$rounds"); do
  turn "$session" floor "$floor"
  turn "$session" saver "$brovelin" /s
done

# Peak memory on a 7680x4320 output.
big=$tmp/8k
start_sway "$big" 7680x4320 || { echo "wayland_perf: the large sway did not start"; exit 0; }
as_nobody "$big" saver "$brovelin" /s
sleep 4
peak_kb=$(awk '/^VmHWM/ {print $2}' "/proc/$(pid_of "$big" saver)/status" 2>/dev/null)

awk -v sc="$saver_client" -v ss="$saver_sway" -v fc="$floor_client" -v fs="$floor_sway" \
    -v n="$((turn * rounds))" -v rounds="$rounds" -v peak="${peak_kb:-0}" 'BEGIN {
  ps = 100 * (sc + ss) / 1e9 / n; pf = 100 * (fc + fs) / 1e9 / n
  printf "wayland_perf: one sway at 1920x1080, %d s each in %d turns\n", n, rounds
  printf "  saver + sway                   %.2f %%  (saver %.2f %%, sway %.2f %%)\n", ps, 100 * sc / 1e9 / n, 100 * ss / 1e9 / n
  printf "  floor + sway                   %.2f %%  (floor %.2f %%, sway %.2f %%)\n", pf, 100 * fc / 1e9 / n, 100 * fs / 1e9 / n
  printf "  ratio saver / floor            %.2f     goal at most 1.2\n", (pf > 0 ? ps / pf : 0)
  printf "  saver peak RSS at 7680x4320    %.1f MB  goal under 12 MB\n", peak / 1024
}'
exit 0
