#!/usr/bin/env python3
"""Builds strings/fmstrs_data.tsv, the data table behind the FileMaker strings database FMStrs.

FMStrs holds FileMaker Pro's own words by FileMaker's numeric key in eleven languages: the
database-engine words (DBEngineStrings), the script-step names (ScriptStepRows) and the texts of
the Manage Database and Manage Custom Functions dialogs (FMStrings). The program builds the
database from the table this script writes (strings/FMStrsScript.cpp turns it into the populate
script). The table is the source of truth from then on; this script stays for the record and
for a rebuild. The build never runs it.

    tools/gen_fmstrs_data.py [--step-names ../shared/corpus/step-names.tsv] [-o strings/fmstrs_data.tsv]

Where the texts come from:
- Script-step names: the names FileMaker itself wrote on the Step elements of real clipboard
  XML (step-names.tsv, id to name). Where one id was seen under several names, the name of the
  current FileMaker versions wins (STEP_NAME_CHOICE).
- Database-engine words and dialog texts: the words Quillbox shows in its renderers and lists,
  with their English wording (ENGINE_WORDS, FM_STRINGS).
- Other languages: only the words whose FileMaker wording is known for sure (OTHER_LANGUAGES,
  German ones seen in FileMaker's own output). Everywhere else the English text stands in.
- A key whose English text is not known holds the key in decimal digits in every language: that
  is what the readers show for a missing key anyway, and no FileMaker word is made up.
- ScriptStepRows 162 and 186 are NULL in every language.

Table format (UTF-8, tab-separated, first line the column names, one row per table and key):
    table  key  en  de  es  fr  it  ja  ko  nl  pt  sv  zh1
Rows are grouped by table in the order DBEngineStrings, ScriptStepRows, FMStrings and, inside a
table, listed in the key order of the populate script. A value is written with the escapes
\\\\ \\t \\n \\r and \\u00XX for other control characters; \\N alone stands for NULL.
"""

import argparse
import os
import sys

LANGUAGES = ["en", "de", "es", "fr", "it", "ja", "ko", "nl", "pt", "sv", "zh1"]
TABLES = ["DBEngineStrings", "ScriptStepRows", "FMStrings"]


def expand(ranges):
    keys = []
    for part in ranges.split(","):
        part = part.strip()
        if "-" in part:
            first, last = part.split("-")
            keys.extend(range(int(first), int(last) + 1))
        else:
            keys.append(int(part))
    return keys


KEYS = {
    "DBEngineStrings": expand(
        "54, 57, 58, 60, 61, 93, 97, 103, 105, 107, 119, 120, 131-137, 140, 151-153, 155, 156,"
        " 169-173, 179-181, 199-201, 215, 216, 218-222, 226, 227, 234, 235, 247, 249-251, 256,"
        " 257, 282, 283, 290-300, 307-309, 312-338, 362-365, 367-374, 394-401, 408-411, 416, 420,"
        " 427-429, 436-441, 443-449, 452-456, 465, 488, 489, 517-538, 569-572, 589, 607, 609-611,"
        " 624, 625, 630, 799, 917-924, 926-937, 1387-1424, 1426, 1547, 1548, 1550, 1566,"
        " 1625-1637, 1657, 1812-1828, 1830-1834"),
    "ScriptStepRows": expand(
        "1, 4-14, 16-51, 55-57, 60-95, 97-99, 101-109, 111-152, 154-162, 164-169, 172, 174, 173,"
        " 177-182, 185-187"),
    "FMStrings": expand(
        "1, 282-284, 293, 488-490, 868, 869, 871-888, 890, 891, 1132, 1379, 1380, 1488-1490,"
        " 1499-1501, 1835-1844, 1871-1876, 1878-1880, 1898-1904, 3012, 3109"),
}
EXPECTED_KEY_COUNTS = {"DBEngineStrings": 280, "ScriptStepRows": 168, "FMStrings": 67}

# FileMaker's database-engine words in English, by key. Texts keep their blanks exactly
# ("&" is FileMaker's menu mnemonic and is part of the text).
ENGINE_WORDS = {
    54: "<File Missing>",
    57: "<Table Missing>",
    58: "<Field Missing>",
    61: "<Layout Missing>",
    97: "Name",
    103: "[Full Access]",
    119: "Show only related records",
    120: "New window",
    132: "No dialog",
    135: "Automatically open",
    136: "<unknown>",
    137: " from file: ",
    151: "Pause",
    152: "Duration (seconds): ",
    153: "Indefinitely",
    155: "Select/perform",
    156: "Exit after last",
    179: "Send via SMTP Server",
    235: "Match found set",
    247: "Flush cached &join results",
    290: "On",
    291: "On (Hidden)",
    292: "Off",
    297: "View as Form",
    298: "View as List",
    299: "View as Table",
    300: "Cycle",
    307: "Show",
    308: "Hide",
    309: "Toggle",
    313: "Resize to Fit",
    314: "Maximize",
    315: "Minimize",
    316: "Restore",
    317: "Hide",
    318: "Home",
    319: "End",
    320: "Page Up",
    321: "Page Down",
    322: "To Selection",
    326: "copy of current file",
    327: "compacted copy (smaller)",
    328: "clone (no records)",
    337: "Zoom In",
    338: "Zoom Out",
    362: "First",
    363: "Last",
    364: "Previous",
    365: "Next",
    401: "Select",
    408: "Open hidden",
    410: "Flush cached join results",
    411: "Flush cached external data",
    420: "Restore",
    427: "Lock",
    429: "Create email",
    436: "<Current Layout>",
    437: "original layout",
    443: "Current File",
    446: "From table: ",
    447: "Using layout: ",
    523: "UTF-8",
    917: "#[OBSOLETE]  ",
    936: "self-contained copy (single file)",
    1547: "With dialog",
    1548: "Create directories",
    1550: "Parameter",
    1566: "Verify SSL Certificates",
    1625: "Animation",
    1626: "None",
    1627: "Slide in from Left",
    1628: "Slide in from Right",
    1629: "Slide in from Bottom",
    1630: "Slide out to Left",
    1631: "Slide out to Right",
    1632: "Slide out to Bottom",
    1633: "Flip from Left",
    1634: "Flip from Right",
    1635: "Zoom In",
    1636: "Zoom Out",
    1637: "Cross Dissolve",
    1657: "Include Edit Record Toolbar",
    1834: "By name",
}

