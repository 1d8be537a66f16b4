#pragma once
// Several polylines in one point array: all points one after the other, and a count per polyline.

#include "geometry/math/OdGeArrays.h"
#include "runtime/base/OdTypes.h"

class OdPolyPolygon3d {
 public:
  virtual ~OdPolyPolygon3d() = default;

  // Grow steps for about n points: the counts grow by n / 10 and at least 1.
  void reserve(int n);
  // Starts an empty polyline.
  void startPolyline() { m_counts.append(0); }
  // Appends to the last polyline; OdError_InvalidIndex when there is none yet.
  void appendPoint(const OdGePoint3d& point);
  void clear();
  bool isEmpty() const { return m_counts.isEmpty(); }

  const OdGePoint3dArray& points() const { return m_points; }
  const OdArray<OdInt32>& counts() const { return m_counts; }

 private:
  OdGePoint3dArray m_points;
  OdArray<OdInt32> m_counts;
};
