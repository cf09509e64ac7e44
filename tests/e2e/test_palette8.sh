#!/usr/bin/env bash
# On an 8-bit PseudoColor display the saver loads its palette into its own
# colormap: the face appears in the colours of its own colour table.
source "$(dirname "$0")/lib.sh"

start_xvfb 640x480x8
spawn saver "$BROVELIN" /s
saver=$LAST_PID
wait_until 20 saver_up || fail "no saver"
wait_until 20 clock_shown 0 326 || fail "no clock: $("$XHELPER" bbox 0)"
# How many of the 220 shades show depends on what the hands and balls cover at that moment;
# with a wrong colormap next to none of them would.
read -r seen inFace < <("$XHELPER" colors 0 "$FACE_BMP")
[ "$inFace" -ge 60 ] || fail "only $inFace of $seen screen colours are the face's own"
xdotool key a
expect_exit "$saver" 0 "after a key"
echo PASS
