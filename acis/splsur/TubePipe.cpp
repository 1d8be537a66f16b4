/*
 * Reads and writes tube and pipe surfaces and builds the B-spline surface of a pipe, a circular
 * section carried along a spine. The build splits the spine into Bezier segments, places an exact
 * circular section at each segment end, and lets PipeSectionBlender fill the control rows between
 * them. All of this works on one net stored spine row by row, so every section must have the same
 * number of control points. The end rows must be in place before the blender runs, because it
 * reads them from the same net that it fills.
 */
#include "acis/splsur/TubePipe.h"

#include <cmath>
#include <vector>

#include "geometry/curves/OdGeCircArc3d.h"
#include "geometry/curves/OdGeEllipArc3d.h"
#include "geometry/surfaces/OdGePlane.h"
#include "platform/Turn.h"

namespace ACIS {

namespace {

// The point where the line through the point along the direction meets the plane; false when the
// line runs along the plane.
bool alongOntoPlane(const OdGePoint3d& point, const OdGeVector3d& direction, const OdGePlane& plane, OdGePoint3d& out) {
  const OdGeVector3d normal = plane.normal();
  const double along = normal.dot(direction);
  // The product measures how far the direction leaves the plane. Near zero, the division below
  // would send the point off towards infinity.
  if (std::fabs(along) <= 1e-12) return false;
  // Moving by t along the direction changes the signed distance by t times along, so this t brings
  // it to zero. A point 2 above the plane, moving straight down, has along = -1 and t = 2.
  const double t = -plane.signedDistanceOf(point) / along;
  out = point + t * direction;
  return true;
}

// The carrying of the end cross-sections of each Bezier segment of the spine along its control
// polygon, and their blending into the rows between.
class PipeSectionBlender {
 public:
  // The spine and the net are held by reference, so both must outlive the blender. The net must
  // already have one row for each spine control point.
  PipeSectionBlender(const ABc_NURBSCurve& spine, std::vector<AUXpPoint>& net, int sectionCount)
      : m_spine(spine), m_net(net), m_columns(sectionCount), m_order(spine.order()) {}

  bool fill() {
    const int k = m_order;
    // Order 2 segments consist of their two end rows only, so there is nothing between them to
    // fill.
    if (k <= 2) return true;
    const int rows = m_spine.numControlPoints();
    m_forwardRows.assign(static_cast<size_t>(k), std::vector<OdGePoint3d>(static_cast<size_t>(m_columns)));
    m_backwardRows = m_forwardRows;
    m_startWeights.assign(static_cast<size_t>(m_columns), 1.0);
    m_endWeights = m_startWeights;
    // Consecutive segments share an end row, hence the step of k - 1. A cubic (k = 4) with 7 rows
    // has segments starting at rows 0 and 3. An incomplete segment at the end is not touched.
    for (int s = 0; s + 1 < rows; s += k - 1) {
      if (s + k - 1 >= rows) break;
      loadEnds(s);
      // Forward pass: the start section is carried corner by corner, each row built from the one
      // before, so the order of c matters. Row index c - s counts from the segment start.
      for (int c = s + 1; c <= s + k - 2; ++c)
        if (!carry(c, c - 1, c + 1, m_forwardRows[static_cast<size_t>(c - s - 1)],
                   m_forwardRows[static_cast<size_t>(c - s)]))
          return false;
      // Backward pass: the end section is carried the other way down to the first inner corner, so
      // each inner row has two candidates to blend.
      for (int c = s + k - 2; c >= s + 1; --c)
        if (!carry(c, c + 1, c - 1, m_backwardRows[static_cast<size_t>(c - s + 1)],
                   m_backwardRows[static_cast<size_t>(c - s)]))
          return false;
      double weightFactor = 1.0;
      // For a quadratic segment the middle weight is scaled by the cosine of half the turn between
      // its two legs, as for a circular arc. A 90 degree turn gives cos 45 degrees, about 0.707. A
      // leg of negligible length has no direction, so the factor stays 1.
      if (k == 3) {
        const OdGeVector3d first = control(s + 1) - control(s);
        const OdGeVector3d last = control(s + 2) - control(s + 1);
        if (!first.isNegligible() && !last.isNegligible()) weightFactor = std::cos(first.angleBetween(last) / 2);
      }
      // Only inner rows are written, so the sections shared with neighbouring segments stay exact.
      // The backward share d grows towards the end: in a cubic, row 1 is 2/3 forward and 1/3
      // backward, and row 2 the reverse.
      for (int i = 1; i <= k - 2; ++i) {
        const double d = static_cast<double>(i) / (k - 1);
        for (int j = 0; j < m_columns; ++j) {
          const OdGePoint3d& back = m_backwardRows[static_cast<size_t>(i)][static_cast<size_t>(j)];
          const OdGePoint3d& forward = m_forwardRows[static_cast<size_t>(i)][static_cast<size_t>(j)];
          const OdGePoint3d position(d * back.x + (1 - d) * forward.x, d * back.y + (1 - d) * forward.y,
                                     d * back.z + (1 - d) * forward.z);
          double weight = d * m_endWeights[static_cast<size_t>(j)] + (1 - d) * m_startWeights[static_cast<size_t>(j)];
          weight *= weightFactor;
          at(s + i, j) = AUXpPoint::fromPoint(position, weight);
        }
      }
    }
    return true;
  }

