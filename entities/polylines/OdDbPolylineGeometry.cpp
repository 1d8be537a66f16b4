// Curve queries, plane, transformation, explode and extents of the lightweight polyline.

#include <cmath>

#include "database/entity/OdDbFullSubentPath.h"
#include "database/object/OdDbObjectXData.h"
#include "entities/curves/OdDbArc.h"
#include "entities/curves/OdDbLine.h"
#include "entities/polylines/OdDbPolylineImpl.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/surfaces/OdGePlane.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"
#include "geometry/math/OdGeBoundedSteps.h"

namespace {

// Answers the curve queries of the polyline and transforms, explodes and bounds it. The shape is
// held as flat points and bulges in one plane, given by a normal and an elevation, and toWorld
// brings results out of it. A parameter is a segment index plus a fraction, so 2.5 is halfway
// along the third segment. The distance and derivative queries share segmentPosition to split a
// parameter, and the segment's own class does the line and arc arithmetic. Segments that are
// neither line nor arc, such as those between coincident vertices, are skipped or handled apart.
OdDbPolylineImpl* polylineGeometryImpl(const OdDbPolyline* polyline) { return OdDbPolylineImpl::getImpl(polyline); }

}  // namespace

OdResult OdDbPolyline::fetchEndParam(double& param) const {
  requireReadable();
  const OdUInt32 n = polylineGeometryImpl(this)->vertexCount();
  if (n < 2) {
    param = n;
    return eDegenerateGeometry;
  }
  // With four vertices the end is 4 when closed and 3 when open, as closing adds a segment. Below
  // two vertices the parameter is still set, to the vertex count, along with the error.
  param = polylineGeometryImpl(this)->m_closed ? n : n - 1;
  return eOk;
}

OdResult OdDbPolyline::fetchStartPoint(OdGePoint3d& point) const {
  requireReadable();
  const OdDbPolylineImpl* self = polylineGeometryImpl(this);
  if (self->vertexCount() == 0) return eDegenerateGeometry;
  point = self->toWorld(self->m_points[0]);
  return eOk;
}

OdResult OdDbPolyline::fetchEndPoint(OdGePoint3d& point) const {
  requireReadable();
  const OdDbPolylineImpl* self = polylineGeometryImpl(this);
  const OdUInt32 n = self->vertexCount();
  if (n == 0) return eDegenerateGeometry;
  // A closed polyline ends where it starts. The subtraction cannot wrap, since an empty list has
  // already returned.
  point = self->toWorld(self->m_points[self->m_closed ? 0 : n - 1]);
  return eOk;
}

OdResult OdDbPolyline::pointForParam(double param, OdGePoint3d& point) const {
  double end = 0.0;
  const OdResult result = fetchEndParam(end);
  if (result != eOk) return result;
  // A negative parameter is refused as the other queries refuse it: it would name vertex -1.
  if (!(param >= -1e-10) || param > end + 1e-10) return eInvalidInput;
  const OdDbPolylineImpl* self = polylineGeometryImpl(this);
  // Values up to 1e-10 outside the range were let through above and are pulled onto its ends here.
  // NaN never gets this far, because the negated comparison refuses it.
  if (param < 0.0) param = 0.0;
  // The end of a closed polyline is its first vertex: with four vertices, parameter 4 would index
  // a point that does not exist, so it becomes 0.
  if (self->m_closed && std::fabs(param - end) <= 1e-10) param = 0.0;
  if (param > end) param = end;
  // The cast drops the fraction: 2.25 gives segment 2 and a fraction of 0.25.
  const OdUInt32 i = static_cast<OdUInt32>(param);
  const double f = param - i;
  const int kind = self->segmentKind(i);
  if (kind == kArc || kind == kLine) {
    point = self->toWorld(self->segment(i).pointAt(f));
  } else {
    // Reached when no line or arc starts at this index, as between coincident vertices; the vertex
    // itself is then the answer.
    point = self->toWorld(self->m_points[i < self->vertexCount() ? i : self->vertexCount() - 1]);
  }
  return eOk;
}

