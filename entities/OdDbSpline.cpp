/*
 * Stores a spline as one NURBS curve and answers the curve queries from it. The DWG and DXF
 * readers and the two assign methods first gather their values in a SplineData, and makeCurve
 * checks them and replaces the stored curve only on success. Queries that take a parameter first
 * get the range from the knots, and fail when there are none. Splitting works on a copy and
 * produces new spline entities.
 */
#include "entities/OdDbSpline.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "database/entity/OdDbEntityImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdDbObjectXData.h"
#include "database/object/OdObjectWithImpl.h"
#include "entities/OdDb2dEntityImpl.h"
#include "entities/OdDbFiledCounts.h"
#include "geometry/OdGeExtents3d.h"
#include "geometry/OdGeKnotSequence.h"
#include "geometry/OdGeNurbCurve3d.h"
#include "geometry/OdGeParamInterval.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "runtime/OdError.h"

class OdDbSplineImpl : public OdDbEntityImpl {
 public:
  // A new spline already has a valid curve, fitted from (0,0,0) to (1,0,0) with both end tangents
  // along X. It stays in place when a later read or assignment is refused.
  OdDbSplineImpl() {
    OdGePoint3dArray points;
    points.push_back(OdGePoint3d(0, 0, 0));
    points.push_back(OdGePoint3d(1, 0, 0));
    m_curve.setFitData(points, OdGeVector3d(1, 0, 0), OdGeVector3d(1, 0, 0), 0);
  }
  static OdDbSplineImpl* getImpl(const OdDbSpline* spline) {
    return static_cast<OdDbSplineImpl*>(OdDbObjectImpl::getImpl(spline));
  }

  OdGeNurbCurve3d m_curve;
  OdUInt32 m_flags = 0;
  // Passed to the curve when it is fitted. The value 15 has a second role in DWG records: it
  // selects the control point form over the fit point form.
  OdInt32 m_knotParam = 0;
  double m_controlTolerance = 1e-10;
};

ODDB_DEFINE_MEMBERS(OdDbSpline, OdDbSplineImpl, OdDbCurve, OdDbCurve)

namespace {

OdDbSplineImpl* impl(const OdDbSpline* spline) { return OdDbSplineImpl::getImpl(spline); }

// What a record gives before the curve is made of it.
struct SplineData {
  int degree = 3;
  bool rational = false;
  bool periodic = false;
  double knotTolerance = 1e-7;
  double fitTolerance = 1e-10;
  OdGeDoubleArray knots;
  OdGePoint3dArray controlPoints;
  OdGeDoubleArray weights;
  OdGePoint3dArray fitPoints;
  OdGeVector3d startTangent, endTangent;
};

// Equal neighbours pass, so 0, 0, 1, 1 is accepted. The negated comparison also refuses a NaN next
// to another knot, which a plain less-than test would let through.
bool knotsAscend(const OdGeDoubleArray& knots) {
  for (OdUInt32 i = 1; i < knots.size(); ++i)
    if (!(knots[i] >= knots[i - 1])) return false;
  return true;
}

// The curve of the data; false (curve untouched) for data no curve can have.
bool makeCurve(OdDbSplineImpl* self, const SplineData& d) {
  // The degree is checked for fit data too, although the fit itself is not given it.
  if (d.degree < 1 || d.degree > 25) return false;
  try {
    // Fit points take precedence: when there are some, knots, control points and weights are not
    // looked at.
    if (!d.fitPoints.isEmpty()) {
      if (d.fitPoints.size() < 2) return false;
      OdGeNurbCurve3d curve;
      // The knot parameterization comes from the spline and not from the SplineData, so a reader
      // has to store m_knotParam before it calls makeCurve.
      curve.setFitData(d.fitPoints, d.startTangent, d.endTangent, self->m_knotParam,
                       OdGeTolerance{d.fitTolerance, d.fitTolerance});
      self->m_curve = curve;
      return true;
    }
    // A knot vector must not decrease and must fit the control points.
    if (!knotsAscend(d.knots) || d.controlPoints.size() < 2 ||
        d.knots.size() != d.controlPoints.size() + static_cast<OdUInt32>(d.degree) + 1)
      return false;
    // The counts of knots and points agree by now: degree 3 with 4 control points needs 4 + 3 + 1
    // = 8 knots. Weights matter only for a rational curve, which needs one for each control point.
    if (d.rational && d.weights.size() != d.controlPoints.size()) return false;
    OdGeNurbCurve3d curve(d.degree, OdGeKnotSequence(d.knots, d.knotTolerance), d.controlPoints,
                          d.rational ? d.weights : OdGeDoubleArray(), d.periodic);
    // The curve is built in a local first, so an error thrown while building leaves the stored one
    // as it was.
    self->m_curve = curve;
    return true;
  } catch (const OdError&) {
    return false;
  }
}

// Fit points read from a file: far-out points stop the read; a repeat of the last one is dropped.
bool appendFitPoint(OdGePoint3dArray& points, const OdGePoint3d& p) {
  // Written as a negated comparison so that NaN coordinates are refused as well.
  if (!(p.asVector().length() <= 1e31)) return false;
  if (!points.isEmpty()) {
    // The step is measured from the last point kept, not the last one read, so a run of tiny steps
    // still yields a new point once it has moved more than 1e-10 in total.
    const double step = p.distanceTo(points.last());
    if (!(step <= 1e16)) return false;
    // A dropped repeat counts as success, so the caller goes on reading.
    if (step <= 1e-10) return true;
  }
  points.push_back(p);
  return true;
}

}  // namespace

