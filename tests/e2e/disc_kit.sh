# Shared by the end-to-end scripts of the desktop: small discs made at test time and watching
# the program's windows from outside under a running X server.

# make_disc FOLDER [SECONDS]: a two-song disc with its catalogue in CP1251; each song lasts
# SECONDS (1.5 unless told).
make_disc() {
  local disc=$1 seconds=${2:-1.5}
  mkdir -p "$disc/audio"
  for song in a1 a2; do
    sox -q -n -r 8000 -c 1 -b 8 "$disc/audio/$song.wav" synth "$seconds" sine 440
  done
  iconv -f UTF-8 -t CP1251 > "$disc/tracker.ini" <<'INI'
[Main]
AudioDir=audio\
QuantityTopics=1
Topic1=Тема А
[Topic1]
QuantitySounds=2
Sound1=Песня а1
SndFile1=a1.wav
Sound2=Песня а2
SndFile2=a2.wav
INI
}

# wait_for_window NAME SECONDS: prints the id of the first visible window whose name contains
# NAME, or nothing when none appears in time.
wait_for_window() {
  local name=$1 deadline=$((SECONDS + $2)) window
  while [ "$SECONDS" -lt "$deadline" ]; do
    window=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n 1 || true)
    if [ -n "$window" ]; then
      echo "$window"
      return 0
    fi
    sleep 0.1
  done
}

# wait_for_title WINDOW TITLE SECONDS: whether the window's name becomes TITLE in time.
wait_for_title() {
  local window=$1 title=$2 deadline=$((SECONDS + $3))
  while [ "$SECONDS" -lt "$deadline" ]; do
    [ "$(xdotool getwindowname "$window" 2>/dev/null || true)" = "$title" ] && return 0
    sleep 0.1
  done
  return 1
}

# The main window's title while the first song of make_disc plays.
first_song_title="ВЕРЕСКОН <Выпуск 1> (Песня а1)"

# plays_first_song: whether the main window appears and its title names the first song.
plays_first_song() {
  local window
  window=$(wait_for_window '^ВЕРЕСКОН' 30)
  [ -n "$window" ] && wait_for_title "$window" "$first_song_title" 30
}

# stop_program PID: ends one program started by the script, and waits for it.
stop_program() {
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
