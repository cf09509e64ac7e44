#!/usr/bin/env bash
# test_dialog.sh BROVELIN XTOOL SNAPSHOT: the configuration dialog end to end under Xvfb.
#  1. `brovelin /c`: the window shows exactly what the headless snapshot of the
#     dialog shows, pixel for pixel (on a difference the actual and the diff
#     pictures are left in $DIALOG_E2E_OUT).  Then Tab Up Tab Tab Space Tab Space picks quadrilateral hands and
#     no balls and presses OK; the file then holds 0x40 and the exit status is 1.
#  2. `brovelin` alone: the dialog shows its Czech title; Enter, Esc and a
#     window manager's close request leave it open and the file untouched;
#     Space on OK closes it with status 1 and 0x01.
#  3. `brovelin /c:N` with a window N: the dialog is N's transient, placed as far
#     from N's corner as the unowned dialog is from the screen's.
#  4. Started again at once after a dialog closed (a window manager may still
#     name the closed one as the active window, and the new one may get its
#     id): it takes the focus, and Alt+F4 and a close request leave it open,
#     Tab, the arrows and Space work, and so does a click on OK.
#  5. `brovelin /c` with a window in the foreground: that window owns the dialog.
#  6. A save that fails: a message box over the dialog, then status 2.
# With E2E_WM=openbox it all runs under a real window manager, which then
# gives the dialog its focus (without one the dialog takes it itself), and at
# the end is killed, leaving its properties behind, which must count for nothing.
set -u
export BROVELIN_BACKEND=x11  # an X11 test, even when run from a Wayland session
brovelin=$1
xtool=$2
snapshot=$3
out=${DIALOG_E2E_OUT:-.}
for tool in Xvfb xdotool xprop xwininfo od; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done

source "$(dirname "$0")/../wm.sh"

work=$(mktemp -d)
xvfb=
saver=
owner_tool=
WM_PID=
cleanup() {
  [ -n "$saver" ] && kill "$saver" 2>/dev/null
  [ -n "$owner_tool" ] && kill "$owner_tool" 2>/dev/null
  [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Polls every 50 ms for up to 20 s (long, for a loaded machine) until the
# command succeeds.
poll() {
  local end=$((SECONDS + 20))
  until "$@"; do
    [ $SECONDS -ge $end ] && return 1
    sleep 0.05
  done
}

# The server does not regenerate when its last client leaves (-noreset):
# a client connecting in that moment, the window manager or the next
# dialog, would be refused.
with_wm=no
[ "${E2E_WM:-}" = openbox ] && with_wm=yes
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
poll grep -q . "$work/display" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"
export XDG_CONFIG_HOME="$work/config"
if [ $with_wm = yes ]; then
  poll xprop -root -len 0 >/dev/null 2>&1 || fail "cannot connect to Xvfb on $DISPLAY"
  start_openbox "$work/wm"
fi

focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

# Starts brovelin with the given arguments and waits for its dialog to show
# and to have the keyboard focus, given by the window manager or taken.
start_dialog() {
  "$brovelin" "$@" &
  saver=$!
  dialog=$(timeout 20 xdotool search --sync --onlyvisible --name "Brovelin" | head -n1)
  [ -n "$dialog" ] || fail "no dialog window for brovelin $*"
  poll focused "$dialog" || fail "the dialog for brovelin $* has no focus: $(xdotool getwindowfocus)"
  sleep 0.3
}

# The middle of the OK button, the lowest of the dialog's controls, as "X Y"
# in the dialog's coordinates.
ok_centre() {
  xwininfo -children -id "$1" | awk '$1 ~ /^0x/ {
      split($0, parts, " "); geometry = ""
      for (i in parts) if (parts[i] ~ /^[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+$/) geometry = parts[i]
      if (geometry == "") next
      split(geometry, g, /[x+]/)
      if (g[4] > bottom) { bottom = g[4]; x = g[3] + int(g[1] / 2); y = g[4] + int(g[2] / 2) }
    } END { print x, y }'
}

ended() { ! kill -0 "$saver" 2>/dev/null; }

# Waits for brovelin to exit and leaves its status in $status.
wait_exit() {
  poll ended || fail "brovelin did not exit"
  wait "$saver"
  status=$?
  saver=
}

# The dialog's upper-left corner on the screen, as "X Y".
corner() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}'
}

