#pragma once
// Axis-aligned 3d box: minimum then maximum corner; empty as (1e20...) / (-1e20...).

#include "geometry/math/OdGePoint3d.h"

class OdGeMatrix3d;

class OdGeExtents3d {
 public:
  static constexpr double kEmptyValue = 1e20;

  OdGeExtents3d() : m_min(kEmptyValue, kEmptyValue, kEmptyValue), m_max(-kEmptyValue, -kEmptyValue, -kEmptyValue) {}
  OdGeExtents3d(const OdGePoint3d& minimum, const OdGePoint3d& maximum) : m_min(minimum), m_max(maximum) {}

  const OdGePoint3d& minPoint() const { return m_min; }
  const OdGePoint3d& maxPoint() const { return m_max; }

  OdGeExtents3d& set(const OdGePoint3d& minimum, const OdGePoint3d& maximum) {
    m_min = minimum;
    m_max = maximum;
    return *this;
  }
  OdGeExtents3d& setFromCorners(const OdGePoint3d& a, const OdGePoint3d& b);
  bool isNonEmpty() const { return m_min.x <= m_max.x && m_min.y <= m_max.y && m_min.z <= m_max.z; }
  OdGeExtents3d& includePoint(const OdGePoint3d& p);
  OdGeExtents3d& includeExtents(const OdGeExtents3d& other);
  OdGeExtents3d& includeTranslated(const OdGeVector3d& v);
  OdGeExtents3d& reboxAfterTransform(const OdGeMatrix3d& m);
  OdGePoint3d center() const {
    return OdGePoint3d((m_min.x + m_max.x) * 0.5, (m_min.y + m_max.y) * 0.5, (m_min.z + m_max.z) * 0.5);
  }

  bool contains(const OdGeExtents3d& other, const OdGeTolerance& tol = geDefaultTolerance) const;
  bool isDisjoint(const OdGeExtents3d& other, const OdGeTolerance& tol = geDefaultTolerance) const;
  bool containsPoint(const OdGePoint3d& p, const OdGeTolerance& tol = geDefaultTolerance) const;
  // 1 disjoint, 2 this contains the other, 3 the other contains this, 4 overlapping; with an out:
  // the exact intersection and 4, or 0 when it is empty.
  int intersectWith(const OdGeExtents3d& other, OdGeExtents3d* intersection = nullptr) const;

 private:
  OdGePoint3d m_min;
  OdGePoint3d m_max;
};