OdDbSplinePtr OdDbSpline::createObject() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbSplinePtr(allocatePairedObject(), kOdAdopt);
}

OdUInt32 OdDbSpline::fetchFlags() const {
  requireReadable();
  return impl(this)->m_flags;
}
void OdDbSpline::assignFlags(OdUInt32 flags) {
  requireWritable();
  impl(this)->m_flags = flags;
}
// The reference is to the spline's own curve, so later changes to the spline show through it.
const OdGeNurbCurve3d& OdDbSpline::curve() const {
  requireReadable();
  return impl(this)->m_curve;
}

void OdDbSpline::assignNurbsData(int degree, const OdGePoint3dArray& controlPoints, const OdGeDoubleArray& knots,
                                 const OdGeDoubleArray& weights, double knotTolerance) {
  requireWritable();
  SplineData d;
  d.degree = degree;
  d.controlPoints = controlPoints;
  d.knots = knots;
  d.weights = weights;
  // Giving any weights makes the curve rational, and makeCurve then refuses a count that differs
  // from the control points.
  d.rational = !weights.isEmpty();
  d.knotTolerance = knotTolerance;
  if (!makeCurve(impl(this), d)) throw OdError(eGeneralModelingFailure);
}

void OdDbSpline::assignFitData(const OdGePoint3dArray& fitPoints, int degree, double fitTolerance) {
  requireWritable();
  SplineData d;
  d.degree = degree;
  d.fitPoints = fitPoints;
  d.fitTolerance = fitTolerance;
  if (!makeCurve(impl(this), d)) throw OdError(eGeneralModelingFailure);
  // Set only after the curve is made, so a refused assignment leaves the flags alone.
  impl(this)->m_flags |= kFitDefined;
}

int OdDbSpline::fetchControlPointCount() const { return curve().numControlPoints(); }
OdGePoint3d OdDbSpline::fetchControlPointAt(int index) const {
  if (index < 0 || index >= fetchControlPointCount()) throw OdError_InvalidIndex();
  return curve().controlPointAt(index);
}
int OdDbSpline::fetchFitPointCount() const { return curve().numFitPoints(); }
OdGePoint3d OdDbSpline::fetchFitPointAt(int index) const {
  OdGePoint3d p;
  // The range check is left to the curve, which reports a bad index by returning false.
  if (!curve().getFitPointAt(index, p)) throw OdError_InvalidIndex();
  return p;
}

