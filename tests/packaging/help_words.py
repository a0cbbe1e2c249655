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


def is_sub(words):
    """Whether the usage line's words are a command, a sub-command and its operands."""
    return len(words) > 2 and all(re.fullmatch(r"[a-z]+", w) for w in words[:2]) and re.fullmatch(r"[A-Z]+(\.\.\.)?", words[2])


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
            # A sub-command ("batch check JOB") is an operand of its command.
            sub = 1 if is_sub(words) else 0
            out[words[0]] = sub + len(list(takewhile(lambda w: re.fullmatch(r"[A-Z]+(\.\.\.)?", w), words[1 + sub:])))
    return out


def subcommands(text, program):
    """Command -> the sub-commands its usage lines give ("batch check JOB")."""
    out = {}
    for line in text.splitlines():
        line = line.strip()
        if not line.startswith(program + " "):
            continue
        words = re.sub(r"\[[^\]]*\]", " ", line[len(program):]).split()
        if is_sub(words):
            out.setdefault(words[0], []).append(words[1])
    return out


def main():
    program, binary = sys.argv[1:3]
    text = help_text(binary)
    if not text:
        print("%s --help failed" % program, file=sys.stderr)
        return 1
    subs = subcommands(text, program)
    for c, operands in sorted(commands(text, program).items()):
        if c in subs:
            print("command %s sub %s" % (c, " ".join(sorted(subs[c]))))
        else:
            print("command %s %s" % (c, "files" if operands else "none"))
    values = option_values(text)
    for o in sorted(options(text)):
        print("option %s %s" % (o, "value" if values.get(o) else "flag"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
