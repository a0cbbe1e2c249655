#!/usr/bin/env bash
# The program as a user meets it: the real window in a real X server (Xvfb),
# driven by keyboard and mouse (xdotool), against the gateway simulator on its
# pseudo-terminal. Select a chip, connect, read the chip, change a byte,
# write the chip, verify it, save as Intel HEX; change another byte and
# verify again (a difference), read the chip into page 2 and compare the
# pages; go to an address and type there, find those bytes and type over
# them, write the chip; load a map of the image; make the window larger; then check the
# simulator's chip and the saved file; last, change a byte and Exit: asked, Save.
# Screenshots of the main window, the About box, a verify result, a comparison,
# the map window and the larger window go to PICTURES (a folder made if
# need be: the build tree's under the tests, docs/ from scripts/make-pictures).
# The line is paced at the ZT-2295's 250000 baud and the chip takes 10 ms to
# write; the wire tap tells the simulator when the program wrote each byte.
#   user_session.sh PROGRAM SIMULATOR CLI ASSETS PICTURES WIRETAP
set -euo pipefail
program=$1 sim=$2 cli=$3 assets=$4 pictures=$5 wiretap=$6
mkdir -p "$pictures"
pictures=$(realpath "$pictures")
for t in Xvfb xdotool import xwininfo; do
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

# A 512-byte AT24C04 with a known image, and a map of it: a mileage with its
# sum that agrees, a VIN and its backup copy, and a CRC the edits below make wrong.
head -c 512 /dev/urandom > "$work/image.bin"
python3 - "$work" <<'PY'
import struct, sys
w = sys.argv[1]
image = bytearray(open(w + "/image.bin", "rb").read())
image[0x100:0x104] = struct.pack("<I", 123456)
image[0x108] = sum(image[0x100:0x108]) & 0xFF
image[0x120:0x131] = image[0x160:0x171] = b"WVWZZZ1JZXW000001"
image[0x140:0x144] = bytes([0x20, 0x24, 0x06, 0x15])
image[0x150:0x152] = struct.pack(">h", -12)
open(w + "/image.bin", "wb").write(image)
open(w + "/dashboard.json", "w").write('''{
  "title": "Dashboard, main EEPROM",
  "chip": "AT24C04",
  "fields": [
    {"name": "Mileage", "at": "0x0100", "type": "u32le", "note": "km"},
    {"name": "VIN", "at": "0x0120", "type": "text", "length": 17},
    {"name": "Serial", "at": "0x0140", "type": "bcd", "length": 4},
    {"name": "Trim", "at": "0x0150", "type": "i16be"},
    {"name": "Options", "at": "0x0152", "type": "bits"}
  ],
  "checksums": [
    {"name": "Mileage check", "algorithm": "sum8", "range": "0x0100-0x0107", "at": "0x0108"},
    {"name": "Config CRC", "algorithm": "CRC-16/XMODEM", "range": "0x0000:0x7E", "at": "0x007E", "order": "big"}
  ],
  "copies": [
    {"name": "VIN backup", "from": "0x0120:17", "to": "0x0160"}
  ]
}
''')
PY
mkdir "$work/tap"
"$sim" --chip AT24C04 --image "$work/image.bin" --dump "$work/dump.bin" --write-cycle-ms 10 --baud 250000 \
  --send-times "$work/tap" > "$work/sim.out" 2>&1 &
sim_pid=$!
pids+=($sim_pid)
for _ in $(seq 300); do [ -s "$work/sim.out" ] && break; sleep 0.1; done
device=$(head -1 "$work/sim.out")
[ -n "$device" ] || fail "the simulator printed no device"