 private:
  OdGePoint3d control(int index) const { return m_spine.controlPoints[static_cast<size_t>(index)].point(); }
  // Row-major access, matching the layout in which buildPipeSurface fills the net.
  AUXpPoint& at(int row, int column) { return m_net[static_cast<size_t>(row * m_columns + column)]; }

  void loadEnds(int s) {
    const int k = m_order;
    for (int j = 0; j < m_columns; ++j) {
      const AUXpPoint& start = at(s, j);
      const AUXpPoint& end = at(s + k - 1, j);
      // Points and weights are kept apart: the points are moved as plain positions, while the
      // weights are only interpolated between the two ends.
      m_forwardRows[0][static_cast<size_t>(j)] = start.point();
      m_startWeights[static_cast<size_t>(j)] = start.w;
      m_backwardRows[static_cast<size_t>(k - 1)][static_cast<size_t>(j)] = end.point();
      m_endWeights[static_cast<size_t>(j)] = end.w;
    }
  }

  // The row at corner c from the row carried from the neighbour "from"; the other neighbour closes
  // the corner's angle.
  bool carry(int c, int from, int other, const std::vector<OdGePoint3d>& source, std::vector<OdGePoint3d>& target) {
    OdGePlane plane;
    // The section slides along the leg until it meets the plane that halves the corner, as in a
    // mitre joint. Fails when either leg at the corner has negligible length.
    if (!bisectorPlane(control(other), control(c), control(from), plane)) return false;
    OdGeVector3d direction = control(c) - control(from);
    if (direction.isNegligible()) return false;
    // Unit length makes the parallel test in alongOntoPlane depend on the angle alone and not on
    // the length of the leg.
    direction = direction.normal();
    for (int j = 0; j < m_columns; ++j) {
      OdGePoint3d moved;
      // Along the plane the point keeps its place.
      target[static_cast<size_t>(j)] = alongOntoPlane(source[static_cast<size_t>(j)], direction, plane, moved)
                                           ? moved
                                           : source[static_cast<size_t>(j)];
    }
    return true;
  }