settings_byte() { od -An -tx1 "$XDG_CONFIG_HOME/Brovelin.ini" 2>/dev/null | tr -d ' \n'; }

start_dialog /c
read -r unowned_x unowned_y <<<"$(corner "$dialog")"
"$snapshot" --args=/c --out="$out/dialog_expected.png" || fail "the snapshot tool failed"
same_as_snapshot() { "$xtool" compare "$dialog" "$out/dialog_expected.png" >/dev/null; }
poll same_as_snapshot ||  # the first paint may still be on its way
  fail "the dialog on X differs from its snapshot: $("$xtool" compare "$dialog" "$out/dialog_expected.png"); see $out/dialog_expected.png.*.ppm"
xdotool key --delay 150 Tab Up Tab Tab space Tab space
wait_exit
[ "$status" = 1 ] || fail "/c exited with $status, expected 1"
[ "$(settings_byte)" = 40 ] || fail "/c wrote '$(settings_byte)', expected 40"

rm -f "$XDG_CONFIG_HOME/Brovelin.ini"
start_dialog
title=$(xdotool getwindowname "$dialog")
[ "$title" = "Šetřič obrazovky Brovelin" ] || fail "title is '$title'"
xdotool key --delay 150 Return Escape
"$xtool" close "$dialog"
sleep 0.5
kill -0 "$saver" 2>/dev/null || fail "Enter, Esc or the close request closed the dialog"
[ -e "$XDG_CONFIG_HOME/Brovelin.ini" ] && fail "Enter, Esc or the close request wrote the settings"
xdotool key space
wait_exit
[ "$status" = 1 ] || fail "no switch exited with $status, expected 1"
[ "$(settings_byte)" = 01 ] || fail "no switch wrote '$(settings_byte)', expected 01"
rm -f "$XDG_CONFIG_HOME/Brovelin.ini"
"$xtool" window 200 100 400 300 >"$work/owner" &
owner_tool=$!
poll grep -q . "$work/owner" 2>/dev/null
owner=$(head -n1 "$work/owner")
[ -n "$owner" ] || fail "no owner window"
start_dialog "/c:$owner"
transient=$(xprop -id "$dialog" WM_TRANSIENT_FOR | awk '{print $NF}')
[ "$((transient))" = "$owner" ] || fail "WM_TRANSIENT_FOR is '$transient', expected $owner"
read -r owned_x owned_y <<<"$(corner "$dialog")"
read -r owner_x owner_y <<<"$(corner "$owner")"  # a window manager places it where it likes
[ "$owned_x $owned_y" = "$((owner_x + unowned_x)) $((owner_y + unowned_y))" ] ||
  fail "owned dialog at $owned_x,$owned_y; unowned at $unowned_x,$unowned_y; owner at $owner_x,$owner_y"
xdotool key space
wait_exit
[ "$status" = 1 ] || fail "/c:N exited with $status, expected 1"
[ "$(settings_byte)" = 01 ] || fail "/c:N wrote '$(settings_byte)', expected 01"
# /c alone: owned by the window in the foreground.
if [ -n "$WM_PID" ]; then
  xdotool windowactivate --sync "$owner"
else
  xdotool windowfocus --sync "$owner"
fi
start_dialog /c
transient=$(xprop -id "$dialog" WM_TRANSIENT_FOR | awk '{print $NF}')
[ "$((transient))" = "$owner" ] || fail "/c: WM_TRANSIENT_FOR is '$transient', expected the foreground $owner"
xdotool key space
wait_exit
[ "$status" = 1 ] || fail "/c with a foreground window exited with $status, expected 1"
kill "$owner_tool"
wait "$owner_tool" 2>/dev/null
owner_tool=

