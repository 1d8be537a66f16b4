#!/usr/bin/env bash
# The strings', arrays' and smart pointers' accessors that hand out inner pointers are marked for
# clang's -Wdangling: each common shape of a pointer kept from a temporary is an error there, what
# is held is not, and g++ (which has no such check) compiles the marks without a warning.
set -euo pipefail
src="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat > "$work/shapes.cpp" <<'CPP'
#include "runtime/containers/OdArray.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/strings/OdAnsiString.h"
#include "runtime/strings/OdString.h"
OdString name();
OdAnsiString narrow();
OdArray<int> numbers();
OdSmartPtr<OdRxObject> make();
void use(const void*);
#if SHAPE == 0
void held() {
  const OdString s = name();
  const OdChar* p = s.c_str();
  use(p);
  use(name().c_str());
  const OdSmartPtr<OdRxObject> object = make();
  OdRxObject* raw = object.get();
  use(raw);
  for (int v : numbers()) use(&v);
}
#elif SHAPE == 1
void kept() { const OdChar* p = name().c_str(); use(p); }
#elif SHAPE == 2
void kept() { const OdChar* p = name(); use(p); }
#elif SHAPE == 3
void kept() { const char* p = narrow().c_str(); use(p); }
#elif SHAPE == 4
void kept() { const int* p = numbers().getPtr(); use(p); }
#elif SHAPE == 5
void kept() { const int& p = numbers()[0]; use(&p); }
#elif SHAPE == 6
void kept() { OdRxObject* p = make().get(); use(p); }
#elif SHAPE == 7
const OdChar* handedOut() { const OdString s = name(); return s.c_str(); }
#endif
CPP
compile() { "$1" -std=c++20 -fsyntax-only -Wall -Wextra -Werror -I"$src" -DSHAPE="$2" "$work/shapes.cpp"; }
compile clang++ 0 > "$work/out.txt" 2>&1 || { echo "FAIL: clang refuses what is held"; cat "$work/out.txt"; exit 1; }
if command -v g++ > /dev/null; then
  compile g++ 0 > "$work/out.txt" 2>&1 || { echo "FAIL: g++ warns about the marks"; cat "$work/out.txt"; exit 1; }
fi
for shape in 1 2 3 4 5 6 7; do
  if compile clang++ "$shape" > "$work/out.txt" 2>&1; then
    echo "FAIL: shape $shape, a pointer kept from a temporary, compiled"; exit 1
  fi
  grep -qE '\[-Werror,-W(dangling|return-stack-address)\]' "$work/out.txt" ||
    { echo "FAIL: shape $shape failed for another reason"; cat "$work/out.txt"; exit 1; }
done
echo "lifetimebound test passed"
