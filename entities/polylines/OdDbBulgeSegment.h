#pragma once
// One segment of a planar polyline in its own coordinates: the straight chord between two vertices,
// or the circular arc that the start vertex's bulge (tangent of a quarter of the included angle,
// negative for a clockwise arc) puts over it. Shared by the lightweight and the 2D polyline.

#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/flat/OdGeFlatVector.h"

class OdGeCircArc2d;
class OdGeCircArc3d;
struct OdGeVector3d;

struct OdDbBulgeSegment {
  // A bulge counts when its magnitude exceeds this.
  static constexpr double kBulgeEpsilon = 1e-10;

  OdDbBulgeSegment(const OdGeFlatPoint& start, const OdGeFlatPoint& end, double bulge);

  // A bulge that counts over two distinct points.
  bool isArc() const { return m_isArc; }
  bool runsClockwise() const { return m_sweep < 0.0; }
  double length() const;
  // The point at the fraction f of the segment (of the chord, or of the arc's sweep).
  OdGeFlatPoint pointAt(double f) const;
  // Line: end - start. Arc: the radius vector at f turned a quarter turn along the travel.
  OdGeFlatVector firstDerivativeAt(double f) const;
  // Line: zero. Arc: from the point at f to the centre.
  OdGeFlatVector secondDerivativeAt(double f) const;
  // The signed area between the arc and its chord (negative when clockwise); 0 for a line.
  double arcArea() const;
  // The fraction of the point along the segment when it lies on it within the tolerance.
  bool fractionOf(const OdGeFlatPoint& point, double tolerance, double& fraction) const;

  // The arc in plane coordinates, and at the elevation about the plane normal (z) for placing
  // through the normal's frame: counter-clockwise about +z, or about -z when clockwise.
  void arc2d(OdGeCircArc2d& arc) const;
  void arc3dAtElevation(double elevation, OdGeCircArc3d& arc) const;

  OdGeFlatPoint m_start, m_end;
  double m_bulge = 0.0;
  bool m_isArc = false;
  OdGeFlatPoint m_centre;
  double m_radius = 0.0;
  double m_startAngle = 0.0;
  // Signed included angle: positive counter-clockwise.
  double m_sweep = 0.0;
};