OdResult OdDbPolyline::paramForPoint(const OdGePoint3d& point, double& param) const {
  requireReadable();
  const OdDbPolylineImpl* self = polylineGeometryImpl(this);
  const double tolerance = 1e-6;
  const OdGePoint3d local = entfile::worldToOcs(point, self->m_normal);
  // The flat search below ignores height, so a point off the plane must be refused first.
  if (std::fabs(local.z - self->m_elevation) > tolerance) return eInvalidInput;
  const OdUInt32 segments = self->vertexCount() < 2 ? 0 : self->segmentCount();
  for (OdUInt32 i = 0; i < segments; ++i) {
    const int kind = self->segmentKind(i);
    if (kind != kLine && kind != kArc) continue;
    double f = 0.0;
    // The first segment that holds the point wins, so where the polyline crosses itself the lowest
    // parameter is returned. The output is left alone when none does.
    if (self->segment(i).fractionOf(OdGeFlatPoint(local.x, local.y), tolerance, f)) {
      param = i + f;
      return eOk;
    }
  }
  return eInvalidInput;
}

OdResult OdDbPolyline::distanceForParam(double param, double& distance) const {
  requireReadable();
  const OdDbPolylineImpl* self = polylineGeometryImpl(this);
  OdUInt32 i = 0;
  double f = 0.0;
  if (!self->segmentPosition(param, i, f)) return eInvalidInput;
  double sum = 0.0;
  // Adds the whole segments before this one, then the fraction of it. With lengths 3 and 4,
  // parameter 1.5 gives 3 + 4 * 0.5 = 5.
  for (OdUInt32 k = 0; k < i; ++k) sum += self->segment(k).length();
  distance = sum + self->segment(i).length() * f;
  return eOk;
}

OdResult OdDbPolyline::paramForDistance(double distance, double& param) const {
  requireReadable();
  const OdDbPolylineImpl* self = polylineGeometryImpl(this);
  // Written as a negated comparison so that NaN is refused too.
  if (!(distance >= -1e-10)) return eInvalidInput;
  if (distance < 0.0) distance = 0.0;
  const OdUInt32 segments = self->vertexCount() < 2 ? 0 : self->segmentCount();
  for (OdUInt32 i = 0; i < segments; ++i) {
    const double length = self->segment(i).length();
    // The inverse of distanceForParam: with lengths 3 and 4, a distance of 5 leaves 2 after the
    // first segment and gives 1 + 2 / 4 = 1.5. The margin moves a distance that ends on a vertex
    // to the start of the next segment, and it passes over segments of zero length, so the
    // division never meets one.
    if (length > distance + 1e-10) {
      param = i + distance / length;
      return eOk;
    }
    distance -= length;
  }
  // All segments are used up, so anything left beyond the margin lies past the end. With fewer
  // than two vertices only a distance of zero is accepted, giving parameter 0.
  if (std::fabs(distance) > 1e-10) return eInvalidInput;
  param = segments;
  return eOk;
}

namespace {

// The first (order 1) or second derivative on the segment of the parameter.
OdResult polylineDerivativeAt(const OdDbPolylineImpl* self, double param, int order, OdGeVector3d& derivative) {
  OdUInt32 i = 0;
  double f = 0.0;
  if (!self->segmentPosition(param, i, f)) return eInvalidInput;
  const int kind = self->segmentKind(i);
  // A segment without length has no direction; this gets its own result, apart from the invalid
  // input of a parameter out of range.
  if (kind != OdDbPolyline::kLine && kind != OdDbPolyline::kArc) return eNotApplicable;
  const OdDbBulgeSegment segment = self->segment(i);
  // The derivative is taken by the fraction along the segment, so it is not a unit vector.
  derivative = self->toWorld(order == 1 ? segment.firstDerivativeAt(f) : segment.secondDerivativeAt(f));
  return eOk;
}

}  // namespace

