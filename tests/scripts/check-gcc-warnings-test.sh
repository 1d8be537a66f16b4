#!/usr/bin/env bash
# scripts/check-gcc-warnings fails on a warning in a header that no source includes by name (a.cpp
# includes b.h, which includes c.h), whether the GCC build folder is new or has made the compiles
# before; compiles only what reads a changed file; and its whole-tree pass records its own base.
set -euo pipefail
src="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
gate() { "$src/scripts/check-gcc-warnings" --source "$work/tree" --jobs 2 "$@"; }
mkdir "$work/tree"
cd "$work/tree"
git init -q -b main .
git config user.email test@example.invalid
git config user.name test
printf 'build/\n' > .gitignore
cat > CMakeLists.txt <<'EOF'
cmake_minimum_required(VERSION 3.20)
project(tiny CXX)
add_compile_options(-Wall -Wextra)
if(RASTOVA_WERROR)
  add_compile_options(-Werror)
endif()
add_library(a STATIC a.cpp)
add_library(d STATIC d.cpp)
EOF
printf '#include "b.h"\nint a() { return b(); }\n' > a.cpp
printf '#pragma once\n#include "c.h"\ninline int b() { return c() + 1; }\n' > b.h
printf '#pragma once\ninline int c() { return 1; }\n' > c.h
printf 'int d() { return 4; }\n' > d.cpp
mkdir .ci && printf 'none\n' > .ci/gcc-warnings-base
git add . && git commit -q -m clean

gate --all > out.txt 2>&1 || { echo "FAIL: the clean tree failed the whole pass"; cat out.txt; exit 1; }
[ "$(cat .ci/gcc-warnings-base)" = "$(git rev-parse HEAD)" ] ||
  { echo "FAIL: the whole pass did not record HEAD as its base"; cat out.txt .ci/gcc-warnings-base; exit 1; }
git commit -q -am "record the base"
gate > out.txt 2>&1 || { echo "FAIL: the clean tree failed"; cat out.txt; exit 1; }
grep -q 'nothing that g++ compiles changed' out.txt || { echo "FAIL: a base file's change compiled"; cat out.txt; exit 1; }

# A warning (an unused variable) in the header reached only through b.h.
printf '#pragma once\ninline int c() {\n  int unused = 0;\n  return 1;\n}\n' > c.h
git commit -q -am "a warning in c.h"
for folder in "$work/tree/build/gcc-warnings" "$work/new-folder"; do
  if gate --build "$folder" > out.txt 2>&1; then
    echo "FAIL: a warning in a header reached through another header passed ($folder)"; cat out.txt; exit 1
  fi
  grep -q 'c.h.*unused' out.txt || { echo "FAIL: the warning in c.h is not shown"; cat out.txt; exit 1; }
  grep -q '1 compiles see what changed' out.txt || { echo "FAIL: not a.cpp alone was compiled"; cat out.txt; exit 1; }
done

# Mended, the change passes; the folder kept the preprocessor's answer for d.cpp, which did not change.
printf '#pragma once\ninline int c() { return 2; }\n' > c.h
git commit -q -am "c.h mended"
gate > out.txt 2>&1 || { echo "FAIL: the mended tree failed"; cat out.txt; exit 1; }
grep -q 'no warning' out.txt || { echo "FAIL: no compile ran"; cat out.txt; exit 1; }
echo "check-gcc-warnings test passed"
