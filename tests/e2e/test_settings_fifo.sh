#!/usr/bin/env bash
# A FIFO at the settings path, with no one at its other end: the dialog and
# the saver start as with no file (no wait in open()), OK in the dialog
# writes nothing into it, and it stays a FIFO.
source "$(dirname "$0")/lib.sh"

start_xvfb 640x480x24
export XDG_CONFIG_HOME="$E2E_TMP/config"
mkdir -p "$XDG_CONFIG_HOME"
fifo="$XDG_CONFIG_HOME/Brovelin.ini"
mkfifo "$fifo"

dialog_window() { xdotool search --onlyvisible --name Brovelin | head -n1; }
# OK has the focus once the dialog is set up; until then a key may go astray.
press_ok() {
  xdotool windowfocus "$(dialog_window)" key space 2>/dev/null
  wait_until 1 stopped "$1"
}

spawn dialog "$BROVELIN" /c
dialog=$LAST_PID
wait_until 20 dialog_window || fail "/c: no dialog"
wait_until 20 press_ok "$dialog" || fail "/c: OK does not close the dialog"
expect_exit "$dialog" 1 "/c, OK pressed"
[ -p "$fifo" ] || fail "/c replaced the FIFO"

spawn saver "$BROVELIN" /s
wait_until 20 saver_up || fail "/s: no full-screen saver"
wait_until 20 clock_shown 0 326 || fail "/s: no clock"
xdotool key a
expect_exit "$LAST_PID" 0 "/s after a key"
[ -p "$fifo" ] || fail "/s replaced the FIFO"
echo PASS
