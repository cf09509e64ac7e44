#!/usr/bin/env bash
# Under the real xscreensaver daemon: a private ~/.xscreensaver names the
# saver, installed as built, in its programs list.  `xscreensaver-command
# -activate` shows the clock in the window xscreensaver made and handed over
# in XSCREENSAVER_WINDOW; `-deactivate` ends the saver, within a second of
# the SIGTERM xscreensaver sends it (what xscreensaver takes before that is
# its own, and seconds on a loaded machine).  xscreensaver refuses to run as
# root, so the daemon, its hacks and its commands run as nobody, with a home
# in the test's folder.
source "$(dirname "$0")/lib.sh"

for tool in xscreensaver xscreensaver-command runuser strace; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ "$(id -u)" = 0 ] || { echo "SKIP: running as nobody needs root"; exit 77; }
id nobody >/dev/null 2>&1 || { echo "SKIP: no user nobody"; exit 77; }

# The saver installed where nobody can run it, and nobody's private home.
chmod 711 "$E2E_TMP"
mkdir -p "$E2E_TMP/bin" "$E2E_TMP/home"
install -m 755 "$BROVELIN" "$E2E_TMP/bin/brovelin"
installed="$E2E_TMP/bin/brovelin"
cat >"$E2E_TMP/home/.xscreensaver" <<CONFIG
timeout:	0:30:00
cycle:		0:00:00
lock:		False
fade:		False
unfade:		False
splash:		False
dpmsEnabled:	False
grabDesktopImages:	False
mode:		one
selected:	0
programs:	\\
		"Brovelin"	$installed /s	\\n\\

CONFIG
chown -R nobody "$E2E_TMP/home"
chmod 700 "$E2E_TMP/home"
as_nobody() { runuser -u nobody -- env HOME="$E2E_TMP/home" DISPLAY="$DISPLAY" "$@"; }

start_xvfb 640x480x24
spawn daemon runuser -u nobody -- env HOME="$E2E_TMP/home" DISPLAY="$DISPLAY" xscreensaver -no-splash
daemon=$LAST_PID
wait_until 20 as_nobody xscreensaver-command -time || fail "the daemon does not answer: $(cat "$E2E_TMP/daemon.err")"

# The running saver: the process whose executable is the installed copy
# (asked of the shell alone: a process started for each of hundreds is slow
# on a loaded machine).
saver_pid() {
  local exe pid
  for exe in /proc/[0-9]*/exe; do
    [ "$exe" -ef "$installed" ] || continue
    pid=${exe#/proc/}
    echo "${pid%/exe}"
    return 0
  done
  return 1
}
no_saver() { ! saver_pid >/dev/null; }

as_nobody xscreensaver-command -activate >/dev/null || fail "-activate was refused"
wait_until 20 saver_pid || fail "xscreensaver did not start the saver: $(cat "$E2E_TMP/daemon.err")"
pid=$(saver_pid)
window=$(tr '\0' '\n' <"/proc/$pid/environ" | sed -n 's/^XSCREENSAVER_WINDOW=//p')
[ -n "$window" ] || fail "the saver got no XSCREENSAVER_WINDOW"
wait_until 20 clock_shown "$window" 326 || fail "no clock in xscreensaver's window: $("$XHELPER" bbox "$window")"
read -r seen inFace < <("$XHELPER" colors "$window" "$FACE_BMP")
[ "$inFace" -ge 60 ] || fail "only $inFace of $seen colours in the window are the clock face's"

# The saver's part of -deactivate: strace, favoured with the saver, stamps
# the SIGTERM as the kernel hands it over and the saver's end.
strace -q -ttt -e trace=none -e signal=TERM -o "$E2E_TMP/saver.trace" -p "$pid" 2>"$E2E_TMP/strace.err" &
tracer=$!
E2E_PIDS+=("$tracer")
favour "$tracer" "$pid"
traced() { [ "$(awk '/^TracerPid:/ {print $2}' "/proc/$pid/status")" = "$tracer" ]; }
wait_until 20 traced || fail "strace did not attach to the saver: $(cat "$E2E_TMP/strace.err")"
as_nobody xscreensaver-command -deactivate >/dev/null || fail "-deactivate was refused"
wait_until 20 no_saver || fail "the saver still runs 20 seconds after -deactivate"
wait_until 20 stopped "$tracer" || fail "strace outlived the saver"
read -r signalled ended < <(awk '/--- SIGTERM/ && !s {s = $1} /^[0-9.]+ \+\+\+/ {e = $1} END {print s, e}' "$E2E_TMP/saver.trace")
[ -n "$signalled" ] || fail "the saver ended without a SIGTERM: $(cat "$E2E_TMP/saver.trace")"
took=$(awk -v s="$signalled" -v e="$ended" 'BEGIN {printf "%d", (e - s) * 1000}')
echo "the saver ended $took ms after xscreensaver's SIGTERM: $(tail -n1 "$E2E_TMP/saver.trace")"
[ "$took" -le 1000 ] || fail "the saver ended $took ms after xscreensaver's SIGTERM, later than a second"
running "$daemon" || fail "the daemon ended: $(cat "$E2E_TMP/daemon.err")"
as_nobody xscreensaver-command -exit >/dev/null  # the daemon ends its own helpers
wait_until 20 stopped "$daemon" || fail "the daemon did not exit"
echo PASS
