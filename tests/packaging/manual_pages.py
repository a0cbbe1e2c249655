#!/usr/bin/env python3
"""Keeps the manual pages and the programs' --help from drifting apart.

Usage: manual_pages.py BURNWICK-CLI BURNWICK-GATEWAYSIM PAGEDIR README [OPTIONS-CPP]

Every option and command --help names is in the page, and every option and
command the page describes is one --help names (--help itself aside); the
exit statuses of burnwick-cli are the README's; each page renders without a
warning from groff or man. With OPTIONS-CPP (cli/Options.cpp), --help is held
to the parser in turn: every option and command it takes is named there (the
ways' settings from their rows beside it, ways/*.cpp), an option with a value
as one.
"""
import os
import re
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

from help_words import OPTION, commands as help_commands, option_values

HELP_OPTIONS = {"--help", "-h"}

failures = []


def fail(what):
    failures.append(what)
    print("FAIL: " + what)


def run(*args, env=None):
    return subprocess.run(args, capture_output=True, text=True, env=env)


def render(page):
    """The page as plain text: wide lines, no hyphenation, no overstrikes."""
    r = run("groff", "-man", "-Tascii", "-rLL=250n", "-rHY=0", "-P-cbou", page)
    return r.stdout


def sections(text):
    """Section name -> its lines, headings being the unindented lines."""
    out, name = {}, None
    for line in text.splitlines():
        if line and not line[0].isspace() and line.isupper():
            name = line.strip()
            out[name] = []
        elif name:
            out[name].append(line)
    return out


def tags(lines):
    """The tags of the section's tagged paragraphs (indented less than their text)."""
    return [l.strip() for l in lines if re.match(r"^ {7}\S", l)]


def check_warnings(page):
    name = os.path.basename(page)
    env = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80")
    r = run("groff", "-ww", "-man", "-z", page, env=env)
    if r.returncode or r.stderr:
        fail("%s: groff -ww warns:\n%s" % (name, r.stderr))
    if shutil.which("man"):
        r = run("man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", page, env=env)
        if r.returncode or r.stderr:
            fail("%s: man --warnings warns:\n%s" % (name, r.stderr))


def check_program(program, binary, page, has_commands):
    name = os.path.basename(page)
    r = run(binary, "--help")
    if r.returncode != 0 or not r.stdout:
        fail("%s --help failed" % program)
        return
    help_text = r.stdout
    text = render(page)
    if not text:
        fail("%s does not render" % name)
    parts = sections(text)
    for s in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "EXAMPLES", "SEE ALSO"):
        if s not in parts:
            fail("%s has no %s section" % (name, s))
    options = set(OPTION.findall(help_text))
    if len(options) < 5:
        fail("%s --help names hardly any option: %s" % (program, sorted(options)))
    # Each option has a tagged paragraph of its own under OPTIONS.
    option_tags = set()
    for t in tags(parts.get("OPTIONS", [])):
        option_tags |= set(OPTION.findall(t))
    for o in sorted(options - option_tags):
        fail("%s: --help names %s, the page's OPTIONS do not" % (name, o))
    # ... with the value --help gives it ("--port DEV").
    option_text = "\n".join(tags(parts.get("OPTIONS", [])))
    for o, value in sorted(option_values(help_text).items()):
        if value and o in option_tags and not re.search(r"(?<![\w-])%s %s" % (re.escape(o), re.escape(value)), option_text):
            fail("%s: --help gives %s a value %s, the page's OPTIONS do not" % (name, o, value))
    described = set()
    for s in ("SYNOPSIS", "OPTIONS", "COMMANDS"):
        described |= set(OPTION.findall("\n".join(parts.get(s, []))))
    for o in sorted(described - options - HELP_OPTIONS):
        fail("%s describes %s, which %s --help does not name" % (name, o, program))
    if has_commands:
        commands = set(help_commands(help_text, program))
        if not commands:
            fail("%s --help names no command" % program)
        described = {t.split()[0] for t in tags(parts.get("COMMANDS", []))}
        for c in sorted(commands - described):
            fail("%s: --help names the command %s, the page's COMMANDS do not" % (name, c))
        for c in sorted(described - commands):
            fail("%s describes the command %s, which --help does not name" % (name, c))
    return parts


