// Loop geometry: loops from boundary objects, chaining edges into one closed sequence, transforming
// loops, sampling them and their extents.
#include <algorithm>
#include <cmath>

#include "database/entity/OdDbEntity.h"
#include "database/object/OdDbClassNames.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/curves/OdDbArc.h"
#include "entities/curves/OdDbCircle.h"
#include "entities/curves/OdDbEllipse.h"
#include "entities/curves/OdDbLine.h"
#include "entities/curves/OdDbSpline.h"
#include "entities/frames/OdDbOle2Frame.h"
#include "entities/planar/OdDbFace.h"
#include "entities/polylines/OdDbPolyline.h"
#include "entities/raster/OdDbRasterImage.h"
#include "hatch/OdDbHatchCurves.h"
#include "hatch/OdDbHatchImpl.h"
#include "geometry/curves/OdGeCircArc2d.h"
#include "geometry/curves/OdGeCircArc3d.h"
#include "geometry/curves/OdGeEllipArc2d.h"
#include "geometry/curves/OdGeLineSeg3d.h"
#include "geometry/flat/OdGeFlatExtents.h"
#include "geometry/math/OdGeBoundedSteps.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/surfaces/OdGePlane.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"
#include "text/attributes/OdDbAttribute.h"
#include "text/entities/OdDbText.h"
#include "text/mtext/OdDbMText.h"

