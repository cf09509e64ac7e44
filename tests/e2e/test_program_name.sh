#!/usr/bin/env bash
# Whatever the program is called (exec -a), its switch is the one that
# counts: a double quote inside the name does not end the name early.
source "$(dirname "$0")/lib.sh"

start_xvfb 640x480x24

for name in 'x"y' 'my"saver' '"' 'a"b"c /s'; do
  spawn saver bash -c 'exec -a "$1" "$BROVELIN" /s' - "$name"
  saver=$LAST_PID
  wait_until 20 saver_up || fail "$name /s: no full-screen saver ($(cat "$E2E_TMP/saver.err"))"
  xdotool key a
  expect_exit "$saver" 0 "$name /s after a key"

  spawn refused bash -c 'exec -a "$1" "$BROVELIN" /x' - "$name"
  expect_exit "$LAST_PID" 255 "$name /x"
  has_saver_window && fail "$name /x made a saver window"
done
echo PASS
