#!/usr/bin/env bash
# The configuration dialog on a headless sway, driven as on X11:
#  1. `brovelin /c`: the dialog shows exactly what the headless snapshot of it
#     shows, pixel for pixel.  Tab Up Tab Tab Space Tab Space picks quadrilateral hands
#     and no balls and presses OK; the file then holds 0x40, the status is 1.
#  2. `brovelin` alone: the toplevel carries the Czech title and the app id
#     "brovelin" of brovelin.desktop, and sway draws its title bar (it asked
#     for server-side decorations); Enter, Esc and
#     the compositor's close request leave it open and the file untouched;
#     Space on OK closes it with status 1 and 0x01.
#  3. A save that fails (the settings file is a folder): a second toplevel,
#     the message box, takes the keys; Enter closes it and the dialog ends
#     with 2, its line on stderr naming the file and the reason.
source "$(dirname "$0")/lib.sh"
command -v swaymsg >/dev/null || { echo "SKIP: swaymsg is not installed"; exit 77; }

settings="$WL_TMP/home/config/Brovelin.ini"
settings_byte() { od -An -tx1 "$settings" 2>/dev/null | tr -d ' \n'; }

# The dialog is black on sway's grey: it shows once that much black is there.
dialog_shown() {
  local x0 y0 x1 y1 count
  shot "$WL_TMP/run/screen.ppm" || return 1
  read -r x0 y0 x1 y1 count < <("$PPM_TOOL" bbox "$WL_TMP/run/screen.ppm")
  [ $((1024 * 768 - count)) -gt 30000 ]
}

start_dialog() {
  spawn dialog "$BROVELIN" "$@"
  dialog=$LAST_PID
  wait_until 20 dialog_shown || fail "no dialog for brovelin $*: $(cat "$WL_TMP/dialog.err")"
}

# The dialog's black client area on the screen is its snapshot.
same_as_snapshot() {
  local x0 y0
  shot "$WL_TMP/run/screen.ppm" || return 1
  read -r x0 y0 _ < <("$PPM_TOOL" blackbox "$WL_TMP/run/screen.ppm")
  "$PPM_TOOL" compare "$WL_TMP/run/screen.ppm" "$x0" "$y0" "$WL_TMP/expected.png"
}

start_sway 1024x768
start_dialog /c
"$SNAPSHOT" --args=/c --out="$WL_TMP/expected.png" >/dev/null || fail "the snapshot tool failed"
wait_until 20 same_as_snapshot || fail "the dialog differs from its snapshot: $(same_as_snapshot)"
keys -d 150 -k Tab -k Up -k Tab -k Tab -k space -k Tab -k space
expect_exit "$dialog" 1 "/c after the key walk"
[ "$(settings_byte)" = 40 ] || fail "/c wrote '$(settings_byte)', expected 40"

rm -f "$settings"
start_dialog
as_nobody swaymsg -t get_tree >"$WL_TMP/tree.json"
grep -q '"name": "Šetřič obrazovky Brovelin"' "$WL_TMP/tree.json" ||
  fail "no toplevel titled 'Šetřič obrazovky Brovelin'"
grep -q '"app_id": "brovelin"' "$WL_TMP/tree.json" || fail "the dialog's app id is not brovelin"
# Of the floating window's own node: sway's "csd" means no title bar of its drawing.
grep -A 12 '"type": "floating_con"' "$WL_TMP/tree.json" | grep -q '"border": "normal"' ||
  fail "sway draws no title bar for the dialog: $(grep -A 12 '"type": "floating_con"' "$WL_TMP/tree.json" | grep border)"
keys -d 150 -k Return -k Escape
as_nobody swaymsg kill >/dev/null
sleep 0.5
running "$dialog" || fail "Enter, Esc or the close request closed the dialog"
[ -e "$settings" ] && fail "Enter, Esc or the close request wrote the settings"
keys -k space
expect_exit "$dialog" 1 "no switch after Space"
[ "$(settings_byte)" = 01 ] || fail "no switch wrote '$(settings_byte)', expected 01"

rm -f "$settings"
mkdir "$settings"
start_dialog /c
keys -k space
two_toplevels() {
  [ "$(as_nobody swaymsg -t get_tree | grep -c '"name": "Šetřič obrazovky Brovelin"')" = 2 ]
}
wait_until 10 two_toplevels || fail "no message box after a failed save"
sleep 0.3
keys -k Return
expect_exit "$dialog" 2 "a failed save"
[ "$(cat "$WL_TMP/dialog.err")" = "brovelin: cannot save the settings to $settings: Is a directory" ] ||
  fail "a failed save said: $(cat "$WL_TMP/dialog.err")"
echo PASS