namespace {

// Boundary objects nest through explode (blocks in blocks): the walk stops this deep.
constexpr int kMaxBoundaryDepth = 16;

// Carries one plane through the whole walk of a boundary object. The normal serves the tests of
// whether a curve lies parallel to the plane, which compare a dot product with 1 and so need unit
// normals.
struct PlaneMap {
  OdGeMatrix3d toPlane;
  OdGeVector3d normal;
  // The height q.z is dropped, so geometry off the plane is projected onto it along the normal
  // rather than refused.
  OdGeFlatPoint map(const OdGePoint3d& p) const {
    const OdGePoint3d q = OdGeMatrix3d::transformPoint(toPlane, p);
    return OdGeFlatPoint(q.x, q.y);
  }
};

// Start and end are radians, counter-clockwise about arcNormal, with end not below start. The new
// edge goes into the list as a raw pointer, owned by whoever ends up with the list.
void addArc(const PlaneMap& plane, const OdGePoint3d& centre, const OdGeVector3d& arcNormal, double radius,
            double start, double end, OdDbHatchEdgeArray& edges) {
  // The arc's own frame: the x axis of its normal's arbitrary-axis frame.
  const OdGeMatrix3d frame = OdGeMatrix3d::normalFrameToWorld(arcNormal);
  const OdGeVector3d ref = frame.axisX();
  const OdGeVector3d refInPlane = OdGeMatrix3d::transformVector(plane.toPlane, ref);
  const bool same = arcNormal.dot(plane.normal) > 0.0;
  // A tilted circle would project to an ellipse, which a circular arc edge cannot hold, so it adds
  // nothing. The limit on the cosine lets through a tilt of about 0.000045 radians.
  if (std::fabs(std::fabs(arcNormal.dot(plane.normal)) - 1.0) > 1e-9) return;
  const double refAngle = std::atan2(refInPlane.y, refInPlane.x);
  const OdGeFlatPoint c = plane.map(centre);
  // Both branches append a counter-clockwise edge. With plane normal (0,0,1) and arc normal
  // (0,0,-1) the arc's x axis points to -x, so refAngle is 180 degrees and an arc from 0 to 90
  // becomes one from 90 to 180. Its start and end points are then exchanged against the entity's.
  if (same) {
    edges.append(new OdGeCircArc2d(c, radius, start + refAngle, end + refAngle, OdGeFlatVector(1.0, 0.0), false));
  } else {
    // Seen from the other side the arc runs clockwise.
    edges.append(new OdGeCircArc2d(c, radius, refAngle - end, refAngle - start, OdGeFlatVector(1.0, 0.0), false));
  }
}

// The rectangle from (x0, y0) to (x1, y1) of the frame (origin, x, y) at its height z, as four
// line segments in the plane.
void addFrameBox(const PlaneMap& plane, const OdGePoint3d& origin, const OdGeVector3d& x, const OdGeVector3d& y,
                 double x0, double y0, double x1, double y1, double z, const OdGeVector3d& up,
                 OdDbHatchEdgeArray& edges) {
  // The corners go round the rectangle in order, so each segment below starts where the one before
  // it ends and the fourth returns to the first.
  const OdGePoint3d corners[4] = {origin + x * x0 + y * y0 + up * z, origin + x * x1 + y * y0 + up * z,
                                  origin + x * x1 + y * y1 + up * z, origin + x * x0 + y * y1 + up * z};
  for (int i = 0; i < 4; ++i) edges.append(new OdGeLineSeg2d(plane.map(corners[i]), plane.map(corners[(i + 1) % 4])));
}

// A text gives the box round its characters, a third of its height wider on every side, so that
// a hatch round it leaves it readable.
void addTextBox(const PlaneMap& plane, const OdDbText* text, OdDbHatchEdgeArray& edges) {
  OdArray<OdGePoint3d> points;
  text->boundingPoints(points);
  if (points.length() < 4) return;
  const OdGeVector3d normal = text->planeNormal();
  // The baseline direction is the x axis of the text's normal frame turned by the baseline angle
  // about the normal. Measuring along it keeps the box aligned with slanted text instead of with
  // the world axes.
  const OdGeVector3d x = OdGeMatrix3d::transformVector(OdGeMatrix3d::makeRotationMatrix(text->baselineAngle(), normal),
                                                       OdGeMatrix3d::normalFrameToWorld(normal).axisX());
  const OdGeVector3d y = normal.crossProduct(x);
  const OdGePoint3d origin = text->basePoint();
  // Points 1 and 2 are used as two opposite corners, and the min and max below make their order
  // irrelevant. With offsets (0,3) and (10,0) and a character height of 3 the margin is 1, and the
  // box runs from (-1,-1) to (11,4).
  const OdGeVector3d a = points[2] - origin, b = points[1] - origin;
  const double margin = text->charHeight() / 3.0;
  addFrameBox(plane, origin, x, y, std::min(a.dot(x), b.dot(x)) - margin, std::min(a.dot(y), b.dot(y)) - margin,
              std::max(a.dot(x), b.dot(x)) + margin, std::max(a.dot(y), b.dot(y)) + margin, a.dot(normal), normal,
              edges);
}

// An MText gives its measured block, placed by its attachment on the lower edge of its box and a
// quarter of its height wider on every side.
void addMTextBox(const PlaneMap& plane, const OdDbMText* text, OdDbHatchEdgeArray& edges) {
  OdArray<OdGePoint3d> corners;
  text->boxCorners(corners);
  if (corners.length() < 4) return;
  const OdGeVector3d normal = text->planeNormal();
  OdGeVector3d x = text->xAxisDirection();
  // A direction of no length cannot be normalised by the division below, so such a text adds no
  // edges.
  if (x.length() <= 1e-10) return;
  x = x / x.length();
  const OdGeVector3d y = normal.crossProduct(x), z = x.crossProduct(y);
  const OdGePoint3d origin = text->insertionPoint();
  // Gives a point's coordinates in the text's own axes from its insertion point, the same frame
  // addFrameBox builds the rectangle in.
  auto local = [&](const OdGePoint3d& p) {
    const OdGeVector3d d = p - origin;
    return OdGePoint3d(d.dot(x), d.dot(y), d.dot(z));
  };
  const OdGePoint3d c2 = local(corners[2]), c3 = local(corners[3]);
  const double w = text->measuredWidth(), h = text->measuredHeight(), m = text->charHeight() / 4.0;
  // Attachments count from 1 in rows of three, so the remainder is 0 for left, 1 for centre and 2
  // for right: attachment 5 gives 1 and 9 gives 2.
  const int column = (text->anchorPoint() - 1) % 3;
  // The measured width is set against the left end c2, the middle or the right end c3. With c2.x =
  // 0, c3.x = 10, w = 6 and m = 0.5 the box runs from -0.5 to 6.5 for left, from 1.5 to 8.5 for
  // centre and from 3.5 to 10.5 for right.
  double x0 = c2.x - m, base = c2.y, depth = c2.z;
  if (column == 1) {
    x0 = c3.x - c3.distanceTo(c2) / 2.0 - w / 2.0 - m;
    base = c3.y;
    depth = c3.z;
  } else if (column == 2) {
    x0 = c3.x - w - m;
    base = c3.y;
    depth = c3.z;
  }
  addFrameBox(plane, origin, x, y, x0, base - m, x0 + w + 2.0 * m, base + h + m, depth, z, edges);
}

// A spline lying in the plane gives its NURBS curve.
void addSpline(const PlaneMap& plane, const OdDbSpline* spline, OdDbHatchEdgeArray& edges) {
  int degree = 0;
  bool rational = false, closed = false, periodic = false;
  OdGePoint3dArray controlPoints;
  OdGeDoubleArray knots, weights;
  double pointTolerance = 0.0, knotTolerance = 0.0;
  spline->getNurbsDataInto(degree, rational, closed, periodic, controlPoints, knots, weights, pointTolerance,
                           knotTolerance);
  HatchSplineData data;
  data.degree = degree;
  data.periodic = periodic;
  data.knots = knots;
  // Mapping the control points alone is enough: the projection is affine, so the mapped curve
  // keeps its knots and weights unchanged.
  for (const OdGePoint3d& p : controlPoints) data.controlPoints.append(plane.map(p));
  if (rational) data.weights = weights;
  try {
    edges.append(makeHatchSplineEdge(data));
  } catch (const OdError&) {
    // A spline whose data makes no curve bounds nothing.
  }
}

// Tries the known kinds one after another and returns at the first match. What matches none is
// exploded and its pieces come back here one level deeper. An entity that gives nothing leaves the
// list as it was, without an error.
void collectEdges(const OdDbEntity* entity, const PlaneMap& plane, OdDbHatchEdgeArray& edges, int depth) {
  // The entity itself is depth 0, so pieces down to depth 16 are still read and deeper ones are
  // silently left out.
  if (!entity || depth > kMaxBoundaryDepth) return;
  if (OdDbLinePtr line = OdDbLinePtr::cast(entity); !line.isNull()) {
    edges.append(new OdGeLineSeg2d(plane.map(line->fetchStartPoint()), plane.map(line->fetchEndPoint())));
    return;
  }
  if (OdDbArcPtr arc = OdDbArcPtr::cast(entity); !arc.isNull()) {
    // The end is rebuilt as start plus sweep because addArc needs it above the start: an arc from
    // 350 to 10 degrees is passed on as 350 to 370.
    const double start = arc->fetchStartAngle(), end = start + odgeArcSweep(start, arc->fetchEndAngle());
    addArc(plane, arc->fetchCenter(), arc->fetchNormal(), arc->fetchRadius(), start, end, edges);
    return;
  }
  if (OdDbCirclePtr circle = OdDbCirclePtr::cast(entity); !circle.isNull()) {
    // A circle becomes one edge of a full turn, which closes on itself and so can form a loop
    // alone.
    addArc(plane, circle->fetchCenter(), circle->fetchNormal(), circle->fetchRadius(), 0.0, kTurn, edges);
    return;
  }
  if (OdDbEllipsePtr ellipse = OdDbEllipsePtr::cast(entity); !ellipse.isNull()) {
    // Seen from the plane's side; the minor axis tells which way the ellipse runs there.
    if (std::fabs(std::fabs(ellipse->fetchNormal().dot(plane.normal)) - 1.0) > 1e-9) return;
    // Both axes are mapped as vectors, so an ellipse seen from behind gets a mirrored minor axis
    // and its parameters can stay as they are. The arcs in addArc need their angles mirrored
    // instead.
    const OdGeVector3d major = OdGeMatrix3d::transformVector(plane.toPlane, ellipse->fetchMajorAxisScaled());
    const OdGeVector3d minor = OdGeMatrix3d::transformVector(plane.toPlane, ellipse->fetchMinorAxisScaled());
    const OdGeFlatVector majorAxis(major.x, major.y), minorAxis(minor.x, minor.y);
    const double majorRadius = majorAxis.length(), minorRadius = minorAxis.length();
    // Written as a negated comparison so that a NaN length is refused along with zero, before the
    // lengths are divided by.
    if (!(majorRadius > 0.0) || !(minorRadius > 0.0)) return;
    double start = 0.0, end = kTurn;
    if (ellipse->fetchStartParam(start) != eOk || ellipse->fetchEndParam(end) != eOk) return;
    end = odgeRaiseByPeriods(end, start, kTurn);
    // Equal parameters mean the whole ellipse, not an empty one: start 1 and end 1 become 1 to 1
    // plus a full turn.
    if (end - start <= 1e-12) end = start + kTurn;
    edges.append(new OdGeEllipArc2d(plane.map(ellipse->fetchCenter()), majorAxis.dividedBy(majorRadius),
                                    minorAxis.dividedBy(minorRadius), majorRadius, minorRadius, start, end));
    return;
  }
  if (OdDbSplinePtr spline = OdDbSplinePtr::cast(entity); !spline.isNull()) {
    addSpline(plane, spline.get(), edges);
    return;
  }
  if (OdDbTextPtr text = OdDbTextPtr::cast(entity); !text.isNull()) {
    addTextBox(plane, text.get(), edges);
    return;
  }
  if (OdDbMTextPtr text = OdDbMTextPtr::cast(entity); !text.isNull()) {
    addMTextBox(plane, text.get(), edges);
    return;
  }
  if (OdDbRasterImagePtr image = OdDbRasterImagePtr::cast(entity); !image.isNull()) {
    OdGePoint3d origin;
    OdGeVector3d u, v;
    image->fetchOrientation(origin, u, v);
    // The ring follows the parallelogram spanned by u and v, so a rotated or skewed image keeps
    // its outline. No clipping of the image is looked at here.
    const OdGePoint3d frame[4] = {origin, origin + u, origin + u + v, origin + v};
    for (int i = 0; i < 4; ++i) edges.append(new OdGeLineSeg2d(plane.map(frame[i]), plane.map(frame[(i + 1) % 4])));
    return;
  }
  if (OdDbOle2FramePtr frame = OdDbOle2FramePtr::cast(entity); !frame.isNull()) {
    OdDbOle2FrameCorners c;
    frame->fetchFrameCorners(c);
    // The corners are listed in ring order, so that no segment cuts across the frame diagonally.
    const OdGePoint3d ring[4] = {c.upperLeft, c.upperRight, c.lowerRight, c.lowerLeft};
    for (int i = 0; i < 4; ++i) edges.append(new OdGeLineSeg2d(plane.map(ring[i]), plane.map(ring[(i + 1) % 4])));
    return;
  }
  if (OdDbFacePtr face = OdDbFacePtr::cast(entity); !face.isNull()) {
    OdGePoint3d corners[4];
    for (OdUInt16 i = 0; i < 4; ++i) face->fetchVertexAt(i, corners[i]);
    // Four segments are appended in every case. Where two neighbouring corners coincide, as in a
    // three-cornered face, one of them has no length.
    for (int i = 0; i < 4; ++i) edges.append(new OdGeLineSeg2d(plane.map(corners[i]), plane.map(corners[(i + 1) % 4])));
    return;
  }
  if (OdDbPolylinePtr polyline = OdDbPolylinePtr::cast(entity); !polyline.isNull()) {
    const OdUInt32 n = polyline->fetchVertexCount();
    // An open polyline has one segment fewer than vertices. The test for zero keeps the unsigned n
    // - 1 from wrapping to a huge count on an empty polyline.
    const OdUInt32 segments = polyline->isClosedCurve() ? n : (n ? n - 1 : 0);
    for (OdUInt32 i = 0; i < segments; ++i) {
      // Kind 1 is an arc and kind 0 a line. Segments of other kinds add no edge.
      if (polyline->segmentKindAt(i) == 1) {
        OdGeCircArc3d arc;
        polyline->fetchArcSeg3dAt(i, arc);
        const double start = arc.angleAtStart(), end = odgeRaiseByPeriods(arc.angleAtEnd(), start, kTurn);
        // The 3d arc's own reference vector, turned into the start angle of the normal frame.
        const OdGeVector3d frameX = OdGeMatrix3d::normalFrameToWorld(arc.normal()).axisX();
        // The signed angle about the normal from the frame's x axis to the arc's reference vector.
        // If the reference lies 90 degrees on, an arc from 0 to 45 is passed to addArc as 90 to
        // 135.
        const double shift =
            std::atan2(arc.normal().dot(frameX.crossProduct(arc.referenceVector())), frameX.dot(arc.referenceVector()));
        addArc(plane, arc.center(), arc.normal(), arc.radius(), start + shift, end + shift, edges);
      } else if (polyline->segmentKindAt(i) == 0) {
        OdGeLineSeg3d seg;
        polyline->fetchLineSeg3dAt(i, seg);
        edges.append(new OdGeLineSeg2d(plane.map(seg.startPoint()), plane.map(seg.endPoint())));
      }
    }
    return;
  }
  // A dimension bounds by the boxes of its texts alone, not by its lines and arrowheads.
  if (derivesFromClassNamed(entity, OD_T("AcDbDimension"))) {
    // This case has to stand before the general explode below, which would also take the
    // dimension's lines and arrowheads.
    OdRxObjectPtrArray parts;
    if (entity->explodeToList(parts) != eOk) return;
    for (const OdRxObjectPtr& part : parts)
      if (const OdDbMTextPtr text = OdDbMTextPtr::cast(part); !text.isNull()) addMTextBox(plane, text.get(), edges);
    return;
  }
  // A block reference bounds by what its block draws, its attribute definitions left out, and by
  // the boxes of its attributes.
  const OdDbBlockReferencePtr reference = OdDbBlockReferencePtr::cast(entity);
  // Serves every kind not matched above, not only block references. A failed explode is no error:
  // the entity just adds no pieces, and a reference still gives its attributes.
  OdRxObjectPtrArray pieces;
  if (entity->explodeToList(pieces) == eOk) {
    for (const OdRxObjectPtr& piece : pieces) {
      OdDbEntityPtr part = OdDbEntityPtr::cast(piece);
      // Attribute definitions are passed over only inside a block reference. Exploded from
      // anything else they are read like other pieces.
      if (part.isNull() || (!reference.isNull() && !OdDbAttributeDefinitionPtr::cast(part).isNull())) continue;
      collectEdges(part.get(), plane, edges, depth + 1);
    }
  }
  if (reference.isNull()) return;
  for (OdDbObjectIteratorPtr it = reference->makeAttributeIterator(); !it.isNull() && !it->isAtEnd(); it->stepOnce()) {
    const OdDbObjectPtr attribute = it->openCurrent();
    if (const OdDbAttributePtr text = OdDbAttributePtr::cast(attribute); !text.isNull())
      addTextBox(plane, text.get(), edges);
  }
}

// A millionth of width plus height, but never below 1e-6: extents of 300 by 200 give 0.0005, and
// 0.2 by 0.3 gives 1e-6.
double extentsTolerance(const OdGeFlatExtents& extents) {
  if (!extents.isNonEmpty()) return 1e-6;
  const double sum = (extents.maxPoint().x - extents.minPoint().x) + (extents.maxPoint().y - extents.minPoint().y);
  return sum > 1.0 ? sum * 1e-6 : 1e-6;
}

// Takes the slot by reference because a curve other than a line or an arc is deleted and replaced
// by a chain of points. A copy of the old pointer must not be used after the call.
void reverseEdge(OdGeCurve2d*& edge) {
  if (edge->entityKind() == OdGe::kLineSeg2d) {
    OdGeLineSeg2d* line = static_cast<OdGeLineSeg2d*>(edge);
    line->set(line->endPoint(), line->startPoint());
    return;
  }
  if (edge->entityKind() == OdGe::kCircArc2d) {
    OdGeCircArc2d* arc = static_cast<OdGeCircArc2d*>(edge);
    double s = arc->startAngleFromXAxis(), e = arc->endAngleFromXAxis();
    const bool cw = arc->runsClockwise();
    // The angles are exchanged and the direction flag flipped together. Doing only one of the two
    // would give the rest of the circle instead of the same arc run backwards.
    arc->set(arc->center(), arc->radius(), e, s, OdGeFlatVector(1.0, 0.0), !cw);
    (void)s;
    return;
  }
  // Sampled curves run backwards as their reversed points.
  OdGeParamInterval interval(1e-12);
  edge->getInterval(interval);
  OdGeFlatPointArray points;
  edge->sampleByDeviation(interval.lowerLimit(), interval.upperLimit(), 0.0, points);
  OdGeSegmentChain2d* chain = new OdGeSegmentChain2d();
  // The test steps the unsigned index down before the body runs, so three points are taken as 2,
  // 1, 0 and an empty list ends at once.
  for (OdUInt32 i = points.length(); i-- > 0;) chain->vertices().append(points[i]);
  delete edge;
  edge = chain;
}

}  // namespace

