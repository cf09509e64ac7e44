#!/usr/bin/env bash
# SIGTERM ends the saver within a second whatever the X server does: with the
# server stopped (SIGSTOP), full screen, as xscreensaver's hack and with the
# configuration dialog open, the process is gone within 1 s of the signal.
source "$(dirname "$0")/lib.sh"

export XDG_CONFIG_HOME="$E2E_TMP/config"
start_xvfb 640x480x24

no_saver_window() { ! has_saver_window; }

# ends_within_a_second_while_stalled PID WHAT: stops the server, sends
# SIGTERM and times the process's end.  The process is favoured from the
# stop on, so that it has run into the stopped server before the signal.
ends_within_a_second_while_stalled() {
  favour "$1"
  kill -STOP "$XVFB_PID"
  sleep 0.3  # the saver now waits on a server that does not answer
  sigterm "$1"
  kill -CONT "$XVFB_PID"
  ended_in_a_second "$2, the server stopped"
}

spawn saver "$BROVELIN" /s
wait_until 20 saver_up || fail "full screen: no saver window holding the grabs"
wait_until 20 clock_shown 0 326 || fail "full screen: no clock"
ends_within_a_second_while_stalled "$LAST_PID" "full screen"
# The server drops the ended saver's window once it reads the closed
# connection; a hack started before that would find it and only raise it.
wait_until 20 no_saver_window || fail "the ended saver's window stays"

spawn host "$XHELPER" window 640 480 000000
wait_until 20 test -s "$E2E_TMP/host.out" || fail "no host window"
host=$(cat "$E2E_TMP/host.out")
XSCREENSAVER_WINDOW=$(printf '0x%x' "$host") spawn hack "$BROVELIN" /s
wait_until 20 clock_shown "$host" 326 || fail "hack: no clock in xscreensaver's window"
ends_within_a_second_while_stalled "$LAST_PID" "hack"
"$XHELPER" destroy "$host"

spawn dialog "$BROVELIN" /c
dialog=$LAST_PID
wait_until 20 xdotool search --onlyvisible --name Brovelin || fail "dialog: no dialog window"
ends_within_a_second_while_stalled "$dialog" "dialog"
echo PASS
