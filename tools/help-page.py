#!/usr/bin/env python3
"""Makes the wizard's help page (rastova.html) from its own text, app/rastova-help.md: one
self-contained HTML page. The page's table of settings keys must name the keys, sections and
defaults of the README's settings table, so the two cannot drift apart: a key missing from either,
or a default that differs, fails with what differs.

  help-page.py HELP.md README.md rastova.html
"""

import html
import re
import sys


def inline(text):
    out = []
    for i, part in enumerate(re.split(r"(`[^`]*`)", text)):
        if i % 2:
            out.append("<code>" + html.escape(part[1:-1]) + "</code>")
            continue
        # Links: [text](target), to files beside the page.
        pieces = re.split(r"\[([^\]]+)\]\(([^)\s]+)\)", part)
        for k, piece in enumerate(pieces):
            if k % 3 == 0:
                out.append(html.escape(piece))
            elif k % 3 == 1:
                out.append('<a href="' + html.escape(pieces[k + 1], quote=True) + '">' + html.escape(piece) + "</a>")
    return "".join(out)


def table_rows(lines):
    """The cells of each row of the markdown table lines, without the rule under the heading."""
    rows = []
    for line in lines:
        if re.fullmatch(r"\|[-| :]+\|", line.strip()):
            continue
        rows.append([c.strip() for c in line.strip().strip("|").split("|")])
    return rows


def body(lines):
    out, paragraph, table, code = [], [], [], None

    def flush():
        if paragraph:
            out.append("<p>" + inline(" ".join(paragraph)) + "</p>")
            paragraph.clear()
        if table:
            out.append("<table>")
            for n, cells in enumerate(table_rows(table)):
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
        heading = re.match(r"(#{1,3}) (.*)", line)
        if line.startswith("```"):
            flush()
            code = []
        elif heading:
            flush()
            level = len(heading.group(1))
            out.append(f"<h{level}>" + inline(heading.group(2).strip()) + f"</h{level}>")
        elif line.startswith("|"):
            if paragraph:
                flush()
            table.append(line)
        elif not line.strip():
            flush()
        else:
            if table:
                flush()
            paragraph.append(line.strip())
    flush()
    return out


def settings_table(lines, where):
    """{(section, key): default} of the first table under the heading "The settings file"."""
    inside, table = False, []
    for line in lines:
        if line.startswith("## "):
            if table:
                break
            inside = line[3:].strip() == "The settings file"
            continue
        if inside and line.startswith("|"):
            table.append(line)
        elif table:
            break
    if not table:
        sys.exit(f"help-page.py: {where} has no table under \"The settings file\"")
    keys, section = {}, None
    for cells in table_rows(table)[1:]:
        if len(cells) != 4:
            sys.exit(f"help-page.py: {where}: a settings row without four cells: {cells}")
        section = cells[0].strip("`") or section
        names = re.findall(r"`([^`]+)`", cells[1]) or [cells[1]]
        for name in names:
            keys[(section, name)] = cells[3]
    return keys


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: help-page.py HELP.md README.md rastova.html")
    with open(sys.argv[1], encoding="utf-8") as f:
        lines = f.read().splitlines()
    with open(sys.argv[2], encoding="utf-8") as f:
        readme = f.read().splitlines()
    ours, theirs = settings_table(lines, sys.argv[1]), settings_table(readme, sys.argv[2])
    problems = [f"{s} {k}: not in {sys.argv[1]}" for (s, k) in theirs if (s, k) not in ours]
    problems += [f"{s} {k}: not in {sys.argv[2]}" for (s, k) in ours if (s, k) not in theirs]
    problems += [f"{s} {k}: default {ours[(s, k)]!r} here, {theirs[(s, k)]!r} in {sys.argv[2]}"
                 for (s, k) in ours if (s, k) in theirs and ours[(s, k)] != theirs[(s, k)]]
    if problems:
        sys.exit("help-page.py: the settings keys differ from the README's:\n  " + "\n  ".join(problems))
    title = next((l[2:].strip() for l in lines if l.startswith("# ")), "Rastova help")
    page = ["<!DOCTYPE html>", '<html lang="en"><head><meta charset="utf-8"><title>' + html.escape(title) + "</title>",
            "<style>body{font-family:sans-serif;max-width:60em;margin:2em auto;padding:0 1em;line-height:1.4}"
            "code,pre{background:#f3f3f3}pre{padding:.5em;overflow:auto}table{border-collapse:collapse}"
            "td,th{border:1px solid #bbb;padding:.2em .4em;vertical-align:top;text-align:left}</style>",
            "</head><body>"]
    page.extend(body(lines))
    page.append("</body></html>")
    with open(sys.argv[3], "w", encoding="utf-8") as f:
        f.write("\n".join(page) + "\n")


if __name__ == "__main__":
    main()
