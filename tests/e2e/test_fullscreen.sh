#!/usr/bin/env bash
# brovelin /s on a real display: the window covers the screen, holds the
# grabs and the focus and shows the clock, and its own grabs do not end it; a
# key, a click, a mouse movement of more than 4 pixels and the focus moving to
# another window each end it with status 0, while 2 + 2 pixels do not.
# CTest runs it on a bare server and under openbox (E2E_WM).
source "$(dirname "$0")/lib.sh"

start_xvfb 640x480x24

start_saver() {
  spawn saver "$BROVELIN" /s
  saver=$LAST_PID
  wait_until 20 saver_up || fail "$1: no full-screen window holding the grabs"
  local id x y w h override mapped
  read -r id x y w h override mapped < <(saver_window)
  [ "$x $y $w $h $override $mapped" = "0 0 640 480 1 1" ] || fail "$1: geometry $x $y $w $h $override $mapped"
  wait_until 20 clock_shown 0 326 || fail "$1: no clock on the screen: $("$XHELPER" bbox 0)"
  wait_until 20 has_focus "$id" || fail "$1: the saver window does not have the focus: $(xdotool getwindowfocus)"
  sleep 0.2  # a grab's own focus events, or a window manager's answer to them, must not end it
  running "$saver" || fail "$1: the saver ended by itself"
}
has_focus() { [ "$(xdotool getwindowfocus)" = "$1" ]; }

start_saver key
cursor=$("$XHELPER" cursor)
[ "$cursor" = n/a ] && echo "note: xhelper built without XFixes, cursor not checked"
[ "$cursor" = 0 ] || [ "$cursor" = n/a ] || fail "the cursor is visible over the saver"
xdotool key a
expect_exit "$saver" 0 "after a key"

start_saver click
xdotool click 1
expect_exit "$saver" 0 "after a click"

start_saver motion
xdotool mousemove_relative -- 2 2
sleep 0.5  # the saver must still be there after it has seen the motion
running "$saver" || fail "a movement of 2 + 2 pixels closed the saver"
xdotool mousemove_relative -- 1 0
expect_exit "$saver" 0 "after a movement of 3 + 2 pixels"

# Two plain windows, the focus on one: the saver takes the focus, and the
# focus moving to the other while the saver holds its grabs ends it.
for n in 1 2; do
  spawn "plain$n" "$XHELPER" window 120 90 808080
  wait_until 20 test -s "$E2E_TMP/plain$n.out" || fail "no plain window $n"
done
xdotool windowfocus --sync "$(cat "$E2E_TMP/plain1.out")"
start_saver focus
xdotool windowfocus "$(cat "$E2E_TMP/plain2.out")"
expect_exit "$saver" 0 "after the focus moved to another window"

[ -s "$E2E_TMP/saver.err" ] && fail "the saver wrote to stderr: $(cat "$E2E_TMP/saver.err")"
echo PASS
