#pragma once
// What the grip extensions share: the checked cast of the entity, and the checks of offsets and
// indices that come before anything moves.

#include <cmath>

#include "database/entity/OdDbEntity.h"
#include "database/entity/OdDbEntityOverrule.h"
#include "geometry/math/OdGeVector3d.h"
#include "runtime/errors/OdError.h"

namespace odgrip {

template <class T>
inline T* entityAs(const OdDbEntity* entity) {
  OdSmartPtr<T> typed = OdSmartPtr<T>::cast(entity);
  if (typed.isNull()) throw OdError_NotThatKindOfClass(entity ? entity->classDescriptor() : nullptr, T::desc());
  // The caller holds the entity.
  return const_cast<T*>(typed.heldObject());
}

// Coordinates past the empty-extents marker cannot be told from no geometry at all, and a NaN or
// infinite offset would spread into every point it touches: such moves are refused.
inline constexpr double kLargestOffset = 1e20;
inline bool isFiniteOffset(const OdGeVector3d& v) {
  return std::fabs(v.x) < kLargestOffset && std::fabs(v.y) < kLargestOffset && std::fabs(v.z) < kLargestOffset;
}

// Every index names one of count items; checked before anything moves.
inline void requireIndices(const OdGeIntArray& indices, long long count, int divisor = 1) {
  for (int index : indices)
    if (index < 0 || index / divisor >= count) throw OdError_InvalidIndex();
}

// The snap points of the pieces the entity explodes into, each asked through its own snap
// operation, so that an overrule on a piece's class is heard as it is for the piece alone.
inline OdResult snapByExplosion(const OdDbEntity* entity, int snapMode, int gsMarker, const OdGePoint3d& pickPoint,
                                const OdGePoint3d& lastPoint, const OdGeMatrix3d& worldToEye,
                                OdGePoint3dArray& points) {
  OdRxObjectPtrArray exploded;
  const OdResult status = entity->explodeToList(exploded);
  if (status != eOk) return status;
  for (const OdRxObjectPtr& item : exploded) {
    OdDbEntityPtr member = OdDbEntityPtr::cast(item.get());
    if (!member.isNull()) member->snapPointList(snapMode, gsMarker, pickPoint, lastPoint, worldToEye, points);
  }
  return eOk;
}

}  // namespace odgrip