bool OdDbSpline::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {
  requireReadable();
  OdGiWorldGeometry* geometry = worldDraw ? worldDraw->worldGeometry() : nullptr;
  if (!geometry) return true;
  geometry->drawNurbsCurve(impl(this)->m_curve);
  // The frame is drawn as one zero-length polyline at each control point, so the points are marked
  // but not joined.
  if (impl(this)->m_flags & kFrameShown) {
    for (int i = 0; i < fetchControlPointCount(); ++i) {
      const OdGePoint3d dot[2] = {fetchControlPointAt(i), fetchControlPointAt(i)};
      geometry->drawPolylinePoints(2, dot, nullptr, -1);
    }
  }
  return true;
}

OdResult OdDbSpline::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbEntity::readDwgFields(filer);
  if (result != eOk) return result;
  const OdDbFiler::FilerKind kind = filer->kindOfFiler();
  // These filers get the base entity's part only; the spline's own fields hold no object ids.
  if (kind == OdDbFiler::kIdXlateFiler || kind == OdDbFiler::kIdFiler || kind == OdDbFiler::kPurgeFiler) return eOk;
  OdDbSplineImpl* self = impl(this);
  const int version = entfile::versionOf(filer);
  SplineData d;
  // Read for every version to keep the stream in step, though newer records replace the value
  // below.
  int scenario = filer->readInt32();
  if (version >= OdDb::kDwgVersion30) {
    self->m_flags = static_cast<OdUInt32>(filer->readInt32());
    self->m_knotParam = filer->readInt32();
    d.periodic = (self->m_flags & kPeriodic) != 0;
    // A stored 15 means control points follow, and any other value means fit points.
    scenario = self->m_knotParam == 15 ? 1 : 2;
  } else if (scenario == 2) {
    self->m_flags |= kFitDefined;
  } else {
    self->m_knotParam = 15;
  }
  d.degree = filer->readInt32();
  bool ok = true;
  if (scenario == 2) {
    d.fitTolerance = filer->readDouble();
    d.startTangent = filer->readVector3d();
    d.endTangent = filer->readVector3d();
    const OdUInt32 count = entfile::readDwgItemCount(filer, 6);
    d.fitPoints.reserve(entfile::cappedReserve(count));
    // The first refused point ends the loop with the rest of the record unread. That is acceptable
    // only because the spline is then erased below.
    for (OdUInt32 i = 0; i < count && ok; ++i) ok = appendFitPoint(d.fitPoints, filer->readPoint3d());
  } else {
    d.rational = filer->readBool();
    // This value is not used, but must be consumed so that the fields after it are read from the
    // right position.
    filer->readBool();
    const bool periodic = filer->readBool();
    // Periodicity can come from the flags of a newer record or from this field; either one is
    // enough.
    if (periodic) {
      d.periodic = true;
      self->m_flags |= kPeriodic;
    }
    d.knotTolerance = filer->readDouble();
    self->m_controlTolerance = filer->readDouble();
    const OdUInt32 knots = entfile::readDwgItemCount(filer, 2);
    const OdUInt32 points = entfile::readDwgItemCount(filer, 6);
    const bool weighted = filer->readBool();
    d.knots.reserve(entfile::cappedReserve(knots));
    for (OdUInt32 i = 0; i < knots; ++i) d.knots.push_back(filer->readDouble());
    d.controlPoints.reserve(entfile::cappedReserve(points));
    for (OdUInt32 i = 0; i < points; ++i) {
      d.controlPoints.push_back(filer->readPoint3d());
      // A rational record without stored weights gets 1.0 for each point, so the weight count
      // always matches the point count.
      const double w = weighted ? filer->readDouble() : 1.0;
      d.weights.push_back(w);
    }
    // Weights had to be read to stay in step, but a non-rational curve does not use them.
    if (!d.rational) d.weights.clear();
  }
  if (!ok || !makeCurve(self, d)) {
    // Erasing the spline keeps a record that makes no curve from showing up as the default segment
    // set by the constructor.
    setErasedState(true);
    return eObjectWasErased;
  }
  return eOk;
}

