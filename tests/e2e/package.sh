#!/usr/bin/env bash
# Installs the build with cmake --install into a staging folder, builds the
# Debian package with CPack and installs it with dpkg into a root of its own,
# then runs the installed command-line program. Debian's checkers (lintian,
# desktop-file-validate, appstreamcli) must find no error and no warning.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

DESTDIR="$work/stage" cmake --install "$build" --prefix /usr >/dev/null
for f in usr/bin/burnwick usr/bin/burnwick-cli usr/bin/burnwick-gatewaysim \
         usr/share/burnwick/burnwick_1.jpg usr/share/burnwick/burnwick_2.jpg \
         usr/share/applications/burnwick.desktop; do
  [ -e "$work/stage/$f" ] || { echo "cmake --install left out $f"; exit 1; }
done
grep -qx 'Path=/usr/share/burnwick' "$work/stage/usr/share/applications/burnwick.desktop" \
  || { echo "the desktop entry does not start the program beside its pictures"; exit 1; }
grep -qx 'Icon=burnwick' "$work/stage/usr/share/applications/burnwick.desktop" \
  || { echo "the desktop entry names no icon burnwick"; exit 1; }

# The icon at each size, each PNG as large as its folder says.
[ -s "$work/stage/usr/share/icons/hicolor/scalable/apps/burnwick.svg" ] \
  || { echo "no scalable icon"; exit 1; }
for size in 16 32 48 64 128 256; do
  png="$work/stage/usr/share/icons/hicolor/${size}x${size}/apps/burnwick.png"
  [ -e "$png" ] || { echo "no ${size}x${size} icon"; exit 1; }
  got=$(python3 -c 'import struct, sys
head = open(sys.argv[1], "rb").read(24)
assert head[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
print("%dx%d" % struct.unpack(">II", head[16:24]))' "$png")
  [ "$got" = "${size}x${size}" ] || { echo "the ${size}x${size} icon is $got"; exit 1; }
done

# What Debian's own checkers say of the desktop entry and the AppStream
# metadata: an error or a warning fails (notes may stay).
checked() {
  local out
  out=$("$@" 2>&1) || { echo "$*:"; echo "$out"; exit 1; }
  if grep -Eq '^(E|W|error|warning): |: (error|warning): ' <<<"$out"; then
    echo "$*:"; echo "$out"; exit 1
  fi
}
checked desktop-file-validate "$work/stage/usr/share/applications/burnwick.desktop"
metainfo=$(ls "$work"/stage/usr/share/metainfo/*.metainfo.xml)
checked appstreamcli validate --no-net "$metainfo"
checked appstreamcli validate-tree --no-net "$work/stage"

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/pkg" >/dev/null)
deb=$(ls "$work"/pkg/*.deb)
checked lintian --fail-on error,warning "$deb"
contents=$(dpkg-deb --contents "$deb")
for f in usr/share/doc/burnwick/copyright usr/share/doc/burnwick/changelog.gz \
         usr/share/doc/burnwick/README.md usr/share/doc/burnwick/docs/manual/index.md \
         usr/share/man/man1/burnwick.1.gz usr/share/man/man1/burnwick-cli.1.gz \
         usr/share/man/man1/burnwick-gatewaysim.1.gz \
         usr/share/bash-completion/completions/burnwick-cli usr/lib/udev/rules.d/60-burnwick-ch341a.rules; do
  grep -q " \./$f\$" <<<"$contents" || { echo "the package leaves out $f"; exit 1; }
done
dpkg-deb --field "$deb" Recommends | grep -q '\bqt6-translations-l10n\b' \
  || { echo "the package does not recommend qt6-translations-l10n"; exit 1; }
for lib in libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6 qt6-qpa-plugins libqt6sql6 libqt6sql6-sqlite libpq5; do
  dpkg-deb --field "$deb" Depends | grep -q "\b$lib\b" \
    || { echo "the package does not depend on $lib:"; dpkg-deb --field "$deb" Depends; exit 1; }
done

root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg --root="$root" --force-depends --force-not-root --log=/dev/null -i "$deb" >/dev/null
dpkg --root="$root" -s burnwick > "$work/status.txt"
grep -q '^Status: install ok installed' "$work/status.txt"
grep -qx 'Path=/usr/share/burnwick' "$root/usr/share/applications/burnwick.desktop"
[ -e "$root/usr/share/burnwick/burnwick_1.jpg" ]
# Each output is kept whole before it is searched: a grep -q that ends at
# its first match would break the pipe under a long output, and pipefail
# would take that for a failure.
"$root/usr/bin/burnwick-cli" --version > "$work/version.txt"
grep -q 'burnwick-cli 2.1' "$work/version.txt"
"$root/usr/bin/burnwick-cli" chips > "$work/chips.txt"
grep -q AT24C512 "$work/chips.txt" || { echo "the installed burnwick-cli lists no AT24C512"; exit 1; }
# The installed pages render, and the changelog names this version.
for page in burnwick burnwick-cli burnwick-gatewaysim; do
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$root/usr/share/man/man1/$page.1.gz" > "$work/$page.txt"
  grep -q "$page" "$work/$page.txt" || { echo "the installed manual page of $page does not render"; exit 1; }
done
# The CH341A in programmer mode goes to the user at the machine.
grep -q 'ATTR{idVendor}=="1a86", ATTR{idProduct}=="5512", TAG+="uaccess"' "$root/usr/lib/udev/rules.d/60-burnwick-ch341a.rules" \
  || { echo "the udev rule does not give the CH341A to the user at the machine"; exit 1; }
dpkg-deb --field "$deb" Depends | grep -q '\blibusb-1\.0-0\b' \
  || { echo "the package does not depend on libusb-1.0-0:"; dpkg-deb --field "$deb" Depends; exit 1; }
zcat "$root/usr/share/doc/burnwick/changelog.gz" > "$work/changelog.txt"
head -1 "$work/changelog.txt" | grep -q '^burnwick (2\.1)' || { echo "the changelog does not start with this version"; exit 1; }
echo "installed $(basename "$deb")"
echo "1 passed, 0 failed"
