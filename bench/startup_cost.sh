#!/usr/bin/env bash
# How long the player takes to show its window: fork to the first map of the main window, as
# the X server reports it (bench/startup_timer), beside the smallest Qt Widgets program built
# with the same tool chain (bench/bare_window), for an empty catalogue and for a catalogue of
# 65,535 items, on the first run (no store yet) and on a returning run (a second start on the
# configuration folder that a whole first run left: store and settings, so it writes nothing).
#
# Every case runs as on a desktop: on an X server that never resets and with a session bus of
# its own, once on a bus without an accessibility bus and once on one that offers it, as the
# common desktops do. The cases take turns, in a rotating order; the medians and their ratios
# to the bare window's median on the same bus are printed. Ratios, not milliseconds, are the
# figures to compare: the machine is shared and noisy.
#
# Usage: bench/startup_cost.sh [-n runs] [build-dir] [another-vereskon...]
#   -n runs       rounds to take medians over (default 11, at least 9 recommended)
#   build-dir     where the player and the bench tools were built (default: build)
#   another-...   further builds of the player, timed in the same rounds (before and after)
# Needs Xvfb, dbus-daemon and at-spi2-core. Takes about two minutes at the default rounds.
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

for tool in Xvfb dbus-daemon dbus-send "$timer" "$bare"; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
done
for program in "${programs[@]}"; do
    [[ -x $program ]] || { echo "no program at $program" >&2; exit 2; }
done

work=$(mktemp -d)
# shellcheck source=desktop_session.sh
source "$repo/bench/desktop_session.sh"
cleanup() {
    session_end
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
session_x
session_bus plain plain_bus
session_bus a11y a11y_bus
session_a11y "$a11y_bus"
buses=(plain a11y)
declare -A bus_address=([plain]=$plain_bus [a11y]=$a11y_bus)
declare -A bus_label=([plain]="no accessibility bus" [a11y]="accessibility bus")

# One timed start on a bus: prints the milliseconds. A case's configuration folder is made
# afresh before each start, outside the timing: empty for a first run, a copy of what a whole
# first run left for a returning one.
time_case() {
    local bus=$1 kind=$2 index=${3:-0} config=$work/config
    rm -rf "$config"
    mkdir -p "$config/vereskon"
    [[ $kind == returning ]] && cp -a "$work/returning$index/." "$config/"
    export DBUS_SESSION_BUS_ADDRESS=${bus_address[$bus]}
    case $kind in
    bare) "$timer" "$bare" ;;
    empty) XDG_CONFIG_HOME=$config "$timer" "$work/disc$index-0/vereskon" ;;
    first | returning) XDG_CONFIG_HOME=$config "$timer" "$work/disc$index-$items/vereskon" ;;
    esac
}

# What a folder holds, bytes and times, to tell whether a start wrote into it.
folder_state() {
    (cd "$1" && find . -type f -printf '%p %s %T@\n' | sort && find . -type f -exec md5sum {} + | sort)
}

# The configuration of a returning run is what a whole first run leaves: the program runs
# for a while after its map, so that whatever it writes later is written too. A returning
# start on it must write nothing.
for i in "${!programs[@]}"; do
    config=$work/returning$i
    mkdir -p "$config/vereskon"
    XDG_CONFIG_HOME=$config DBUS_SESSION_BUS_ADDRESS=$plain_bus \
        timeout -s TERM 4 "$work/disc$i-$items/vereskon" >/dev/null 2>>"$work/log" || true
    [[ -n $(find "$config" -name song1_d.ini -size +0) ]] || { echo "no store written" >&2; exit 2; }
    rm -rf "$work/config"
    cp -a "$config" "$work/config"
    before=$(folder_state "$work/config")
    sleep 1.1 # a write in the same second as the copy would still show in the times
    XDG_CONFIG_HOME=$work/config DBUS_SESSION_BUS_ADDRESS=$plain_bus \
        timeout -s TERM 4 "$work/disc$i-$items/vereskon" >/dev/null 2>>"$work/log" || true
    after=$(folder_state "$work/config")
    if [[ $before != "$after" ]]; then
        echo "warning: a returning start of #$i writes into its configuration folder:" >&2
        diff <(echo "$before") <(echo "$after") >&2 || true
    fi
done

cases=()
labels=()
for bus in "${buses[@]}"; do
    cases+=("$bus bare")
    labels+=("bare Qt window")
    for i in "${!programs[@]}"; do
        name=""
        ((${#programs[@]} > 1)) && name=" [#$i]"
        cases+=("$bus empty $i" "$bus first $i" "$bus returning $i")
        labels+=("empty catalogue$name" "65,535 items, first run$name"
            "65,535 items, returning$name")
    done
done
for i in "${!programs[@]}"; do
    ((${#programs[@]} > 1)) && echo "#$i: ${programs[$i]}"
done

echo "$runs rounds of ${#cases[@]} cases under Xvfb $DISPLAY (one warm-up round first)..."
for round in $(seq 0 "$runs"); do
    for offset in "${!cases[@]}"; do
        c=$(((offset + round) % ${#cases[@]}))
        # shellcheck disable=SC2086 # a case is its bus, its kind and its program's index
        ms=$(time_case ${cases[$c]} 2>>"$work/log") || { cat "$work/log" >&2; exit 1; }
        ((round > 0)) && echo "$ms" >>"$work/times$c"
    done
done

median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for c in "${!cases[@]}"; do
    read -r bus kind _ <<<"${cases[$c]}"
    if [[ $kind == bare ]]; then
        floor=$(median "$work/times$c")
        echo
        echo "on a session bus, ${bus_label[$bus]}:"
        printf '%-40s %10s %8s %8s %8s\n' "" "median ms" "min" "max" "x bare"
    fi
    m=$(median "$work/times$c")
    read -r lo hi < <(sort -n "$work/times$c" | awk 'NR == 1 { lo = $1 } { hi = $1 } END { print lo, hi }')
    awk -v l="${labels[$c]}" -v m="$m" -v lo="$lo" -v hi="$hi" -v f="$floor" \
        'BEGIN { printf "%-40s %10.1f %8.1f %8.1f %8.2f\n", l, m, lo, hi, m / f }'
done
echo "goals: empty catalogue at most 1.8 x bare, 65,535 items at most 2.5 x bare"
