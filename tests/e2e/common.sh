# common.sh: what every end-to-end library shares, whatever display it
# starts: failing with a reason, polling with a deadline instead of fixed
# sleeps, asking after a process, starting processes in the background and
# ending every one the script started.  Sourced by lib.sh and wayland/lib.sh.
#
# Deadlines are for things that will happen: a window that appears, a process
# that ends.  They are generous, as on a loaded machine anything may take a
# while; where a test claims a duration, it measures that duration itself
# (see sigterm).

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# wait_until SECONDS COMMAND...: polls every 50 ms until COMMAND succeeds.
wait_until() {
  local limit=$1
  shift
  local end=$((SECONDS + limit))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -ge $end ] && return 1
    sleep 0.05
  done
}

running() { kill -0 "$1" 2>/dev/null; }
stopped() { ! kill -0 "$1" 2>/dev/null; }

E2E_TMP=$(mktemp -d)
E2E_PIDS=()          # what spawn started; the library's server_pids adds its servers
declare -A REAL_PID  # a launcher's pid -> its command's own (runuser passes no SIGTERM on)
E2E_LAUNCHER=()      # what a library runs every spawned command through (empty: nothing)

# The servers the library started, ended with the rest; a library redefines it.
server_pids() { :; }

cleanup() {
  local pid
  for pid in "${E2E_PIDS[@]}" $(server_pids); do kill "${REAL_PID[$pid]:-$pid}" 2>/dev/null; done
  for pid in "${E2E_PIDS[@]}" $(server_pids); do wait "$pid" 2>/dev/null; done
  rm -rf "$E2E_TMP"
}
trap cleanup EXIT

# launch NAME COMMAND...: starts COMMAND in the background through
# E2E_LAUNCHER, its output in $E2E_TMP/NAME.out and NAME.err; LAST_PID is the
# pid to wait for.  Through a launcher, the command's own pid is noted too
# (REAL_PID), for the signals the launcher would not pass on.
launch() {
  local name=$1
  shift
  if [ ${#E2E_LAUNCHER[@]} -eq 0 ]; then
    "$@" >"$E2E_TMP/$name.out" 2>"$E2E_TMP/$name.err" &
    LAST_PID=$!
    return
  fi
  local pidfile="$E2E_TMP/pids/$name.pid"
  "${E2E_LAUNCHER[@]}" sh -c 'echo $$ >"$0"; exec "$@"' "$pidfile" "$@" \
    >"$E2E_TMP/$name.out" 2>"$E2E_TMP/$name.err" &
  LAST_PID=$!
  wait_until 20 test -s "$pidfile" || wait_until 1 stopped "$LAST_PID" || fail "$name did not start"
  REAL_PID[$LAST_PID]=$(cat "$pidfile" 2>/dev/null)
  rm -f "$pidfile"
}

# spawn NAME COMMAND...: launch, and the process ends with the script.
spawn() {
  launch "$@"
  E2E_PIDS+=("$LAST_PID")
}

# stop PID: ends a process that spawn or launch started, and waits for it.
stop() {
  kill "${REAL_PID[$1]:-$1}" 2>/dev/null
  wait "$1" 2>/dev/null
}

# exit_status PID: waits for a process that has ended and prints its status.
exit_status() {
  local status=0
  wait "$1" || status=$?
  echo "$status"
}

# sigterm PID: sends SIGTERM to a process that spawn started and waits for
# it: TOOK_MS is how long it took to end, END_STATUS its exit status (KILLED
# when it had not ended 20 s later and was killed).  The shell waits on its
# child and reads the clock without starting a process, so nothing polls and
# the figure is the process's own, however loaded the machine.
sigterm() {
  local start ended status=0
  sleep 20 &
  local timer=$!
  start=${EPOCHREALTIME/[.,]/}
  kill -TERM "${REAL_PID[$1]:-$1}"
  wait -n -p ended "$1" "$timer" || status=$?
  TOOK_MS=$(((${EPOCHREALTIME/[.,]/} - start) / 1000))
  END_STATUS=$status
  if [ "$ended" = "$timer" ]; then
    END_STATUS=KILLED
    kill -KILL "${REAL_PID[$1]:-$1}" 2>/dev/null
    wait "$1" 2>/dev/null
  else
    kill "$timer" 2>/dev/null
    wait "$timer" 2>/dev/null
  fi
}

# expect_exit PID STATUS WHAT: the process ends within 20 s with STATUS.
expect_exit() {
  wait_until 20 stopped "$1" || fail "$3: still running"
  local status
  status=$(exit_status "$1")
  [ "$status" = "$2" ] || fail "$3: exit status $status, expected $2"
}
