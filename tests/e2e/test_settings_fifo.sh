#!/usr/bin/env bash
# A FIFO at the settings path, with no one at its other end: the dialog and
# the saver start as with no file (no wait in open()), OK in the dialog
# writes nothing into it and says so (a message box, then status 2), and it
# stays a FIFO.
source "$(dirname "$0")/lib.sh"

start_xvfb 640x480x24
export XDG_CONFIG_HOME="$E2E_TMP/config"
mkdir -p "$XDG_CONFIG_HOME"
fifo="$XDG_CONFIG_HOME/Brovelin.ini"
mkfifo "$fifo"

dialog_window() { xdotool search --onlyvisible --name Brovelin | head -n1 | grep .; }

# OK has the focus once the dialog is set up; until then a key may go astray.
press_ok() {
  message_box >/dev/null && return 0
  xdotool windowfocus "$dialog_id" key space 2>/dev/null
  wait_until 1 message_box
}
# Enter on the box, again until the dialog has ended: as with the dialog, a
# key sent just after the box came may go astray.
close_box() {
  xdotool windowfocus "$(message_box | head -n1)" key Return 2>/dev/null
  wait_until 1 stopped "$dialog"
}
# The message box: a second window of that name.
message_box() { xdotool search --onlyvisible --name Brovelin | grep -vx "$dialog_id" | grep .; }

spawn dialog "$BROVELIN" /c
dialog=$LAST_PID
wait_until 20 dialog_window || fail "/c: no dialog"
dialog_id=$(dialog_window)
wait_until 20 press_ok || fail "/c: OK shows no message box"
wait_until 20 close_box || fail "/c: Enter does not close the message box"
expect_exit "$dialog" 2 "/c, OK pressed and the box closed"
[ "$(cat "$E2E_TMP/dialog.err")" = "brovelin: cannot save the settings to $fifo: Operation not supported" ] ||
  fail "/c said: $(cat "$E2E_TMP/dialog.err")"
[ -p "$fifo" ] || fail "/c replaced the FIFO"

spawn saver "$BROVELIN" /s
wait_until 20 saver_up || fail "/s: no full-screen saver"
wait_until 20 clock_shown 0 326 || fail "/s: no clock"
xdotool key a
expect_exit "$LAST_PID" 0 "/s after a key"
[ -p "$fifo" ] || fail "/s replaced the FIFO"
echo PASS
