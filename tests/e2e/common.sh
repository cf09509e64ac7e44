# common.sh: what every end-to-end library shares, whatever display it
# starts: failing with a reason, polling with a deadline instead of fixed
# sleeps, asking after a process, starting processes in the background and
# ending every one the script started.  Sourced by lib.sh and wayland/lib.sh.
#
# Deadlines are for things that will happen: a window that appears, a process
# that ends.  They are generous, as on a loaded machine anything may take a
# while.  Where a test claims a duration or a rate, it measures the
# process's own, not the machine's (favour, sigterm).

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
# switches PID: voluntary context switches of all its threads so far, its wake-ups.
switches() {
  cat /proc/"$1"/task/*/status | awk '/^voluntary_ctxt_switches/ {n += $2} END {print n + 0}'
}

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

# favour PID...: real-time priority (SCHED_FIFO) for processes whose own
# timing a test measures, and for a launcher's command with its launcher.  On
# a loaded machine a process that wakes waits for a CPU, at load 50 on 2 cores
# some 75 ms, longer than a frame: a frame rate or the time from a signal to
# the end would be the machine's figure, not the process's.  With priority it
# is the process's own, and a wait on another process still shows in it.
# Where priority is not granted, a note, and the figures are the machine's.
favour() {
  local pid one
  for pid; do
    for one in "$pid" ${REAL_PID[$pid]:-}; do
      chrt -a -f -p 10 "$one" >/dev/null 2>&1 || echo "note: no real-time priority for $one"
    done
  done
}

# sigterm PID: sends SIGTERM to a process that spawn started and waits for
# it: TOOK_MS is how long it took to end, END_STATUS its exit status (KILLED
# when it had not ended 20 s later and was killed).  The shell waits on its
# child and reads the clock without starting a process, and it and the
# process are favoured meanwhile, so nothing polls and the figure is the
# process's own, however loaded the machine.
sigterm() {
  local start ended status=0 timer
  favour "$1" $BASHPID
  sleep 20 &
  timer=$!
  start=${EPOCHREALTIME/[.,]/}
  kill -TERM "${REAL_PID[$1]:-$1}"
  wait -n -p ended "$1" "$timer" || status=$?
  TOOK_MS=$(((${EPOCHREALTIME/[.,]/} - start) / 1000))
  chrt -o -p 0 $BASHPID 2>/dev/null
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

# ended_in_a_second WHAT: the process sigterm signalled ended, by the signal
# or with a status of its own, within the second a hack is allowed.
ended_in_a_second() {
  echo "$1: ended $TOOK_MS ms after SIGTERM, status $END_STATUS"
  [ "$END_STATUS" != KILLED ] || fail "$1: still running 20 s after SIGTERM"
  [ "$TOOK_MS" -le 1000 ] || fail "$1: took $TOOK_MS ms to end after SIGTERM"
}

# expect_exit PID STATUS WHAT: the process ends within 20 s with STATUS.
expect_exit() {
  wait_until 20 stopped "$1" || fail "$3: still running"
  local status
  status=$(exit_status "$1")
  [ "$status" = "$2" ] || fail "$3: exit status $status, expected $2"
}
