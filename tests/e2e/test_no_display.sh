#!/usr/bin/env bash
# Without a display: a bad switch still gives 255, and a mode that needs the
# display ends with one line on stderr that names it.
source "$(dirname "$0")/lib.sh"

n=61234
while [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
export DISPLAY=":$n"
"$BROVELIN" /x 2>"$E2E_TMP/x.err"
[ $? = 255 ] || fail "/x without a display: not 255"
"$BROVELIN" /s 2>"$E2E_TMP/s.err"
status=$?
[ "$status" != 0 ] || fail "/s without a display: status 0"
[ "$(cat "$E2E_TMP/s.err")" = "brovelin: cannot open display \":$n\"" ] || fail "message: $(cat "$E2E_TMP/s.err")"
echo PASS
