#!/usr/bin/env bash
# The compositor goes away under the running saver: the saver ends at once,
# quietly (nothing on stderr), with a failure status, as on a lost X server.
source "$(dirname "$0")/lib.sh"

start_sway 640x480
spawn saver "$BROVELIN" /s
saver=$LAST_PID
wait_until 20 clock_shown 326 || fail "no clock"
stop "$SWAY_PID"
SWAY_PID=""
expect_exit "$saver" 1 "with the compositor gone"
[ -s "$WL_TMP/saver.err" ] && fail "the saver said: $(cat "$WL_TMP/saver.err")"
echo PASS
