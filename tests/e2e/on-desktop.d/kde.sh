# shellcheck shell=bash
# KWin's Wayland session, headless (kde); as kde-xwayland, the same serving X11 too.

kde_desktop() { # kde | kde-xwayland
  export XDG_CURRENT_DESKTOP=KDE  # as in every Plasma session
  unprivileged kde
  private_buses
  keys_unrepeated kde
  # exec refuses /usr/bin/kwin_wayland's file capability in a container: a plain copy runs,
  # under its own name, by which it finds its platform plugin.
  mkdir "$tmp/bin"
  cp /usr/bin/kwin_wayland "$tmp/bin/kwin_wayland"
  chmod 755 "$tmp/bin" "$tmp/bin/kwin_wayland"
  local kwin6=false
  ! "$tmp/bin/kwin_wayland" --version | grep -q '^kwin 6' || kwin6=true
  # Serving X11 too: KWin 5 starts Xwayland at once; KWin 6 when the first X11 client
  # connects, and tells its display to a program it starts for the session.
  local x11=()
  [ "$1" = kde ] || x11=(--xwayland)
  if [ "$1" = kde-xwayland ] && $kwin6; then
    printf '#!/bin/sh\necho "$DISPLAY $XAUTHORITY" >%s/x11\nexec sleep infinity\n' "$run" \
      >"$tmp/bin/x11-session"
    chmod 755 "$tmp/bin/x11-session"
    x11+=(--exit-with-session "$tmp/bin/x11-session")
  fi
  # KWin shows the tests its screen (ScreenShot2) only while it composites with OpenGL, which
  # KWin 6 does only on a DRM render node. On a machine without one (no GPU, as on CI machines)
  # KWin 6 runs instead on an X server of the tests' own, through its X11-windowed backend: its
  # output is that server's one window, at 0,0, and the tests read the screen from there.
  local backend=(--virtual)
  if $kwin6 && ! ls /dev/dri/renderD* >/dev/null 2>&1; then
    virtual_x DORVANTA_KWIN_SCREEN kwin-xvfb "${physical}x24" "KWin's X server"
    backend=(--x11-display "$DORVANTA_KWIN_SCREEN")
  fi
  background kwin.log "${as_user[@]}" KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 \
    KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 "$tmp/bin/kwin_wayland" "${backend[@]}" \
    --width 1024 --height 768 --scale "$scale" --socket wayland-1 --no-lockscreen "${x11[@]}"
  wait_for 'gdbus call -a "$DORVANTA_DESKTOP_BUS" -d org.kde.KWin -o /Scripting \
    -m org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1' KWin
  if [ -z "${DORVANTA_KWIN_SCREEN:-}" ] &&
    gdbus call -a "$DORVANTA_DESKTOP_BUS" -d org.kde.KWin -o /Compositor \
      -m org.freedesktop.DBus.Properties.Get org.kde.kwin.Compositing compositingType |
    grep -q "'qpainter'"; then
    echo "on-desktop: skipped: KWin composites with QPainter on its virtual output here, and" \
      "then shows no one its screen" >&2
    exit 77
  fi
  # KWin 6 gives the output of its X11-windowed backend a scale of its own choosing: the one
  # asked for is set as Plasma's display settings set it.
  if [ -n "${DORVANTA_KWIN_SCREEN:-}" ]; then
    kwin_client output-scale kde-output-device-v2 kde-output-management-v2
    "${as_user[@]}" WAYLAND_DISPLAY=wayland-1 "$tmp/bin/output-scale" "$scale"
  fi
  unset DISPLAY
  if [ "$1" = kde-xwayland ] && ! $kwin6; then
    xwayland_of "${pids[-1]}"
    keys_unrepeated x
  elif [ "$1" = kde-xwayland ]; then
    wait_for '[ -s "$run/x11" ]' "KWin's session"
    read -r DISPLAY XAUTHORITY <"$run/x11"
    let_root_in Xwayland "$XAUTHORITY"
    export DISPLAY
    unset XAUTHORITY
    keys_unrepeated x
  fi
  export WAYLAND_DISPLAY=$run/wayland-1
  # The tests' pointer and keys: a client of KWin's fake-input protocol, which KWin offers to
  # its own user's programs only (it cannot read the program of another's).
  kwin_client fake-input fake-input
  printf '#!/bin/sh\nexec %s WAYLAND_DISPLAY=wayland-1 %s\n' "${as_user[*]}" \
    "$tmp/bin/fake-input" >"$tmp/fake-input"
  chmod 755 "$tmp/fake-input"
  export DORVANTA_FAKE_INPUT=$tmp/fake-input
}

# Small clients of KWin's own protocols, built here.
kwin_client() { # NAME PROTOCOL...
  local name=$1 protocol xml sources=("$here/$1.c")
  shift
  for protocol; do
    xml=/usr/share/plasma-wayland-protocols/$protocol.xml
    wayland-scanner client-header "$xml" "$tmp/$protocol-client-protocol.h"
    wayland-scanner private-code "$xml" "$tmp/$protocol-protocol.c"
    sources+=("$tmp/$protocol-protocol.c")
  done
  # -lm: libwayland 1.26 makes wl_fixed_from_double an inline call of round().
  gcc -O1 -o "$tmp/bin/$name" -I"$tmp" "${sources[@]}" -lwayland-client -lm
}
