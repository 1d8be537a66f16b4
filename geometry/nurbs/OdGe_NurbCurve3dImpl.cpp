// The NURBS curve over the spline library: setting the spline, evaluation and the geometric queries.
#include "geometry/nurbs/OdGe_NurbCurve3dImpl.h"

#include <sisl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "geometry/nurbs/OdGeBSplineBasis.h"
#include "geometry/nurbs/OdGeKnotClamp.h"
#include "geometry/bounds/OdGeBoundBlock3d.h"
#include "geometry/curves/OdGeEllipArc3d.h"
#include "geometry/curves/OdGeEllipArc3dImpl.h"
#include "geometry/curves/OdGeLinearEnt3d.h"
#include "geometry/entity/OdGeGlobalHooks.h"
#include "geometry/math/OdGeBoundedSteps.h"
#include "geometry/curves/OdGeLine3d.h"
#include "geometry/surfaces/OdGePlane.h"
#include "geometry/curves/OdGePointEnt3dImpl.h"
#include "geometry/surfaces/OdGePointSetPlane.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"
#include "runtime/errors/OdResult.h"

namespace {
// Knot ends farther apart than this, in parameter units, count as unclamped in setNurbsData and
// are cut. A start run of 0, 0, 1e-11 still passes as clamped.
constexpr double kClampedTolerance = 1e-10;
// A split parameter this close to an end is taken as that end, so a value such as b + 1e-12 from
// earlier rounding is not refused as out of range.
constexpr double kSplitSnap = 1e-9;
// Parameter ranges no longer than this count as empty: trimming to one leaves no spline, and
// sampling over one gives no points.
constexpr double kEmptyRange = 1e-10;

void reportError(OdResult code) { OdGeGlobalHooks::reportError(code); }

// A count of zero answers true, so an absent weight array passes the test in setNurbsData.
bool allFinite(const double* values, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (!std::isfinite(values[i])) return false;
  return true;
}

// The knot-array view of a curve record: n + order values.
int knotCountOf(const SISLCurve* c) { return c->in + c->ik; }
// Coefficients per control point in the array the record was built from.
int strideOf(const SISLCurve* c) { return c->ikind == 2 || c->ikind == 4 ? c->idim + 1 : c->idim; }
// A rational record holds its points twice: rcoef has the coordinates multiplied by the weight and
// then the weight, ecoef has the plain position. A point (2, 3) of weight 2 is 4, 6, 2 in rcoef
// and 2, 3 in ecoef. A new record must be built from the first form.
const double* buildCoefficientsOf(const SISLCurve* c) { return c->ikind == 2 || c->ikind == 4 ? c->rcoef : c->ecoef; }
bool isRationalRecord(const SISLCurve* c) { return c->ikind == 2 || c->ikind == 4; }

// A new record with the same order, kind and dimension over copies of the given arrays.
SISLCurve* recordLike(const SISLCurve* c, const double* knots, const double* coefficients) {
  // The last argument makes the library copy both arrays. The casts therefore lead to no writing
  // into the caller's data, and the old record's own arrays may be passed in and freed afterwards.
  return newCurve(c->in, c->ik, const_cast<double*>(knots), const_cast<double*>(coefficients), c->ikind, c->idim, 1);
}
}  // namespace

// ---- construction and copy

OdGe_NurbCurve3dImpl::OdGe_NurbCurve3dImpl(int dimension) : m_dimension(dimension) {}

// The weight array may be empty, which gives a polynomial curve; otherwise it needs one weight for
// each control point.
OdGe_NurbCurve3dImpl::OdGe_NurbCurve3dImpl(int dimension, int degree, const OdGeKnotSequence& knots,
                                           const OdGePoint3dArray& controlPoints, const OdGeDoubleArray& weights,
                                           bool periodic)
    : m_dimension(dimension) {
  try {
    setDefinitionData(degree, knots, controlPoints, weights, periodic);
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so a record that was
    // already stored has to be released here.
    dropSpline();
    throw;
  }
}

OdGe_NurbCurve3dImpl::OdGe_NurbCurve3dImpl(int dimension, int degree, const OdGeKnotSequence& knots,
                                           const OdGePoint3dArray& controlPoints, bool periodic)
    : OdGe_NurbCurve3dImpl(dimension, degree, knots, controlPoints, OdGeDoubleArray(), periodic) {}

// Takes raw arrays for a curve that is always three-dimensional. A weightCount of 0 gives a
// polynomial curve, and any other count must equal pointCount or setDefinitionData reports an
// error.
OdGe_NurbCurve3dImpl::OdGe_NurbCurve3dImpl(int degree, const OdGeKnotSequence& knots, const OdGePoint3d* controlPoints,
                                           int pointCount, const double* weights, int weightCount, bool periodic)
    : m_dimension(3) {
  OdGePoint3dArray points;
  OdGeDoubleArray w;
  for (int i = 0; i < pointCount; ++i) points.append(controlPoints[i]);
  for (int i = 0; i < weightCount; ++i) w.append(weights[i]);
  try {
    setDefinitionData(degree, knots, points, w, periodic);
  } catch (...) {
    dropSpline();
    throw;
  }
}

OdGe_NurbCurve3dImpl::OdGe_NurbCurve3dImpl(int dimension, const OdGeLinearEnt3d& segment) : m_dimension(dimension) {
  OdGeParamInterval interval;
  segment.getInterval(interval);
  // A ray or an unbounded line has no second end point to build from, so both limits are required
  // before they are read.
  if (!interval.hasBothBounds()) reportError(eInvalidInput);
  const double lo = interval.lowerLimit(), hi = interval.upperLimit();
  const OdGePoint3d a = segment.evalPoint(lo), b = segment.evalPoint(hi);
  double start[3] = {a.x, a.y, a.z}, end[3] = {b.x, b.y, b.z};
  // The negated comparison also catches a limit that is not a number, as every comparison with
  // such a value is false.
  if (!allFinite(start, 3) || !allFinite(end, 3) || !(hi > lo)) reportError(eInvalidInput);
  SISLCurve* line = nullptr;
  double endParam = 0.0;
  int status = 0;
  // Order 2 makes a straight piece with two control points. For a plane curve the library reads
  // just the first two values of each end point.
  s1602(start, end, 2, dimension, lo, &endParam, &line, &status);
  if (!line || status < 0) {
    if (line) freeCurve(line);
    reportError(eGeneralModelingFailure);
  }
  // The library spaces the parameter by distance, while the curve has to keep the parameters of
  // the segment. A segment 10 long over 0 to 1 comes back with knots 0, 0, 10, 10 and becomes 0,
  // 0, 1, 1.
  line->et[2] = line->et[3] = hi;
  m_spline = line;
}

