// Regions from curve entities: the curves are chained in the order given into closed loops, and
// each loop becomes one planar region body.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "acis/file/File.h"
#include "acis/file/ModelFailure.h"
#include "entities/curves/OdDbArc.h"
#include "entities/curves/OdDbCircle.h"
#include "entities/curves/OdDbEllipse.h"
#include "entities/curves/OdDbLine.h"
#include "entities/curves/OdDbSpline.h"
#include "entities/polylines/OdDb2dPolyline.h"
#include "entities/polylines/OdDb3dPolyline.h"
#include "entities/polylines/OdDbPolyline.h"
#include "geometry/curves/OdGeCircArc3d.h"
#include "geometry/curves/OdGeEllipArc3d.h"
#include "geometry/curves/OdGeLineSeg3d.h"
#include "geometry/entity/OdGeEntityKind.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGeParamInterval.h"
#include "geometry/nurbs/OdGeKnotSequence.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "geometry/surfaces/OdGePlane.h"
#include "geometry/surfaces/OdGePointSetPlane.h"
#include "modeler/OdModelerGeometryImpl.h"
#include "modeler/OdModelerModule.h"
#include "runtime/errors/OdError.h"

namespace {

// Owns its curves.
class CurveStore {
 public:
  CurveStore() = default;
  // Clearing the source leaves one owner for each curve; two stores holding the same pointers
  // would delete them twice. The vector of loops relies on this move, since copying is deleted.
  CurveStore(CurveStore&& other) noexcept : m_curves(std::move(other.m_curves)) { other.m_curves.clear(); }
  CurveStore(const CurveStore&) = delete;
  CurveStore& operator=(const CurveStore&) = delete;
  virtual ~CurveStore() { clear(); }
  // Takes ownership at once. The unique_ptr frees the curve if push_back throws, and lets go only
  // when the vector holds the pointer.
  void append(OdGeCurve3d* curve) {
    std::unique_ptr<OdGeCurve3d> held(curve);
    m_curves.push_back(held.get());
    (void)held.release();
  }
  void clear() {
    for (OdGeCurve3d* curve : m_curves) delete curve;
    m_curves.clear();
  }
  bool empty() const { return m_curves.empty(); }
  // The pointers are lent: they stay valid until the store is cleared or destroyed.
  const std::vector<OdGeCurve3d*>& curves() const { return m_curves; }

