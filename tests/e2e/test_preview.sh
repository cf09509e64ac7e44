#!/usr/bin/env bash
# brovelin /p ID draws into a child of the window the test made: the square
# scaled to the window's height in the middle, black around it; it ends with
# status 0 when that window is destroyed.  Ids that name no window, and an
# InputOnly window, give 255 and one line that names the switch as typed.
source "$(dirname "$0")/lib.sh"

start_xvfb 640x480x24
spawn host "$XHELPER" window 200 150 3050A0
wait_until 20 test -s "$E2E_TMP/host.out" || fail "no host window"
host=$(cat "$E2E_TMP/host.out")

"$BROVELIN" /l 99999 2>"$E2E_TMP/refused.err"
[ $? = 255 ] || fail "preview into no window: not 255"
[ "$(cat "$E2E_TMP/refused.err")" = "brovelin: /l: no window 99999" ] ||
  fail "preview into no window said: $(cat "$E2E_TMP/refused.err")"
spawn inputonly "$XHELPER" inputonly 100 100
wait_until 5 test -s "$E2E_TMP/inputonly.out" || fail "no InputOnly window"
inputonly=$(cat "$E2E_TMP/inputonly.out")
"$BROVELIN" /p "$inputonly" 2>"$E2E_TMP/refused.err"
[ $? = 255 ] || fail "preview into an InputOnly window: not 255"
[ "$(cat "$E2E_TMP/refused.err")" = "brovelin: /p: cannot draw into window $inputonly" ] ||
  fail "preview into an InputOnly window said: $(cat "$E2E_TMP/refused.err")"

spawn preview "$BROVELIN" /p "$host"
preview=$LAST_PID
wait_until 20 clock_shown "$host" 150 || fail "no clock in the preview: $("$XHELPER" bbox "$host")"
read -r x0 y0 x1 y1 count < <("$XHELPER" bbox "$host")
# The 150 x 150 square lies at x = (200 - 150) / 2 = 25.
[ "$x0" -ge 25 ] && [ "$x1" -le 175 ] && [ "$y0" -ge 0 ] && [ "$y1" -le 150 ] ||
  fail "preview drawn outside the middle square: $x0 $y0 $x1 $y1"
# Not cut from a larger square: the clock is centred on the square's centre (100, 75).
cx=$(((x0 + x1) / 2)) cy=$(((y0 + y1) / 2))
[ $((cx - 100)) -le 12 ] && [ $((100 - cx)) -le 12 ] && [ $((cy - 75)) -le 12 ] && [ $((75 - cy)) -le 12 ] ||
  fail "the clock is not centred in the preview: $x0 $y0 $x1 $y1"
pixel_is "$host" 5 5 000000 || fail "the saver's child does not cover the host window"
running "$preview" || fail "preview ended by itself"

"$XHELPER" destroy "$host"
expect_exit "$preview" 0 "preview after its window was destroyed"
echo PASS