// Builds an exact rational quadratic: each segment has its two end points on the arc and between
// them the point where the end tangents meet. The knots are the arc's own angles, so the parameter
// agrees with the angle at the segment ends and just approximates it elsewhere.
OdGe_NurbCurve3dImpl::OdGe_NurbCurve3dImpl(int dimension, const OdGeEllipArc3d& arc, int minSegments)
    : m_dimension(dimension) {
  const OdGeEllipArc3dImpl& e = *arc.ellipImpl();
  const double s = e.angleAtStart(), end = e.angleAtEnd(), c = end - s;
  // One segment for each started quarter turn, so a sweep of 2 radians takes two. This keeps half
  // a segment at or below 45 degrees, where the middle weight stays well above zero and the end
  // tangents still meet.
  int a = c <= std::numbers::pi / 2 ? 1 : (c <= std::numbers::pi ? 2 : (c <= 4.71238898038469 ? 3 : 4));
  // The segment count comes from the caller: bounded so that a wild request cannot exhaust memory.
  a = std::max(a, std::min(minSegments, 100000));
  const double h = c / a;
  OdGePoint3dArray points;
  OdGeDoubleArray weights;
  OdGeDoubleArray knots;
  points.append(e.evalPoint(s));
  weights.append(1.0);
  // Three equal knots at each end clamp a curve of degree 2, so it starts and ends exactly on its
  // outer control points.
  for (int k = 0; k < 3; ++k) knots.append(s);
  for (int i = 1; i <= a; ++i) {
    const double t0 = s + (i - 1) * h, t1 = s + i * h;
    const OdGeLine3d l0(e.evalPoint(t0), e.tangentDirectionAt(t0)), l1(e.evalPoint(t1), e.tangentDirectionAt(t1));
    OdGePoint3d middle;
    // Parallel tangents, or lines that do not meet within the tolerance: the arc's own middle point.
    if (l0.direction().isParallelTo(l1.direction(), geDefaultTolerance) || !l0.intersectWith(l1, middle))
      middle = e.evalPoint(s + (i - 0.5) * h);
    points.append(middle);
    // The cosine of half the segment angle is the weight that makes a quadratic follow a circle
    // exactly; a quarter turn gives about 0.7071. It holds for an ellipse too, which is an affine
    // image of a circle.
    weights.append(std::cos(h / 2.0));
    points.append(e.evalPoint(t1));
    weights.append(1.0);
    if (i < a) {
      // A double knot at each joint makes the curve pass through the shared point. Each segment
      // after the first thus adds two points and two knots.
      knots.append(t1);
      knots.append(t1);
    }
  }
  for (int k = 0; k < 3; ++k) knots.append(end);
  // With a segments there are 2a + 1 points and 2a + 4 knots, for example 5 and 8 for two
  // segments, which is the full form for degree 2.
  if (knots.length() != points.length() + 3) reportError(eGeneralModelingFailure);
  setNurbsData(2, knots.getPtr(), static_cast<int>(knots.length()), points.getPtr(), static_cast<int>(points.length()),
               weights.getPtr(), false, false);
}

OdGe_NurbCurve3dImpl::OdGe_NurbCurve3dImpl(const OdGe_NurbCurve3dImpl& other)
    : OdGeSplineEnt3dImpl(other), m_spline(other.m_spline ? copyCurve(other.m_spline) : nullptr),
      m_dimension(other.m_dimension), m_interval(other.m_interval), m_knots(other.m_knots),
      m_fitPoints(other.m_fitPoints), m_startTangent(other.m_startTangent), m_endTangent(other.m_endTangent),
      m_fitTolerance(other.m_fitTolerance), m_periodic(other.m_periodic),
      m_startTangentDefined(other.m_startTangentDefined), m_endTangentDefined(other.m_endTangentDefined),
      m_knotParam(other.m_knotParam), m_evalMode(other.m_evalMode) {
  // A null record in the source is valid and means that no spline has been built yet. A null copy
  // of an existing record means that the memory ran out.
  if (other.m_spline && !m_spline) throw OdError(eOutOfMemory);
}

OdGe_NurbCurve3dImpl& OdGe_NurbCurve3dImpl::operator=(const OdGe_NurbCurve3dImpl& other) {
  if (this == &other) return *this;
  // The duplicate is made before the old record is freed, so a failed allocation leaves this curve
  // as it was.
  SISLCurve* duplicate = other.m_spline ? copyCurve(other.m_spline) : nullptr;
  if (other.m_spline && !duplicate) throw OdError(eOutOfMemory);
  if (m_spline) freeCurve(m_spline);
  m_spline = duplicate;
  m_dimension = other.m_dimension;
  m_interval = other.m_interval;
  m_knots = other.m_knots;
  m_fitPoints = other.m_fitPoints;
  m_startTangent = other.m_startTangent;
  m_endTangent = other.m_endTangent;
  m_fitTolerance = other.m_fitTolerance;
  m_periodic = other.m_periodic;
  m_startTangentDefined = other.m_startTangentDefined;
  m_endTangentDefined = other.m_endTangentDefined;
  m_knotParam = other.m_knotParam;
  m_evalMode = other.m_evalMode;
  return *this;
}

OdGe_NurbCurve3dImpl::~OdGe_NurbCurve3dImpl() {
  if (m_spline) freeCurve(m_spline);
}

// ---- the spline record

SISLCurve* OdGe_NurbCurve3dImpl::spline() const {
  // The lazy build caches the spline in an object that is never created const.
  if (!m_spline) const_cast<OdGe_NurbCurve3dImpl*>(this)->buildFromFitData();
  // This may still be null when there is nothing to build from, so callers test the result.
  // Methods that read m_spline directly depend on this call having been made earlier.
  return m_spline;
}

// The periodic flag describes the record and goes with it. The fit data and the interval stay, so
// the next call of spline() starts the build from fit data again.
void OdGe_NurbCurve3dImpl::dropSpline() {
  if (m_spline) freeCurve(m_spline);
  m_spline = nullptr;
  m_periodic = false;
}

// Takes ownership of the new record and frees the old one, so any pointer a caller still holds to
// the old record is dead afterwards. The periodic flag and the interval are left for the caller to
// handle.
void OdGe_NurbCurve3dImpl::replaceSpline(SISLCurve* curve) {
  if (m_spline && m_spline != curve) freeCurve(m_spline);
  m_spline = curve;
}

void OdGe_NurbCurve3dImpl::splineRange(double& start, double& end) const {
  // Read from the knots in place of asking the library, which checks the whole curve on every call:
  // evaluations ask for the range, and a curve of many points cost the square of their number.
  const SISLCurve* c = m_spline;
  // Without a record of plausible sizes the two knot reads below could leave the array, so the
  // library is asked instead.
  if (!c || !c->et || c->ik < 1 || c->in < c->ik) {
    int status = 0;
    s1363(m_spline, &start, &end, &status);
    return;
  }
  // The curve is defined from knot order - 1 to knot n. With order 4, five points and knots 0, 0,
  // 0, 0, 0.5, 1, 1, 1, 1 these are entries 3 and 5, giving 0 to 1.
  start = c->et[c->ik - 1];
  end = c->et[c->in];
}

// A periodic curve is closed by definition and skips the geometric test. Otherwise the library
// answers through its status argument, where 1 means closed; any other value, errors included,
// counts as open.
bool OdGe_NurbCurve3dImpl::isClosedSpline(double tol) const {
  if (m_periodic) return true;
  int answer = 0;
  s1364(m_spline, tol, &answer);
  return answer == 1;
}

// Brings any parameter into the knot range: closed curves wrap by whole periods, open curves stop
// at the nearer end. The spline must already be built.
double OdGe_NurbCurve3dImpl::clampParameter(double t) const {
  double a = 0.0, b = 0.0;
  splineRange(a, b);
  if (a > b) {
    reportError(eNotApplicable);
    return 0.0;
  }
  // On a range of 0 to 4, a parameter of 9 moves by ceil(-2.25) = -2 periods to 1, and -1 moves up
  // one period to 3. The test b > a keeps the division from a zero period.
  if ((t < a || t > b) && b > a && isClosedSpline(m_fitTolerance.pointTolerance))
    t += std::ceil((a - t) / (b - a)) * (b - a);
  // This serves open curves and also takes up rounding that leaves a wrapped value just outside
  // the range.
  if (t < a) t = a;
  if (t > b) t = b;
  return t;
}

