#!/usr/bin/env bash
# Runs the built program from a small disc folder under openbox and checks from outside,
# with the tools a window manager's user would have:
#  - every window's title, as _NET_WM_NAME and WM_NAME carry it, is exactly its caption;
#  - the smallest size, 640 x 480, is the outer frame's, and a larger outer size stays;
#  - the player area keeps its share when the window shrinks after the bar was dragged.
#   window_manager.sh PROGRAM
set -euo pipefail
source "$(dirname "$0")/../e2e/disc_kit.sh"
program=$1
export LC_ALL=C.UTF-8
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  [ -f "$work/program.log" ] && cat "$work/program.log"
  exit 1
}

# wait_until SECONDS COMMAND...: polls the command until it succeeds or the time is up.
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# The value of a text property of a window, as xprop prints it without its type.
property() {
  xprop -id "$1" -notype "$2" 2>/dev/null | sed -n "s/^$2 = \"\(.*\)\"$/\1/p"
}

# Fails unless both title properties of the window are exactly the text.
expect_title() {
  local window=$1 expected=$2 name
  for name in _NET_WM_NAME WM_NAME; do
    local actual
    actual=$(property "$window" "$name")
    [ "$actual" = "$expected" ] || fail "$name is «$actual», not «$expected»"
  done
}

# The visible top-level windows whose title begins with the text, one id a line.
windows_titled() {
  xdotool search --onlyvisible --name "^$1" 2>/dev/null || true
}

# The first visible dialog whose title begins with the text.
dialog_titled() {
  local w
  for w in $(windows_titled "$1"); do
    if xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG; then
      echo "$w"
      return
    fi
  done
}

has_dialog() { [ -n "$(dialog_titled "$1")" ]; }
no_dialog() { [ -z "$(dialog_titled "$1")" ]; }

# Client size and frame extents of a window: the outer size is their sum.
client_size() { xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }'; }
extents() { xprop -id "$1" -notype _NET_FRAME_EXTENTS | sed -n 's/^_NET_FRAME_EXTENTS = //p' | tr -d ,; }
outer_size() {
  local w h l r t b
  read -r w h < <(client_size "$1")
  read -r l r t b < <(extents "$1")
  echo "$((w + l + r)) $((h + t + b))"
}
outer_size_is() { [ "$(outer_size "$1")" = "$2 $3" ]; }

# Sets the outer size, as a user dragging the frame's corner asks for it.
resize_outer() {
  local l r t b
  read -r l r t b < <(extents "$1")
  xdotool windowsize "$1" $(($2 - l - r)) $(($3 - t - b))
}

# The colour of one pixel of a window's client area, as ImageMagick names it in hex.
pixel() {
  import -window "$1" -crop "1x1+$2+$3" txt:- 2>/dev/null | sed -n '2s/.*\(#[0-9A-F]\{6\}\).*/\1/p'
}

openbox > "$work/openbox.log" 2>&1 &
pids+=($!)
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window; }
wait_until 10 wm_running || fail "openbox did not start"

# A disc with two long songs, so that the title holds still while it is read.
disc="$work/disc"
mkdir -p "$work/config"
make_disc "$disc" 60
cp "$program" "$disc/"

start_program() {
  XDG_CONFIG_HOME="$work/config" "$disc/$(basename "$program")" >> "$work/program.log" 2>&1 &
  pids+=($!)
}

main_window() {
  local w
  for w in $(windows_titled 'ВЕРЕСКОН'); do
    if xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_NORMAL; then
      echo "$w"
      return
    fi
  done
}
has_main_window() { [ -n "$(main_window)" ]; }

start_program
wait_until 20 has_main_window || fail "the main window did not appear"
form=$(main_window)
framed() { [ -n "$(extents "$form")" ]; }
wait_until 10 framed || fail "openbox did not frame the main window"

