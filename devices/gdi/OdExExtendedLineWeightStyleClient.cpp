/*
 * Turns a polyline into filled polygons that together cover a line of the given width: a quad for
 * each segment, a join at each corner and, on an open line, a cap at both ends. drawWidePolyline
 * walks the points and carries the last usable direction and its side vector from segment to
 * segment, which drawJoin needs to find the turn. The shapes built here share the buffer
 * m_outline, so each is emitted before the next is filled in. A false from any drawing call ends
 * the walk at once.
 */
#include "devices/gdi/OdExExtendedLineWeightStyleClient.h"

#include <cmath>

#include "gi/stages/OdGiPlotGeneratorImpl.h"

namespace {

// Serves both as an angle in radians and as the smallest cosine drawJoin divides by.
constexpr double kAngleTolerance = 1e-10;

// v rotated about the plane normal (0, 0, 1) by angle, counterclockwise.
OdGeVector3d rotatedInPlane(const OdGeVector3d& v, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return OdGeVector3d(v.x * c - v.y * s, v.x * s + v.y * c, v.z);
}

}  // namespace

OdExExtendedLineWeightStyleClient::OdExExtendedLineWeightStyleClient(double width, OdInt32 joinStyle, OdInt32 capStyle)
    : m_width(width), m_halfWidth(width * 0.5), m_capStyle(capStyle), m_joinStyle(joinStyle) {}

// Unit direction within the plane: the part along m_normal is taken out first. Segments too short
// to have a direction, or with a NaN length, give false and leave direction untouched.
bool OdExExtendedLineWeightStyleClient::segmentDirection(const OdGePoint3d& from, const OdGePoint3d& to,
                                                         OdGeVector3d& direction) const {
  OdGeVector3d d = to - from;
  d -= m_normal * d.dot(m_normal);
  const double length = d.length();
  if (!(length > geDefaultTolerance.vectorTolerance)) return false;
  direction = d / length;
  return true;
}

bool OdExExtendedLineWeightStyleClient::startDirection(const OdGePoint3d* points, OdInt32 count,
                                                       OdGeVector3d& direction) const {
  // Taken backwards, from points[i] to points[i - 1], so that the direction points out of the
  // line, as drawCap expects.
  for (OdInt32 i = 1; i < count; ++i)
    if (segmentDirection(points[i], points[i - 1], direction)) return true;
  return false;
}

bool OdExExtendedLineWeightStyleClient::endDirection(const OdGePoint3d* points, OdInt32 count,
                                                     OdGeVector3d& direction) const {
  for (OdInt32 i = count - 1; i >= 1; --i)
    if (segmentDirection(points[i - 1], points[i], direction)) return true;
  return false;
}

bool OdExExtendedLineWeightStyleClient::emit(OdInt32 count) { return drawPolygon(m_outline, count); }

bool OdExExtendedLineWeightStyleClient::drawCap(const OdGePoint3d& point, const OdGeVector3d& direction) {
  const double hw = m_halfWidth;
  const OdGeVector3d d = direction * hw;
  const OdGeVector3d p = m_normal.crossProduct(direction) * hw;
  switch (m_capStyle) {
    // A rectangle reaching half the width beyond the end; style 3 is a triangle with its tip
    // equally far out, and unlisted styles draw nothing.
    case 1:
      m_outline[0] = point + d + p;
      m_outline[1] = point + p;
      m_outline[2] = point - p;
      m_outline[3] = point + d - p;
      return emit(4);
    case 2: return drawRoundPart(point, m_normal, hw);
    case 3:
      m_outline[0] = point + d;
      m_outline[1] = point + p;
      m_outline[2] = point - p;
      return emit(3);
    default: return true;
  }
}

bool OdExExtendedLineWeightStyleClient::drawJoin(const OdGePoint3d& vertex, const OdGeVector3d& prevDirection,
                                                 const OdGeVector3d& prevSide, const OdGeVector3d& direction,
                                                 const OdGeVector3d& side) {
  const double hw = m_halfWidth;
  if (m_joinStyle == 2) return drawRoundPart(vertex, m_normal, hw);
  // Signed turn from the previous side vector to this one, counterclockwise positive: the angle
  // of (side . prevDirection, side . prevSide) measured from (0, 1).
  const double theta = std::atan2(-side.dot(prevDirection), side.dot(prevSide));
  if (std::fabs(theta) <= kAngleTolerance) return true;
  // The join goes on the outer side of the turn.
  const double s = theta > 0 ? -1.0 : 1.0;
  // Outer corners of the two quads. With half width 2, going along (1, 0) and then (0, 1), theta
  // is +90 degrees, s is -1, q is (0, -2) and r is (2, 0).
  const OdGeVector3d q = prevSide * (s * hw);
  const OdGeVector3d r = side * (s * hw);
  bool bevel = m_joinStyle == 1;
  OdGeVector3d x = rotatedInPlane(q, theta / 2);
  if (m_joinStyle == 0) {
    // c is the cosine of half the turn, and dividing by it moves x out to where the outer edges
    // meet. In the example x is (1.41, -1.41), c is 0.707 and the tip (2, -2).
    const double c = std::fabs(direction.crossProduct(x / hw).dot(m_normal));
    if (c > kAngleTolerance) {
      // Near reversals the tip would shoot far out; past the limit the corner is bevelled.
      if (1.0 / c > OdGiPlotGeneratorImpl::kMitreLimit)
        bevel = true;
      else
        x = x / c;
    }
  }
  if (bevel) {
    m_outline[0] = vertex;
    m_outline[1] = vertex + q;
    m_outline[2] = vertex + r;
    return emit(3);
  }
  m_outline[0] = vertex;
  m_outline[1] = vertex + q;
  m_outline[2] = vertex + x;
  m_outline[3] = vertex + r;
  return emit(4);
}

bool OdExExtendedLineWeightStyleClient::drawWidePolyline(const OdGePoint3d* points, OdInt32 count) {
  if (!points || count < 2) return false;
  // A closed line repeats its first point at the end, so it takes at least 4 points; it gets no
  // caps.
  const bool closed = count > 3 && points[0].isEqualTo(points[count - 1]);
  OdGeVector3d direction;
  if (!closed) {
    if (!startDirection(points, count, direction)) direction = m_normal.perpendicular().normal();
    if (!drawCap(points[0], direction)) return false;
  }
  bool hasPrevious = false;
  OdGeVector3d prevDirection, prevSide;
  // Starting from the last segment's direction makes the loop draw the join at points[0] too.
  if (closed && endDirection(points, count, prevDirection)) {
    prevSide = m_normal.crossProduct(prevDirection);
    hasPrevious = true;
  }
  const double hw = m_halfWidth;
  for (OdInt32 i = 1; i < count; ++i) {
    // A segment without direction is skipped and the previous direction kept, so the next join
    // still spans the whole turn.
    if (!segmentDirection(points[i - 1], points[i], direction)) continue;
    const OdGeVector3d side = m_normal.crossProduct(direction);
    if (hasPrevious && !drawJoin(points[i - 1], prevDirection, prevSide, direction, side)) return false;
    const OdGeVector3d p = side * hw;
    m_outline[0] = points[i - 1] + p;
    m_outline[1] = points[i] + p;
    m_outline[2] = points[i] - p;
    m_outline[3] = points[i - 1] - p;
    if (!emit(4)) return false;
    prevDirection = direction;
    prevSide = side;
    hasPrevious = true;
  }
  if (!closed) {
    if (!endDirection(points, count, direction)) direction = m_normal.perpendicular().normal();
    if (!drawCap(points[count - 1], direction)) return false;
  }
  return true;
}