// Gives the longest side of the control points' box, not its diagonal: points (0, 0, 0) and (3, 4,
// 0) give 4. It is 0 when all points coincide, which the sampling uses to recognise a curve shrunk
// to a point.
double OdGe_NurbCurve3dImpl::controlBoxSize() const {
  const SISLCurve* c = m_spline;
  if (!c || c->in <= 0) return 0.0;
  double lo[3], hi[3];
  for (int k = 0; k < 3; ++k) lo[k] = hi[k] = 0.0;
  for (int i = 0; i < c->in; ++i) {
    for (int k = 0; k < c->idim && k < 3; ++k) {
      // The plain positions are read, since the weighted ones in rcoef would scale the box with
      // the weights.
      const double v = c->ecoef[i * c->idim + k];
      if (i == 0 || v < lo[k]) lo[k] = v;
      if (i == 0 || v > hi[k]) hi[k] = v;
    }
  }
  double size = 0.0;
  for (int k = 0; k < 3; ++k)
    if (hi[k] - lo[k] > size) size = hi[k] - lo[k];
  return size;
}

// ---- setting the spline

void OdGe_NurbCurve3dImpl::setDefinitionData(int degree, const OdGeKnotSequence& knots,
                                             const OdGePoint3dArray& controlPoints, const OdGeDoubleArray& weights,
                                             bool periodic) {
  // Wide integers keep the sum with the degree from overflowing before the counts are compared.
  const long long n = controlPoints.length();
  const long long m = knots.length();
  // Three layouts are accepted. For degree 3 and 7 points these are 11 knots in full form, 7 in
  // short form, or 8 for a periodic curve.
  if (m != n + degree + 1 && m != n && !(m == n + 1 && periodic)) reportError(eGeneralModelingFailure);
  if (!weights.isEmpty() && static_cast<long long>(weights.length()) != n) reportError(eGeneralModelingFailure);
  // Held locally: purging the fit data below may release arrays the caller passed from this curve.
  const OdGeDoubleArray k = knots.values();
  const OdGePoint3dArray p = controlPoints;
  const OdGeDoubleArray w = weights;
  setNurbsData(degree, k.getPtr(), static_cast<int>(m), p.getPtr(), static_cast<int>(n),
               w.isEmpty() ? nullptr : w.getPtr(), periodic, true);
}

void OdGe_NurbCurve3dImpl::setNurbsData(int d, const double* knotValues, int m, const OdGePoint3d* points, int n,
                                        const double* weightValues, bool periodic, bool purge) {
  const std::vector<double> inKnots(knotValues, knotValues + (m > 0 ? m : 0));
  const std::vector<OdGePoint3d> inPoints(points, points + (n > 0 ? n : 0));
  std::vector<double> inWeights;
  if (weightValues && n > 0) inWeights.assign(weightValues, weightValues + n);
  if (purge) purgeFitData();
  // Bounds set on the earlier spline have no meaning on the new knots, so just the tolerance is
  // carried over.
  m_interval = OdGeParamInterval(m_interval.tolerance());
  // No control points is a valid request for an empty curve, so it is answered before any of the
  // checks that could refuse the knots or the degree.
  if (n <= 0) {
    dropSpline();
    return;
  }
  // Equal neighbours are allowed, as repeated knots are what clamps an end or lowers the
  // smoothness at a joint.
  for (int i = 1; i < m; ++i)
    if (inKnots[i] < inKnots[i - 1]) reportError(eGeneralModelingFailure);
  // Non-finite values would make every later answer meaningless: refused like decreasing knots.
  bool finite = allFinite(inKnots.data(), inKnots.size()) && allFinite(inWeights.data(), inWeights.size());
  for (const OdGePoint3d& p : inPoints)
    finite = finite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
  if (d < 1 || m < 0 || !finite) reportError(eGeneralModelingFailure);
  // A weight of zero or below puts the curve through infinity.
  for (double w : inWeights)
    if (!(w > 0.0)) reportError(eGeneralModelingFailure);

  // Given weights make the curve rational even when they are all equal; the values are not
  // inspected to simplify it.
  const bool rational = !inWeights.empty();
  std::vector<double> K;
  std::vector<OdGePoint3d> P;
  std::vector<double> W;
  bool shortForm = false;
  if (periodic && m == n + 1) {
    // Periodic form: the last d points come again in front, the knot spacing wraps at both ends.
    if (d > n) reportError(eGeneralModelingFailure);
    // For degree 2 and points A, B, C, D the list becomes C, D, A, B, C, D. The limit d <= n keeps
    // both this index and the knot differences below inside their arrays.
    for (int i = n - d; i < n; ++i) {
      P.push_back(inPoints[i]);
      if (rational) W.push_back(inWeights[i]);
    }
    P.insert(P.end(), inPoints.begin(), inPoints.end());
    if (rational) W.insert(W.end(), inWeights.begin(), inWeights.end());
    K.assign(static_cast<size_t>(n + 2 * d + 1), 0.0);
    // The given knots go in first because the outer ones are extended from them. Degree 2 with
    // knots 0 to 4 fills entries 2 to 6, and the loop below adds 5, 6 behind and -1, -2 in front.
    // That makes 9 knots for 6 points, with the valid range still 0 to 4.
    for (int i = 0; i < m; ++i) K[d + i] = inKnots[i];
    for (int i = 0; i < d; ++i) {
      K[d + m + i] = K[d + m + i - 1] + (inKnots[i + 1] - inKnots[i]);
      K[d - 1 - i] = K[d - i] - (inKnots[m - 1 - i] - inKnots[m - 2 - i]);
    }
  } else if (m == n) {
    // Short form: one knot per control point, the ends repeated to clamp the curve.
    if (n < d + 1) reportError(eGeneralModelingFailure);
    shortForm = true;
    P = inPoints;
    W = inWeights;
    // Degree 2 with knots 0, 1, 2, 3, 4 gives 0, 0, 0, 2, 3, 4, 4, 4, which is 8 knots for 5
    // points. The given knots 1 to d - 1, here the value 1, take no part.
    K.assign(static_cast<size_t>(d + 1), inKnots[0]);
    for (int i = d; i <= n - 2; ++i) K.push_back(inKnots[i]);
    K.insert(K.end(), static_cast<size_t>(d + 1), inKnots[n - 1]);
  } else {
    // The arc constructor calls this method without passing through setDefinitionData, so the
    // count is tested here as well.
    if (m != n + d + 1) reportError(eGeneralModelingFailure);
    P = inPoints;
    W = inWeights;
    K = inKnots;
  }

  // The old record goes once the layout has been accepted. This also clears the periodic flag,
  // which is set again at the end.
  dropSpline();
  int count = static_cast<int>(P.size());
  const int stride = m_dimension + (rational ? 1 : 0);
  std::vector<double> coefficients(static_cast<size_t>(count) * stride);
  for (int i = 0; i < count; ++i) {
    const double w = rational ? W[i] : 1.0;
    const double xyz[3] = {P[i].x, P[i].y, P[i].z};
    // Coordinates are stored multiplied by their weight, as the library expects for a rational
    // curve. For a plane curve z is left out and the weight follows y directly.
    for (int k = 0; k < m_dimension; ++k) coefficients[i * stride + k] = xyz[k] * w;
    if (rational) coefficients[i * stride + m_dimension] = w;
  }
  // Unclamped ends are cut away, as the stored spline is always clamped: by knot insertion before
  // the library sees them (it copies overlapping memory for unclamped knots). So are the points in
  // front of a start knot repeated more than degree + 1 times, which reach no part of the curve and
  // make the library copy overlapping memory as well; the short form repeats its first knots too.
  const int mp = static_cast<int>(K.size());
  // A clamped end repeats its last knot degree + 1 times, so the first and last of that run are
  // compared. The periodic form fails this at both ends and is cut back to its valid range here.
  const bool openEnd = !shortForm && std::fabs(K[mp - d - 1] - K[mp - 1]) > kClampedTolerance;
  const bool openStart = !shortForm && std::fabs(K[0] - K[d]) > kClampedTolerance;
  // Equality over degree + 2 entries means one start knot too many, as in 0, 0, 0, 0, 1, 1, 1 for
  // degree 2.
  const bool crowdedStart = K[0] == K[d + 1];
  if (openEnd || openStart || crowdedStart) {
    OdGeClampedNet net{K, d, count, 1, stride, true, std::move(coefficients)};
    if (openEnd) net.clampEnd();
    if (openStart || crowdedStart) net.clampStart();
    // Cutting changes the knots, the coefficients and the point count together, so all three are
    // read back before the record is built.
    K = std::move(net.knots);
    coefficients = std::move(net.coefficients);
    count = net.count;
  }
  // Knots all equal leave no point that reaches the curve.
  if (count < d + 1) reportError(eGeneralModelingFailure);
  // The kind is 2 for a rational curve and 1 for a polynomial one. The library copies the arrays,
  // so the local vectors may go out of scope.
  SISLCurve* curve = newCurve(count, d + 1, K.data(), coefficients.data(), rational ? 2 : 1, m_dimension, 1);
  if (!curve) reportError(eGeneralModelingFailure);
  replaceSpline(curve);

  // Set after dropSpline has cleared it and with the new record in place; makeClosed comes last so
  // that it finds both.
  m_periodic = periodic;
  if (periodic) makeClosed();
}

