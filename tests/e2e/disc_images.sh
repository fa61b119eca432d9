#!/usr/bin/env bash
# Disc images as a user has them, made at test time: 8.3 names without Joliet, Joliet with
# Cyrillic names, Rock Ridge, and a raw BIN/CUE made from one of them. Each is opened from the
# command line and from the folder chooser under Xvfb, plays its songs for their whole length
# and shows its slide; a damaged image is told in a box that names it. Nothing is written
# beside an image.
#   disc_images.sh PROGRAM [SCREENSHOT_FOLDER]
set -euo pipefail
here=$(dirname "$0")
source "$here/disc_kit.sh"
program=$1
shots=${2:-}
work=$(mktemp -d)
pid=""
trap 'stop_program "$pid"; rm -rf "$work"' EXIT

bin="$work/bin"
mkdir -p "$bin"
cp "$program" "$bin/vereskon"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
shot() { [ -z "$shots" ] || import -window root "$shots/$1.png"; }

# make_image_disc FOLDER AUDIO_FOLDER SONG1 SONG2: the two-song disc with a red slide, its
# sound folder and file names as given (the catalogue writes them in lower case).
make_image_disc() {
  local disc=$1 audio=$2
  mkdir -p "$disc/$audio" "$disc/PICT"
  sox -q -n -r 8000 -c 1 -b 8 "$disc/$audio/$3" synth 1.5 sine 440
  sox -q -n -r 8000 -c 1 -b 8 "$disc/$audio/$4" synth 1.5 sine 660
  convert -size 64x48 xc:red "BMP3:$disc/PICT/SLIDE1.BMP"
  local lower_audio lower1 lower2
  lower_audio=$(echo "$audio" | sed 's/.*/\L&/')
  lower1=$(echo "$3" | sed 's/.*/\L&/')
  lower2=$(echo "$4" | sed 's/.*/\L&/')
  iconv -f UTF-8 -t CP1251 > "$disc/TRACKER.INI" <<INI
[Main]
AudioDir=$lower_audio\\
PictureDir=pict\\
PictureQnt=1
PictureName=slide
QuantityTopics=1
Topic1=Тема А
[Topic1]
QuantitySounds=2
Sound1=Песня а1
SndFile1=$lower1
Sound2=Песня а2
SndFile2=$lower2
INI
}

make_image_disc "$work/plain" AUDIO A1.WAV A2.WAV
make_image_disc "$work/cyrillic" "Песни" "Заря.wav" "Туман.wav"
images="$work/images"
mkdir -p "$images"
genisoimage -quiet -o "$images/plain.iso" "$work/plain"
genisoimage -quiet -J -input-charset utf-8 -o "$images/joliet.iso" "$work/cyrillic"
genisoimage -quiet -R -input-charset utf-8 -o "$images/rock.iso" "$work/cyrillic"
python3 "$here/raw_image.py" "$images/joliet.iso" "$images/raw"
chmod a-w "$images"/*

# plays_through WINDOW: whether the second song plays after the first, and the first again
# after it: both played to their ends.
plays_through() {
  wait_for_title "$1" "ВЕРЕСКОН <Выпуск 1> (Песня а2)" 10 \
    && wait_for_title "$1" "ВЕРЕСКОН <Выпуск 1> (Песня а1)" 10
}

# shows_red_slide: whether the slide, all red, covers part of the screen.
shows_red_slide() {
  local red
  import -window root "$work/screen.png"
  red=$(convert "$work/screen.png" -fill black +opaque red -fill white -opaque red -format '%[fx:mean]' info:)
  awk -v red="$red" 'BEGIN { exit !(red > 0.02) }'
}

# The images' folder as it stands: every name in it, with its size and times of change.
listing() { stat -c '%n %s %Y %Z' "$images" "$images"/*; }

for image in plain.iso joliet.iso rock.iso raw.cue; do
  before=$(listing)
  XDG_CONFIG_HOME="$work/config-$image" "$bin/vereskon" "$images/$image" > "$work/$image.log" 2>&1 &
  pid=$!
  window=$(wait_for_window '^ВЕРЕСКОН' 30)
  if [ -n "$window" ] && wait_for_title "$window" "$first_song_title" 30 && plays_through "$window"; then
    pass "$image from the command line plays both songs to their ends"
  else
    fail "$image did not play from the command line"; cat "$work/$image.log"
  fi
  if shows_red_slide; then pass "$image shows its slide"; else fail "$image shows no slide"; fi
  shot "image-$image"
  stop_program "$pid"; pid=""
  [ "$before" = "$(listing)" ] \
    && pass "nothing was written beside $image" || fail "something was written beside $image"
  grep -q "^LastFolder=$images/$image\$" "$work/config-$image/vereskon/vereskon.conf" \
    && pass "$image is remembered as the last disc" || fail "$image was not remembered"
done

# The last disc remembered, an image, opens by itself at the next start.
XDG_CONFIG_HOME="$work/config-rock.iso" "$bin/vereskon" > "$work/last.log" 2>&1 &
pid=$!
if plays_first_song; then pass "the last disc, an image, opens by itself"; else fail "the last image did not open"; cat "$work/last.log"; fi
stop_program "$pid"; pid=""

# From the folder chooser: the image's path typed in its name field, as a user picks it.
for image in plain.iso raw.cue; do
  XDG_CONFIG_HOME="$work/chooser-$image" "$bin/vereskon" > "$work/chooser-$image.log" 2>&1 &
  pid=$!
  wait_for_window '^Выберите папку диска' 30 > /dev/null
  # The dialog's window settles once it is shown; the one to type into is the one there then.
  sleep 1
  chooser=$(wait_for_window '^Выберите папку диска' 5)
  if [ -z "$chooser" ]; then
    fail "no folder chooser appeared"; cat "$work/chooser-$image.log"
  else
    xdotool windowfocus --sync "$chooser" type --delay 5 "$images/$image" || true
    [ "$image" = raw.cue ] && shot chooser-with-image
    # The name field's completer may take the first Return; the user presses it again.
    for _ in 1 2 3; do
      xdotool key Return
      sleep 2
      [ -z "$(xdotool search --onlyvisible --name '^Выберите папку диска' 2>/dev/null)" ] && break
    done
    window=$(wait_for_window '^ВЕРЕСКОН' 30)
    if [ -n "$window" ] && wait_for_title "$window" "$first_song_title" 30 && plays_through "$window"; then
      pass "$image chosen in the folder chooser plays both songs"
    else
      fail "$image chosen in the chooser did not play"; cat "$work/chooser-$image.log"
    fi
  fi
  stop_program "$pid"; pid=""
done

# A damaged image on the command line: a box that names it, and no hang.
head -c 40000 /dev/urandom > "$work/broken.iso"
XDG_CONFIG_HOME="$work/config-broken" "$bin/vereskon" "$work/broken.iso" > "$work/broken.out" 2> "$work/broken.err" &
pid=$!
box=$(wait_for_window '^Выберите папку диска' 30)
if [ -n "$box" ] && grep -qF "«$work/broken.iso» не является образом диска ISO 9660" "$work/broken.err"; then
  pass "a damaged image is told, naming it"
else
  fail "the damaged image was not told"; cat "$work/broken.err"
fi
shot broken-image
stop_program "$pid"; pid=""

[ "$failures" -eq 0 ] && echo "disc images: passed"
[ "$failures" -eq 0 ]
