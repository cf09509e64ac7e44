# lib.sh: what every X11 end-to-end script shares: its own Xvfb on a display
# the server picks (-displayfd), and questions about the screen; starting,
# polling and cleaning up come from common.sh.  With E2E_WM=openbox the
# server gets a real window manager as soon as it is up (wm.sh).
#
# The scripts get BROVELIN, XHELPER, DRIVER and FACE_BMP from CTest.

set -u
export BROVELIN_BACKEND=x11  # these tests are X11's, even when run from a Wayland session

for tool in Xvfb xdotool xprop xwininfo; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/wm.sh"

XVFB_PID=""
server_pids() { echo $XVFB_PID; }

# start_xvfb WxHxD [USER]: a fresh server, run as USER if given, with the
# further options in XVFB_ARGS (words, e.g. "-cc 2"); exports DISPLAY.
start_xvfb() {
  local fifo="$E2E_TMP/displayfd"
  local as=() options
  [ $# -ge 2 ] && as=(runuser -u "$2" --)
  read -r -a options <<<"${XVFB_ARGS:-}"
  : >"$fifo"
  # -noreset: the server must not regenerate whenever its last client leaves,
  # or a client that connects in that moment (a window manager) is refused.
  "${as[@]}" Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp -noreset "${options[@]}" 3>"$fifo" 2>"$E2E_TMP/xvfb.log" &
  XVFB_PID=$!
  wait_until 20 test -s "$fifo" || fail "Xvfb did not start: $(cat "$E2E_TMP/xvfb.log")"
  export DISPLAY=":$(head -n1 "$fifo")"
  wait_until 20 "$XHELPER" grabbed || fail "cannot connect to Xvfb on $DISPLAY"
  if with_wm; then
    start_openbox "$E2E_TMP/wm"
    E2E_PIDS+=("$WM_PID")
  fi
}

# with_wm: this run of the script is under a real window manager.
with_wm() { [ "${E2E_WM:-}" = openbox ]; }

# kill_xvfb: kills the server outright, then removes what it leaves behind
# (its lock file and socket), which would mislead the next server.
kill_xvfb() {
  kill -KILL "$XVFB_PID"
  wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=""
  local n=${DISPLAY#:}
  rm -f "/tmp/.X$n-lock" "/tmp/.X11-unix/X$n"
}

# saver_window: "id x y w h override mapped" of the full-screen saver window.
saver_window() { "$XHELPER" find WindowsScreenSaverClass "Screen Saver" | head -n1; }

# saver_up: the saver window is mapped over the whole screen and holds the grabs.
saver_up() {
  local line
  line=$(saver_window)
  [ -n "$line" ] && [ "$("$XHELPER" grabbed)" = yes ] || return 1
  echo "$line"
}

# clock_shown WINDOW MAXSIZE: something not black, no larger than MAXSIZE square.
clock_shown() {
  local x0 y0 x1 y1 count
  read -r x0 y0 x1 y1 count < <("$XHELPER" bbox "$1")
  [ "$count" -gt 1000 ] && [ $((x1 - x0)) -le "$2" ] && [ $((y1 - y0)) -le "$2" ]
}

# lit_within_square WINDOW SIZE: a clock is shown, and every lit pixel of
# the window lies inside one SIZE square: nothing left of earlier frames.
# A shot taken between a frame's transfer and its strips may show the
# last square's edge beside the new one, so a second shot decides.
lit_within_square() {
  clock_shown "$1" "$2" || { sleep 0.05 && clock_shown "$1" "$2"; }
}

# no_trail_for WINDOW SIZE SECONDS: lit_within_square on a shot every half
# second for that long; fails with the lit area's box.
no_trail_for() {
  local end=$((SECONDS + $3)) shots=0
  while [ $SECONDS -lt $end ]; do
    lit_within_square "$1" "$2" || fail "lit outside the square after $shots shots: $("$XHELPER" bbox "$1")"
    shots=$((shots + 1))
    sleep 0.5
  done
  [ "$shots" -ge 5 ] || fail "only $shots shots in $3 s"
}

# pixel_is WINDOW X Y RRGGBB (0 = the root), for wait_until.
pixel_is() { [ "$("$XHELPER" pixel "$1" "$2" "$3")" = "$4" ]; }
# For wait_until: the saver window exists; someone holds the keyboard grab.
has_saver_window() { [ -n "$(saver_window)" ]; }
keyboard_grabbed() { [ "$("$XHELPER" grabbed)" = yes ]; }
