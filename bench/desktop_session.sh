# A desktop of its own for the cost scripts, sourced by them: an X server that never resets,
# private session buses (one bare, one that offers an accessibility bus, as the common
# desktops do) and, on request, a PulseAudio server with a null sink. Everything lives in the
# caller's $work folder and ends with session_end.
#
#   session_x               starts Xvfb and exports DISPLAY
#   session_bus NAME VAR    starts a session bus; sets VAR to its address
#   session_a11y ADDRESS    starts the accessibility bus launcher on that session bus
#   session_pulse           starts PulseAudio with a null sink; exports PULSE_SERVER
#   session_end             stops all of them

session_pids=()

session_end() {
    local pid
    for pid in "${session_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${session_pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    session_pids=()
}

# The server picks a free display itself; -noreset keeps it from resetting whenever its last
# client leaves, which would charge the next program for the server's start.
session_x() {
    mkfifo "$work/display"
    exec {session_display_fd}<>"$work/display"
    Xvfb -displayfd "$session_display_fd" -noreset -screen 0 1280x1024x24 -nolisten tcp \
        >"$work/xvfb.log" 2>&1 &
    session_pids+=($!)
    local number
    read -r -t 10 -u "$session_display_fd" number || { echo "Xvfb did not start" >&2; exit 2; }
    export DISPLAY=:$number
}

# A session bus without service files: nothing is started on demand, so what the programs
# find on it is only what the script puts there.
session_bus() {
    local name=$1 config=$work/$1.conf address
    mkdir -p "$work/$name"
    mkfifo "$work/$name.address"
    cat >"$config" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$work/$name</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
    exec {session_bus_fd}<>"$work/$name.address"
    dbus-daemon --config-file="$config" --nofork --print-address="$session_bus_fd" \
        >"$work/$name.log" 2>&1 &
    session_pids+=($!)
    read -r -t 10 -u "$session_bus_fd" address || { echo "no session bus" >&2; exit 2; }
    exec {session_bus_fd}<&-
    printf -v "$2" '%s' "$address"
}

# The launcher owns org.a11y.Bus on the session bus and starts the accessibility bus behind
# it. It runs without a display, so it leaves no address on the X server's root window,
# where programs on the other session bus would find it too.
session_a11y() {
    local address=$1 launcher
    for launcher in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
        [[ -x $launcher ]] && break
    done
    [[ -x $launcher ]] || { echo "missing: at-spi-bus-launcher" >&2; exit 2; }
    env -u DISPLAY DBUS_SESSION_BUS_ADDRESS="$address" "$launcher" --launch-immediately \
        >"$work/a11y.log" 2>&1 &
    session_pids+=($!)
    local _
    for _ in $(seq 100); do
        DBUS_SESSION_BUS_ADDRESS=$address dbus-send --session --print-reply \
            --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
            string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true' && return 0
        sleep 0.1
    done
    echo "the accessibility bus did not come up" >&2
    exit 2
}

session_pulse() {
    mkdir -p "$work/pulse"
    HOME=$work/pulse XDG_RUNTIME_DIR=$work/pulse pulseaudio --daemonize=no \
        --exit-idle-time=-1 -n -L module-null-sink \
        -L "module-native-protocol-unix auth-anonymous=1 socket=$work/pulse/native" \
        >"$work/pulse.log" 2>&1 &
    session_pids+=($!)
    local _
    for _ in $(seq 100); do
        [[ -S $work/pulse/native ]] && break
        sleep 0.1
    done
    [[ -S $work/pulse/native ]] || { echo "PulseAudio did not start" >&2; exit 2; }
    export PULSE_SERVER=unix:$work/pulse/native
}
