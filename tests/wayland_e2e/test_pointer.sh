#!/usr/bin/env bash
# The full-screen saver and the pointer on a headless sway, through a
# virtual pointer.  Wayland tells no client where the pointer is, so movement
# counts from the first position the saver's surface learns:
#   moves that stay within 4 pixels of it leave the saver running,
#   moves past 4 pixels end it with 0, and so does a click;
# and over the saver there is no cursor to be seen.
source "$(dirname "$0")/lib.sh"

start_sway 800x600
[ -x "${POINTER_TOOL:-}" ] || fail "POINTER_TOOL is not set"

# run_case WHAT EXPECT STEPS...: a fresh saver, the steps after a first move
# that lets the surface learn where the pointer is; EXPECT "ends" or "stays".
run_case() {
  local what=$1 expect=$2
  shift 2
  spawn saver "$BROVELIN" /s
  local saver=$LAST_PID
  wait_until 20 clock_shown 326 || fail "$what: no clock"
  spawn pointer "$POINTER_TOOL" sleep 300 move 1 0 sleep 300 "$@" sleep 1500
  local pointer=$LAST_PID
  if [ "$expect" = ends ]; then
    expect_exit "$saver" 0 "$what"
    running "$pointer" || fail "$what: the saver ended only when the pointer went"
  else
    wait_until 20 stopped "$pointer" || fail "$what: the pointer tool hangs"
    running "$saver" || fail "$what: the saver ended"
    kill "$saver"
    wait "$saver" 2>/dev/null
  fi
}

run_case "moves of 3 pixels in all" stays move 1 1 sleep 100 move 1 0
run_case "a move of 6 pixels" ends move 3 3
run_case "a click" ends click

# The cursor: the pointer rests at the top left corner, away from the clock.
spawn saver "$BROVELIN" /s
saver=$LAST_PID
wait_until 20 clock_shown 326 || fail "no clock"
read -r x0 y0 _ < <("$PPM_TOOL" bbox "$WL_TMP/run/screen.ppm")
spawn pointer "$POINTER_TOOL" sleep 300 move 1 1 sleep 3000
sleep 1
if [ "$x0" -gt 64 ] || [ "$y0" -gt 64 ]; then
  as_nobody grim -c -t ppm -g "0,0 64x64" "$WL_TMP/run/corner.ppm" || fail "grim failed"
  "$PPM_TOOL" black "$WL_TMP/run/corner.ppm" || fail "a cursor shows over the saver"
fi
running "$saver" || fail "the saver ended before its cursor was looked at"
echo PASS
