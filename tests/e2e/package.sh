#!/usr/bin/env bash
# Installs the build with cmake --install into a staging folder, builds the
# Debian package with CPack and installs it with dpkg into a root of its own,
# then runs the installed command-line program.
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

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/pkg" >/dev/null)
deb=$(ls "$work"/pkg/*.deb)
for lib in libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6 qt6-qpa-plugins; do
  dpkg-deb --field "$deb" Depends | grep -q "\b$lib\b" \
    || { echo "the package does not depend on $lib:"; dpkg-deb --field "$deb" Depends; exit 1; }
done

root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg --root="$root" --force-depends --force-not-root --log=/dev/null -i "$deb" >/dev/null
dpkg --root="$root" -s burnwick | grep -q '^Status: install ok installed'
grep -qx 'Path=/usr/share/burnwick' "$root/usr/share/applications/burnwick.desktop"
[ -e "$root/usr/share/burnwick/burnwick_1.jpg" ]
"$root/usr/bin/burnwick-cli" --version | grep -q 'burnwick-cli 2.1'
"$root/usr/bin/burnwick-cli" chips | grep -q AT24C512
echo "installed $(basename "$deb")"
echo "1 passed, 0 failed"
