#include "geometry/entity/OdGeEntityKind.h"

#include "runtime/strings/OdString.h"

namespace {
#define OD_GE_KIND_NAME(name) u## #name,
const OdChar* const kKindNames[] = {OD_GE_ENTITY_KIND_LIST(OD_GE_KIND_NAME)};
#undef OD_GE_KIND_NAME
static_assert(sizeof(kKindNames) / sizeof(kKindNames[0]) == OdGe::kEntityKindCount);
}  // namespace

const OdChar* odGeEntityKindName(OdUInt32 kind) {
  return kind < OdGe::kEntityKindCount ? kKindNames[kind] : OD_T("???");
}

OdString OdGeEntityKindNames(OdUInt32 kind) { return OdString(odGeEntityKindName(kind)); }
