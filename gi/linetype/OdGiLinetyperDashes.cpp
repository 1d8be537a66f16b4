// The output half of the linetype stage: what each dash and dot becomes on each kind of curve, the
// width evaluators that make the dashes of wide polylines come out wide, and the lightweight
// polylines, whose pattern may run on continuously over their vertices.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "geometry/curves/OdGeCachingCurve3dImpl.h"
#include "geometry/curves/OdGeCircArc3dImpl.h"
#include "geometry/curves/OdGeEllipArc3d.h"
#include "geometry/curves/OdGeEllipArc3dImpl.h"
#include "geometry/entity/OdGeEntityKind.h"
#include "geometry/curves/OdGeLengthScaledCurve3d.h"
#include "geometry/curves/OdGeLineSeg2d.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "geometry/curves/OdGePolyline3d.h"
#include "geometry/curves/OdGePolyline3dImpl.h"
#include "gi/interfaces/OdGiPolyline.h"
#include "gi/linetype/OdGiCompositeCurve3d.h"
#include "gi/linetype/OdGiDgLinetyper.h"
#include "gi/linetype/OdGiLinetypeSupport.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"

namespace {

// A NURBS handle over a copy of another curve's implementation.
class NurbsPiece : public OdGeNurbCurve3d {
 public:
  // The copy matters because dashOf trims the piece in place; the source curve must stay whole for
  // the dashes that follow.
  explicit NurbsPiece(const OdGeCurve3d& curve) { attachImpl(curve.curveImpl()->copy()); }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// The traits guard.

LinetypeTraitsGuard::LinetypeTraitsGuard(OdGiSubEntityTraits* traits, OdGiConveyorContext* context)
    : m_traits(traits), m_context(context) {
  if (!m_traits) return;
  // These three values are the ones the destructor returns to, so they are read before any setter
  // of this guard can run.
  m_lineweight = m_traits->currentLineWeight();
  m_fillMode = m_traits->currentFillMode();
  m_hasPlane = m_traits->currentFillPlane(m_plane);
}

LinetypeTraitsGuard::~LinetypeTraitsGuard() {
  // An untouched guard writes nothing back and sends no notice, so making one for each dash costs
  // no needless trait changes.
  if (!m_traits || !m_changed) return;
  m_traits->assignLineWeight(m_lineweight);
  m_traits->assignFillMode(m_fillMode);
  m_traits->assignFillPlane(m_hasPlane ? &m_plane : nullptr);
  if (m_context) m_context->traitsChangedNotice();
}

void LinetypeTraitsGuard::notify() {
  m_changed = true;
  if (m_context) m_context->traitsChangedNotice();
}

void LinetypeTraitsGuard::setNoFill() {
  if (!m_traits) return;
  OdGeVector3d plane;
  // Traits that already have no fill and no plane are left alone, which spares the context a
  // notice. Both conditions are needed, since a plane can be set while the mode is already right.
  if (m_traits->currentFillMode() == kGiFillNever && !m_traits->currentFillPlane(plane)) return;
  m_traits->assignFillMode(kGiFillNever);
  m_traits->assignFillPlane(nullptr);
  notify();
}

void LinetypeTraitsGuard::setLineweight(int lineweight) {
  if (!m_traits || m_traits->currentLineWeight() == lineweight) return;
  m_traits->assignLineWeight(lineweight);
  notify();
}

void LinetypeTraitsGuard::setFilledOutline() {
  if (!m_traits) return;
  m_traits->assignLineWeight(0);
  m_traits->assignFillMode(kGiFillAlways);
  m_traits->assignFillPlane(m_hasPlane ? &m_plane : nullptr);
  notify();
}

// ---------------------------------------------------------------------------------------------
// Width evaluators.

LineSegWidthEvaluator::LineSegWidthEvaluator(double startWidth, double endWidth, const OdGeLineSeg3d& segment,
                                             const OdGeMatrix3d* transform)
    : m_startWidth(startWidth), m_endWidth(endWidth) {
  // The direction is made a unit vector, turned to the side and halved before the transform, so
  // any scale in the transform carries over to the drawn width.
  m_halfSide = (segment.endPoint() - segment.startPoint()).normal().perpendicular() * 0.5;
  if (transform) m_halfSide.transformBy(*transform);
}

OdGeVector3d LineSegWidthEvaluator::halfWidthVectorAt(double t, const OdGePoint3d&) {
  // The parameter runs from 0 to 1 along the segment and blends the widths linearly. With widths 2
  // and 4 at 0.5 the width is 3, and the half-unit side vector gives an offset of 1.5.
  return m_halfSide * ((1.0 - t) * m_startWidth + t * m_endWidth);
}

CircArcWidthEvaluator::CircArcWidthEvaluator(double startWidth, double endWidth, const OdGeCircArc3d& arc,
                                             const OdGeMatrix3d* transform, double parameterLength)
    : m_startWidth(startWidth), m_endWidth(endWidth), m_arc(arc), m_hasTransform(transform != nullptr),
      m_parameterLength(parameterLength) {
  const double diameter = 2.0 * arc.radius();
  // A width above the diameter would push the inner edge past the centre. With radius 1 and width
  // 5 the width becomes 2, so the inner edge just reaches the centre.
  m_startWidth = std::min(m_startWidth, diameter);
  m_endWidth = std::min(m_endWidth, diameter);
  // Without a transform both matrices stay at identity, so halfWidthVectorAt can map the point
  // back unconditionally.
  if (transform) {
    m_transform = *transform;
    m_inverseTransform = transform->inverse();
  }
}

OdGeVector3d CircArcWidthEvaluator::halfWidthVectorAt(double parameter, const OdGePoint3d& point) {
  const OdGePoint3d local = OdGeMatrix3d::transformPoint(m_inverseTransform, point);
  // The radial direction is found in the arc's own plane, where the curve is still a circle; a
  // transform that stretches it into an ellipse would spoil the division by the radius. The result
  // is half a unit long and is then carried to the world.
  OdGeVector3d r = (local - m_arc.center()) / m_arc.radius() * 0.5;
  if (m_hasTransform) r.transformBy(m_transform);
  // The parameter belongs to the tessellated arc, so it is divided by that curve's length to get a
  // fraction from 0 to 1. A zero length uses the start width throughout.
  const double f = m_parameterLength != 0.0 ? parameter / m_parameterLength : 0.0;
  return r * ((1.0 - f) * m_startWidth + f * m_endWidth);
}

CurveWidthEvaluator::CurveWidthEvaluator(double width, const OdGeCurve3d& curve, const OdGeVector3d& normal,
                                         const OdGeMatrix3d* transform)
    : m_width(width), m_curve(curve), m_hasTransform(false), m_normal(normal), m_localNormal(normal) {
  // A transform that cannot be inverted is treated as absent: the width is then measured in world
  // space against the normal as given.
  if (transform && transform->invertInto(m_inverseTransform, 1e-300)) {
    m_hasTransform = true;
    m_transform = *transform;
    m_localNormal = OdGeMatrix3d::transformVector(m_inverseTransform, normal).normal();
  }
}

OdGeVector3d CurveWidthEvaluator::halfWidthVectorAt(double parameter, const OdGePoint3d&) {
  m_derivatives.clear();
  // One derivative is asked for, so entry 0 is the tangent. With no derivative, or a negligible
  // one, the offset is zero and the band narrows to the centre line at that point.
  tangentCurve().evalPoint(parameter, 1, m_derivatives);
  if (m_derivatives.isEmpty()) return OdGeVector3d();
  OdGeVector3d d = m_derivatives[0];
  if (d.isNegligible(geDefaultTolerance)) return OdGeVector3d();
  if (m_hasTransform) {
    // The offset is built in the polyline's own space and then transformed, so the width scales
    // with the drawing. Width 3 under a uniform scale of 2 gives a local offset of 1.5 and a world
    // offset of 3, a band 6 wide.
    d = OdGeMatrix3d::transformVector(m_inverseTransform, d).normal() * (currentWidth() * 0.5);
    return OdGeMatrix3d::transformVector(m_transform, d.crossProduct(m_localNormal));
  }
  return d.normal().crossProduct(m_normal) * currentWidth() * 0.5;
}

OdGeVector3d CurveVarWidthEvaluator::halfWidthVectorAt(double parameter, const OdGePoint3d& point) {
  int segment = 0;
  // The cast requires the curve to be a polyline. Its segment index is wanted here, not the point
  // it evaluates.
  static_cast<const OdGePolyline3dImpl*>(m_curve.curveImpl())->evalPointAndSegment(parameter, segment);
  if (segment + 1 < 0 || static_cast<OdUInt32>(segment + 1) >= m_vertexWidths.size()) throw OdError_InvalidIndex();
  // The list has one width per point, and a segment uses that of its end point. Two lines of
  // widths 1 and 3 give the list 1, 1, 3, 3: segment 0 reads entry 1, which is 1, and segment 2
  // reads entry 3, which is 3.
  m_widthInForce = m_vertexWidths[static_cast<OdUInt32>(segment + 1)];
  return CurveWidthEvaluator::halfWidthVectorAt(parameter, point);
}

CompositeCurveWidthEvaluatorBase::CompositeCurveWidthEvaluatorBase(double width, const OdGiCompositeCurve3d& curve,
                                                                   const OdGeVector3d& normal,
                                                                   const OdGeMatrix3d* transform)
    : CurveWidthEvaluator(width, curve, normal, transform), m_composite(curve) {}

const OdGeCurve3d& CompositeCurveWidthEvaluatorBase::tangentCurve() const {
  // The base class takes its tangent from here, so inside a composite the derivative comes from
  // the sub-curve that is being cut.
  return m_composite.curveAt(m_subCurveIndex);
}

double CompositeCurveVarWidthEvaluator::currentWidth() const {
  if (m_subCurveIndex < 0 || static_cast<OdUInt32>(m_subCurveIndex) >= m_subCurveWidths.size())
    throw OdError_InvalidIndex();
  return m_subCurveWidths[static_cast<OdUInt32>(m_subCurveIndex)];
}

// ---------------------------------------------------------------------------------------------
// Dashes and dots.

template <class I>
void OdGiLinetyperImplT<I>::widthOutline(OdGePoint3dArray& points, const OdGeDoubleArray& parameters,
                                         LinetypeWidthEvaluator& evaluator) {
  const OdUInt32 n = points.size();
  // Turns n centre points into a closed outline in place: one edge forwards, the other backwards.
  // Two points become p0+w0, p1+w1, p1-w1, p0-w0. The second edge is written from index n up, so
  // no centre point is overwritten before it is read. There must be at least n parameters.
  points.resize(2 * n);
  for (OdUInt32 i = 0; i < n; ++i) {
    const OdGePoint3d p = points[i];
    const OdGeVector3d w = evaluator.halfWidthVectorAt(parameters[i], p);
    points[i] = p + w;
    points[2 * n - 1 - i] = p - w;
  }
}

template <class I>
void OdGiLinetyperImplT<I>::takeDashBetween(double from, double to) {
  // The cut is made on m_currentCurve, which need not be the curve whose length the pattern was
  // measured on; wide arcs rely on this difference.
  dashOf(*m_currentCurve, from, to);
}

template <class I>
void OdGiLinetyperImplT<I>::takeDotAt(double parameter) {
  dotOf(*m_currentCurve, parameter);
}

template <class I>
void OdGiLinetyperImplT<I>::dashOf(const OdGeCurve3d& curve, double from, double to) {
  OdGiSubEntityTraits* traits = traitsSink();
  // A null normal tells the destination that the plane is not known.
  const OdGeVector3d* normal = m_normalUnknown ? nullptr : &m_planeNormal;
  switch (curve.entityKind()) {
    case OdGe::kCircArc3d: {
      LinetypeTraitsGuard guard(traits, context());
      if (!m_thinDashes && traits && !m_currentExtrusion) guard.setNoFill();
      const OdGeCircArc3dImpl* arc = static_cast<const OdGeCircArc3dImpl*>(curve.curveImpl());
      const double sweep = to - from;
      // A dash that covers the whole turn goes out as a circle, since an arc's start and end would
      // coincide. The tolerance absorbs rounding in the two parameters.
      if (std::fabs(sweep - kTurn) <= 1e-10)
        destination().receiveCircle(arc->center(), arc->radius(), arc->normal(), m_currentExtrusion);
      else
        destination().receiveArc(arc->center(), arc->radius(), arc->normal(), curve.evalPoint(from) - arc->center(),
                                 sweep, 0, m_currentExtrusion);
      return;
    }
    case OdGe::kEllipArc3d: {
      const OdGeEllipArc3dImpl* e = static_cast<const OdGeEllipArc3dImpl*>(curve.curveImpl());
      // The piece keeps the axes and radii of the whole ellipse and takes the dash limits as its
      // own start and end angles, so it stays an exact curve.
      const OdGeEllipArc3d piece(e->center(), e->majorAxis(), e->minorAxis(), e->semiMajorLength(),
                                 e->semiMinorLength(), from, to);
      destination().receiveEllipticalArc(piece, nullptr, 0, m_currentExtrusion);
      return;
    }
    case OdGe::kNurbCurve3d: {
      NurbsPiece piece(curve);
      // Trimming changes the curve it is called on, which is why it works on the NurbsPiece copy.
      piece.hardTrimByParams(from, to);
      destination().receiveNurbsCurve(piece);
      return;
    }
    case OdGe::kLineSeg3d: {
      m_samplePoints.clear();
      m_samplePoints.append(curve.evalPoint(from));
      m_samplePoints.append(curve.evalPoint(to));
      LinetypeTraitsGuard guard(traits, context());
      if (!m_thinDashes && m_widthEvaluator) {
        m_sampleParams.clear();
        m_sampleParams.append(from);
        m_sampleParams.append(to);
        // Two centre points become the four corners of the band, and the polygon call below counts
        // on exactly that number.
        widthOutline(m_samplePoints, m_sampleParams, *m_widthEvaluator);
        destination().receivePolygon(4, m_samplePoints.getPtr(), normal, m_currentExtrusion);
        return;
      }
      if (!m_thinDashes && traits && !m_currentExtrusion) guard.setNoFill();
      destination().receivePolyline(2, m_samplePoints.getPtr(), normal, m_currentExtrusion, -1);
      return;
    }
    case OdGe::kPolyline3d: {
      m_samplePoints.clear();
      m_sampleParams.clear();
      m_samplePoints.reserve(
          static_cast<OdUInt32>(static_cast<const OdGePolyline3dImpl*>(curve.curveImpl())->pointCount()));
      // The parameters are collected together with the points, because the width of each sample is
      // looked up by parameter.
      curve.appendSamplesByDeviation(from, to, 0.0, m_samplePoints, &m_sampleParams);
      LinetypeTraitsGuard guard(traits, context());
      if (!m_thinDashes && m_widthEvaluator) {
        // One polygon per run between repeated vertices; the nudges make the evaluator read the
        // width of the segment on the right side of a vertex.
        const OdGePoint3dArray samples = m_samplePoints;
        const OdGeDoubleArray params = m_sampleParams;
        const OdUInt32 n = samples.size();
        OdGePoint3dArray run;
        OdGeDoubleArray runParams;
        for (OdUInt32 i = 0; i < n; ++i) {
          run.append(samples[i]);
          // A run ends at the last sample or where the next parameter is the same. With
          // m_splitAtVertices set, parameters 0, 2, 2, 5 give two polygons: one read at 0 and just
          // below 2, the other just above 2 and just below 5. Each side of the joint thus keeps
          // its own width.
          if (i + 1 == n || std::fabs(params[i + 1] - params[i]) <= 1e-10) {
            runParams.append(params[i] - 1e-10);
            widthOutline(run, runParams, *m_widthEvaluator);
            destination().receivePolygon(static_cast<OdInt32>(run.size()), run.getPtr(), normal, m_currentExtrusion);
            run.clear();
            runParams.clear();
          } else {
            runParams.append(params[i] + ((m_splitAtVertices && i > 0) ? 1e-10 : 0.0));
          }
        }
        return;
      }
      if (!m_thinDashes && traits && !m_currentExtrusion) guard.setNoFill();
      destination().receivePolyline(static_cast<OdInt32>(m_samplePoints.size()), m_samplePoints.getPtr(), normal,
                                    m_currentExtrusion, -1);
      return;
    }
    case OdGe::kCompositeCrv3d: {
      const OdGiCompositeCurve3d& composite = static_cast<const OdGiCompositeCurve3d&>(curve);
      int m, k;
      double a, b;
      // Both ends are turned into a sub-curve index and a parameter on that sub-curve; all cutting
      // below uses these local values.
      composite.localParameter(from, m, a, false);
      composite.localParameter(to, k, b, true);
      OdGiConveyorContext* c = context();
      const bool markers = c && (c->drawOptionBits() & 0x40);
      // Selection markers count from 1, sub-curves from 0. The width evaluator learns the index at
      // the same moment, so marker and width refer to the same sub-curve.
      const auto mark = [&](int j) {
        if (!markers) return;
        if (traits) traits->assignSelectionMarker(j + 1);
        if (m_compositeEvaluator) m_compositeEvaluator->setSubCurveIndex(j);
      };
      const auto bounds = [&](int j, double& lo, double& hi) {
        OdGeParamInterval interval;
        composite.curveAt(j).getInterval(interval);
        lo = interval.lowerLimit();
        hi = interval.upperLimit();
      };
      // Draws one part by calling dashOf again with the sub-curve, so each part comes out in the
      // form that suits its kind. m_currentCurve follows for the duration and is then put back for
      // the next dash.
      const auto piece = [&](int j, double p, double q) {
        mark(j);
        const OdGeCurve3d* saved = m_currentCurve;
        m_currentCurve = &composite.curveAt(j);
        dashOf(composite.curveAt(j), p, q);
        m_currentCurve = saved;
      };
      double lo, hi;
      // A dash within one sub-curve is a single piece; the code after this handles a first part,
      // whole middle parts and a last part.
      if (m == k) {
        piece(m, a, b);
        return;
      }
      bounds(m, lo, hi);
      piece(m, a, hi);
      const int count = composite.curveCount();
      // The index wraps, so a dash may run over the end of a closed composite. With four
      // sub-curves, a dash from 3 to 1 draws the rest of 3, all of 0 and the start of 1.
      for (int j = (m + 1) % count; j != k; j = (j + 1) % count) {
        bounds(j, lo, hi);
        piece(j, lo, hi);
      }
      bounds(k, lo, hi);
      piece(k, lo, b);
      return;
    }
    case OdGe::kExternalCurve3d: {
      // The wrapper is taken off and its base curve is dashed with the same two parameters. A
      // wrapper without a base draws nothing.
      const OdGeCurve3d* base = static_cast<const OdGeCachingCurve3dImpl*>(curve.curveImpl())->baseCurve();
      if (base) dashOf(*base, from, to);
      return;
    }
    default: return;
  }
}

template <class I>
void OdGiLinetyperImplT<I>::dotOf(const OdGeCurve3d& curve, double parameter) {
  OdGiSubEntityTraits* traits = traitsSink();
  OdGiConveyorContext* c = context();
  // The composite is resolved to a sub-curve here just when markers are wanted, since marker and
  // width depend on the index. Otherwise the composite itself is evaluated for the point further
  // down.
  if (curve.entityKind() == OdGe::kCompositeCrv3d && c && (c->drawOptionBits() & 0x40)) {
    const OdGiCompositeCurve3d& composite = static_cast<const OdGiCompositeCurve3d&>(curve);
    int index;
    double local;
    composite.localParameter(parameter, index, local, false);
    if (traits) traits->assignSelectionMarker(index + 1);
    if (m_compositeEvaluator) m_compositeEvaluator->setSubCurveIndex(index);
    dotOf(composite.curveAt(index), local);
    return;
  }
  const OdGeVector3d* normal = m_normalUnknown ? nullptr : &m_planeNormal;
  const OdGePoint3d p = curve.evalPoint(parameter);
  LinetypeTraitsGuard guard(traits, c);
  if (!m_thinDashes && m_widthEvaluator) {
    // A wide dot is a short stroke across the band.
    if (renderStyle() == 0 && fillsFaces()) guard.setLineweight(0);
    m_samplePoints.clear();
    m_samplePoints.append(p);
    m_sampleParams.clear();
    m_sampleParams.append(parameter);
    // A single centre point becomes two, one on each edge. With width 4 the stroke runs from 2
    // units on one side of the curve to 2 on the other.
    widthOutline(m_samplePoints, m_sampleParams, *m_widthEvaluator);
    destination().receivePolyline(2, m_samplePoints.getPtr(), normal, m_currentExtrusion, -1);
    return;
  }
  if (!m_thinDashes && traits && !m_currentExtrusion) guard.setNoFill();
  // A polyline of one point stands for the dot. The guard is still alive during the call, so the
  // destination receives the dot before the old traits return.
  destination().receivePolyline(1, &p, normal, m_currentExtrusion, -1);
}

// ---------------------------------------------------------------------------------------------
// Lightweight polylines.

namespace {

// The segments of a lightweight polyline in world coordinates.
struct LwGeometry {
  const OdGiPolyline& polyline;
  // Plane coordinates and the elevation go through this single matrix; with the plane frame alone
  // it gives the polyline before the caller's transform.
  OdGeMatrix3d toWorld;  // the plane of the polyline, then the transform
  double elevation;