def paragraphs(lines):
    """The text before the first tag, and tags -> their paragraph's text. A
    tag is short; one shorter than the indent has its text beside it."""
    preamble, out, current, tagging = [], [], None, False
    for line in lines:
        tag = body = None
        if re.match(r"^ {7}\S", line):
            if len(line.strip()) <= 40:
                tag, body = line.strip(), ""
            elif re.match(r"^ {7}\S{1,6} +\S", line) and line[13] == " " and line[14] != " ":
                tag, body = line[7:14].strip(), line[14:].strip()
        if tag is None:
            tagging = False
            (current[1] if current else preamble).append(line.strip())
            continue
        if not (current and tagging):
            current = (set(), [])
            out.append(current)
        current[0].update(OPTION.findall(tag))
        tagging = not body
        if body:
            current[1].append(body)
    join = lambda words: re.sub(r"\s+", " ", " ".join(words))
    return join(preamble), [(t, join(body)) for t, body in out]


COMMAND_LIST = r"((?:[a-z]+(?:, | and | or ))*[a-z]+)"
# Values the parser takes, so that only what an option is for decides.
TRIAL_VALUES = {"--port": "/nonexistent/tty", "--gateway": "ZT-2295", "--chip": "AT24C02", "--address": "0x50",
                "--delay": "0", "--window": "1", "--i2c-khz": "100", "--backup": "backup.bin", "--passes": "2",
                "--map": "edid", "--range": "0:16"}


def check_applicability(cli, parts, help_text):
    """The commands the page says each option is for ("For write and diff:")
    are the ones burnwick-cli takes it with."""
    commands = help_commands(help_text, "burnwick-cli")
    values = option_values(help_text)
    preamble, paras = paragraphs(parts.get("OPTIONS", []))
    said = {}
    m = re.search(r"((?:--[a-z0-9-]+(?:, | and ))+--[a-z0-9-]+) are for " + COMMAND_LIST, preamble)
    if m:
        for o in OPTION.findall(m.group(1)):
            said[o] = set(re.split(r", | and | or ", m.group(2)))
    for options, body in paras:
        m = re.search(r"(?:^|\. )For (every command but )?" + COMMAND_LIST, body)
        if not m:
            continue
        named = set(re.split(r", | and | or ", m.group(2)))
        for o in options:
            said[o] = set(commands) - named if m.group(1) else named
    if len(said) < 10:
        fail("burnwick-cli.1: hardly any option says what it is for (%s)" % sorted(said))
    for o, cmds in said.items():
        for c in sorted(cmds - set(commands)):
            fail("burnwick-cli.1: %s is for %s, which is no command" % (o, c))

    def taken(option, command):
        args = [option] + ([TRIAL_VALUES.get(option, "1")] if values.get(option) else [])
        if option != "--port" and "--port" in said and command in said["--port"]:
            args += ["--port", TRIAL_VALUES["--port"]]
        args += [command] + ["/nonexistent/file%d" % k for k in range(commands[command])]
        r = run(cli, *args)
        return not re.search(r"does not apply to %s: it is for" % command, r.stderr)

    trials = [(o, c) for o in sorted(said) for c in sorted(commands)]
    with ThreadPoolExecutor(8) as pool:
        results = list(pool.map(lambda t: taken(*t), trials))
    actual = {}
    for (o, c), ok in zip(trials, results):
        if ok:
            actual.setdefault(o, set()).add(c)
    for o in sorted(said):
        for c in sorted(said[o] - actual.get(o, set())):
            fail("burnwick-cli.1 says %s is for %s, which refuses it" % (o, c))
        for c in sorted(actual.get(o, set()) - said[o]):
            fail("burnwick-cli takes %s with %s, which burnwick-cli.1 does not say" % (o, c))


