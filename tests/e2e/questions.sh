#!/usr/bin/env bash
# The questions of the real window in a real X server (Xvfb), answered from
# the keyboard (xdotool) as a user answers them: File > Open of an Intel HEX
# file with one bad checksum asks, naming the line and the fault, and takes
# Escape, Return and Y, the window going on after each; the keys then go to
# the page, where two digits change the first byte and a Space switches no
# gateway model; File > Save asks about the short page and names the file,
# and Y and Return save.
#   questions.sh PROGRAM CLI
set -euo pipefail
program=$(realpath "$1") cli=$(realpath "$2")
for t in Xvfb xdotool xwininfo; do
  command -v $t >/dev/null || { echo "$t is not installed"; exit 1; }
done
work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAILED: $*"; [ -f "$work/app.log" ] && cat "$work/app.log"; exit 1; }
source "$(dirname "$0")/xserver.sh"
start_xserver "$work" || exit 1
pids+=($xvfb_pid)

printf ':0100000042BD\r\n:0100010043BB\r\n:0100020044BE\r\n:00000001FF\r\n' > "$work/bad.hex"
cd "$work"
XDG_CONFIG_HOME="$work/config" LANG=C "$program" > "$work/app.log" 2>&1 &
app_pid=$!
pids+=($app_pid)

wait_window() { # NAME -> window id
  for _ in $(seq 600); do
    local w
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) || true
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
  return 1
}
gone() { # NAME: the window goes within five seconds
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}
settle() { sleep 0.4; }
main=$(wait_window '^Burnwick$') || fail "no main window"
settle
keys() { xdotool windowfocus "$main"; xdotool key --delay 80 "$@"; settle; }
open_bad() {
  keys ctrl+o
  local dialog
  dialog=$(wait_window '^Open') || fail "no open dialog"
  xdotool windowfocus "$dialog"; xdotool type --delay 10 "$work/bad.hex"; xdotool key Return; settle
}

for answer in Escape Return y; do
  open_bad
  box=$(wait_window '^Error$') || fail "no question about the damaged file"
  xdotool windowfocus "$box"; xdotool key "$answer"
  gone '^Error$' || fail "the damaged-file question took no $answer"
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended after $answer"
  settle
done

# Loaded with Y: the keys go to the page, with no click. A Space is no
# gateway model switched.
xdotool key --delay 80 5 a space; settle
[ "$(xdotool getwindowname "$main")" = "Burnwick *" ] || fail "the digits typed after the question did not reach the page"

# File > Save asks (its box takes the keys): first that the page holds
# only the file's three bytes (Y saves it anyway), then naming the file
# (Return saves).
keys ctrl+s
sleep 1
xdotool key y; settle
sleep 0.6
xdotool key Return; settle
[ "$(xdotool getwindowname "$main")" = "Burnwick" ] || fail "Save did not save the page"
"$cli" --chip AT24C02 convert "$work/bad.hex" "$work/saved.bin" || fail "the saved file does not read"
[ "$(head -c 3 "$work/saved.bin" | od -An -tx1 | tr -d ' \n')" = "5a4344" ] || fail "the saved file holds $(head -c 3 "$work/saved.bin" | od -An -tx1)"

keys ctrl+q
for _ in $(seq 300); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "the program did not end"
if grep -rq "2271" "$work/config" 2>/dev/null; then fail "a Space switched the gateway model: $(grep -r Hardware "$work/config")"; fi
echo "the damaged-file question answered with Escape, Return and Y, keys to the page, Save named: ok"
