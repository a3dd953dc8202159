# shellcheck shell=bash
# sway: a Wayland compositor, headless, with a VNC server for real input and screenshots; as
# xwayland, the same serving X11 too, as Wayland desktops do.

sway_desktop() { # sway | xwayland
  # sway refuses to run as root: it runs as an unprivileged user, in folders of that user's.
  unprivileged sway
  cat >"$tmp/sway.conf" <<CONF
output HEADLESS-1 resolution $physical scale $scale position 0 0
# Windows float where the compositor puts them, at the size they ask for, as on a desktop.
for_window [app_id=".*"] floating enable
for_window [class=".*"] floating enable
CONF
  keys_unrepeated sway "$tmp/sway.conf"
  if [ "$1" = xwayland ]; then
    echo "xwayland enable" >>"$tmp/sway.conf"
    echo "exec echo \$DISPLAY >$run/display" >>"$tmp/sway.conf"
  else
    echo "xwayland disable" >>"$tmp/sway.conf"
  fi
  chmod 644 "$tmp/sway.conf"
  background sway.log "${as_user[@]}" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
    WLR_RENDERER=pixman sway -c "$tmp/sway.conf"
  export DORVANTA_DISPLAY_SERVER=${pids[-1]}
  wait_for 'ls "$run"/sway-ipc.*.sock >/dev/null 2>&1 && [ -S "$run/wayland-1" ]' sway
  background wayvnc.log "${as_user[@]}" WAYLAND_DISPLAY=wayland-1 wayvnc -u "$run/vnc.sock"
  wait_for '[ -S "$run/vnc.sock" ]' wayvnc
  unset DISPLAY
  if [ "$1" = xwayland ]; then
    wait_for '[ -s "$run/display" ]' Xwayland
    DISPLAY=$(cat "$run/display")
    export DISPLAY
    let_root_in Xwayland
    keys_unrepeated x
  fi
  export WAYLAND_DISPLAY=$run/wayland-1 DORVANTA_VNC_SOCKET=$run/vnc.sock
  SWAYSOCK=$(ls "$run"/sway-ipc.*.sock)
  export SWAYSOCK
}
