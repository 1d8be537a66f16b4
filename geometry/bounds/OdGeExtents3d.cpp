/*
 * Grows, transforms and compares axis-aligned boxes kept as a minimum and a maximum corner. A box
 * whose minimum exceeds its maximum on some axis is empty, and the growing methods check for this
 * first so that the first content replaces the empty corners. Transforming rebuilds the box by
 * sweeping it along its mapped edges. The comparisons widen their limits by the point tolerance.
 */
#include "geometry/bounds/OdGeExtents3d.h"

#include <algorithm>
#include <cmath>

#include "geometry/math/OdGeMatrix3d.h"

// Sorts each coordinate on its own, so any two opposite corners will do, unlike set, which takes
// them as ordered.
OdGeExtents3d& OdGeExtents3d::setFromCorners(const OdGePoint3d& a, const OdGePoint3d& b) {
  m_min.set(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
  m_max.set(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
  return *this;
}

OdGeExtents3d& OdGeExtents3d::includePoint(const OdGePoint3d& p) {
  if (!isNonEmpty()) {
    m_min = m_max = p;
    return *this;
  }
  double* mins[3] = {&m_min.x, &m_min.y, &m_min.z};
  double* maxs[3] = {&m_max.x, &m_max.y, &m_max.z};
  const double c[3] = {p.x, p.y, p.z};
  for (int k = 0; k < 3; ++k) {
    if (c[k] > *maxs[k])
      *maxs[k] = c[k];
    else if (c[k] < *mins[k])
      *mins[k] = c[k];
  }
  return *this;
}

OdGeExtents3d& OdGeExtents3d::includeExtents(const OdGeExtents3d& other) {
  if (!isNonEmpty()) {
    *this = other;
    return *this;
  }
  m_min.set(std::min(m_min.x, other.m_min.x), std::min(m_min.y, other.m_min.y), std::min(m_min.z, other.m_min.z));
  m_max.set(std::max(m_max.x, other.m_max.x), std::max(m_max.y, other.m_max.y), std::max(m_max.z, other.m_max.z));
  return *this;
}

OdGeExtents3d& OdGeExtents3d::includeTranslated(const OdGeVector3d& v) {
  // Both moved corners are computed before the box grows, as includePoint changes m_min and m_max.
  // The result encloses the old box and its shifted copy.
  const OdGePoint3d lo = m_min + v, hi = m_max + v;
  includePoint(lo);
  return includePoint(hi);
}

OdGeExtents3d& OdGeExtents3d::reboxAfterTransform(const OdGeMatrix3d& m) {
  // An empty box has nothing to transform; its sentinel corners must not turn into a real box.
  if (!isNonEmpty()) return *this;
  // The edge lengths must be saved before the corners collapse to the mapped minimum. For (0,0,0)
  // to (2,1,0) turned a quarter about Z, the X edge becomes (0,2,0) and the Y edge (-1,0,0), so
  // the box grows to (0,2,0) and then to (-1,0,0)..(0,2,0).
  const OdGeVector3d e = m_max - m_min;
  const OdGePoint3d p = OdGeMatrix3d::transformPoint(m, m_min);
  m_min = m_max = p;
  const double ek[3] = {e.x, e.y, e.z};
  const OdGeVector3d axes[3] = {geAxisX, geAxisY, geAxisZ};
  for (int k = 0; k < 3; ++k)
    if (ek[k] < -1e-200 || ek[k] > 1e-200) includeTranslated(OdGeMatrix3d::transformVector(m, axes[k] * ek[k]));
  return *this;
}

bool OdGeExtents3d::contains(const OdGeExtents3d& o, const OdGeTolerance& tol) const {
  const double t = tol.pointTolerance;
  return o.m_min.x + t >= m_min.x && o.m_min.y + t >= m_min.y && o.m_min.z + t >= m_min.z && o.m_max.x - t <= m_max.x &&
         o.m_max.y - t <= m_max.y && o.m_max.z - t <= m_max.z;
}

bool OdGeExtents3d::isDisjoint(const OdGeExtents3d& o, const OdGeTolerance& tol) const {
  const double t = tol.pointTolerance;
  // The comparisons are strict, so boxes that touch or lie within the tolerance of each other are
  // not disjoint.
  return o.m_min.x - t > m_max.x || o.m_min.y - t > m_max.y || o.m_min.z - t > m_max.z || o.m_max.x + t < m_min.x ||
         o.m_max.y + t < m_min.y || o.m_max.z + t < m_min.z;
}

bool OdGeExtents3d::containsPoint(const OdGePoint3d& p, const OdGeTolerance& tol) const {
  const double t = tol.pointTolerance;
  return p.x + t >= m_min.x && p.y + t >= m_min.y && p.z + t >= m_min.z && p.x - t <= m_max.x && p.y - t <= m_max.y &&
         p.z - t <= m_max.z;
}

int OdGeExtents3d::intersectWith(const OdGeExtents3d& other, OdGeExtents3d* intersection) const {
  if (intersection) {
    // This path uses no tolerance, and boxes sharing just a face still return 4 with a flat
    // intersection.
    OdGeExtents3d r(OdGePoint3d(std::max(m_min.x, other.m_min.x), std::max(m_min.y, other.m_min.y),
                                std::max(m_min.z, other.m_min.z)),
                    OdGePoint3d(std::min(m_max.x, other.m_max.x), std::min(m_max.y, other.m_max.y),
                                std::min(m_max.z, other.m_max.z)));
    *intersection = r;
    return r.isNonEmpty() ? 4 : 0;
  }
  if (isDisjoint(other, geDefaultTolerance)) return 1;
  // Equal boxes contain each other and return 2, as this test comes first.
  if (contains(other, geDefaultTolerance)) return 2;
  if (other.contains(*this, geDefaultTolerance)) return 3;
  return 4;
}
