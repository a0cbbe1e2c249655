#!/usr/bin/env bash
# Runs the README's "First five minutes" commands exactly as they stand there,
# with the built programs on PATH, in a folder of its own: the README cannot
# promise a path that does not work.
# Usage: first_five_minutes.sh README PROGRAM-FOLDER...
set -u
readme=$(realpath "$1")
shift
path=
for dir in "$@"; do path="$path$(realpath "$dir"):"; done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The fenced block after the marker line, without its fences.
awk '/<!-- first-five-minutes -->/ { marked = 1; next }
     marked && /^```/ { if (inside) exit; inside = 1; next }
     inside { print }' "$readme" > "$work/commands.sh"
if ! [ -s "$work/commands.sh" ]; then
  echo "the README has no block after <!-- first-five-minutes -->"
  exit 1
fi
echo "--- the README's commands:"
cat "$work/commands.sh"
echo "---"
mkdir "$work/home" "$work/tmp"
# As a user pastes them: each command runs, the first that fails ends it.
# Whatever they left running in the background (the simulator, when a
# command fails before it is stopped) ends with them.
{ echo 'trap '"'"'kill $(jobs -p) 2>/dev/null || true'"'"' EXIT'; cat "$work/commands.sh"; } > "$work/run.sh"
(cd "$work/home" && PATH="$path$PATH" TMPDIR="$work/tmp" bash -e "$work/run.sh")
status=$?
echo "exit status $status"
exit $status
