#!/usr/bin/env bash
# Calls the bash completion of burnwick-cli as bash does (COMP_WORDS,
# COMP_CWORD, the function, COMPREPLY) for a table of command lines, and
# holds it to the commands and options burnwick-cli --help names today.
# Usage: completion.sh COMPLETION-FILE BURNWICK-CLI
set -uo pipefail
completion=$(realpath "$1")
cli=$(realpath "$2")
words=$(python3 "$(dirname "$(realpath "$0")")/help_words.py" burnwick-cli "$cli") || { echo "FAIL: burnwick-cli --help"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
touch image.bin image.hex backup.bin
mkdir folder

# shellcheck source=/dev/null
source "$completion"
complete -p burnwick-cli >/dev/null || { echo "FAIL: the file does not register a completion for burnwick-cli"; exit 1; }

passed=0 failed=0
# check EXPECTED WORD...: the last word is the one being completed.
check() {
    local expected=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _burnwick_cli burnwick-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | tr '\n' ' ')
    expected=$(printf '%s\n' $expected | sed '/^$/d' | sort | tr '\n' ' ')
    if [ "$got" = "$expected" ]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAIL: ${COMP_WORDS[*]}|"
        echo "  expected: $expected"
        echo "  got:      $got"
    fi
}

# The serial ports there are on this machine, and nothing else under /dev.
ports=$(ls -d /dev/ttyS* /dev/ttyUSB* /dev/ttyACM* /dev/serial/by-id/* 2>/dev/null)
tty_ports=$(printf '%s\n' $ports | grep '^/dev/tty')

# What --help names, and nothing else: every command, every option.
commands=$(awk '$1 == "command" { print $2 }' <<<"$words")
options=$(awk '$1 == "option" { print $2 }' <<<"$words")
[ "$(wc -w <<<"$commands")" -ge 10 ] || { echo "FAIL: --help names hardly any command: $commands"; exit 1; }
check "$commands"                                     "$cli" ''
check "$options"                                      "$cli" -
# An option's value is not the command, and a flag takes none.
while read -r kind option takes; do
    [ "$kind" = option ] && [ "$option" != -- ] || continue
    case $takes in
        value) check "$commands" "$cli" "$option" x '' ;;
        flag)  check "backup.bin folder image.bin image.hex" "$cli" "$option" read '' ;;
    esac
done <<<"$words"
# Files where the command takes them, nothing where it takes none.
while read -r kind command takes; do
    [ "$kind" = command ] || continue
    case $takes in
        files) check "backup.bin folder image.bin image.hex" "$cli" "$command" '' ;;
        none)  check ""                                      "$cli" "$command" '' ;;
        sub\ *) check "${takes#sub }"                         "$cli" "$command" ''
               for sub in ${takes#sub }; do
                   check "backup.bin folder image.bin image.hex" "$cli" "$command" "$sub" ''
               done ;;
    esac
done <<<"$words"
check "read"                                          "$cli" re
check "check chips convert"                           "$cli" c
check "--pad --passes --port"                         "$cli" --p
check "--no-verify"                                   "$cli" --no
check "--at-image"                                    "$cli" write --at
check "AT24C01A AT24C02 AT24C04 AT24C08A"             "$cli" --chip AT24C0
check "24E16 24E16/25E16"                             "$cli" --chip 24E
# The other makers' names too, from the second column of chips.
check "CAT24C01 CAT24C02 CAT24C04 CAT24C08"           "$cli" --chip CAT24C0
check "FM24CL04B FM24CL16B FM24CL64B"                 "$cli" --chip FM24CL
check "SDA2516 SDA2526 SDA2546 SDA2586 SDA3526"       "$cli" --chip SDA
check "ZT-2271 ZT-2295"                               "$cli" --gateway ''
check "ZT-2271"                                       "$cli" --gateway ZT-227
check "$ports"                                        "$cli" --port ''
check "$tty_ports"                                    "$cli" --port /dev/tty
check ""                                              "$cli" --delay ''
check ""                                              "$cli" --window ''
check "20 100 400 750"                                "$cli" --i2c-khz ''
check "400"                                           "$cli" --i2c-khz 4
check "--i2c-khz"                                     "$cli" --i2
check ""                                              "$cli" --passes ''
check ""                                              "$cli" --range ''
# Option values are not the command.
check "$commands"                                    "$cli" --port COM1 --chip AT24C02 ''
check "$commands"                                    "$cli" --backup read ''
# bash splits START:LENGTH at the colon: three words, none of them a command.
check ""                                              "$cli" --range 0040 : ''
check "$commands"                                    "$cli" --range 0040 : 16 ''
check "image.bin image.hex"                           "$cli" --range 0040-004F read im
# Files where a file goes.
check "backup.bin folder image.bin image.hex"         "$cli" --chip AT24C02 write ''
check "image.bin image.hex"                           "$cli" convert image.hex im
check "image.bin image.hex"                           "$cli" sum image.bin im
check "backup.bin"                                    "$cli" write --backup b
# A map by the names maps gives, or a file.
check "$("$cli" maps | awk '$1 ~ /^edid/ { print $1 }')" "$cli" --map edid
check "image.bin image.hex"                           "$cli" --map im
check ""                                              "$cli" chips ''
# After -- every word is a file name or the command, never an option.
check "$commands"                                    "$cli" -- ''
check ""                                              "$cli" read -- --p
# Called by its name, it asks the burnwick-cli on PATH for the chips.
PATH="$(dirname "$cli"):$PATH" check "AT24C512"       burnwick-cli --chip AT24C51

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
