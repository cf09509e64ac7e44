#!/usr/bin/env bash
# The full-screen saver wakes once a frame: the completion of a frame's put
# does not wake it on its own, so it wakes well under twice a frame (25
# frames a second: under 40 wake-ups a second over three seconds).  Input
# is still read within a frame: after the server has queued a key for the
# saver, it receives at most the one square it may have sent before it read
# the key, and then its window goes.
source "$(dirname "$0")/lib.sh"

export XDG_CONFIG_HOME="$E2E_TMP/config"
start_xvfb 640x480x24

spawn saver "$BROVELIN" /s
saver=$LAST_PID
wait_until 20 saver_up || fail "no saver window holding the grabs: $(saver_window) $(cat "$E2E_TMP/saver.err")"
wait_until 20 clock_shown 0 326 || fail "no clock: $("$XHELPER" bbox 0)"
window=$(saver_window | cut -d' ' -f1)

before=$(switches "$saver")
frames=$("$XHELPER" frames "$window" 3 300)
after=$(switches "$saver")
[ "$frames" = n/a ] && { echo "SKIP: xhelper has no DAMAGE"; exit 77; }
wakeups=$(((after - before) / 3))
echo "note: $wakeups wake-ups a second, $((frames / 3)) frames a second"
[ "$frames" -gt 0 ] || fail "no frames in three seconds"
[ "$wakeups" -lt 40 ] || fail "$wakeups wake-ups a second over $frames frames in 3 s"

puts=$("$XHELPER" keyputs "$window")
[ "$puts" != timeout ] ||
  fail "the saver did not end within 20 s of a key (running: $(running "$saver" && echo yes || echo no)," \
    "waiting in $(cat /proc/"$saver"/wchan 2>/dev/null)): $(cat "$E2E_TMP/saver.err")"
[ "$puts" -le 1 ] || fail "the saver put $puts squares after the key had reached it"
expect_exit "$saver" 0 "after a key"
echo PASS
