#!/usr/bin/env bash
# A server without the shared-memory extension: the saver asks for it before
# using it, so Xlib prints nothing, and the clock shows through ordinary image
# requests.
source "$(dirname "$0")/lib.sh"

export XDG_CONFIG_HOME="$E2E_TMP/config"
XVFB_ARGS="-extension MIT-SHM" start_xvfb 640x480x24
spawn saver "$BROVELIN" /s
saver=$LAST_PID
wait_until 20 saver_up || fail "no saver: $(cat "$E2E_TMP/saver.err")"
wait_until 20 clock_shown 0 326 || fail "no clock without shared memory: $("$XHELPER" bbox 0)"
xdotool key a
expect_exit "$saver" 0 "after a key"
[ ! -s "$E2E_TMP/saver.err" ] || fail "stderr: $(cat "$E2E_TMP/saver.err")"
echo PASS
