#!/usr/bin/env bash
# On a very large screen, SIGTERM right after the start (while the window is
# being erased) ends the saver within a second, and the erased window is
# black around the clock as on any screen.
source "$(dirname "$0")/lib.sh"

start_xvfb 7680x4320x24

no_saver_window() { ! has_saver_window; }

spawn saver "$BROVELIN" /s
wait_until 20 has_saver_window || fail "no saver window"
sigterm "$LAST_PID"
ended_in_a_second "during the erase"

# Erased by the server, the window shows the same black the client drew.
# (The server drops the ended saver's window once it has read the closed
# connection; until then a second start would only raise that window.)
# A look at the whole screen is a 132 MB image: the clock is looked for
# where the saver puts it, and the black at the corners.
wait_until 20 no_saver_window || fail "the ended saver's window stays"
spawn saver "$BROVELIN" /s
wait_until 20 saver_up || fail "no saver window holding the grabs"
window=$(saver_window | cut -d' ' -f1)
read -r x y w h < <("$XHELPER" put "$window" 200) || fail "the saver puts no square"
[ "$w" -le 326 ] && [ "$h" -le 326 ] || fail "a put of $w x $h, larger than the clock's square"
clock_there() { [ "$("$XHELPER" bbox "$window" "$x" "$y" "$w" "$h" | cut -d' ' -f5)" -gt 1000 ]; }
wait_until 20 clock_there || fail "no clock where the saver puts it: $("$XHELPER" bbox "$window" "$x" "$y" "$w" "$h")"
for corner in "0 0" "7679 0" "0 4319" "7679 4319"; do
  set -- $corner
  pixel_is 0 "$1" "$2" 000000 || fail "pixel ($1, $2) is $("$XHELPER" pixel 0 "$1" "$2"), not black"
done
xdotool key a
expect_exit "$LAST_PID" 0 "after a key"
echo PASS
