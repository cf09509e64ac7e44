#!/usr/bin/env bash
# A second brovelin /s finds the running saver, raises it and exits 0; the
# first keeps running.
source "$(dirname "$0")/lib.sh"

start_xvfb 640x480x24
spawn first "$BROVELIN" /s
first=$LAST_PID
wait_until 20 saver_up || fail "no first saver"
read -r id rest < <(saver_window)

spawn second "$BROVELIN" /s
expect_exit "$LAST_PID" 0 "second start"
running "$first" || fail "the first saver ended"
[ "$("$XHELPER" find WindowsScreenSaverClass "Screen Saver" | wc -l)" = 1 ] || fail "a second saver window exists"
read -r again rest < <(saver_window)
[ "$again" = "$id" ] || fail "the saver window changed"

xdotool key a
expect_exit "$first" 0 "first saver after a key"
echo PASS
