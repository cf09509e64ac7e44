#!/usr/bin/env bash
# The configuration dialog typed at by keyboards that come and go, as
# on-screen and virtual keyboards and remote-desktop input do: each key of
# the walk Tab Up Tab Tab Space Tab Space is a wtype run of its own that
# brings a keyboard, types at once and takes the keyboard away, so the
# keyboard's arrival, its key and its leaving reach the dialog together.
#  1. `brovelin /c` alone: the seven runs pick quadrilateral hands and no
#     balls and press OK; the file then holds 0x40, the status is 1.
#  2. Two dialogs: the focus goes to the second and back to the first with
#     swaymsg; the walk then reaches the first alone, which ends as in 1,
#     and the second is still open.
#  3. `brovelin` busy as a keyboard arrives holding Space (stopped with
#     SIGSTOP until the key is down): the press comes with the keyboard's
#     enter, and Space presses OK, the focused button: status 1, the file
#     0x01.
source "$(dirname "$0")/lib.sh"
command -v swaymsg >/dev/null || { echo "SKIP: swaymsg is not installed"; exit 77; }

settings="$WL_TMP/home/config/Brovelin.ini"
settings_byte() { od -An -tx1 "$settings" 2>/dev/null | tr -d ' \n'; }

# shown COUNT: sway shows COUNT windows or more.
shown() { [ "$(as_nobody swaymsg -t get_tree | grep -c '"app_id": "')" -ge "$1" ]; }

# start_dialog COUNT NAME: one more dialog, shown once sway has COUNT windows.
start_dialog() {
  spawn "$2" "$BROVELIN" /c
  wait_until 20 shown "$1" || fail "no dialog $2: $(cat "$WL_TMP/$2.err")"
}

# focus PID: sway gives dialog PID the focus, and has given it once its tree says so.
has_focus() {
  as_nobody swaymsg -t get_tree | awk -v pid="${REAL_PID[$1]}" '
    /"focused": true/ { focused = 1 }
    focused && /"pid":/ { gsub(/[^0-9]/, ""); found = ($0 == pid); exit }
    END { exit !found }'
}
focus() {
  as_nobody swaymsg "[pid=${REAL_PID[$1]}] focus" >/dev/null || fail "swaymsg could not focus $1"
  wait_until 10 has_focus "$1" || fail "sway did not focus $1"
}

# waiting PID: the dialog waits in poll() for the compositor, done with
# what came before.  A keyboard that types before the dialog has bound it
# tells the dialog nothing of its keys (the compositor sends a keyboard's
# events only to those who have bound it), so each keyboard comes to a
# dialog that is ready to bind it at once.
state() { sed 's/.*) //' "/proc/$1/stat" | cut -d' ' -f1; }
waiting() { [ "$(state "$1")" = S ] && grep -q poll "/proc/$1/wchan"; }

# walk DIALOG: the walk, one keyboard per key, each typing the moment it is
# there.  The typist runs at the lowest priority, so that on a loaded
# machine too the dialog binds each keyboard before it types.
walk() {
  for key in Tab Up Tab Tab space Tab space; do
    wait_until 10 waiting "${REAL_PID[$1]}" || fail "the dialog is busy before $key"
    as_nobody nice -n 19 wtype -k "$key"
  done
}

start_sway 1024x768
start_dialog 1 first
first=$LAST_PID
walk "$first"
expect_exit "$first" 1 "/c after seven keyboards"
[ "$(settings_byte)" = 40 ] || fail "seven keyboards wrote '$(settings_byte)', expected 40"

rm -f "$settings"
start_dialog 1 first
first=$LAST_PID
start_dialog 2 second
second=$LAST_PID
focus "$second"
focus "$first"
walk "$first"
expect_exit "$first" 1 "/c after a focus switch and seven keyboards"
[ "$(settings_byte)" = 40 ] || fail "after a focus switch the walk wrote '$(settings_byte)', expected 40"
running "$second" || fail "the walk reached the dialog without the focus"
stop "$second"

# As nobody without runuser, which would stop itself with its command.
rm -f "$settings"
setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups \
  env -i PATH=/usr/bin:/bin HOME="$WL_TMP/home" XDG_CONFIG_HOME="$WL_TMP/home/config" \
  XDG_RUNTIME_DIR="$WL_TMP/run" WAYLAND_DISPLAY="$WAYLAND_DISPLAY" "$BROVELIN" \
  >"$WL_TMP/busy.out" 2>"$WL_TMP/busy.err" &
busy=$!
WL_PIDS+=("$busy")
trap 'kill -CONT "$busy" 2>/dev/null; cleanup' EXIT  # a stopped dialog would not end at SIGTERM
wait_until 20 shown 1 || fail "no dialog: $(cat "$WL_TMP/busy.err")"
wait_until 10 waiting "$busy" || fail "the dialog is busy"
kill -STOP "$busy"
as_nobody wtype -P space -s 3000 &
typist=$!
sleep 0.5
kill -CONT "$busy"
wait "$typist"
expect_exit "$busy" 1 "a keyboard that arrived holding Space"
[ "$(settings_byte)" = 01 ] || fail "Space held as the keyboard came wrote '$(settings_byte)', expected 01"
echo PASS
