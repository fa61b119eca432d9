#!/usr/bin/env bash
# Runs a command beside a sound server of its own: a private PulseAudio with one null sink
# ("null", recorded through "null.monitor"), in a runtime folder of its own, so that tests on
# one machine never share a server or reach the user's. The server is stopped afterwards,
# whatever the command did. With --pipewire the server is PipeWire with its PulseAudio
# service and session manager instead, as Debian's desktops run it (under a session bus of
# its own: dbus-run-session).
#   with_sound_server.sh [--pipewire] COMMAND...
set -euo pipefail
work=$(mktemp -d)
servers=()
stop_server() {
  for server in "${servers[@]}"; do
    kill "$server" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$server" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap stop_server EXIT

unset PULSE_SERVER PULSE_SINK
export XDG_RUNTIME_DIR=$work/run HOME=$work/home PULSE_STATE_PATH=$work/state
export XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
mkdir -p -m 700 "$XDG_RUNTIME_DIR" "$HOME" "$PULSE_STATE_PATH" "$XDG_CONFIG_HOME"

# Waits (a bounded while) until the PulseAudio service answers.
answers() {
  for _ in $(seq 100); do
    pactl info >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

if [ "${1:-}" = --pipewire ]; then
  shift
  pipewire >"$work/server.log" 2>&1 &
  servers+=($!)
  wireplumber >>"$work/server.log" 2>&1 &
  servers+=($!)
  pipewire-pulse >>"$work/server.log" 2>&1 &
  servers+=($!)
  answers && pactl load-module module-null-sink sink_name=null >/dev/null \
    && pactl set-default-sink null || true
else
  # No configuration file, no real-time scheduling (which would ask the system bus), no exit
  # when idle: the tests come and go.
  pulseaudio --daemonize=no --exit-idle-time=-1 --realtime=false --high-priority=false \
    -n -L "module-null-sink sink_name=null" -L module-native-protocol-unix \
    -L module-cli-protocol-unix >"$work/server.log" 2>&1 &
  servers+=($!)
fi
if ! answers || ! pactl list short sinks | grep -q null; then
  echo "the sound server did not start:" >&2
  cat "$work/server.log" >&2
  exit 1
fi
status=0
"$@" || status=$?
exit "$status"
