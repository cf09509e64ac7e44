# no_trail.sh SIZE: the saver full screen and as an XScreenSaver hack (a
# full-screen window named by XSCREENSAVER_WINDOW) on one screen of SIZE
# (WxH): for 20 s, the screenshots show a clock and nothing lit outside one
# 326 square, so no frame leaves a sliver of its square behind.  Sourced by
# the scripts of each size.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

size=$1
width=${size%x*}
height=${size#*x}
start_xvfb "${size}x24"

spawn saver "$BROVELIN" /s
saver=$LAST_PID
wait_until 20 saver_up || fail "$size: no saver window holding the grabs"
window=$(saver_window | cut -d' ' -f1)
wait_until 20 clock_shown "$window" 326 || fail "$size: no clock: $("$XHELPER" bbox "$window")"
no_trail_for "$window" 326 20
xdotool key a
expect_exit "$saver" 0 "$size: after a key"

spawn host "$XHELPER" window "$width" "$height" FFFFFF  # white: an unpainted area shows
wait_until 5 test -s "$E2E_TMP/host.out" || fail "$size: no host window"
host=$(cat "$E2E_TMP/host.out")
XSCREENSAVER_WINDOW=$(printf '0x%x' "$host") spawn hack "$BROVELIN" /s
hack=$LAST_PID
wait_until 20 clock_shown "$host" 326 || fail "$size hack: no clock: $("$XHELPER" bbox "$host")"
no_trail_for "$host" 326 20
kill -TERM "$hack"
wait_until 3 stopped "$hack" || fail "$size hack: still running after SIGTERM"
[ ! -s "$E2E_TMP/hack.err" ] || fail "$size hack: it said: $(cat "$E2E_TMP/hack.err")"
echo PASS
