#!/usr/bin/env bash
# On a very large screen, SIGTERM right after the start (while the window is
# being erased) ends the saver within a second, and the erased window is
# black around the clock as on any screen.
source "$(dirname "$0")/lib.sh"

start_xvfb 7680x4320x24

now_ms() { echo $(($(date +%s%N) / 1000000)); }
no_saver_window() { ! has_saver_window; }

spawn saver "$BROVELIN" /s
wait_until 20 has_saver_window || fail "no saver window"
start=$(now_ms)
kill -TERM "$LAST_PID"
wait_until 3 stopped "$LAST_PID" || fail "still running 3 s after SIGTERM"
end=$(now_ms)
[ $((end - start)) -le 1000 ] || fail "took $((end - start)) ms to end after SIGTERM"

# Erased by the server, the window shows the same black the client drew.
# (The server drops the ended saver's window once it has read the closed
# connection; until then a second start would only raise that window.)
wait_until 20 no_saver_window || fail "the ended saver's window stays"
spawn saver "$BROVELIN" /s
wait_until 20 saver_up || fail "no saver window holding the grabs"
wait_until 20 clock_shown 0 326 || fail "no clock on the large screen: $("$XHELPER" bbox 0)"
for corner in "0 0" "7679 0" "0 4319" "7679 4319"; do
  set -- $corner
  pixel_is 0 "$1" "$2" 000000 || fail "pixel ($1, $2) is $("$XHELPER" pixel 0 "$1" "$2"), not black"
done
xdotool key a
expect_exit "$LAST_PID" 0 "after a key"
echo PASS