OdDbHatchEdgeArray boundaryEdgesOfEntity(const OdDbEntity* entity, const OdGePlane& plane) {
  PlaneMap map;
  map.normal = plane.normal();
  // The map is built from the normal alone. Edge coordinates therefore count from the world
  // origin's projection, not from the plane's own origin point.
  map.toPlane = OdGeMatrix3d::worldToNormalFrame(map.normal);
  OdDbHatchEdgeArray edges;
  collectEdges(entity, map, edges, 0);
  return edges;
}

OdGeTolerance toleranceFromExtents(const OdGeFlatExtents& extents, double factor) {
  const double size = extents.isNonEmpty() ? (extents.maxPoint().x - extents.minPoint().x) +
                                                 (extents.maxPoint().y - extents.minPoint().y)
                                           : 0.0;
  // The first tolerance grows with the size and the second depends on the factor alone. Extents of
  // 30 by 20 with a factor of 0.001 give 0.05 and about 0.00033; empty extents give the factor
  // itself as the first.
  return OdGeTolerance{factor * std::max(1.0, size), factor / 3.0};
}

void chainLoopEdges(OdDbHatchImpl::Loop& loop) {
  if (loop.isPolyline()) {
    if (!loop.polyline) throw OdError(eInvalidInput);
    OdGeFlatExtents extents;
    for (const OdGeFlatPoint& p : loop.polyline->vertices()) extents.includePoint(p);
    // The allowed gap between the ends scales with the polyline, so large coordinates are not
    // refused for rounding.
    const double t = extentsTolerance(extents);
    if (!loop.polyline->isClosed(OdGeTolerance{t, t})) throw OdError(eInvalidInput);
    return;
  }
  if (!loop.edges || loop.edges->isEmpty()) throw OdError(eInvalidInput);
  OdDbHatchEdgeArray& edges = *loop.edges;
  if (edges.length() == 1) {
    // A lone edge must close on itself, as a full circle does. The tolerance here is fixed and
    // does not grow with the edge.
    if (!edges[0] || !edges[0]->isClosed(OdGeTolerance{1e-6, 1e-6})) throw OdError(eInvalidInput);
    return;
  }
  OdGeFlatExtents extents;
  OdGeFlatPointArray starts, ends;
  for (OdGeCurve2d* edge : edges) {
    OdGeFlatPoint s, e;
    // Null edges and curves without a start or end point are refused in this first pass, before
    // any edge has been moved or reversed.
    if (!edge || !edge->hasStartPoint(s) || !edge->hasEndPoint(e)) throw OdError(eInvalidInput);
    starts.append(s);
    ends.append(e);
    extents.includePoint(s);
    extents.includePoint(e);
  }
  const double t = extentsTolerance(extents);
  const OdGeTolerance tol{t, t};
  OdGeFlatPoint current = ends[0];
  const OdUInt32 n = edges.length();
  // Edges before m are placed and edge 0 keeps its direction. For AB, CB, CD, DA the walk stands
  // at B, finds no start there but the end of CB, turns it into BC, then takes CD and DA. A throw
  // part way leaves the loop partly reordered but still owning all its edges.
  for (OdUInt32 m = 1; m < n; ++m) {
    OdUInt32 found = n;
    bool reversed = false;
    // All remaining starts are tried before any end, so an edge is reversed only when none already
    // runs the right way. This matters because reversing a spline or ellipse replaces it with
    // sampled points.
    for (OdUInt32 i = m; i < n && found == n; ++i)
      if (starts[i].isEqualTo(current, tol)) found = i;
    for (OdUInt32 i = m; i < n && found == n; ++i)
      if (ends[i].isEqualTo(current, tol)) {
        found = i;
        reversed = true;
      }
    if (found == n) throw OdError(eInvalidInput);
    if (reversed) {
      reverseEdge(edges[found]);
      // The cached end points must follow every reversal and swap of the edges, or later steps
      // would match against the wrong curve.
      std::swap(starts[found], ends[found]);
    }
    current = ends[found];
    if (found != m) {
      std::swap(edges[found], edges[m]);
      std::swap(starts[found], starts[m]);
      std::swap(ends[found], ends[m]);
    }
  }
  // Each edge now meets the one before it, but the sequence bounds an area only if the last end
  // returns to the first start.
  if (!current.isEqualTo(starts[0], tol)) throw OdError(eInvalidInput);
}

