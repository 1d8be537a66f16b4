#pragma once
// 2d box: minimum x, minimum y, maximum x, maximum y; empty when a minimum exceeds its maximum.

#include "geometry/flat/OdGeFlatPoint.h"

class OdGeFlatExtents {
 public:
  OdGeFlatExtents() : m_min(1e20, 1e20), m_max(-1e20, -1e20) {}
  OdGeFlatExtents(const OdGeFlatPoint& minimum, const OdGeFlatPoint& maximum) : m_min(minimum), m_max(maximum) {}

  const OdGeFlatPoint& minPoint() const { return m_min; }
  const OdGeFlatPoint& maxPoint() const { return m_max; }
  bool isNonEmpty() const { return m_min.x <= m_max.x && m_min.y <= m_max.y; }
  OdGeFlatExtents& includePoint(const OdGeFlatPoint& p);
  // Valid extents grow by the box moved along the vector; invalid ones are left as they are.
  OdGeFlatExtents& includeTranslated(const OdGeFlatVector& v);
  bool contains(const OdGeFlatExtents& other) const;
  // 1 disjoint, 2 this contains the other, 3 the other contains this, 4 overlapping; with an out:
  // the overlap box, and 4 when it is not empty, else 0.
  int intersectWith(const OdGeFlatExtents& other, OdGeFlatExtents* intersection = nullptr) const;

 private:
  OdGeFlatPoint m_min;
  OdGeFlatPoint m_max;
};