OdResult OdDbSpline::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = OdDbEntity::readDxfFields(filer);
  if (result != eOk) return result;
  if (!filer->isAtSubclassMarker(OdString(OD_T("AcDbSpline")))) return eOk;
  OdDbSplineImpl* self = impl(this);
  SplineData d;
  bool ok = true;
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      case 10: d.controlPoints.push_back(filer->readPoint3d()); break;
      // The append stands before "&& ok" so that each point is still read from the file after a
      // failure, while the failure itself sticks until the end.
      case 11: ok = appendFitPoint(d.fitPoints, filer->readPoint3d()) && ok; break;
      case 12: d.startTangent = filer->readVector3d(); break;
      case 13: d.endTangent = filer->readVector3d(); break;
      case 40: d.knots.push_back(filer->readDouble()); break;
      case 41: d.weights.push_back(filer->readDouble()); break;
      case 42: d.knotTolerance = filer->readDouble(); break;
      case 43: self->m_controlTolerance = filer->readDouble(); break;
      case 44: d.fitTolerance = filer->readDouble(); break;
      case 70: {
        const OdInt16 flags = filer->readInt16();
        d.rational = (flags & 4) != 0;
        if (flags & 2) {
          d.periodic = true;
          self->m_flags |= kPeriodic;
        }
        if (flags & 1024) {
          self->m_flags |= kFitDefined;
          // Pairs of flag bit and knot parameterization, where the first bit found wins. Flags of
          // 1024 + 256 = 1280 give 15; with none of the bits set the stored value stays.
          static const int kCodes[][2] = {{32, 0}, {64, 1}, {128, 2}, {256, 15}, {512, 16}};
          for (const auto& c : kCodes)
            if (flags & c[0]) {
              self->m_knotParam = c[1];
              break;
            }
        }
        break;
      }
      case 71: d.degree = filer->readInt16(); break;
      case 72:
      case 73:
      case 74: {
        // Counts are not trusted: the items come from the groups read.
        const OdInt16 count = filer->readInt16();
        if (code == 74 && count > 0) self->m_flags |= kFitDefined;
        break;
      }
      default: self->readDxfGroupImpl(filer, code, nullptr); break;
    }
  }
  // When a file gives both definitions the fit points win and the control data is dropped.
  if (!d.fitPoints.isEmpty()) {
    d.controlPoints.clear();
    d.knots.clear();
    d.weights.clear();
  }
  // Unlike the DWG form, the weights arrive independently of the points. With 4 control points and
  // 3 weights the weights are ignored and the curve is built as non-rational, not refused.
  if (d.weights.size() != d.controlPoints.size()) d.rational = false;
  if (!ok || !makeCurve(self, d)) return eInvalidInput;
  return eOk;
}

OdResult OdDbSpline::applyTransformDefault(const OdGeMatrix3d& xform) {
  requireWritable();
  impl(this)->m_curve.transformBy(xform);
  // Points held in the extended data have to move together with the curve.
  transformXDataPoints(this, xform);
  return eOk;
}

OdResult OdDbSpline::geometricExtents(OdGeExtents3d& extents) const {
  requireReadable();
  // The curve lies inside the hull of its control points.
  const int n = fetchControlPointCount();
  if (n == 0) return eInvalidExtents;
  OdGeExtents3d box;
  // The box can be larger than the curve, which need not reach its inner control points.
  for (int i = 0; i < n; ++i) box.includePoint(fetchControlPointAt(i));
  extents = box;
  return eOk;
}

bool OdDbSpline::isClosedCurve() const { return curveEndsMeet(this); }

OdResult OdDbSpline::fetchStartParam(double& param) const {
  requireReadable();
  // Without knots there is no interval to ask for, so the caller's value is left untouched.
  if (impl(this)->m_curve.numKnots() == 0) return eDegenerateGeometry;
  OdGeParamInterval interval;
  impl(this)->m_curve.getInterval(interval);
  param = interval.lowerLimit();
  return eOk;
}

OdResult OdDbSpline::fetchEndParam(double& param) const {
  requireReadable();
  if (impl(this)->m_curve.numKnots() == 0) return eDegenerateGeometry;
  OdGeParamInterval interval;
  impl(this)->m_curve.getInterval(interval);
  param = interval.upperLimit();
  return eOk;
}

OdResult OdDbSpline::fetchStartPoint(OdGePoint3d& point) const {
  requireReadable();
  if (impl(this)->m_curve.numControlPoints() == 0) return eDegenerateGeometry;
  point = impl(this)->m_curve.startPoint();
  return eOk;
}