  OdGePoint3d place(const OdGeFlatPoint& p) const {
    return OdGeMatrix3d::transformPoint(toWorld, OdGePoint3d(p.x, p.y, elevation));
  }
  OdGeLineSeg3d line(OdUInt32 i) const {
    OdGeLineSeg2d segment;
    polyline.lineSegment2d(i, segment);
    return OdGeLineSeg3d(place(segment.startPoint()), place(segment.endPoint()));
  }
  OdGeCircArc3d arc(OdUInt32 i) const {
    OdGeCircArc3d a;
    polyline.arcSegment3d(i, a);
    // A circular arc stays circular just under a uniform scale, so world arcs are asked for only
    // on paths without a transform or with a uniform one. The other paths go through an elliptical
    // arc.
    a.transformBy(toWorld);
    return a;
  }
  OdGePoint3d vertex(OdUInt32 i) const {
    OdGeFlatPoint p;
    polyline.point2dAt(i, p);
    return place(p);
  }
};

}  // namespace

// Sets up normal, width and extrusion for the polyline, then takes one of three ways. A continuous
// thin pattern under no transform or a uniform one runs over exact arcs; any other continuous
// pattern runs over a tessellation; without a continuous pattern, dashLightweightSegments starts
// the linetype anew on each segment.
template <class I>
void OdGiLinetyperImplT<I>::receiveLwPolyline(const OdGiPolyline& polyline, const OdGeMatrix3d* transform,
                                              OdUInt32 firstSegment, OdUInt32 segmentCount) {
  if (inPassThrough()) {
    destination().receiveLwPolyline(polyline, transform, firstSegment, segmentCount);
    return;
  }
  const OdUInt32 vertices = polyline.vertexCount();
  // The count is unsigned, so this return also keeps the subtractions of 1 below from wrapping
  // round.
  if (vertices == 0) return;
  const bool noTransform = !transform || transform->isEqualTo(OdGeMatrix3d(), geDefaultTolerance);
  const bool uniformTransform = transform && transform->isOrthogonalUniformScale(geDefaultTolerance);
  const bool closed = polyline.isClosedLoop();
  // A count of zero asks for all segments: with 4 vertices that is 4 for a closed polyline and 3
  // for an open one.
  if (segmentCount == 0) segmentCount = closed ? vertices : vertices - 1;
  const double constantWidth = polyline.constantWidthValue();
  const bool hasConstantWidth = std::fabs(constantWidth) > 1e-10;
  const bool hasWidths = polyline.hasVertexWidths();
  const bool wholeClosed = closed && firstSegment == 0 && segmentCount == vertices;
  bool continuous = polyline.hasContinuousLinetype();
  OdGiConveyorContext* c = context();
  const bool markers = c && (c->drawOptionBits() & 0x40);

  const OdGeVector3d polylineNormal = polyline.planeNormal();
  m_planeNormal = polylineNormal;
  m_normalUnknown = false;
  if (!noTransform) {
    m_planeNormal = OdGeMatrix3d::transformVector(*transform, m_planeNormal);
    // The transform may scale the normal, and the extrusion below multiplies it by the thickness,
    // so it must be a unit vector first.
    m_planeNormal.makeUnitLength(geZeroTolerance);
  }
  // A constant width takes precedence here and sets both end widths. Without it the dashes are
  // thin unless the vertices carry widths.
  if (hasConstantWidth) {
    m_thinDashes = false;
    m_startWidth = m_endWidth = constantWidth;
  } else {
    m_thinDashes = !hasWidths;
  }
  const double thickness = polyline.thicknessValue();
  // This vector must live as long as the dashing goes on, because m_currentExtrusion points to it.
  // A negligible thickness leaves that pointer null.
  const OdGeVector3d extrusion = m_planeNormal * thickness;
  m_currentExtrusion = std::fabs(thickness) > 1e-10 ? &extrusion : nullptr;
  const OdUInt32 available = wholeClosed ? vertices : vertices - 1;
  // The sum is made in 64 bits so that a large count cannot wrap, then capped. An open polyline of
  // 5 vertices asked for 10 segments from 2 ends at 4, which leaves segments 2 and 3.
  const OdUInt32 end = static_cast<OdUInt32>(std::min<OdUInt64>(OdUInt64(firstSegment) + segmentCount, available));

  m_splitAtVertices = false;
  if (continuous && hasWidths) {
    m_splitAtVertices = true;
    // A tapered segment gives up the continuous pattern.
    for (OdUInt32 i = firstSegment; i < end; ++i) {
      double s = 0.0, e = 0.0;
      polyline.widthsAt(i, s, e);
      // One segment with different end widths is enough to turn the continuous pattern off for the
      // whole range. The continuous path below relies on this, as it stores a single width for all
      // samples of an arc.
      if (std::fabs(s - e) > 1e-10) {
        continuous = false;
        m_splitAtVertices = false;
        break;
      }
    }
  }
  LinetypeTraitsGuard guard(traitsSink(), c);
  if (m_thinDashes && !m_currentExtrusion) guard.setNoFill();

  OdGeMatrix3d toWorld = OdGeMatrix3d::normalFrameToWorld(polylineNormal);
  // The order of the product matters: the plane frame is applied first and the caller's transform
  // second.
  if (transform) toWorld = *transform * toWorld;
  const LwGeometry geometry{polyline, toWorld, polyline.elevationValue()};
  const LwGeometry planeGeometry{polyline, OdGeMatrix3d::normalFrameToWorld(polylineNormal), polyline.elevationValue()};
  // The segments from the first, a whole closed polyline starting at vertex 1.
  std::vector<OdUInt32> order;
  for (OdUInt32 i = firstSegment; i < end; ++i) order.push_back(i);
  // Four segments are taken in the order 1, 2, 3, 0, so the closing one comes before the first.
  // The pattern is laid out along this order.
  if (wholeClosed && order.size() > 1) std::rotate(order.begin(), order.begin() + 1, order.end());

  if (continuous && (noTransform || uniformTransform) && m_thinDashes) {
    OdGiCompositeCurve3d composite;
    for (OdUInt32 i : order) {
      switch (polyline.segmentKind(i)) {
        case OdGiPolyline::kLine: {
          const OdGeLineSeg3d line = geometry.line(i);
          const OdGePoint3d ends[2] = {line.startPoint(), line.endPoint()};
          composite.appendCurve(OdGePolyline3d(2, ends));
          break;
        }
        case OdGiPolyline::kArc: composite.appendCurve(geometry.arc(i)); break;
        case OdGiPolyline::kPoint: {
          const OdGePoint3d p = geometry.vertex(i);
          const OdGePoint3d ends[2] = {p, p};
          // A repeated vertex is added as a piece of no length, so it keeps its place in the
          // sequence of sub-curves.
          composite.appendCurve(OdGePolyline3d(2, ends));
          break;
        }
        default: break;
      }
    }
    if (composite.curveCount() == 0) return;
    m_segmentFrameIndex = -1;
    applyTo(composite, 0);
    return;
  }

  // Reached with wide dashes, or with thin ones under a transform that does not scale uniformly.
  // Arcs are tessellated here. With markers each segment is a sub-curve of the composite; without
  // them all points form one polyline.
  if (continuous) {
    OdGePoint3dArray points;
    OdGeDoubleArray widths;
    OdGiCompositeCurve3d composite;
    for (OdUInt32 i : order) {
      const OdInt32 kind = polyline.segmentKind(i);
      if (kind != OdGiPolyline::kLine && kind != OdGiPolyline::kArc) continue;
      double startWidth = 0.0, endWidth = 0.0;
      if (hasWidths) polyline.widthsAt(i, startWidth, endWidth);
      // With markers the list holds one segment at a time; without them it grows over all
      // segments, and the index taken next shows where this segment begins.
      if (markers) points.clear();
      const OdUInt32 before = points.size();
      if (kind == OdGiPolyline::kLine) {
        const OdGeLineSeg3d line = geometry.line(i);
        points.append(line.startPoint());
        points.append(line.endPoint());
        // The width list must match the points one for one, since CurveVarWidthEvaluator looks
        // widths up by point index.
        if (!markers && hasWidths) {
          widths.append(startWidth);
          widths.append(endWidth);
        }
      } else {
        // An elliptical arc can follow a transform that stretches the circle, so the arc is taken
        // in the plane, converted and only then transformed.
        OdGeEllipArc3d arc(planeGeometry.arc(i));
        if (transform) arc.transformBy(*transform);
        OdGeParamInterval interval(1e-12);
        arc.getInterval(interval);
        // The samples are taken after the transform, so the permitted deviation applies to the arc
        // as it will be drawn.
        arc.appendSamplesByDeviation(interval.lowerLimit(), interval.upperLimit(),
                                     deviationForKind(kGiDeviationCurve, arc.center()), points);
        if (!markers && hasWidths)
          for (OdUInt32 k = before; k < points.size(); ++k) widths.append(startWidth);
      }
      if (markers) {
        composite.appendCurve(OdGePolyline3d(points));
        // With markers there is one width per sub-curve, added together with its curve, so that
        // both lists share the same index.
        if (hasWidths) widths.append(startWidth);
      }
    }
    if (markers ? composite.curveCount() == 0 : points.isEmpty()) return;
    const OdGePolyline3d joined(points);
    const OdGeCurve3d& curve = markers ? static_cast<const OdGeCurve3d&>(composite) : joined;
    std::unique_ptr<LinetypeWidthEvaluator> evaluator;
    CompositeCurveWidthEvaluatorBase* compositeEvaluator = nullptr;
    const OdGeMatrix3d* evaluatorTransform = noTransform ? nullptr : transform;
    if (markers) {
      auto made = hasConstantWidth ? std::make_unique<CompositeCurveWidthEvaluatorBase>(
                                         constantWidth, composite, m_planeNormal, evaluatorTransform)
                                   : std::make_unique<CompositeCurveVarWidthEvaluator>(composite, widths, m_planeNormal,
                                                                                       evaluatorTransform);
      // A second, typed pointer is kept so that dashOf and dotOf can tell this evaluator which
      // sub-curve they are on.
      compositeEvaluator = made.get();
      evaluator = std::move(made);
    } else if (hasConstantWidth) {
      evaluator = std::make_unique<CurveWidthEvaluator>(constantWidth, joined, m_planeNormal, evaluatorTransform);
    } else {
      // Thin dashes also come this way, with an empty width list. That works because dashOf and
      // dotOf ask the evaluator for a vector just when m_thinDashes is off.
      evaluator = std::make_unique<CurveVarWidthEvaluator>(joined, widths, m_planeNormal, evaluatorTransform);
    }
    // Declared after the evaluator, the guards end before it is destroyed, so the two members do
    // not keep pointing at it.
    ValueGuard<LinetypeWidthEvaluator*> installed(m_widthEvaluator, evaluator.get());
    ValueGuard<CompositeCurveWidthEvaluatorBase*> installedComposite(m_compositeEvaluator, compositeEvaluator);
    m_segmentFrameIndex = -1;
    applyTo(curve, 0);
    return;
  }
  dashLightweightSegments(polyline, transform, firstSegment, end, wholeClosed, hasWidths, hasConstantWidth, noTransform,
                          uniformTransform, markers);
}

template <class I>
void OdGiLinetyperImplT<I>::dashLightweightSegments(const OdGiPolyline& polyline, const OdGeMatrix3d* transform,
                                                    OdUInt32 first, OdUInt32 end, bool, bool hasWidths,
                                                    bool hasConstantWidth, bool noTransform, bool uniformTransform,
                                                    bool markers) {
  OdGiSubEntityTraits* traits = traitsSink();
  const OdGeMatrix3d plane = OdGeMatrix3d::normalFrameToWorld(polyline.planeNormal());
  OdGeMatrix3d toWorld = plane;
  if (transform) toWorld = *transform * toWorld;
  // Two views of the same segments: the width evaluators measure in the polyline's own plane and
  // apply the transform themselves, while the curves to be dashed are wanted in the world.
  const LwGeometry local{polyline, plane, polyline.elevationValue()};
  const LwGeometry world{polyline, toWorld, polyline.elevationValue()};
  for (OdUInt32 i = first; i < end; ++i) {
    bool segmentWide = false;
    if (hasWidths) {
      // Overwrites the stage's two widths for this segment. Without vertex widths they keep the
      // constant width set by receiveLwPolyline.
      polyline.widthsAt(i, m_startWidth, m_endWidth);
      segmentWide = std::fabs(m_startWidth) > 1e-10 || std::fabs(m_endWidth) > 1e-10;
    }
    if (markers && traits) traits->assignSelectionMarker(static_cast<OdInt32>(i) + 1);
    const OdInt32 kind = polyline.segmentKind(i);
    m_segmentFrameIndex = -1;
    if (kind == OdGiPolyline::kLine) {
      const OdGeLineSeg3d before = local.line(i);
      // Made on first use and then set anew for each line, which avoids an allocation per segment.
      if (!m_cachedLineSegment) m_cachedLineSegment = std::make_unique<OdGeLineSeg3d>();
      std::unique_ptr<LinetypeWidthEvaluator> evaluator;
      // A segment whose two widths are both zero gets no evaluator, so its dashes come out as
      // plain lines even though the polyline has vertex widths.
      if (segmentWide || hasConstantWidth)
        evaluator = std::make_unique<LineSegWidthEvaluator>(m_startWidth, m_endWidth, before, transform);
      const OdGeLineSeg3d after = world.line(i);
      m_cachedLineSegment->set(after.startPoint(), after.endPoint());
      ValueGuard<LinetypeWidthEvaluator*> installed(
          m_widthEvaluator, (hasWidths || hasConstantWidth) ? evaluator.get() : m_widthEvaluator);
      if (!applyTo(*m_cachedLineSegment, 2)) dotsAtEnds(*m_cachedLineSegment);
    } else if (kind == OdGiPolyline::kArc) {
      // Wide arcs, and arcs that the transform may stretch out of round, are cut from a
      // tessellation; the rest stay exact circular arcs.
      if ((!noTransform && !uniformTransform) || !m_thinDashes) {
        const OdGeCircArc3d arcBefore = local.arc(i);
        OdGeEllipArc3d arc(arcBefore);
        if (transform) arc.transformBy(*transform);
        OdGeParamInterval interval(1e-12);
        arc.getInterval(interval);
        OdGePoint3dArray samples;
        arc.appendSamplesByDeviation(interval.lowerLimit(), interval.upperLimit(),
                                     deviationForKind(kGiDeviationCurve, arc.center()), samples);
        const OdGePolyline3d sampled(samples);
        const double r = arcBefore.radius();
        // Half the mean width, limited to the radius. With radius 10 and widths 2 and 4 this is
        // 1.5, so lengths are multiplied by 11.5 / 10 = 1.15 below. The limit keeps that factor
        // from exceeding 2, and a zero radius uses 1.
        const double h = std::min((m_startWidth + m_endWidth) * 0.25, r);
        // The pattern is measured along the outer edge of the band; the pieces are cut from the
        // tessellation.
        const OdGeLengthScaledCurve3d measured(sampled, r > 0.0 ? (r + h) / r : 1.0);
        OdGeParamInterval range(1e-12);
        sampled.getInterval(range);
        std::unique_ptr<LinetypeWidthEvaluator> evaluator;
        if (segmentWide || hasConstantWidth)
          evaluator = std::make_unique<CircArcWidthEvaluator>(m_startWidth, m_endWidth, arcBefore, transform,
                                                              range.upperLimit());
        ValueGuard<LinetypeWidthEvaluator*> installed(m_widthEvaluator, evaluator.get());
        // The applier walks the scaled curve, while takeDashBetween cuts whatever this member
        // names. The two curves share their parameters but differ in length, so the applier is
        // called directly with one and this guard installs the other.
        ValueGuard<const OdGeCurve3d*> current(m_currentCurve, &sampled);
        m_applier->applyToCurve(measured, *this, 2);
      } else {
        const OdGeCircArc3d arc = world.arc(i);
        // Clears any evaluator for the time of this arc, so its dashes go out as thin exact arcs.
        ValueGuard<LinetypeWidthEvaluator*> installed(m_widthEvaluator, nullptr);
        applyTo(arc, 2);
      }
    }
  }
}

// The template bodies live in this source file, so each method other sources may call is
// instantiated for both interfaces here. A new method template defined above needs the same pair
// of lines, or its callers may fail to link.
template void OdGiLinetyperImplT<OdGiLinetyper>::widthOutline(OdGePoint3dArray&, const OdGeDoubleArray&,
                                                              LinetypeWidthEvaluator&);
template void OdGiLinetyperImplT<OdGiDgLinetyper>::widthOutline(OdGePoint3dArray&, const OdGeDoubleArray&,
                                                                LinetypeWidthEvaluator&);
template void OdGiLinetyperImplT<OdGiLinetyper>::takeDashBetween(double, double);
template void OdGiLinetyperImplT<OdGiDgLinetyper>::takeDashBetween(double, double);
template void OdGiLinetyperImplT<OdGiLinetyper>::takeDotAt(double);
template void OdGiLinetyperImplT<OdGiDgLinetyper>::takeDotAt(double);
template void OdGiLinetyperImplT<OdGiLinetyper>::dashOf(const OdGeCurve3d&, double, double);
template void OdGiLinetyperImplT<OdGiDgLinetyper>::dashOf(const OdGeCurve3d&, double, double);
template void OdGiLinetyperImplT<OdGiLinetyper>::dotOf(const OdGeCurve3d&, double);
template void OdGiLinetyperImplT<OdGiDgLinetyper>::dotOf(const OdGeCurve3d&, double);
template void OdGiLinetyperImplT<OdGiLinetyper>::receiveLwPolyline(const OdGiPolyline&, const OdGeMatrix3d*, OdUInt32,
                                                                   OdUInt32);
template void OdGiLinetyperImplT<OdGiDgLinetyper>::receiveLwPolyline(const OdGiPolyline&, const OdGeMatrix3d*, OdUInt32,
                                                                     OdUInt32);
template void OdGiLinetyperImplT<OdGiLinetyper>::dashLightweightSegments(const OdGiPolyline&, const OdGeMatrix3d*,
                                                                         OdUInt32, OdUInt32, bool, bool, bool, bool,
                                                                         bool, bool);
template void OdGiLinetyperImplT<OdGiDgLinetyper>::dashLightweightSegments(const OdGiPolyline&, const OdGeMatrix3d*,
                                                                           OdUInt32, OdUInt32, bool, bool, bool, bool,
                                                                           bool, bool);
