#!/usr/bin/env bash
# How often the player wakes while a song plays: the context switches of all its threads over
# a steady minute, per second. Each program given plays the same long song side by side with
# the others, on one X server and one private session bus (where it offers the desktop's
# player controls) and into a silent sink that keeps real time.
#
# Usage: bench/wakeups.sh [path/to/vereskon...]   (default: build/disc/vereskon)
# Needs Xvfb, dbus-daemon and sox. Runs for about 70 s.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
programs=("$@")
[[ ${#programs[@]} -gt 0 ]] || programs=("$repo/build/disc/vereskon")
startup=6 # seconds before the steady minute
steady=60

work=$(mktemp -d)
# shellcheck source=desktop_session.sh
source "$repo/bench/desktop_session.sh"
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    session_end
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/disc/audio"
printf '%s\r\n' '[Main]' 'AudioDir=audio\' 'QuantityTopics=1' 'Topic1=Bench' '[Topic1]' \
    'QuantitySounds=1' 'Sound1=Sine' 'SndFile1=song.wav' >"$work/disc/tracker.ini"
sox -n -r 44100 -c 2 -b 16 "$work/disc/audio/song.wav" synth $((startup + steady + 20)) sine 440

mkdir -p -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
session_x
session_bus session DBUS_SESSION_BUS_ADDRESS
export DBUS_SESSION_BUS_ADDRESS

# The context switches of every thread of the process so far.
switches() {
    cat /proc/"$1"/task/*/status 2>/dev/null \
        | awk '/^(non)?voluntary_ctxt_switches:/ { n += $2 } END { print n + 0 }'
}

for i in "${!programs[@]}"; do
    mkdir -p "$work/config-$i"
    XDG_CONFIG_HOME="$work/config-$i" VERESKON_AUDIO_SINK="fakesink sync=true" \
        "${programs[$i]}" "$work/disc" >"$work/run-$i.log" 2>&1 &
    pids+=($!)
done
sleep "$startup"
before=()
for pid in "${pids[@]}"; do before+=("$(switches "$pid")"); done
sleep "$steady"
printf '%-50s %12s\n' program "wake-ups/s"
for i in "${!programs[@]}"; do
    after=$(switches "${pids[$i]}")
    awk -v p="${programs[$i]}" -v n=$((after - before[i])) -v s="$steady" \
        'BEGIN { printf "%-50s %12.1f\n", p, n / s }'
done