OdResult OdDbSpline::fetchEndPoint(OdGePoint3d& point) const {
  requireReadable();
  if (impl(this)->m_curve.numControlPoints() == 0) return eDegenerateGeometry;
  point = impl(this)->m_curve.endPoint();
  return eOk;
}

OdResult OdDbSpline::pointForParam(double param, OdGePoint3d& point) const {
  double start = 0, end = 0;
  OdResult result = fetchStartParam(start);
  if (result == eOk) result = fetchEndParam(end);
  if (result != eOk) return result;
  // The slack admits rounding at the ends: on a range of 0 to 1, 1.00000000005 is accepted and
  // 1.001 is not. A NaN fails the negated test.
  if (!(param >= start - 1e-10 && param <= end + 1e-10)) return eInvalidInput;
  point = impl(this)->m_curve.evalPoint(param);
  return eOk;
}

// -------------------------------------------------------------------------------------------------
// The curve queries the NURBS curve answers.

namespace {

constexpr double kParamSlack = 1e-10;

// The parameter range, or 147 without knots.
OdResult rangeOf(const OdDbSpline* spline, double& start, double& end) {
  OdResult result = spline->fetchStartParam(start);
  if (result == eOk) result = spline->fetchEndParam(end);
  return result;
}

}  // namespace

OdResult OdDbSpline::paramForPoint(const OdGePoint3d& point, double& param) const {
  double start = 0, end = 0;
  // The range is fetched through fetchStartParam, which also makes the readability check for this
  // method.
  const OdResult result = rangeOf(this, start, end);
  if (result != eOk) return result;
  const OdGeNurbCurve3d& c = impl(this)->m_curve;
  const double t = c.paramOf(point);
  // The parameter found is evaluated again and compared with the point, so a point off the curve
  // is refused whatever parameter the search came back with.
  if (!(t >= start - kParamSlack && t <= end + kParamSlack) || !c.evalPoint(t).isEqualTo(point)) return eInvalidInput;
  param = t;
  return eOk;
}

OdResult OdDbSpline::distanceForParam(double param, double& distance) const {
  double start = 0, end = 0;
  const OdResult result = rangeOf(this, start, end);
  if (result != eOk) return result;
  // A parameter outside the range is not an error here: on a range of 0 to 10, 12 gives the whole
  // length and -1 gives 0.
  const double to = param < start ? start : (param > end ? end : param);
  distance = impl(this)->m_curve.length(start, to);
  return eOk;
}

OdResult OdDbSpline::paramForDistance(double distance, double& param) const {
  double start = 0, end = 0;
  const OdResult result = rangeOf(this, start, end);
  if (result != eOk) return result;
  try {
    // The arc length is measured from the start of the range, as in distanceForParam. Errors
    // thrown by the curve are turned into result codes for the caller.
    param = impl(this)->m_curve.paramAtArc(start, distance, true);
  } catch (const OdError& e) {
    return e.code();
  }
  return eOk;
}

namespace {
// Shared by the first and second derivative queries. The array holds the first derivative at index
// 0, so order 2 takes index 1. The output is written only on success.
OdResult derivativeAt(const OdDbSpline* spline, const OdGeNurbCurve3d& c, double param, int order, OdGeVector3d& out) {
  double start = 0, end = 0;
  const OdResult result = rangeOf(spline, start, end);
  if (result != eOk) return result;
  if (!(param >= start - kParamSlack && param <= end + kParamSlack)) return eInvalidInput;
  OdGeVector3dArray derivatives;
  c.evalPoint(param, order, derivatives);
  if (derivatives.size() < static_cast<unsigned>(order)) return eInvalidInput;
  out = derivatives[order - 1];
  return eOk;
}
}  // namespace

OdResult OdDbSpline::firstDerivativeForParam(double param, OdGeVector3d& derivative) const {
  requireReadable();
  return derivativeAt(this, impl(this)->m_curve, param, 1, derivative);
}

OdResult OdDbSpline::secondDerivativeForParam(double param, OdGeVector3d& derivative) const {
  requireReadable();
  return derivativeAt(this, impl(this)->m_curve, param, 2, derivative);
}

