#!/usr/bin/env python3
"""Checks which part of the code may include which.

The core (base, chips, link, transfer, files, maps, batch, ways) has no widgets and knows
nothing of the window: it includes no Qt Widgets or Qt Gui header and
nothing from view/ or app/. The command line (cli) includes nothing from
view/ or app/. No two folders include each other, directly or round a
longer circle. Prints every breach and exits 1 if there is one.
"""
import glob
import os
import re
import sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
FOLDERS = ["base", "chips", "link", "transfer", "files", "maps", "view", "app", "cli", "sim", "batch", "ways"]
CORE = ["base", "chips", "link", "transfer", "files", "maps", "batch", "ways"]
NOT_IN_CORE = ["view", "app"]
NOT_IN_CLI = ["view", "app"]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def widget_headers():
    """The names of Qt Widgets' and Qt Gui's headers, as this machine's Qt has them."""
    names = set()
    for module in ("QtWidgets", "QtGui"):
        dirs = glob.glob(f"/usr/include/*/qt6/{module}") + glob.glob(f"/usr/include/qt6/{module}")
        for d in dirs:
            names.update(n for n in os.listdir(d) if not n.endswith(".h") or n.startswith("q"))
        names.add(module)
    if len(names) < 100:
        sys.exit("check_layers: Qt Widgets' headers not found; is qt6-base-dev installed?")
    return names


def sources(folder):
    for dirpath, _, files in os.walk(os.path.join(ROOT, folder)):
        for f in files:
            if f.endswith((".h", ".cpp")):
                yield os.path.join(dirpath, f)


def main():
    widgets = widget_headers()
    breaches = []
    edges = {f: set() for f in FOLDERS}
    for folder in FOLDERS:
        for path in sources(folder):
            rel = os.path.relpath(path, ROOT)
            with open(path, encoding="utf-8", errors="replace") as fh:
                for number, line in enumerate(fh, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    kind, name = m.groups()
                    top = name.split("/")[0]
                    if kind == '"' and top in FOLDERS and top != folder:
                        edges[folder].add(top)
                        if folder in CORE and top in NOT_IN_CORE:
                            breaches.append(f"{rel}:{number}: the core includes {name}")
                        if folder == "cli" and top in NOT_IN_CLI:
                            breaches.append(f"{rel}:{number}: the command line includes {name}")
                    if kind == "<" and folder in CORE:
                        base = name.split("/")[-1]
                        if top in ("QtWidgets", "QtGui") or (base in widgets and top not in ("QtCore", "QtSerialPort")):
                            breaches.append(f"{rel}:{number}: the core includes the widget header {name}")
    # Circles between folders.
    state = {}
    stack = []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for nxt in sorted(edges[node]):
            if state.get(nxt) == "open":
                circle = stack[stack.index(nxt):] + [nxt]
                breaches.append("folders include each other: " + " -> ".join(circle))
            elif nxt not in state:
                visit(nxt)
        stack.pop()
        state[node] = "done"

    for f in FOLDERS:
        if f not in state:
            visit(f)
    for b in breaches:
        print(b)
    print(f"check_layers: {len(breaches)} breaches" if breaches else "check_layers: the layers hold")
    return 1 if breaches else 0


if __name__ == "__main__":
    sys.exit(main())
