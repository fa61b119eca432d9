#!/usr/bin/env bash
# The program as an impatient listener uses it, on a real sound server: under openbox, a disc
# of short and long songs in every wave format the discs carry, bursts of "Следующая" (its key,
# Ctrl+F) and of clicks in the slider's channel faster than the player's tick. The sound
# server's null sink is recorded through its monitor; after the last burst the player must
# still be heard. Prints what was heard: the songs (tones), their lengths, and the stalls the
# device recovered from.
#   with_xvfb.sh with_sound_server.sh impatient_listener.sh path/to/vereskon
set -euo pipefail
program=$(realpath "$1")
rate=8000
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/../e2e/disc_kit.sh"

# The disc: each format twice, a song shorter than a tick and one of 2.5 s.
disc=$work/disc
mkdir -p "$disc/audio" "$work/master"
formats=(pcm16 pcm8 ima-mono ima-stereo ms-mono ms-stereo mp3 alaw mulaw float gsm)
song() { # FORMAT SECONDS OUT
  local synth=(synth "$2" sine 440 vol 0.5)
  case $1 in
  pcm16) sox -q -n -r 44100 -c 2 -b 16 "$3" "${synth[@]}" ;;
  pcm8) sox -q -n -r 22050 -c 1 -b 8 "$3" "${synth[@]}" ;;
  ima-mono) sox -q -n -r 22050 -c 1 -e ima-adpcm "$3" "${synth[@]}" ;;
  ima-stereo) sox -q -n -r 44100 -c 2 -e ima-adpcm "$3" "${synth[@]}" ;;
  ms-mono) sox -q -n -r 22050 -c 1 -e ms-adpcm "$3" "${synth[@]}" ;;
  ms-stereo) sox -q -n -r 44100 -c 2 -e ms-adpcm "$3" "${synth[@]}" ;;
  mp3)
    sox -q -n -r 44100 -c 2 "$work/master/mp3.wav" "${synth[@]}"
    ffmpeg -loglevel error -y -i "$work/master/mp3.wav" -c:a libmp3lame -b:a 128k -f wav "$3" ;;
  alaw) sox -q -n -r 8000 -c 1 -e a-law "$3" "${synth[@]}" ;;
  mulaw) sox -q -n -r 8000 -c 1 -e u-law "$3" "${synth[@]}" ;;
  float) sox -q -n -r 48000 -c 2 -e float -b 32 "$3" "${synth[@]}" ;;
  gsm) sox -q -n -r 8000 -c 1 -e gsm "$3" "${synth[@]}" ;;
  esac
}
entries=()
for format in "${formats[@]}"; do
  song "$format" 0.12 "$disc/audio/$format-short.wav"
  song "$format" 2.5 "$disc/audio/$format-long.wav"
  entries+=("$format-short" "$format-long")
done
{
  printf '%s\r\n' '[Main]' 'AudioDir=audio\' 'QuantityTopics=1' 'Topic1=Listen' '[Topic1]' \
    "QuantitySounds=${#entries[@]}"
  for i in "${!entries[@]}"; do
    printf '%s\r\n' "Sound$((i + 1))=${entries[i]}" "SndFile$((i + 1))=${entries[i]}.wav"
  done
} >"$disc/tracker.ini"
cp "$program" "$disc/vereskon"

parec -d null.monitor --raw --format=s16le --channels=1 --rate=$rate --latency-msec=20 \
  >"$work/heard.raw" &
pids+=($!)
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
# The program's window is mapped once the window manager manages the screen.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
XDG_CONFIG_HOME=$work/config "$disc/vereskon" >"$work/player.log" 2>&1 &
player=$!
pids+=($player)
window=$(wait_for_window '^ВЕРЕСКОН' 30)
[ -n "$window" ] || { echo "no window"; cat "$work/player.log"; exit 1; }
xdotool windowactivate --sync "$window" 2>/dev/null || true
sleep 2

# The slider's channel, measured from the window's lower right corner (the slider keeps to it).
eval "$(xdotool getwindowgeometry --shell "$window")"
channel_end=$((WIDTH - 21))
channel_middle=$((WIDTH - 150))
channel_y=$((HEIGHT - 61))
for burst in $(seq 8); do
  xdotool key --clearmodifiers --delay 30 --repeat 15 ctrl+f
  sleep 0.$((burst % 5))
  x=$channel_end
  [ $((burst % 2)) -eq 0 ] && x=$channel_middle
  xdotool mousemove --window "$window" "$x" "$channel_y" click --repeat 15 --delay 30 1
  sleep 0.3
done
burst_end=$(($(stat -c %s "$work/heard.raw") / 2))
sleep 10
kill -0 "$player" || { echo "the player is gone"; cat "$work/player.log"; exit 1; }
kill "${pids[0]}"

# Stretches of sound (a tone ends after 20 ms of quiet) and how much sound followed the bursts.
status=0
python3 - "$work/heard.raw" "$rate" "$burst_end" <<'PY' || status=$?
import array, sys
samples = array.array("h")
with open(sys.argv[1], "rb") as recording:
    samples.frombytes(recording.read())
rate, burst_end = int(sys.argv[2]), int(sys.argv[3])
tones, start, last = [], None, None
for i, sample in enumerate(samples):
    if abs(sample) > 1000:
        if start is None or i - last > rate // 50:
            if start is not None:
                tones.append((start, last))
            start = i
        last = i
if start is not None:
    tones.append((start, last))
after = sum(min(end, len(samples)) - max(begin, burst_end) for begin, end in tones if end > burst_end)
lengths = [round((end - begin) * 1000 / rate) for begin, end in tones]
print("songs heard:", len(tones), "; lengths (ms):", " ".join(map(str, lengths)))
print("sound after the last burst: %d ms of %d ms" % (after * 1000 // rate,
    (len(samples) - burst_end) * 1000 // rate))
tail = samples[-3 * rate:]
heard_at_end = sum(1 for sample in tail if abs(sample) > 1000)
print("loud samples in the last 3 s:", heard_at_end)
sys.exit(0 if after * 1000 // rate > 4000 and heard_at_end > 0 else 1)
PY
echo "stalls recovered: $(grep -c 'звуковой вывод создан заново' "$work/player.log" || true)"
exit $status
