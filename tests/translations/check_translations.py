#!/usr/bin/env python3
"""Every text the window translates has its translations, finished.

Usage: check_translations.py SOURCE-DIR

The window's texts are written in Russian (they stand so on a Russian
system) and marked with QT_TRANSLATE_NOOP; each has its English in
translations/burnwick_en.ts, and a text with a count (%n) its Russian forms
in translations/burnwick_ru.ts as well. A text written in English (a tr() of
an English text) needs its Russian there, but for a box's title (a Title...
of base/Texts.h, named as its command is in the English menus). The forms'
texts (.ui) are English, as the menus and buttons are; one translated there
is held to the rest of these rules. No entry is unfinished, empty,
without the placeholders of its source, or left over from a text the code no
longer has; no Russian text in the code escapes the marking.
"""
import os
import re
import sys
import xml.etree.ElementTree as ET

titles, forms = set(), set()
FOLDERS = ("app", "base", "view", "maps", "files", "transfer", "link", "chips", "cli")
CYRILLIC = re.compile("[\u0400-\u04ff]")
PLACEHOLDER = re.compile(r"%(?:n|\d+)")
# File errors the program has always shown in English, on a Russian system
# too. A new text is written in Russian (or translated).
KEPT_IN_ENGLISH = {("Texts", t) for t in ("Cannot open file %1", "Cannot create file %1", "Cannot write file %1")}
FORMS = {"burnwick_en.ts": 2, "burnwick_ru.ts": 3}

TOKEN = re.compile(r'//[^\n]*|/\*.*?\*/|R"([^(\s]*)\((.*?)\)\1"|"((?:[^"\\\n]|\\.)*)"|\'(?:[^\'\\\n]|\\.)*\'', re.S)
MARKED = re.compile(r'(?:\b(Title\w*)\s*=\s*)?\b(?:QT_TRANSLATE_(?:N_)?NOOP|translate)\(\s*"(\w+)"\s*,\s*((?:"(?:[^"\\\n]|\\.)*"\s*)+)')
TR = re.compile(r'\btr\(\s*((?:"(?:[^"\\\n]|\\.)*"\s*)+)[,)]')

failures = []


def fail(what):
    failures.append(what)
    print("FAIL: " + what)


def unescape(literals):
    text = "".join(re.findall(r'"((?:[^"\\\n]|\\.)*)"', literals))
    return re.sub(r"\\(.)", lambda m: {"n": "\n", "t": "\t"}.get(m.group(1), m.group(1)), text)


def blank_comments(source):
    """The source with its comments turned to spaces (offsets kept), and its
    string literals as (offset, text)."""
    out, literals, last = [], [], 0
    for m in TOKEN.finditer(source):
        out.append(source[last:m.start()])
        token = m.group(0)
        if token.startswith("/"):
            out.append(re.sub(r"[^\n]", " ", token))
        else:
            out.append(token)
            literals.append((m.start(), m.group(2) if m.group(2) is not None else (m.group(3) or "")))
        last = m.end()
    out.append(source[last:])
    return "".join(out), literals


def texts_in_code(root):
    """(context, text) -> where; English tr() texts -> where; and the Russian
    literals no marking takes. Fills titles and forms on the way."""
    marked, english, loose = {}, {}, []
    for folder in FOLDERS:
        for dirpath, _, files in os.walk(os.path.join(root, folder)):
            for f in sorted(files):
                if f.endswith(".ui"):
                    forms.update(form_texts(os.path.join(dirpath, f)))
    for folder in FOLDERS:
        for dirpath, _, files in os.walk(os.path.join(root, folder)):
            for f in sorted(files):
                if not f.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(dirpath, f)
                where = os.path.relpath(path, root)
                code, literals = blank_comments(open(path, encoding="utf-8").read())
                spans = []
                for m in MARKED.finditer(code):
                    key = (m.group(2), unescape(m.group(3)))
                    marked.setdefault(key, where)
                    if m.group(1):
                        titles.add(key)
                    spans.append(m.span())
                for m in TR.finditer(code):
                    english.setdefault(unescape(m.group(1)), where)
                    spans.append(m.span())
                for at, text in literals:
                    if CYRILLIC.search(text) and not any(a <= at < b for a, b in spans):
                        loose.append("%s:%d" % (where, code.count("\n", 0, at) + 1))
    return marked, english, loose


def form_texts(path):
    """(class, text) of each string a form's generated code translates."""
    root = ET.parse(path).getroot()
    context = root.findtext("class")
    return {(context, e.text) for e in root.iter("string") if e.text and e.get("notr") != "true"}


def entries(path):
    """(context, source) -> (numerus, type, [forms])."""
    out = {}
    for context in ET.parse(path).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            translation = message.find("translation")
            numerus = message.get("numerus") == "yes"
            forms = [f.text or "" for f in translation.iter("numerusform")] if numerus else [translation.text or ""]
            out[(name, message.findtext("source"))] = (numerus, translation.get("type"), forms)
    return out


def check_entries(name, table):
    for (context, source), (numerus, kind, forms) in sorted(table.items()):
        what = "%s: %s %r" % (name, context, source[:60])
        if kind:
            fail("%s is %s" % (what, kind))
        if numerus != ("%n" in source):
            fail("%s: %s" % (what, "counted, without %n" if numerus else "has %n but no forms of a count"))
        if numerus and len(forms) != FORMS[name]:
            fail("%s: %d forms of a count, not %d" % (what, len(forms), FORMS[name]))
        wanted = set(PLACEHOLDER.findall(source))
        for form in forms:
            if not form.strip():
                fail("%s: an empty translation" % what)
            elif set(PLACEHOLDER.findall(form)) != wanted:
                fail("%s: %r lacks or adds to %s" % (what, form[:60], " ".join(sorted(wanted))))


def main():
    root = sys.argv[1]
    marked, english, loose = texts_in_code(root)
    if len(marked) < 50:
        fail("hardly any marked text found (%d): is the marking still QT_TRANSLATE_NOOP?" % len(marked))
    for where in loose:
        fail("%s: a Russian text that goes through no translation (QT_TRANSLATE_NOOP, base/Texts.h)" % where)
    tables = {}
    for name in FORMS:
        tables[name] = entries(os.path.join(root, "translations", name))
        check_entries(name, tables[name])
    en, ru = tables["burnwick_en.ts"], tables["burnwick_ru.ts"]
    for key, where in sorted(marked.items()):
        context, text = key
        if CYRILLIC.search(text) and key not in en:
            fail("%s: %s %r has no English in burnwick_en.ts" % (where, context, text[:60]))
        if not CYRILLIC.search(text) and key not in KEPT_IN_ENGLISH | titles and key not in ru:
            fail("%s: %s %r is written in English and has no Russian in burnwick_ru.ts" % (where, context, text[:60]))
        if "%n" in text and key not in ru:
            fail("%s: %s %r has a count and no Russian forms in burnwick_ru.ts" % (where, context, text[:60]))
    # tr() takes the class for its context, which this scan does not know.
    ru_sources = {source for _, source in ru}
    for text, where in sorted(english.items()):
        if not CYRILLIC.search(text) and text not in ru_sources:
            fail("%s: tr(%r) has no Russian in burnwick_ru.ts" % (where, text[:60]))
    in_code = set(marked) | {s for s in english}
    for name, table in tables.items():
        for context, source in sorted(table):
            if (context, source) not in set(marked) | forms and source not in english:
                fail("%s: %s %r is no longer in the code" % (name, context, source[:60]))
    print("%d texts, %d failed" % (len(in_code), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
