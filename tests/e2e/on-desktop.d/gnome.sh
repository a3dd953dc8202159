# shellcheck shell=bash
# GNOME Shell's Wayland session, headless (gnome); as gnome-xwayland, the same serving X11 too.

gnome_desktop() { # gnome | gnome-xwayland
  # As in every GNOME session: Qt 6.8 draws its GNOME title bars there (adwaita), whose
  # buttons come from GNOME's settings through the desktop portal (a close box on the right;
  # without a portal, none). The program's session bus (below) starts the portal when first
  # asked, as a GNOME session's does, for this desktop.
  export XDG_CURRENT_DESKTOP=GNOME
  unprivileged gnome
  private_buses
  # The tests' session mode turns on the shell's unsafe mode, which its window list (Eval) and
  # screenshots need, and starts on the desktop rather than the overview.
  cp -r "$here/share" "$tmp/share"
  chmod -R a+rX "$tmp/share"
  # Settings in a file of the desktop's own: keys unrepeated; a fractional scale needs mutter's
  # framebuffer scaling.
  local settings=.config/glib-2.0/settings/keyfile
  keys_unrepeated gnome "$settings"
  case $scale in
    *.*) printf "[org/gnome/mutter]\nexperimental-features=['scale-monitor-framebuffer']\n" |
      home_file "$settings" ;;
  esac
  # The shell and GNOME's X settings daemon read the session mode and the settings.
  local gnome=(XDG_DATA_DIRS="$tmp/share:/usr/share" GSETTINGS_BACKEND=keyfile)
  # Mutter's remote desktop, the tests' pointer and keys, needs PipeWire.
  background pipewire.log "${as_user[@]}" pipewire
  background wireplumber.log "${as_user[@]}" wireplumber
  local x11=(--no-x11)
  [ "$1" = gnome ] || x11=()
  # The virtual monitor in physical pixels; the scale is applied once the shell is up.
  background gnome-shell.log "${as_user[@]}" "${gnome[@]}" gnome-shell --wayland --headless \
    --mode=dorvanta-tests --wayland-display=wayland-1 --virtual-monitor "$physical" "${x11[@]}"
  # JavaScript in the shell, as the tests' own unsafe mode allows.
  shell() { gdbus call -a "$DORVANTA_DESKTOP_BUS" -d org.gnome.Shell -o /org/gnome/Shell \
    -m org.gnome.Shell.Eval "$1"; }
  # shellcheck disable=SC2034 # read by the test wait_for evaluates
  local ready='!Main.layoutManager._startingUp && !Main.overview.visible'
  wait_for 'shell "$ready" 2>/dev/null | grep -q "true, .true"' "GNOME Shell" 400
  [ "$scale" = 1 ] || /usr/bin/python3 "$here/gnome-scale" "$scale"
  # Mutter 49 starts the pointer at 0,0, on the barriers of the hot corner, which hold it there
  # and take its first move for a push into the corner: the overview opens. Before, it started
  # at 16,16, as here: moved there with the hot corners off for the moment, as they hold a warp
  # too.
  if shell 'global.get_pointer().slice(0, 2).join()' | grep -q '"0,0"'; then
    hot_corners() { shell "Main.layoutManager._interfaceSettings.set_boolean('enable-hot-corners', $1)"; }
    hot_corners false >/dev/null
    shell 'global.stage.context.get_backend().get_default_seat().warp_pointer(16, 16)' >/dev/null
    wait_for 'shell "global.get_pointer().slice(0, 2).join()" | grep -q "16,16"' "the pointer's start"
    hot_corners true >/dev/null
  fi
  unset DISPLAY
  if [ "$1" = gnome-xwayland ]; then
    xwayland_of "${pids[-1]}"
    keys_unrepeated x
    # GNOME's X settings daemon, part of every GNOME session: it tells X11 programs the
    # screen's scale (Xft.dpi), which Xwayland alone does not.
    background gsd-xsettings.log "${as_user[@]}" DISPLAY="$DISPLAY" XAUTHORITY="${XAUTHORITY:-}" \
      "${gnome[@]}" /usr/libexec/gsd-xsettings
    wait_for 'xprop -root RESOURCE_MANAGER 2>/dev/null | grep -q Xft.dpi' "GNOME's X settings"
  fi
  export WAYLAND_DISPLAY=$run/wayland-1
}
