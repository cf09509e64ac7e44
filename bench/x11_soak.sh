#!/usr/bin/env bash
# x11_soak.sh: the full-screen saver on its own Xvfb for MINUTES, measured
# from outside at the start (after a short settling) and at the end:
#   RSS and open descriptors       of the saver, from /proc
#   server resources               the saver's client, through X-Resource
#                                  (bench/xres_count): windows, pixmaps, GCs ...
#   shared-memory segments         made by the saver, from /proc/sysvipc/shm
# A saver that holds up shows the same figures at both ends.  It prints its
# figures and exits 0; a missing tool is said and skipped.
#
#   bench/x11_soak.sh MINUTES [BUILD_DIR]     (default: 5, build)
set -u
cd "$(dirname "$0")/.."
minutes=${1:-5}
build=${2:-build}
brovelin=$build/brovelin
xhelper=$build/tests/e2e/xhelper
xres=$build/bench/xres_count
for needed in "$brovelin" "$xhelper" "$xres"; do
  [ -x "$needed" ] || { echo "x11_soak: $needed is not built"; exit 0; }
done
command -v Xvfb >/dev/null || { echo "x11_soak: Xvfb is not installed"; exit 0; }

tmp=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; wait 2>/dev/null; rm -rf "$tmp"' EXIT

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$tmp/fd" 2>/dev/null &
pids+=($!)
for _ in $(seq 200); do [ -s "$tmp/fd" ] && break; sleep 0.05; done
[ -s "$tmp/fd" ] || { echo "x11_soak: Xvfb did not start"; exit 0; }
export DISPLAY=":$(head -n1 "$tmp/fd")"

"$brovelin" /s 2>"$tmp/stderr" &
saver=$!
pids+=("$saver")
id=""
for _ in $(seq 200); do
  id=$("$xhelper" find WindowsScreenSaverClass "Screen Saver" | cut -d' ' -f1)
  [ -n "$id" ] && break
  sleep 0.05
done
[ -n "$id" ] || { echo "x11_soak: no saver window"; exit 0; }

# One line of figures: rss_kB fds segments segment_bytes, then the X resources.
sample() {
  local rss fds shm
  rss=$(awk '/^VmRSS/ {print $2}' "/proc/$saver/status" 2>/dev/null)
  fds=$(ls "/proc/$saver/fd" 2>/dev/null | wc -l)
  # /proc/sysvipc/shm: key shmid perms size cpid lpid ...
  shm=$(awk -v pid="$saver" 'NR > 1 && $5 == pid { n++; bytes += $4 } END { printf "%d %d", n, bytes }' \
    /proc/sysvipc/shm)
  local resources
  resources=$("$xres" "$id" | awk '{ printf "%s=%s ", $1, $2 }')
  echo "rss_kB=${rss:-gone} fds=$fds shm_segments=${shm% *} shm_bytes=${shm#* } $resources"
}

sleep 5  # past start-up and the first frames
start=$(sample)
echo "x11_soak: 1920x1080, $minutes min, saver pid $saver, window $id"
echo "  start  $start"
for minute in $(seq "$minutes"); do
  sleep 60
  kill -0 "$saver" 2>/dev/null || { echo "x11_soak: the saver ended after $minute min"; cat "$tmp/stderr"; exit 0; }
  echo "  min $minute  $(sample)"
done
end=$(sample)
echo "  end    $end"
if [ "$start" = "$end" ]; then echo "x11_soak: flat"; else echo "x11_soak: figures differ"; fi
if [ -s "$tmp/stderr" ]; then echo "x11_soak: the saver wrote to stderr:"; cat "$tmp/stderr"; fi
exit 0
