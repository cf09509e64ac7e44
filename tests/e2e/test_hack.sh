#!/usr/bin/env bash
# As an XScreenSaver hack (XSCREENSAVER_WINDOW), full size and in a small
# preview pane: it draws into that window, makes no window of its own, takes
# neither input nor grabs, is not stopped by input, and ends on SIGTERM.
source "$(dirname "$0")/lib.sh"

start_xvfb 640x480x24
for size in "640 480" "200 150"; do
  set -- $size
  spawn "host$1" "$XHELPER" window "$1" "$2" 000000
  wait_until 5 test -s "$E2E_TMP/host$1.out" || fail "no host window"
  host=$(cat "$E2E_TMP/host$1.out")
  max=$((($1 < 326) ? $2 : 326))
  XSCREENSAVER_WINDOW=$(printf '0x%x' "$host") spawn hack "$BROVELIN" /s
  hack=$LAST_PID
  wait_until 20 clock_shown "$host" "$max" || fail "$size: no clock in the window: $("$XHELPER" bbox "$host")"
  [ -z "$("$XHELPER" find WindowsScreenSaverClass "Screen Saver")" ] || fail "$size: the hack made a window"
  masks=$(("0x$("$XHELPER" masks "$host")"))
  [ $((masks & 0x4F)) = 0 ] || fail "$size: input selected on the window: $(printf '%x' "$masks")"
  [ "$("$XHELPER" grabbed)" = no ] || fail "$size: the hack grabbed the keyboard"
  xdotool mousemove 20 20 click 1 key a mousemove 100 100
  sleep 0.5  # input must not end it
  running "$hack" || fail "$size: input ended the hack"
  kill -TERM "$hack"
  wait_until 3 stopped "$hack" || fail "$size: still running after SIGTERM"
  "$XHELPER" destroy "$host"
done
# A value that names no window: one line on stderr, no window, an end.
XSCREENSAVER_WINDOW=0x1234567 spawn stale "$BROVELIN" /s
wait_until 20 stopped "$LAST_PID" || fail "still running with a stale XSCREENSAVER_WINDOW"
[ "$(cat "$E2E_TMP/stale.err")" = 'brovelin: XSCREENSAVER_WINDOW "0x1234567" names no window' ] ||
  fail "message: $(cat "$E2E_TMP/stale.err")"
[ -z "$("$XHELPER" find WindowsScreenSaverClass "Screen Saver")" ] || fail "a window despite the stale variable"
echo PASS
