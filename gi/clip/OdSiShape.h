#pragma once
// The shape a spatial index is queried with, and the test with which hidden-line removal decides
// that a parameter interval covers a line segment.
//
// The index hands the shape each node's box and each entry's extents. Derived shapes use the
// tolerance's point value as the margin of both tests: a box that misses the shape by no more than
// the margin still meets it, and one that sticks out by no more than it still lies inside. With
// the planar flag a shape may compare x and y alone. Shapes are not reference counted: a query
// builds one on its stack or owns one through this base.

#include "geometry/math/OdGeTolerance.h"

class OdGeExtents3d;
class OdGeMatrix3d;

class OdSiShape {
 public:
  OdSiShape() = default;
  OdSiShape(const OdSiShape&) = default;
  OdSiShape& operator=(const OdSiShape&) = default;

  // Virtual operations in their fixed order.
  // Whether the box lies wholly inside the shape.
  virtual bool testBoxFirst(const OdGeExtents3d& box, bool planar, const OdGeTolerance& tol) const = 0;
  // Whether the box and the shape meet.
  virtual bool testBoxSecond(const OdGeExtents3d& box, bool planar, const OdGeTolerance& tol) const = 0;
  virtual ~OdSiShape() = default;
  // A new shape equal to this one, owned by the caller; null when the shape cannot be copied.
  virtual OdSiShape* cloneShape() const { return nullptr; }
  // Shapes that can move transform themselves; nothing here.
  virtual void adjustShape(const OdGeMatrix3d& matrix) { (void)matrix; }
};

namespace OdSi {

// The query shape that holds everything, and the one that holds nothing, shared by the spatial
// index and the views that query it.
class OverallSpace : public OdSiShape {
 public:
  bool testBoxFirst(const OdGeExtents3d&, bool, const OdGeTolerance&) const override { return true; }
  bool testBoxSecond(const OdGeExtents3d&, bool, const OdGeTolerance&) const override { return true; }
};
class NoSpace : public OdSiShape {
 public:
  bool testBoxFirst(const OdGeExtents3d&, bool, const OdGeTolerance&) const override { return false; }
  bool testBoxSecond(const OdGeExtents3d&, bool, const OdGeTolerance&) const override { return false; }
};
const OdSiShape& overallSpace();
const OdSiShape& noSpace();

}  // namespace OdSi

// interval: start then end in the segment's parameter (0 at its first point, 1 at its last).
// True when start - tolerance < 0 and tolerance + end > 1; a NaN anywhere gives false.
bool intervalCoversSegment(const double interval[2], double tolerance);
