#!/usr/bin/env bash
# When the X server dies, the saver ends quietly with a failure status and
# leaves no shared-memory segment behind.
source "$(dirname "$0")/lib.sh"

start_xvfb 640x480x24
spawn saver "$BROVELIN" /s
saver=$LAST_PID
wait_until 20 saver_up || fail "no saver"
wait_until 20 clock_shown 0 326 || fail "no clock"
segments_of() { awk -v pid="$1" 'NR > 1 && $5 == pid' /proc/sysvipc/shm; }  # by creator
[ -n "$(segments_of "$saver")" ] || fail "no shared-memory segment in use on a local Xvfb"
# Marked for removal while still attached (the 01000 bit of the mode).
[ -z "$(segments_of "$saver" | awk 'length($3) < 4')" ] || fail "a segment not marked for removal"

kill_xvfb
wait_until 20 stopped "$saver" || fail "the saver outlived its server"
status=$(exit_status "$saver")
[ "$status" != 0 ] || fail "exit status 0 after losing the server"
[ -z "$(segments_of "$saver")" ] || fail "a shared-memory segment is left: $(segments_of "$saver")"
[ -s "$E2E_TMP/saver.err" ] && fail "not quiet: $(cat "$E2E_TMP/saver.err")"
echo PASS
