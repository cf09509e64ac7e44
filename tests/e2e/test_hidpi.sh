#!/usr/bin/env bash
# The desktop's scale on X11: with Xft.dpi at 192 in the resources (xrdb)
# the full-screen clock is drawn twice as large, the face 452 pixels across
# instead of 226 (the square 652 instead of 326 with the balls); at 96 or
# without the resource it keeps its size, and -scale overrides the desktop.
source "$(dirname "$0")/lib.sh"

command -v xrdb >/dev/null || { echo "SKIP: xrdb is not installed"; exit 77; }
[ "$("$XHELPER" frames 0 0 2>/dev/null)" = n/a ] && { echo "SKIP: xhelper has no DAMAGE"; exit 77; }
start_xvfb 1920x1080x24

# square_put WINDOW: the size of the next square the saver puts; the strips
# that blacken the last square's uncovered part are thin, so not square.
square_put() {
  local x y w h tries
  for tries in 1 2 3 4 5 6; do
    read -r x y w h < <("$XHELPER" put "$1" 200) || return 1
    [ "$w" = "$h" ] && { echo "$w"; return 0; }
  done
  return 1
}

# The face's lit disc is 177 of its 226 pixels; a picture taken between a
# frame's transfer and its strips may show a step of the last square too.
kFaceLit=177 kStep=8
# Table: the resources, the options, the scale the clock is drawn at.
cases=(
  "||1"  # no resource
  "|-no-balls|1"
  "Xft.dpi: 96|-no-balls|1"
  "Xft.dpi: 192|-no-balls|2"  # as a HiDPI desktop states it
  "Xft.dpi: 192||2"
  $'Xft.antialias: 1\nXft.dpi: 192|-no-balls|2'
  "Xft.dpi: 192|-no-balls -scale 1|1"  # the option wins
  "|-no-balls -scale 2|2"
)
for row in "${cases[@]}"; do
  IFS='|' read -r -d '' resources options scale <<<"$row"
  scale=${scale%$'\n'}
  what="[${resources//$'\n'/, }] $options"
  square=$((326 * scale))
  [[ " $options " = *" -no-balls "* ]] && square=$((226 * scale))
  xrdb -remove
  [ -n "$resources" ] && xrdb -nocpp -merge <<<"$resources"
  read -r -a words <<<"$options"
  spawn saver "$BROVELIN" /s "${words[@]}"
  wait_until 20 saver_up || fail "$what: no saver window"
  window=$(saver_window | cut -d' ' -f1)
  got=$(square_put "$window") || fail "$what: no put of the square"
  [ "$got" = "$square" ] || fail "$what: a square of $got pixels, not $square"
  # Drawn at that size, not merely put: the face's lit part is as much larger.
  read -r x0 y0 x1 y1 _ < <("$XHELPER" bbox "$window")
  lit=$((x1 - x0))
  [ "$lit" -ge $((kFaceLit * scale - 2)) ] && [ "$lit" -le $((square + kStep)) ] ||
    fail "$what: the lit clock is $lit across in a square of $square"
  xdotool key Escape
  expect_exit "$LAST_PID" 0 "$what"
done
echo PASS
