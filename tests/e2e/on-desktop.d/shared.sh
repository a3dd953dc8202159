# shellcheck shell=bash
# What every desktop of on-desktop shares: the processes it starts and ends by their pids, waiting
# for them, its private folders, and the unprivileged user the compositors run as, with buses of
# its own.

pids=() said=
declare -gA logs=()
# The process last started in the background, to be ended with the desktop; LOG: its log.
started() { # [LOG]
  pids+=($!)
  [ -z "${1:-}" ] || logs[$!]=$1
}
# COMMAND in the background, to be ended with the desktop; what it says goes to $tmp/LOG.
background() { # LOG COMMAND...
  local log=$tmp/$1
  shift
  "$@" >>"$log" 2>&1 &
  started "$log"
}
cleanup() {
  # Last started, first asked to end: a compositor before the buses it talks on; then whatever
  # they left, such as the services a bus started, each asked once. What has not ended after 5 s
  # is made to: one that ignores the signal holds nothing up. The filter of what was said ends by
  # itself once the last of them has gone.
  local left children try pid ended
  local -A asked=()
  # One that crashed before it was asked to end says so, with the end of its log: the tests saw
  # only its services go.
  for pid in "${pids[@]}"; do
    [ -e "/proc/$pid" ] && ! grep -q '^State:.Z' "/proc/$pid/status" 2>/dev/null && continue
    ended=0
    wait "$pid" 2>/dev/null || ended=$?
    case $ended in 13[2-6] | 139) ;; *) continue ;; esac # SIGILL to SIGFPE, SIGSEGV
    echo "on-desktop: $(kill -l $((ended - 128))) ended process $pid before the command did" >&2
    [ -z "${logs[$pid]:-}" ] || tail -n 40 "${logs[$pid]}" | sed 's/^/  /' >&2
  done
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    asked[${pids[i]}]=1
  done
  for try in $(seq 100); do
    left=()
    # Read, not listed by a command: a command's own process would be among them.
    read -r -a children </proc/$$/task/$$/children || true
    for pid in "${children[@]}"; do [ "$pid" = "$said" ] || left+=("$pid"); done
    [ ${#left[@]} -gt 0 ] || break
    for pid in "${left[@]}"; do
      if [ "$try" -gt 50 ]; then
        kill -KILL "$pid" 2>/dev/null || true
      elif [ -z "${asked[$pid]:-}" ]; then
        kill "$pid" 2>/dev/null || true
        asked[$pid]=1
      fi
    done
    sleep 0.1
  done
  [ ${#left[@]} -eq 0 ] || echo "on-desktop: still running after SIGKILL: ${left[*]}" >&2
  [ -z "$said" ] || wait "$said" 2>/dev/null || true
  # A file system the desktop portal's document store mounted in the runtime folder may outlive
  # its process: it is unmounted before the folders go.
  awk -v tmp="$tmp/" 'index($2, tmp) == 1 { print $2 }' /proc/mounts |
    while read -r mount; do umount "$mount"; done
  rm -rf "$tmp"
}
wait_for() { # TEST WHAT [TRIES]
  for _ in $(seq "${3:-200}"); do eval "$1" && return 0; sleep 0.05; done
  echo "on-desktop: $2 did not come up" >&2
  return 1
}

# The desktop's own runtime folder, and its own folders where X servers keep their sockets and
# keyboard maps, mounted in its mount namespace.
private_folders() {
  mkdir -m 700 "$tmp/runtime"
  export XDG_RUNTIME_DIR=$tmp/runtime
  # The folder of X servers' sockets, as a booted machine has it (systemd-tmpfiles makes it), the
  # desktop's own: a compositor's Xwayland run by its user could not make it.
  # Desktops start side by side: -p takes another's mkdir in between as done.
  # shellcheck disable=SC2174 # /tmp is there: the mode is the new folder's
  mkdir -p -m 1777 /tmp/.X11-unix
  mount -t tmpfs -o mode=1777,size=1m tmpfs /tmp/.X11-unix
  # And of the keyboard maps X servers and Xwayland compile at their start, named for their
  # display alone: desktops starting side by side, each with its own display :0, wrote and removed
  # each other's server-0.xkm, and an X server that lost its map did not come up.
  mkdir -p /var/lib/xkb
  mount -t tmpfs -o mode=1777,size=4m tmpfs /var/lib/xkb
}

# sway's, GNOME's and KDE's compositors run as an unprivileged user, in folders of that user's: a
# runtime folder $run and a home.
unprivileged() { # NAME
  user=nobody group=$(id -gn nobody)
  run=$tmp/$1
  mkdir -m 700 "$run" "$tmp/home"
  chown "$user:$group" "$run" "$tmp/home"
  as_user=(setpriv --reuid="$user" --regid="$group" --init-groups -- env -i PATH=/usr/bin:/bin
    HOME="$tmp/home" XDG_RUNTIME_DIR="$run")
}
# A system bus and a session bus of the desktop's own, run by its user, on which the tests (root)
# may talk too. GNOME Shell aborts without a system bus.
private_buses() {
  local bus
  for bus in system session; do
    cat >"$tmp/$bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>$bus</type>
  <listen>unix:path=$run/$bus-bus</listen>
  <auth>EXTERNAL</auth>
  $([ $bus = system ] || echo "<standard_session_servicedirs/>")
  <policy context="default">
    <allow user="root"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
    chmod 644 "$tmp/$bus.conf"
    background dbus.log "${as_user[@]}" dbus-daemon --nofork --config-file="$tmp/$bus.conf"
    wait_for "[ -S $run/$bus-bus ]" "the $bus bus"
  done
  as_user+=(DBUS_SYSTEM_BUS_ADDRESS="unix:path=$run/system-bus"
    DBUS_SESSION_BUS_ADDRESS="unix:path=$run/session-bus")
  # The tests' files for the desktop (screenshots, scripts) go to its runtime folder.
  export DORVANTA_DESKTOP_BUS=unix:path=$run/session-bus DORVANTA_DESKTOP_RUN=$run
}
# A file in the home of the desktop's user, its lines added from standard input.
home_file() { # PATH (in the home)
  mkdir -p "$(dirname "$tmp/home/$1")"
  cat >>"$tmp/home/$1"
  chown -R "$user:$group" "$tmp/home"
}

# Keys are never repeated: a key held until the program answers is one press. Each kind of
# desktop is told so in its own terms: an X server once it is up, a compositor in its settings
# before it starts.
keys_unrepeated() { # x | sway CONFIG | gnome KEYFILE | kde
  case $1 in
    x) xset r off ;;
    sway) echo "input type:keyboard repeat_rate 0" >>"$2" ;;
    gnome) printf '[org/gnome/desktop/peripherals/keyboard]\nrepeat=false\n' | home_file "$2" ;;
    kde) printf '[Keyboard]\nKeyRepeat=nothing\n' | home_file .config/kcminputrc ;;
  esac
}
