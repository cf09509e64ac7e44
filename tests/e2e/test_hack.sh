#!/usr/bin/env bash
# As an XScreenSaver hack, full size (the window named by XSCREENSAVER_WINDOW)
# and in a small preview pane (named by --window-id, as xscreensaver-settings
# gives it): it draws into that window, makes no window of its own, takes
# neither input nor grabs, is not stopped by input, paints black again what
# another window uncovers, and ends on SIGTERM.  An empty XSCREENSAVER_WINDOW
# is no window: the saver runs full screen of its own.  CTest runs it on a
# bare server and under openbox (E2E_WM).
source "$(dirname "$0")/lib.sh"

start_xvfb 640x480x24
# Where the host window lies on the screen, and whether something is over its corner.
corner_x() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {print $NF}'; }
corner_y() { xwininfo -id "$1" | awk '/Absolute upper-left Y/ {print $NF}'; }
covered() { pixel_is 0 "$(($(corner_x "$1") + 2))" "$(($(corner_y "$1") + 2))" 3050A0; }
for size in "640 480" "200 150"; do
  set -- $size
  spawn "host$1" "$XHELPER" window "$1" "$2" FFFFFF  # white: an unpainted area shows
  wait_until 20 test -s "$E2E_TMP/host$1.out" || fail "no host window"
  host=$(cat "$E2E_TMP/host$1.out")
  max=$((($1 < 326) ? $2 : 326))
  if [ "$1" = 200 ]; then
    spawn hack "$BROVELIN" -s --window-id "$(printf '0x%x' "$host")"
  else
    XSCREENSAVER_WINDOW=$(printf '0x%x' "$host") spawn hack "$BROVELIN" /s
  fi
  hack=$LAST_PID
  wait_until 20 clock_shown "$host" "$max" || fail "$size: no clock in the window: $("$XHELPER" bbox "$host")"
  [ -z "$("$XHELPER" find WindowsScreenSaverClass "Screen Saver")" ] || fail "$size: the hack made a window"
  masks=$(("0x$("$XHELPER" masks "$host")"))
  [ $((masks & 0x4F)) = 0 ] || fail "$size: input selected on the window: $(printf '%x' "$masks")"
  [ "$("$XHELPER" grabbed)" = no ] || fail "$size: the hack grabbed the keyboard"
  pixel_is "$host" 2 2 000000 || fail "$size: the background is not black"
  spawn "cover$1" "$XHELPER" popup "$(corner_x "$host")" "$(corner_y "$host")" 60 40 3050A0
  cover=$LAST_PID
  wait_until 20 covered "$host" || fail "$size: the covering window is not over the corner"
  kill "$cover"
  wait "$cover" 2>/dev/null
  wait_until 20 pixel_is "$host" 2 2 000000 || fail "$size: the uncovered area stays $("$XHELPER" pixel "$host" 2 2)"
  xdotool mousemove 20 20 click 1 key a mousemove 100 100
  sleep 0.5  # input must not end it
  running "$hack" || fail "$size: input ended the hack"
  sigterm "$hack"
  ended_in_a_second "$size"
  [ ! -s "$E2E_TMP/hack.err" ] || fail "$size: the hack said: $(cat "$E2E_TMP/hack.err")"
  "$XHELPER" destroy "$host"
done
# A value that names no window: one line on stderr, no window, an end.
XSCREENSAVER_WINDOW=0x1234567 spawn stale "$BROVELIN" /s
wait_until 20 stopped "$LAST_PID" || fail "still running with a stale XSCREENSAVER_WINDOW"
[ "$(cat "$E2E_TMP/stale.err")" = 'brovelin: XSCREENSAVER_WINDOW "0x1234567" names no window' ] ||
  fail "message: $(cat "$E2E_TMP/stale.err")"
[ -z "$("$XHELPER" find WindowsScreenSaverClass "Screen Saver")" ] || fail "a window despite the stale variable"
# An empty value is no value: the saver of its own, full screen, ended by a key.
XSCREENSAVER_WINDOW= spawn empty "$BROVELIN" /s
wait_until 20 saver_up || fail "empty XSCREENSAVER_WINDOW: no full-screen saver ($(cat "$E2E_TMP/empty.err"))"
xdotool key a
expect_exit "$LAST_PID" 0 "empty XSCREENSAVER_WINDOW, after a key"
[ ! -s "$E2E_TMP/empty.err" ] || fail "empty XSCREENSAVER_WINDOW: $(cat "$E2E_TMP/empty.err")"
echo PASS
