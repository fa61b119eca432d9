#!/usr/bin/env bash
# Runs the built program from a small disc folder under Xvfb, as a user would start it from
# the disc, and checks from outside: the store is written on the first run, and the window
# title follows the songs, with a topic shown for one tick and the sequence going on with
# item 2 after the last item.
#   end_to_end.sh PROGRAM
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'kill "${pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

disc="$work/disc"
mkdir -p "$disc/audio" "$work/config"
cp "$program" "$disc/"
for song in a1 a2 b1; do
  sox -q -n -r 22050 -c 1 -b 16 "$disc/audio/$song.wav" synth 0.6 sine 440
done
iconv -f UTF-8 -t CP1251 > "$disc/tracker.ini" <<'INI'
[Main]
AudioDir=audio\
QuantityTopics=2
Topic1=Тема А
Topic2=Тема Б
[Topic1]
QuantitySounds=2
Sound1=Песня а1
SndFile1=a1.wav
Sound2=Песня а2
SndFile2=a2.wav
[Topic2]
QuantitySounds=1
Sound1=Песня б1
SndFile1=b1.wav
INI

export XDG_CONFIG_HOME="$work/config"
"$disc/$(basename "$program")" > "$work/program.log" 2>&1 &
pid=$!

expected=("Песня а1" "Песня а2" "Тема Б" "Песня б1" "Песня а1")
matched=0
# How many of the expected titles the titles seen so far follow, in order.
count_matched() {
  local at=0 name
  while read -r name; do
    if [ "$at" -lt "${#expected[@]}" ] && [ "$name" = "ВЕРЕСКОН <Выпуск 1> (${expected[$at]})" ]; then
      at=$((at + 1))
    fi
  done < "$titles"
  echo "$at"
}

# Collect the main window's title as it changes, until the songs have gone round once
# (a slow machine gets up to half a minute).
titles="$work/titles"
: > "$titles"
window=""
deadline=$((SECONDS + 30))
while [ "$SECONDS" -lt "$deadline" ] && [ "$matched" -lt "${#expected[@]}" ]; do
  sleep 0.05
  if [ -z "$window" ]; then
    window=$(xdotool search --onlyvisible --name 'ВЕРЕСКОН' 2>/dev/null | head -n 1 || true)
    continue
  fi
  name=$(xdotool getwindowname "$window" 2>/dev/null || true)
  if [ -n "$name" ] && [ "$name" != "$(tail -n 1 "$titles")" ]; then
    echo "$name" >> "$titles"
    matched=$(count_matched)
  fi
done

fail() { echo "FAIL: $*"; echo "titles seen:"; cat "$titles"; cat "$work/program.log"; exit 1; }

[ -n "$window" ] || fail "no window appeared"
# Each disc keeps its store in a folder named by the first 128 bits of its catalogue's SHA-256.
store="$work/config/vereskon/discs/$(sha256sum "$disc/tracker.ini" | cut -c1-32)/song1_d.ini"
[ -f "$store" ] || fail "the store was not written on the first run"
grep -q $'^Driver=1\r$' "$store" || fail "the first-run flag is missing from the store"
[ "$(sed -n '/^\[Selected_S\]/,/^\[/p' "$store" | grep -c '^"')" -eq 5 ] || fail "Selected does not hold the catalogue"

[ "$matched" -eq "${#expected[@]}" ] || fail "the titles did not follow the songs (matched $matched of ${#expected[@]})"
echo "end to end: passed"
