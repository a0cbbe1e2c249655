#!/usr/bin/env bash
# Starts the program in a real X server and checks that its window, titled
# "Burnwick", appears.
set -u
program=$1
assets=$2
command -v Xvfb >/dev/null || { echo "Xvfb is not installed"; exit 1; }
command -v xwininfo >/dev/null || { echo "xwininfo is not installed (x11-utils)"; exit 1; }
display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() { kill "$app" "$xvfb" 2>/dev/null; wait 2>/dev/null; }
trap cleanup EXIT
for _ in $(seq 50); do DISPLAY=$display xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done
cd "$assets"
DISPLAY=$display QT_QPA_PLATFORM=xcb "$program" >/tmp/burnwick-e2e.log 2>&1 &
app=$!
for _ in $(seq 100); do
  if DISPLAY=$display xwininfo -root -tree 2>/dev/null | grep -q '"Burnwick"'; then
    echo "window \"Burnwick\" is up"
    exit 0
  fi
  sleep 0.1
done
echo "no window titled Burnwick appeared"; cat /tmp/burnwick-e2e.log
exit 1
