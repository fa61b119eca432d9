#!/usr/bin/env bash
# What playing a song costs, in one run: processor time per minute of sound and peak memory
# of the player playing 60 s of 44.1 kHz stereo PCM and of MPEG Layer-3 inside a wave file,
# against GStreamer's own default chain (gst-launch-1.0 playbin) playing the same file, and
# against the player's own pipeline with nothing else of the program (bench/play_song). All
# six run side by side into the same silent sink that keeps real time, so the ratios hold
# on a noisy machine.
#
# Usage: bench/playback_cost.sh [path/to/vereskon [path/to/play_song]]
#        (default: build/disc/vereskon and build/bench/play_song)
# Needs xvfb-run, sox, ffmpeg and gst-launch-1.0. Runs for about 70 seconds.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$repo/build/disc/vereskon}")
play_song=$(realpath "${2:-$(dirname "$program")/../bench/play_song}")
seconds=60
run_for=62
sink="fakesink sync=true"

for tool in xvfb-run sox ffmpeg gst-launch-1.0 /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
done
[[ -x $program ]] || { echo "no program at $program" >&2; exit 2; }
[[ -x $play_song ]] || { echo "no play_song at $play_song" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A disc with one topic of one song, and the program beside its catalogue.
make_disc() {
    local disc=$1
    mkdir -p "$disc/audio"
    printf '%s\r\n' '[Main]' 'AudioDir=audio\' 'PictureDir=pict\' 'PictureQnt=0' \
        'QuantityTopics=1' 'Topic1=Bench' '[Topic1]' 'Pic0=none.bmp' 'QuantitySounds=1' \
        'Sound1=Sine' 'SndFile1=song.wav' >"$disc/tracker.ini"
    cp "$program" "$disc/vereskon"
}

make_disc "$work/pcm"
sox -n -r 44100 -c 2 -b 16 "$work/pcm/audio/song.wav" synth "$seconds" sine 440 vol 0.3
make_disc "$work/mp3"
ffmpeg -loglevel error -y -f lavfi \
    -i "sine=frequency=440:duration=$seconds:sample_rate=44100" -ac 2 -c:a libmp3lame \
    -b:a 128k -f wav "$work/mp3/audio/song.wav"

# Samples the private (anonymous) resident memory of the process whose command line matches
# the pattern, until it has come and gone; writes the peak in kB. Most of the peak RSS that
# time reports is shared library code, which every program on the desktop shares.
sample_private() {
    local pattern=$1 out=$2 peak=0 seen=0 pid kb
    for _ in $(seq 1 $(((run_for + 30) * 4))); do
        pid=$(pgrep -f -- "$pattern" | head -n1 || true)
        if [[ -n $pid ]]; then
            seen=1
            kb=$(awk '/^RssAnon:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
            if [[ -n $kb ]] && ((kb > peak)); then peak=$kb; fi
        elif ((seen)); then
            break
        fi
        sleep 0.25
    done
    echo "$peak" >"$out"
}

# measure NAME PATTERN COMMAND...: runs the command under time, sampling its private memory.
measure() {
    local name=$1 pattern=$2
    shift 2
    sample_private "$pattern" "$work/$name.private" &
    /usr/bin/time -v -o "$work/$name.time" "$@" >"$work/$name.log" 2>&1 || true
    wait
}

# The player ends by timeout's SIGTERM; time reports it all the same. Each runs with a fresh
# store, so the first run's dialog-free path plays at once.
player() {
    local format=$1
    mkdir -p "$work/config-$format"
    XDG_CONFIG_HOME=$work/config-$format VERESKON_AUDIO_SINK=$sink \
        measure "player-$format" "^$work/$format/vereskon" \
        xvfb-run -a timeout -s TERM "$run_for" "$work/$format/vereskon"
}

echo "playing 60 s six times side by side..."
for format in pcm mp3; do
    song=$work/$format/audio/song.wav
    player "$format" &
    sleep 1 # xvfb-run -a picks its display by looking: one at a time
    measure "gst-$format" "^gst-launch-1.0 -q playbin uri=file://$song" \
        gst-launch-1.0 -q playbin uri="file://$song" audio-sink="$sink" &
    measure "own-$format" "^$play_song --sink $sink $song" "$play_song" --sink "$sink" "$song" &
done
wait

# Prints "cpu_s peak_rss_kb" from the report of /usr/bin/time -v.
figures() {
    awk -F': ' '/User time/ { u = $2 } /System time/ { s = $2 }
        /Maximum resident set size/ { m = $2 } END { print u + s, m }' "$1"
}

printf '%-6s %-22s %10s %12s %11s\n' format run "cpu s/min" "peak RSS MB" "private MB"
for format in pcm mp3; do
    declare -A cpu=()
    for run in player gst own; do
        read -r c m < <(figures "$work/$run-$format.time")
        p=$(cat "$work/$run-$format.private")
        # The player ran for run_for seconds, the others for the song's length.
        length=$seconds
        [[ $run == player ]] && length=$run_for
        cpu[$run]=$(awk -v c="$c" -v l="$length" 'BEGIN { printf "%.3f", c * 60 / l }')
        case $run in
        player) label="player (GUI included)" ;;
        gst) label="gst-launch playbin" ;;
        own) label="player's pipeline" ;;
        esac
        awk -v f="$format" -v l="$label" -v c="${cpu[$run]}" -v m="$m" -v p="$p" \
            'BEGIN { printf "%-6s %-22s %10.3f %12.1f %11.1f\n", f, l, c, m / 1024, p / 1024 }'
    done
    awk -v f="$format" -v p="${cpu[player]}" -v g="${cpu[gst]}" -v o="${cpu[own]}" 'BEGIN {
        printf "%-6s cpu ratios: player / gst-launch %.2f (goal <= 0.6), pipeline / gst-launch %.2f\n",
            f, (g > 0 ? p / g : 0), (g > 0 ? o / g : 0) }'
done
for format in pcm mp3; do
    [[ -s $work/config-$format/vereskon/song1_d.ini ]] ||
        echo "warning: the $format player wrote no store" >&2
done