OdResult OdDbPolyline::firstDerivativeForParam(double param, OdGeVector3d& derivative) const {
  requireReadable();
  return polylineDerivativeAt(polylineGeometryImpl(this), param, 1, derivative);
}

OdResult OdDbPolyline::secondDerivativeForParam(double param, OdGeVector3d& derivative) const {
  requireReadable();
  return polylineDerivativeAt(polylineGeometryImpl(this), param, 2, derivative);
}

// Sums signed triangles from one apex to each later edge, plus the signed area between each arc
// and its chord. An open polyline is measured as if a straight line closed it, because the
// triangle on that line has no area.
OdResult OdDbPolyline::fetchArea(double& area) const {
  requireReadable();
  const OdDbPolylineImpl* self = polylineGeometryImpl(this);
  const OdUInt32 n = self->vertexCount();
  area = 0.0;
  if (n < 2) return eOk;
  OdUInt32 k = 0;
  while (k < n && self->segmentKind(k) == kCoincident) ++k;
  // All vertices coincide, which counts as an area of zero and not as an error.
  if (k >= n) return eOk;
  const OdGeFlatPoint apex = self->m_points[k];
  double sum = 0.0;
  // The first segment starts at the apex, so its triangle is flat and only its arc can add area.
  if (self->segmentKind(k) == kArc) sum += self->segment(k).arcArea();
  for (OdUInt32 b = k + 1; b < n; ++b) {
    const int kind = self->segmentKind(b);
    if (kind != kLine && kind != kArc) continue;
    const OdUInt32 c = b + 1 == n ? 0 : b + 1;
    if (kind == kArc) sum += self->segment(b).arcArea();
    const OdGeFlatPoint& pb = self->m_points[b];
    const OdGeFlatPoint& pc = self->m_points[c];
    // Half the cross product of the two edges from the apex. For the square (0,0), (2,0), (2,2),
    // (0,2) the steps give 2, 2 and 0, so 4.
    sum += ((pc.y - apex.y) * (pb.x - apex.x) - (pc.x - apex.x) * (pb.y - apex.y)) / 2.0;
  }
  // The sign is dropped only at the end; doing so per triangle would add the parts that a concave
  // outline has to subtract.
  area = std::fabs(sum);
  return eOk;
}

bool OdDbPolyline::onSegmentAt(OdUInt32 index, const OdGeFlatPoint& point, double& param) const {
  requireReadable();
  const OdDbPolylineImpl* self = polylineGeometryImpl(this);
  // One is taken off only when there are vertices, as the unsigned count would otherwise wrap
  // round and let any index pass.
  const OdUInt32 segments = self->m_closed ? self->vertexCount() : self->vertexCount() - (self->vertexCount() ? 1 : 0);
  if (index >= segments) return false;
  const int kind = self->segmentKind(index);
  if (kind != kLine && kind != kArc) return false;
  double f = 0.0;
  // The point is in the polyline's own plane coordinates, and the tolerance is far tighter than
  // the 1e-6 of paramForPoint.
  if (!self->segment(index).fractionOf(point, 1e-10, f)) return false;
  param = index + f;
  return true;
}

OdResult OdDbPolyline::planeOf(OdGePlane& plane, OdInt32& planarity) const {
  requireReadable();
  const OdDbPolylineImpl* self = polylineGeometryImpl(this);
  if (self->vertexCount() == 0) return eDegenerateGeometry;
  // One vertex is enough, since the normal is stored and not worked out from the points.
  plane = OdGePlane(self->toWorld(self->m_points[0]), self->m_normal);
  planarity = 1;
  return eOk;
}

void OdDbPolyline::entityCoordinateSystem(OdGeMatrix3d& xform) const {
  requireReadable();
  // The frame depends on the normal alone; the elevation is not in it, so code that places flat
  // points has to add the elevation itself, as explodeDefault does.
  xform = OdGeMatrix3d::normalFrameToWorld(polylineGeometryImpl(this)->m_normal);
}

