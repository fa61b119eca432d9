#!/usr/bin/env bash
# Runs the built program as an installed one (from a folder of its own, away from any disc)
# under Xvfb, and checks from outside where it finds the disc: a folder on the command line
# (and one that holds no disc), a read-only medium mounted under /media, the last disc, the
# folder chooser (starting where the last disc was, and Cancel in it), another disc opened
# from the menu; that it writes nothing into the disc's folder; and that a wrong command line
# answers on standard error with status 2 and no window.
#   disc_location.sh PROGRAM [SCREENSHOT_FOLDER]
set -euo pipefail
here=$(dirname "$0")
source "$here/disc_kit.sh"
program=$1
shots=${2:-}
work=$(mktemp -d)
pid=""
chooser=""
trap 'stop_program "$pid"; rm -rf "$work"' EXIT

bin="$work/bin"
mkdir -p "$bin"
cp "$program" "$bin/vereskon"
make_disc "$work/discs/SONGS"
# A disc whose file system gives the catalogue's name in capitals, as many do.
make_disc "$work/discs/CAPITALS"
mv "$work/discs/CAPITALS/tracker.ini" "$work/discs/CAPITALS/TRACKER.INI"
# A second disc.
make_disc "$work/discs/OTHER"

failures=0
passes=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; passes=$((passes + 1)); }
shot() { [ -z "$shots" ] || import -window root "$shots/$1.png"; }

# Each case gets configuration folders of its own, so each is a first run.
config_for() { mkdir -p "$work/config-$1"; echo "$work/config-$1"; }

case_folder_on_the_command_line_and_nothing_written() {
  local disc="$work/discs/SONGS" trace="$work/trace"
  XDG_CONFIG_HOME=$(config_for argument) strace -f -qq -o "$trace" -e trace=%file \
    "$bin/vereskon" "$disc" > "$work/argument.log" 2>&1 &
  local tracer=$!
  if plays_first_song; then
    pass "a disc folder on the command line plays, with the program elsewhere"
  else
    fail "the disc given on the command line did not play"; cat "$work/argument.log"
  fi
  pid=$(pgrep -P "$tracer" || true)
  stop_program "$pid"; wait "$tracer" 2>/dev/null || true; pid=""
  # Every call that names a path in the disc's folder, and those of them that could change it.
  grep -F "\"$disc" "$trace" > "$work/disc-calls" || true
  grep -q "a1.wav\", O_RDONLY" "$work/disc-calls" || { fail "the trace did not see the disc read"; return; }
  if grep -E 'O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|^[0-9]+ +(mkdir|rename|unlink|rmdir|link|symlink|creat|truncate|chmod|chown|utime)' \
    "$work/disc-calls"; then
    fail "the program touched the disc's folder for writing"
  else
    pass "nothing in the disc's folder was opened for writing ($(wc -l < "$work/disc-calls") calls read it)"
  fi
}

case_read_only_disc_among_the_mounts() {
  if [ ! -d /media ] || ! unshare --map-root-user --mount true 2>/dev/null; then
    echo "skipped: no mount namespace for a read-only medium here"; return
  fi
  local config
  config=$(config_for mounted)
  # A private mount namespace: a tmpfs over /media holds the disc, bound read-only, under a
  # label with a space as the desktop would mount it. Nothing outside this process sees it.
  # Its catalogue is TRACKER.INI.
  XDG_CONFIG_HOME=$config unshare --map-root-user --mount bash -c '
    set -e
    mount -t tmpfs media /media
    mkdir "/media/ПЕСНИ ДИСК"
    mount --bind "$1" "/media/ПЕСНИ ДИСК"
    mount -o remount,bind,ro "/media/ПЕСНИ ДИСК"
    if touch "/media/ПЕСНИ ДИСК/probe" 2>/dev/null; then echo "the mount is writable"; exit 90; fi
    exec "$2"' mount "$work/discs/CAPITALS" "$bin/vereskon" > "$work/mounted.log" 2>&1 &
  pid=$!
  if plays_first_song; then
    pass "the one disc among the mounted media plays from its read-only mount (TRACKER.INI)"
  else
    fail "the mounted read-only disc did not play"; cat "$work/mounted.log"
  fi
  stop_program "$pid"; pid=""
  grep -q '^LastFolder=/media/' "$config/vereskon/vereskon.conf" \
    && pass "the mounted disc is remembered as the last one" \
    || fail "the mounted disc was not remembered"
}

