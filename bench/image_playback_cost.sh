#!/usr/bin/env bash
# The processor time of playing one song from a disc folder and from an ISO 9660 image of the
# same folder, both at once, side by side, so that the machine's load weighs on both alike;
# each plays in real time into a sink that keeps time. Prints each one's user and system
# seconds and the image's total over the folder's.
#   bench/image_playback_cost.sh BUILD_FOLDER [SECONDS] [ROUNDS]
set -euo pipefail
build=$1
seconds=${2:-60}
rounds=${3:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/disc/AUDIO"
sox -q -n -r 44100 -c 2 -b 16 "$work/disc/AUDIO/SONG.WAV" synth "$seconds" sine 440
printf '[Main]\r\nAudioDir=audio\\\r\n' > "$work/disc/TRACKER.INI"
genisoimage -quiet -J -o "$work/disc.iso" "$work/disc"
player="$build/bench/play_song"
# SINK="fakesink sync=false" plays as fast as the pipeline goes: the cost of the reading shows
# most then.
sink=${SINK:-fakesink sync=true}

# cpu_of LOG: user + system seconds that /usr/bin/time wrote.
cpu_of() { awk '{ print $1 + $2 }' "$1"; }

printf '%-6s %10s %10s %8s\n' round folder image ratio
for round in $(seq "$rounds"); do
  /usr/bin/time -f '%U %S' -o "$work/folder.time" "$player" --sink "$sink" --disc "$work/disc" 'audio\song.wav' &
  folder=$!
  /usr/bin/time -f '%U %S' -o "$work/image.time" "$player" --sink "$sink" --disc "$work/disc.iso" 'audio\song.wav' &
  image=$!
  wait "$folder" "$image"
  f=$(cpu_of "$work/folder.time")
  i=$(cpu_of "$work/image.time")
  awk -v r="$round" -v f="$f" -v i="$i" 'BEGIN { printf "%-6s %9.2fs %9.2fs %8.2f\n", r, f, i, (f > 0 ? i / f : 0) }'
done
