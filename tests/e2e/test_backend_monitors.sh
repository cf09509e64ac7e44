#!/usr/bin/env bash
# The X11 backend alone (through backend_driver): the monitors Xinerama
# reports (here from RandR's monitors), clones once and the root where
# Xinerama is inactive; the scale that Xft.dpi states; and, while it runs, a
# new RESOURCE_MANAGER and RandR's screen change, after which our full-screen
# window covers the new root but xscreensaver's window is left as it was.
source "$(dirname "$0")/lib.sh"

for tool in xrandr xrdb; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

start_xvfb 1920x1080x24

monitors_are() {  # monitors_are LINES: what "backend_driver monitors" prints
  local got
  got=$("$DRIVER" monitors)
  [ "$got" = "$1" ] || fail "monitors: '$got', expected '$1'"
}
resources() { xrdb -nocpp -merge <<<"$1"; }

# Table: the layout the server is given, then the monitors we report.
monitors_are "monitor 0 0 1920 1080 1"
xrandr --setmonitor left 960/250x1080/280+0+0 screen >/dev/null
xrandr --setmonitor right 960/250x1080/280+960+0 none >/dev/null
monitors_are $'monitor 0 0 960 1080 1\nmonitor 960 0 960 1080 1'
xrandr --setmonitor clone 960/250x1080/280+960+0 none >/dev/null  # mirrors "right"
monitors_are $'monitor 0 0 960 1080 1\nmonitor 960 0 960 1080 1'
resources "Xft.dpi: 192"
monitors_are $'monitor 0 0 960 1080 2\nmonitor 960 0 960 1080 2'
resources "Xft.dpi: 96"
monitors_are $'monitor 0 0 960 1080 1\nmonitor 960 0 960 1080 1'
xrandr --delmonitor left && xrandr --delmonitor right && xrandr --delmonitor clone
xrdb -remove

expect_line() {  # expect_line FILE LINE: the driver reports it
  wait_until 5 grep -qxF "$2" "$1" || fail "driver did not report '$2': $(cat "$1")"
}
lines_of() { grep -cxF "$2" "$1"; }
# The layer hears of the new size at once; the server gets the resize with
# the driver's next requests.
window_is() {  # window_is X Y W H
  geometry() { read -r _ x y w h _ < <(saver_window) && [ "$x $y $w $h" = "$*" ]; }
  wait_until 5 geometry "$@" || fail "the window is not at $*: $(saver_window)"
}

# Our full-screen window: a new Xft.dpi tells the layer, and so does the
# root's shrinking (the output goes dark: Xinerama falls back to the root),
# and the window follows the root both ways.
spawn driver "$DRIVER" fullscreen
driver=$LAST_PID
out=$E2E_TMP/driver.out
wait_until 20 saver_up || fail "no full-screen window holding the grabs"
resources "Xft.dpi: 192"
expect_line "$out" "monitor 0 0 1920 1080 2"
resources "Xft.antialias: 1"  # a change that leaves the scale alone is no display change
xrandr --fb 1280x720 2>/dev/null  # turns the output off on the way, which xrandr reports
expect_line "$out" "monitor 0 0 1280 720 2"
expect_line "$out" "size 1280 720"
window_is 0 0 1280 720
xrandr --fb 1920x1080
expect_line "$out" "size 1920 1080"
window_is 0 0 1920 1080
[ "$(lines_of "$out" displaychanged)" = 3 ] || fail "not three changes: $(cat "$out")"
kill "$driver"
xrdb -remove

# As xscreensaver's hack: told of the change, but the window stays its size.
spawn host "$XHELPER" window 1920 1080
wait_until 5 test -s "$E2E_TMP/host.out" || fail "no window for XSCREENSAVER_WINDOW"
host=$(cat "$E2E_TMP/host.out")
spawn hack env XSCREENSAVER_WINDOW="$host" "$DRIVER" fullscreen
expect_line "$E2E_TMP/hack.out" "window $host"
xrandr --fb 1280x720 2>/dev/null
expect_line "$E2E_TMP/hack.out" "monitor 0 0 1280 720 1"
size=$(xwininfo -id "$host" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}')
[ "$size" = 1920x1080 ] || fail "xscreensaver's window was resized to $size"
[ -s "$E2E_TMP/hack.err" ] && fail "the driver wrote to stderr: $(cat "$E2E_TMP/hack.err")"
echo PASS
