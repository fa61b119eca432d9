#!/usr/bin/env bash
# Builds the Debian package from the build folder's install (cpack -G DEB), checks what it
# holds and what it depends on, unpacks it into a scratch root (dpkg -x) and starts the
# installed program there through its desktop entry's command, on a disc folder, under X.
#   debian_package.sh BUILD_FOLDER
set -euo pipefail
here=$(dirname "$0")
source "$here/disc_kit.sh"
build=$1
work=$(mktemp -d)
pid=""
trap 'stop_program "$pid"; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/package") > "$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; fail "cpack could not build the package"; }
deb=$(ls "$work"/package/vereskon_*.deb)
echo "package: $(basename "$deb")"

id=org.vereskon.Vereskon
dpkg-deb -c "$deb" | awk '{ print $6 }' > "$work/contents"
for file in ./usr/bin/vereskon ./usr/share/applications/$id.desktop \
  ./usr/share/metainfo/$id.metainfo.xml ./usr/share/icons/hicolor/scalable/apps/$id.svg \
  ./usr/share/mime/packages/$id.xml ./usr/share/doc/vereskon/copyright \
  ./usr/share/doc/vereskon/changelog.gz ./usr/share/man/man1/vereskon.1.gz; do
  grep -qxF "$file" "$work/contents" || fail "the package lacks $file"
done
for size in 16 24 32 48 64 128 256; do
  grep -qxF "./usr/share/icons/hicolor/${size}x${size}/apps/$id.png" "$work/contents" \
    || fail "the package lacks the ${size}x${size} icon"
done
grep -q '^\./usr/bin/.*tracker\|^\./usr/bin/.*\.ini' "$work/contents" && fail "the package holds a disc"

depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
# Computed from the program's libraries, and named for what it loads at run time.
for package in libqt6widgets6 libgstreamer1.0-0 libc6 gstreamer1.0-plugins-base \
  gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-libav gstreamer1.0-pulseaudio \
  gstreamer1.0-alsa fonts-liberation; do
  grep -qE "(^|, )$package( |,|$)" <<< "$depends" || fail "Depends does not name $package"
done

# Debian's own checks: no error or warning, the hardening it asks for (bindnow, fortify) too.
# A debug or sanitizer build goes without the C library's checked calls, by design.
lintian --info --display-info --tag-display-limit 0 "$deb" > "$work/lintian.log" 2>&1 || true
grep -E '^[EWI]: ' "$work/lintian.log" || true
expected='^$'
if grep -qE '^CMAKE_BUILD_TYPE:STRING=Debug$|^CMAKE_CXX_FLAGS:STRING=.*-fsanitize' "$build/CMakeCache.txt"; then
  expected='hardening-no-fortify-functions'
fi
if grep -E '^[EW]: |hardening-' "$work/lintian.log" | grep -qvE "$expected"; then
  fail "lintian finds faults in the package"
fi
echo "lintian: $(grep -cE '^[EWI]: ' "$work/lintian.log") remarks, none an error, a warning or about hardening"

# apt would install it here: every dependency is a Debian 12 package (simulated, nothing changes).
apt-get install --simulate --no-install-recommends "$deb" > "$work/apt.log" 2>&1 \
  && grep -q '^Inst vereskon ' "$work/apt.log" || { cat "$work/apt.log"; fail "apt cannot install the package"; }

root="$work/root"
dpkg -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/$id.desktop" || fail "the installed desktop entry is invalid"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" > "$work/appstream.log" \
  || { cat "$work/appstream.log"; fail "the installed AppStream file is invalid"; }

# The desktop entry's own command, with the disc's folder for %f and the program found on
# the PATH of the scratch root, as a file manager's "Open with" would start it.
make_disc "$work/SONGS"
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/$id.desktop")
[ "$exec_line" = "vereskon %f" ] || fail "unexpected Exec line: $exec_line"
read -r -a command <<< "${exec_line/\%f/$work/SONGS}"
mkdir -p "$work/config"
PATH="$root/usr/bin:$PATH" XDG_CONFIG_HOME="$work/config" "${command[@]}" > "$work/program.log" 2>&1 &
pid=$!
plays_first_song || { cat "$work/program.log"; fail "the installed program did not play the disc"; }
[ "/proc/$pid/exe" -ef "$root/usr/bin/vereskon" ] || fail "the running program is not the installed one"
echo "debian package: passed"
