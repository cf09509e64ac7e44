# lib.sh: what the Wayland end-to-end scripts share: a headless sway of
# their own, run as the unprivileged user nobody (sway refuses root) with a
# private runtime folder, home and configuration; the saver and the tools
# (grim, wtype) run as that user in that session.  Polling with deadlines,
# and cleaning up every process the script started.
#
# The scripts get BROVELIN and PPM_TOOL from CTest.

set -u
source "$(dirname "${BASH_SOURCE[0]}")/../common.sh"

for tool in sway grim wtype runuser; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ "$(id -u)" = 0 ] && id nobody >/dev/null 2>&1 || { echo "SKIP: needs root to run sway as nobody"; exit 77; }

WL_TMP=$(mktemp -d)
chmod 0755 "$WL_TMP"  # nobody must reach the runtime folder and the binary's output
WL_PIDS=()     # runuser's pids: waiting on one gives its command's exit status
declare -A REAL_PID  # runuser's pid -> its command's own pid (runuser forwards no SIGTERM)
SWAY_PID=""

# stop PID: ends a process that spawn or start_sway started.
stop() {
  kill "${REAL_PID[$1]:-$1}" 2>/dev/null
  wait "$1" 2>/dev/null
}

cleanup() {
  for pid in "${WL_PIDS[@]}" $SWAY_PID; do kill "${REAL_PID[$pid]:-$pid}" 2>/dev/null; done
  for pid in "${WL_PIDS[@]}" $SWAY_PID; do wait "$pid" 2>/dev/null; done
  rm -rf "$WL_TMP"
}
trap cleanup EXIT

# as_nobody COMMAND...: runs COMMAND in the session as nobody.
as_nobody() {
  local session=()
  [ -n "${WAYLAND_DISPLAY:-}" ] && session+=(WAYLAND_DISPLAY="$WAYLAND_DISPLAY")
  [ -n "${SWAYSOCK:-}" ] && session+=(SWAYSOCK="$SWAYSOCK")
  runuser -u nobody -- env -i PATH=/usr/bin:/bin HOME="$WL_TMP/home" XDG_RUNTIME_DIR="$WL_TMP/run" \
    XDG_CONFIG_HOME="$WL_TMP/home/config" "${session[@]}" "$@"
}

# in_background NAME COMMAND...: as_nobody in the background, noting the
# command's own pid beside runuser's (LAST_PID).
in_background() {
  local name=$1
  shift
  as_nobody sh -c 'echo $$ >"$0"; exec "$@"' "$WL_TMP/pids/$name.pid" "$@" >"$WL_TMP/$name.out" 2>"$WL_TMP/$name.err" &
  LAST_PID=$!
  wait_until 20 test -s "$WL_TMP/pids/$name.pid" || wait_until 1 stopped "$LAST_PID" || fail "$name did not start"
  REAL_PID[$LAST_PID]=$(cat "$WL_TMP/pids/$name.pid" 2>/dev/null)
  rm -f "$WL_TMP/pids/$name.pid"
}

wayland_socket() { ls "$WL_TMP/run" 2>/dev/null | grep -m1 '^wayland-[0-9]*$'; }

# start_sway WxH: a headless sway with one output of that size; sets WAYLAND_DISPLAY.
# Exits 77 only when sway cannot start at all.
start_sway() {
  install -d -m 0700 -o nobody "$WL_TMP/run" "$WL_TMP/home" "$WL_TMP/home/config" "$WL_TMP/pids"
  cat >"$WL_TMP/sway.conf" <<CONF
xwayland disable
output HEADLESS-1 mode $1
default_border none
focus_follows_mouse no
CONF
  chmod 0644 "$WL_TMP/sway.conf"
  WAYLAND_DISPLAY="" SWAYSOCK="" in_background sway \
    env WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c "$WL_TMP/sway.conf"
  SWAY_PID=$LAST_PID
  if ! wait_until 20 wayland_socket; then
    echo "SKIP: sway did not start: $(tail -n 3 "$WL_TMP/sway.err")"
    exit 77
  fi
  export WAYLAND_DISPLAY SWAYSOCK
  WAYLAND_DISPLAY=$(wayland_socket)
  SWAYSOCK=$(ls "$WL_TMP"/run/sway-ipc.*.sock 2>/dev/null | head -n1)
  wait_until 20 as_nobody grim -t ppm "$WL_TMP/run/probe.ppm" || fail "sway does not answer grim"
}

# spawn NAME COMMAND...: starts COMMAND as nobody in the background, its output in $WL_TMP/NAME.
spawn() {
  in_background "$@"
  WL_PIDS+=("$LAST_PID")
}

# expect_exit PID STATUS WHAT: the process ends within 20 s with STATUS.
expect_exit() {
  wait_until 20 stopped "$1" || fail "$3: still running"
  local status=0
  wait "$1" || status=$?
  [ "$status" = "$2" ] || fail "$3: exit status $status, expected $2"
}

# shot FILE [GEOMETRY]: a screenshot (PPM) of the output or of "x,y wxh".
shot() {
  if [ $# -ge 2 ]; then as_nobody grim -t ppm -g "$2" "$1"; else as_nobody grim -t ppm "$1"; fi
}

# clock_shown MAXSIZE: the screen holds something not black, no larger than MAXSIZE square.
clock_shown() {
  local x0 y0 x1 y1 count
  shot "$WL_TMP/run/screen.ppm" || return 1
  read -r x0 y0 x1 y1 count < <("$PPM_TOOL" bbox "$WL_TMP/run/screen.ppm")
  [ "$count" -gt 1000 ] && [ $((x1 - x0)) -le "$1" ] && [ $((y1 - y0)) -le "$1" ]
}

# keys ARGS...: wtype with its keyboard given time to reach the focused client
# first (a new keyboard's first key would otherwise race the client's binding).
keys() { as_nobody wtype -s 700 "$@"; }
