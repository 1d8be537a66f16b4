/*
 * Works out centre, radius, start angle and signed sweep once in the constructor, and the queries
 * then only read them. Each query first splits on m_isArc, because a straight segment leaves those
 * values at zero. Changing an end point or the bulge afterwards does not refresh them, so build a
 * new segment instead.
 */
#include "entities/polylines/OdDbBulgeSegment.h"

#include <cmath>

#include "geometry/curves/OdGeCircArc2d.h"
#include "geometry/curves/OdGeCircArc3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "geometry/math/OdGeBoundedSteps.h"

OdDbBulgeSegment::OdDbBulgeSegment(const OdGeFlatPoint& start, const OdGeFlatPoint& end, double bulge)
    : m_start(start), m_end(end), m_bulge(bulge) {
  const double dx = end.x - start.x, dy = end.y - start.y;
  const double chord = std::sqrt(dx * dx + dy * dy);
  // An infinite bulge passes the size test and is stopped by isfinite; a NaN already fails the
  // comparison. Both become straight chords.
  m_isArc = std::fabs(bulge) > kBulgeEpsilon && chord > 1e-10 && std::isfinite(bulge);
  if (!m_isArc) return;
  // Centre on the left of the chord for a shallow counter-clockwise arc.
  const double offset = (1.0 - bulge * bulge) / (4.0 * bulge);
  // From (0,0) to (2,0) with bulge 1 the offset is 0, so the centre is (1,0), the radius 1, the
  // start angle pi and the sweep pi: a half circle through (1,-1).
  m_centre = OdGeFlatPoint((start.x + end.x) / 2.0 - dy * offset, (start.y + end.y) / 2.0 + dx * offset);
  m_radius = chord * (1.0 + bulge * bulge) / (4.0 * std::fabs(bulge));
  m_startAngle = std::atan2(start.y - m_centre.y, start.x - m_centre.x);
  m_sweep = 4.0 * std::atan(bulge);
}

double OdDbBulgeSegment::length() const {
  if (m_isArc) return m_radius * std::fabs(m_sweep);
  return std::hypot(m_end.x - m_start.x, m_end.y - m_start.y);
}

OdGeFlatPoint OdDbBulgeSegment::pointAt(double f) const {
  if (!m_isArc) return OdGeFlatPoint(m_start.x + (m_end.x - m_start.x) * f, m_start.y + (m_end.y - m_start.y) * f);
  // Returns the stored end itself, so that rounding in cos and sin opens no gap to the next
  // segment.
  if (f == 1.0) return m_end;
  const double a = m_startAngle + m_sweep * f;
  return OdGeFlatPoint(m_centre.x + m_radius * std::cos(a), m_centre.y + m_radius * std::sin(a));
}

// The arc's vector has the radius as its length, a rate per radian of travel, while the line's is
// a rate per unit of f.
OdGeFlatVector OdDbBulgeSegment::firstDerivativeAt(double f) const {
  if (!m_isArc) return OdGeFlatVector(m_end.x - m_start.x, m_end.y - m_start.y);
  const double a = m_startAngle + m_sweep * f;
  const OdGeFlatVector radial(m_radius * std::cos(a), m_radius * std::sin(a));
  return runsClockwise() ? OdGeFlatVector(radial.y, -radial.x) : OdGeFlatVector(-radial.y, radial.x);
}

OdGeFlatVector OdDbBulgeSegment::secondDerivativeAt(double f) const {
  if (!m_isArc) return OdGeFlatVector(0.0, 0.0);
  const double a = m_startAngle + m_sweep * f;
  return OdGeFlatVector(-m_radius * std::cos(a), -m_radius * std::sin(a));
}

double OdDbBulgeSegment::arcArea() const {
  if (!m_isArc) return 0.0;
  const double theta = std::fabs(m_sweep);
  // Sector minus triangle: a half circle of radius 1 gives pi / 2.
  const double area = m_radius * m_radius * (theta - std::sin(theta)) / 2.0;
  return m_sweep < 0.0 ? -area : area;
}

bool OdDbBulgeSegment::fractionOf(const OdGeFlatPoint& point, double tolerance, double& fraction) const {
  if (!m_isArc) {
    const double dx = m_end.x - m_start.x, dy = m_end.y - m_start.y;
    const double len2 = dx * dx + dy * dy;
    if (len2 <= 0.0) return false;
    const double t = ((point.x - m_start.x) * dx + (point.y - m_start.y) * dy) / len2;
    const double len = std::sqrt(len2);
    // The tolerance is a distance, so it is divided by the length to compare with a fraction; a
    // slight overshoot is accepted here and clamped below.
    if (t < -tolerance / len || t > 1.0 + tolerance / len) return false;
    const double cx = m_start.x + dx * t - point.x, cy = m_start.y + dy * t - point.y;
    if (std::hypot(cx, cy) > tolerance) return false;
    fraction = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    return true;
  }
  const double distance = std::hypot(point.x - m_centre.x, point.y - m_centre.y);
  if (std::fabs(distance - m_radius) > tolerance) return false;
  // The ends are tested before the angle: a point a hair before the start would otherwise measure
  // almost a full turn and be rejected, and one a hair past the end would exceed the sweep.
  if (point.isEqualTo(m_start, OdGeTolerance{tolerance, tolerance})) {
    fraction = 0.0;
    return true;
  }
  if (point.isEqualTo(m_end, OdGeTolerance{tolerance, tolerance})) {
    fraction = 1.0;
    return true;
  }
  // The angle travelled from the start, in the arc's own direction.
  double a = std::atan2(point.y - m_centre.y, point.x - m_centre.x) - m_startAngle;
  if (m_sweep < 0.0) a = -a;
  a = odgeAngleInTurn(a, OdGeTurnEdge::kRemainder);
  const double sweep = std::fabs(m_sweep);
  if (a > sweep) return false;
  fraction = a / sweep;
  return true;
}

void OdDbBulgeSegment::arc2d(OdGeCircArc2d& arc) const { arc.set(m_start, m_end, m_bulge, false); }

// Flipping the normal for a clockwise arc lets the angles run from 0 up to the positive sweep,
// still starting at m_start. Call it only when isArc() holds, since a line has radius 0.
void OdDbBulgeSegment::arc3dAtElevation(double elevation, OdGeCircArc3d& arc) const {
  const OdGeVector3d normal(0.0, 0.0, runsClockwise() ? -1.0 : 1.0);
  const OdGeVector3d reference(std::cos(m_startAngle), std::sin(m_startAngle), 0.0);
  arc.set(OdGePoint3d(m_centre.x, m_centre.y, elevation), normal, reference, m_radius, 0.0, std::fabs(m_sweep));
}
