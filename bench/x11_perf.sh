#!/usr/bin/env bash
# x11_perf.sh: the full-screen saver on Xvfb, measured from outside.
#   frames per second   counted by the server (DAMAGE events on the saver window)
#   CPU                 of the saver plus Xvfb over SECONDS with no other client,
#                       from /proc, before the frames are counted
#   peak RSS            of the saver (VmHWM) at 1920x1080 and at 3840x2160
# It prints its figures and always exits 0; the goals are printed beside them.
#
#   bench/x11_perf.sh [BUILD_DIR] [SECONDS]     (default: build, 20)
set -u
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${2:-20}
brovelin=$build/brovelin
xhelper=$build/tests/e2e/xhelper
for needed in "$brovelin" "$xhelper"; do
  [ -x "$needed" ] || { echo "x11_perf: $needed is not built"; exit 0; }
done
command -v Xvfb >/dev/null || { echo "x11_perf: Xvfb is not installed"; exit 0; }

tmp=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; wait 2>/dev/null; rm -rf "$tmp"' EXIT
hz=$(getconf CLK_TCK)

# CPU time in nanoseconds: from schedstat where the kernel keeps it (exact),
# else utime + stime in clock ticks.
cputime() {
  if [ -r "/proc/$1/schedstat" ]; then
    awk '{print $1}' "/proc/$1/schedstat"
  else
    awk -v hz="$hz" '{printf "%.0f\n", ($14 + $15) * 1e9 / hz}' "/proc/$1/stat"
  fi
}

# measure WxH CPU_SECONDS FRAME_SECONDS: prints "fps cpu% rss_kB saver% xvfb%"
# for one screen size.
measure() {
  : >"$tmp/fd"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$tmp/fd" 2>/dev/null &
  local xvfb=$!
  pids+=("$xvfb")
  for _ in $(seq 200); do [ -s "$tmp/fd" ] && break; sleep 0.05; done
  export DISPLAY=":$(head -n1 "$tmp/fd")"
  "$brovelin" /s &
  local saver=$!
  pids+=("$saver")
  local id=""
  for _ in $(seq 200); do
    id=$("$xhelper" find WindowsScreenSaverClass "Screen Saver" | cut -d' ' -f1)
    [ -n "$id" ] && break
    sleep 0.05
  done
  [ -n "$id" ] || { echo "no saver window"; return; }
  sleep 2  # past start-up
  # CPU first, with no other client: the frame counter's damage events are
  # work for the server that the saver alone would not cause.
  local saverBefore xvfbBefore frames
  saverBefore=$(cputime "$saver") xvfbBefore=$(cputime "$xvfb")
  sleep "$2"
  local saverTime=$(($(cputime "$saver") - saverBefore)) xvfbTime=$(($(cputime "$xvfb") - xvfbBefore))
  frames=$("$xhelper" frames "$id" "$3")
  local rss
  rss=$(awk '/^VmHWM/ {print $2}' "/proc/$saver/status")
  kill "$saver" "$xvfb" 2>/dev/null
  wait "$saver" "$xvfb" 2>/dev/null
  awk -v f="$frames" -v n="$3" -v s="$2" -v a="$saverTime" -v b="$xvfbTime" -v rss="$rss" \
    'BEGIN { fps = f ~ /^[0-9]+$/ ? sprintf("%.2f", f / n) : "n/a"
             printf "%s %.2f %d %.2f %.2f\n", fps, 100 * (a + b) / 1e9 / s, rss, 100 * a / 1e9 / s, 100 * b / 1e9 / s }'
}

read -r fps cpu rss1080 saverCpu xvfbCpu < <(measure 1920x1080 "$seconds" 10)
read -r fps4k cpu4k rss2160 _ < <(measure 3840x2160 5 5)
growth=$(awk -v a="$rss1080" -v b="$rss2160" 'BEGIN { printf "%.1f", 100 * (b - a) / a }')

echo "x11_perf: 1920x1080, $seconds s"
echo "  frames per second (server)   $fps        goal 25 +/- 1"
echo "  CPU, saver + Xvfb            $cpu %     goal under 1 % of one core"
echo "    saver / Xvfb               $saverCpu % / $xvfbCpu %"
echo "  peak RSS at 1920x1080        $rss1080 kB   goal under 6144 kB"
echo "  peak RSS at 3840x2160        $rss2160 kB   ($fps4k fps, $cpu4k % CPU over 5 s)"
echo "  RSS growth 1080p -> 2160p    $growth %      goal under 10 %"
exit 0