cd "$assets"
# The settings the program keeps (the last map of each chip) stay inside this run.
# A sanitized build's runtime would otherwise insist on coming first.
XDG_CONFIG_HOME="$work/config" LD_PRELOAD="$wiretap" BURNWICK_WIRETAP="$work/tap" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" "$program" > "$work/app.log" 2>&1 &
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
settle() { sleep 0.4; }
main=$(wait_window '^Burnwick$') || fail "no main window"
settle
click() { xdotool mousemove --window "$main" "$1" "$2" click 1; settle; }
keys() { xdotool windowfocus "$main"; xdotool key --delay 80 "$@"; settle; }
close_box() { # TITLE: wait for a message box and press Enter in it
  local box
  box=$(wait_window "^$1\$") || fail "no box titled $1"
  xdotool windowfocus "$box"; xdotool key Return; settle
}

# Chip Select > AT24C04 (the fourth entry), from the keyboard.
keys alt Right Down Down Down Down Return
settle

# The simulator's device into the port box, then Connect.
click 190 70
xdotool key ctrl+a; xdotool type --delay 20 "$device"; settle
click 44 70

# Read Chip; the completion box is closed with Enter.
click 44 94
close_box OK
import -window "$main" "$pictures/main-window.png"

# Change byte 0 to 5A: a click on line 0's address puts the caret on its first byte, then two digits.
click 5 167
xdotool type --delay 80 "5a"; settle

# Write Chip: it asks first, and Return writes.
click 116 94
close_box "Write Chip"
close_box OK

# Tools > Verify Chip: the chip holds the page.
keys alt+t v
close_box OK

# File > Save as..., filter *.hex, a name.
keys alt Down Down Down Return
dialog=$(wait_window '^Save As$') || fail "no save dialog"
xdotool mousemove --window "$dialog" 310 388 click 1; settle
xdotool key Down Return; settle
xdotool mousemove --window "$dialog" 310 358 click 1
xdotool type --delay 10 "$work/saved.hex"; xdotool key Return; settle

# Help > About, for its picture.
keys alt Right Right Right Down Return
about=$(wait_window '^About Burnwick$') || fail "no About box"
settle
import -window "$about" "$pictures/about-box.png"
xdotool windowfocus "$about"; xdotool key Return; settle

# Byte 1 changed in the page only: Verify Chip finds the difference.
click 5 167
keys Right Right Right
xdotool type --delay 80 "77"; settle
keys alt+t v
box=$(wait_window '^Error$') || fail "Verify Chip found no difference"
settle
import -window "$box" "$pictures/verify-result.png"
xdotool windowfocus "$box"; xdotool key Return; settle

# The chip read into page 2, page 1 compared with it.
click 86 150
click 44 94
close_box OK
click 30 150
keys alt+t 2
import -window "$main" "$pictures/compare-pages.png"

# Edit > Go to Address: 1F0, Return, and the digits typed land there: the
# box gives the keys back to the page (no window manager here to do it).
keys ctrl+g
wait_window '^Go to Address$' >/dev/null || fail "no Go to Address box"
xdotool type --delay 40 "1f0"; xdotool key Return; settle
xdotool type --delay 80 "a5 5a c3"; settle
# Edit > Find from the first line: A5 5A C3 is found there; after Escape the
# next digits typed land on its first byte, with no click.
click 5 167
keys ctrl+f
wait_window '^Find$' >/dev/null || fail "no Find box"
xdotool type --delay 40 "a5 5a c3"; xdotool key Return; settle
xdotool key Escape; settle
xdotool type --delay 80 "3c"; settle
# Write Chip puts page 1 into the chip.
click 116 94
close_box "Write Chip"
close_box OK

# Tools > Load Map..., the map's file typed into the dialog: the map window
# shows what the page holds.
keys alt+t m
wait_window '^Open$' >/dev/null || fail "no dialog to open a map"
xdotool type --delay 10 "$work/dashboard.json"; xdotool key Return; settle
mapwin=$(wait_window '^Map .*Dashboard') || fail "no map window"
settle
import -window "$mapwin" "$pictures/map-window.png"

