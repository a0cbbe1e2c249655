#!/usr/bin/env python3
"""The commands and options a program's --help names, read from the text
itself, so that the manual pages and the completion are held to whatever
--help says today.

Usage: help_words.py PROGRAM BINARY
prints one line a word: "command NAME files" or "command NAME none" (whether
the usage line gives it operands), "option NAME value" or "option NAME flag".
"""
import re
import subprocess
import sys
from itertools import takewhile

OPTION = re.compile(r"(?<![\w-])(--(?:[a-z][a-z0-9-]*)?|-h)(?![\w-])")
# An option's own line in the list of options: "  --port DEV   serial port".
OPTION_LINE = re.compile(r"^ {2}(--[a-z0-9-]*)(?: ([A-Z][A-Z0-9_:-]*))?(?: |$)")


def help_text(binary):
    r = subprocess.run([binary, "--help"], capture_output=True, text=True)
    return r.stdout if r.returncode == 0 else ""


def options(text):
    """Every option the text names: those of its list and those of its usage lines."""
    return set(OPTION.findall(text))


def option_values(text):
    """Option -> the name of its value as the list gives it, or None for a flag."""
    out = {}
    for line in text.splitlines():
        m = OPTION_LINE.match(line)
        if m:
            out[m.group(1)] = m.group(2)
    return out


def commands(text, program):
    """Command -> how many operands it takes (FILE... as one), from the usage
    lines: the first plain word after the options."""
    out = {}
    for line in text.splitlines():
        line = line.strip()
        if not line.startswith(program + " "):
            continue
        words = re.sub(r"\[[^\]]*\]", " ", line[len(program):]).split()
        # Options the command needs stand before it ("--map MAP check FILE").
        while len(words) > 1 and words[0].startswith("--") and re.fullmatch(r"[A-Z]+", words[1]):
            words = words[2:]
        if words and re.fullmatch(r"[a-z]+", words[0]):
            out[words[0]] = len(list(takewhile(lambda w: re.fullmatch(r"[A-Z]+(\.\.\.)?", w), words[1:])))
    return out


def main():
    program, binary = sys.argv[1:3]
    text = help_text(binary)
    if not text:
        print("%s --help failed" % program, file=sys.stderr)
        return 1
    for c, operands in sorted(commands(text, program).items()):
        print("command %s %s" % (c, "files" if operands else "none"))
    values = option_values(text)
    for o in sorted(options(text)):
        print("option %s %s" % (o, "value" if values.get(o) else "flag"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