# --- titles -----------------------------------------------------------------------------
playing() { [ "$(property "$form" _NET_WM_NAME)" = 'ВЕРЕСКОН <Выпуск 1> (Песня а1)' ]; }
wait_until 10 playing || fail "the first song's title did not arrive: «$(property "$form" _NET_WM_NAME)»"
expect_title "$form" 'ВЕРЕСКОН <Выпуск 1> (Песня а1)'

# check_dialog CAPTION: the dialog that has just been asked for opens under its caption alone.
check_dialog() {
  wait_until 10 has_dialog "$1" || fail "no window «$1» appeared"
  local dialog
  dialog=$(dialog_titled "$1")
  expect_title "$dialog" "$1"
  xdotool windowactivate --sync "$dialog" key Escape
  wait_until 10 no_dialog "$1" || fail "«$1» did not close on Escape"
}

# The toolbar lies below the menu bar; its buttons are 25 pixels square at fixed places.
toolbar_y=42
xdotool windowactivate --sync "$form" key F3
check_dialog 'Введите название'
xdotool mousemove --window "$form" 134 "$toolbar_y" click 1
check_dialog 'О программе'
xdotool mousemove --window "$form" 95 "$toolbar_y" click 1
check_dialog 'Выбор песен'

# --- the smallest size is the outer frame's ---------------------------------------------
wait_until 5 outer_size_is "$form" 640 480 || fail "the window opened at $(outer_size "$form"), not 640 x 480"
# It opened centred on the screen, frame included. On a busy machine the window manager can
# still place the window by the position asked before its frame was known: the client area
# then stands where the frame should, which is centred all the same but for the frame's own
# margins.
read -r screen_w screen_h < <(xwininfo -root | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
read -r left _ top _ < <(extents "$form")
read -r x y < <(xwininfo -id "$form" | awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 } END { print x, y }')
centre="$(((screen_w - 640) / 2)) $(((screen_h - 480) / 2))"
[ "$((x - left)) $((y - top))" = "$centre" ] || [ "$x $y" = "$centre" ] ||
  fail "the window's frame stands at $((x - left)), $((y - top)), not centred"
resize_outer "$form" 702 485
wait_until 5 outer_size_is "$form" 702 485 || fail "702 x 485 became $(outer_size "$form")"
resize_outer "$form" 500 300
wait_until 5 outer_size_is "$form" 640 480 || fail "500 x 300 became $(outer_size "$form"), not 640 x 480"

# --- the player area keeps its share ----------------------------------------------------
# A pixel of the black time strip, 20 pixels in from the window's right edge: the tree's
# silver shows there when it has taken the player area's place.
strip_is_black() {
  local w h
  read -r w h < <(client_size "$form")
  [ "$(pixel "$form" $((w - 20)) $((h - 72)))" = "#000000" ]
}
resize_outer "$form" 1000 700
wait_until 5 outer_size_is "$form" 1000 700 || fail "1000 x 700 became $(outer_size "$form")"
read -r width height < <(client_size "$form")
bar_y=$((height / 2))
xdotool mousemove --window "$form" 225 "$bar_y" mousedown 1
for x in 400 700 900 "$((width - 5))"; do
  xdotool mousemove --window "$form" "$x" "$bar_y"
done
xdotool mouseup 1
wait_until 5 strip_is_black || fail "the player area is gone after the drag"
resize_outer "$form" 640 480
wait_until 5 outer_size_is "$form" 640 480 || fail "640 x 480 became $(outer_size "$form")"
wait_until 5 strip_is_black || fail "the player area is gone after shrinking the window"

# --- an error box keeps the application title --------------------------------------------
kill "${pids[-1]}"
wait_until 10 eval '! has_main_window' || fail "the program did not end"
rm "$disc/audio/a1.wav" "$disc/audio/a2.wav"
start_program
wait_until 20 has_dialog 'ВЕРЕСКОН' || fail "no error box for the missing song"
expect_title "$(dialog_titled 'ВЕРЕСКОН')" 'ВЕРЕСКОН <Выпуск 1>'
expect_title "$(main_window)" 'ВЕРЕСКОН <Выпуск 1>'
echo "window manager: passed"
