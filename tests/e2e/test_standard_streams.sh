#!/usr/bin/env bash
# Standard streams the caller left in a bad state.  The dialog runs without
# fonts, so it has a line to say on stderr:
#  - it says it once, however often it repaints;
#  - with descriptors 0, 1 and 2 closed, they are /dev/null in the process
#    (not the X connection or the termination pipe) and it stays idle;
#  - with stderr a pipe nobody reads any more, it keeps running (no SIGPIPE),
#    and so does the message about a missing display, whose status stays.
source "$(dirname "$0")/lib.sh"

start_xvfb 640x480x24
export XDG_CONFIG_HOME="$E2E_TMP/config"
printf '<?xml version="1.0"?>\n<fontconfig></fontconfig>\n' >"$E2E_TMP/fonts.conf"
no_fonts=(env FONTCONFIG_FILE="$E2E_TMP/fonts.conf")
message='brovelin: cannot load a font for "MS Sans Serif"'

dialog_shown() { xdotool search --onlyvisible --name Brovelin >/dev/null; }

# show_dialog PID WHAT: the dialog is on the screen and has taken some keys.
show_dialog() {
  wait_until 20 dialog_shown ||
    fail "$2: no dialog, $(running "$1" && echo running || echo ended): $(head -c 500 "$E2E_TMP/quiet.err")"
  local key
  for key in Tab Tab Up Tab; do
    xdotool key "$key"
    sleep 0.1
  done
  running "$1" || fail "$2: the dialog ended"
}

# end_dialog PID: ends a dialog this script started and waits for its window to go.
end_dialog() {
  kill "$1"
  wait "$1" 2>/dev/null
  wait_until 20 eval '! dialog_shown' || fail "a dialog window stays"
}

# CPU ticks (user + system) of a process, and of the whole machine's clock.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
clock_ticks() { awk -v hz="$(getconf CLK_TCK)" '{printf "%d\n", $1 * hz}' /proc/uptime; }

# Said once, however often it repaints.
spawn quiet "${no_fonts[@]}" "$BROVELIN" /c
show_dialog "$LAST_PID" "stderr a file"
[ "$(cat "$E2E_TMP/quiet.err")" = "$message" ] ||
  fail "stderr holds $(wc -l <"$E2E_TMP/quiet.err") lines: $(head -n3 "$E2E_TMP/quiet.err")"
end_dialog "$LAST_PID"

# Descriptors 0-2 closed.
"${no_fonts[@]}" "$BROVELIN" /c 0<&- 1>&- 2>&- &
closed=$!
E2E_PIDS+=("$closed")
show_dialog "$closed" "0-2 closed"
for fd in 0 1 2; do
  [ "$(readlink "/proc/$closed/fd/$fd")" = /dev/null ] ||
    fail "descriptor $fd is $(readlink "/proc/$closed/fd/$fd"), not /dev/null"
done
# An idle dialog uses next to no CPU; one writing its message into its own
# pipe in a loop uses all it can get.  A sanity ratio, not a timing.
cpu0=$(cpu_ticks "$closed") clock0=$(clock_ticks)
sleep 1
cpu1=$(cpu_ticks "$closed") clock1=$(clock_ticks)
[ $(((cpu1 - cpu0) * 4)) -le $((clock1 - clock0)) ] ||
  fail "0-2 closed: $((cpu1 - cpu0)) CPU ticks in $((clock1 - clock0))"
end_dialog "$closed"

# stderr a pipe whose reader has gone: fd 7 holds both ends of a FIFO while
# fd 8 opens its writing end, then 7 is closed.
mkfifo "$E2E_TMP/pipe"
exec 7<>"$E2E_TMP/pipe" 8>"$E2E_TMP/pipe" 7<&-
"${no_fonts[@]}" "$BROVELIN" /c 2>&8 &
unread=$!
E2E_PIDS+=("$unread")
show_dialog "$unread" "stderr unread"
n=61234
while [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
status=0
DISPLAY=":$n" "$BROVELIN" /s 2>&8 || status=$?
exec 8>&-
[ "$status" = 1 ] || fail "no display, stderr unread: status $status, expected 1"
echo PASS