void OdGe_NurbCurve3dImpl::setDefinitionAndFitData(int degree, const OdGeKnotSequence& knots,
                                                   const OdGePoint3dArray& controlPoints,
                                                   const OdGeDoubleArray& weights, const OdGePoint3dArray& fitPoints,
                                                   const OdGeVector3d& startTangent, const OdGeVector3d& endTangent,
                                                   bool startDefined, bool endDefined, bool periodic,
                                                   const OdGeTolerance& fitTolerance) {
  // This call purges earlier fit data, so the new fit data must be stored after it or they would
  // be lost at once.
  setDefinitionData(degree, knots, controlPoints, weights, periodic);
  m_fitPoints = fitPoints;
  m_startTangent = startTangent;
  m_endTangent = endTangent;
  m_startTangentDefined = startDefined;
  m_endTangentDefined = endDefined;
  m_fitTolerance = fitTolerance;
}

// ---- entity operations

bool OdGe_NurbCurve3dImpl::matchesKind(OdUInt32 kind) const {
  return kind == OdGe::kNurbCurve3d || OdGeSplineEnt3dImpl::matchesKind(kind);
}
OdUInt32 OdGe_NurbCurve3dImpl::entityKind() const { return OdGe::kNurbCurve3d; }
OdGeEntity3dImpl* OdGe_NurbCurve3dImpl::copy() const { return new OdGe_NurbCurve3dImpl(*this); }

OdGeEntity3dImpl& OdGe_NurbCurve3dImpl::transformBy(const OdGeMatrix3d& m) {
  // The spline is built from the fit data as they stand, before they are moved or purged, so that
  // both describe the same curve when the matrix is applied.
  spline();
  const double v = geDefaultTolerance.vectorTolerance;
  const bool perspective = std::fabs(m(3, 0)) > v || std::fabs(m(3, 1)) > v || std::fabs(m(3, 2)) > v;
  // Fit data are kept under rotation, translation, mirroring and uniform scale. Under any other
  // matrix the transformed control points alone carry the curve.
  if (hasFitData() && m.isOrthogonalUniformScale(geDefaultTolerance) && !perspective) {
    for (OdGePoint3d& p : m_fitPoints) p.transformBy(m);
    m_startTangent.transformBy(m);
    m_endTangent.transformBy(m);
  } else {
    purgeFitData();
  }
  const SISLCurve* c = m_spline;
  if (!c) return *this;
  const bool rational = isRationalRecord(c);
  const bool projective =
      std::fabs(m(3, 0)) > v || std::fabs(m(3, 1)) > v || std::fabs(m(3, 2)) > v || std::fabs(m(3, 3) - 1.0) > v;
  const int dim = c->idim, stride = strideOf(c);
  const double* src = buildCoefficientsOf(c);
  std::vector<double> out(static_cast<size_t>(c->in) * stride);
  // The coordinate rows and columns that take part: x, y, (z,) and the homogeneous one.
  const int axes3[4] = {0, 1, 2, 3};
  // A plane curve skips the z row and column, so translation and the homogeneous terms are still
  // taken from index 3 of the matrix.
  const int axes2[3] = {0, 1, 3};
  const int* axes = dim == 2 ? axes2 : axes3;
  for (int i = 0; i < c->in; ++i) {
    // The homogeneous coordinate follows the point's own: index 2 for a plane curve.
    double h[4] = {0.0, 0.0, 0.0, 0.0};
    for (int k = 0; k < dim; ++k) h[k] = src[i * stride + k];
    h[dim] = rational ? src[i * stride + dim] : 1.0;
    double r[4] = {0.0, 0.0, 0.0, 0.0};
    for (int row = 0; row <= dim; ++row)
      for (int col = 0; col <= dim; ++col) r[row] += m(axes[row], axes[col]) * h[col];
    if (rational) {
      // A rational point keeps its homogeneous coordinate as the new weight, so nothing is divided
      // here.
      for (int k = 0; k <= dim; ++k) out[i * stride + k] = r[k];
    } else {
      // A polynomial record has no place for a homogeneous coordinate, so it is divided out. An
      // identity matrix with 2 in its last entry turns (4, 6, 8) into (2, 3, 4).
      const double w = projective ? r[dim] : 1.0;
      for (int k = 0; k < dim; ++k) out[i * stride + k] = r[k] / w;
    }
  }
  // The knots do not change, since the transform acts on space and not on the parameter. The
  // record is copied before replaceSpline frees the arrays it was made from.
  SISLCurve* moved = recordLike(c, c->et, out.data());
  if (!moved) throw OdError(eOutOfMemory);
  replaceSpline(moved);
  return *this;
}

// ---- intervals

void OdGe_NurbCurve3dImpl::getInterval(OdGeParamInterval& interval, OdGePoint3d& start, OdGePoint3d& end) const {
  getInterval(interval);
  start = startPoint();
  end = endPoint();
}

