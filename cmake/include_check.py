#!/usr/bin/env python3
"""The layering check of the #include lines, beside the link check of the archives.

  include_check.py SCOPES ROOT   checks every source and header of the libraries listed in SCOPES
                                 (written by cmake: one line per library, its name, its source
                                 folder, its sources, the libraries it names and its private
                                 headers, tab-separated, lists separated by ","); exit status 1
                                 with one line per include of a library that the including
                                 library does not name, and per include of a private header from
                                 outside its library (tests under tests/ count as the library
                                 whose folder they mirror).
  include_check.py --self-test   runs the check on a small tree with one include of each kind and
                                 fails unless the check finds exactly those.

A file belongs to the library whose sources lie in the deepest folder above it (the headers beside
the sources of a library are that library's). A header-only edge (an inline function or a class
layout used from a higher library) does not show in the link check; it shows here. A private header
(the layout of a library's insides) is for its own library only, whatever the layers allow.
"""

import os
import re
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
SOURCE_SUFFIXES = (".cpp", ".c", ".h", ".hpp", ".inc")


def read_scopes(path, root):
    """{library: set of deps}, {folder relative to root: set of libraries}, {library: its sources},
    {private header relative to root: its library} and {source folder relative to root: set of
    libraries}."""
    deps, folders, sources, private, homes = {}, {}, {}, {}, {}
    with open(path) as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                continue
            name, source_dir, files, named, hidden = (line.split("\t") + ["", "", "", ""])[:5]
            deps[name] = {d for d in named.split(",") if d}
            for header in filter(None, hidden.split(",")):
                private[os.path.normpath(header)] = name
            homes.setdefault(os.path.relpath(os.path.normpath(source_dir), root), set()).add(name)
            sources[name] = set()
            for source in filter(None, files.split(",")):
                full = source if os.path.isabs(source) else os.path.join(source_dir, source)
                rel = os.path.relpath(os.path.normpath(full), root)
                if rel.startswith(".."):
                    continue
                sources[name].add(rel)
                folders.setdefault(os.path.dirname(rel), set()).add(name)
            if not sources[name]:
                # A library of headers only owns its folder.
                folders.setdefault(os.path.relpath(os.path.normpath(source_dir), root), set()).add(name)
    return deps, folders, sources, private, homes


def owners(rel, folders):
    """The libraries of the deepest folder above a file that holds library sources."""
    folder = os.path.dirname(rel)
    while True:
        if folder in folders:
            return folders[folder]
        if not folder:
            return set()
        folder = os.path.dirname(folder)


def library_files(root, folders):
    """Every source and header under the folders of the libraries, with its owning libraries."""
    seen = set()
    for folder in sorted(folders):
        base = os.path.join(root, folder)
        for name in sorted(os.listdir(base)) if os.path.isdir(base) else []:
            rel = os.path.join(folder, name) if folder else name
            if rel in seen or not name.endswith(SOURCE_SUFFIXES):
                continue
            seen.add(rel)
            yield rel


def test_files(root):
    """Every source and header under tests/, sorted."""
    base = os.path.join(root, "tests")
    for folder, subfolders, names in os.walk(base):
        subfolders.sort()
        for name in sorted(names):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(folder, name), root)


def mirrored_libraries(rel, homes):
    """The libraries whose source folder a test under tests/ mirrors (the deepest one)."""
    folder = os.path.dirname(os.path.relpath(rel, "tests"))
    while folder:
        if folder in homes:
            return homes[folder]
        folder = os.path.dirname(folder)
    return set()


def includes_of(root, rel):
    with open(os.path.join(root, rel), errors="replace") as f:
        return INCLUDE.findall(f.read())


def private_problem(rel, included, mine, private):
    owner = private.get(os.path.normpath(included))
    if owner is None or owner in mine:
        return None
    return "%s includes %s, which is private to %s" % (rel, included, owner)


def check(root, deps, folders, sources, private, homes):
    problems = []
    for rel in library_files(root, folders):
        # A source is checked against its own library; a header against every library of its folder
        # (one of them must be allowed to include what it includes).
        mine = {name for name, files in sources.items() if rel in files} or owners(rel, folders)
        for included in includes_of(root, rel):
            target = os.path.normpath(included)
            if not os.path.exists(os.path.join(root, target)):
                continue  # a system header written with quotes, or one generated into the build
            problem = private_problem(rel, included, mine, private)
            if problem:
                problems.append(problem)
                continue
            theirs = owners(target, folders)
            if not theirs or theirs & mine:
                continue
            if any(theirs & deps.get(name, set()) for name in mine):
                continue
            problems.append("%s includes %s of %s, which %s does not name" % (
                rel, included, " or ".join(sorted(theirs)), " or ".join(sorted(mine))))
    # Tests link what they like, but reach a library's insides only from its own test folder.
    for rel in test_files(root):
        mine = mirrored_libraries(rel, homes)
        for included in includes_of(root, rel):
            problem = private_problem(rel, included, mine, private)
            if problem:
                problems.append(problem)
    return problems


def self_test():
    with tempfile.TemporaryDirectory() as root:
        files = {
            "low/Low.h": "#pragma once\n",
            "low/Low.cpp": '#include "low/Low.h"\n',
            "low/Inline.h": '#pragma once\n#include "high/High.h"\n',
            "low/inside/LowImpl.h": '#pragma once\n',
            "low/inside/LowImpl.cpp": '#include "low/inside/LowImpl.h"\n',
            "high/High.h": '#pragma once\n#include "low/Low.h"\n#include <vector>\n',
            "high/High.cpp": '#include "high/High.h"\n#include "low/Low.h"\n#include "low/inside/LowImpl.h"\n',
            "tests/low/inside/LowImplTest.cpp": '#include "low/inside/LowImpl.h"\n',
            "tests/high/HighTest.cpp": '#include "high/High.h"\n#include "low/inside/LowImpl.h"\n',
        }
        for rel, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(rel)), exist_ok=True)
            with open(os.path.join(root, rel), "w") as f:
                f.write(text)
        scopes = os.path.join(root, "scopes.txt")
        with open(scopes, "w") as f:
            f.write("rastova_low\t%s/low\tLow.cpp,inside/LowImpl.cpp\t\tlow/inside/LowImpl.h\n" % root)
            f.write("rastova_high\t%s/high\tHigh.cpp\trastova_low,rastova_none\n" % root)
        problems = check(root, *read_scopes(scopes, root))
        expected = [
            "high/High.cpp includes low/inside/LowImpl.h, which is private to rastova_low",
            "low/Inline.h includes high/High.h of rastova_high, which rastova_low does not name",
            "tests/high/HighTest.cpp includes low/inside/LowImpl.h, which is private to rastova_low",
        ]
        if problems != expected:
            print("include check self-test: expected %r, found %r" % (expected, problems))
            return 1
        print("include check self-test: the undeclared include of a higher library and the includes"
              " of a private header from outside its library are found")
        return 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    root = os.path.abspath(sys.argv[2])
    problems = check(root, *read_scopes(sys.argv[1], root))
    for line in problems:
        print(line)
    print("%d includes of libraries that are not named or of headers private to another library" % len(problems))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
