#!/usr/bin/env bash
# A 3840x2160 output: the square's step from frame to frame is larger than
# the black margin around its balls there, so anything left of an earlier
# frame would show beside it.  Every screenshot over 30 s shows lit pixels
# only inside one square.
source "$(dirname "$0")/lib.sh"

start_sway 3840x2160
spawn saver "$BROVELIN" /s
saver=$LAST_PID
wait_until 20 clock_shown 326 || fail "no clock alone on black: $("$PPM_TOOL" bbox "$WL_TMP/run/screen.ppm")"
end=$((SECONDS + 30))
shots=0
while [ $SECONDS -lt $end ]; do
  clock_shown 326 || fail "lit pixels outside the square after $shots shots: $("$PPM_TOOL" bbox "$WL_TMP/run/screen.ppm")"
  shots=$((shots + 1))
done
running "$saver" || fail "the saver ended"
[ "$shots" -ge 3 ] || fail "only $shots screenshots in 30 s"
echo "PASS ($shots screenshots)"
