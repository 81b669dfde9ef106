#!/usr/bin/env python3
"""Builds strings/loc_table.tsv, the table of every loc constant and its English default.

The table was extracted once from the design documents that list the loc modules, so that no
text had to be retyped by hand (a retyped text loses a trailing blank or turns "..." into "…").
The table is the source of truth from then on; this script stays for the record and for a
re-extraction. The build never runs it.

    tools/gen_loc.py DOC.md [DOC.md ...] -o strings/loc_table.tsv

Each document is read once. Only the sections whose titles are in WANTED_SECTIONS are read.
Inside them a module is either a bullet list

    `locMenu`:

    - `kFileClose`: "&Close"
    - `kCommandBackSpaceShortCut`: the empty text

or a table under a line "Constants of `locX` ...", one row per constant:

    | `kSQLErrorString` | "SQL Error" | none | ... |

A quoted default runs from its first double quote to the quote that ends the line or that is
followed by " (" and a remark; quotes inside the text belong to it. Remarks such as "(ends in a
blank)" are checked against the text. Constants that the documents describe instead of quoting
(the About text's credits, the two web addresses) take the texts in OUR_TEXTS and are marked
"ours" in the origin column.

Table format (UTF-8, one row per constant, tab-separated, first line the column names):
    module  constant  english  origin  note
english and note escape backslash, tab, line feed and carriage return as \\ \t \n \r.
origin is "given" (quoted by the documents) or "ours" (composed here).
"""

import argparse
import re
import sys

WANTED_SECTIONS = [
    "Localised strings: lookup, menus, toolbar, about, application and list texts",
    "Localised strings: preferences, browser, clip and history texts",
    "Localised strings: viewer, find/replace, notifications, plug-in bridge, installer and occurrence selector",
    "Messages of the data-source and application base classes",
]

HEADING = re.compile(r"^# [^:]*: (?P<title>.+?)\s*$")
MODULE_LIST_HEADER = re.compile(r"^`(?P<module>loc[A-Za-z]+)`:\s*$")
MODULE_TABLE_HEADER = re.compile(r"^Constants of `(?P<module>loc[A-Za-z]+)`")
BULLET = re.compile(r"^- `(?P<name>[kK][A-Za-z0-9_]*)`: (?P<rest>.*)$")
TABLE_ROW = re.compile(r"^\| `(?P<name>[kK][A-Za-z0-9_]*)` \| (?P<rest>.*)$")
SAME_AS = re.compile(r"^the same English text as `(?P<name>[kK][A-Za-z0-9_]*)`$")
ABOUT_FIRST_SENTENCE = re.compile(r'The first paragraph is the sentence "(?P<s>[^"]+)"')

# The About window's credits: the documents fix the first sentence and the order of the
# paragraphs (coding, Japanese translation, Spanish translation, code editor control with its
# licence line, icons; the development tool; the rights and trademark notices) and leave the
# lines themselves to us.
ABOUT_CREDITS = "\n\n".join([
    "Coding:\nOrvenna",
    "Japanese translation:\nOrvenna localisation team",
    "Spanish translation:\nOrvenna localisation team",
    "Code editor control:\nQuillbox code editor by Orvenna\nDistributed under the licence of Quillbox.",
    "Icons:\nOrvenna",
    "Developed with Qt 6 and C++20.",
    "Copyright \u00a9 Orvenna. All rights reserved.",
    "FileMaker is a trademark of Claris International Inc., registered in the U.S. and other "
    "countries. Other names may be trademarks of their respective owners.",
])

# Texts that the documents describe instead of quoting: (module, constant) -> (text, note).
# A value of None for the text means "computed from the document" (see about_text()).
OUR_TEXTS = {
    ("locAbout", "kText"): (None, "About window body: the first sentence as given, credits ours"),
    ("locQBApp", "kFeedbackURL"): ("https://www.orvenna.com/quillbox/support/discussions",
                                   "support discussion page, opened by the feedback command; address ours"),
    ("locQBApp", "kHelpURL"): ("https://www.orvenna.com/quillbox/wiki/Quillbox_6_Help",
                               "online help wiki page, opened by the help command; address ours"),
}


class ExtractError(Exception):
    pass


def split_quoted(rest):
    """Splits '"text" (remark)' into (text, remark); returns None when rest is not quoted."""
    if not rest.startswith('"'):
        return None
    end = rest.find('" (', 1)
    if end >= 0:
        remark = rest[end + 3:]
        return rest[1:end], remark[:-1] if remark.endswith(")") else remark
    if len(rest) >= 2 and rest.endswith('"'):
        return rest[1:-1], ""
    raise ExtractError("unterminated quoted text: " + rest)


