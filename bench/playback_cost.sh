#!/usr/bin/env bash
# What playing a song costs, in one run: the processor time and memory of the player's own
# process playing 44.1 kHz stereo PCM and MPEG Layer-3 inside a wave file, beside GStreamer's
# own default chain (gst-launch-1.0 playbin, also a process of its own) playing the same file,
# both into a silent sink that keeps real time and both into the same PulseAudio null sink;
# and the player's pipeline with nothing else of the program (bench/play_song). Start-up (the
# first seconds) and a steady minute after it are reported apart.
#
# Every run is started directly, no wrapper between the script and the process, and is read
# from /proc while it plays: processor time at its start, after the start-up window and a
# minute later; its peak resident memory and its peak private memory. All of them play side
# by side on one X server, one session bus and one sound server of the script's own, so the
# ratios hold on a noisy machine.
#
# Usage: bench/playback_cost.sh [path/to/vereskon [path/to/play_song [another-vereskon...]]]
#        (default: build/disc/vereskon and build/bench/play_song; further builds of the player
#        play in the same run, beside the first: before and after)
# Needs Xvfb, dbus-daemon, pulseaudio, sox, ffmpeg and gst-launch-1.0. Runs for about 80 s.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$repo/build/disc/vereskon}")
play_song=$(realpath "${2:-$(dirname "$program")/../bench/play_song}")
startup=4 # seconds of start-up, before the steady minute
steady=60
# The song outlasts the measurement. playbin's type finding refuses some lengths of Layer-3
# in a wave file ("all streams without buffers"): 70 s is one it plays.
seconds=70
fake="fakesink sync=true"

for tool in Xvfb dbus-daemon pulseaudio sox ffmpeg gst-launch-1.0; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
done
players=("$program")
for other in "${@:3}"; do
    players+=("$(realpath "$other")")
done
for p in "${players[@]}"; do
    [[ -x $p ]] || { echo "no program at $p" >&2; exit 2; }
done
[[ -x $play_song ]] || { echo "no play_song at $play_song" >&2; exit 2; }

work=$(mktemp -d)
# shellcheck source=desktop_session.sh
source "$repo/bench/desktop_session.sh"
cleanup() {
    session_end
    rm -rf "$work"
}
trap cleanup EXIT

# A disc with one topic of one song; each build of the player beside its catalogue on a copy.
make_disc() {
    local disc=$1 i
    mkdir -p "$disc/audio"
    printf '%s\r\n' '[Main]' 'AudioDir=audio\' 'PictureDir=pict\' 'PictureQnt=0' \
        'QuantityTopics=1' 'Topic1=Bench' '[Topic1]' 'Pic0=none.bmp' 'QuantitySounds=1' \
        'Sound1=Sine' 'SndFile1=song.wav' >"$disc/tracker.ini"
}
copy_players() {
    local disc=$1 i
    for i in "${!players[@]}"; do
        mkdir -p "$disc-$i"
        cp "$disc/tracker.ini" "${players[$i]}" "$disc-$i/"
        ln -s ../"$(basename "$disc")"/audio "$disc-$i/audio"
    done
}

make_disc "$work/pcm"
sox -n -r 44100 -c 2 -b 16 "$work/pcm/audio/song.wav" synth "$seconds" sine 440 vol 0.3
make_disc "$work/mp3"
ffmpeg -loglevel error -y -f lavfi \
    -i "sine=frequency=440:duration=$seconds:sample_rate=44100" -ac 2 -c:a libmp3lame \
    -b:a 128k -f wav "$work/mp3/audio/song.wav"
copy_players "$work/pcm"
copy_players "$work/mp3"

mkdir -p -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
session_x
session_bus session DBUS_SESSION_BUS_ADDRESS
export DBUS_SESSION_BUS_ADDRESS
session_pulse

# The processor time the process's threads have used so far, in nanoseconds: the scheduler's
# own account, finer than the clock ticks of /proc/PID/stat.
cpu_ns() {
    cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { print NR ? s : -1 }'
}

# How often the process's threads have gone to sleep and been woken so far.
wakeups() {
    cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches:/ { s += $2 } END { print s + 0 }'
}

