# shellcheck shell=bash
# X servers: x11, a bare virtual one; openbox and kwin_x11, the same with an X11 window manager;
# and the Xwayland a compositor starts for X11 programs.

x_desktop() { # x11 | openbox | kwin_x11
  virtual_x DISPLAY xvfb 1024x768x24 Xvfb
  export DORVANTA_DISPLAY_SERVER=${pids[-1]}
  if [ "$1" = openbox ]; then
    background openbox.log openbox --sm-disable
    window_manager openbox
  elif [ "$1" = kwin_x11 ]; then
    # KWin as an X11 window manager, with buses of its own; its key daemon, which the session
    # bus starts, needs the display in the bus's environment.
    unprivileged kwin
    private_buses
    "${as_user[@]}" dbus-update-activation-environment DISPLAY="$DISPLAY"
    background kwin.log "${as_user[@]}" DISPLAY="$DISPLAY" kwin_x11
    window_manager KWin 400
  fi
  keys_unrepeated x
}

# A virtual X server of the tests' own, its display set in VARIABLE, exported; NAME names its
# files. -noreset: the server would otherwise reset each time its last client leaves.
virtual_x() { # VARIABLE NAME SIZE WHAT
  local display=$tmp/$2.display log=$tmp/$2.log number
  Xvfb -displayfd 3 -screen 0 "$3" -noreset -nolisten tcp 3>"$display" 2>"$log" &
  started "$log"
  # A server that did not come up says why.
  wait_for '[ -s "$display" ]' "$4" || { sed 's/^/  /' "$log" >&2; exit 1; }
  number=$(cat "$display")
  declare -gx "$1=:$number"
}
# Waits for the X11 window manager NAME to manage the X server.
window_manager() { # NAME [TRIES]
  wait_for 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' "$@"
}

# The X server a compositor started for X11 programs: its display and authority file, from its
# command line.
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
    let_root_in "the X server"
  fi
  wait_for 'xprop -root >/dev/null 2>&1' "the X server"
}
# A compositor's Xwayland with no authority file, or one that only the compositor's user reads,
# serves that user only, who lets the tests and the program (root) in too.
let_root_in() { # WHAT [AUTHORITY]
  # shellcheck disable=SC2034 # read by the test wait_for evaluates
  local authority=(${2:+"XAUTHORITY=$2"})
  wait_for '"${as_user[@]}" DISPLAY="$DISPLAY" "${authority[@]}" \
    xhost +si:localuser:root >/dev/null 2>&1' "$1"
}