# FileMaker's placeholder in its messages: curly quotes around U+007F and a digit.
PLACEHOLDER = "\u201c\u007f0\u201d"

# Texts of FileMaker's Manage Database and Manage Custom Functions dialogs, by key.
FM_STRINGS = {
    1: PLACEHOLDER + " is modifying this layout.  You cannot use this layout until "
       + PLACEHOLDER + " is finished.",
    283: "Serial numbers",
    490: "Time of Day",
    868: "Indexed",
    1132: "fields",
    1379: "Function Name",
    1380: "Parameters",
    1871: "Text",
    1898: "Total of ",
    3109: "Type: ",
}

# Step ids that FileMaker has written under several names: the name to keep.
STEP_NAME_CHOICE = {
    89: "# (comment)",
    141: "Set Variable",
}
NULL_STEPS = {162, 186}

# FileMaker's own wording in other languages, where it is known for sure.
OTHER_LANGUAGES = {
    ("DBEngineStrings", 54, "de"): "<Datei nicht vorhanden>",
    ("ScriptStepRows", 1, "de"): "Script ausführen",
    ("ScriptStepRows", 141, "de"): "Variable setzen",
}


def read_step_names(path):
    names = {}
    with open(path, encoding="utf-8") as f:
        header = f.readline().rstrip("\n").split("\t")
        if header[:2] != ["step_id", "step_name"]:
            sys.exit(f"{path}: unexpected header {header}")
        for line in f:
            cells = line.rstrip("\n").split("\t")
            names.setdefault(int(cells[0]), []).append(cells[1])
    return names


def english_step_name(key, names):
    if key in NULL_STEPS:
        return None
    if key in STEP_NAME_CHOICE:
        if STEP_NAME_CHOICE[key] not in names.get(key, []):
            sys.exit(f"step {key}: the chosen name is not among FileMaker's names")
        return STEP_NAME_CHOICE[key]
    seen = names.get(key)
    if not seen:
        return str(key)
    if len(seen) > 1:
        sys.exit(f"step {key} has several names {seen}: choose one in STEP_NAME_CHOICE")
    return seen[0]


def escape(value):
    if value is None:
        return "\\N"
    out = []
    for ch in value:
        if ch == "\\":
            out.append("\\\\")
        elif ch == "\t":
            out.append("\\t")
        elif ch == "\n":
            out.append("\\n")
        elif ch == "\r":
            out.append("\\r")
        elif ord(ch) < 0x20 or ord(ch) == 0x7F:
            out.append("\\u%04X" % ord(ch))
        else:
            out.append(ch)
    return "".join(out)


def build_rows(step_names):
    rows = []
    for table in TABLES:
        keys = KEYS[table]
        if len(keys) != EXPECTED_KEY_COUNTS[table] or len(set(keys)) != len(keys):
            sys.exit(f"{table}: {len(keys)} keys, expected {EXPECTED_KEY_COUNTS[table]} distinct")
        for key in keys:
            if table == "DBEngineStrings":
                english = ENGINE_WORDS.get(key, str(key))
            elif table == "FMStrings":
                english = FM_STRINGS.get(key, str(key))
            else:
                english = english_step_name(key, step_names)
            values = []
            for lang in LANGUAGES:
                values.append(OTHER_LANGUAGES.get((table, key, lang), english))
            rows.append((table, key, values))
    for (table, key, _lang) in OTHER_LANGUAGES:
        if key not in KEYS[table]:
            sys.exit(f"{table} has no key {key}")
    for words, table in ((ENGINE_WORDS, "DBEngineStrings"), (FM_STRINGS, "FMStrings")):
        stray = sorted(set(words) - set(KEYS[table]))
        if stray:
            sys.exit(f"{table} has no keys {stray}")
    return rows


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--step-names", default=os.path.join(root, "..", "shared", "corpus", "step-names.tsv"))
    parser.add_argument("-o", "--output", default=os.path.join(root, "strings", "fmstrs_data.tsv"))
    args = parser.parse_args()

    rows = build_rows(read_step_names(args.step_names))
    with open(args.output, "w", encoding="utf-8", newline="\n") as out:
        out.write("\t".join(["table", "key"] + LANGUAGES) + "\n")
        for table, key, values in rows:
            out.write("\t".join([table, str(key)] + [escape(v) for v in values]) + "\n")
    print(f"{args.output}: {len(rows)} keys, {len(rows) * len(LANGUAGES)} rows")


if __name__ == "__main__":
    main()
