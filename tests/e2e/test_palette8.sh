#!/usr/bin/env bash
# On each kind of 8-bit display the saver and the dialog show their colours as
# near as the display allows: on PseudoColor a colormap of our own holds the
# face's colour table; on StaticColor each colour takes its nearest fixed cell;
# on GrayScale and StaticGray each takes the grey of its brightness.  A display that is sent
# the wrong pixels, or none of our colours, shows them black.
source "$(dirname "$0")/lib.sh"

export XDG_CONFIG_HOME="$E2E_TMP/config"

# tones: "colours greys blues bright" of the whole screen (see xhelper).
bright_at_least() { [ "$("$XHELPER" tones 0 | cut -d' ' -f4)" -ge "$1" ]; }

# check_clock CLASS: the clock's own colours, as far as CLASS can show them.
check_clock() {
  local colours greys blues bright seen inFace
  read -r colours greys blues bright < <("$XHELPER" tones 0)
  case $1 in
    PseudoColor)  # how many of the 220 shades show depends on what the hands and balls cover
      read -r seen inFace < <("$XHELPER" colors 0 "$FACE_BMP")
      [ "$inFace" -ge 60 ] || fail "$1: only $inFace of $seen screen colours are the face's own" ;;
    StaticColor)
      [ "$colours" -ge 8 ] || fail "$1: only $colours colours on the clock"
      [ "$blues" -ge 1 ] || fail "$1: no blue on the clock ($colours colours)" ;;
    GrayScale | StaticGray)
      [ "$colours" -ge 8 ] || fail "$1: only $colours grey levels on the clock"
      [ "$greys" = "$colours" ] || fail "$1: $((colours - greys)) of $colours colours are not grey" ;;
  esac
}

# -cc value and visual class
for visual in "3 PseudoColor" "2 StaticColor" "1 GrayScale" "0 StaticGray"; do
  read -r cc class <<<"$visual"
  XVFB_ARGS="-cc $cc" start_xvfb 1024x768x8

  spawn saver "$BROVELIN" /s
  saver=$LAST_PID
  wait_until 20 saver_up || fail "$class: no saver"
  wait_until 20 clock_shown 0 326 || fail "$class: no clock: $("$XHELPER" bbox 0)"
  check_clock "$class"
  xdotool key a
  expect_exit "$saver" 0 "$class: after a key"
  [ ! -s "$E2E_TMP/saver.err" ] || fail "$class: the saver wrote: $(cat "$E2E_TMP/saver.err")"

  # The dialog is white text and frames on black.
  spawn dialog "$BROVELIN" /c
  dialog=$LAST_PID
  wait_until 20 bright_at_least 500 || fail "$class: the dialog shows no white: $("$XHELPER" tones 0)"
  if [ "$class" = GrayScale ] || [ "$class" = StaticGray ]; then
    read -r colours greys _ < <("$XHELPER" tones 0)
    [ "$greys" = "$colours" ] || fail "$class: the dialog shows colours that are not grey"
  fi
  kill "$dialog"
  wait "$dialog" 2>/dev/null

  kill "$XVFB_PID"
  wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=""
done
echo PASS