# measure NAME COMMAND...: starts the command, reads its processor time after the start-up
# window and after the steady minute, samples its private memory meanwhile, reads its peak
# resident memory, then ends it. Writes "startup_ns steady_ns peak_kb private_kb wakeups".
measure() {
    local name=$1 pid start_ns steady_ns hwm private=0 kb woken
    shift
    "$@" >"$work/$name.log" 2>&1 &
    pid=$!
    local end=$((SECONDS + startup))
    while ((SECONDS < end)); do
        kb=$(awk '/^RssAnon:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || echo 0)
        ((kb > private)) && private=$kb
        sleep 0.25
    done
    start_ns=$(cpu_ns "$pid")
    woken=$(wakeups "$pid")
    end=$((SECONDS + steady))
    while ((SECONDS < end)); do
        kb=$(awk '/^RssAnon:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || echo 0)
        ((kb > private)) && private=$kb
        sleep 0.25
    done
    steady_ns=$(($(cpu_ns "$pid") - start_ns))
    woken=$(($(wakeups "$pid") - woken))
    hwm=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || echo 0)
    if ((start_ns < 0 || steady_ns < 0)); then
        echo "warning: $name ended before its minute was up" >&2
    fi
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo "$start_ns $steady_ns $hwm $private $woken" >"$work/$name.figures"
}

# The player plays at once on a first run (fresh store: no dialog).
player() {
    local format=$1 sink=$2 label=$3 i=$4 name
    name="player$i-$format-$label"
    mkdir -p "$work/config-$name"
    measure "$name" env XDG_CONFIG_HOME="$work/config-$name" \
        VERESKON_AUDIO_SINK="$sink" "$work/$format-$i/vereskon"
}

playbin() {
    local format=$1 sink=$2 label=$3
    measure "playbin-$format-$label" gst-launch-1.0 -q playbin \
        uri="file://$work/$format/audio/song.wav" audio-sink="$sink"
}

echo "playing $seconds s songs, all side by side..."
runs=()
for format in pcm mp3; do
    for i in "${!players[@]}"; do
        player "$format" "$fake" fake "$i" &
        runs+=($!)
        player "$format" pulsesink pulse "$i" &
        runs+=($!)
    done
    playbin "$format" "$fake" fake &
    runs+=($!)
    playbin "$format" pulsesink pulse &
    runs+=($!)
    measure "pipeline-$format-fake" "$play_song" --sink "$fake" "$work/$format/audio/song.wav" &
    runs+=($!)
done
wait "${runs[@]}"

row() {
    local format=$1 run=$2 label=$3
    read -r s t m p w <"$work/${run%-*}-$format-${run##*-}.figures"
    awk -v f="$format" -v l="$label" -v s="$s" -v t="$t" -v m="$m" -v p="$p" -v w="$w" \
        -v k=1e9 -v d="$steady" 'BEGIN { printf "%-6s %-28s %12.3f %12.3f %10.1f %10.1f %9.1f\n",
            f, l, s / k, t / k, m / 1024, p / 1024, w / d }'
}
steady_of() { awk '{ print $2 }' "$work/$1.figures"; }
ratio() { awk -v a="$(steady_of "$1")" -v b="$(steady_of "$2")" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

name_of() { ((${#players[@]} > 1)) && echo " [#$1]"; }
for i in "${!players[@]}"; do
    ((${#players[@]} > 1)) && echo "#$i: ${players[$i]}"
done
printf '%-6s %-28s %12s %12s %10s %10s %9s\n' format run "start-up s" "steady s/min" "peak MiB" \
    "private" "wakes/s"
for format in pcm mp3; do
    for i in "${!players[@]}"; do
        row "$format" "player$i-fake" "player$(name_of "$i"), fake sink"
    done
    row "$format" playbin-fake "playbin, fake sink"
    row "$format" pipeline-fake "player's pipeline, fake sink"
    for i in "${!players[@]}"; do
        row "$format" "player$i-pulse" "player$(name_of "$i"), null sink"
    done
    row "$format" playbin-pulse "playbin, null sink"
done
echo "start-up: processor seconds in the first $startup s; steady: in the minute after it;"
echo "wakes/s: the threads' sleeps ended in that minute, a second"
for format in pcm mp3; do
    for i in "${!players[@]}"; do
        echo "$format steady minute, player$(name_of "$i") / playbin: fake sink" \
            "$(ratio "player$i-$format-fake" "playbin-$format-fake") (goal <= 0.35), null sink" \
            "$(ratio "player$i-$format-pulse" "playbin-$format-pulse")"
    done
done
for format in pcm mp3; do
    for i in "${!players[@]}"; do
        for label in fake pulse; do
            [[ -n $(find "$work/config-player$i-$format-$label" -name song1_d.ini -size +0) ]] ||
                echo "warning: the $format player #$i on the $label sink wrote no store" >&2
        done
    done
done
