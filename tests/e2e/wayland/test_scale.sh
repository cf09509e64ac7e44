#!/usr/bin/env bash
# An output at scale 2: the clock is drawn at the output's pixel size, twice
# the square's 326 (a buffer the compositor stretched would be twice that
# again, and one drawn at scale 1 no larger than 326), alone on black.
source "$(dirname "$0")/lib.sh"
command -v swaymsg >/dev/null || { echo "SKIP: swaymsg is not installed"; exit 77; }

start_sway 3840x2160
as_nobody swaymsg output HEADLESS-1 scale 2 >/dev/null || fail "the output takes no scale"
scaled() { as_nobody swaymsg -t get_outputs | tr -d ' \n' | grep -q '"scale":2'; }
wait_until 20 scaled || fail "the output is not at scale 2"
spawn saver "$BROVELIN" /s
saver=$LAST_PID
wait_until 20 clock_shown 652 || fail "no clock alone on black: $("$PPM_TOOL" bbox "$WL_TMP/run/screen.ppm")"
read -r x0 y0 x1 y1 _ < <("$PPM_TOOL" bbox "$WL_TMP/run/screen.ppm")
[ $((x1 - x0)) -gt 326 ] && [ $((y1 - y0)) -gt 326 ] ||
  fail "the clock is $((x1 - x0))x$((y1 - y0)), not drawn at scale 2"
running "$saver" || fail "the saver ended"
echo PASS
