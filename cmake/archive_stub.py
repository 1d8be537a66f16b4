#!/usr/bin/env python3
# Writes a C source that defines every global symbol of a static archive, so that a layering check
# can link against a stand-in when the archive itself is not position independent.
import subprocess, sys

archive, out = sys.argv[1], sys.argv[2]
listing = subprocess.run(["nm", "-g", "--defined-only", archive], capture_output=True, text=True,
                         check=True).stdout
functions, data = set(), set()
for line in listing.splitlines():
    parts = line.split()
    if len(parts) != 3:
        continue
    kind, name = parts[1], parts[2]
    (functions if kind in "TW" else data).add(name)
with open(out, "w") as f:
    for name in sorted(functions):
        f.write(f"void {name}(void) {{}}\n")
    for name in sorted(data - functions):
        f.write(f"char {name}[1];\n")
