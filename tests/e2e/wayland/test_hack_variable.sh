#!/usr/bin/env bash
# XSCREENSAVER_WINDOW on a headless sway:
#  1. Empty, it names no window, as on X11: /s is the full-screen saver,
#     which shows the clock, says nothing, and a second start finds.
#  2. A window number, with Wayland forced: that is an X11 window, which a
#     Wayland client cannot draw into; the saver says so in one line
#     naming the value as given and exits 1.
source "$(dirname "$0")/lib.sh"

start_sway 1024x768
spawn saver env XSCREENSAVER_WINDOW= "$BROVELIN" /s
saver=$LAST_PID
wait_until 20 clock_shown 326 || fail "no clock with an empty XSCREENSAVER_WINDOW: $(cat "$WL_TMP/saver.err")"
spawn second env XSCREENSAVER_WINDOW= "$BROVELIN" /s
expect_exit "$LAST_PID" 0 "a second /s with an empty XSCREENSAVER_WINDOW"
running "$saver" || fail "the second start ended the first"
[ -s "$WL_TMP/saver.err" ] && fail "the saver said: $(cat "$WL_TMP/saver.err")"
stop "$saver"

spawn hack env BROVELIN_BACKEND=wayland XSCREENSAVER_WINDOW=0x400001 "$BROVELIN" /s
expect_exit "$LAST_PID" 1 "/s with XSCREENSAVER_WINDOW on Wayland"
expected='brovelin: XSCREENSAVER_WINDOW "0x400001" is an X11 window, and there is no X11 display here'
[ "$(cat "$WL_TMP/hack.err")" = "$expected" ] || fail "it said: $(cat "$WL_TMP/hack.err")"
echo PASS
