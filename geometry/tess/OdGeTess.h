#pragma once
// The reference-counted twin of the pooled tessellator: the same steps and predicates, with each
// contour a counted object chained through counted references and each vertex its own heap record.

#include "geometry/tess/OdGeTessVertex.h"
#include "runtime/rx/OdRxObject.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/base/OdTypes.h"

namespace OdGeTess {

class Contour;
using Vertex = OdGeTessVertex<Contour>;

class Contour : public OdRxObject {
 public:
  // The caller receives the only reference. Flags and tolerance as for the pooled contour.
  static OdSmartPtr<Contour> create(const void* points, bool flatPoints);
  Vertex* addVertex(OdInt32 pointIndex, OdInt32 edgeValue = 0);
  // The result shares its contours with the input unless a copy is asked for (flag bit 0). Chains
  // beyond the pooled tessellator's vertex limit, or with a point that is not finite, give an empty result.
  OdSmartPtr<Contour> tessellate(OdUInt32 tessFlags = 0, double tol = -1.0);
  OdSmartPtr<Contour> copyChain(bool wholeChain) const;
  static OdSmartPtr<Contour> ownerReference(const Vertex* vertex);

  Vertex* firstVertex = nullptr;
  OdSmartPtr<Contour> nextContour;
  const void* points = nullptr;
  OdUInt32 flags = 0;
  double tolerance = 0.0;

 protected:
  Contour() = default;
  // Long chains go one contour at a time, without recursion.
  ~Contour() override;
};

using ContourPtr = OdSmartPtr<Contour>;

}  // namespace OdGeTess