OdResult OdDbPolyline::applyTransformDefault(const OdGeMatrix3d& xform) {
  requireWritable();
  // A bulge can describe only a circular arc, and uneven scaling would turn arcs into ellipses.
  // The check comes before any change, so a refused matrix leaves the polyline as it was.
  if (!xform.isOrthogonalUniformScale()) return eCannotTransformByNonUniformScalingMatrix;
  OdDbPolylineImpl* self = polylineGeometryImpl(this);
  // Kept before transformPlane replaces the normal, because the matrix below needs both the old
  // and the new one.
  const OdGeVector3d oldNormal = self->m_normal;
  const OdResult result = self->OdDb2dEntityImpl::transformPlane(xform);
  if (result != eOk) return result;
  // Read from the right: old plane to world, the transformation, then world to the new plane. It
  // thus takes the stored flat coordinates straight to their new values.
  const OdGeMatrix3d t =
      OdGeMatrix3d::worldToNormalFrame(self->m_normal) * xform * OdGeMatrix3d::normalFrameToWorld(oldNormal);
  // The new elevation is gathered apart, because each point has to start from the old one; storing
  // it inside the loop would lift every later point from the wrong height. Without vertices the
  // elevation stays unchanged.
  double elevation = self->m_elevation;
  for (OdGeFlatPoint& p : self->m_points) {
    OdGePoint3d q(p.x, p.y, self->m_elevation);
    q.transformBy(t);
    p = OdGeFlatPoint(q.x, q.y);
    elevation = q.z;
  }
  self->m_elevation = elevation;
  const double scale = xform.largestAxisScale();
  self->m_constantWidth *= scale;
  for (OdDbPolylineWidths& w : self->m_widths) {
    w.start *= scale;
    w.end *= scale;
  }
  OdGeVector3d xAxis(1.0, 0.0, 0.0), yAxis(0.0, 1.0, 0.0);
  xAxis.transformBy(t);
  yAxis.transformBy(t);
  // A negative cross product of the transformed axes means the flat picture is mirrored, which
  // reverses the way arcs turn. Mirroring x gives (-1,0) and (0,1), product -1, so each bulge
  // changes sign.
  if (xAxis.x * yAxis.y - xAxis.y * yAxis.x < 0.0)
    for (double& b : self->m_bulges) b = -b;
  transformXDataPoints(this, xform);
  return eOk;
}

OdResult OdDbPolyline::explodeDefault(OdRxObjectPtrArray& entities) const {
  requireReadable();
  const OdDbPolylineImpl* self = polylineGeometryImpl(this);
  const OdUInt32 n = self->vertexCount();
  if (n == 0) return eDegenerateGeometry;
  // The elevation is applied first, along the plane's own z axis, and only then is the frame
  // turned into the world.
  const OdGeMatrix3d place = OdGeMatrix3d::normalFrameToWorld(self->m_normal) *
                             OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(0.0, 0.0, self->m_elevation));
  auto placed = [&](const OdGeFlatPoint& p) { return OdGePoint3d(p.x, p.y, 0.0).transformBy(place); };
  for (OdUInt32 i = 0; i < n; ++i) {
    OdUInt32 j = i + 1;
    if (j == n) {
      // An open polyline stops before the closing segment. A single vertex is let through and
      // yields one line from the point to itself.
      if (!self->m_closed && n > 1) break;
      j = 0;
    }
    const OdDbBulgeSegment segment(self->m_points[i], self->m_points[j], self->bulgeAt(i));
    if (segment.isArc()) {
      OdDbArcPtr arc = OdDbArc::createObject();
      arc->adoptPropertiesOf(this, true);
      // The centre is a flat point like the vertices and needs the same placing. The pieces take
      // over thickness and normal, but not the polyline's widths.
      arc->assignCenter(placed(segment.m_centre));
      arc->assignRadius(segment.m_radius);
      arc->assignThickness(self->m_thickness);
      arc->assign2dNormal(self->m_normal);
      // The arc entity runs counterclockwise from start to end, so a clockwise segment has its
      // angles swapped: a start of 90 degrees with a sweep of -90 becomes an arc from 0 to 90.
      const double a0 = segment.m_startAngle, a1 = segment.m_startAngle + segment.m_sweep;
      arc->assignStartAngle(segment.runsClockwise() ? a1 : a0);
      arc->assignEndAngle(segment.runsClockwise() ? a0 : a1);
      entities.push_back(OdRxObjectPtr(arc.get()));
    } else {
      OdDbLinePtr line = OdDbLine::createObject();
      line->adoptPropertiesOf(this, true);
      line->assignStartPoint(placed(self->m_points[i]));
      line->assignEndPoint(placed(self->m_points[j]));
      line->assignThickness(self->m_thickness);
      line->assign2dNormal(self->m_normal);
      entities.push_back(OdRxObjectPtr(line.get()));
    }
    if (j == 0) break;
  }
  return eOk;
}

