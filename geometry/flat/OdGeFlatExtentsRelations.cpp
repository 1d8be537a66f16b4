// Relation tests between 2d extents.
#include <algorithm>

#include "geometry/flat/OdGeFlatExtents.h"

OdGeFlatExtents& OdGeFlatExtents::includeTranslated(const OdGeFlatVector& v) {
  if (!isNonEmpty()) return *this;
  const OdGeFlatPoint lo = m_min + v, hi = m_max + v;
  includePoint(lo);
  return includePoint(hi);
}

bool OdGeFlatExtents::contains(const OdGeFlatExtents& o) const {
  return m_min.x <= o.m_min.x && m_min.y <= o.m_min.y && o.m_max.x <= m_max.x && o.m_max.y <= m_max.y;
}

int OdGeFlatExtents::intersectWith(const OdGeFlatExtents& o, OdGeFlatExtents* intersection) const {
  if (intersection) {
    const OdGeFlatExtents r(OdGeFlatPoint(std::max(m_min.x, o.m_min.x), std::max(m_min.y, o.m_min.y)),
                            OdGeFlatPoint(std::min(m_max.x, o.m_max.x), std::min(m_max.y, o.m_max.y)));
    *intersection = r;
    return r.isNonEmpty() ? 4 : 0;
  }
  if (m_max.x < o.m_min.x || m_max.y < o.m_min.y || o.m_max.x < m_min.x || o.m_max.y < m_min.y) return 1;
  if (contains(o)) return 2;
  if (o.contains(*this)) return 3;
  return 4;
}
