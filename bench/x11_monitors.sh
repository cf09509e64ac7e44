#!/usr/bin/env bash
# x11_monitors.sh: what several monitors cost the full-screen saver, on
# Xorg's dummy driver (tests/e2e/xorg_dummy.sh), three servers side by side:
#   one      a single 3200x1080 monitor
#   two      two 1600x1080 monitors side by side: the same root, the same area
#   uneven   1920x1080 beside 1280x1024, as the end-to-end test lays them out
# each running brovelin /s, CPU of the program plus its own server from
# /proc/PID/schedstat over ROUNDS rounds of SECONDS each.  The figures are a
# few tenths of a percent of a core and the three share two cores, so one
# round's ratio is noisy; the ratios are the rounds' medians.  The square is
# composed once a frame whatever the monitors, so two monitors should cost
# little more than one.  It prints its figures with the goal beside them and
# always exits 0; Xorg runs as root only, so elsewhere it says so and stops.
#
#   bench/x11_monitors.sh [BUILD_DIR] [SECONDS] [ROUNDS]   (default: build, 10, 5)
set -u
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${2:-10}
rounds=${3:-5}
brovelin=$build/brovelin
xhelper=$build/tests/e2e/xhelper
driver=$build/tests/e2e/backend_driver
for needed in "$brovelin" "$xhelper" "$driver"; do
  [ -x "$needed" ] || { echo "x11_monitors: $needed is not built"; exit 0; }
done
source tests/e2e/xorg_dummy.sh
missing=$(dummy_xorg_missing)
[ -z "$missing" ] || { echo "x11_monitors: $missing"; exit 0; }

tmp=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; wait 2>/dev/null; rm -rf "$tmp"' EXIT
source bench/cputime.sh

names=(one two uneven)
declare -A heads=([one]="3200x1080" [two]="1600x1080 1600x1080" [uneven]="1920x1080 1280x1024")
declare -A server client display
for name in "${names[@]}"; do
  read -r -a layout <<<"${heads[$name]}"
  start_dummy_xorg "$tmp/$name" "${layout[@]}" || {
    echo "x11_monitors: Xorg did not start: $(tail -n 5 "$tmp/$name/xorg.log")"
    exit 0
  }
  pids+=("$DUMMY_PID")
  server[$name]=$DUMMY_PID display[$name]=$DUMMY_DISPLAY
done

# What the backend reports on each, so that a figure is never read for a
# layout the server did not give.
for name in "${names[@]}"; do
  monitors=$(DISPLAY=${display[$name]} "$driver" monitors | awk '{printf " %dx%d+%d+%d", $4, $5, $2, $3}')
  echo "x11_monitors: $name:$monitors"
done

for name in "${names[@]}"; do
  DISPLAY=${display[$name]} "$brovelin" /s >/dev/null 2>&1 &
  pids+=("$!")
  client[$name]=$!
done
for name in "${names[@]}"; do
  for _ in $(seq 200); do
    [ -n "$(DISPLAY=${display[$name]} "$xhelper" find WindowsScreenSaverClass "Screen Saver")" ] && break
    sleep 0.05
  done
done
sleep 2  # past start-up

percent() {  # percent NANOSECONDS SECONDS
  awk -v t="$1" -v s="$2" 'BEGIN { printf "%.2f", 100 * t / 1e9 / s }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
verdict() { awk -v v="$1" "BEGIN { print (v ~ /^[0-9.]+\$/ && ($2)) ? \"met\" : \"NOT MET\" }"; }

# One round: each layout's CPU (program + server) in nanoseconds, as "name ns".
declare -A start_c start_s total_c total_s
for name in "${names[@]}"; do total_c[$name]=0 total_s[$name]=0; done
two_ratios=() uneven_ratios=()
for ((round = 1; round <= rounds; round++)); do
  for name in "${names[@]}"; do
    start_c[$name]=$(cputime "${client[$name]}") start_s[$name]=$(cputime "${server[$name]}")
  done
  sleep "$seconds"
  declare -A spent=()
  for name in "${names[@]}"; do
    c=$(($(cputime "${client[$name]}") - start_c[$name]))
    s=$(($(cputime "${server[$name]}") - start_s[$name]))
    total_c[$name]=$((total_c[$name] + c)) total_s[$name]=$((total_s[$name] + s))
    spent[$name]=$((c + s))
  done
  two_ratios+=("$(ratio "${spent[two]}" "${spent[one]}")")
  uneven_ratios+=("$(ratio "${spent[uneven]}" "${spent[one]}")")
done

all=$((seconds * rounds))
two_vs_one=$(median "${two_ratios[@]}")
uneven_vs_one=$(median "${uneven_ratios[@]}")
echo "x11_monitors: three dummy Xorg side by side, CPU over $rounds rounds of $seconds s (program + its server)"
for name in "${names[@]}"; do
  printf '  %-8s %6s %%   (program %s %% + server %s %%)\n' \
    "$name" "$(percent $((total_c[$name] + total_s[$name])) "$all")" \
    "$(percent "${total_c[$name]}" "$all")" "$(percent "${total_s[$name]}" "$all")"
done
echo "  rounds, two / one:    ${two_ratios[*]}"
echo "  rounds, uneven / one: ${uneven_ratios[*]}"
printf '  %-34s %9s   goal %-14s %s\n' \
  "two monitors / one, CPU (median)" "${two_vs_one}x" "at most 1.2x" "$(verdict "$two_vs_one" "v <= 1.2")" \
  "1920x1080 + 1280x1024 / one (median)" "${uneven_vs_one}x" "" ""
exit 0
