#!/usr/bin/env bash
# What playing a song costs: processor time and peak memory of the player playing 60 s of
# 44.1 kHz stereo PCM, against GStreamer alone playing the same file through the same kind of
# pipeline. The player should cost less than twice as much.
#
# Usage: bench/playback_cost.sh [path/to/vereskon]   (default: build/disc/vereskon)
# Needs xvfb-run, sox and gst-launch-1.0. Runs for about two minutes.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$repo/build/disc/vereskon}")
seconds=60
run_for=62

for tool in xvfb-run sox gst-launch-1.0 /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
done
[[ -x $program ]] || { echo "no program at $program" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A disc with one topic of one song, and the program beside its catalogue.
disc=$work/disc
mkdir -p "$disc/audio" "$work/config"
sox -n -r 44100 -c 2 -b 16 "$disc/audio/song.wav" synth "$seconds" sine 440 vol 0.3
printf '%s\r\n' '[Main]' 'AudioDir=audio\' 'PictureDir=pict\' 'PictureQnt=0' \
    'QuantityTopics=1' 'Topic1=Bench' '[Topic1]' 'Pic0=none.bmp' 'QuantitySounds=1' \
    'Sound1=Sine' 'SndFile1=song.wav' >"$disc/tracker.ini"
cp "$program" "$disc/vereskon"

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

# Prints "user system maxrss_kb" from the report of /usr/bin/time -v.
figures() {
    awk -F': ' '/User time/ { u = $2 } /System time/ { s = $2 }
        /Maximum resident set size/ { m = $2 } END { print u, s, m }' "$1"
}

echo "player: $run_for s under Xvfb, a fresh store..."
sample_private "^$disc/vereskon" "$work/player.private" &
# timeout ends the player with SIGTERM; time reports it all the same.
XDG_CONFIG_HOME=$work/config xvfb-run -a \
    /usr/bin/time -v -o "$work/player.time" timeout -s TERM "$run_for" "$disc/vereskon" \
    >"$work/player.log" 2>&1 || true
wait
[[ -s $work/config/vereskon/song1_d.ini ]] || echo "warning: the player wrote no store" >&2

echo "gstreamer alone: $seconds s..."
sample_private "^gst-launch-1.0 -q filesrc location=$disc/" "$work/gst.private" &
/usr/bin/time -v -o "$work/gst.time" gst-launch-1.0 -q filesrc location="$disc/audio/song.wav" \
    ! queue ! wavparse ! audioconvert ! audioresample ! autoaudiosink >"$work/gst.log" 2>&1
wait

read -r pu ps pm < <(figures "$work/player.time")
read -r gu gs gm < <(figures "$work/gst.time")
pp=$(cat "$work/player.private")
gp=$(cat "$work/gst.private")
awk -v pu="$pu" -v ps="$ps" -v pm="$pm" -v pp="$pp" -v gu="$gu" -v gs="$gs" -v gm="$gm" \
    -v gp="$gp" 'BEGIN {
    pc = pu + ps; gc = gu + gs
    printf "%-16s %8s %8s %8s %12s %12s\n", "", "user s", "sys s", "cpu s", "peak RSS MB",
        "private MB"
    printf "%-16s %8.2f %8.2f %8.2f %12.1f %12.1f\n", "player", pu, ps, pc, pm / 1024, pp / 1024
    printf "%-16s %8.2f %8.2f %8.2f %12.1f %12.1f\n", "gstreamer alone", gu, gs, gc, gm / 1024,
        gp / 1024
    cpu = gc > 0 ? pc / gc : 0; rss = gm > 0 ? pm / gm : 0; private = gp > 0 ? pp / gp : 0
    printf "player / gstreamer: cpu %.2f, peak RSS %.2f, private memory %.2f (target: below 2)\n",
        cpu, rss, private
}'