void OdGe_NurbCurve3dImpl::getInterval(OdGeParamInterval& interval) const {
  const double a = startParam();
  interval.setBounds(a, endParam());
}

double OdGe_NurbCurve3dImpl::startParam() const {
  if (!spline()) return 0.0;
  // A bound set through setInterval takes precedence over the knot range: with knots from 0 to 10
  // and an interval of 2 to 5 the curve starts at 2.
  if (m_interval.isBoundedBelow()) return m_interval.lowerLimit();
  double a = 0.0, b = 0.0;
  splineRange(a, b);
  return a;
}

double OdGe_NurbCurve3dImpl::endParam() const {
  if (!spline()) return 0.0;
  if (m_interval.isBoundedAbove()) return m_interval.upperLimit();
  double a = 0.0, b = 0.0;
  splineRange(a, b);
  return b;
}

OdGePoint3d OdGe_NurbCurve3dImpl::startPoint() const { return evalPoint(startParam()); }
OdGePoint3d OdGe_NurbCurve3dImpl::endPoint() const { return evalPoint(endParam()); }

bool OdGe_NurbCurve3dImpl::setInterval(const OdGeParamInterval& interval) {
  if (!interval.hasBothBounds() || !spline()) return false;
  // A closed curve accepts an interval that runs past its knots, because evaluation wraps the
  // parameter. On a range of 0 to 4 the interval 3 to 5 crosses the seam and ends at the point of
  // parameter 1.
  if (!isClosedSpline(m_fitTolerance.pointTolerance)) {
    double a = 0.0, b = 0.0;
    splineRange(a, b);
    if (!(interval.lowerLimit() >= a && interval.upperLimit() <= b)) return false;
  }
  m_interval = interval;
  return true;
}

OdGeCurve3dImpl& OdGe_NurbCurve3dImpl::reverseParam() {
  // The library turns the record in place and keeps its range, so the point at t is afterwards
  // found at a + b - t.
  if (SISLCurve* c = spline()) s1706(c);
  std::swap(m_startTangent, m_endTangent);
  std::swap(m_startTangentDefined, m_endTangentDefined);
  const unsigned n = m_fitPoints.length();
  // Half the count is enough, and an odd middle point stays: five points swap 0 with 4 and 1 with
  // 3.
  for (unsigned i = 0; i < n / 2; ++i) std::swap(m_fitPoints[i], m_fitPoints[n - 1 - i]);
  return *this;
}

// ---- evaluation

void OdGe_NurbCurve3dImpl::evalInto(double param, int numDerivatives, double* values) const {
  const double t = clampParameter(param);
  int left = 0, status = 0;
  // Writes the position followed by each derivative, the curve's dimension in values apiece. The
  // caller provides (numDerivatives + 1) * dimension values and must have built the spline first.
  s1221(m_spline, numDerivatives, t, &left, values, &status);
}

OdGePoint3d OdGe_NurbCurve3dImpl::evalPoint(double param, int numDerivatives, OdGeVector3dArray& derivatives) const {
  const SISLCurve* c = spline();
  if (!c) {
    derivatives.eraseAll();
    return OdGePoint3d();
  }
  // A negative count is treated as a request for the position alone.
  const int n = numDerivatives < 0 ? 0 : numDerivatives;
  const int dim = c->idim;
  std::vector<double> values(static_cast<size_t>(n + 1) * dim, 0.0);
  evalInto(param, n, values.data());
  derivatives.resize(static_cast<unsigned>(n));
  // Derivative j starts at j * dim, so in space the second one is at entries 6 to 8. It goes to
  // index j - 1, as the point itself is returned separately.
  for (int j = 1; j <= n; ++j)
    derivatives[static_cast<unsigned>(j - 1)] =
        OdGeVector3d(values[j * dim], values[j * dim + 1], dim > 2 ? values[j * dim + 2] : 0.0);
  return OdGePoint3d(values[0], values[1], dim > 2 ? values[2] : 0.0);
}

OdGePoint3d OdGe_NurbCurve3dImpl::evalPoint(double param) const {
  const SISLCurve* c = spline();
  if (!c) return OdGePoint3d();
  double values[3] = {0.0, 0.0, 0.0};
  evalInto(param, 0, values);
  return OdGePoint3d(values[0], values[1], c->idim > 2 ? values[2] : 0.0);
}

OdGeVector3d OdGe_NurbCurve3dImpl::firstDerivativeAt(double param) const {
  OdGeVector3dArray d;
  evalPoint(param, 1, d);
  // The array is empty when there is no spline, and the answer is then a default vector.
  return d.isEmpty() ? OdGeVector3d() : d[0];
}

// ---- queries

OdGeBoundBlock3d OdGe_NurbCurve3dImpl::orthoBoundBlock() const {
  OdGePoint3dArray samples;
  // The box comes from samples on the curve and not from the control points, which can lie far
  // outside it. Its sides can therefore fall short of the true extremes by about the sampling
  // deviation.
  appendSamplesByDeviation(startParam(), endParam(), 1e-6, samples, nullptr);
  OdGeBoundBlock3d block;
  if (samples.isEmpty()) return block;
  // Starting from the first sample keeps the initial state of a default block out of the result.
  block.set(samples[0], samples[0]);
  for (const OdGePoint3d& p : samples) block.extend(p);
  return block;
}

bool OdGe_NurbCurve3dImpl::isOn(double param, const OdGeTolerance& tol) const {
  const double t = tol.pointTolerance;
  return startParam() + t < param && param < endParam() - t;
}

double OdGe_NurbCurve3dImpl::paramOf(const OdGePoint3d& point, const OdGeTolerance& tol) const {
  SISLCurve* c = spline();
  if (!c) return 0.0;
  double xyz[3] = {point.x, point.y, point.z};
  double param = 0.0, distance = 0.0;
  int status = 0;
  // A quick search for one closest point comes first. It can settle on a merely local minimum, so
  // its answer is taken at once when it lies within the tolerance.
  s1957(c, xyz, c->idim, 0.0, tol.pointTolerance, &param, &distance, &status);
  if (status >= 0 && distance <= tol.pointTolerance) return param;
  int pointCount = 0, curveCount = 0;
  double* params = nullptr;
  SISLIntcurve** curves = nullptr;
  status = 0;
  // The full search finds every closest point but costs more. The first result is used, and both
  // result arrays belong to this method and are freed below.
  s1953(c, xyz, c->idim, 0.0, tol.pointTolerance, &pointCount, &params, &curveCount, &curves, &status);
  if (pointCount > 0 && params) param = params[0];
  std::free(params);
  if (curves) freeIntcrvlist(curves, curveCount);
  // The parameter comes back even if the point lies off the curve, so a caller that needs to know
  // must evaluate there and compare.
  return param;
}

bool OdGe_NurbCurve3dImpl::isClosed(const OdGeTolerance& tol) const {
  if (!spline()) return false;
  const unsigned fitCount = m_fitPoints.length();
  const OdGePoint3d* fit = m_fitPoints.getPtr();
  // Fit points that meet end to end settle the matter without evaluation. With both bounds set the
  // curve may be trimmed to other ends, so the real end points are compared instead.
  if (!m_interval.hasBothBounds() && fitCount > 0 && fit[0].isEqualTo(fit[fitCount - 1], tol)) return true;
  return startPoint().isEqualTo(endPoint(), tol);
}