 private:
  std::vector<OdGeCurve3d*> m_curves;
};

// The curve's end points, from its own points or through its parameters.
void curveEnds(const OdDbCurve& curve, OdGePoint3d& start, OdGePoint3d& end) {
  // Both points must come from the curve itself; if either fails, both are taken again through the
  // parameters. When that fails too, the throw ends regionsFromCurves with
  // eGeneralModelingFailure.
  if (curve.fetchStartPoint(start) == eOk && curve.fetchEndPoint(end) == eOk) return;
  double from = 0.0, to = 0.0;
  if (curve.fetchStartParam(from) != eOk || curve.fetchEndParam(to) != eOk || curve.pointForParam(from, start) != eOk ||
      curve.pointForParam(to, end) != eOk)
    throw OdError(eInvalidInput);
}

// The vector from the centre to the start point serves as the reference direction, so the angles
// are counted from the arc's own start: an arc from 30 to 120 degrees becomes 0 to 90 (in
// radians). The caller owns the result.
OdGeCircArc3d* arcOf(const OdDbArc& arc) {
  const OdGePoint3d center = arc.fetchCenter();
  OdGePoint3d start, end;
  curveEnds(arc, start, end);
  // The end angle below the start angle is kept: the geometry adds the turn.
  return new OdGeCircArc3d(center, arc.fetchNormal(), start - center, arc.fetchRadius(), 0.0,
                           arc.fetchEndAngle() - arc.fetchStartAngle());
}

// The curve entity's pieces in the store; false when the entity gives none (an empty polyline),
// which is then passed over.
bool convertCurve(const OdRxObject* object, CurveStore& store, OdGePoint3d& start, OdGePoint3d& end) {
  // A null object or one that is not a curve fails this cast and is passed over.
  const OdSmartPtr<OdDbCurve> curve = OdSmartPtr<OdDbCurve>::cast(object);
  if (!curve) return false;
  // Decides what missing end points mean: a polyline without them is skipped, while any other
  // curve goes through curveEnds, which throws.
  const bool polyline = !OdSmartPtr<OdDb2dPolyline>::cast(object).isNull() ||
                        !OdSmartPtr<OdDb3dPolyline>::cast(object).isNull() ||
                        !OdSmartPtr<OdDbPolyline>::cast(object).isNull();
  if (const OdSmartPtr<OdDbLine> line = OdSmartPtr<OdDbLine>::cast(object)) {
    start = line->fetchStartPoint();
    end = line->fetchEndPoint();
  } else if (polyline) {
    // A polyline without vertices has no ends: it is passed over.
    if (curve->fetchStartPoint(start) != eOk || curve->fetchEndPoint(end) != eOk) return false;
  } else {
    curveEnds(*curve, start, end);
  }
  if (const OdSmartPtr<OdDb2dPolyline> polyline = OdSmartPtr<OdDb2dPolyline>::cast(object)) {
    OdRxObjectPtrArray pieces;
    // The segments are taken from the exploded entities, so a polyline that cannot be exploded
    // counts as giving no pieces.
    if (polyline->explodeToList(pieces) != eOk || pieces.isEmpty()) return false;
    // Each segment runs on from the last; one that ends where it should start is turned round.
    OdGePoint3d at = start;
    for (const OdRxObjectPtr& piece : pieces) {
      std::unique_ptr<OdGeCurve3d> made;
      OdGePoint3d from, to;
      if (const OdSmartPtr<OdDbLine> line = OdSmartPtr<OdDbLine>::cast(piece)) {
        from = line->fetchStartPoint();
        to = line->fetchEndPoint();
        made.reset(new OdGeLineSeg3d(from, to));
      } else if (const OdSmartPtr<OdDbArc> arc = OdSmartPtr<OdDbArc>::cast(piece)) {
        curveEnds(*arc, from, to);
        made.reset(arcOf(*arc));
      } else {
        continue;
      }
      // With the chain at (0,0), a piece from (2,0) to (0,0) is reversed and the chain moves on to
      // (2,0). A piece that already starts at the chain's end keeps its direction, even if it also
      // ends there.
      if (!from.isEqualTo(at) && to.isEqualTo(at)) {
        // The geometry and the two local points must be turned together, or the chain would go on
        // from the wrong end.
        made->reverseParam();
        std::swap(from, to);
      }
      at = to;
      store.append(made.release());
    }
    return true;
  }
  if (const OdSmartPtr<OdDb3dPolyline> polyline = OdSmartPtr<OdDb3dPolyline>::cast(object)) {
    OdRxObjectPtrArray pieces;
    if (polyline->explodeToList(pieces) != eOk || pieces.isEmpty()) return false;
    for (const OdRxObjectPtr& piece : pieces)
      if (const OdSmartPtr<OdDbLine> line = OdSmartPtr<OdDbLine>::cast(piece))
        store.append(new OdGeLineSeg3d(line->fetchStartPoint(), line->fetchEndPoint()));
    return true;
  }
  if (const OdSmartPtr<OdDbPolyline> polyline = OdSmartPtr<OdDbPolyline>::cast(object)) {
    const OdUInt32 count = polyline->fetchVertexCount();
    if (count == 0) return false;
    for (OdUInt32 k = 0; k < count; ++k) {
      // Kind 0 gives a line and kind 1 an arc. Other kinds add nothing, so the store can receive
      // fewer curves than the polyline has vertices.
      const int kind = polyline->segmentKindAt(k);
      if (kind == 0) {
        // Held by a unique_ptr while it is filled, so that an exception from the polyline does not
        // leak it.
        std::unique_ptr<OdGeLineSeg3d> line(new OdGeLineSeg3d());
        polyline->fetchLineSeg3dAt(k, *line);
        store.append(line.release());
      } else if (kind == 1) {
        std::unique_ptr<OdGeCircArc3d> arc(new OdGeCircArc3d());
        polyline->fetchArcSeg3dAt(k, *arc);
        store.append(arc.release());
      }
    }
    return true;
  }
  if (const OdSmartPtr<OdDbSpline> spline = OdSmartPtr<OdDbSpline>::cast(object)) {
    int degree = 0;
    bool rational = false, closed = false, periodic = false;
    OdGePoint3dArray points;
    OdGeDoubleArray knots, weights;
    double pointTolerance = 0.0, knotTolerance = 0.0;
    // The two tolerances are fetched because the call requires them; the knot sequence below is
    // built with its own tolerance of 1e-9.
    spline->getNurbsDataInto(degree, rational, closed, periodic, points, knots, weights, pointTolerance, knotTolerance);
    store.append(new OdGeNurbCurve3d(degree, OdGeKnotSequence(knots, 1e-9), points, weights, periodic));
    return true;
  }
  if (const OdSmartPtr<OdDbEllipse> ellipse = OdSmartPtr<OdDbEllipse>::cast(object)) {
    // The axis vectors carry the ellipse's size, so their lengths serve as the two radii.
    const OdGeVector3d major = ellipse->fetchMajorAxisScaled(), minor = ellipse->fetchMinorAxisScaled();
    double from = 0.0, to = 0.0;
    ellipse->fetchStartParam(from);
    ellipse->fetchEndParam(to);
    store.append(new OdGeEllipArc3d(ellipse->fetchCenter(), major, minor, major.length(), minor.length(), from, to));
    return true;
  }
  if (const OdSmartPtr<OdDbCircle> circle = OdSmartPtr<OdDbCircle>::cast(object)) {
    // Built without angles, as a full circle. Its start and end coincide, so in regionsFromCurves
    // it closes a loop by itself.
    store.append(new OdGeCircArc3d(circle->fetchCenter(), circle->fetchNormal(), circle->fetchRadius()));
    return true;
  }
  if (const OdSmartPtr<OdDbLine> line = OdSmartPtr<OdDbLine>::cast(object)) {
    store.append(new OdGeLineSeg3d(line->fetchStartPoint(), line->fetchEndPoint()));
    return true;
  }
  if (const OdSmartPtr<OdDbArc> arc = OdSmartPtr<OdDbArc>::cast(object)) {
    store.append(arcOf(*arc));
    return true;
  }
  return false;
}

// More boundary pieces than this are not checked for crossings (the check is quadratic).
constexpr size_t kMaxCrossingPieces = 4096;

// Twice the signed area of the triangle o, a, b: positive when b lies to the left of the line from
// o to a. For o (0,0), a (1,0) and b (0,1) it is 1.
double flatCross(const OdGeFlatPoint& o, const OdGeFlatPoint& a, const OdGeFlatPoint& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Whether the loop's boundary crosses itself: its curves sampled into pieces in the plane, and
// any two pieces that are not neighbours crossing properly.
bool loopCrossesItself(const std::vector<OdGeCurve3d*>& curves, const OdGePlane& plane) {
  // The points are reduced to two coordinates along the plane's own axes, so the test works for a
  // loop in any orientation.
  OdGePoint3d origin;
  OdGeVector3d u, v;
  plane.getCoordSystem(origin, u, v);
  std::vector<OdGeFlatPoint> points;
  for (const OdGeCurve3d* curve : curves) {
    OdGeParamInterval interval;
    curve->getInterval(interval);
    // A curve without both bounds cannot be sampled, so the loop counts as not crossing.
    if (!interval.hasBothBounds()) return false;
    // A line gives one point, its start, and any other curve 16. End points are left out because
    // the next curve starts there: three lines and an arc give 3 + 16 = 19 points, and as many
    // pieces once the last joins the first.
    const int samples = curve->entityKind() == OdGe::kLineSeg3d ? 1 : 16;
    for (int k = 0; k < samples; ++k) {
      const double t = interval.lowerLimit() + (interval.upperLimit() - interval.lowerLimit()) * k / samples;
      const OdGeVector3d d = curve->evalPoint(t) - origin;
      points.push_back(OdGeFlatPoint(d.dot(u), d.dot(v)));
    }
    // Tested after each curve, so sampling stops early: 256 arcs give exactly 4096 points and are
    // still checked, the 257th ends the check.
    if (points.size() > kMaxCrossingPieces) return false;
  }
  const size_t n = points.size();
  // Two pieces that are not neighbours need at least four points; a triangle has none.
  if (n < 4) return false;
  double scale = 0.0;
  for (const OdGeFlatPoint& p : points) scale = std::max({scale, std::fabs(p.x), std::fabs(p.y)});
  // A cross product grows with the square of the lengths, and so does the tolerance: with a
  // largest coordinate of 100 it is 1e-9 * 10000 = 1e-5. The floor of 1e-12 keeps it above zero
  // when all points lie at the origin.
  const double tolerance = 1e-9 * std::max(scale * scale, 1e-12);
  for (size_t i = 0; i < n; ++i) {
    const OdGeFlatPoint& a = points[i];
    const OdGeFlatPoint& b = points[(i + 1) % n];
    // Starts two further on because piece i + 1 shares an end point with piece i.
    for (size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // the closing piece meets the first
      const OdGeFlatPoint& c = points[j];
      const OdGeFlatPoint& d = points[(j + 1) % n];
      // Two pieces cross when the ends of each lie on opposite sides of the other. For the bow tie
      // (0,0), (2,2), (2,0), (0,2), pieces 0 and 2 give d1 = -4, d2 = 4, d3 = 4, d4 = -4, a
      // crossing. Pieces that merely touch give a value within the tolerance and do not count.
      const double d1 = flatCross(a, b, c), d2 = flatCross(a, b, d), d3 = flatCross(c, d, a), d4 = flatCross(c, d, b);
      if (((d1 > tolerance && d2 < -tolerance) || (d1 < -tolerance && d2 > tolerance)) &&
          ((d3 > tolerance && d4 < -tolerance) || (d3 < -tolerance && d4 > tolerance)))
        return true;
    }
  }
  return false;
}

}  // namespace

OdResult OdModelerGeometryCreatorImpl::regionsFromCurves(const OdRxObjectPtrArray& curves,
                                                         OdModelerGeometryArray& regions) {
  try {
    // Works in two passes: the curves are first chained into loops, then each loop is made into a
    // body. An open chain or a crossing loop found in the first pass therefore leaves regions
    // unchanged.
    std::vector<CurveStore> loops;
    CurveStore working;
    bool newLoop = true;
    OdGePoint3d loopStart, previousEnd;
    for (const OdRxObjectPtr& object : curves) {
      OdGePoint3d start, end;
      // Entities of other kinds are passed over, and so are empty polylines.
      if (!convertCurve(object.get(), working, start, end)) continue;
      // For lines (0,0)-(4,0), (4,0)-(4,3), (4,3)-(0,0), the first sets loopStart to (0,0), the
      // second only has to start at the previous end, and the third ends at loopStart and closes
      // the loop.
      if (newLoop) loopStart = start;
      if (end.isEqualTo(loopStart)) {
        OdGePlane plane;
        if (working.empty() ||
            planeOfCurveLoop(working.curves().data(), static_cast<int>(working.curves().size()), plane) != 0)
          return eInvalidInput;
        // A boundary that crosses itself bounds no region.
        if (loopCrossesItself(working.curves(), plane)) return eInvalidInput;
        // The move also empties the working store, which the next loop needs to start without
        // these curves.
        loops.push_back(std::move(working));
        newLoop = true;
      } else if (newLoop) {
        newLoop = false;
      } else if (!start.isEqualTo(previousEnd)) {
        // Curves are never reordered: the chain ends here, with the loops closed so far.
        break;
      }
      previousEnd = end;
    }
    // NOLINTNEXTLINE(bugprone-use-after-move): the store's move leaves it empty, as clear() does.
    working.clear();
    // With no closed loop this pass does nothing and the result is eOk. If a later loop fails, the
    // bodies already appended stay in regions.
    for (CurveStore& loop : loops) {
      std::unique_ptr<ACIS::File> model(new (std::nothrow) ACIS::File());
      if (!model) return eOutOfMemory;
      // The array only lends the curves to the model builder; the loop's store still owns them and
      // deletes them when loops goes out of scope.
      OdArray<OdGeCurve3d*> pieces;
      for (OdGeCurve3d* curve : loop.curves()) pieces.append(curve);
      if (!model->buildPlanarRegion(pieces)) return eInvalidInput;
      OdModelerGeometryPtr body = createModelerGeometry();
      // createModelerGeometry is virtual: the plain creator returns a null body, which ends here
      // as eOutOfMemory, so regions need the published creator.
      OdModelerGeometryNRImpl* impl = dynamic_cast<OdModelerGeometryNRImpl*>(body.get());
      if (!impl) return eOutOfMemory;
      // The model is released only after the body is known to be usable; on the earlier returns
      // the unique_ptr frees it.
      impl->setFile(model.release());
      regions.append(body);
    }
    return eOk;
  } catch (const std::bad_alloc&) {
    return eOutOfMemory;
  } catch (const OdError& error) {
    // An OdError keeps its code only when it is eOutOfMemory; the other codes, such as
    // eInvalidInput from curveEnds, become eGeneralModelingFailure.
    return error.code() == eOutOfMemory ? eOutOfMemory : eGeneralModelingFailure;
  } catch (const ACIS::ABException&) {
    return eGeneralModelingFailure;
  }
}
