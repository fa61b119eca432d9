#!/usr/bin/env bash
# Runs a command under an X server of its own. Xvfb picks a free display number itself
# (-displayfd), so tests that run side by side never race for one, as xvfb-run -a can; and it
# never resets (-noreset), which it would do whenever its last client leaves, refusing the
# program that connects just then while the test's xdotool calls come and go.
#   with_xvfb.sh COMMAND...
#   XVFB_SCREEN=1280x1024x24 with_xvfb.sh COMMAND...   another screen than 1024x768
set -euo pipefail
numbers=$(mktemp)
Xvfb -displayfd 3 -noreset -screen 0 "${XVFB_SCREEN:-1024x768x24}" -nolisten tcp 3> "$numbers" 2> /dev/null &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -f "$numbers"' EXIT
for _ in $(seq 100); do
  [ -s "$numbers" ] && break
  sleep 0.1
done
[ -s "$numbers" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n 1 "$numbers")"
"$@"