void transformLoop(OdDbHatchImpl::Loop& loop, const OdGeMatrix3d& xform, bool skipPolylines) {
  OdGeFlatMatrix m;
  m.entry[0][0] = xform(0, 0);
  m.entry[0][1] = xform(0, 1);
  // The translation sits in column 3 of the 3d matrix and goes to column 2 of the flat one. The z
  // row and column are dropped, so the matrix has to be given in the hatch plane's own
  // coordinates.
  m.entry[0][2] = xform(0, 3);
  m.entry[1][0] = xform(1, 0);
  m.entry[1][1] = xform(1, 1);
  m.entry[1][2] = xform(1, 3);
  const bool uniform = m.isOrthogonalUniformScale();
  if (loop.isPolyline()) {
    if (skipPolylines || !loop.polyline) return;
    // A bulge depends only on the arc's included angle, which a uniform scale or a rotation keeps.
    // Straight segments stay straight under any matrix, so only the vertices have to move.
    if (!loop.polyline->hasBulges() || uniform) {
      // A mirror turns every bulge the other way.
      const double det = m.entry[0][0] * m.entry[1][1] - m.entry[0][1] * m.entry[1][0];
      for (OdGeFlatPoint& p : loop.polyline->vertices()) p.transformBy(m);
      if (det < 0.0)
        for (double& b : loop.polyline->bulges()) b = -b;
      return;
    }
    // Bulged segments under a non-uniform matrix become edges.
    OdGeSegmentChain2d* chain = loop.polyline;
    // The chain is detached and the flag cleared before the edge list is made, so the loop counts
    // as an edge loop from here on. The new edges are built from unmoved vertices and get the
    // matrix in the edge pass at the end. The chain must live until the loop over v and b is done.
    loop.polyline = nullptr;
    loop.flags &= ~OdDbHatch::kPolyline;
    OdDbHatchEdgeArray& edges = loop.edgeList();
    const OdGeFlatPointArray& v = chain->vertices();
    const OdGeDoubleArray& b = chain->bulges();
    const OdUInt32 n = v.length();
    const OdUInt32 segments = chain->isClosed() ? n : (n ? n - 1 : 0);
    for (OdUInt32 i = 0; i < segments; ++i) {
      const OdGeFlatPoint& p = v[i];
      const OdGeFlatPoint& q = v[(i + 1) % n];
      // The bulge list may be shorter than the vertex list; a missing entry means a straight
      // segment.
      const double bulge = i < b.length() ? b[i] : 0.0;
      if (std::fabs(bulge) < 1e-10)
        edges.append(new OdGeLineSeg2d(p, q));
      else
        edges.append(new OdGeCircArc2d(p, q, bulge, false));
    }
    delete chain;
  }
  if (!loop.edges) return;
  for (OdGeCurve2d*& edge : *loop.edges) {
    if (!edge) continue;
    if (!uniform && edge->entityKind() == OdGe::kCircArc2d) {
      // Until elliptical arcs carry their own class, an arc under a distorting matrix is sampled.
      OdGeParamInterval interval(1e-12);
      edge->getInterval(interval);
      OdGeFlatPointArray points;
      const double r = static_cast<OdGeCircArc2d*>(edge)->radius();
      // The deviation is measured before the matrix is applied: radius 50 allows 0.005, and a
      // matrix stretching by 10 can widen that to 0.05.
      edge->sampleByDeviation(interval.lowerLimit(), interval.upperLimit(), r * 1e-4, points);
      OdGeSegmentChain2d* chain = new OdGeSegmentChain2d();
      chain->vertices() = points;
      delete edge;
      edge = chain;
    }
    edge->transformBy(m);
  }
}

