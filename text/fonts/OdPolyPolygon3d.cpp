/*
 * Keeps polylines in two arrays, where a new point joins the polyline started last, so
 * startPolyline must precede appendPoint, again after a clear.
 */
#include "text/fonts/OdPolyPolygon3d.h"

#include <algorithm>

#include "runtime/errors/OdError.h"

void OdPolyPolygon3d::reserve(int n) {
  m_points.reserve(static_cast<unsigned>(std::max(n, 0)));
  m_counts.reserve(static_cast<unsigned>(std::max(n / 10, 1)));
}

void OdPolyPolygon3d::appendPoint(const OdGePoint3d& point) {
  if (m_counts.isEmpty()) throw OdError_InvalidIndex();
  m_points.append(point);
  ++m_counts.last();
}

void OdPolyPolygon3d::clear() {
  m_points.clear();
  m_counts.clear();
}
