#pragma once
// A full sub-entity path: the ids from the outermost block reference down to the entity, the kind
// of sub-entity and its index (for the kind of selection markers, the marker).

#include "database/object/OdDbObjectId.h"
#include "runtime/containers/OdArray.h"

struct OdDbFullSubentPath {
  OdArray<OdDbObjectId> ids;
  OdInt32 kind = 0;
  OdInt64 index = 0;
};

using OdDbFullSubentPathArray = OdArray<OdDbFullSubentPath>;
