#!/usr/bin/env bash
# Two discs made at test time, played in turn under Xvfb as a user plays them, with a home and
# a configuration folder of their own: the single store that earlier versions kept goes to the
# disc it was made for, also when that disc is mounted at another folder, and each disc keeps
# its own choice while the other one is played.
#   disc_stores.sh PROGRAM
set -euo pipefail
here=$(dirname "$0")
source "$here/disc_kit.sh"
program=$1
work=$(mktemp -d)
pid=""
trap 'stop_program "$pid"; rm -rf "$work"' EXIT

bin="$work/bin"
mkdir -p "$bin" "$work/home"
cp "$program" "$bin/vereskon"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"

# Disc A: make_disc's songs а1 and а2. Disc B: the same files under other titles.
make_disc "$work/media/A"
make_disc "$work/media/B"
iconv -f UTF-8 -t CP1251 > "$work/media/B/tracker.ini" <<'INI'
[Main]
AudioDir=audio\
QuantityTopics=2
Topic1=Тема Б
Topic2=Тема В
[Topic1]
QuantitySounds=2
Sound1=Песня б1
SndFile1=a1.wav
Sound2=Песня б2
SndFile2=a2.wav
INI

# The choice an earlier version stored for disc A, where the user left а1 out, as that
# version wrote it: CP1251, CR LF, in the configuration folder itself.
earlier="$XDG_CONFIG_HOME/vereskon/song1_d.ini"
mkdir -p "$(dirname "$earlier")"
printf '%s\r\n' '[Options]' 'Driver=1' \
  '[NotSelected_S]' '"Тема А' $'"\tПесня а1' '[NotSelected_F]' 'ERROR' 'a1.wav' \
  '[Selected_S]' '"Тема А' $'"\tПесня а2' '[Selected_F]' 'ERROR' 'a2.wav' |
  iconv -f UTF-8 -t CP1251 > "$earlier"
cp "$earlier" "$work/earlier.ini"

store_of() { echo "$XDG_CONFIG_HOME/vereskon/discs/$(sha256sum "$1/tracker.ini" | cut -c1-32)/song1_d.ini"; }

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# play DISC SONG: starts the program on the disc and checks that the first song it plays is
# SONG, then ends it.
play() {
  local disc=$1 song=$2 window
  "$bin/vereskon" "$disc" > "$work/program.log" 2>&1 &
  pid=$!
  window=$(wait_for_window '^ВЕРЕСКОН' 30)
  if [ -n "$window" ] && wait_for_title "$window" "ВЕРЕСКОН <Выпуск 1> ($song)" 30; then
    pass "$(basename "$disc") plays $song first"
  else
    fail "$(basename "$disc") did not play $song first; its title: $(xdotool getwindowname "$window" 2>/dev/null || true)"
    cat "$work/program.log"
  fi
  stop_program "$pid"
  pid=""
}

# Disc B first: the earlier store is not its own, and stays for the disc it belongs to.
play "$work/media/B" "Песня б1"
cmp -s "$earlier" "$work/earlier.ini" && pass "the earlier store waits for its own disc" \
  || fail "playing disc B changed the earlier store"
[ -f "$(store_of "$work/media/B")" ] && pass "disc B has a store of its own" \
  || fail "disc B wrote no store of its own"
cp "$(store_of "$work/media/B")" "$work/b.ini"

# Disc A, mounted at another folder this time: its earlier choice plays, moved to its store.
mv "$work/media/A" "$work/media/A1"
play "$work/media/A1" "Песня а2"
[ ! -e "$earlier" ] && cmp -s "$(store_of "$work/media/A1")" "$work/earlier.ini" \
  && pass "disc A adopted the earlier store, byte for byte" \
  || fail "the earlier store did not move whole to disc A"

# In turn again: each disc keeps its own choice.
play "$work/media/B" "Песня б1"
cmp -s "$(store_of "$work/media/B")" "$work/b.ini" && pass "disc B's store is as it was" \
  || fail "disc B's store changed"
play "$work/media/A1" "Песня а2"

[ "$failures" -eq 0 ] || exit 1
echo "disc stores: passed"
