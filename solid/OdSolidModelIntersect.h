#pragma once
// Where the edges of a solid model meet another entity: the other entity's curve (a line, arc or
// any curve entity), or the edges of its own model. Both sides are sampled, and every pair of
// samples that come close is refined on the two curves until they meet.

#include "entities/modeler/OdDbModelerGeometryInterfaces.h"
#include "geometry/math/OdGeArrays.h"

class OdDbEntity;
class OdGePlane;

// Intersection kinds: which side may be extended past its ends.
enum OdModelIntersectKind : int {
  kModelIntersectBounded = 0,
  kModelIntersectExtendThis = 1,
  kModelIntersectExtendOther = 2,
  kModelIntersectExtendBoth = 3,
};

// Appends to points the points of the edges that meet the other entity (on the edges themselves;
// with a projection plane, where the two meet seen along the plane's normal). The model's edges
// are never extended. otherEdges holds the other entity's edges when it is a solid model; else
// the other entity must be a curve. 3 for another kind of entity.
OdResult intersectModelEdges(const OdGeCurve3dSharedArray& edges, const OdDbEntity* other,
                             const OdGeCurve3dSharedArray* otherEdges, int kind, const OdGePlane* projection,
                             OdGePoint3dArray& points);