void buildLoopFromObjects(OdDbHatchImpl::Loop& loop, const OdArray<OdDbObjectId>& ids, const OdGePlane& plane,
                          OdInt32 flags, bool associative, const OdDbObjectId& hatchId, bool hatchNotifyPending,
                          bool solid) {
  // A polyline loop is refused because the objects' curves are collected in the edge list, which a
  // loop flagged as polyline does not use.
  if (ids.isEmpty() || loop.isPolyline()) throw OdError(eInvalidInput);
  bool firstIsText = false;
  for (OdUInt32 i = 0; i < ids.length(); ++i) {
    const bool forWrite = associative && !hatchId.isNull();
    // A failure at a later id leaves the edges of the earlier objects in the loop, but no reactor
    // has been attached by then.
    OdDbObjectPtr object = ids[i].fetchObjectOrThrow(forWrite ? OdDb::kForWrite : OdDb::kForRead);
    OdDbEntity* entity = object->asEntity();
    if (!entity) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbEntity::desc());
    const OdDbHatchEdgeArray edges = boundaryEdgesOfEntity(entity, plane);
    // The pointers pass to the loop, which owns them from here. An object without edges is
    // tolerated, as only an empty total is refused below.
    for (OdGeCurve2d* edge : edges) loop.edgeList().append(edge);
    // The first object alone decides whether the loop is marked as a text box. The comparison is
    // by exact class name, so a class derived from one of these does not count.
    if (i == 0) {
      const OdString name = object->classDescriptor() ? object->classDescriptor()->className() : OdString();
      firstIsText = name.compareWith(OD_T("AcDbText")) == 0 || name.compareWith(OD_T("AcDbMText")) == 0 ||
                    name.compareWith(OD_T("AcDbFcf")) == 0 || name.compareWith(OD_T("AcDbAttribute")) == 0;
    }
  }
  if (!loop.edges || loop.edges->isEmpty()) throw OdError(eInvalidInput);
  // Only a solid hatch needs its edges in one closed sequence here. A loop that does not close
  // throws before its flags, source ids or reactors are set.
  if (solid) chainLoopEdges(loop);
  // The polyline flag is masked out of the caller's flags because the loop holds edges; left in,
  // the other functions would look for a chain that is not there.
  loop.flags = (flags & ~OdDbHatch::kPolyline) | (firstIsText ? OdDbHatch::kTextbox : 0);
  if (!associative) return;
  loop.sourceIds = ids;
  // Without an id the hatch cannot be named as a reactor. In both cases the source ids are already
  // recorded, but nothing is attached to the objects.
  if (hatchId.isNull() || hatchNotifyPending) return;
  for (const OdDbObjectId& id : ids) {
    OdDbObjectPtr object = id.fetchObject(OdDb::kForRead);
    // Objects that already notify the hatch are left alone, so an id listed twice gets one
    // reactor, and write access is asked for only where something changes.
    if (object.isNull() || object->holdsPersistentReactor(hatchId)) continue;
    object->upgradeToWrite();
    object->attachPersistentReactor(hatchId);
  }
}

