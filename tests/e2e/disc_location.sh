#!/usr/bin/env bash
# Runs the built program as an installed one (from a folder of its own, away from any disc)
# under Xvfb, and checks from outside where it finds the disc: a folder on the command line,
# a read-only medium mounted under /media, the folder chooser (starting at the last disc, and
# Cancel in it); that it writes nothing into the disc's folder; and that a wrong command line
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

# start_chooser CASE: starts the program with no disc to be found, its last disc being
# discs/SONGS, and sets chooser to the folder chooser's window.
start_chooser() {
  local config
  config=$(config_for "$1")
  mkdir -p "$config/vereskon"
  printf '[Disc]\nLastFolder=%s\n' "$work/discs/SONGS" > "$config/vereskon/vereskon.conf"
  # The last disc is no longer where it was found, but its folder is still there to start in.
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
  grep -q "^LastFolder=$work/discs/SONGS\$" "$work/config-cancelled/vereskon/vereskon.conf" \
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
case_chooser_starts_at_the_last_disc
case_cancel_in_the_chooser_opens_the_empty_player
case_wrong_command_lines

echo "disc location: $passes passed, $failures failed"
[ "$failures" -eq 0 ]
