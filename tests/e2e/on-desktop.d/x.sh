# shellcheck shell=bash
# X servers: x11, a bare virtual one; openbox and kwin_x11, the same with an X11 window manager;
# and the Xwayland a compositor starts for X11 programs.

x_desktop() { # x11 | openbox | kwin_x11
  # -noreset: the server would otherwise reset each time its last client leaves.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -noreset -nolisten tcp 3>"$tmp/display" \
    2>"$tmp/xvfb.log" &
  started "$tmp/xvfb.log"
  export DORVANTA_DISPLAY_SERVER=$!
  # A server that did not come up says why.
  wait_for '[ -s "$tmp/display" ]' Xvfb || { sed 's/^/  /' "$tmp/xvfb.log" >&2; exit 1; }
  DISPLAY=":$(cat "$tmp/display")"
  export DISPLAY
  if [ "$1" = openbox ]; then
    openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
    started "$tmp/openbox.log"
    wait_for 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' openbox
  elif [ "$1" = kwin_x11 ]; then
    # KWin as an X11 window manager, with buses of its own; its key daemon, which the session
    # bus starts, needs the display in the bus's environment.
    unprivileged kwin
    private_buses
    "${as_user[@]}" dbus-update-activation-environment DISPLAY="$DISPLAY"
    "${as_user[@]}" DISPLAY="$DISPLAY" kwin_x11 >"$tmp/kwin.log" 2>&1 &
    started "$tmp/kwin.log"
    wait_for 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' KWin 400
  fi
  keys_unrepeated x
}

# The X server a compositor started for X11 programs: its display and authority file, from its
# command line. Without an authority file, the server serves the compositor's user only, who
# lets the tests and the program (root) in too.
xwayland_of() { # COMPOSITOR-PID
  wait_for "pgrep -P $1 -x Xwayland >/dev/null" Xwayland
  local arg previous=
  while IFS= read -r -d '' arg; do
    case $arg in :[0-9]*) DISPLAY=$arg ;; esac
    [ "$previous" != -auth ] || XAUTHORITY=$arg
    previous=$arg
  done <"/proc/$(pgrep -P "$1" -x Xwayland)/cmdline"
  export DISPLAY
  if [ -n "${XAUTHORITY:-}" ]; then
    export XAUTHORITY
  else
    wait_for '"${as_user[@]}" DISPLAY="$DISPLAY" xhost +si:localuser:root >/dev/null 2>&1' \
      "the X server"
  fi
  wait_for 'xprop -root >/dev/null 2>&1' "the X server"
}
