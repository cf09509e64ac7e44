#!/usr/bin/env bash
# The full-screen saver and the pointer on a headless sway, through a
# virtual pointer.  Wayland tells no client where the pointer is, so movement
# counts from the first position the saver's surface learns:
#   moves that stay within 4 pixels of it leave the saver running,
#   moves past 4 pixels end it with 0, and so does a click;
# and over the saver the compositor is asked to show no cursor.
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
    stop "$saver"
  fi
}

run_case "moves of 3 pixels in all" stays move 1 1 sleep 100 move 1 0
run_case "a move of 6 pixels" ends move 3 3
run_case "a click" ends click

# The cursor: the compositor is told, on the wire, to show none over the
# saver (this sway draws no cursor of its own that a screenshot could show).
spawn saver env WAYLAND_DEBUG=1 "$BROVELIN" /s
saver=$LAST_PID
wait_until 20 clock_shown 326 || fail "no clock"
spawn pointer "$POINTER_TOOL" sleep 300 move 1 1 sleep 1000
wait_until 20 stopped "$LAST_PID" || fail "the pointer tool hangs"
grep -q 'wl_pointer@[0-9]*\.enter(' "$WL_TMP/saver.err" || fail "the pointer never entered the saver: $(grep -c . "$WL_TMP/saver.err") lines, $(grep -m3 "pointer\|capab" "$WL_TMP/saver.err")"
grep -q 'wl_pointer@[0-9]*\.set_cursor([0-9]*, nil, 0, 0)' "$WL_TMP/saver.err" || fail "the saver did not hide the cursor"
grep -q 'set_cursor([0-9]*, wl_surface' "$WL_TMP/saver.err" && fail "the saver showed a cursor"
running "$saver" || fail "the saver ended"
echo PASS
