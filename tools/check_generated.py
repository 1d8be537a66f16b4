#!/usr/bin/env python3
"""Checks that the table generators still reproduce their checked-in output.

Runs each generator into a temporary folder and compares what it writes with the files of the
repository, byte for byte. Exits 1 and names the files that differ. Run from anywhere:
    python3 tools/check_generated.py
"""

import difflib
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Each generator with the files it writes, relative to its output folder.
GENERATORS = [
    ("tools/gen_case_table.py", ["platform/CaseMapTable.cpp"]),
    ("tools/gen_codepage_tables.py", ["runtime/strings/OdCodePageTable.cpp"]),
    ("tools/gen_result_messages.py", ["runtime/errors/OdResult.h", "runtime/errors/OdResultMessages.cpp"]),
    ("tools/gen_hatch_patterns.py", ["app/OdHatchPatternSets.cpp"]),
]


def read(path):
    with open(path, "rb") as f:
        return f.read()


def main():
    failed = 0
    with tempfile.TemporaryDirectory(prefix="rastova-gen-") as out:
        for script, outputs in GENERATORS:
            run = subprocess.run([sys.executable, os.path.join(ROOT, script), "--out", out],
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            if run.returncode != 0:
                print(f"FAIL {script}: exit {run.returncode}\n{run.stdout}{run.stderr}")
                failed += len(outputs)
                continue
            for rel in outputs:
                made = os.path.join(out, rel)
                kept = os.path.join(ROOT, rel)
                if not os.path.exists(made):
                    print(f"FAIL {script}: wrote no {rel}")
                    failed += 1
                    continue
                if read(made) == read(kept):
                    print(f"ok   {rel}")
                    continue
                failed += 1
                print(f"FAIL {rel} differs from what {script} writes:")
                with open(kept, encoding="utf-8", errors="replace") as a, \
                        open(made, encoding="utf-8", errors="replace") as b:
                    diff = difflib.unified_diff(a.readlines(), b.readlines(), "checked-in/" + rel, "generated/" + rel)
                    sys.stdout.writelines(list(diff)[:40])
    total = sum(len(o) for _, o in GENERATORS)
    print(f"{total - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