// Points are appended to what the array already holds, edge after edge in list order. The result
// is one continuous outline only if the edges were chained before.
void sampleLoopPoints(const OdDbHatchImpl::Loop& loop, OdGeFlatPointArray& points, double deviation) {
  if (loop.isPolyline()) {
    if (!loop.polyline) return;
    OdGeParamInterval interval(1e-12);
    loop.polyline->getInterval(interval);
    loop.polyline->appendSamplesByDeviation(interval.lowerLimit(), interval.upperLimit(), deviation, points);
    return;
  }
  if (!loop.edges) return;
  for (const OdGeCurve2d* edge : *loop.edges) {
    if (!edge) continue;
    OdGeParamInterval interval(1e-12);
    edge->getInterval(interval);
    edge->appendSamplesByDeviation(interval.lowerLimit(), interval.upperLimit(), deviation, points);
  }
}

// The extents are widened, not reset, so the caller passes empty ones to get the box of this hatch
// alone.
void loopExtents2d(OdGeFlatExtents& extents, const OdDbHatchImpl& hatch) {
  for (const OdDbHatchImpl::Loop& loop : hatch.m_loops) {
    if (loop.isPolyline()) {
      if (!loop.polyline) continue;
      const OdGeFlatPointArray& v = loop.polyline->vertices();
      const OdGeDoubleArray& b = loop.polyline->bulges();
      const OdUInt32 n = v.length();
      for (OdUInt32 i = 0; i < n; ++i) {
        extents.includePoint(v[i]);
        const bool closing = i + 1 == n;
        // The last vertex's bulge belongs to the segment back to the first vertex, which a loop
        // flagged as not closed does not have.
        if (closing && (loop.flags & OdDbHatch::kNotClosed)) continue;
        // An arc can reach past its end points: from (0,0) to (2,0) a bulge of 1 is a half circle
        // down to y = -1. With a single vertex the arc would run from a point to itself, hence the
        // test on n.
        if (i < b.length() && std::fabs(b[i]) > 1e-10 && n > 1)
          OdGeCircArc2d(v[i], v[(i + 1) % n], b[i], false).addToExtents(extents);
      }
      continue;
    }
    if (!loop.edges) continue;
    for (const OdGeCurve2d* edge : *loop.edges) {
      if (!edge) continue;
      if (edge->entityKind() == OdGe::kCircArc2d) {
        static_cast<const OdGeCircArc2d*>(edge)->addToExtents(extents);
      } else if (edge->entityKind() == OdGe::kLineSeg2d) {
        // The two ends are enough for a line, since no point between them can lie outside their
        // box.
        extents.includePoint(static_cast<const OdGeLineSeg2d*>(edge)->startPoint());
        extents.includePoint(static_cast<const OdGeLineSeg2d*>(edge)->endPoint());
      } else {
        OdGeFlatPointArray points;
        OdGeParamInterval interval(1e-12);
        edge->getInterval(interval);
        edge->sampleByDeviation(interval.lowerLimit(), interval.upperLimit(), 0.0, points);
        for (const OdGeFlatPoint& p : points) extents.includePoint(p);
      }
    }
  }
}
