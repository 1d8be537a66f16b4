#!/usr/bin/env python3
"""Generates runtime/strings/OdCodePageTable.cpp: the 45 code page descriptors and the built-in tables that
give the characters of bytes 0x80..0xFF when the platform lacks a code page.

The tables come from Python's codecs, adjusted to the editions before the euro sign as this system
knows them. Run from the repository root:  python3 tools/gen_codepage_tables.py [--out FOLDER]
which writes FOLDER/runtime/strings/OdCodePageTable.cpp (FOLDER is the repository root by default).
"""

import argparse
import codecs
import os
import sys

# id, name, platform code page, table source ("identity", a Python codec, "katakana" or None),
# complete flag, lead-byte ranges.
CODE_PAGES = [
    (0, "undefined", 0, "identity", True, []),
    (1, "ascii", 20127, None, True, []),
    (2, "iso8859_1", 28591, "iso8859_1", True, []),
    (3, "iso8859_2", 28592, "iso8859_2", True, []),
    (4, "iso8859_3", 28593, "iso8859_3", True, []),
    (5, "iso8859_4", 28594, "iso8859_4", True, []),
    (6, "iso8859_5", 28595, "iso8859_5", True, []),
    (7, "iso8859_6", 28596, "iso8859_6", True, []),
    (8, "iso8859_7", 28597, "iso8859_7", True, []),
    (9, "iso8859_8", 28598, "iso8859_8", True, []),
    (10, "iso8859_9", 28599, "iso8859_9", True, []),
    (11, "dos437", 437, "cp437", True, []),
    (12, "dos850", 850, "cp850", True, []),
    (13, "dos852", 852, "cp852", True, []),
    (14, "dos855", 855, "cp855", True, []),
    (15, "dos857", 857, "cp857", True, []),
    (16, "dos860", 860, "cp860", True, []),
    (17, "dos861", 861, "cp861", True, []),
    (18, "dos863", 863, "cp863", True, []),
    (19, "dos864", 864, "cp864", True, []),
    (20, "dos865", 865, "cp865", True, []),
    (21, "dos869", 869, "cp869", True, []),
    (22, "dos932", 932, None, True, []),
    (23, "mac_roman", 10000, "mac_roman", True, []),
    (24, "big5", 10002, None, True, []),
    (25, "ksc5601", 949, None, True, []),
    (26, "johab", 1361, None, True, []),
    (27, "dos866", 866, "cp866", True, []),
    (28, "ansi_1250", 1250, "cp1250", True, []),
    (29, "ansi_1251", 1251, "cp1251", True, []),
    (30, "ansi_1252", 1252, "cp1252", True, []),
    (31, "gb2312", 20936, None, True, []),
    (32, "ansi_1253", 1253, "cp1253", True, []),
    (33, "ansi_1254", 1254, "cp1254", True, []),
    (34, "ansi_1255", 1255, "cp1255", True, []),
    (35, "ansi_1256", 1256, "cp1256", True, []),
    (36, "ansi_1257", 1257, "cp1257", True, []),
    (37, "ansi_874", 874, "cp874", True, []),
    (38, "ansi_932", 932, "katakana", False, [(0x81, 0x9F), (0xE0, 0xFC)]),
    (39, "ansi_936", 936, None, False, [(0x81, 0xFE)]),
    (40, "ansi_949", 949, None, False, [(0x81, 0xFE)]),
    (41, "ansi_950", 950, None, False, [(0x81, 0xFE)]),
    (42, "ansi_1361", 1361, None, True, []),
    (43, "undefined", 0, "identity", True, []),
    (44, "ansi_1258", 1258, None, True, []),
]

