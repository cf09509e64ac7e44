# xorg_dummy.sh: a real Xorg on Debian's dummy video driver, which, unlike
# Xvfb, lays out several monitors: one X screen per head, side by side from
# left to right, joined by Xinerama.  Sourced by the end-to-end tests that
# need monitors and by bench/x11_monitors.sh.  Xorg runs as root only.

# dummy_xorg_missing: why the server cannot run here, or nothing.
dummy_xorg_missing() {
  if [ "$(id -u)" != 0 ]; then
    echo "Xorg runs as root only"
  elif ! command -v Xorg >/dev/null; then
    echo "Xorg is not installed (xserver-xorg-core)"
  elif [ ! -e /usr/lib/xorg/modules/drivers/dummy_drv.so ]; then
    echo "no dummy video driver (xserver-xorg-video-dummy)"
  fi
}

# dummy_modeline WxH: a mode of that size at 30 Hz, within the driver's
# clock for any size we use.  The dummy driver shows nothing, so any timings
# will do whose blanking the server does not take for the reduced kind.
dummy_modeline() {
  local w=${1%x*} h=${1#*x}
  awk -v w="$w" -v h="$h" -v name="$1" 'BEGIN {
    ht = w + int(w / 32) * 8; vt = h + 40
    printf "  Modeline \"%s\" %.2f %d %d %d %d %d %d %d %d +hsync +vsync\n", name,
      ht * vt * 30 / 1e6, w, w + 64, w + 192, ht, h, h + 3, h + 8, vt
  }'
}

# dummy_xorg_config WxH...: the configuration for these heads, left to right.
dummy_xorg_config() {
  local n=0 head
  for head in "$@"; do
    printf 'Section "Device"\n  Identifier "d%s"\n  Driver "dummy"\n  VideoRam 64000\nEndSection\n' $n
    printf 'Section "Monitor"\n  Identifier "m%s"\n  HorizSync 5.0 - 1000.0\n' $n
    printf '  VertRefresh 5.0 - 200.0\n%s\nEndSection\n' "$(dummy_modeline "$head")"
    printf 'Section "Screen"\n  Identifier "s%s"\n  Device "d%s"\n  Monitor "m%s"\n' $n $n $n
    printf '  DefaultDepth 24\n  SubSection "Display"\n    Depth 24\n    Modes "%s"\n' "$head"
    printf '  EndSubSection\nEndSection\n'
    n=$((n + 1))
  done
  printf 'Section "ServerLayout"\n  Identifier "layout"\n  Screen 0 "s0"\n'
  for ((n = 1; n < $#; n++)); do printf '  Screen %s "s%s" RightOf "s%s"\n' $n $n $((n - 1)); done
  [ $# -gt 1 ] && printf '  Option "Xinerama" "on"\n'
  # Only the devices named here: no input hot-plug, no guessing of hardware.
  printf 'EndSection\nSection "ServerFlags"\n  Option "AutoAddDevices" "false"\nEndSection\n'
}

# start_dummy_xorg DIR WxH...: starts the server with these heads on a
# display it picks, its configuration, log and output in DIR (an empty
# configuration folder of its own keeps the machine's snippets out).  Sets
# DUMMY_PID and DUMMY_DISPLAY; false when it does not come up within 30 s.
start_dummy_xorg() {
  local dir=$1
  shift
  mkdir -p "$dir/xorg.conf.d"
  # Xorg takes the folder only when it holds a .conf file.
  echo '# nothing beyond xorg.conf' >"$dir/xorg.conf.d/00-empty.conf"
  dummy_xorg_config "$@" >"$dir/xorg.conf"
  : >"$dir/displayfd"
  Xorg -config "$dir/xorg.conf" -configdir "$dir/xorg.conf.d" -noreset -nolisten tcp \
    -sharevts -novtswitch -displayfd 3 -logfile "$dir/xorg.log" 3>"$dir/displayfd" \
    >"$dir/xorg.out" 2>&1 &
  DUMMY_PID=$!
  DUMMY_DISPLAY=""
  local tries
  for ((tries = 0; tries < 600; tries++)); do
    [ -s "$dir/displayfd" ] && break
    kill -0 "$DUMMY_PID" 2>/dev/null || return 1
    sleep 0.05
  done
  [ -s "$dir/displayfd" ] || return 1
  DUMMY_DISPLAY=":$(head -n1 "$dir/displayfd")"
}
