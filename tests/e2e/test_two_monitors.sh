#!/usr/bin/env bash
# Two monitors of different sizes side by side, as Xorg's dummy driver lays
# them out with Xinerama: 1920x1080 at (0, 0) and 1280x1024 at (1920, 0), on
# a 3200x1080 root.  The backend reports both; over 40 s of the full
# screen saver every picture shows one whole clock inside each monitor, the
# clocks move, and the band below the smaller monitor, which no monitor
# shows, stays black.  Xorg needs root; without it, or without the driver,
# the test is skipped.  The second copy of the square costs no wake-up:
# the saver still wakes once a frame, under 40 times a second.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/xorg_dummy.sh"
missing=$(dummy_xorg_missing)
[ -z "$missing" ] || { echo "SKIP: $missing"; exit 77; }

start_dummy_xorg "$E2E_TMP/xorg" 1920x1080 1280x1024 ||
  fail "Xorg did not start: $(tail -n 20 "$E2E_TMP/xorg/xorg.log")"
E2E_PIDS+=("$DUMMY_PID")
export DISPLAY=$DUMMY_DISPLAY
wait_until 20 "$XHELPER" grabbed || fail "cannot connect to Xorg on $DISPLAY"
[ "$(xwininfo -root | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}')" = 3200x1080 ] ||
  fail "the root is not 3200x1080: $(xwininfo -root | grep -E 'Width|Height')"
monitors=$("$DRIVER" monitors 2>"$E2E_TMP/monitors.err")
[ "$monitors" = $'monitor 0 0 1920 1080 1\nmonitor 1920 0 1280 1024 1' ] ||
  fail "the backend reports the monitors as '$monitors'"
# Xorg with Xinerama has no RandR: asking for it must not warn.
[ ! -s "$E2E_TMP/monitors.err" ] || fail "the backend's monitors said: $(cat "$E2E_TMP/monitors.err")"

spawn saver "$BROVELIN" /s
saver=$LAST_PID
wait_until 20 saver_up || fail "no saver window holding the grabs"

# The regions of one picture: the two monitors, then the dead band.
heads=("0 0 1920 1080" "1920 0 3200 1024")  # left top right bottom
regions=(0 0 1920 1080 1920 0 1280 1024 1920 1024 1280 56)
# A whole clock: its lit part no smaller than the face's (177 across at
# scale 1), no larger than the 326 square, and clear of the monitor's edges,
# since the square keeps a black margin around what it shows: a clock cut by
# an edge has lit pixels on it.  A picture taken between a frame's transfer
# and its strips may hold a step's sliver of the last square beside the new.
kFaceLit=170 kSquare=326 kStep=8
whole_clock() {  # whole_clock "x0 y0 x1 y1 count" "left top right bottom"
  local x0 y0 x1 y1 count left top right bottom w h
  read -r x0 y0 x1 y1 count <<<"$1"
  read -r left top right bottom <<<"$2"
  w=$((x1 - x0)) h=$((y1 - y0))
  [ "$count" -gt 1000 ] && [ "$w" -ge "$kFaceLit" ] && [ "$h" -ge "$kFaceLit" ] &&
    [ "$w" -le $((kSquare + kStep)) ] && [ "$h" -le $((kSquare + kStep)) ] &&
    [ "$x0" -gt "$left" ] && [ "$y0" -gt "$top" ] && [ "$x1" -lt "$right" ] && [ "$y1" -lt "$bottom" ]
}
both_clocks() {
  local boxes
  mapfile -t boxes < <("$XHELPER" bboxes 0 "${regions[@]}")
  whole_clock "${boxes[0]}" "${heads[0]}" && whole_clock "${boxes[1]}" "${heads[1]}"
}
wait_until 20 both_clocks || fail "no clock on each monitor: $("$XHELPER" bboxes 0 "${regions[@]}")"

shots=0
declare -A seen=()
start=$SECONDS before=$(switches "$saver")
end=$((SECONDS + 40))
while [ $SECONDS -lt $end ]; do
  mapfile -t boxes < <("$XHELPER" bboxes 0 "${regions[@]}")
  [ ${#boxes[@]} = 3 ] || fail "picture $shots could not be read"
  whole_clock "${boxes[0]}" "${heads[0]}" || fail "picture $shots: no whole clock on the first monitor: ${boxes[0]}"
  whole_clock "${boxes[1]}" "${heads[1]}" || fail "picture $shots: no whole clock on the second monitor: ${boxes[1]}"
  [ "$(cut -d' ' -f5 <<<"${boxes[2]}")" = 0 ] ||
    fail "picture $shots: lit below the second monitor: ${boxes[2]}"
  seen["${boxes[0]% *} ${boxes[1]% *}"]=1
  shots=$((shots + 1))
done
running "$saver" || fail "the saver ended by itself"
wakeups=$((($(switches "$saver") - before) / (SECONDS - start)))
[ "$wakeups" -lt 40 ] || fail "$wakeups wake-ups a second on two monitors"
[ "$shots" -ge 20 ] || fail "only $shots pictures in 40 s"
[ "${#seen[@]}" -ge 2 ] || fail "the clocks stood still over $shots pictures"
xdotool key a
expect_exit "$saver" 0 "after a key"
[ -s "$E2E_TMP/saver.err" ] && fail "the saver wrote to stderr: $(cat "$E2E_TMP/saver.err")"
echo "PASS ($shots pictures)"
