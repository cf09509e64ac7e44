# xscreensaver_daemon.sh: the real xscreensaver daemon for a test, run as an
# unprivileged user (it refuses root) with a private HOME whose
# ~/.xscreensaver lists one program.  Needs lib.sh (spawn, wait_until) and
# DISPLAY.  The test's temporary folder must be readable by that user.

XS_USER=nobody

# xs_home DIR COMMAND: DIR becomes the user's HOME, with the one program
# COMMAND, no locking, fading or splash.
xs_home() {
  mkdir -p "$1"
  cat >"$1/.xscreensaver" <<EOF_XS
mode: one
selected: 0
timeout: 0:30:00
lock: False
fade: False
unfade: False
splash: False
programs: \\
  "Test hack" $2 \\n\\
EOF_XS
  chown -R "$XS_USER" "$1"
}

# xs_as HOME COMMAND...: runs COMMAND as the user with that HOME.
xs_as() {
  local home=$1
  shift
  runuser -u "$XS_USER" -- env HOME="$home" DISPLAY="$DISPLAY" "$@"
}

# xs_start HOME: the daemon, as XS_PID; waits until it answers.
xs_start() {
  spawn xscreensaver xs_as "$1" xscreensaver -no-splash
  XS_PID=$LAST_PID
  wait_until 20 xs_as "$1" xscreensaver-command -version || fail "xscreensaver does not answer"
}

# xs_stop HOME: asks the daemon to exit and waits for it.
xs_stop() {
  xs_as "$1" xscreensaver-command -exit >/dev/null 2>&1
  wait_until 20 stopped "$XS_PID" || fail "xscreensaver still running"
}
