#!/usr/bin/env bash
# Kills the program with SIGKILL at random moments of the two steps that write the selection
# store, on a catalogue of 65,535 items, and checks after each kill that the store holds
# either its old or its new content, byte for byte, that the next start plays a song, and that
# no temporary file of the store's replace is left once it has started.
#   kill_test.sh PROBE [KILLS]     PROBE is the built store_kill_probe; KILLS defaults to 200
# Half the kills land in start-up's first run, half after the chooser's OK. The probe runs
# its step round after round, so a kill at a random time after it is ready always falls
# inside one; the time is drawn over two rounds' length.
set -euo pipefail
probe=$(realpath "$1")
kills="${2:-200}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

# --- the disc: 4,369 topics of 14 songs, three real sound files --------------------------
disc="$work/disc"
mkdir -p "$disc/audio"
for song in 1 2 3; do
  sox -q -n -r 22050 -c 1 -b 16 "$disc/audio/s$song.wav" synth 2 sine $((300 + 100 * song))
done
awk 'BEGIN {
  topics = 4369; songs = 14
  printf "[Main]\r\nAudioDir=audio\\\r\nQuantityTopics=%d\r\n", topics
  for (t = 1; t <= topics; t++) printf "Topic%d=Тема %d\r\n", t, t
  for (t = 1; t <= topics; t++) {
    printf "[Topic%d]\r\nPic0=t%d.bmp\r\nQuantitySounds=%d\r\n", t, t, songs
    for (k = 1; k <= songs; k++)
      printf "Sound%d=Песня %d.%d\r\nSndFile%d=s%d.wav\r\n", k, t, k, k, 1 + (t + k) % 3
  }
}' | iconv -f UTF-8 -t CP1251 > "$disc/tracker.ini"

# --- the states the store may be left in, each written by a round that ran to its end -----
reference() { # MODE FOLDER ROUNDS: runs whole rounds; prints the last round's length
  "$probe" "$1" "$disc" "$2" "$3" | awk '/^round/ { ms = $3 } END { print ms }'
}
# The disc's own store, in a store folder: its folder is named by the catalogue's SHA-256.
store_of() { echo "$1/discs/$(sha256sum "$disc/tracker.ini" | cut -c1-32)/song1_d.ini"; }
mkdir -p "$work/first" "$(dirname "$(store_of "$work/ok")")"
first_ms=$(reference first-run "$work/first" 1)
cp "$(store_of "$work/first")" "$work/first.ini"
cp "$work/first.ini" "$(store_of "$work/ok")"
reference ok "$work/ok" 1 > /dev/null
cp "$(store_of "$work/ok")" "$work/ok0.ini" # the last topic left out
ok_ms=$(reference ok "$work/ok" 1)
cp "$(store_of "$work/ok")" "$work/ok1.ini" # everything chosen again
reference ok "$work/ok" 1 > /dev/null
cmp -s "$(store_of "$work/ok")" "$work/ok0.ini" || { echo "FAIL: the OK rounds do not alternate"; exit 1; }
echo "a first run takes ${first_ms} ms, an OK ${ok_ms} ms"

# --- one kill ------------------------------------------------------------------------------
# Writes "MODE RESULT PLAYS LEFT_BY_KILL LEFT_AFTER_START" to the trial's folder: RESULT is
# old, new or other; the last two count the other files beside the store.
trial() {
  local i=$1 dir="$work/trial$1" mode start=0 window line rounds=0 result plays
  local store
  store=$(store_of "$dir/store")
  mkdir -p "$(dirname "$store")"
  if [ $((i % 2)) -eq 0 ]; then
    mode=first-run
    window=$((2 * first_ms + 1))
  else
    mode=ok
    window=$((2 * ok_ms + 1))
    start=$(((i / 2) % 2))
    cp "$work/ok$start.ini" "$store"
  fi
  mkfifo "$dir/out"
  "$probe" "$mode" "$disc" "$dir/store" > "$dir/out" 2> "$dir/log" &
  local pid=$!
  exec {fd}< "$dir/out"
  read -r -u "$fd" line # ready: the first round has begun
  local delay=$(((RANDOM * 32768 + RANDOM) % window))
  sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
  kill -KILL "$pid"
  wait "$pid" 2> /dev/null || true
  while read -r -u "$fd" line; do
    rounds=${line#round }
    rounds=${rounds%% *}
  done
  exec {fd}<&-

  if [ "$mode" = first-run ]; then
    if [ ! -e "$store" ]; then result=old
    elif cmp -s "$store" "$work/first.ini"; then result=new
    else result=other; fi
  else
    local old=$(((start + rounds) % 2)) new=$(((start + rounds + 1) % 2))
    if cmp -s "$store" "$work/ok$old.ini"; then result=old
    elif cmp -s "$store" "$work/ok$new.ini"; then result=new
    else result=other; fi
  fi
  # A kill between the temporary file's making and its rename leaves it; the next start
  # removes it.
  local killed_left started_left
  killed_left=$(find "$(dirname "$store")" -mindepth 1 ! -name song1_d.ini | wc -l)
  if "$probe" play "$disc" "$dir/store" > "$dir/play" 2>> "$dir/log"; then plays=plays; else plays=silent; fi
  started_left=$(find "$(dirname "$store")" -mindepth 1 ! -name song1_d.ini | wc -l)
  echo "$mode $result $plays $killed_left $started_left" > "$dir/result"
  [ "$result" = other ] && cp "$store" "$work/other$i.ini" 2> /dev/null || true
}

parallel=$(($(nproc) / 2 > 8 ? 8 : ($(nproc) / 2 > 0 ? $(nproc) / 2 : 1)))
for ((i = 0; i < kills; i++)); do
  trial "$i" &
  if [ $(((i + 1) % parallel)) -eq 0 ]; then wait; fi
done
wait

# --- the tally -----------------------------------------------------------------------------
cat "$work"/trial*/result | awk '
  { n[$1]++; r[$1 " " $2]++; if ($3 == "plays") p[$1]++; killed += $4; started += $5 }
  END {
    for (m in n) printf "%-9s %3d kills: old %3d, new %3d, other %3d; the next start plays %d\n",
      m, n[m], r[m " old"], r[m " new"], r[m " other"], p[m]
    printf "temporary files left beside the store: %d after the kills, %d after the next start\n",
      killed, started
  }'
failed() { awk '$2 == "other" || $3 != "plays" || $5 != 0 { found = 1 } END { exit !found }' "$@"; }
bad=$(for result in "$work"/trial*/result; do if failed "$result"; then echo; fi; done | wc -l)
if [ "$bad" -gt 0 ]; then
  echo "FAIL: $bad kills left a store that is neither the old nor the new one, a start that does not play, or a temporary file that the next start did not remove"
  for dir in "$work"/trial*; do
    if failed "$dir/result"; then
      echo "--- $(basename "$dir"): $(cat "$dir/result"); $(cat "$dir/play")"
      ls -AR "$dir/store"
      head -c 300 "$(store_of "$dir/store")" 2> /dev/null | tr '\r' ' ' | head -n 8
      break
    fi
  done
  exit 1
fi
echo "kill test: passed"
