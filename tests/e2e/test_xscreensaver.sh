#!/usr/bin/env bash
# Under the real xscreensaver daemon: a private ~/.xscreensaver names the
# saver, installed as built, in its programs list.  `xscreensaver-command
# -activate` shows the clock in the window xscreensaver made and handed over
# in XSCREENSAVER_WINDOW; `-deactivate` ends the saver within 2 seconds.
# xscreensaver refuses to run as root, so the daemon, its hacks and its
# commands run as nobody, with a home in the test's folder.
source "$(dirname "$0")/lib.sh"

for tool in xscreensaver xscreensaver-command runuser; do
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

# The running saver: the process whose executable is the installed copy.
saver_pid() {
  local exe pid
  for exe in /proc/[0-9]*/exe; do
    [ "$(readlink "$exe" 2>/dev/null)" = "$installed" ] || continue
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

# Timed from the daemon's answer, so that a slow start of the command on a
# loaded machine does not count against the saver.
as_nobody xscreensaver-command -deactivate >/dev/null || fail "-deactivate was refused"
asked=$(date +%s%3N)
wait_until 10 no_saver || fail "the saver still runs 10 seconds after -deactivate"
took=$(($(date +%s%3N) - asked))
[ "$took" -le 2000 ] || fail "the saver ended $took ms after -deactivate, later than 2 seconds"
running "$daemon" || fail "the daemon ended: $(cat "$E2E_TMP/daemon.err")"
as_nobody xscreensaver-command -exit >/dev/null  # the daemon ends its own helpers
wait_until 10 stopped "$daemon" || fail "the daemon did not exit"
echo PASS
