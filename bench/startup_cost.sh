#!/usr/bin/env bash
# How long the player takes to show its window: fork to the first map of the main window, as
# the X server reports it (bench/startup_timer), beside the smallest Qt Widgets program built
# with the same tool chain (bench/bare_window), for an empty catalogue and for a catalogue of
# 65,535 items, on the first run (no store yet) and on a returning run (the store that the
# first run wrote). The cases take turns, in a rotating order, under one private Xvfb; the
# medians and their ratios to the bare window's median are printed. Ratios, not milliseconds,
# are the figures to compare: the machine is shared and noisy.
#
# Usage: bench/startup_cost.sh [-n runs] [build-dir] [another-vereskon...]
#   -n runs       rounds to take medians over (default 11, at least 9 recommended)
#   build-dir     where the player and the bench tools were built (default: build)
#   another-...   further builds of the player, timed in the same rounds (before and after)
# Needs Xvfb. Takes about a minute at the default number of rounds.
set -euo pipefail

runs=11
if [[ ${1:-} == -n ]]; then
    runs=$2
    shift 2
fi
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$repo/build}")
shift || true
timer=$build/bench/startup_timer
bare=$build/bench/bare_window
programs=("$build/disc/vereskon" "$@")
items=65535

for tool in Xvfb "$timer" "$bare"; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
done
for program in "${programs[@]}"; do
    [[ -x $program ]] || { echo "no program at $program" >&2; exit 2; }
done

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A catalogue of exactly n items in CP1251, as the benchmarks build it: topics of 15 songs,
# the last one shorter. Zero items gives a catalogue without topics.
catalogue() {
    awk -v items="$1" 'BEGIN {
        ORS = "\r\n"
        print "[Main]"; print "AudioDir=audio\\"; print "PictureDir=pict\\"; print "PictureQnt=0"
        topics = 0
        for (left = items; left > 0; left -= 16)
            print "Topic" (++topics) "=\322\345\354\340 " topics
        print "QuantityTopics=" topics
        left = items
        for (t = 1; t <= topics; t++) {
            songs = left - 1 < 15 ? left - 1 : 15
            left -= songs + 1
            print "[Topic" t "]"; print "Pic0=" t ".bmp"; print "QuantitySounds=" songs
            for (k = 1; k <= songs; k++) {
                print "Sound" k "=\317\345\361\355\377 " t "." k
                print "SndFile" k "=" t "\\" k ".wav"
            }
        }
    }'
}

# Each build of the player gets two discs of its own: the program beside its catalogue.
for i in "${!programs[@]}"; do
    for size in 0 "$items"; do
        disc=$work/disc$i-$size
        mkdir -p "$disc"
        catalogue "$size" >"$disc/tracker.ini"
        cp "${programs[$i]}" "$disc/vereskon"
    done
done

mkdir -p -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
mkfifo "$work/display"
exec {display_fd}<>"$work/display"
Xvfb -displayfd "$display_fd" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 10 -u "$display_fd" display || { echo "Xvfb did not start" >&2; exit 2; }
export DISPLAY=:$display

# One timed start: prints the milliseconds. A case's configuration folder is made afresh
# before each start, outside the timing: empty for a first run, holding a copy of the store
# for a returning one.
time_case() {
    local kind=$1 index=${2:-0} config=$work/config
    rm -rf "$config"
    mkdir -p "$config/vereskon"
    case $kind in
    bare) "$timer" "$bare" ;;
    empty) XDG_CONFIG_HOME=$config "$timer" "$work/disc$index-0/vereskon" ;;
    first) XDG_CONFIG_HOME=$config "$timer" "$work/disc$index-$items/vereskon" ;;
    returning)
        cp "$work/store$index.ini" "$config/vereskon/song1_d.ini"
        XDG_CONFIG_HOME=$config "$timer" "$work/disc$index-$items/vereskon"
        ;;
    esac
}

# The store of a returning run is the one a first run writes before its window shows.
for i in "${!programs[@]}"; do
    time_case first "$i" >/dev/null 2>"$work/log"
    [[ -s $work/config/vereskon/song1_d.ini ]] || { echo "no store written" >&2; exit 2; }
    cp "$work/config/vereskon/song1_d.ini" "$work/store$i.ini"
done

cases=("bare")
labels=("bare Qt window")
for i in "${!programs[@]}"; do
    name=""
    if ((${#programs[@]} > 1)); then
        name=" [#$i]"
        echo "#$i: ${programs[$i]}"
    fi
    cases+=("empty $i" "first $i" "returning $i")
    labels+=("empty catalogue$name" "65,535 items, first run$name" "65,535 items, returning$name")
done

echo "$runs rounds of ${#cases[@]} cases under Xvfb $DISPLAY (one warm-up round first)..."
for round in $(seq 0 "$runs"); do
    for offset in "${!cases[@]}"; do
        c=$(((offset + round) % ${#cases[@]}))
        # shellcheck disable=SC2086 # a case is its kind and its program's index
        ms=$(time_case ${cases[$c]} 2>>"$work/log") || { cat "$work/log" >&2; exit 1; }
        ((round > 0)) && echo "$ms" >>"$work/times$c"
    done
done

median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
floor=$(median "$work/times0")
printf '%-40s %10s %8s %8s %8s\n' "" "median ms" "min" "max" "x bare"
for c in "${!cases[@]}"; do
    m=$(median "$work/times$c")
    read -r lo hi < <(sort -n "$work/times$c" | awk 'NR == 1 { lo = $1 } { hi = $1 } END { print lo, hi }')
    awk -v l="${labels[$c]}" -v m="$m" -v lo="$lo" -v hi="$hi" -v f="$floor" \
        'BEGIN { printf "%-40s %10.1f %8.1f %8.1f %8.2f\n", l, m, lo, hi, m / f }'
done
echo "goals: empty catalogue at most 1.8 x bare, 65,535 items at most 2.5 x bare"
