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

# A saver window that a window manager manages is activated through it.
spawn wm "$XHELPER" wm
wait_until 20 grep -qx wm "$E2E_TMP/wm.out" || fail "no stand-in window manager"
spawn managed "$XHELPER" framed WindowsScreenSaverClass "Screen Saver"
wait_until 20 test -s "$E2E_TMP/managed.out" || fail "no managed saver window"
managed=$(cat "$E2E_TMP/managed.out")
spawn third "$BROVELIN" /s
expect_exit "$LAST_PID" 0 "start beside a managed saver window"
wait_until 20 grep -qx "active $managed" "$E2E_TMP/wm.out" || fail "no _NET_ACTIVE_WINDOW: $(cat "$E2E_TMP/wm.out")"
echo PASS
