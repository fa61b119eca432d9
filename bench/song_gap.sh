#!/usr/bin/env bash
# The silence between two songs, and how each wave format sounds, through a real sound server:
# a PulseAudio null sink in a private runtime folder, whose monitor is recorded with parec.
# The player plays a disc of two-second tones, one song per format; the recording's tones
# (bench/tone_runs) give each song's length as heard and the silence before it. The same disc
# is then played into the silent sink that a machine without sound gets, where the gap is
# read off the window title's changes (minus each song's length).
#
# Judge the server's gap by the recording: that null sink reports a fixed latency of about
# 2 s, so positions and titles lag the sound there. The monitor is recorded with a latency of
# 20 ms: with parec's default one, the recording missed more of each song's start (86 ms
# against 13 ms, both for songs started with no lead), which hides what a lead saves.
#
# Usage: bench/song_gap.sh [path/to/vereskon [path/to/tone_runs]]
#        (default: build/disc/vereskon and build/bench/tone_runs)
# Needs pulseaudio, pulseaudio-utils (parec), xvfb-run, xdotool, x11-utils (xprop), sox and
# ffmpeg. Runs for about a minute.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$repo/build/disc/vereskon}")
tone_runs=$(realpath "${2:-$(dirname "$program")/../bench/tone_runs}")
rate=8000

for tool in pulseaudio parec xvfb-run xdotool xprop sox ffmpeg; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
done
[[ -x $program && -x $tone_runs ]] || { echo "no program or tone_runs" >&2; exit 2; }

work=$(mktemp -d)
server=""
cleanup() {
    [[ -n $server ]] && kill "$server" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The disc: one topic, one two-second tone per format, in the forms discs carry.
disc=$work/disc
mkdir -p "$disc/audio" "$work/master"
formats=(pcm16-44k-stereo pcm8-22k-mono ima-mono ima-stereo ms-mono ms-stereo mp3-stereo
    alaw mulaw float gsm)
tone() { sox -q -n -r "$1" -c "$2" "$work/master/$3.wav" synth 2 sine "$4" vol 0.5; }
i=0
for format in "${formats[@]}"; do
    out=$disc/audio/$format.wav
    frequency=$((440 + 60 * i))
    case $format in
    pcm16-44k-stereo) sox -q -n -r 44100 -c 2 -b 16 "$out" synth 2 sine $frequency vol 0.5 ;;
    pcm8-22k-mono) sox -q -n -r 22050 -c 1 -b 8 "$out" synth 2 sine $frequency vol 0.5 ;;
    ima-mono) sox -q -n -r 22050 -c 1 -e ima-adpcm "$out" synth 2 sine $frequency vol 0.5 ;;
    ima-stereo) sox -q -n -r 44100 -c 2 -e ima-adpcm "$out" synth 2 sine $frequency vol 0.5 ;;
    ms-mono) sox -q -n -r 22050 -c 1 -e ms-adpcm "$out" synth 2 sine $frequency vol 0.5 ;;
    ms-stereo) sox -q -n -r 44100 -c 2 -e ms-adpcm "$out" synth 2 sine $frequency vol 0.5 ;;
    mp3-stereo)
        tone 44100 2 mp3 $frequency
        ffmpeg -loglevel error -y -i "$work/master/mp3.wav" -c:a libmp3lame -b:a 128k -f wav "$out"
        ;;
    alaw) sox -q -n -r 8000 -c 1 -e a-law "$out" synth 2 sine $frequency vol 0.5 ;;
    mulaw) sox -q -n -r 8000 -c 1 -e u-law "$out" synth 2 sine $frequency vol 0.5 ;;
    float) sox -q -n -r 48000 -c 2 -e float -b 32 "$out" synth 2 sine $frequency vol 0.5 ;;
    gsm) sox -q -n -r 8000 -c 1 -e gsm "$out" synth 2 sine $frequency vol 0.5 ;;
    esac
    i=$((i + 1))
done
{
    printf '%s\r\n' '[Main]' 'AudioDir=audio\' 'PictureDir=pict\' 'PictureQnt=0' \
        'QuantityTopics=1' 'Topic1=Gap' '[Topic1]' 'Pic0=none.bmp' \
        "QuantitySounds=${#formats[@]}"
    i=1
    for format in "${formats[@]}"; do
        printf '%s\r\n' "Sound$i=$format" "SndFile$i=$format.wav"
        i=$((i + 1))
    done
} >"$disc/tracker.ini"
cp "$program" "$disc/vereskon"
play_for=$((${#formats[@]} * 3 + 6))

# Runs the player under Xvfb for play_for seconds with a fresh store, writing each change of
# its window title with the time (ns) to $1.
play_disc() {
    local titles=$1
    mkdir -p "$work/config"
    rm -rf "$work/config/vereskon"
    cat >"$work/inner.sh" <<INNER
"$disc/vereskon" >"$work/player.log" 2>&1 &
player=\$!
window=\$(xdotool search --sync --name 'ВЕРЕСКОН')
xprop -spy -id "\$window" _NET_WM_NAME | while read -r line; do
    echo "\$(date +%s%N) \$line"
done >"$titles" &
sleep $play_for
kill \$player
INNER
    XDG_CONFIG_HOME=$work/config xvfb-run -a bash "$work/inner.sh" >>"$work/x.log" 2>&1 || true
}

# Gaps between the songs' titles, less the length of the song that played before (the topic's
# title, shown for a tick before its first song, is left out).
title_gaps() {
    awk '/\(/ && !/\(Gap\)/ { t[n++] = $1 } END {
        for (i = 1; i < n; i++) printf "%d ", (t[i] - t[i - 1]) / 1e6 - 2000; print "" }' "$1"
}

echo "PulseAudio null sink: ${#formats[@]} songs of 2 s..."
export XDG_RUNTIME_DIR=$work/run HOME=$work/home
mkdir -p -m 700 "$XDG_RUNTIME_DIR" "$HOME"
pulseaudio --daemonize=no --exit-idle-time=-1 -n -L module-null-sink \
    -L module-native-protocol-unix >"$work/pulse.log" 2>&1 &
server=$!
for _ in $(seq 50); do [[ -S $XDG_RUNTIME_DIR/pulse/native ]] && break; sleep 0.1; done
parec -d null.monitor --latency-msec=20 --format=s16le --channels=1 --rate=$rate >"$work/heard.raw" &
recorder=$!
play_disc "$work/titles-pulse.txt"
sleep 3 # the sink's latency: the last song is still on its way out
kill $recorder
"$tone_runs" $rate <"$work/heard.raw" >"$work/runs.txt"
kill "$server"
server=""

printf '%-18s %12s %12s %14s\n' song "heard ms" "expected ms" "silence before"
awk -v names="${formats[*]}" 'BEGIN { split(names, name, " ") }
    { printf "%-18s %12d %12d %14s\n", name[NR], $2, 2000, $3 < 0 ? "-" : $3 " ms" }' \
    "$work/runs.txt"
echo "title gaps on the null sink (ms, lag included): $(title_gaps "$work/titles-pulse.txt")"

echo "silent sink (no sound server): the same disc..."
unset XDG_RUNTIME_DIR PULSE_SERVER
play_disc "$work/titles-fake.txt"
echo "title gaps on the silent sink (ms): $(title_gaps "$work/titles-fake.txt")"
