#!/usr/bin/env python3
"""Every relative link of README.md and of the pages under docs/ points at a
file or folder of the checkout, and a link to a heading (page.md#heading)
at a heading that page has, as GitHub names its anchors. The README stays
a README: at most 300 lines, the rest in the manual.

Usage: check_links.py CHECKOUT
"""
import glob
import os
import re
import sys

README_LINES = 300
LINK = re.compile(r"!?\[[^\]]*\]\(([^()\s]+)\)")
CODE_SPAN = re.compile(r"`[^`]*`")


def prose(path):
    """The page's text outside fenced blocks and code spans, which are blanked
    to spaces (a code span may run over a line's end), so that offsets keep
    their line numbers."""
    text, inside = [], False
    for line in open(path, encoding="utf-8"):
        fence = line.lstrip().startswith("```")
        if fence:
            inside = not inside
        text.append("\n" if fence or inside else line)
    return CODE_SPAN.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), "".join(text))


def anchors(path):
    """The anchors GitHub gives the headings of a page: lower case, spaces to
    hyphens, punctuation dropped, a repeated one numbered."""
    seen, names = {}, set()
    for m in re.finditer(r"^#{1,6}[ \t]+(.*?)[ \t]*#*[ \t]*$", prose(path), re.M):
        slug = re.sub(r"[^\w\- ]", "", m.group(1).lower()).replace(" ", "-")
        n = seen.get(slug, 0)
        seen[slug] = n + 1
        names.add(slug if n == 0 else "%s-%d" % (slug, n))
    return names


def main():
    root = os.path.realpath(sys.argv[1])
    pages = [os.path.join(root, "README.md")] + sorted(glob.glob(os.path.join(root, "docs", "**", "*.md"), recursive=True))
    failures = []
    for page in pages:
        shown = os.path.relpath(page, root)
        text = prose(page)
        for link in LINK.finditer(text):
            target, number = link.group(1), text.count("\n", 0, link.start(1)) + 1
            if re.match(r"^[a-z][a-z0-9+.-]*:", target):
                continue  # a web address or mail: not the checkout's
            path, _, anchor = target.partition("#")
            full = os.path.normpath(os.path.join(os.path.dirname(page), path)) if path else page
            if not full.startswith(root + os.sep) and full != root:
                failures.append("%s:%d: %s leaves the checkout" % (shown, number, target))
            elif not os.path.exists(full):
                failures.append("%s:%d: %s: no such file" % (shown, number, target))
            elif anchor and full.endswith(".md") and anchor not in anchors(full):
                failures.append("%s:%d: %s: %s has no such heading" % (shown, number, target, os.path.relpath(full, root)))
    lines = sum(1 for _ in open(pages[0], encoding="utf-8"))
    if lines > README_LINES:
        failures.append("README.md has %d lines, more than %d: move the detail into docs/manual/" % (lines, README_LINES))
    for f in failures:
        print(f)
    print("%d pages, %s" % (len(pages), "%d failures" % len(failures) if failures else "every link resolves"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
