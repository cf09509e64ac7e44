#!/usr/bin/env bash
# While another client holds the keyboard and the pointer, the saver keeps
# trying; once they are free it takes both, and a key then ends it.
source "$(dirname "$0")/lib.sh"

start_xvfb 640x480x24
spawn holder "$XHELPER" hold
holder=$LAST_PID
wait_until 20 grep -qx held "$E2E_TMP/holder.out" || fail "the helper could not grab"
spawn saver "$BROVELIN" /s
saver=$LAST_PID
wait_until 20 has_saver_window || fail "no saver window"
running "$saver" || fail "the saver gave up while the grabs were taken"

kill "$holder"
wait "$holder" 2>/dev/null
wait_until 20 keyboard_grabbed || fail "the saver did not take the keyboard once it was free"
xdotool key a
expect_exit "$saver" 0 "after a key"
echo PASS
