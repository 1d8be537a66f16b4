/*
 * Reads, writes and completes curves that are stored as a full B-spline, as a summary or as a bare
 * range. IntcurveDef answers questions by asking its int_cur sub-type, whose approximation()
 * builds a missing curve from a summary on first request. The build takes a surface with its
 * parameter curve and tries an iso-parametric curve first, then a composite evaluation curve.
 * Results are cached in the sub-type, and the reversed copy in the definition, so even const
 * queries can change state. Reading and writing keep one field order, with the stream version
 * deciding which fields exist.
 */
#include "acis/intcurve/Intcurve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "acis/file/AcisText.h"
#include "acis/geometry/AnalyticSurfaces.h"
#include "acis/topology/Topology.h"
#include "geometry/surfaces/OdGeSurfaceCurve2dTo3d.h"

namespace ACIS {

namespace {

// An absolute tolerance: knots and parameters no further apart than this count as equal, whatever
// their size.
constexpr double kClose = 1e-10;

// An empty spline is marked by its form word, not by a null pointer, so a pointer test alone does
// not show that a curve is there.
bool isNullSpline(const BS_2_3_Curve& curve) { return equalNoCase(curve.formWord(), "nullbs"); }

// Both ends must be set; a range open at one end counts as unbounded and causes no trimming in the
// callers.
bool bounded(const OdGeParamInterval& range) { return range.isBoundedBelow() && range.isBoundedAbove(); }

// The shift by whole periods that brings the value into [lower, lower + period).
double periodShift(double value, double lower, double period) {
  // Written as a negated test so that a NaN period is refused along with zero and negative ones. A
  // shift of 0.0 leaves the caller's value as it was.
  if (!(period > 0.0) || !std::isfinite(value)) return 0.0;
  // With lower 0 and period 2, the value 7.5 gives -floor(3.75) * 2 = -6 and lands on 1.5; the
  // value -0.5 gives +2 and also lands on 1.5.
  return -std::floor((value - lower) / period) * period;
}

// The curve covering three periods: its points without the closing one three times over, its knots
// one period before and one after.
bool unrollThreePeriods(OdGeNurbCurve3d& curve) {
  // Example of degree 1 with knots 0 0 1 2 2 and three points: the period is 2, the new knots are
  // -2 -2 -1 0 1 2 3 4 4 and there are seven points, which fits 7 + 1 + 1 = 9 knots.
  int degree = 0;
  bool rational = false, periodic = false;
  OdGeKnotSequence knots;
  OdGePoint3dArray points;
  OdGeDoubleArray weights;
  curve.getDefinitionData(degree, rational, periodic, knots, points, weights);
  const OdGeDoubleArray& k = knots.values();
  const int n = static_cast<int>(points.length());
  const int p = degree;
  // Knots must number points + degree + 1; the indexing below depends on it.
  if (n < 2 || static_cast<int>(knots.length()) != n + p + 1) return false;
  // For a clamped curve these two knots are the first and last parameter, so their difference is
  // one full turn.
  const double a = k[p], b = k[n];
  const double period = b - a;
  if (!(period > 0.0)) return false;
  for (int i = 0; i <= p; ++i)
    if (std::fabs(k[i] - a) > kClose || std::fabs(k[n + i] - b) > kClose) return false;  // clamped only
  OdGeDoubleArray interior;
  // Only the knots strictly between the two clamped ends are repeated; the end knots are laid down
  // separately for each copy.
  for (int i = p + 1; i < n; ++i) interior.append(k[i]);
  OdGeDoubleArray values;
  for (int i = 0; i <= p; ++i) values.append(a - period);
  for (int copy = -1; copy <= 1; ++copy) {
    for (unsigned i = 0; i < interior.length(); ++i) values.append(interior[i] + copy * period);
    const double end = b + copy * period;
    // An inner joint gets the end knot p times, which makes the curve pass through the joint point
    // while needing that point only once. The last copy gets it p + 1 times to clamp the end.
    for (int i = 0; i < (copy == 1 ? p + 1 : p); ++i) values.append(end);
  }
  OdGePoint3dArray newPoints;
  OdGeDoubleArray newWeights;
  // Each copy leaves out its last point, because the first point of the next copy stands in its
  // place. This relies on the curve ending where it starts.
  for (int copy = 0; copy < 3; ++copy)
    for (int i = 0; i < n - 1; ++i) {
      newPoints.append(points[i]);
      if (rational) newWeights.append(weights[i]);
    }
  // Closes the third copy, which has no following copy to supply its end point.
  newPoints.append(points[0]);
  if (rational) newWeights.append(weights[0]);
  curve.set(p, OdGeKnotSequence(values, knots.tolerance()), newPoints, newWeights, false);
  return true;
}

// Keeps the part of the curve after the start and before the end; code 7 when a split gives nothing.
void splitToSpan(OdGeNurbCurve3d& curve, double start, double end) {
  OdGeNurbCurve3d* first = nullptr;
  OdGeNurbCurve3d* second = nullptr;
  curve.getSplitCurves(start, first, second);
  // The pieces are handed over to the caller, so they are taken into ownership before the test; a
  // raise then frees whichever piece exists.
  std::unique_ptr<OdGeNurbCurve3d> keepFirst(first), keepSecond(second);
  if (!second) raise(ABError::kNoResult);
  OdGeNurbCurve3d after(*second);
  // Cleared so that a second split that gives nothing leaves null here and not the pointers of the
  // first split.
  first = second = nullptr;
  after.getSplitCurves(end, first, second);
  std::unique_ptr<OdGeNurbCurve3d> keepFirst2(first), keepSecond2(second);
  if (!first) raise(ABError::kNoResult);
  curve = *first;
}

// Adding one amount to all knots moves the parameter range and leaves the shape unchanged.
void shiftKnots(OdGeNurbCurve3d& curve, double delta) {
  int degree = 0;
  bool rational = false, periodic = false;
  OdGeKnotSequence knots;
  OdGePoint3dArray points;
  OdGeDoubleArray weights;
  curve.getDefinitionData(degree, rational, periodic, knots, points, weights);
  OdGeDoubleArray& k = knots.valuesForWrite();
  for (unsigned i = 0; i < k.length(); ++i) k[i] += delta;
  curve.set(degree, knots, points, weights, periodic);
}

}  // namespace

// ---- int_cur base

Int_cur::Int_cur(File* file)
    : SUBTYPE_OBJECT(file), discontinuities(file), m_surface1(new Null_surfaceDef(file)),
      m_surface2(new Null_surfaceDef(file)), m_approxCurve(new BS3_Curve()) {}

// The flags decide what is deleted: a curve or surface set with owns as false belongs to someone
// else and is left alone.
Int_cur::~Int_cur() {
  if (m_ownsApproxCurve) delete m_approxCurve;
  if (m_ownsSurface1) delete m_surface1;
  if (m_ownsSurface2) delete m_surface2;
}

// Approximation level, summary, parameter curves and discontinuities are not touched here; a
// caller that reuses the object has to set those itself.
void Int_cur::clearBase() {
  if (m_ownsApproxCurve) delete m_approxCurve;
  m_approxCurve = new BS3_Curve();
  m_ownsApproxCurve = true;
  setSurface1(new Null_surfaceDef(m_file), true);
  setSurface2(new Null_surfaceDef(m_file), true);
  m_evaluationCurve.reset();
  paramRange = OdGeParamInterval(1e-12);
}

// Streams before 21500 carry no such field, so the default given by the caller stands.
// writeDataVersion uses the same limit, which keeps the two in step.
void Int_cur::readDataVersion(AUXStreamIn& in, int32_t defaultVersion) {
  dataVersion = defaultVersion;
  if (in.version() >= 21500) in.readLong(dataVersion);
}

void Int_cur::writeDataVersion(AUXStreamOut& out) {
  if (out.version() >= 21500) out.writeLong(dataVersion);
}

void Int_cur::newApproximation(BS3_Curve** curve) {
  if (!curve) raise(ABError::kInconsistent);
  if (m_ownsApproxCurve) delete m_approxCurve;
  // Cleared before the allocation, so that an exception from the constructor does not leave a
  // pointer to the deleted curve for the destructor.
  m_approxCurve = nullptr;
  m_approxCurve = new (std::nothrow) BS3_Curve();
  if (!m_approxCurve) raise(ABError::kInconsistent);
  *curve = m_approxCurve;
  approxLevel.setValue(0);
}

// Passing the curve already held does not delete it and only updates its ownership. The level
// becomes 0, which makes approximation() and writeTo treat the curve as complete.
void Int_cur::setApproximation(BS3_Curve* curve, bool owns) {
  if (!curve) raise(ABError::kInconsistent);
  if (m_ownsApproxCurve && m_approxCurve != curve) delete m_approxCurve;
  m_approxCurve = curve;
  m_ownsApproxCurve = owns;
  approxLevel.setValue(0);
}

// As with the approximation, setting the same surface again changes only the ownership. A null is
// accepted here, but writeTo raises on it: an absent surface is expressed by a Null_surfaceDef.
void Int_cur::setSurface1(SurfaceDef* surface, bool owns) {
  if (m_ownsSurface1 && m_surface1 != surface) delete m_surface1;
  m_surface1 = surface;
  m_ownsSurface1 = owns;
}

void Int_cur::setSurface2(SurfaceDef* surface, bool owns) {
  if (m_ownsSurface2 && m_surface2 != surface) delete m_surface2;
  m_surface2 = surface;
  m_ownsSurface2 = owns;
}

double Int_cur::paramOf(const OdGePoint3d& point) {
  BS3_Curve* curve = approximation();
  if (!curve) raise(ABError::kInconsistent);
  return curve->paramOf(point);
}

// Without an approximation this answers 0.0, where paramOf and isClosed raise.
double Int_cur::paramSpan() {
  BS3_Curve* curve = approximation();
  return curve ? curve->paramSpan() : 0.0;
}

BS3_Curve* Int_cur::approximation() {
  if (approxLevel.value() == 1 && !makeFullApproximation()) return nullptr;
  // Completion can succeed with only an evaluation curve. The spline is then still "nullbs" and
  // the answer is null, so callers that can use the other form must ask evaluationCurve().
  if (!m_approxCurve || isNullSpline(*m_approxCurve)) return nullptr;
  return m_approxCurve;
}

bool Int_cur::isClosed() {
  BS3_Curve* curve = approximation();
  if (!curve) raise(ABError::kInconsistent);
  return curve->isClosedOverKnots();
}

// Level 2 means that only the range and the form are stored; the spline object held at the moment
// is neither deleted nor emptied.
void Int_cur::setNoApproximation(const OdGeParamInterval& range, const Enum::Bs_BigForm& curveForm) {
  approxLevel.setValue(2);
  paramRange = range;
  form.setValue(curveForm.value());
}

AUXStreamIn& Int_cur::readFrom(AUXStreamIn& in) {
  const int32_t v = in.version();
  readDataVersion(in, 21500);
  // The level is first stored at version 500; older streams hold the full spline at this place,
  // which is level 0.
  if (v < 500)
    approxLevel.setValue(0);
  else
    in.readEnum(approxLevel);
  // Reset first, so that a "nullbs" spline or a summary without knots leaves the range unbounded
  // instead of keeping an earlier one.
  paramRange = OdGeParamInterval(1e-12);
  switch (approxLevel.value()) {
    case 0:
      if (!m_approxCurve) raise(ABError::kInconsistent);
      m_approxCurve->readFrom(in);
      in.readDouble(fitTolerance);
      if (!isNullSpline(*m_approxCurve))
        paramRange = OdGeParamInterval(m_approxCurve->startParam(), m_approxCurve->endParam(), 1e-12);
      break;
    // Only the summary is read here; the curve itself is built at the first call that needs it,
    // once the surfaces and parameter curves below are in.
    case 1:
      summary.readFrom(in);
      in.readDouble(fitTolerance);
      in.readEnum(form);
      if (summary.knotCount() > 0) paramRange = OdGeParamInterval(summary.firstKnot(), summary.lastKnot(), 1e-12);
      break;
    default:
      in.readInterval(paramRange);
      in.readEnum(form);
      break;
  }
  // The order is fixed by the stream: both surfaces, then both parameter curves, then the fields
  // that later versions added.
  setSurface1(readSurfaceDefByKind(m_file, in), true);
  setSurface2(readSurfaceDefByKind(m_file, in), true);
  pcurve1.readFrom(in);
  pcurve2.readFrom(in);
  if (v >= 107) in.readInterval(safeRange);
  if (v >= 300) discontinuities.readFrom(in);
  // Reset before the version test so that an older stream does not leave the value of an earlier
  // read.
  extensionValue = 0;
  if (v >= 21200) in.readLong(extensionValue);
  return in;
}

AUXStreamOut& Int_cur::writeTo(AUXStreamOut& out) {
  const int32_t v = out.version();
  writeDataVersion(out);
  // There is no level field to write here, so a summary has to be completed first; when that
  // fails, the write raises.
  if (v < 500) {
    if (!m_approxCurve) raise(ABError::kInconsistent);
    if (approxLevel.value() == 1 && isNullSpline(*m_approxCurve) && !makeFullApproximation())
      raise(ABError::kInconsistent);
    m_approxCurve->writeTo(out);
    out.writeDouble(fitTolerance);
  } else {
    out.writeEnum(approxLevel);
    // Mirrors the switch in readFrom. A summary that was completed in memory still has level 1 and
    // is written as a summary again, which preserves the stored form.
    switch (approxLevel.value()) {
      case 0:
        if (!m_approxCurve) raise(ABError::kInconsistent);
        m_approxCurve->writeTo(out);
        out.writeDouble(fitTolerance);
        break;
      case 1:
        summary.writeTo(out);
        out.writeDouble(fitTolerance);
        out.writeEnum(form);
        break;
      default:
        out.writeInterval(paramRange);
        out.writeEnum(form);
        break;
    }
  }
  out.newLineIndent();
  for (SurfaceDef* surface : {m_surface1, m_surface2}) {
    if (!surface) raise(ABError::kInconsistent);
    writeNamedObject(surface, out);
    out.newLineIndent();
  }
  pcurve1.writeTo(out);
  out.newLineIndent();
  pcurve2.writeTo(out);
  out.newLineIndent();
  if (v >= 107) {
    out.writeInterval(safeRange);
    out.newLineIndent();
  }
  if (v >= 300) discontinuities.writeTo(out);
  if (v >= 21200) out.writeLong(extensionValue);
  return out;
}

// ---- completing a summary

bool Int_cur::makeFullApproximation() {
  // Either result counts as complete, a real spline or an evaluation curve, so repeated calls cost
  // nothing.
  if ((m_approxCurve && !isNullSpline(*m_approxCurve)) || m_evaluationCurve) return true;
  if (!m_approxCurve) return false;
  // When the first surface and parameter curve are both present their result is final; the second
  // pair is used only if one of them is absent.
  if (!isNullSpline(pcurve1) && m_surface1) {
    // A knot tolerance below the smallest knot gap keeps close knots apart.
    OdGeNurbCurve2d& geometry = pcurve1.curve();
    int degree = 0;
    bool rational = false, periodic = false;
    OdGeKnotSequence knots;
    OdGeFlatPointArray points;
    OdGeDoubleArray weights;
    geometry.getDefinitionData(degree, rational, periodic, knots, points, weights);
    // Stays infinite when no two knots differ, and the finite test below then skips the change.
    double smallest = std::numeric_limits<double>::infinity();
    for (int i = 1; i < knots.length(); ++i) {
      const double gap = knots.knotAt(i) - knots.knotAt(i - 1);
      // Repeated knots give a gap of zero and are passed over, since they are intended
      // multiplicity.
      if (gap > 0.0) smallest = std::min(smallest, gap);
    }
    // With a smallest gap of 3e-10 and a tolerance of 1e-9, a third of the gap is 1e-10, so the
    // tolerance drops to that and the two knots stay distinct.
    if (std::isfinite(smallest) && smallest / 3.0 < knots.tolerance()) {
      knots.setTolerance(smallest / 3.0);
      // The geometry is a reference into pcurve1, so the stored parameter curve itself takes the
      // new tolerance.
      geometry.set(degree, knots, points, weights, periodic);
    }
    bool done = false;
    OdGeNurbSurface nurbs;
    if (m_surface1->getNurbSurface(nurbs, OdGeParamInterval(1e-12), OdGeParamInterval(1e-12)))
      done = isoCurveMethod(pcurve1, nurbs);
    // Reached when the surface has no NURBS form or the parameter curve follows neither direction
    // of it.
    if (!done) {
      std::unique_ptr<OdGeSurface> surface(m_surface1->newGeSurface());
      if (surface) done = surfaceCurveMethod(*surface, pcurve1);
    }
    return done;
  }
  if (isNullSpline(pcurve2) || !m_surface2) return false;
  OdGeParamInterval u(1e-12), v(1e-12);
  const bool plane = m_surface2->geKind() == 25;
  // A plane has no limits of its own and a cone runs on along its axis, so a NURBS patch needs
  // finite ranges. They come from the box of the control points, in both directions for a plane
  // and only in u for a cone.
  if (plane || equalNoCase(m_surface2->kindName(0), "cone")) {
    OdGeFlatPoint low, high;
    if (!pcurve2.controlBox(low, high)) return false;
    u = OdGeParamInterval(low.x, high.x, 1e-12);
    if (plane) v = OdGeParamInterval(low.y, high.y, 1e-12);
  }
  OdGeNurbSurface nurbs;
  if (!m_surface2->getNurbSurface(nurbs, u, v)) return false;
  if (isoCurveMethod(pcurve2, nurbs)) return true;
  std::unique_ptr<OdGeSurface> surface(m_surface2->newGeSurface());
  return surface && surfaceCurveMethod(*surface, pcurve2);
}

// Handles a parameter curve that runs along one surface direction, such as points (2, 0), (2, 1),
// (2, 3): u is constant, so the result is the curve of the surface at u = 2, cut to v from 0 to 3.
// It answers false, leaving the approximation unchanged, when the case does not apply.
bool Int_cur::isoCurveMethod(const BS2_Curve& pcurve, const OdGeNurbSurface& surface) {
  const OdGeNurbCurve2d& p = pcurve.curve();
  const int n = p.numControlPoints();
  if (n <= 0) return false;
  bool constantU = true, constantV = true;
  for (int i = 1; i < n; ++i) {
    const OdGeFlatPoint a = p.controlPointAt(i - 1), b = p.controlPointAt(i);
    // Neighbouring points are compared, not each point with the first. If both coordinates are
    // constant, the constant-u branch is taken.
    if (std::fabs(a.x - b.x) > 1e-6) constantU = false;
    if (std::fabs(a.y - b.y) > 1e-6) constantV = false;
  }
  if (!constantU && !constantV) return false;
  OdGeParamInterval uRange(1e-12), vRange(1e-12);
  surface.getEnvelope(uRange, vRange);
  const OdGeParamInterval& constantRange = constantU ? uRange : vRange;
  const OdGeParamInterval& curveRange = constantU ? vRange : uRange;
  const bool closedConstant = constantU ? surface.isClosedInU() : surface.isClosedInV();
  const bool closedAlong = constantU ? surface.isClosedInV() : surface.isClosedInU();

  const OdGeFlatPoint first = p.controlPointAt(0), last = p.controlPointAt(n - 1);
  double c = constantU ? first.x : first.y;
  // On a closed surface the parameter curve may lie some periods away; the constant is brought
  // into the surface's own range before the iso curve is taken.
  if (closedConstant && bounded(constantRange)) c += periodShift(c, constantRange.lowerLimit(), constantRange.length());
  OdGeNurbCurve3d iso;
  if (constantU)
    surface.isoCurveAtU(c, iso);
  else
    surface.isoCurveAtV(c, iso);
  if (iso.numControlPoints() <= 0) return false;

  const double a = constantU ? first.y : first.x;
  const double b = constantU ? last.y : last.x;
  // The span is handled in rising order; a and b keep the original direction for the reversal test
  // near the end.
  double start = std::min(a, b), end = std::max(a, b);
  if (closedAlong && bounded(curveRange)) {
    const double lower = curveRange.lowerLimit(), upper = curveRange.upperLimit();
    // Snapping to the limits removes rounding noise, which could otherwise shift a span that
    // starts at the seam by a whole period.
    if (std::fabs(start - lower) <= kClose) start = lower;
    if (std::fabs(end - upper) <= kClose) end = upper;
    // For a range of 0 to 4, a span of 5 to 6.5 moves to 1 to 2.5, and a span of -1 to 1 moves to
    // 3 to 5. A span with an end on the matching limit already lies in place.
    if (start != lower && end != upper) {
      const double shift = periodShift(start, lower, curveRange.length());
      start += shift;
      end += shift;
    }
  }
  OdGeParamInterval interval(1e-12);
  iso.getInterval(interval);
  // A span across the seam, such as 3 to 5 on a range of 0 to 4, leaves the curve's interval. The
  // unrolled curve covers -4 to 8, so the span can be cut from it in one piece.
  if (start < interval.lowerLimit() - kClose || end > interval.upperLimit() + kClose) {
    if (!unrollThreePeriods(iso)) return false;
    iso.getInterval(interval);
  }
  // A curve that already has the length of the span is kept whole, without a split.
  if (std::fabs(interval.length() - (end - start)) > kClose) splitToSpan(iso, start, end);
  // The reversal comes last so that the span is taken in the surface's own parameter.
  if (b < a) reverseNurbsCurve3d(iso);
  if (summary.knotCount() > 0) {
    iso.getInterval(interval);
    const double summaryLength = summary.lastKnot() - summary.firstKnot();
    // The knots are moved only when both lengths agree. With a summary from 3 to 5 and a curve on
    // 0 to 2, each knot gains 3, so parameters stored with the summary fit the built curve.
    if (std::fabs(summaryLength - interval.length()) <= kClose &&
        std::fabs(summary.firstKnot() - interval.lowerLimit()) > kClose)
      shiftKnots(iso, summary.firstKnot() - interval.lowerLimit());
  }
  m_approxCurve->curve() = iso;
  // Replacing the "nullbs" word is what makes the curve count as present in isNullSpline, and so
  // in approximation().
  m_approxCurve->setFormWord(iso.isRational() ? "nurbs" : "nubs");
  return true;
}

// Evaluates the parameter curve through the surface without making a spline. The result is kept
// only if both ends of its interval agree with the summary's first and last knots.
bool Int_cur::surfaceCurveMethod(const OdGeSurface& surface, const BS2_Curve& pcurve) {
  m_evaluationCurve.reset(new OdGeSurfaceCurve2dTo3d(pcurve.curve(), surface));
  OdGeParamInterval interval(1e-12);
  m_evaluationCurve->getInterval(interval);
  if (std::fabs(interval.lowerLimit() - summary.firstKnot()) <= kClose &&
      std::fabs(interval.upperLimit() - summary.lastKnot()) <= kClose)
    return true;
  // Must be dropped, because any evaluation curve left here would make the next
  // makeFullApproximation report success.
  m_evaluationCurve.reset();
  return false;
}

// ---- definition

IntcurveDef::~IntcurveDef() { delete m_reversedNurbCurve; }

AUXStreamIn& IntcurveDef::readFrom(AUXStreamIn& in) {
  in.readLogical(m_reversed);
  if (in.version() < 103) raise(ABError::kInconsistent);
  m_intCur = makeSubtypeByName(m_file, in);
  // The cached reversed curve was made from the previous sub-type, so it must go when another is
  // read.
  delete m_reversedNurbCurve;
  m_reversedNurbCurve = nullptr;
  return CurveDef::readFrom(in);
}

AUXStreamOut& IntcurveDef::writeTo(AUXStreamOut& out) {
  out.writeLogical(m_reversed);
  if (out.version() < 103) raise(ABError::kInconsistent);
  writeSubtype(m_intCur, out);
  return CurveDef::writeTo(out);
}

void IntcurveDef::setIntCur(SUBTYPE_OBJECT* subtype) {
  if (m_intCur) raise(ABError::kInconsistent);
  m_intCur = subtype;
}

// Raises when no sub-type is set and also when the one set is not an Int_cur, since the cast gives
// null for both.
Int_cur* IntcurveDef::requireIntCur() const {
  Int_cur* object = intCurObject();
  if (!object) raise(ABError::kInconsistent);
  return object;
}

const OdGeNurbCurve3d* IntcurveDef::approximationCurve() const {
  BS3_Curve* curve = requireIntCur()->approximation();
  return curve ? &curve->curve() : nullptr;
}

const OdGeNurbCurve3d* IntcurveDef::nurbCurve() const {
  const OdGeNurbCurve3d* curve = approximationCurve();
  if (!m_reversed) return curve;
  // Made on first request and kept. The reversal works on a copy because the sub-type's own curve
  // must stay in its stored direction.
  if (!m_reversedNurbCurve && curve) {
    m_reversedNurbCurve = new OdGeNurbCurve3d(*curve);
    reverseGeCurve(m_reversedNurbCurve);
  }
  return m_reversedNurbCurve;
}

// Taken from the curve after reversal, so it fits the definition's direction. It raises when only
// an evaluation curve exists, as there is no spline to ask.
double IntcurveDef::startParam() const {
  Int_cur* object = requireIntCur();
  BS3_Curve* curve = object->approximation();
  if (!curve || curve->numControlPoints() <= 0) raise(ABError::kInconsistent);
  const OdGeNurbCurve3d* nurbs = nurbCurve();
  if (!nurbs || nurbs->numKnots() <= 0) raise(ABError::kInconsistent);
  return nurbs->knotAt(0);
}

double IntcurveDef::endParam() const {
  Int_cur* object = requireIntCur();
  BS3_Curve* curve = object->approximation();
  if (!curve || curve->numControlPoints() <= 0) raise(ABError::kInconsistent);
  const OdGeNurbCurve3d* nurbs = nurbCurve();
  if (!nurbs || nurbs->numKnots() <= 0) raise(ABError::kInconsistent);
  return nurbs->knotAt(nurbs->numKnots() - 1);
}

AUXLogical IntcurveDef::isClosed() const { return AUXLogical(requireIntCur()->isClosed()); }

// Answers without asking whether the curve is closed, and gives 0.0 when there is no
// approximation.
double IntcurveDef::period() const { return requireIntCur()->paramSpan(); }

double IntcurveDef::paramOf(const OdGePoint3d& point) const {
  if (!m_reversed) return requireIntCur()->paramOf(point);
  const OdGeNurbCurve3d* curve = nurbCurve();
  if (!curve) raise(ABError::kInconsistent);
  OdGeTolerance tolerance = geDefaultTolerance;
  const int n = curve->numControlPoints();
  if (n > 0) {
    OdGePoint3d low = curve->controlPointAt(0), high = low;
    for (int i = 1; i < n; ++i) {
      const OdGePoint3d p = curve->controlPointAt(i);
      low.set(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
      high.set(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    // The tolerance grows with the curve: a control box with a diagonal of 50 and an equalPoint of
    // 1e-10 give 50 * 1e-10 * 100 = 5e-7.
    tolerance.setEqualPoint(low.distanceTo(high) * geDefaultTolerance.equalPoint() * 100.0);
  }
  return curve->paramOf(point, tolerance);
}

bool IntcurveDef::getNurbCurve(OdGeNurbCurve3d& out, const OdGeParamInterval& range) const {
  const OdGeNurbCurve3d* curve = nurbCurve();
  if (!curve) return false;
  out = *curve;
  // The output is a copy, so trimming it does not affect the cached curve. A range that is not
  // bounded at both ends leaves the full curve.
  if (bounded(range)) out.setInterval(range);
  return true;
}

// The caller owns the result, which is null when there is neither a spline nor an evaluation
// curve.
OdGeCurve3d* IntcurveDef::newGeCurve(const OdGeParamInterval& range) const {
  OdGeCurve3d* made = nullptr;
  if (const OdGeNurbCurve3d* curve = nurbCurve()) {
    made = new OdGeNurbCurve3d(*curve);
  } else if (const OdGeCurve3d* evaluation = requireIntCur()->evaluationCurve()) {
    made = static_cast<OdGeCurve3d*>(evaluation->copy());
    // Only this branch reverses, because nurbCurve() has already applied the flag to the spline
    // above.
    if (m_reversed) reverseGeCurve(made);
  }
  if (made && bounded(range)) made->setInterval(range);
  return made;
}

// The pointers lead into the sub-type, which keeps them; the caller must not delete them. On false
// the arguments are left unchanged.
bool IntcurveDef::surfacesAndPcurves(BS2_Curve*& pcurve1, SurfaceDef*& surface1, BS2_Curve*& pcurve2,
                                     SurfaceDef*& surface2) const {
  Int_cur* object = intCurObject();
  if (!object) return false;
  pcurve1 = &object->pcurve1;
  surface1 = object->surface1();
  pcurve2 = &object->pcurve2;
  surface2 = object->surface2();
  return true;
}

bool IntcurveDef::getPcurveNurb(OdGeNurbCurve2d& curve, bool first) const {
  Int_cur* object = intCurObject();
  if (!object) return false;
  // A parameter curve stored as "nullbs" is no curve: answering it would give an empty one.
  const BS2_Curve& chosen = first ? object->pcurve1 : object->pcurve2;
  // The surface of the same side must exist too, as a parameter curve has no meaning without it.
  if (!(first ? object->surface1() : object->surface2()) || chosen.numControlPoints() <= 0) return false;
  curve = chosen.curve();
  return true;
}

}  // namespace ACIS