rm -f "$XDG_CONFIG_HOME/Brovelin.ini"
start_dialog /c
xdotool key space
wait_exit
[ "$status" = 1 ] || fail "the first of two dialogs exited with $status, expected 1"
start_dialog /c
transient=$(xprop -id "$dialog" WM_TRANSIENT_FOR 2>/dev/null | awk '/window id/ {print $NF}')
[ -z "$transient" ] || fail "the second dialog is owned by $transient"
xdotool key alt+F4
"$xtool" close "$dialog"
sleep 0.5
kill -0 "$saver" 2>/dev/null || fail "Alt+F4 or the close request closed the second dialog"
[ "$(settings_byte)" = 01 ] || fail "Alt+F4 or the close request wrote '$(settings_byte)'"
xdotool key --delay 150 Tab Up Tab Tab space Tab space
wait_exit
[ "$status" = 1 ] || fail "the second dialog exited with $status, expected 1"
[ "$(settings_byte)" = 40 ] || fail "the second dialog wrote '$(settings_byte)', expected 40"
start_dialog /c
read -r ok_x ok_y <<<"$(ok_centre "$dialog")"
[ -n "$ok_x" ] || fail "no OK button among the dialog's windows"
xdotool mousemove --window "$dialog" "$ok_x" "$ok_y" click 1
wait_exit
[ "$status" = 1 ] || fail "a click on OK of the third dialog: exit $status, expected 1"
[ "$(settings_byte)" = 40 ] || fail "a click on OK of the third dialog wrote '$(settings_byte)', expected 40"
# A save that fails: the settings file is a folder.  A message box over the
# dialog, its transient, takes the focus; Enter closes it, the dialog ends
# with 2 and one line on stderr names the file and the reason.
good_config=$XDG_CONFIG_HOME
export XDG_CONFIG_HOME="$work/broken"
mkdir -p "$XDG_CONFIG_HOME/Brovelin.ini"
start_dialog /c 2>"$work/save.err"
xdotool key space
box_shown() {
  box=$(xdotool search --onlyvisible --name "Brovelin" 2>/dev/null | grep -vx "$dialog" | head -n1)
  [ -n "$box" ] && focused "$box"
}
poll box_shown || fail "no message box with the focus after a failed save"
transient=$(xprop -id "$box" WM_TRANSIENT_FOR | awk '{print $NF}')
[ "$((transient))" = "$dialog" ] || fail "the message box's WM_TRANSIENT_FOR is '$transient', expected $dialog"
sleep 0.3
xdotool key Return
wait_exit
[ "$status" = 2 ] || fail "a failed save exited with $status, expected 2"
[ "$(cat "$work/save.err")" = "brovelin: cannot save the settings to $XDG_CONFIG_HOME/Brovelin.ini: Is a directory" ] ||
  fail "a failed save said: $(cat "$work/save.err")"
export XDG_CONFIG_HOME=$good_config
if [ -n "$WM_PID" ]; then
  # A window manager killed outright leaves its properties on the root,
  # naming windows that have gone: the dialog then takes the focus itself.
  # A client stays connected meanwhile, or the server would reset.
  "$xtool" window 0 0 10 10 >/dev/null &
  owner_tool=$!
  poll xdotool search --name '^Owner$' >/dev/null || fail "no window to keep the server up"
  kill -KILL "$WM_PID"
  wait "$WM_PID" 2>/dev/null
  WM_PID=
  xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id" || fail "no property left by the window manager"
  start_dialog /c
  xdotool key space
  wait_exit
  [ "$status" = 1 ] || fail "the dialog after the window manager's end exited with $status, expected 1"
fi
echo "dialog end to end: passed"
