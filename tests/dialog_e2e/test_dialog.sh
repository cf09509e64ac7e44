#!/usr/bin/env bash
# test_dialog.sh BROVELIN WM_CLOSE: the configuration dialog end to end under Xvfb.
#  1. `brovelin /c`: Tab Up Tab Tab Space Tab Space picks quadrilateral hands and
#     no balls and presses OK; the file then holds 0x40 and the exit status is 1.
#  2. `brovelin` alone: the dialog shows its Czech title; Enter, Esc and a
#     window manager's close request leave it open and the file untouched;
#     Space on OK closes it with status 1 and 0x01.
set -u
brovelin=$1
wm_close=$2
for tool in Xvfb xdotool od; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done

work=$(mktemp -d)
xvfb=
saver=
cleanup() {
  [ -n "$saver" ] && kill "$saver" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
  grep -q . "$work/display" 2>/dev/null && break
  sleep 0.1
done
grep -q . "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"
export XDG_CONFIG_HOME="$work/config"

# Starts brovelin with the given arguments and waits for its dialog to show.
start_dialog() {
  "$brovelin" "$@" &
  saver=$!
  dialog=$(timeout 15 xdotool search --sync --onlyvisible --name "Brovelin" | head -n1)
  [ -n "$dialog" ] || fail "no dialog window for brovelin $*"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || xdotool windowfocus "$dialog"
  sleep 0.3
}

# Waits for brovelin to exit and leaves its status in $status.
wait_exit() {
  for _ in $(seq 100); do
    kill -0 "$saver" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$saver" 2>/dev/null && fail "brovelin did not exit"
  wait "$saver"
  status=$?
  saver=
}

settings_byte() { od -An -tx1 "$XDG_CONFIG_HOME/Brovelin.ini" 2>/dev/null | tr -d ' \n'; }

start_dialog /c
xdotool key --delay 150 Tab Up Tab Tab space Tab space
wait_exit
[ "$status" = 1 ] || fail "/c exited with $status, expected 1"
[ "$(settings_byte)" = 40 ] || fail "/c wrote '$(settings_byte)', expected 40"

rm -f "$XDG_CONFIG_HOME/Brovelin.ini"
start_dialog
title=$(xdotool getwindowname "$dialog")
[ "$title" = "Šetřič obrazovky Brovelin" ] || fail "title is '$title'"
xdotool key --delay 150 Return Escape
"$wm_close" "$dialog"
sleep 0.5
kill -0 "$saver" 2>/dev/null || fail "Enter, Esc or the close request closed the dialog"
[ -e "$XDG_CONFIG_HOME/Brovelin.ini" ] && fail "Enter, Esc or the close request wrote the settings"
xdotool key space
wait_exit
[ "$status" = 1 ] || fail "no switch exited with $status, expected 1"
[ "$(settings_byte)" = 01 ] || fail "no switch wrote '$(settings_byte)', expected 01"
echo "dialog end to end: passed"
