#!/usr/bin/env bash
# Starts the program in a real X server and checks that its window, titled
# "Burnwick", appears.
set -u
program=$1
assets=$2
command -v Xvfb >/dev/null || { echo "Xvfb is not installed"; exit 1; }
command -v xwininfo >/dev/null || { echo "xwininfo is not installed (x11-utils)"; exit 1; }
work=$(mktemp -d)
app= xvfb_pid=
cleanup() { kill $app $xvfb_pid 2>/dev/null; wait 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
source "$(dirname "$0")/xserver.sh"
start_xserver "$work" || exit 1
cd "$assets"
# Settings of its own: none of the user's kept window places.
XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb "$program" >"$work/app.log" 2>&1 &
app=$!
for _ in $(seq 300); do
  if xwininfo -root -tree 2>/dev/null | grep -q '"Burnwick"'; then
    echo "window \"Burnwick\" is up"
    exit 0
  fi
  sleep 0.1
done
echo "no window titled Burnwick appeared"; cat "$work/app.log"
exit 1
