# lib.sh: what the Wayland end-to-end scripts share: a headless sway of
# their own, run as the unprivileged user nobody (sway refuses root) with a
# private runtime folder, home and configuration; the saver and the tools
# (grim, wtype) run as that user in that session.  Starting, polling and
# cleaning up come from common.sh, with every command run as nobody.
#
# The scripts get BROVELIN and PPM_TOOL from CTest.

set -u
source "$(dirname "${BASH_SOURCE[0]}")/../common.sh"

for tool in sway grim wtype runuser; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ "$(id -u)" = 0 ] && id nobody >/dev/null 2>&1 || { echo "SKIP: needs root to run sway as nobody"; exit 77; }

WL_TMP=$E2E_TMP
chmod 0755 "$WL_TMP"  # nobody must reach the runtime folder and the binary's output
declare -n WL_PIDS=E2E_PIDS  # the names of before, for the scripts that use them
SWAY_PID=""
server_pids() { echo $SWAY_PID; }
E2E_LAUNCHER=(as_nobody)

# as_nobody COMMAND...: runs COMMAND in the session as nobody.
as_nobody() {
  local session=()
  [ -n "${WAYLAND_DISPLAY:-}" ] && session+=(WAYLAND_DISPLAY="$WAYLAND_DISPLAY")
  [ -n "${SWAYSOCK:-}" ] && session+=(SWAYSOCK="$SWAYSOCK")
  runuser -u nobody -- env -i PATH=/usr/bin:/bin HOME="$WL_TMP/home" XDG_RUNTIME_DIR="$WL_TMP/run" \
    XDG_CONFIG_HOME="$WL_TMP/home/config" "${session[@]}" "$@"
}

# in_background NAME COMMAND...: as_nobody in the background (launch).
in_background() { launch "$@"; }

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
