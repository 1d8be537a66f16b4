// The name table of the sub-types: the names read and the classes made for them.

#include <new>

#include "acis/spline/SplSur.h"
#include "acis/subtype/SubtypeObject.h"

namespace ACIS {

namespace {

template <class T>
SUBTYPE_OBJECT* create(File* file, const char*) {
  SUBTYPE_OBJECT* made = new (std::nothrow) T(file);
  if (!made) raise(1);
  return made;
}

const SubtypeRow kRows[] = {
    {nullptr, nullptr}};

}  // namespace

const SubtypeRow* subtypeNameTable() { return kRows; }

}  // namespace ACIS