# remember_last_disc CASE FOLDER: a configuration folder whose last disc is FOLDER.
remember_last_disc() {
  local config
  config=$(config_for "$1")
  mkdir -p "$config/vereskon"
  printf '[Disc]\nLastFolder=%s\n' "$2" > "$config/vereskon/vereskon.conf"
  echo "$config"
}

case_last_disc_opens_without_asking() {
  local config
  config=$(remember_last_disc last "$work/discs/CAPITALS")
  XDG_CONFIG_HOME=$config "$bin/vereskon" > "$work/last.log" 2>&1 &
  pid=$!
  if plays_first_song && [ -z "$(xdotool search --onlyvisible --name '^Выберите папку диска' 2>/dev/null)" ]; then
    pass "the last disc plays at the next start, without the folder chooser"
  else
    fail "the last disc did not play by itself"; cat "$work/last.log"
  fi
  stop_program "$pid"; pid=""
}

# start_chooser CASE: starts the program with no disc to be found, its last disc gone from
# discs/SONGS/DISC, and sets chooser to the folder chooser's window.
start_chooser() {
  local config
  config=$(remember_last_disc "$1" "$work/discs/SONGS/DISC")
  # The last disc is no longer where it was found, but the folder above is still there to start in.
  XDG_CONFIG_HOME=$config "$bin/vereskon" > "$work/$1.log" 2>&1 &
  pid=$!
  chooser=$(wait_for_window '^Выберите папку диска' 30)
}

case_chooser_starts_at_the_last_disc() {
  start_chooser chosen
  [ -n "$chooser" ] || { fail "no folder chooser appeared"; cat "$work/chosen.log"; return; }
  sleep 0.5
  shot folder-chooser
  # Accepting at once takes the folder the chooser starts in.
  xdotool windowfocus --sync "$chooser" key Return
  if plays_first_song; then
    pass "the folder chooser starts at the last disc, which then plays"
  else
    fail "the disc chosen in the folder chooser did not play"; cat "$work/chosen.log"
  fi
  stop_program "$pid"; pid=""
}

case_cancel_in_the_chooser_opens_the_empty_player() {
  local window
  start_chooser cancelled
  [ -n "$chooser" ] || { fail "no folder chooser appeared"; cat "$work/cancelled.log"; return; }
  xdotool windowfocus --sync "$chooser" key Escape
  window=$(wait_for_window '^ВЕРЕСКОН' 30)
  sleep 2
  if [ -n "$window" ] && [ "$(xdotool getwindowname "$window")" = "ВЕРЕСКОН <Выпуск 1>" ]; then
    pass "Cancel in the chooser opens the player with nothing to play"
  else
    fail "Cancel did not open the empty player (window «$(xdotool getwindowname "$window" 2>/dev/null)»)"
    cat "$work/cancelled.log"
  fi
  shot cancelled
  stop_program "$pid"; pid=""
  grep -q "^LastFolder=$work/discs/SONGS/DISC\$" "$work/config-cancelled/vereskon/vereskon.conf" \
    && pass "Cancel keeps the last disc" || fail "Cancel changed the last disc"
  # The run without a disc leaves the user's store alone, so the disc plays next time.
  XDG_CONFIG_HOME="$work/config-cancelled" "$bin/vereskon" "$work/discs/SONGS" > "$work/after.log" 2>&1 &
  pid=$!
  if plays_first_song; then
    pass "after a Cancel the disc plays on the next run"
  else
    fail "after a Cancel the disc did not play on the next run"; cat "$work/after.log"
  fi
  stop_program "$pid"; pid=""
}

# A folder named on the command line that holds no disc, the program itself beside one: the
# user is told on stderr and in a box, the chooser opens, and Cancel leaves the player empty.
case_folder_without_disc_plays_no_other() {
  local beside="$work/beside" config window box
  make_disc "$beside"
  cp "$program" "$beside/vereskon"
  mkdir -p "$work/Загрузки"
  config=$(remember_last_disc nodisc "$work/discs/SONGS")
  XDG_CONFIG_HOME=$config "$beside/vereskon" "$work/Загрузки" > "$work/nodisc.out" 2> "$work/nodisc.err" &
  pid=$!
  box=$(wait_for_window '^Выберите папку диска' 30)
  [ -n "$box" ] || { fail "nothing was shown for a folder without a disc"; cat "$work/nodisc.err"; return; }
  sleep 0.5
  shot no-disc-here
  grep -qF "vereskon: В папке «$work/Загрузки» нет файла tracker.ini: это не папка диска." "$work/nodisc.err" \
    && pass "stderr says the folder holds no disc" || fail "stderr: $(cat "$work/nodisc.err")"
  xdotool windowfocus --sync "$box" key Return
  sleep 1
  chooser=$(wait_for_window '^Выберите папку диска' 10)
  [ -n "$chooser" ] && pass "the folder chooser opens after the message" || fail "no folder chooser after the message"
  [ -z "$chooser" ] || xdotool windowfocus --sync "$chooser" key Escape
  window=$(wait_for_window '^ВЕРЕСКОН' 30)
  sleep 2
  if [ -n "$window" ] && [ "$(xdotool getwindowname "$window")" = "ВЕРЕСКОН <Выпуск 1>" ]; then
    pass "no other disc plays in place of the folder named"
  else
    fail "the player played «$(xdotool getwindowname "$window" 2>/dev/null)» instead"
  fi
  stop_program "$pid"; pid=""
}