# Tools > Close Map, then the window made larger: the pages take the room,
# the controls keep their places; F8 goes to the first difference of the
# comparison still on.
keys alt+t c
xdotool windowmove "$main" 40 20 windowsize "$main" 700 640; settle
size=$(xwininfo -id "$main" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
[ "$size" = "700x640" ] || fail "the window did not grow: $size"
keys F8
import -window "$main" "$pictures/larger-window.png"

# What the chip and the file hold.
kill -TERM "$sim_pid"; wait "$sim_pid" 2>/dev/null || true
grep -q " 0 writes lost, 0 bytes overflowed, 0 untimed" "$work/sim.out" || fail "the line lost bytes: $(tail -1 "$work/sim.out")"
python3 - "$work" <<'PY' || fail "the chip or the file does not hold the image"
import sys
w = sys.argv[1]
image = bytearray(open(w + "/image.bin", "rb").read())
image[0] = 0x5A
image[1] = 0x77
image[0x1F0:0x1F3] = bytes([0x3C, 0x5A, 0xC3])
dump = open(w + "/dump.bin", "rb").read()
bad = [n for n in range(len(image)) if dump[n] != image[n]]
assert not bad, "chip differs at %s: %s != %s" % (bad[:4], dump[bad[0]:bad[0] + 4].hex(), bytes(image[bad[0]:bad[0] + 4]).hex())
PY
[ -f "$work/saved.hex" ] || fail "no file saved"
"$cli" --chip AT24C04 convert "$work/saved.hex" "$work/saved.bin" || fail "the saved file does not read as Intel HEX"
python3 - "$work" <<'PY' || fail "the saved file differs from the chip as it was then"
import sys
w = sys.argv[1]
saved = open(w + "/saved.bin", "rb").read()
image = bytearray(open(w + "/image.bin", "rb").read())
image[0] = 0x5A
assert saved == bytes(image)
PY
[ "$(tail -c 11 "$work/saved.hex")" = ":00000001FF" ] || fail "the saved file does not end with the end record"

# Exit with an edited page: it is marked in the title and Exit asks first.
# Escape in the question keeps the program and the edit; asked again, Save
# writes the page to its file and the program ends.
click 5 167
xdotool type --delay 80 "e1"; settle
[ "$(xdotool getwindowname "$main")" = "Burnwick *" ] || fail "the edit is not marked in the title: $(xdotool getwindowname "$main")"
keys ctrl+q
question=$(wait_window '^Burnwick$') || fail "Exit asked nothing about the edited page"
xdotool windowfocus "$question"; xdotool key Escape; settle
kill -0 "$app_pid" 2>/dev/null || fail "Escape in the question let the program end"
[ "$(xdotool getwindowname "$main")" = "Burnwick *" ] || fail "Escape in the question dropped the edit"
keys ctrl+q
question=$(wait_window '^Burnwick$') || fail "Exit asked nothing the second time"
xdotool windowfocus "$question"; xdotool key Return
for _ in $(seq 300); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "the program did not end after Save"
rc=0; wait "$app_pid" || rc=$?
[ "$rc" = 0 ] || fail "the program ended with status $rc"
"$cli" --chip AT24C04 convert "$work/saved.hex" "$work/exit-saved.bin" || fail "the file saved at Exit does not read as Intel HEX"
python3 - "$work" <<'PY' || fail "the file saved at Exit does not hold the edited page"
import sys
w = sys.argv[1]
saved = open(w + "/exit-saved.bin", "rb").read()
image = bytearray(open(w + "/image.bin", "rb").read())
image[0] = 0xE1
image[1] = 0x77
image[0x1F0:0x1F3] = bytes([0x3C, 0x5A, 0xC3])
assert saved == bytes(image), "differs at %s" % [n for n in range(len(image)) if saved[n] != image[n]][:4]
PY
echo "read, edit, write, save as Intel HEX, go to and find, Exit with an edit saved, through the real window: ok"
echo "1 passed, 0 failed"