bool OdGe_NurbCurve3dImpl::liesInPlane(OdGePlane& plane, const OdGeTolerance& tol) const {
  // A plane curve passes without a plane being computed, so the caller's plane stays unchanged.
  if (m_dimension == 2) return true;
  OdGePoint3dArray points;
  const int n = numControlPoints();
  for (int i = 0; i < n; ++i) points.append(controlPointAt(i));
  // The curve lies in the hull of its control points, so a plane through all of them contains it.
  return computePlaneThroughPoints(points, plane, tol) == 0;
}

bool OdGe_NurbCurve3dImpl::liesOnLine(OdGeLine3d& line, const OdGeTolerance& tol) const {
  // The candidate line needs two distinct end points, which a closed curve does not have.
  if (!spline() || isClosed(geDefaultTolerance)) return false;
  const OdGeLine3d candidate(startPoint(), endPoint());
  const int n = numControlPoints();
  for (int i = 0; i < n; ++i)
    if (!candidate.isOn(controlPointAt(i), tol)) return false;
  // Written on success alone, so a caller's line survives a negative answer.
  line = candidate;
  return true;
}

bool OdGe_NurbCurve3dImpl::isPeriodic(double& period) const {
  spline();
  if (!m_periodic) {
    period = 0.0;
    return false;
  }
  // The period is the length of the current interval, which is the knot range as long as no bounds
  // are set.
  period = endParam() - startParam();
  return true;
}

double OdGe_NurbCurve3dImpl::length(double fromParam, double toParam, double tol) const {
  if (!spline()) return 0.0;
  // Trimming destroys what lies outside the piece, so it is done on a copy. Parameters outside the
  // knot range are reported by the trim.
  OdGe_NurbCurve3dImpl piece(*this);
  piece.hardTrimByParams(fromParam, toParam);
  // Equal parameters leave the copy without a spline, and the length is then zero.
  if (!piece.m_spline) return 0.0;
  double result = 0.0;
  int status = 0;
  // The tolerance handed on is at least 1e-6: a request for 1e-9 is raised to that value, while
  // 0.01 passes as it is.
  s1240(piece.m_spline, tol > 1e-6 ? tol : 1e-6, &result, &status);
  return result;
}

bool OdGe_NurbCurve3dImpl::isDegenerate(OdGeEntity3dImpl*& converted, const OdGeTolerance& tol) const {
  SISLCurve* c = spline();
  // An empty curve counts as degenerate, but converted is not written, so callers should set it to
  // null first.
  if (!c || c->in == 0) return true;
  int degenerate = 0, status = 0;
  s1451(c, tol.pointTolerance, &degenerate, &status);
  if (degenerate != 1) return false;
  // The new point entity belongs to the caller. The first control point serves for all, as they
  // coincide within the tolerance.
  converted = new OdGePosition3dImpl(controlPointAt(0));
  return true;
}

bool OdGe_NurbCurve3dImpl::isDegenerate(int& degenerateKind, const OdGeTolerance& tol) const {
  OdGeEntity3dImpl* converted = nullptr;
  if (!isDegenerate(converted, tol)) return false;
  // A curve without control points finds no entity: the kind is left as it was.
  if (converted) {
    degenerateKind = static_cast<int>(converted->entityKind());
    delete converted;
  }
  return true;
}

void OdGe_NurbCurve3dImpl::getSplitCurves(double t, OdGeCurve3dImpl*& head, OdGeCurve3dImpl*& tail) const {
  head = tail = nullptr;
  SISLCurve* c = spline();
  if (!c) return;
  double a = 0.0, b = 0.0;
  splineRange(a, b);
  // The ends are snapped before the range test, so a value a little outside is still accepted. A
  // parameter that is not a number fails all three conditions and is reported.
  if (std::fabs(t - a) <= kSplitSnap) {
    t = a;
  } else if (std::fabs(t - b) <= kSplitSnap) {
    t = b;
  } else if (!(t >= a && t <= b)) {
    reportError(eInvalidInput);
    return;
  }
  SISLCurve* first = nullptr;
  SISLCurve* second = nullptr;
  int status = 0;
  s1710(c, t, &first, &second, &status);
  SISLCurve* parts[2] = {first, second};
  OdGeCurve3dImpl* out[2] = {nullptr, nullptr};
  try {
    for (int k = 0; k < 2; ++k) {
      // A part that the library does not return leaves its output null.
      if (!parts[k]) continue;
      auto* piece = new OdGe_NurbCurve3dImpl(m_dimension);
      piece->m_spline = parts[k];
      // Ownership passes to the piece here. Without clearing the entry, the handler below would
      // free a record that the piece frees as well.
      parts[k] = nullptr;
      out[k] = piece;
      // A piece has no fit data: it is closed when its ends meet.
      if (m_periodic && piece->startPoint().isEqualTo(piece->endPoint(), geDefaultTolerance)) piece->m_periodic = true;
    }
  } catch (...) {
    for (SISLCurve* p : parts)
      if (p) freeCurve(p);
    delete out[0];
    delete out[1];
    throw;
  }
  // The outputs are set after both pieces are complete, so the caller sees null in both if
  // something throws.
  head = out[0];
  tail = out[1];
}

bool OdGe_NurbCurve3dImpl::hasStartPoint(OdGePoint3d& point) const {
  point = startPoint();
  // The answer is true for an empty curve as well; the point is then a default one.
  return true;
}

bool OdGe_NurbCurve3dImpl::hasEndPoint(OdGePoint3d& point) const {
  point = endPoint();
  return true;
}

void OdGe_NurbCurve3dImpl::appendSamplesByDeviation(double from, double to, double deviation, OdGePoint3dArray& points,
                                                    OdGeDoubleArray* params) const {
  if (!spline()) return;
  // The sign selects the mode. A negative deviation is used by its size alone, while zero or a
  // positive one is adjusted to the size of the curve.
  const bool adjusted = deviation >= 0.0;
  double s = 0.0;
  if (!adjusted) {
    deviation = -deviation;
  } else {
    // For a curve of size 200, a deviation of 0 becomes 0.2 and 1e-9 is raised to 2e-6. The lower
    // limits keep the number of samples bounded when the request is very fine for the size.
    s = controlBoxSize();
    if (deviation == 0.0)
      deviation = s / 1000.0;
    else if (deviation < s * 1e-8)
      deviation = s * 1e-8;
    if (deviation < 5e-10) deviation = 5e-10;
  }
  double a = 0.0, b = 0.0;
  splineRange(a, b);
  if (!(b - a > kEmptyRange)) return;
  // On a closed curve a target before the start means the way across the seam, so it is moved up
  // by periods. On an open curve the two are passed on in decreasing order.
  if (to < from && isClosedSpline(deviation)) {
    // By whole periods in a few steps, however far apart the two lie.
    to = odgeRaiseByPeriods(to, from, b - a);
    if (!std::isfinite(to)) return;
  }
  // All control points coincide, so the two ends describe the whole curve. In the unadjusted mode
  // s was not measured and is still 0, which is why the flag is tested too.
  if (adjusted && s == 0.0) {
    points.append(evalPoint(from));
    points.append(evalPoint(to));
    if (params) {
      params->append(from);
      params->append(to);
    }
    return;
  }
  OdGeCurve3dImpl::appendSamplesByDeviation(from, to, deviation, points, params);
}

// ---- spline data