  const ABc_NURBSCurve& m_spine;
  std::vector<AUXpPoint>& m_net;
  int m_columns;
  int m_order;
  std::vector<std::vector<OdGePoint3d>> m_forwardRows;
  std::vector<std::vector<OdGePoint3d>> m_backwardRows;
  std::vector<double> m_startWeights;
  std::vector<double> m_endWeights;
};

}  // namespace

// Gives the mitre plane at corner o between the legs to a and b; false if either leg is
// negligible. For unit legs (1,0,0) and (0,1,0) the normal is (1,-1,0) scaled to unit length.
bool bisectorPlane(const OdGePoint3d& a, const OdGePoint3d& o, const OdGePoint3d& b, OdGePlane& plane) {
  OdGeVector3d e1 = a - o, e2 = b - o;
  if (e1.isNegligible() || e2.isNegligible()) return false;
  e1 = e1.normal();
  e2 = e2.normal();
  OdGeVector3d s = e1 + e2;
  // Opposite legs mean the polygon runs straight through o, so there is no bisector direction and
  // the plane is set square to the leg.
  if (s.isNegligible()) {
    plane.set(o, e1);
    return true;
  }
  // The plane through o spanned by the normal of a, o, b and the bisector s is the plane normal to
  // e1 - e2; when the polygon folds back (e1 = e2) the plane normal to e1 stands in.
  const OdGeVector3d normal = e1 - e2;
  plane.set(o, normal.isNegligible() ? e1 : normal.normal());
  return true;
}

// ---- tube

void Tube_spl_sur::clearCurves() {
  // Nulled after deletion so that a second call, or a read that follows, finds nothing to delete
  // again.
  delete spine;
  spine = nullptr;
}

AUXStreamIn& Tube_spl_sur::readFrom(AUXStreamIn& in) {
  clearCurves();
  // A tube stores the base fields first and its radius and spine after them, unlike a pipe from
  // version 500, where the base fields come last.
  Spl_sur::readFrom(in);
  in.readDouble(radius);
  spine = readCurveDefByKind(m_file, in);
  return in;
}

AUXStreamOut& Tube_spl_sur::writeTo(AUXStreamOut& out) {
  Spl_sur::writeTo(out);
  out.writeDouble(radius);
  out.newLineIndent();
  writeInlineCurve(spine, out);
  return out.newLineIndent();
}

// ---- pipe

void Pipe_spl_sur::clearCurves() {
  Tube_spl_sur::clearCurves();
  delete directionCurve;
  directionCurve = nullptr;
}

AUXStreamIn& Pipe_spl_sur::readFrom(AUXStreamIn& in) {
  clearCurves();
  in.readDouble(radius);
  spine = readCurveDefByKind(m_file, in);
  directionCurve = readCurveDefByKind(m_file, in);
  in.readInterval(angleRange);
  // From 500 the base fields close the record. Older records hold no surface ranges, so these are
  // rebuilt below from the angle range and the spine.
  if (in.version() >= 500) return Spl_sur::readFrom(in);
  clear();
  if (in.version() >= 300) {
    uDiscontinuities.readFrom(in);
    vDiscontinuities.readFrom(in);
  }
  // u runs round the section and v along the spine, the same directions as in the built surface.
  // The spine's own range is preferred, and its end parameters serve when that is not bounded.
  m_uRange = angleRange;
  const OdGeParamInterval* own = spine->rangePtr();
  if (own && own->hasBothBounds())
    m_vRange = *own;
  else
    m_vRange = OdGeParamInterval(spine->startParam(), spine->endParam(), 1e-12);
  return in;
}

AUXStreamOut& Pipe_spl_sur::writeTo(AUXStreamOut& out) {
  out.writeDouble(radius);
  out.newLineIndent();
  writeInlineCurve(spine, out);
  out.newLineIndent();
  writeInlineCurve(directionCurve, out);
  out.newLineIndent();
  out.writeInterval(angleRange);
  out.newLineIndent();
  if (out.version() >= 500) return Spl_sur::writeTo(out);
  // The surface ranges are not written for these versions, since readFrom derives them again.
  if (out.version() >= 300) {
    uDiscontinuities.writeTo(out);
    vDiscontinuities.writeTo(out);
  }
  return out;
}

// Returns the circular section at spine parameter t, owned by the caller, or null when a curve,
// the centre or the tangent is not available. The direction curve is evaluated at the same t, so
// it must share the spine's parametrisation.
ABc_NURBSCurve* Pipe_spl_sur::crossSectionAt(const ABc_NURBSCurve& spineCurve, double t) {
  if (!directionCurve) return nullptr;
  const OdGeNurbCurve3d* direction = directionCurve->nurbCurve();
  if (!direction) return nullptr;
  const OdGePoint3d d = direction->evalPoint(t);
  // The full turn from -pi to pi is the starting span, which the angle range then adjusts.
  double lower = -std::numbers::pi, upper = std::numbers::pi;
  bool reversed = false;
  mergeParamRange(angleRange, lower, upper, reversed);
  OdGePoint3d centre;
  if (!spineCurve.pointAt(t, centre)) return nullptr;
  OdGeVector3d normal = spineCurve.unitTangentAt(t);
  // A negative radius flips the circle's normal, and so the sense in which the section runs; the
  // circle itself is built with the absolute radius.
  if (radius < 0) normal = -normal;
  if (normal.isNegligible()) return nullptr;
  OdGeVector3d reference = d - centre;
  // Removes the part along the tangent so that angle zero lies in the section plane. With normal
  // (0,0,1), a reference of (3,0,5) becomes (3,0,0). If nothing is left, some perpendicular of the
  // normal stands in.
  reference = reference - normal.dot(reference) * normal;
  if (reference.isNegligible()) reference = normal.perpendicular();
  const OdGeCircArc3d circle(centre, normal, reference, std::fabs(radius), 0.0, kTurn);
  const OdGeEllipArc3d arc(circle);
  return new ABc_NURBSEllipse(arc, lower, upper);
}

ABc_NURBSSurface* Pipe_spl_sur::buildPipeSurface(const ABc_NURBSCurve& spineCurve) {
  const ABc_NURBSCurve bezier = ABc_NURBSCurve::toBezierSegments(spineCurve);
  const ABc_KnotVector* knots = bezier.knots();
  if (!knots) return nullptr;
  const int k = bezier.order();
  const int rows = bezier.numControlPoints();
  // The first section fixes the number of columns and the u knots for the whole surface.
  std::unique_ptr<ABc_NURBSCurve> first(crossSectionAt(spineCurve, knots->knotAt(0)));
  if (!first || !first->knots()) return nullptr;
  const int columns = first->numControlPoints();
  if (rows <= 0 || columns <= 0) return nullptr;
  std::vector<AUXpPoint> net(static_cast<size_t>(rows) * static_cast<size_t>(columns));
  for (int j = 0; j < columns; ++j) net[static_cast<size_t>(j)] = first->controlPoints[static_cast<size_t>(j)];
  int row = 0;
  // Visits the knot at each segment end while row moves to the matching control row. A cubic of
  // two segments with knots 0,0,0,0,1,1,1,2,2,2,2 gives index 4 with row 3, then index 7 with row
  // 6.
  for (int index = knots->multiplicityAt(0);; index += k - 1) {
    row += k - 1;
    if (row >= rows || index >= knots->knotCount()) break;
    std::unique_ptr<ABc_NURBSCurve> section(crossSectionAt(spineCurve, knots->knotAt(index)));
    // A section with another number of control points would not fit the net, so the build is given
    // up.
    if (!section || section->numControlPoints() != columns) return nullptr;
    for (int j = 0; j < columns; ++j)
      net[static_cast<size_t>(row * columns + j)] = section->controlPoints[static_cast<size_t>(j)];
    // Stops once the last group of k equal knots is reached: with 11 knots and k = 4 that is index
    // 7. It also ends the loop for orders below 2, where the step would not advance.
    if (index >= knots->knotCount() - k || k < 2) break;
  }
  PipeSectionBlender blender(bezier, net, columns);
  if (!blender.fill()) return nullptr;
  // The net is stored spine row by row, the cross-section running fastest: u along the section.
  std::unique_ptr<ABc_NURBSSurface> surface(new ABc_NURBSSurface(ABc_NURBSSurface::fromData(
      net.data(), columns, rows, first->knotValues(), first->knotCount(), knots->values(), knots->knotCount())));
  return surface.release();
}

bool Pipe_spl_sur::buildBsplineSurface(BS3_Surface& surface) {
  // Both curves need a B-spline form, because the spine is split into segments and the direction
  // curve is evaluated at each segment end.
  if (!spine || !directionCurve) return false;
  const OdGeNurbCurve3d* spineNurbs = spine->nurbCurve();
  const OdGeNurbCurve3d* directionNurbs = directionCurve->nurbCurve();
  if (!spineNurbs || !directionNurbs) return false;
  std::unique_ptr<ABc_NURBSSurface> made(buildPipeSurface(ABc_NURBSCurve::fromGeCurve(*spineNurbs)));
  if (!made) return false;
  made->toGeSurface(surface);
  return true;
}

}  // namespace ACIS