def check_remark(module, name, text, remark):
    """Holds the text to what the remark beside it says about it."""
    r = remark.lower()
    problems = []
    if ("ends in a blank" in r or "ends with a blank" in r) and not text.endswith(" "):
        problems.append("should end with a blank")
    if "begins with a blank" in r and not text.startswith(" "):
        problems.append("should begin with a blank")
    if "a blank before the ellipsis" in r and " \u2026" not in text:
        problems.append("should have a blank before the ellipsis")
    if "u+00bb" in r and text.count("\u00bb") != 2:
        problems.append("should hold two U+00BB")
    if "no full stop" in r and text.endswith("."):
        problems.append("should not end with a full stop")
    if problems:
        raise ExtractError(f"{module}.{name} {text!r}: " + ", ".join(problems))


def read_sections(paths):
    """Yields (title, lines) of every wanted section of the documents."""
    for path in paths:
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        title, body = None, []
        for line in lines + ["# end: end"]:
            m = HEADING.match(line)
            if m:
                if title in WANTED_SECTIONS:
                    yield title, body
                title, body = m.group("title"), []
            else:
                body.append(line)


def parse_rest(module, name, rest, is_table):
    """Returns (text or None, note, reference or None) for one constant's description."""
    if is_table:
        cells = [c.strip() for c in rest.rstrip().rstrip("|").split(" | ")]
        rest, others = cells[0], cells[1:]
    else:
        others = []
    quoted = split_quoted(rest)
    if quoted is not None:
        text, remark = quoted
        check_remark(module, name, text, remark)
        notes = [remark] if remark else []
        if is_table and others and others[0] != "none":
            notes.append("placeholder " + others[0])
        return text, "; ".join(notes), None
    if rest == "the empty text":
        return "", "empty in English", None
    m = SAME_AS.match(rest)
    if m:
        notes = [f"same English text as {m.group('name')}"]
        if is_table and others and others[0] != "none":
            notes.append("placeholder " + others[0])
        return None, "; ".join(notes), m.group("name")
    return None, rest, None


def extract(paths):
    rows = {}      # (module, name) -> dict
    order = []
    about_sentence = None
    report = []
    for title, body in read_sections(paths):
        module, is_table = None, False
        for line in body:
            m = ABOUT_FIRST_SENTENCE.search(line)
            if m:
                about_sentence = m.group("s")
            h = MODULE_LIST_HEADER.match(line) or MODULE_TABLE_HEADER.match(line)
            if h:
                module, is_table = h.group("module"), bool(MODULE_TABLE_HEADER.match(line))
                continue
            if module is None:
                continue
            b = (TABLE_ROW if is_table else BULLET).match(line)
            if not b:
                if line.strip() == "" or (is_table and line.startswith("|")):
                    continue
                module = None  # a paragraph ends the module's list
                continue
            name = b.group("name")
            text, note, ref = parse_rest(module, name, b.group("rest"), is_table)
            key = (module, name)
            row = {"module": module, "name": name, "text": text, "note": note, "ref": ref,
                   "origin": "given", "section": title}
            if key in rows:
                old = rows[key]
                if old["text"] == text and old["ref"] == ref:
                    report.append(f"{module}.{name}: listed twice with the same text; kept once")
                    continue
                raise ExtractError(f"{module}.{name}: listed twice with different texts "
                                   f"({old['text']!r} in '{old['section']}', {text!r} in '{title}')")
            rows[key] = row
            order.append(key)

    for key in order:
        row = rows[key]
        if row["ref"] is not None:
            target = rows.get((row["module"], row["ref"]))
            if target is None or target["text"] is None:
                raise ExtractError(f"{key}: refers to unknown {row['ref']}")
            row["text"] = target["text"]
        elif row["text"] is None:
            if key not in OUR_TEXTS:
                raise ExtractError(f"{key}: described but not quoted, and no text of ours: {row['note']}")
            text, note = OUR_TEXTS[key]
            if key == ("locAbout", "kText"):
                if not about_sentence:
                    raise ExtractError("the About text's first sentence was not found")
                text = about_sentence + "\n\n" + ABOUT_CREDITS
            row["text"], row["note"], row["origin"] = text, note, "ours"
    unused = set(OUR_TEXTS) - set(order)
    if unused:
        raise ExtractError(f"texts of ours for constants that were not found: {sorted(unused)}")
    return [rows[k] for k in order], report


def escape(text):
    return (text.replace("\\", "\\\\").replace("\t", "\\t")
            .replace("\n", "\\n").replace("\r", "\\r"))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("documents", nargs="+")
    ap.add_argument("-o", "--output", required=True)
    args = ap.parse_args()
    try:
        rows, report = extract(args.documents)
    except ExtractError as e:
        print("gen_loc: " + str(e), file=sys.stderr)
        return 1
    with open(args.output, "w", encoding="utf-8", newline="\n") as out:
        out.write("module\tconstant\tenglish\torigin\tnote\n")
        for r in rows:
            out.write("\t".join([r["module"], r["name"], escape(r["text"]), r["origin"],
                                 escape(r["note"])]) + "\n")
    modules = []
    for r in rows:
        if r["module"] not in modules:
            modules.append(r["module"])
    print(f"gen_loc: {len(rows)} constants in {len(modules)} modules -> {args.output}")
    for m in modules:
        print(f"  {m}: {sum(1 for r in rows if r['module'] == m)}")
    for line in report:
        print("  note: " + line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
