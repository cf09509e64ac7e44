#!/usr/bin/env bash
# Two outputs: the saver covers each with black (sway's own background is
# grey), and the clock shows once, on one of them or across both (a
# surface that missed its output's place would show a second one).
source "$(dirname "$0")/lib.sh"
command -v swaymsg >/dev/null || { echo "SKIP: swaymsg is not installed"; exit 77; }

start_sway 800x600
as_nobody swaymsg create_output >/dev/null || fail "sway made no second output"
outputs() { [ "$(as_nobody swaymsg -t get_outputs | grep -c '"name": "HEADLESS-')" = 2 ]; }
wait_until 20 outputs || fail "sway shows no second output"
as_nobody swaymsg output HEADLESS-2 mode 800x600 >/dev/null || fail "the second output takes no mode"
# Two outputs of one size side by side: grim's picture of both has no gap.
side_by_side() { shot "$WL_TMP/run/screen.ppm" && [ "$(sed -n 2p "$WL_TMP/run/screen.ppm")" = "1600 600" ]; }
wait_until 20 side_by_side || fail "the outputs are not side by side: $(sed -n 2p "$WL_TMP/run/screen.ppm")"

spawn saver "$BROVELIN" /s
saver=$LAST_PID
wait_until 20 clock_shown 326 || fail "not both outputs black with one clock: $("$PPM_TOOL" bbox "$WL_TMP/run/screen.ppm")"
running "$saver" || fail "the saver ended"
echo PASS
