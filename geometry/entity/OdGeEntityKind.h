#pragma once
// Entity kind numbers answered by every geometry implementation object, and their names.

#include "geometry/entity/OdGeEntityKindList.h"
#include "runtime/base/OdTypes.h"

class OdString;

namespace OdGe {
enum EntityId : OdUInt32 {
#define OD_GE_KIND_ENUM(name) name,
  OD_GE_ENTITY_KIND_LIST(OD_GE_KIND_ENUM)
#undef OD_GE_KIND_ENUM
      kEntityKindCount,
  // Kinds past the named ones: their name is "???".
  kSegmentChain2d = 82
};
}  // namespace OdGe

// The kind's name ("kLine3d" ...), or "???" for a number outside the list.
const OdChar* odGeEntityKindName(OdUInt32 kind);
OdString OdGeEntityKindNames(OdUInt32 kind);