# Rows where the older editions differ from Python's codecs: (codec, byte) -> unit.
OVERRIDES = {
    ("cp1252", 0x8D): 0x0164,
    ("cp1252", 0x8F): 0x0179,
    ("cp1252", 0x9E): 0x0000,
    ("cp1250", 0xAC): 0x0000,
    ("iso8859_7", 0xA1): 0x02BD,
    ("iso8859_7", 0xA2): 0x02BC,
    ("iso8859_8", 0xAF): 0x203E,
    ("mac_roman", 0xBD): 0x2126,
    ("mac_roman", 0xDB): 0x00A4,
    ("mac_roman", 0xF0): 0x0000,
}
# The euro sign came later: 0x80 (0x88 in 1251) is empty in the Windows tables.
for codec in ("cp1250", "cp1253", "cp1254", "cp1255", "cp1256", "cp1257", "cp1252", "cp874"):
    OVERRIDES[(codec, 0x80)] = 0x0000
OVERRIDES[("cp1251", 0x88)] = 0x0000
# Positions ISO 8859-7 gained together with the euro sign are unassigned in the older edition.
UNASSIGNED = {("iso8859_7", 0xA4), ("iso8859_7", 0xA5), ("iso8859_7", 0xAA)}
# Unassigned positions of these hold the byte value itself; elsewhere they hold 0.
BYTE_VALUE_WHEN_UNASSIGNED = {"iso8859_3", "iso8859_6", "iso8859_7", "iso8859_8"}


def table_for(source):
    if source == "identity":
        return list(range(0x80, 0x100))
    if source == "katakana":
        out = []
        for b in range(0x80, 0x100):
            out.append(ord(bytes([b]).decode("cp932")) if 0xA1 <= b <= 0xDF else 0)
        return out
    codecs.lookup(source)
    out = []
    for b in range(0x80, 0x100):
        if (source, b) in OVERRIDES:
            out.append(OVERRIDES[(source, b)])
            continue
        unit = None
        if (source, b) not in UNASSIGNED:
            try:
                text = bytes([b]).decode(source)
                if len(text) == 1 and ord(text) <= 0xFFFF:
                    unit = ord(text)
            except UnicodeDecodeError:
                pass
        if unit is None:
            unit = b if source in BYTE_VALUE_WHEN_UNASSIGNED else 0
        out.append(unit)
    return out


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", default=root, help="folder that receives runtime/strings/OdCodePageTable.cpp")
    path = os.path.join(parser.parse_args().out, "runtime", "strings", "OdCodePageTable.cpp")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    lines = [
        "// Generated by tools/gen_codepage_tables.py; do not edit.",
        '#include "runtime/strings/OdCodePage.h"',
        "",
        "namespace {",
        "",
        "constexpr OdChar kNoTable[128] = {};",
        "",
    ]
    names = {}
    for cp_id, name, _, source, _, ranges in CODE_PAGES:
        if source is None:
            continue
        values = table_for(source)
        assert len(values) == 128
        var = "kTable%d" % cp_id
        names[cp_id] = var
        lines.append("constexpr OdChar %s[128] = {" % var)
        for row in range(0, 128, 8):
            lines.append("    " + " ".join("0x%04X," % v for v in values[row:row + 8]))
        lines.append("};")
        lines.append("")
    for cp_id, _, _, _, _, ranges in CODE_PAGES:
        if ranges:
            body = ", ".join("{0x%02X, 0x%02X}" % r for r in ranges)
            lines.append("constexpr OdCodePageLeadRange kLead%d[] = {%s};" % (cp_id, body))
    lines += ["", "}  // namespace", "", "const OdCodePageDesc codePageTable[kCodePageCount] = {"]
    for cp_id, name, win, source, complete, ranges in CODE_PAGES:
        table = names.get(cp_id, "kNoTable")
        lead = ("kLead%d, %d" % (cp_id, len(ranges))) if ranges else "nullptr, 0"
        lines.append('    {%s, %s, %s, %d, u"%s", %d},' %
                     ("true" if complete else "false", table, lead, cp_id, name, win))
    lines.append("};")
    text = "\n".join(lines) + "\n"
    assert [c[0] for c in CODE_PAGES] == list(range(45))
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write(text)
    print("wrote", path, file=sys.stderr)


if __name__ == "__main__":
    main()
