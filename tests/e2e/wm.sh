# wm.sh: a real window manager for an end-to-end test: openbox on the test's
# own display, with a private home, configuration and cache under the test's
# folder, so that nothing of the user's is read or written.  Sourced by lib.sh
# and by the dialog's script.

# start_openbox DIR: starts openbox on $DISPLAY, leaves its process id in
# WM_PID, and returns once it has named its check window on the root (which
# names itself, so a property left behind by an earlier manager does not count).
start_openbox() {
  local dir=$1
  command -v openbox >/dev/null || { echo "SKIP: openbox is not installed"; exit 77; }
  mkdir -p "$dir/home" "$dir/config" "$dir/cache" "$dir/data"
  cat >"$dir/rc.xml" <<'RC'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <desktops><number>1</number></desktops>
  <keyboard>
    <keybind key="A-F4"><action name="Close"/></keybind>
    <keybind key="A-Tab"><action name="NextWindow"/></keybind>
  </keyboard>
  <mouse>
    <context name="Client">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
    </context>
    <context name="Close">
      <mousebind button="Left" action="Click"><action name="Close"/></mousebind>
    </context>
  </mouse>
</openbox_config>
RC
  HOME="$dir/home" XDG_CONFIG_HOME="$dir/config" XDG_CACHE_HOME="$dir/cache" XDG_DATA_HOME="$dir/data" \
    openbox --sm-disable --config-file "$dir/rc.xml" >"$dir/openbox.log" 2>&1 &
  WM_PID=$!
  local end=$((SECONDS + 20))
  until wm_named_itself; do
    kill -0 "$WM_PID" 2>/dev/null || { echo "FAIL: openbox ended: $(cat "$dir/openbox.log")" >&2; exit 1; }
    [ $SECONDS -ge $end ] && { echo "FAIL: openbox did not start: $(cat "$dir/openbox.log")" >&2; exit 1; }
    sleep 0.05
  done
}

# wm_named_itself: the root's _NET_SUPPORTING_WM_CHECK names a window whose own
# property names it back.
wm_named_itself() {
  local check back
  check=$(xprop -root -notype 32x _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '/^_NET_SUPPORTING_WM_CHECK/ {print $NF}')
  case "$check" in 0x*) ;; *) return 1 ;; esac
  back=$(xprop -id "$check" -notype 32x _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '{print $NF}')
  [ "$((back))" = "$((check))" ]
}
