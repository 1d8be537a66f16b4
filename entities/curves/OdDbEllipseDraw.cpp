// Drawing of the ellipse.

#include "entities/curves/OdDbEllipse.h"
#include "geometry/curves/OdGeEllipArc3d.h"
#include "gi/interfaces/OdGiWorldDraw.h"

// Splits each scaled axis into a unit vector and a radius, so (4,0,0) becomes (1,0,0) with radius
// 4. Without a draw target or geometry sink it draws nothing and still returns true.
bool OdDbEllipse::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {
  requireReadable();
  OdGiWorldGeometry* geometry = worldDraw ? worldDraw->worldGeometry() : nullptr;
  if (!geometry) return true;
  const OdGeVector3d major = fetchMajorAxisScaled();
  const OdGeVector3d minor = fetchMinorAxisScaled();
  const double majorRadius = major.length();
  const double minorRadius = minor.length();
  double start = 0.0, end = 0.0;
  // Takes parameters, not the angles of fetchStartAngle: with radii 4 and 2, parameter pi/4 is
  // seen from the centre at about 26.6 degrees.
  fetchStartParam(start);
  fetchEndParam(end);
  // The stored axes are never zero; a degenerate minor axis keeps the major's perpendicular.
  const OdGeVector3d majorUnit = majorRadius > 0.0 ? major / majorRadius : OdGeVector3d(1.0, 0.0, 0.0);
  const OdGeVector3d minorUnit = minorRadius > 0.0 ? minor / minorRadius : fetchNormal().crossProduct(majorUnit);
  const OdGeEllipArc3d arc(fetchCenter(), majorUnit, minorUnit, majorRadius, minorRadius, start, end);
  geometry->drawEllipticalArc(arc, nullptr, kGiArcOpen);
  return true;
}
