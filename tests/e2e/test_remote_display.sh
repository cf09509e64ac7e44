#!/usr/bin/env bash
# A server that cannot attach our shared memory, as on a remote display
# (here Xvfb running as another user, which may not read our segment):
# the saver still shows the clock, through ordinary image requests, and
# keeps no segment.
source "$(dirname "$0")/lib.sh"

[ "$(id -u)" = 0 ] && id nobody >/dev/null 2>&1 && command -v runuser >/dev/null ||
  { echo "SKIP: needs root and the user nobody"; exit 77; }
start_xvfb 640x480x24 nobody
spawn saver "$BROVELIN" /s
saver=$LAST_PID
wait_until 20 saver_up || fail "no saver: $(cat "$E2E_TMP/saver.err")"
wait_until 20 clock_shown 0 326 || fail "no clock without shared memory: $("$XHELPER" bbox 0)"
[ -z "$(awk -v pid="$saver" 'NR > 1 && $5 == pid' /proc/sysvipc/shm)" ] || fail "a segment is left in use"
xdotool key a
expect_exit "$saver" 0 "after a key"
echo PASS
