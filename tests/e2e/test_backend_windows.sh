#!/usr/bin/env bash
# The X11 backend alone (through backend_driver): a preview child inside a
# foreign window and its end with that window, window ids that name nothing,
# the search through a window manager's frames, and a dialog's hints.
source "$(dirname "$0")/lib.sh"

start_xvfb 640x480x24
focus_is() { [ "$(xdotool getwindowfocus)" = "$1" ]; }
expect_line() {  # expect_line FILE LINE
  wait_until 20 grep -qxF "$2" "$1" || fail "missing '$2' in: $(cat "$1")"
}

spawn host "$XHELPER" window 200 150
wait_until 20 test -s "$E2E_TMP/host.out" || fail "no host window"
host=$(cat "$E2E_TMP/host.out")

# Window ids: the host exists; unused, zero and out-of-range ids do not.
for row in "$host 1" "12345 0" "0 0" "4294967295 0"; do
  set -- $row
  [ "$("$DRIVER" exists "$1")" = "$2" ] || fail "exists $1 should say $2"
done
"$DRIVER" preview 12345 >"$E2E_TMP/nowhere.out"
[ "$(cat "$E2E_TMP/nowhere.out")" = "no parent" ] || fail "preview into no window"

spawn preview "$DRIVER" preview "$host"
preview=$LAST_PID
wait_until 20 pixel_is "$host" 20 20 FF0000 || fail "preview square not shown in the host"
[ "$("$XHELPER" pixel "$host" 5 5)" = 000000 ] || fail "the child does not cover the host"
xwininfo -id "$host" -children | grep -q '"Preview"' || fail "the preview is not a child of the host"
# It gets its own input: a click inside the host.
xdotool mousemove 50 60 click 1
expect_line "$E2E_TMP/preview.out" "input self 0x0201 1 0x003C0032"
"$XHELPER" destroy "$host"
expect_line "$E2E_TMP/preview.out" "vanished self"
expect_exit "$preview" 0 "preview after its host was destroyed"

# Inside a window of a 32-bit visual the child takes that visual, and its
# pixels are opaque.
spawn argb "$XHELPER" window32 200 150
wait_until 20 test -s "$E2E_TMP/argb.out" || fail "no 32-bit host window"
argb=$(cat "$E2E_TMP/argb.out")
spawn preview32 "$DRIVER" preview "$argb"
raw_is() { [ "$("$XHELPER" rawpixel "$argb" 20 20)" = "$1" ]; }
wait_until 20 raw_is FFFF0000 || fail "32-bit preview pixel: $("$XHELPER" rawpixel "$argb" 20 20)"
"$XHELPER" destroy "$argb"
expect_exit "$LAST_PID" 0 "32-bit preview after its host was destroyed"

# A second start finds a client window inside a frame and not the frame.
spawn framed "$XHELPER" framed WindowsScreenSaverClass "Screen Saver"
wait_until 20 test -s "$E2E_TMP/framed.out" || fail "no framed client"
client=$(cat "$E2E_TMP/framed.out")
[ "$("$DRIVER" find WindowsScreenSaverClass "Screen Saver")" = "$client" ] || fail "framed client not found"
[ "$("$DRIVER" find WindowsScreenSaverClass "Other")" = 0 ] || fail "a different title matched"

# A dialog: owned, UTF-8 title, no close box, WM_DELETE_WINDOW as a close request.
spawn dialog "$DRIVER" dialog "$client"
dialog=$LAST_PID
wait_until 20 grep -q '^window ' "$E2E_TMP/dialog.out" || fail "no dialog"
id=$(sed -n 's/^window //p' "$E2E_TMP/dialog.out")
props=$(xprop -id "$id")
for want in "WM_TRANSIENT_FOR(WINDOW): window id # $(printf '0x%x' "$client")" \
            '_NET_WM_NAME(UTF8_STRING) = "Nastavení hodin"' \
            '_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x3, 0x4, 0xa, 0x0, 0x0' \
            '_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_DIALOG' \
            'WM_PROTOCOLS(ATOM): protocols  WM_DELETE_WINDOW'; do
  grep -qF "$want" <<<"$props" || fail "dialog lacks: $want"$'\n'"$props"
done
# With no window manager the dialog takes the focus itself; focus given to
# another client is WM_ACTIVATEAPP(FALSE).
wait_until 20 focus_is "$id" || fail "the dialog did not take the focus"
xdotool windowfocus "$client"
expect_line "$E2E_TMP/dialog.out" "input self 0x001C 0 0x00000000"
"$XHELPER" close "$id"
expect_line "$E2E_TMP/dialog.out" "close"
expect_exit "$dialog" 0 "dialog after its close request"
echo PASS