bool OdGe_NurbCurve3dImpl::isRational() const {
  const SISLCurve* c = spline();
  return c && c->ikind == 2;
}
int OdGe_NurbCurve3dImpl::degree() const {
  const SISLCurve* c = spline();
  return c ? c->ik - 1 : 0;
}
// An empty curve answers 1, as its degree is given as 0.
int OdGe_NurbCurve3dImpl::order() const { return degree() + 1; }
int OdGe_NurbCurve3dImpl::numKnots() const {
  const SISLCurve* c = spline();
  return c ? knotCountOf(c) : 0;
}

// The result points to a member that each call fills again from the record. It is a copy, so a
// later change of the spline shows up after the next call and not before.
const OdGeKnotSequence* OdGe_NurbCurve3dImpl::knots() const {
  const SISLCurve* c = spline();
  if (c)
    m_knots.assignFrom(knotCountOf(c), c->et, 1e-9);
  else
    m_knots.valuesForWrite().eraseAll();
  return &m_knots;
}

int OdGe_NurbCurve3dImpl::numControlPoints() const {
  const SISLCurve* c = spline();
  return c ? c->in : 0;
}

bool OdGe_NurbCurve3dImpl::hasFitData() const { return !m_fitPoints.isEmpty(); }

double OdGe_NurbCurve3dImpl::knotAt(int index) const {
  const SISLCurve* c = spline();
  if (!c || index < 0 || index >= knotCountOf(c)) throw OdError_InvalidIndex();
  return c->et[index];
}

OdGeSplineEnt3dImpl& OdGe_NurbCurve3dImpl::setKnotAt(int index, double value) {
  purgeFitData();
  const SISLCurve* c = spline();
  if (!c || index < 0 || index >= knotCountOf(c)) throw OdError_InvalidIndex();
  std::vector<double> k(c->et, c->et + knotCountOf(c));
  k[index] = value;
  // A new record is built from the altered copy, so when the allocation fails the old spline stays
  // in use.
  SISLCurve* changed = recordLike(c, k.data(), buildCoefficientsOf(c));
  if (!changed) throw OdError(eOutOfMemory);
  replaceSpline(changed);
  return *this;
}

OdGePoint3d OdGe_NurbCurve3dImpl::controlPointAt(int index) const {
  const SISLCurve* c = spline();
  if (!c || index < 0 || index >= c->in) throw OdError_InvalidIndex();
  // This is the true position with the weight divided out, so the same point is returned whatever
  // its weight.
  const double* p = c->ecoef + index * c->idim;
  return OdGePoint3d(p[0], p[1], c->idim > 2 ? p[2] : 0.0);
}

OdGeSplineEnt3dImpl& OdGe_NurbCurve3dImpl::setControlPointAt(int index, const OdGePoint3d& point) {
  purgeFitData();
  const SISLCurve* c = spline();
  if (!c || index < 0 || index >= c->in) throw OdError_InvalidIndex();
  const int stride = strideOf(c);
  const double* src = buildCoefficientsOf(c);
  std::vector<double> coefficients(src, src + c->in * stride);
  // The weight of the point is kept and applied to the new position: moving a point of weight 2 to
  // (1, 2, 3) stores 2, 4, 6, 2.
  const double w = isRationalRecord(c) ? coefficients[index * stride + c->idim] : 1.0;
  const double xyz[3] = {point.x, point.y, point.z};
  for (int k = 0; k < c->idim; ++k) coefficients[index * stride + k] = xyz[k] * w;
  SISLCurve* changed = recordLike(c, c->et, coefficients.data());
  if (!changed) throw OdError(eOutOfMemory);
  replaceSpline(changed);
  return *this;
}

// Gives the stored, clamped form with n + degree + 1 knots, even for a periodic curve. The editing
// methods pass it back to setDefinitionData, which then takes the full-form path and does not wrap
// the points again.
void OdGe_NurbCurve3dImpl::getDefinitionData(int& degree, bool& rational, bool& periodic, OdGeKnotSequence& knots,
                                             OdGePoint3dArray& controlPoints, OdGeDoubleArray& weights) const {
  const SISLCurve* c = spline();
  controlPoints.eraseAll();
  weights.eraseAll();
  if (!c) {
    degree = 0;
    rational = false;
    periodic = m_periodic;
    knots.valuesForWrite().eraseAll();
    return;
  }
  degree = c->ik - 1;
  rational = c->ikind == 2;
  periodic = m_periodic;
  // The caller's own tolerance is passed back in, so just the values of its sequence are replaced.
  knots.assignFrom(knotCountOf(c), c->et, knots.tolerance());
  for (int i = 0; i < c->in; ++i) {
    controlPoints.append(controlPointAt(i));
    if (rational) weights.append(c->rcoef[i * (c->idim + 1) + c->idim]);
  }
}

int OdGe_NurbCurve3dImpl::numWeights() const {
  const SISLCurve* c = spline();
  return c && c->ikind == 2 ? c->in : 0;
}

double OdGe_NurbCurve3dImpl::weightAt(int index) const {
  const SISLCurve* c = spline();
  // A polynomial curve has no weights to index, so it throws here as it does for an index out of
  // range.
  if (!c || c->ikind != 2 || index < 0 || index >= c->in) throw OdError_InvalidIndex();
  return c->rcoef[index * (c->idim + 1) + c->idim];
}

bool OdGe_NurbCurve3dImpl::evalMode() const { return m_evalMode; }
void OdGe_NurbCurve3dImpl::setEvalMode(bool mode) { m_evalMode = mode; }

bool OdGe_NurbCurve3dImpl::getParamsOfC1Discontinuity(OdGeDoubleArray&, const OdGeTolerance&) const {
  notImplemented("OdGe_NurbCurve3dImpl::getParamsOfC1Discontinuity");
  return false;
}
bool OdGe_NurbCurve3dImpl::getParamsOfG1Discontinuity(OdGeDoubleArray&, const OdGeTolerance&) const {
  notImplemented("OdGe_NurbCurve3dImpl::getParamsOfG1Discontinuity");
  return false;
}
OdGe_NurbCurve3dImpl& OdGe_NurbCurve3dImpl::makeNonPeriodic() {
  notImplemented("OdGe_NurbCurve3dImpl::makeNonPeriodic");
  return *this;
}
OdGe_NurbCurve3dImpl& OdGe_NurbCurve3dImpl::makeOpen() {
  notImplemented("OdGe_NurbCurve3dImpl::makeOpen");
  return *this;
}

// ---- editing that the queries and the closing rely on

void OdGe_NurbCurve3dImpl::hardTrimByParams(double from, double to) {
  SISLCurve* c = spline();
  if (!c) return;
  double a = 0.0, b = 0.0;
  splineRange(a, b);
  // Written in negated form so that a limit that is not a number is reported too.
  if (!(from >= a) || !(to <= b)) reportError(eInvalidInput);
  purgeFitData();
  if (std::fabs(from - to) > kEmptyRange) {
    SISLCurve* piece = nullptr;
    int status = 0;
    s1712(m_spline, from, to, &piece, &status);
    if (piece) {
      replaceSpline(piece);
      return;
    }
  }
  // Reached when the range is too short or the library returns no piece. The curve is then empty,
  // which length() relies on for its answer of zero.
  dropSpline();
}

