#!/usr/bin/env bash
# x11_perf.sh: the full-screen saver on Xvfb, measured from outside, beside
# the floor (bench/floor_client: a bare client that only puts a 326x326
# image every 40 ms) and the nearest peer (xscreensaver's bouboule -root).
#   CPU            the three run at once, each on its own Xvfb 1920x1080x24;
#                  each program plus its own server over SECONDS, from
#                  /proc/PID/schedstat, with no other client attached
#   frames/second  then counted by the server (DAMAGE), saver and floor
#   wake-ups       voluntary context switches a second over the CPU window,
#                  from /proc/PID/status (every thread)
#   system calls   a frame, counted by strace -c attached to the running
#                  program while the server counts its frames
#   peak RSS       of the saver (VmHWM) at 1920x1080 and at 3840x2160
#   first frame    from the start of brovelin /s to its first square on the
#                  screen (bench/first_frame), the median of five starts
# It prints its figures with the goals beside them and always exits 0.
#
#   bench/x11_perf.sh [BUILD_DIR] [SECONDS]     (default: build, 20)
set -u
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${2:-20}
brovelin=$build/brovelin
floor=$build/bench/floor_client
first=$build/bench/first_frame
xhelper=$build/tests/e2e/xhelper
bouboule=/usr/libexec/xscreensaver/bouboule
for needed in "$brovelin" "$floor" "$first" "$xhelper"; do
  [ -x "$needed" ] || { echo "x11_perf: $needed is not built"; exit 0; }
done
command -v Xvfb >/dev/null || { echo "x11_perf: Xvfb is not installed"; exit 0; }
command -v xwininfo >/dev/null || { echo "x11_perf: xwininfo (x11-utils) is not installed"; exit 0; }
[ -x "$bouboule" ] || { echo "x11_perf: $bouboule is missing (Debian package xscreensaver-data-extra)"; exit 0; }

tmp=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; wait 2>/dev/null; rm -rf "$tmp"' EXIT
source bench/cputime.sh

# start_server NAME WxH: an Xvfb of its own; sets NAME_server (its pid) and
# NAME_display.
start_server() {
  local fdfile="$tmp/$1.fd"
  : >"$fdfile"
  Xvfb -displayfd 3 -screen 0 "$2x24" -nolisten tcp 3>"$fdfile" 2>/dev/null &
  pids+=("$!")
  printf -v "$1_server" %s "$!"
  for _ in $(seq 200); do [ -s "$fdfile" ] && break; sleep 0.05; done
  printf -v "$1_display" ":%s" "$(head -n1 "$fdfile")"
}

# start_client NAME COMMAND...: runs the command on NAME's server; sets
# NAME_client.
start_client() {
  local name=$1 display_var="$1_display"
  shift
  DISPLAY=${!display_var} "$@" >/dev/null 2>&1 &
  pids+=("$!")
  printf -v "${name}_client" %s "$!"
}

stop() { kill "$@" 2>/dev/null; wait "$@" 2>/dev/null; }

root_of() { DISPLAY=$1 xwininfo -root | awk '/Window id:/ {print $4}'; }

