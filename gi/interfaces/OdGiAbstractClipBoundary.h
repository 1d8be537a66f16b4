#pragma once
// Base of the extra boundary descriptions passed beside a clip record
// (OdGiGeometry::stackClipOutlineWithInverse). Plain objects owned by whoever made them.

#include "runtime/base/OdTypes.h"

class OdGiAbstractClipBoundary {
 public:
  // Kinds: 0 this base, 1 an inverted boundary.
  enum BoundaryKind : OdInt32 { kBaseBoundary = 0, kInvertedBoundary = 1 };

  OdGiAbstractClipBoundary() = default;
  virtual ~OdGiAbstractClipBoundary() = default;

  virtual OdInt32 boundaryKind() const { return kBaseBoundary; }
  // A new object of the same class, owned by the caller; std::bad_alloc when memory runs out.
  virtual OdGiAbstractClipBoundary* copyBoundary() const { return new OdGiAbstractClipBoundary(); }

 protected:
  OdGiAbstractClipBoundary(const OdGiAbstractClipBoundary&) = default;
  OdGiAbstractClipBoundary& operator=(const OdGiAbstractClipBoundary&) = default;
};