void OdGe_NurbCurve3dImpl::elevateDegree(int amount) {
  SISLCurve* c = spline();
  if (!c || amount <= 0) return;
  SISLCurve* raised = nullptr;
  int status = 0;
  // The library takes the new order, not the added degree: a cubic has order 4, and raising it by
  // 2 asks for order 6. Shape and parameter range stay the same.
  s1750(c, c->ik + amount, &raised, &status);
  if (raised) {
    replaceSpline(raised);
  } else {
    dropSpline();
  }
}

// ---- knot and control point editing

bool OdGe_NurbCurve3dImpl::addControlPointAt(double t, const OdGePoint3d& point, double weight) {
  if (!spline()) return false;
  int d = 0;
  bool rational = false, periodic = false;
  OdGeKnotSequence K(1e-9);
  OdGePoint3dArray P;
  OdGeDoubleArray W;
  getDefinitionData(d, rational, periodic, K, P, W);
  const int m = K.length();
  // The new knot must fall strictly inside, as one at an end would add to the clamping and not
  // divide a span.
  if (!(K.knotAt(0) < t && t < K.knotAt(m - 1))) return false;
  const int b = findKnotSpan(t, K, d);
  if (b < 0) return false;
  const double s = K.knotAt(b + 1) - K.knotAt(b);
  // Degree 3 with knots 0, 0, 0, 0, 0.5, 1, 1, 1, 1 and t = 0.7 lies in span 4, so the point goes
  // in at index 2.
  int j = b - d + 1;
  // In the first span the point goes behind the second control point once t has passed a third of
  // the span, and before it otherwise.
  if (b == d && t - K.knotAt(d) > s / 3.0) {
    j = 2;
  } else if (m - d == b + 2) {
    // The mirrored rule for the last span: in the example above, t = 0.9 is closer to the end than
    // a third of 0.5, so the index rises from 2 to 3.
    if (s / 3.0 > K.knotAt(m - d - 1) - t) ++j;
  }
  if (j < 0) j = 0;
  if (j > static_cast<int>(P.length())) j = static_cast<int>(P.length());
  P.insertAt(j, point);
  if (rational) W.insertAt(j, weight);
  // One point and one knot are added together, which keeps the count at n + degree + 1 as
  // setDefinitionData requires.
  K.insertSorted(t);
  purgeFitData();
  setDefinitionData(d, K, P, W, periodic);
  return true;
}

bool OdGe_NurbCurve3dImpl::deleteControlPointAt(int index) {
  const SISLCurve* c = spline();
  if (!c || index < 0 || index >= c->in) return false;
  int d = 0;
  bool rational = false, periodic = false;
  OdGeKnotSequence K(1e-9);
  OdGePoint3dArray P;
  OdGeDoubleArray W;
  getDefinitionData(d, rational, periodic, K, P, W);
  const int m = K.length();
  // Picks an inner knot, so the repeated end knots stay whole. Degree 3 with 7 points has inner
  // knots 4 to 6: index 1 removes knot 4, and index 2 or above removes knot 6.
  const int knot = index < 2 ? d + 1 : std::min(d + 1 + index, m - d - 2);
  P.removeAt(index);
  if (rational) W.removeAt(index);
  K.removeKnotAt(knot);
  purgeFitData();
  setDefinitionData(d, K, P, W, periodic);
  return true;
}

void OdGe_NurbCurve3dImpl::addKnot(double value) {
  if (!spline()) return;
  int d = 0;
  bool rational = false, periodic = false;
  OdGeKnotSequence K(1e-9);
  OdGePoint3dArray P;
  OdGeDoubleArray W;
  getDefinitionData(d, rational, periodic, K, P, W);
  // A value that is already a knot is left alone here, while insertKnot called directly would
  // raise its multiplicity.
  if (!K.containsKnot(value)) insertKnot(value);
}

void OdGe_NurbCurve3dImpl::insertKnot(double value) {
  SISLCurve* c = spline();
  if (!c) return;
  // The library answers a value outside the range with an error and no curve.
  double a = 0.0, b = 0.0;
  splineRange(a, b);
  if (!(value >= a && value <= b)) reportError(eInvalidInput);
  SISLCurve* refined = nullptr;
  int status = 0;
  // Adds one knot and one control point without changing the shape. A positive status is just a
  // warning, so the result is accepted for any status that is not negative.
  s1017(c, &refined, value, &status);
  if (refined && status >= 0) {
    replaceSpline(refined);
  } else {
    if (refined) freeCurve(refined);
    dropSpline();
  }
}

void OdGe_NurbCurve3dImpl::setWeightAt(int index, double weight) {
  purgeFitData();
  const SISLCurve* c = spline();
  if (!c || index < 0 || index >= c->in) throw OdError_InvalidIndex();
  // A weight of zero or below puts the curve through infinity.
  if (!(weight > 0.0) || !std::isfinite(weight)) reportError(eGeneralModelingFailure);
  if (!isRationalRecord(c)) makeRational(1.0);
  // makeRational has replaced the record, so the pointer read earlier is no longer valid.
  c = m_spline;
  const int stride = c->idim + 1;
  std::vector<double> coefficients(c->rcoef, c->rcoef + c->in * stride);
  // The plain position is multiplied by the new weight so that the control point stays in place:
  // (1, 2, 3) going to weight 4 is stored as 4, 8, 12, 4.
  const double* p = c->ecoef + index * c->idim;
  for (int k = 0; k < c->idim; ++k) coefficients[index * stride + k] = p[k] * weight;
  coefficients[index * stride + c->idim] = weight;
  SISLCurve* changed = recordLike(c, c->et, coefficients.data());
  if (!changed) throw OdError(eOutOfMemory);
  replaceSpline(changed);
}

void OdGe_NurbCurve3dImpl::joinWith(const OdGe_NurbCurve3dImpl& other) {
  SISLCurve* c = spline();
  SISLCurve* o = other.spline();
  if (!c || !o) return;
  // Both curves must be open, and the end of this one must meet the start of the other; neither is
  // turned round to make them fit.
  if (isClosed(geDefaultTolerance) || other.isClosed(geDefaultTolerance) ||
      !endPoint().isEqualTo(other.startPoint(), geDefaultTolerance))
    reportError(eInvalidInput);
  // The library joins curves of one dimension; a 2d curve is not joined to a 3d one.
  if (c->idim != o->idim) reportError(eInvalidInput);
  purgeFitData();
  SISLCurve* joined = nullptr;
  int status = 0;
  // The two flags select the end of this curve and the start of the other. The other curve keeps
  // its own record, as the library builds a new one for the result.
  s1715(m_spline, o, 1, 0, &joined, &status);
  if (joined && status >= 0) {
    replaceSpline(joined);
  } else {
    if (joined) freeCurve(joined);
    dropSpline();
  }
}

void OdGe_NurbCurve3dImpl::makeRational(double weight) {
  purgeFitData();
  if (!spline()) return;
  int d = 0;
  bool rational = false, periodic = false;
  OdGeKnotSequence K(1e-9);
  OdGePoint3dArray P;
  OdGeDoubleArray W;
  getDefinitionData(d, rational, periodic, K, P, W);
  W.resize(P.length(), weight);
  // A curve that was already rational brings its old weights along, so each one is overwritten.
  // Equal weights cancel out, which leaves the shape of a polynomial curve unchanged.
  for (double& w : W) w = weight;
  setDefinitionData(d, K, P, W, periodic);
}
