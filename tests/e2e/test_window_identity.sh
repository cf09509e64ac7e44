#!/usr/bin/env bash
# The desktop knows our windows: the configuration dialog's WM_CLASS is
# "brovelin", "Brovelin", as brovelin.desktop names the program, and the
# full-screen saver window keeps its class "WindowsScreenSaverClass"; each
# carries _NET_WM_PID with WM_CLIENT_MACHINE, and _NET_WM_ICON in 16, 32 and
# 48 pixels.  CTest runs it on a bare server and under openbox (E2E_WM).
source "$(dirname "$0")/lib.sh"

export XDG_CONFIG_HOME="$E2E_TMP/config"
start_xvfb 800x600x24

# check_identity WHAT ID PID CLASS: the properties of window ID of process PID.
check_identity() {
  local class pid machine icons
  class=$(xprop -id "$2" WM_CLASS)
  [ "$class" = "WM_CLASS(STRING) = $4" ] || fail "$1: $class"
  pid=$(xprop -id "$2" _NET_WM_PID)
  [ "$pid" = "_NET_WM_PID(CARDINAL) = $3" ] || fail "$1: $pid, expected $3"
  machine=$(xprop -id "$2" WM_CLIENT_MACHINE)
  [ "$machine" = "WM_CLIENT_MACHINE(STRING) = \"$(uname -n)\"" ] || fail "$1: $machine"
  icons=$(xprop -id "$2" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | sort -V | tr '\n' ' ')
  [ "$icons" = "Icon (16 x 16) Icon (32 x 32) Icon (48 x 48) " ] || fail "$1: icons $icons"
}

spawn dialog "$BROVELIN" /c
dialog_pid=$LAST_PID
wait_until 20 xdotool search --onlyvisible --name Brovelin || fail "no dialog window"
dialog=$(xdotool search --onlyvisible --name Brovelin | head -n1)
check_identity dialog "$dialog" "$dialog_pid" '"brovelin", "Brovelin"'
kill "$dialog_pid"

spawn saver "$BROVELIN" /s
saver_pid=$LAST_PID
wait_until 20 saver_up || fail "no saver window"
check_identity saver "$(saver_window | cut -d' ' -f1)" "$saver_pid" \
  '"WindowsScreenSaverClass", "WindowsScreenSaverClass"'
echo PASS