# Waits until the saver's window exists on a display; false after 10 s.
saver_window() {
  local id=""
  for _ in $(seq 200); do
    id=$(DISPLAY=$1 "$xhelper" find WindowsScreenSaverClass "Screen Saver" | cut -d' ' -f1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.05
  done
  return 1
}

percent() {  # percent NANOSECONDS SECONDS
  awk -v t="$1" -v s="$2" 'BEGIN { printf "%.2f", 100 * t / 1e9 / s }'
}

# switches PID: voluntary context switches of all its threads so far.
switches() {
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ {n += $2} END {print n + 0}'
}

# calls_per_frame PID WINDOW DISPLAY SECONDS: system calls a frame while
# strace counts them and the server counts the frames; n/a without strace.
calls_per_frame() {
  command -v strace >/dev/null || { echo n/a; return; }
  timeout -s INT "$4" strace -c -f -o "$tmp/strace.$1" -p "$1" >/dev/null 2>&1 &
  local tracer=$!
  local frames
  frames=$(DISPLAY=$3 "$xhelper" frames "$2" "$4")
  wait "$tracer" 2>/dev/null
  awk -v f="$frames" '$NF == "total" {calls = $4}
    END { if (f > 0 && calls > 0) printf "%.1f", calls / f; else print "n/a" }' "$tmp/strace.$1"
}

peak_rss() { awk '/^VmHWM/ {print $2}' "/proc/$1/status"; }

# verdict VALUE CONDITION: the condition on v, e.g. "v <= 1.25".
verdict() {
  awk -v v="$1" "BEGIN { print (v ~ /^-?[0-9.]+\$/ && ($2)) ? \"met\" : \"NOT MET\" }"
}

# ---- CPU, frames and RSS at 1920x1080, the three side by side ----
names=(saver floor peer)
for name in "${names[@]}"; do start_server "$name" 1920x1080; done
start_client saver "$brovelin" /s
start_client floor "$floor"
start_client peer "$bouboule" -root
window=$(saver_window "$saver_display") || { echo "x11_perf: no saver window"; exit 0; }
sleep 2  # past start-up

# CPU first, with no other client: the frame counter's damage events are
# work for the server that the program alone would not cause.
declare -A before cpu client_cpu server_cpu wakeups
for name in "${names[@]}"; do
  client_var="${name}_client" server_var="${name}_server"
  before[$name.c]=$(cputime "${!client_var}")
  before[$name.s]=$(cputime "${!server_var}")
  before[$name.w]=$(switches "${!client_var}")
done
sleep "$seconds"
for name in "${names[@]}"; do
  client_var="${name}_client" server_var="${name}_server"
  c=$(($(cputime "${!client_var}") - before[$name.c]))
  s=$(($(cputime "${!server_var}") - before[$name.s]))
  client_cpu[$name]=$(percent "$c" "$seconds")
  server_cpu[$name]=$(percent "$s" "$seconds")
  cpu[$name]=$(percent $((c + s)) "$seconds")
  wakeups[$name]=$(awk -v n=$(($(switches "${!client_var}") - before[$name.w])) -v s="$seconds" \
    'BEGIN { printf "%.1f", n / s }')
done

frame_seconds=10
floor_root=$(root_of "$floor_display")
# The squares only: the strips that erase beside them are damage too.
DISPLAY=$saver_display "$xhelper" frames "$window" "$frame_seconds" 200 >"$tmp/saver.frames" &
counter=$!
DISPLAY=$floor_display "$xhelper" frames "$floor_root" "$frame_seconds" >"$tmp/floor.frames"
wait "$counter"
fps() { awk -v f="$(cat "$1")" -v n="$frame_seconds" 'BEGIN { if (f ~ /^[0-9]+$/) printf "%.2f", f / n; else print "n/a" }'; }
saver_fps=$(fps "$tmp/saver.frames")
floor_fps=$(fps "$tmp/floor.frames")
rss1080=$(peak_rss "$saver_client")
trace_seconds=10
saver_calls=$(calls_per_frame "$saver_client" "$window" "$saver_display" "$trace_seconds")
floor_calls=$(calls_per_frame "$floor_client" "$floor_root" "$floor_display" "$trace_seconds")
for name in "${names[@]}"; do
  client_var="${name}_client" server_var="${name}_server"
  stop "${!client_var}" "${!server_var}"
done

# ---- peak RSS at 3840x2160 ----
start_server big 3840x2160
start_client big "$brovelin" /s
saver_window "$big_display" >/dev/null && sleep 5
rss2160=$(peak_rss "$big_client")
stop "$big_client" "$big_server"

# ---- first frame after exec: the median of five starts ----
start_server start 1920x1080
starts=()
for _ in 1 2 3 4 5; do
  starts+=("$(DISPLAY=$start_display "$first" 326 "$brovelin" /s)")
done
stop "$start_server"
first_ms=$(printf '%s\n' "${starts[@]}" | sort -n | sed -n 3p)

# ---- the figures beside their goals ----
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
vs_floor=$(ratio "${cpu[saver]}" "${cpu[floor]}")
vs_peer=$(ratio "${cpu[saver]}" "${cpu[peer]}")
growth=$(awk -v a="$rss1080" -v b="$rss2160" 'BEGIN { printf "%.1f", 100 * (b - a) / a }')

echo "x11_perf: three Xvfb 1920x1080x24 side by side, CPU over $seconds s (program + its server)"
printf '  %-9s %6s %%   (program %s %% + server %s %%)\n' \
  brovelin "${cpu[saver]}" "${client_cpu[saver]}" "${server_cpu[saver]}" \
  floor "${cpu[floor]}" "${client_cpu[floor]}" "${server_cpu[floor]}" \
  bouboule "${cpu[peer]}" "${client_cpu[peer]}" "${server_cpu[peer]}"
printf '  %-34s %9s   goal %-14s %s\n' \
  "saver / floor, CPU" "${vs_floor}x" "at most 1.25x" "$(verdict "$vs_floor" "v <= 1.25")" \
  "saver / bouboule, CPU" "${vs_peer}x" "at most 0.35x" "$(verdict "$vs_peer" "v <= 0.35")" \
  "frames per second (DAMAGE)" "$saver_fps" "25 +/- 0.5" \
  "$(verdict "$saver_fps" "v >= 24.5 && v <= 25.5")" \
  "  the floor's frames per second" "$floor_fps" "" "" \
  "saver wake-ups a second" "${wakeups[saver]}" "25 +/- 1" \
  "$(verdict "${wakeups[saver]}" "v >= 24 && v <= 26")" \
  "  the floor's wake-ups a second" "${wakeups[floor]}" "" "" \
  "saver system calls a frame" "$saver_calls" "at most 6" "$(verdict "$saver_calls" "v <= 6")" \
  "  the floor's system calls a frame" "$floor_calls" "" "" \
  "peak RSS at 1920x1080" "$rss1080 kB" "under 6144 kB" "$(verdict "$rss1080" "v < 6144")" \
  "peak RSS at 3840x2160" "$rss2160 kB" "" "" \
  "RSS growth 1080p -> 2160p" "$growth %" "under 10 %" "$(verdict "$growth" "v < 10")" \
  "first frame after exec (median)" "$first_ms ms" "at most 30 ms" "$(verdict "$first_ms" "v <= 30")"
echo "  first frames: ${starts[*]} ms"
exit 0
