#!/usr/bin/env bash
# One saver at a time on a headless sway, however the runtime folder is set
# and whatever lies at the lock's path.  In each case a saver shows the
# clock, a second start exits 0 and leaves it running:
#  1. XDG_RUNTIME_DIR unset, relative, missing, or a folder the user cannot
#     write: the lock lives in the fallback folder, /tmp.
#  2. The lock's path in the runtime folder a symbolic link, a folder, or
#     another user's file held by that user's process: never taken for a
#     running saver (the first still shows the clock); the fallback's lock
#     serves.
#  3. Both places unusable: the saver says so in one line and still runs.
# The saver reaches sway through an absolute WAYLAND_DISPLAY, which needs no
# runtime folder.
source "$(dirname "$0")/lib.sh"
command -v flock >/dev/null || { echo "SKIP: flock is not installed"; exit 77; }

start_sway 1024x768
display="$WL_TMP/run/$WAYLAND_DISPLAY"
lock_name="brovelin-$(id -u nobody)-${display//\//_}.lock"
runtime_lock="$WL_TMP/run/$lock_name"
fallback_lock="/tmp/$lock_name"  # the name is this sway's alone: no other test meets it
holder=""
trap 'rm -rf "$fallback_lock"; [ -n "$holder" ] && kill "$holder"; cleanup' EXIT

# one_saver WHAT ENV...: in this environment a saver shows the clock, and a
# second start finds it (exit 0) and leaves it running.
one_saver() {
  local what=$1
  shift
  spawn saver env "$@" WAYLAND_DISPLAY="$display" "$BROVELIN" /s
  local saver=$LAST_PID
  wait_until 20 clock_shown 326 || fail "$what: no clock: $(cat "$WL_TMP/saver.err")"
  spawn second env "$@" WAYLAND_DISPLAY="$display" "$BROVELIN" /s
  expect_exit "$LAST_PID" 0 "$what: a second /s"
  running "$saver" || fail "$what: the second start ended the first"
  [ -s "$WL_TMP/saver.err" ] && fail "$what: the saver said: $(cat "$WL_TMP/saver.err")"
  stop "$saver"
}

install -d -m 0500 -o nobody "$WL_TMP/unwritable"
one_saver "XDG_RUNTIME_DIR unset" -u XDG_RUNTIME_DIR
one_saver "a relative XDG_RUNTIME_DIR" XDG_RUNTIME_DIR=run
one_saver "a missing XDG_RUNTIME_DIR" XDG_RUNTIME_DIR="$WL_TMP/missing"
one_saver "an unwritable XDG_RUNTIME_DIR" XDG_RUNTIME_DIR="$WL_TMP/unwritable"
[ -f "$fallback_lock" ] || fail "no lock in the fallback folder"
rm -f "$fallback_lock"

install -m 0600 -o nobody /dev/null "$WL_TMP/run/target"
ln -s target "$runtime_lock"
one_saver "the lock a symbolic link"
[ -s "$WL_TMP/run/target" ] && fail "the link's target was written"
rm "$runtime_lock"
mkdir "$runtime_lock"
one_saver "the lock a folder"
rmdir "$runtime_lock"
install -m 0666 /dev/null "$runtime_lock"
sh -c 'exec 9<>"$1"; flock -x 9; exec sleep 300' sh "$runtime_lock" &
holder=$!
wait_until 10 sh -c "! flock -n -x '$runtime_lock' true" || fail "root's process holds no lock"
one_saver "the lock another user's, held by that user"

rm -f "$fallback_lock"
mkdir "$fallback_lock"
spawn saver env WAYLAND_DISPLAY="$display" "$BROVELIN" /s
saver=$LAST_PID
wait_until 20 clock_shown 326 || fail "no clock without a lock: $(cat "$WL_TMP/saver.err")"
expected="brovelin: cannot use the lock file $fallback_lock (it is a folder); a second saver will not find this one"
[ "$(cat "$WL_TMP/saver.err")" = "$expected" ] || fail "without a lock the saver said: $(cat "$WL_TMP/saver.err")"
stop "$saver"
echo PASS
