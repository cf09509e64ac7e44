#!/usr/bin/env bash
# The full-screen saver on a headless sway: the clock alone on a black
# screen, moving at 25 frames per second; a second start finds the first and
# exits 0; a key ends the saver with 0 (while the keyboard is still there, so
# it is the key and not the keyboard's going that ends it).
source "$(dirname "$0")/lib.sh"

start_sway 1920x1080
spawn saver "$BROVELIN" /s
saver=$LAST_PID
wait_until 20 clock_shown 326 || fail "no clock alone on black: $("$PPM_TOOL" bbox "$WL_TMP/run/screen.ppm") $(cat "$WL_TMP/saver.err")"

# Frames: distinct pictures of the clock's square in screenshots taken as
# fast as grim allows.  Fewer shots on a loaded machine only lower the count,
# so the upper bound holds however slow grim is.
read -r x0 y0 x1 y1 _ < <("$PPM_TOOL" bbox "$WL_TMP/run/screen.ppm")
region="$x0,$y0 $((x1 - x0))x$((y1 - y0))"
start=$(date +%s%N)
for i in $(seq -w 1 60); do shot "$WL_TMP/run/frame$i.ppm" "$region" || fail "grim failed"; done
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
distinct=$(cat "$WL_TMP"/run/frame*.ppm | split -b "$(stat -c %s "$WL_TMP/run/frame01.ppm")" --filter=md5sum - |
           uniq | wc -l)
fps=$((distinct * 1000 / elapsed_ms))
echo "distinct frames: $distinct in $elapsed_ms ms ($fps per second)"
[ "$fps" -ge 10 ] || fail "the clock moves at $fps frames per second, expected 25"
[ "$fps" -le 30 ] || fail "the clock draws $fps frames per second, more than its 25"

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
