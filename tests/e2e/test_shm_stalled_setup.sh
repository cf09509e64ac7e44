#!/usr/bin/env bash
# No shared-memory segment outlives the saver: with a server that stops
# answering in the middle of the saver's set-up, just after the saver has
# asked it to attach its first segment (xstall), a SIGTERM or a SIGKILL then
# leaves no segment that the saver made once every process is gone.
source "$(dirname "$0")/lib.sh"

export XDG_CONFIG_HOME="$E2E_TMP/config"
start_xvfb 640x480x24

# segments_of PID: "shmid size attached" of each segment PID created.
segments_of() { awk -v pid="$1" 'NR > 1 && $5 == pid {print $2, $4, $7}' /proc/sysvipc/shm; }
has_segments_of() { [ -n "$(segments_of "$1")" ]; }
no_segments_of() { [ -z "$(segments_of "$1")" ]; }

for signal in TERM KILL; do
  spawn "relay$signal" "$XSTALL"
  relay=$LAST_PID
  wait_until 5 test -s "$E2E_TMP/relay$signal.out" || fail "no stalling relay: $(cat "$E2E_TMP/relay$signal.err")"
  DISPLAY=$(head -n1 "$E2E_TMP/relay$signal.out") spawn "saver$signal" "$BROVELIN" /s
  saver=$LAST_PID
  wait_until 20 grep -q stalled "$E2E_TMP/relay$signal.out" ||
    fail "SIG$signal: the saver never asked to attach a segment: $(cat "$E2E_TMP/saver$signal.err")"
  wait_until 5 has_segments_of "$saver" || fail "SIG$signal: no segment while the attach is unanswered"
  made=$(segments_of "$saver")
  kill -"$signal" "$saver"
  wait_until 5 stopped "$saver" || fail "SIG$signal: the saver still runs on a stalled server"
  wait_until 5 stopped "$relay" || fail "SIG$signal: the relay did not see the saver go"
  wait_until 5 no_segments_of "$saver" ||
    fail "SIG$signal: the saver's segment (shmid size attached: $made) outlives it: $(segments_of "$saver")"
done
echo PASS
