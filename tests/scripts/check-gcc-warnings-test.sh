#!/usr/bin/env bash
# scripts/check-gcc-warnings fails on a warning in a header that no source includes by name (a.cpp
# includes b.h, which includes c.h), whether the GCC build folder is new or has made the compiles
# before; compiles only what reads a changed file; compiles what a build file's change compiles
# otherwise, even when it reads no changed file (a flag taken out, sources moved between unity
# sources); and its whole-tree pass records its own base and the compiles of it, which a clone of the
# same commit elsewhere finds unchanged.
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
add_compile_options(-Wall -Wextra -Wno-unused-parameter)
if(RASTOVA_WERROR)
  add_compile_options(-Werror)
endif()
add_library(a STATIC a.cpp)
add_library(d STATIC d.cpp)
add_library(u STATIC u1.cpp u2.cpp u3.cpp)
set_target_properties(u PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 2)
EOF
printf '#include "b.h"\nint a() { return b(); }\n' > a.cpp
printf '#pragma once\n#include "c.h"\ninline int b() { return c() + 1; }\n' > b.h
printf '#pragma once\ninline int c() { return 1; }\n' > c.h
printf 'int d(int unused) { return 4; }\n' > d.cpp
for i in 0 1 2 3; do printf 'int u%s() { return %s; }\n' $i $i > u$i.cpp; done
mkdir .ci && printf 'none\n' > .ci/gcc-warnings-base
git add . && git commit -q -m clean

gate --all > out.txt 2>&1 || { echo "FAIL: the clean tree failed the whole pass"; cat out.txt; exit 1; }
[ "$(cat .ci/gcc-warnings-base)" = "$(git rev-parse HEAD)" ] ||
  { echo "FAIL: the whole pass did not record HEAD as its base"; cat out.txt .ci/gcc-warnings-base; exit 1; }
[ -s .ci/gcc-warnings-commands ] || { echo "FAIL: the whole pass did not record its compiles"; cat out.txt; exit 1; }
git add .ci && git commit -q -m "record the base"
gate > out.txt 2>&1 || { echo "FAIL: the clean tree failed"; cat out.txt; exit 1; }
grep -q 'nothing that g++ compiles changed' out.txt || { echo "FAIL: a base file's change compiled"; cat out.txt; exit 1; }
# A clone of the same commit in another folder, with a build folder of its own, compiles the same.
git clone -q "$work/tree" "$work/clone"
"$src/scripts/check-gcc-warnings" --source "$work/clone" --jobs 2 > out.txt 2>&1 ||
  { echo "FAIL: the clone failed"; cat out.txt; exit 1; }
grep -q 'nothing that g++ compiles changed' out.txt ||
  { echo "FAIL: the clone's compiles differ from the recorded ones"; cat out.txt; exit 1; }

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

# A flag taken out of a build file: d.cpp reads no changed file, but g++ now warns of it.
sed -i 's/ -Wno-unused-parameter//' CMakeLists.txt
git commit -q -am "the unused-parameter warning on"
if gate > out.txt 2>&1; then echo "FAIL: a warning that a build file's change turned on passed"; cat out.txt; exit 1; fi
grep -q "d.cpp.*unused" out.txt || { echo "FAIL: the warning in d.cpp is not shown"; cat out.txt; exit 1; }
grep -q 'compiled otherwise than at the base' out.txt ||
  { echo "FAIL: the compiles of another command are not named"; cat out.txt; exit 1; }
git revert --no-edit HEAD > /dev/null

# A source put first in the unity target moves u2.cpp into the unity source of u3.cpp: both unity
# sources compile otherwise, though only the first reads the new file.
sed -i 's/u1.cpp u2.cpp u3.cpp/u0.cpp u1.cpp u2.cpp u3.cpp/' CMakeLists.txt
git add u0.cpp && git commit -q -am "u0 first"
gate > out.txt 2>&1 || { echo "FAIL: the unity change failed"; cat out.txt; exit 1; }
grep -q '2 of them are compiled otherwise' out.txt && grep -q 'unity_0_cxx' out.txt && grep -q 'unity_1_cxx' out.txt ||
  { echo "FAIL: not both unity sources were compiled"; cat out.txt; exit 1; }

# Without the record of the base's compiles, a build file's change compiles everything.
git rm -q .ci/gcc-warnings-commands && git commit -q -m "no record"
gate > out.txt 2>&1 || { echo "FAIL: the tree without a record failed"; cat out.txt; exit 1; }
grep -q 'compiling everything' out.txt || { echo "FAIL: a build file's change without a record"; cat out.txt; exit 1; }
echo "check-gcc-warnings test passed"