OdResult OdDbPolyline::subentPathsAtMarkerDefault(int subentType, OdInt64 gsMarker, const OdGePoint3d&,
                                                  const OdGeMatrix3d&, OdDbFullSubentPathArray& paths,
                                                  const OdArray<OdDbObjectId>*) const {
  requireReadable();
  const OdInt64 n = polylineGeometryImpl(this)->vertexCount();
  // The marker and the index in the path are the same number, counted from 1: four vertices allow
  // 1 to 4. The path is added to the caller's array without clearing it, and
  // markersAtSubentPathDefault does the reverse under the same limits.
  if ((subentType != 2 && subentType != 3) || gsMarker < 1 || gsMarker > n) return eInvalidInput;
  OdDbFullSubentPath path;
  path.ids.push_back(ownId());
  path.kind = subentType;
  path.index = gsMarker;
  paths.push_back(path);
  return eOk;
}

OdResult OdDbPolyline::markersAtSubentPathDefault(const OdDbFullSubentPath& path, OdArray<OdInt64>& markers) const {
  requireReadable();
  const OdInt64 n = polylineGeometryImpl(this)->vertexCount();
  if ((path.kind != 2 && path.kind != 3) || path.index < 1 || path.index > n) return eInvalidInput;
  markers.push_back(path.index);
  return eOk;
}

OdResult OdDbPolyline::geometricExtents(OdGeExtents3d& extents) const {
  requireReadable();
  const OdDbPolylineImpl* self = polylineGeometryImpl(this);
  const OdUInt32 n = self->vertexCount();
  if (n == 0) return eInvalidExtents;
  // Built in a local box, so the caller's extents change only on success.
  OdGeExtents3d box;
  for (OdUInt32 i = 0; i < n; ++i) {
    box.includePoint(self->toWorld(self->m_points[i]));
    // The two vertices bound a straight segment, but an arc can reach beyond them.
    if (self->segmentKind(i) != kArc) continue;
    const OdDbBulgeSegment segment = self->segment(i);
    // The quadrant points the arc passes.
    for (int q = 0; q < 4; ++q) {
      const double a = q * kTurn / 4.0;
      // How far the arc must run from its start, in its own direction, to reach this quadrant
      // angle. For a start of 45 degrees and a sweep of 90, the angle 90 is reached after 45 and
      // included, while 0 would take 315 and is left out.
      const double travelled = odgeAngleInTurn((a - segment.m_startAngle) * (segment.runsClockwise() ? -1.0 : 1.0),
                                               OdGeTurnEdge::kRemainder);
      if (travelled <= std::fabs(segment.m_sweep))
        box.includePoint(self->toWorld(OdGeFlatPoint(segment.m_centre.x + segment.m_radius * std::cos(a),
                                                     segment.m_centre.y + segment.m_radius * std::sin(a))));
    }
  }
  // Thickness extrudes the shape along the normal, so the box is joined with a copy of itself
  // shifted by that much; the signed product also covers a negative thickness.
  if (std::fabs(self->m_thickness) > 1e-10) {
    OdGeExtents3d raised = box;
    raised.includeTranslated(self->m_normal * self->m_thickness);
    box.includeExtents(raised);
  }
  extents = box;
  return eOk;
}
