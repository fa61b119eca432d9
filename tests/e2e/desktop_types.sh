#!/usr/bin/env bash
# The installed program among the desktop's types, as the desktop's own tools see it once the
# packages' triggers have rebuilt their databases: a disc (its catalogue in any letter case at
# the root) is a content type the player is offered for, and a folder is never the player's
# to open; a disc image is the player's to open too.
#   desktop_types.sh BUILD_FOLDER
set -euo pipefail
here=$(dirname "$0")
source "$here/disc_kit.sh"
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

prefix="$work/usr"
cmake --install "$build" --prefix "$prefix" > "$work/install.log" 2>&1 \
  || { cat "$work/install.log"; echo "FAIL: cmake --install"; exit 1; }
share="$prefix/share"
# Only the installed tree and empty user folders: nothing of this machine's desktop counts.
export XDG_DATA_DIRS="$share" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
export XDG_CONFIG_DIRS="$work/config-dirs"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CONFIG_DIRS"
# What the triggers of shared-mime-info and desktop-file-utils do on install.
update-mime-database "$share/mime"
update-desktop-database "$share/applications"

# content_types FOLDER: GIO's guess for the tree, one type a line.
content_types() {
  /usr/bin/python3 -c '
import sys
from gi.repository import Gio
print("\n".join(Gio.content_type_guess_for_tree(Gio.File.new_for_path(sys.argv[1]))))' "$1"
}

disc_type=x-content/x-vereskon-disc
make_disc "$work/CAPITALS"
mv "$work/CAPITALS/tracker.ini" "$work/CAPITALS/TRACKER.INI"
make_disc "$work/lower"
mkdir -p "$work/deeper/inner" "$work/empty" "$work/named/tracker.ini"
mv "$work/lower/tracker.ini" "$work/deeper/inner/tracker.ini"
make_disc "$work/lower"
for folder in CAPITALS lower; do
  if content_types "$work/$folder" | grep -qxF "$disc_type"; then
    pass "a disc with its catalogue at the root ($(ls "$work/$folder" | grep -i ini)) is $disc_type"
  else
    fail "$folder is not $disc_type: $(content_types "$work/$folder" | tr '\n' ' ')"
  fi
done
for folder in empty deeper named; do
  if content_types "$work/$folder" | grep -qxF "$disc_type"; then
    fail "$folder, which holds no catalogue at its root, is taken for a disc"
  else
    pass "$folder is no disc"
  fi
done

id=org.vereskon.Vereskon.desktop
offered=$(xdg-mime query default "$disc_type" || true)
[ "$offered" = "$id" ] && pass "the disc's type opens with the player" \
  || fail "the disc's type opens with «$offered»"
folders=$(xdg-mime query default inode/directory || true)
[ "$folders" != "$id" ] && pass "folders are not the player's to open (default: «$folders»)" \
  || fail "xdg-open would open every folder in the player"
if /usr/bin/python3 -c '
import sys
from gi.repository import Gio
apps = Gio.AppInfo.get_all_for_type("inode/directory")
sys.exit(any(app.get_id() == sys.argv[1] for app in apps))' "$id"; then
  pass "GIO does not offer the player for folders"
else
  fail "GIO offers the player for folders"
fi

# "Open with" on a disc image offers the player.
for type in application/x-cd-image application/x-iso9660-image application/x-cue; do
  offered=$(xdg-mime query default "$type" || true)
  [ "$offered" = "$id" ] && pass "$type opens with the player" \
    || fail "$type opens with «$offered»"
done

[ "$failures" -eq 0 ] && echo "desktop types: passed"
[ "$failures" -eq 0 ]
