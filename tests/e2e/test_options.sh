#!/usr/bin/env bash
# Options after the switch, on a real display: -fps puts a figure at the
# bottom left and the square still comes 25 times a second; -scale 2 shows a
# 652-pixel square on the drift path; -no-balls overrides a byte with balls
# on and leaves the settings file as it was; a preview into no window says so.
source "$(dirname "$0")/lib.sh"

[ "$("$XHELPER" frames 0 0 2>/dev/null)" = n/a ] && { echo "SKIP: xhelper has no DAMAGE"; exit 77; }
start_xvfb 1024x768x24
export XDG_CONFIG_HOME="$E2E_TMP/config"
mkdir -p "$XDG_CONFIG_HOME"
printf '\001' >"$XDG_CONFIG_HOME/Brovelin.ini"  # hexagonal hands, balls on
cp -p "$XDG_CONFIG_HOME/Brovelin.ini" "$E2E_TMP/byte.before"

# start_saver NAME ARGS...: the full-screen saver, as SAVER_PID, its window as window.
start_saver() {
  local name=$1
  shift
  spawn "$name" "$BROVELIN" /s "$@"
  SAVER_PID=$LAST_PID
  wait_until 20 saver_up || fail "$name: no saver window"
  window=$(saver_window | cut -d' ' -f1)
}

stop_saver() {
  xdotool key Escape
  expect_exit "$SAVER_PID" 0 "$1"
}

# inside X Y W H  LEFT TOP RIGHT BOTTOM: the rectangle lies in those bounds.
inside() { [ "$1" -ge "$5" ] && [ "$2" -ge "$6" ] && [ "$(($1 + $3))" -le "$7" ] && [ "$(($2 + $4))" -le "$8" ]; }

# Text at the bottom left: lit pixels in the lowest 24 rows, a line high.
figure_shown() {
  local x0 y0 x1 y1 count
  read -r x0 y0 x1 y1 count < <("$XHELPER" bbox "$1" 0 744 200 24)
  [ "$count" -gt 30 ] && [ "$x0" -lt 12 ] && [ "$y1" -gt 760 ] && [ $((y1 - y0)) -le 20 ]
}

# -fps: the figure appears, and the square is put 25 +/- 1 times a second,
# counted by the server over 8 s.  The saver is favoured: on a loaded machine
# its wake-ups would come late enough to miss frames.
start_saver fps -fps
favour "$SAVER_PID"
wait_until 20 figure_shown "$window" || fail "-fps: no figure at the bottom left: $("$XHELPER" bbox "$window" 0 744 200 24)"
frames=$("$XHELPER" frames "$window" 8 300)
echo "-fps: $frames squares in 8 s"
[ "$frames" -ge 192 ] && [ "$frames" -le 208 ] || fail "-fps: $frames squares in 8 s, not 25 +/- 1 a second"
[ -z "$(cat "$E2E_TMP/fps.err")" ] || fail "-fps: said $(cat "$E2E_TMP/fps.err")"
stop_saver "-fps"

# -scale 2: one put of 652 by 652 per frame, where the drift path puts a 652
# square on 1024 by 768, and a clock larger than any unscaled one; no figure.
start_saver scale -scale 2
wait_until 20 clock_shown "$window" 652 || fail "-scale 2: no clock"
read -r x y w h < <("$XHELPER" put "$window" 200) || fail "-scale 2: no put"
[ "$w" = 652 ] && [ "$h" = 652 ] || fail "-scale 2: a put of $w x $h"
inside "$x" "$y" "$w" "$h" 0 0 1024 768 || fail "-scale 2: put at $x,$y"
read -r x0 y0 x1 y1 _ < <("$XHELPER" bbox "$window")
[ $((x1 - x0)) -gt 330 ] && [ $((y1 - y0)) -gt 330 ] || fail "-scale 2: the clock is only $((x1 - x0)) x $((y1 - y0))"
[ "$("$XHELPER" bbox "$window" 0 744 120 24 | cut -d' ' -f5)" = 0 ] || fail "-scale 2: something at the bottom left"
stop_saver "-scale 2"

# -no-balls over a byte with balls: the 226 square without balls, and the
# file holds its byte, untouched.
start_saver noballs -no-balls -bogus
wait_until 20 clock_shown "$window" 226 || fail "-no-balls: no clock of 226 pixels"
read -r x y w h < <("$XHELPER" put "$window" 200) || fail "-no-balls: no put"
[ "$w" = 226 ] || fail "-no-balls: a put of $w x $h, not the 226 square"
stop_saver "-no-balls"
[ "$(cat "$E2E_TMP/noballs.err")" = 'brovelin: unknown option "-bogus"' ] ||
  fail "-bogus: said \"$(cat "$E2E_TMP/noballs.err")\""
cmp -s "$XDG_CONFIG_HOME/Brovelin.ini" "$E2E_TMP/byte.before" || fail "the settings file changed"
[ "$(stat -c %Y "$XDG_CONFIG_HOME/Brovelin.ini")" = "$(stat -c %Y "$E2E_TMP/byte.before")" ] ||
  fail "the settings file was written"
[ "$(ls "$XDG_CONFIG_HOME")" = Brovelin.ini ] || fail "other files in the settings folder: $(ls "$XDG_CONFIG_HOME")"

# A preview into a window that does not exist says so in one line.
spawn nowindow "$BROVELIN" /p 123456789 -fps
expect_exit "$LAST_PID" 255 "/p without a window"
[ "$(cat "$E2E_TMP/nowindow.err")" = 'brovelin: /p: no window 123456789' ] ||
  fail "/p without a window said \"$(cat "$E2E_TMP/nowindow.err")\""
echo PASS