def check_parser(options_cpp, help_text):
    """The option and command tables of the parser against --help."""
    source = open(options_cpp, encoding="utf-8").read()
    rows = dict(re.findall(r'\{"(--[a-z0-9-]+)",\s*(true|false)\b', source))
    # The ways' settings are options too, each in its way's row (ways/*.cpp).
    ways = os.path.join(os.path.dirname(options_cpp), "..", "ways")
    for name in sorted(os.listdir(ways)) if os.path.isdir(ways) else []:
        if name.endswith(".cpp"):
            row = open(os.path.join(ways, name), encoding="utf-8").read()
            for option, kind in re.findall(r'\.Option = "(--[a-z0-9-]+)".*?\.What = WaySetting::Kind::(\w+)', row, re.S):
                rows[option] = "false" if kind == "Flag" else "true"
    taken = set(re.findall(r'a == "(-[a-z-]+)"', source))
    command_rows = set(re.findall(r'\{"([a-z]+)",\s*\d+,\s*(?:true|false)\}', source))
    if len(rows) < 5 or len(command_rows) < 5:
        fail("cli/Options.cpp: its option and command tables were not found (%d options, %d commands)"
             % (len(rows), len(command_rows)))
        return
    values = option_values(help_text)
    for o in sorted((set(rows) | taken) - set(OPTION.findall(help_text)) - HELP_OPTIONS):
        fail("burnwick-cli takes %s, which its --help does not name" % o)
    for o, takes in sorted(rows.items()):
        if o in values and (takes == "true") != (values[o] is not None):
            fail("burnwick-cli's %s %s a value, its --help says otherwise" % (o, "takes" if takes == "true" else "takes no"))
    for o in sorted(set(values) - set(rows) - taken - {"--"}):
        fail("burnwick-cli --help lists %s, which the parser does not take" % o)
    commands = set(help_commands(help_text, "burnwick-cli"))
    for c in sorted(command_rows ^ commands):
        fail("the command %s is %s" % (c, "taken, but not in --help" if c in command_rows else "in --help, but not taken"))


def readme_exit_statuses(readme):
    """The first column of the README's exit status table."""
    statuses, inside = set(), False
    for line in open(readme, encoding="utf-8"):
        if re.match(r"^\|\s*exit status\s*\|", line):
            inside = True
        elif inside and re.match(r"^\|\s*\d+\s*\|", line):
            statuses.add(line.split("|")[1].strip())
        elif inside and not line.startswith("|"):
            break
    return statuses


def main():
    cli, sim, pagedir, readme = sys.argv[1:5]
    if len(sys.argv) > 5:
        check_parser(sys.argv[5], run(cli, "--help").stdout)
    pages = {p: os.path.join(pagedir, p) for p in ("burnwick.1", "burnwick-cli.1", "burnwick-gatewaysim.1")}
    for page in pages.values():
        if not os.path.exists(page):
            fail("no page %s" % page)
            continue
        check_warnings(page)

    parts = check_program("burnwick-cli", cli, pages["burnwick-cli.1"], True) or {}
    check_applicability(cli, parts, run(cli, "--help").stdout)
    statuses = readme_exit_statuses(readme)
    if not statuses:
        fail("the README has no exit status table")
    in_page = {t.split()[0] for t in tags(parts.get("EXIT STATUS", []))}
    if statuses != in_page:
        fail("burnwick-cli.1's exit statuses %s are not the README's %s" % (sorted(in_page), sorted(statuses)))
    check_program("burnwick-gatewaysim", sim, pages["burnwick-gatewaysim.1"], False)

    # The window program has no --help; its page says what it reads and keeps.
    window = render(pages["burnwick.1"])
    window_parts = sections(window)
    for s in ("NAME", "SYNOPSIS", "DESCRIPTION", "FILES", "ENVIRONMENT", "EXAMPLES", "SEE ALSO"):
        if s not in window_parts:
            fail("burnwick.1 has no %s section" % s)
    files = "\n".join(window_parts.get("FILES", []))
    for f in ("~/.local/share/Burnwick/backups/", "burnwick_1.jpg", "burnwick_2.jpg", "/usr/share/burnwick/"):
        if f not in files:
            fail("burnwick.1's FILES do not name %s" % f)
    if "LANG" not in "\n".join(window_parts.get("ENVIRONMENT", [])):
        fail("burnwick.1's ENVIRONMENT does not name LANG")

    print("%d failed" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
