#!/usr/bin/env bash
# The full-screen saver on a headless sway: the clock alone on a black
# screen, moving, at 25 +/- 1 frames per second; a second start finds the
# first and exits 0; a key ends the saver with 0 (while the keyboard is still
# there, so it is the key and not the keyboard's going that ends it).
source "$(dirname "$0")/lib.sh"

start_sway 1920x1080
spawn saver env WAYLAND_DEBUG=1 "$BROVELIN" /s
saver=$LAST_PID
favour "$saver"
wait_until 20 clock_shown 326 || fail "no clock alone on black: $("$PPM_TOOL" bbox "$WL_TMP/run/screen.ppm") $(grep -v '^\[' "$WL_TMP/saver.err")"

# The screen changes (the whole of it: the clock soon leaves any square it was in).
cp "$WL_TMP/run/screen.ppm" "$WL_TMP/run/before.ppm"
moved() { shot "$WL_TMP/run/screen.ppm" && ! cmp -s "$WL_TMP/run/before.ppm" "$WL_TMP/run/screen.ppm"; }
wait_until 20 moved || fail "the clock does not move"

# Frames: the buffers the saver attaches, one a frame to the square's own
# surface (its parent's commit that moves it attaches none), which
# WAYLAND_DEBUG stamps with the saver's clock (in ms, wrapping at 2^32 us),
# counted over 8 s of that clock.  Screenshots would count grim's pace and
# the compositor's as well.
commit_stamps() {
  awk '/ -> wl_surface@[0-9]+\.attach\(wl_buffer@/ {
         stamp = $0; sub(/\].*/, "", stamp); sub(/^\[ */, "", stamp)
         if (stamp + 0 < last) wrap += 4294967.296
         last = stamp + 0; printf "%.3f\n", last + wrap }' "$WL_TMP/saver.err"
}
from=$(commit_stamps | tail -n1)
frames_after() { commit_stamps | awk -v from="$from" -v span="$1" '$1 > from && $1 <= from + span' | wc -l; }
past_the_span() { commit_stamps | awk -v end="$from" '$1 > end + 8000 {found = 1} END {exit !found}'; }
wait_until 60 past_the_span || fail "the saver stopped committing: $(frames_after 60000) frames since"
frames=$(frames_after 8000)
echo "frames: $frames in 8 s of the saver's clock"
[ "$frames" -ge 192 ] && [ "$frames" -le 208 ] ||
  fail "the saver drew $frames frames in 8 s, not 25 +/- 1 a second"

spawn second "$BROVELIN" /s
expect_exit "$LAST_PID" 0 "a second /s"
running "$saver" || fail "the second start ended the first"

# A second key a second later, in case the first came before the saver had
# bound the new keyboard.
spawn typist wtype -s 700 -k x -s 1000 -k x -s 5000
typist=$LAST_PID
expect_exit "$saver" 0 "after a key"
running "$typist" || fail "the saver ended only when the keyboard went, not at the key"
echo PASS
