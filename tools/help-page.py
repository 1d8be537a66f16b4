#!/usr/bin/env python3
"""Makes the wizard's help page (rastova.html) from the README's sections on running, installing and
the settings file: README.md in, one self-contained HTML page out."""

import html
import re
import sys

SECTIONS = ("Run", "Install", "The settings file")


def inline(text):
    out = []
    for i, part in enumerate(re.split(r"(`[^`]*`)", text)):
        if i % 2:
            out.append("<code>" + html.escape(part[1:-1]) + "</code>")
        else:
            out.append(html.escape(part))
    return "".join(out)


def sections(lines):
    """The wanted level-2 sections, each a list of lines, in README order."""
    chosen, current = [], None
    for line in lines:
        if line.startswith("## "):
            current = [] if line[3:].strip() in SECTIONS else None
            if current is not None:
                chosen.append((line[3:].strip(), current))
            continue
        if line.startswith("# "):
            current = None
            continue
        if current is not None:
            current.append(line)
    return chosen


def body(lines):
    out, paragraph, table, code = [], [], [], None

    def flush():
        if paragraph:
            out.append("<p>" + inline(" ".join(paragraph)) + "</p>")
            paragraph.clear()
        if table:
            rows = [r for r in table if not re.fullmatch(r"\|[-| :]+\|", r)]
            out.append("<table>")
            for n, row in enumerate(rows):
                cells = [c.strip() for c in row.strip().strip("|").split("|")]
                tag = "th" if n == 0 else "td"
                out.append("<tr>" + "".join(f"<{tag}>{inline(c)}</{tag}>" for c in cells) + "</tr>")
            out.append("</table>")
            table.clear()

    for line in lines:
        if code is not None:
            if line.startswith("```"):
                out.append("<pre>" + html.escape("\n".join(code)) + "</pre>")
                code = None
            else:
                code.append(line)
            continue
        if line.startswith("```"):
            flush()
            code = []
        elif line.startswith("|"):
            if paragraph:
                flush()
            table.append(line)
        elif not line.strip():
            flush()
        elif line.startswith("### "):
            flush()
            out.append("<h3>" + inline(line[4:].strip()) + "</h3>")
        else:
            if table:
                flush()
            paragraph.append(line.strip())
    flush()
    return out


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: help-page.py README.md rastova.html")
    with open(sys.argv[1], encoding="utf-8") as f:
        lines = f.read().splitlines()
    found = sections(lines)
    missing = [s for s in SECTIONS if s not in [name for name, _ in found]]
    if missing:
        sys.exit("help-page.py: the README has no section " + ", ".join(missing))
    page = ["<!DOCTYPE html>", '<html lang="en"><head><meta charset="utf-8"><title>Rastova help</title>',
            "<style>body{font-family:sans-serif;max-width:60em;margin:2em auto;padding:0 1em;line-height:1.4}"
            "code,pre{background:#f3f3f3}pre{padding:.5em;overflow:auto}table{border-collapse:collapse}"
            "td,th{border:1px solid #bbb;padding:.2em .4em;vertical-align:top;text-align:left}</style>",
            "</head><body>", "<h1>Rastova</h1>"]
    for name, section in found:
        page.append("<h2>" + inline(name) + "</h2>")
        page.extend(body(section))
    page.append("</body></html>")
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        f.write("\n".join(page) + "\n")


if __name__ == "__main__":
    main()