OdResult OdDbSpline::fetchArea(double& area) const {
  requireReadable();
  const OdGeNurbCurve3d& c = impl(this)->m_curve;
  OdGeExtents3d box;
  for (int i = 0; i < c.numControlPoints(); ++i) box.includePoint(c.controlPointAt(i));
  // The tolerance grows with the size of the control point box: a diagonal of 1000 gives 0.1. A
  // tiny curve with a diagonal of 1e-7 would give 1e-11 and is raised to 1e-10.
  double tolerance = box.isNonEmpty() ? 1e-4 * (box.maxPoint() - box.minPoint()).length() : 0.0;
  if (tolerance < 1e-10) tolerance = 1e-10;
  double value = 0.0;
  if (!c.areaOf(0.0, 0.0, value, OdGeTolerance(tolerance, tolerance))) return eNotApplicable;
  area = value;
  return eOk;
}

void OdDbSpline::reverseDirection() {
  requireWritable();
  impl(this)->m_curve.reverseParam();
}

// Cuts pieces off the front of a working copy, one for each usable parameter, and appends what is
// left at the end. With a range of 0 to 10, the parameters 7, 3, 3, 12 give the pieces 0 to 3, 3
// to 7 and 7 to 10.
OdResult OdDbSpline::splitAtParams(const OdGeDoubleArray& params, OdRxObjectPtrArray& curves) const {
  requireReadable();
  std::vector<double> sorted(params.begin(), params.end());
  // Ascending order is required: after each cut only the part behind it remains to be cut, and the
  // loop below stops at the first parameter near or past the end.
  std::sort(sorted.begin(), sorted.end());
  OdGeNurbCurve3d working(impl(this)->m_curve);
  OdGeParamInterval interval;
  working.getInterval(interval);
  // These are the limits of the whole curve, taken once before the working copy shrinks.
  const double lo = interval.lowerLimit(), hi = interval.upperLimit();
  const double kt = working.knots() ? working.knots()->tolerance() : 1e-9;
  // A new spline of this one's properties over the piece.
  auto appendPiece = [&](const OdGeNurbCurve3d& piece) {
    OdDbSplinePtr spline = OdDbSpline::createObject();
    spline->adoptPropertiesOf(this, true);
    int degree = 0;
    bool rational = false, periodic = false;
    OdGeKnotSequence knots;
    OdGePoint3dArray points;
    OdGeDoubleArray weights;
    piece.getDefinitionData(degree, rational, periodic, knots, points, weights);
    OdDbSplineImpl* to = impl(spline.get());
    to->m_curve.set(degree, knots, points, rational ? weights : OdGeDoubleArray(), periodic);
    // Only periodicity is carried over. The piece is set from its control definition, so the fit
    // flag of the source does not apply to it.
    to->m_flags = periodic ? kPeriodic : 0;
    to->m_controlTolerance = impl(this)->m_controlTolerance;
    curves.push_back(OdRxObjectPtr(spline.get()));
  };
  bool havePrevious = false;
  double previous = 0.0;
  for (double p : sorted) {
    // A cut within the knot tolerance of either end is skipped, as it would leave a piece of
    // practically no length.
    if (p < lo + kt) continue;
    if (p > hi - kt) break;
    // Repeats are measured against the last parameter tried, so 3 and 3 cut once.
    if (havePrevious && std::fabs(p - previous) <= 1e-10) continue;
    havePrevious = true;
    previous = p;
    OdGeNurbCurve3d* first = nullptr;
    OdGeNurbCurve3d* second = nullptr;
    working.getSplitCurves(p, first, second);
    // The split hands back raw pointers, which are owned from here on so that each way out of this
    // pass frees them.
    std::unique_ptr<OdGeNurbCurve3d> head(first), tail(second);
    // With nothing in front of the cut, the tail alone carries on. With neither part, the loop
    // ends and the working curve is appended as it stands.
    if (!head) {
      if (!tail) break;
      working = *tail;
      continue;
    }
    if (tail) {
      appendPiece(*head);
      working = *tail;
    } else {
      working = *head;
    }
  }
  // The remainder is appended even when no cut was made, so a list without usable parameters gives
  // one spline over the full range.
  appendPiece(working);
  return eOk;
}