# "Открыть диск…" (Ctrl+O) while a disc plays: the chooser starts at it, and the disc chosen
# plays in the program started again in the same process.
case_another_disc_from_the_menu() {
  local config first window deadline
  config=$(config_for menu)
  XDG_CONFIG_HOME=$config "$bin/vereskon" "$work/discs/SONGS" > "$work/menu.log" 2>&1 &
  pid=$!
  plays_first_song || { fail "the first disc did not play"; cat "$work/menu.log"; return; }
  first=$(wait_for_window '^ВЕРЕСКОН' 5)
  xdotool windowfocus --sync "$first" key ctrl+o
  chooser=$(wait_for_window '^Выберите папку диска' 30)
  [ -n "$chooser" ] || { fail "Ctrl+O opened no folder chooser"; cat "$work/menu.log"; return; }
  sleep 0.5
  xdotool windowfocus --sync "$chooser" type "$work/discs/OTHER"
  sleep 0.5
  shot open-disc
  xdotool key Escape # closes the name completer, not the chooser
  sleep 0.3
  xdotool key Return
  # The window of the new start (the X server may hand it the old one's id), playing a song
  # of the other disc.
  deadline=$((SECONDS + 30)) window=""
  while [ "$SECONDS" -lt "$deadline" ]; do
    window=$(xdotool search --onlyvisible --name '^ВЕРЕСКОН' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && ls -l "/proc/$pid/fd" 2>/dev/null | grep -qF "$work/discs/OTHER/audio/" && break
    window=""
    sleep 0.1
  done
  if [ -n "$window" ]; then
    pass "the disc chosen through «Открыть диск…» plays («$(xdotool getwindowname "$window")»)"
  else
    fail "the other disc did not play"; cat "$work/menu.log"
  fi
  grep -q "^LastFolder=$work/discs/OTHER\$" "$config/vereskon/vereskon.conf" \
    && pass "the disc opened from the menu is the last disc" || fail "the last disc was not changed"
  tr '\0' ' ' < "/proc/$pid/cmdline" | grep -qF "$work/discs/OTHER" \
    && pass "the program started again in its own process" || fail "the process was not the one started"
  stop_program "$pid"; pid=""
}

# refuses DESCRIPTION MESSAGE ARGUMENT...: a command line that must fail without a display.
refuses() {
  local what=$1 message=$2 status=0
  shift 2
  env -u DISPLAY "$bin/vereskon" "$@" > "$work/out" 2> "$work/err" || status=$?
  if [ "$status" -eq 2 ] && grep -qF "$message" "$work/err" && [ ! -s "$work/out" ]; then
    pass "$what: status 2 and «$(head -n 1 "$work/err")»"
  else
    fail "$what: status $status, stderr: $(cat "$work/err")"
  fi
}

case_wrong_command_lines() {
  refuses "an unknown option" "неизвестный параметр «--shuffle»" --shuffle
  refuses "a folder that does not exist" "папка диска «$work/nowhere» не найдена" "$work/nowhere"
  local status=0
  env -u DISPLAY "$bin/vereskon" --help > "$work/out" 2>&1 || status=$?
  [ "$status" -eq 0 ] && grep -q '^Использование: vereskon' "$work/out" \
    && pass "--help answers without a display" || fail "--help: status $status"
}

case_folder_on_the_command_line_and_nothing_written
case_read_only_disc_among_the_mounts
case_last_disc_opens_without_asking
case_chooser_starts_at_the_last_disc
case_cancel_in_the_chooser_opens_the_empty_player
case_folder_without_disc_plays_no_other
case_another_disc_from_the_menu
case_wrong_command_lines

echo "disc location: $passes passed, $failures failed"
[ "$failures" -eq 0 ]
