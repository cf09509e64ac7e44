#!/usr/bin/env bash
# The X11 backend alone (through backend_driver): the full-screen window's
# shape and names, its grabs and re-raise, what X input becomes, and the
# report when the server destroys the window.
source "$(dirname "$0")/lib.sh"

start_xvfb 640x480x24
spawn driver "$DRIVER" fullscreen
driver=$LAST_PID
wait_until 20 saver_up || fail "no full-screen window holding the grabs"
read -r id x y w h override mapped < <(saver_window)
[ "$x $y $w $h $override $mapped" = "0 0 640 480 1 1" ] || fail "window geometry: $x $y $w $h $override $mapped"
xprop -id "$id" _NET_WM_NAME _NET_WM_STATE | grep -q '"Screen Saver"' || fail "no _NET_WM_NAME"
xprop -id "$id" _NET_WM_STATE | grep -q '_NET_WM_STATE_ABOVE, _NET_WM_STATE_FULLSCREEN' || fail "no _NET_WM_STATE"

# The test square is at (10, 10): red, green, blue and white quarters.
wait_until 20 pixel_is 0 20 20 FF0000 || fail "square not presented"
[ "$("$XHELPER" pixel 0 330 330)" = FFFFFF ] || fail "square's last quarter"
[ "$("$XHELPER" pixel 0 5 5)" = 000000 ] || fail "outside the square is not black"

# A window mapped over the saver is covered again at once.
spawn cover "$XHELPER" window 640 480 FFFF00
wait_until 20 test -s "$E2E_TMP/cover.out" || fail "no covering window"
top_is() {  # top_is ID: ID is the topmost child of the root (xwininfo lists the top first)
  [ "$(xwininfo -root -children | awk '/^ +0x/ {print $1; exit}')" = "$(printf '0x%x' "$1")" ]
}
wait_until 20 top_is "$id" || fail "saver did not raise itself"
wait_until 20 pixel_is 0 5 5 000000 || fail "saver area not black after the raise"

expect_line() {  # expect_line LINE: the driver reports it
  wait_until 20 grep -qxF "$1" "$E2E_TMP/driver.out" || fail "driver did not report '$1': $(cat "$E2E_TMP/driver.out")"
}
# Table of input: what xdotool does, then the lines the driver must print.
xdotool key a
expect_line "input self 0x0100 65 0x001E0001"    # WM_KEYDOWN 'A', scan code 0x1E
expect_line "input self 0x0101 65 0xC01E0001"    # WM_KEYUP
xdotool key Escape Return Tab space Left F5
expect_line "input self 0x0100 27 0x00010001"    # VK_ESCAPE
expect_line "input self 0x0100 13 0x001C0001"    # VK_RETURN
expect_line "input self 0x0100 9 0x000F0001"     # VK_TAB
expect_line "input self 0x0100 32 0x00390001"    # VK_SPACE
expect_line "input self 0x0100 37 0x00690001"    # VK_LEFT
expect_line "input self 0x0100 255 0x003F0001"   # F5: the generic code
xdotool key alt+x
expect_line "input self 0x0104 18 0x20380001"    # WM_SYSKEYDOWN VK_MENU
expect_line "input self 0x0104 88 0x202D0001"    # WM_SYSKEYDOWN 'X' with the Alt context bit
xdotool key shift+b
expect_line "input self 0x0100 16 0x002A0001"    # VK_SHIFT
expect_line "input self 0x0100 66 0x00300001"    # 'B', not a shifted keysym
xdotool mousemove 100 200
expect_line "input self 0x0200 0 0x00C80064"     # WM_MOUSEMOVE (100, 200)
xdotool click 1
expect_line "input self 0x0201 1 0x00C80064"     # WM_LBUTTONDOWN with MK_LBUTTON
expect_line "input self 0x0202 0 0x00C80064"     # WM_LBUTTONUP
xdotool click 2
expect_line "input self 0x0207 16 0x00C80064"    # WM_MBUTTONDOWN with MK_MBUTTON
xdotool click 3
expect_line "input self 0x0204 2 0x00C80064"     # WM_RBUTTONDOWN with MK_RBUTTON
expect_line "input self 0x0205 0 0x00C80064"     # WM_RBUTTONUP
xdotool click 4
expect_line "input self 0x020A 7864320 0x00C80064"      # wheel +120 in the high word
xdotool click 5
expect_line "input self 0x020A 4287102976 0x00C80064"   # wheel -120

# The window destroyed by someone else: reported as vanished.
"$XHELPER" destroy "$id"
expect_line "vanished self"
expect_exit "$driver" 0 "driver after its window vanished"
echo PASS
