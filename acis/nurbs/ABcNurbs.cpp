/*
 * Evaluates, edits and converts NURBS curves and surfaces stored as homogeneous control points
 * over knot vectors. A knot vector finds the span of a parameter and its basis values, and the
 * curve methods use these to weigh the control points that end at that span. A span of -1 marks an
 * empty vector or a parameter outside the range, and the curve evaluators turn it into false. The
 * builders make lines, elliptical arcs, and extruded, translational and revolved surfaces, which
 * toGeCurve and toGeSurface hand to the geometry library. With last control point index n and
 * order k, a vector has n + k + 1 knots.
 */
#include "acis/nurbs/ABcNurbs.h"

#include <algorithm>
#include <cmath>

#include "geometry/bounds/OdGeBoundBlock3d.h"
#include "geometry/curves/OdGeCircArc3d.h"
#include "geometry/curves/OdGeEllipArc3d.h"
#include "geometry/curves/OdGeEllipArc3dImpl.h"
#include "geometry/nurbs/OdGeKnotSequence.h"
#include "geometry/curves/OdGeLine3d.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "geometry/surfaces/OdGeNurbSurface.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"
#include "geometry/math/OdGeBoundedSteps.h"

namespace ACIS {

namespace {

// Entry [j][i] is the binomial coefficient j over i, as in [4][2] = 6. Five rows serve derivatives
// up to the fourth.
const double kBinomial[5][5] = {{1, 0, 0, 0, 0}, {1, 1, 0, 0, 0}, {1, 2, 1, 0, 0}, {1, 3, 3, 1, 0}, {1, 4, 6, 4, 1}};

}  // namespace

// ---- homogeneous points

AUXpPoint AUXpPoint::transformed(const OdGeMatrix3d& m, const AUXpPoint& p) {
  // The coordinates are already multiplied by the weight, so the translation column has to be
  // multiplied by it too. At weight 2, a shift of 5 adds 10 to wx, which is 5 again after
  // division.
  const double v[4] = {p.wx, p.wy, p.wz, p.w};
  double r[4];
  for (int i = 0; i < 4; ++i)
    r[i] = m.entry[i][0] * v[0] + m.entry[i][1] * v[1] + m.entry[i][2] * v[2] + m.entry[i][3] * v[3];
  return AUXpPoint(r[0], r[1], r[2], r[3]);
}

// ---- knot vectors

void ABc_KnotVector::setup(int n, int k, const double* values) {
  m_values.clear();
  // At least two control points are needed: n = 0 leaves the vector empty, and the other methods
  // test for that.
  if (n < 1 || k < 1) {
    m_lastIndex = 0;
    m_order = 0;
    return;
  }
  m_lastIndex = n;
  m_order = k;
  m_values.assign(static_cast<size_t>(n + k + 1), 0.0);
  // The caller's array has to hold n + k + 1 values. A null pointer leaves zeros for the caller to
  // fill.
  if (values) std::copy(values, values + n + k + 1, m_values.begin());
}

double ABc_KnotVector::knotAt(int index) const {
  // An index out of range gives -9999.0, which a caller cannot tell from a real knot of that
  // value.
  if (index < 0 || index >= knotCount()) return -9999.0;
  return m_values[static_cast<size_t>(index)];
}

double ABc_KnotVector::startParam() const {
  // The usable range runs from knot k - 1 to knot n + 1. For {0,0,0,0.5,0.5,1,1,1} with k = 3 and
  // n = 4 these are t[2] = 0 and t[5] = 1.
  return m_values.empty() ? 0.0 : m_values[static_cast<size_t>(m_order - 1)];
}
double ABc_KnotVector::endParam() const {
  return m_values.empty() ? 0.0 : m_values[static_cast<size_t>(m_lastIndex + 1)];
}

int ABc_KnotVector::findSpan(double x) const {
  if (m_values.empty()) return -1;
  const double* t = m_values.data();
  const double f = 1e-6 * (t[m_lastIndex + 1] - t[m_order - 1]);
  // The spans are half open, so the end parameter would belong to none of them; it is given to the
  // last one.
  if (std::fabs(x - t[m_lastIndex + 1]) <= f) return m_lastIndex;
  // A value within f below a knot goes to the span that starts there, and zero-length spans are
  // passed over. For {0,0,0.5,1,1} with k = 2, f is 1e-6 and x = 0.4999999 yields span 2, not 1.
  for (int i = m_order - 1; i <= m_lastIndex; ++i)
    if ((x >= t[i] || std::fabs(x - t[i]) <= f) && x < t[i + 1] - f) return i;
  return -1;
}

// Counts forward from index, so index has to be the first knot of its run for the full
// multiplicity. In {0,0,0,1,1,1} index 0 gives 3 but index 1 gives 2.
int ABc_KnotVector::multiplicityAt(int index) const {
  if (m_values.empty() || index < 0 || index >= knotCount()) return 0;
  const double tol = 1e-8 * (endParam() - startParam());
  int m = 1;
  for (int i = index + 1;
       i < knotCount() && std::fabs(m_values[static_cast<size_t>(i)] - m_values[static_cast<size_t>(index)]) <= tol;
       ++i)
    ++m;
  return m;
}

// Builds the k basis values that can be nonzero at x, raising the order by one in each outer pass.
// The array needs room for k values, and out[i] belongs to control point span - k + 1 + i. For
// {0,0,1,1} with k = 2 and x = 0.25, left is 0.25 and right 0.75, which gives 0.75 and 0.25.
int ABc_KnotVector::basisAt(double x, double* out) const {
  if (!out) return -1;
  const int span = findSpan(x);
  if (span < 0) return -1;
  const int k = m_order;
  const double* t = m_values.data();
  std::vector<double> left(static_cast<size_t>(k)), right(static_cast<size_t>(k));
  out[0] = 1.0;
  for (int r = 1; r < k; ++r) {
    left[static_cast<size_t>(r)] = x - t[span + 1 - r];
    right[static_cast<size_t>(r)] = t[span + r] - x;
    double saved = 0.0;
    for (int s = 0; s < r; ++s) {
      const double denominator = right[static_cast<size_t>(s + 1)] + left[static_cast<size_t>(r - s)];
      // Repeated knots can make the denominator zero; such a term counts as zero.
      const double temp = denominator != 0.0 ? out[s] / denominator : 0.0;
      out[s] = saved + right[static_cast<size_t>(s + 1)] * temp;
      saved = left[static_cast<size_t>(r - s)] * temp;
    }
    out[r] = saved;
  }
  return span;
}

// Fills rows[j][i] with derivative j of the i-th basis function on the span. There are k rows
// whatever d is, and rows above d stay zero.
int ABc_KnotVector::basisDerivativesAt(double x, int d, std::vector<std::vector<double>>& rows) const {
  const int span = findSpan(x);
  if (span < 0) return -1;
  const int k = m_order;
  const int p = k - 1;
  const double* t = m_values.data();
  rows.assign(static_cast<size_t>(k), std::vector<double>(static_cast<size_t>(k), 0.0));
  // One table serves two purposes: entries on and above the diagonal hold basis values of rising
  // degree, those below it the knot differences that the derivatives divide by.
  std::vector<std::vector<double>> ndu(static_cast<size_t>(k), std::vector<double>(static_cast<size_t>(k), 0.0));
  std::vector<double> left(static_cast<size_t>(k)), right(static_cast<size_t>(k));
  ndu[0][0] = 1.0;
  for (int j = 1; j <= p; ++j) {
    left[static_cast<size_t>(j)] = x - t[span + 1 - j];
    right[static_cast<size_t>(j)] = t[span + j] - x;
    double saved = 0.0;
    for (int r = 0; r < j; ++r) {
      ndu[static_cast<size_t>(j)][static_cast<size_t>(r)] =
          right[static_cast<size_t>(r + 1)] + left[static_cast<size_t>(j - r)];
      const double denominator = ndu[static_cast<size_t>(j)][static_cast<size_t>(r)];
      const double temp =
          denominator != 0.0 ? ndu[static_cast<size_t>(r)][static_cast<size_t>(j - 1)] / denominator : 0.0;
      ndu[static_cast<size_t>(r)][static_cast<size_t>(j)] = saved + right[static_cast<size_t>(r + 1)] * temp;
      saved = left[static_cast<size_t>(j - r)] * temp;
    }
    ndu[static_cast<size_t>(j)][static_cast<size_t>(j)] = saved;
  }
  for (int j = 0; j <= p; ++j) rows[0][static_cast<size_t>(j)] = ndu[static_cast<size_t>(j)][static_cast<size_t>(p)];
  // Derivatives above the degree p are zero, and their rows would lie outside the tables.
  d = std::min(d, p);
  // Two rows of coefficients take turns: s1 is the previous derivative order and s2 the one being
  // computed, swapped after each pass.
  std::vector<std::vector<double>> a(2, std::vector<double>(static_cast<size_t>(k), 0.0));
  for (int r = 0; r <= p; ++r) {
    int s1 = 0, s2 = 1;
    a[0][0] = 1.0;
    for (int kk = 1; kk <= d; ++kk) {
      double value = 0.0;
      const int rk = r - kk, pk = p - kk;
      if (r >= kk) {
        const double denominator = ndu[static_cast<size_t>(pk + 1)][static_cast<size_t>(rk)];
        a[static_cast<size_t>(s2)][0] = denominator != 0.0 ? a[static_cast<size_t>(s1)][0] / denominator : 0.0;
        value = a[static_cast<size_t>(s2)][0] * ndu[static_cast<size_t>(rk)][static_cast<size_t>(pk)];
      }
      // The limits keep rk + j on basis functions that exist. For p = 3, r = 0 and kk = 2, rk is
      // -2, so j runs from 2 to 1 and the loop is empty; the r <= pk branch below supplies the one
      // term.
      const int j1 = rk >= -1 ? 1 : -rk;
      const int j2 = (r - 1 <= pk) ? kk - 1 : p - r;
      for (int j = j1; j <= j2; ++j) {
        const double denominator = ndu[static_cast<size_t>(pk + 1)][static_cast<size_t>(rk + j)];
        a[static_cast<size_t>(s2)][static_cast<size_t>(j)] =
            denominator != 0.0 ? (a[static_cast<size_t>(s1)][static_cast<size_t>(j)] -
                                  a[static_cast<size_t>(s1)][static_cast<size_t>(j - 1)]) /
                                     denominator
                               : 0.0;
        value += a[static_cast<size_t>(s2)][static_cast<size_t>(j)] *
                 ndu[static_cast<size_t>(rk + j)][static_cast<size_t>(pk)];
      }
      if (r <= pk) {
        const double denominator = ndu[static_cast<size_t>(pk + 1)][static_cast<size_t>(r)];
        a[static_cast<size_t>(s2)][static_cast<size_t>(kk)] =
            denominator != 0.0 ? -a[static_cast<size_t>(s1)][static_cast<size_t>(kk - 1)] / denominator : 0.0;
        value +=
            a[static_cast<size_t>(s2)][static_cast<size_t>(kk)] * ndu[static_cast<size_t>(r)][static_cast<size_t>(pk)];
      }
      rows[static_cast<size_t>(kk)][static_cast<size_t>(r)] = value;
      std::swap(s1, s2);
    }
  }
  // The loops above leave out the factor p!/(p - kk)!. For p = 3 it takes the values 3, 6 and 6.
  double factor = p;
  for (int kk = 1; kk <= d; ++kk) {
    for (int j = 0; j <= p; ++j) rows[static_cast<size_t>(kk)][static_cast<size_t>(j)] *= factor;
    factor *= (p - kk);
  }
  return span;
}

// Maps the knots linearly from their first and last stored values onto a and b. Going from 0..1 to
// 2..6, a knot at 0.5 becomes 4. The knots stay in ascending order when a is below b.
void ABc_KnotVector::mapToRange(double a, double b) {
  if (m_values.empty()) return;
  const double t0 = m_values.front();
  const double length = m_values.back() - t0;
  if (length == 0.0) return;
  for (double& t : m_values) t = a + (t - t0) * (b - a) / length;
}

// Gives a copy with x stored right after index span. A span not above the order is looked up
// again, so callers may pass 0 when they do not know it.
ABc_KnotVector ABc_KnotVector::withInsertedKnot(const ABc_KnotVector& source, double x, int span) {
  ABc_KnotVector result;
  if (source.m_values.empty()) return result;
  if (span <= source.m_order) span = source.findSpan(x);
  result.setup(source.m_lastIndex + 1, source.m_order, nullptr);
  if (result.m_values.empty()) return result;
  const int count = source.knotCount();
  int j = 0;
  for (int i = 0; i < count; ++i) {
    result.m_values[static_cast<size_t>(j++)] = source.m_values[static_cast<size_t>(i)];
    if (i == span) result.m_values[static_cast<size_t>(j++)] = x;
  }
  if (span < 0 || span >= count) result.m_values[static_cast<size_t>(j)] = x;
  return result;
}

// Mirrors the knots within their own range, so the first and last values stay put: {0,0,0.25,1,1}
// becomes {0,0,0.75,1,1}.
void ABc_KnotVector::reverse() {
  if (m_values.empty()) return;
  const double sum = m_values.front() + m_values.back();
  std::vector<double> reversed(m_values.size());
  const size_t last = m_values.size() - 1;
  for (size_t i = 0; i <= last; ++i) reversed[i] = sum - m_values[last - i];
  m_values.swap(reversed);
}

// ---- curves

ABc_NURBSCurve ABc_NURBSCurve::fromGeCurve(const OdGeNurbCurve3d& curve) {
  ABc_NURBSCurve result;
  int degree = 0;
  bool rational = false, periodic = false;
  OdGeKnotSequence knots;
  OdGePoint3dArray points;
  OdGeDoubleArray weights;
  curve.getDefinitionData(degree, rational, periodic, knots, points, weights);
  const int n = static_cast<int>(points.length()) - 1;
  // The order follows from the counts: 8 knots and 4 points give order 4, a cubic.
  const int k = knots.length() - static_cast<int>(points.length());
  result.m_knots.setup(n, k, knots.length() > 0 ? knots.values().asArrayPtr() : nullptr);
  result.m_hasKnots = true;
  result.controlPoints.resize(points.length());
  for (unsigned i = 0; i < points.length(); ++i) {
    // A curve that is not rational, or a point with no weight of its own, gets weight 1.
    const double w = rational && i < weights.length() ? weights[i] : 1.0;
    result.controlPoints[i] = AUXpPoint::fromPoint(points[i], w);
  }
  return result;
}

ABc_NURBSCurve ABc_NURBSCurve::line(const OdGePoint3d& start, const OdGePoint3d& end,
                                    const OdGeParamInterval* interval) {
  ABc_NURBSCurve result;
  double a = 0.0, b = 1.0;
  if (interval && interval->hasBothBounds()) interval->getBounds(a, b);
  // Order 2 with both end knots doubled makes the parameter run evenly from start to end over
  // a..b, or over 0..1 without a fully bounded interval.
  const double knots[4] = {a, a, b, b};
  result.m_knots.setup(1, 2, knots);
  result.m_hasKnots = true;
  result.controlPoints = {AUXpPoint::fromPoint(start, 1.0), AUXpPoint::fromPoint(end, 1.0)};
  return result;
}

// Raises interior knots to a multiplicity divisible by k - 1, so that neighbouring Bezier pieces
// share one end point. The first and last k knots are left alone.
ABc_NURBSCurve ABc_NURBSCurve::toBezierSegments(const ABc_NURBSCurve& curve) {
  ABc_NURBSCurve result(curve);
  const int k = result.order();
  if (k < 2 || !result.knots()) return result;
  int i = k;
  while (i < result.knotCount() - k) {
    int mu = result.knots()->multiplicityAt(i);
    const double t = result.knots()->knotAt(i);
    // A single knot of a cubic (k = 4) is inserted twice more, going from 1 to 3. For k = 2 every
    // multiplicity divides evenly and nothing is added.
    while (mu % (k - 1) != 0) {
      ABc_NURBSCurve inserted = withInsertedKnot(result, t, i + mu - 1);
      // A failed insertion returns an empty curve. Stopping here keeps the pieces split so far
      // instead of overwriting them with it.
      if (inserted.knotCount() != result.knotCount() + 1) return result;
      result = inserted;
      ++mu;
    }
    i += mu;
  }
  return result;
}

// Adds a knot without changing the shape. Points up to span - k + 1 are copied, the next k - 1 are
// blends of two neighbours, and the rest move up by one index.
ABc_NURBSCurve ABc_NURBSCurve::withInsertedKnot(const ABc_NURBSCurve& source, double x, int span) {
  ABc_NURBSCurve result;
  if (!source.m_hasKnots || source.controlPoints.empty()) return result;
  const int k = source.order();
  if (span <= k) span = source.m_knots.findSpan(x);
  if (span < 0) return result;
  result.setKnots(ABc_KnotVector::withInsertedKnot(source.m_knots, x, span));
  const int count = source.numControlPoints();
  result.controlPoints.resize(static_cast<size_t>(count + 1));
  const double* t = source.m_knots.values();
  for (int i = 0; i <= count; ++i) {
    if (i <= span - k + 1) {
      result.controlPoints[static_cast<size_t>(i)] = source.controlPoints[static_cast<size_t>(std::min(i, count - 1))];
    } else if (i <= span) {
      // The source knots are used here, not the new ones. On a line with knots {0,0,1,1} and x =
      // 0.25, span is 1, alpha at i = 1 is 0.25, and the new point is a quarter of the second plus
      // three quarters of the first. Blending homogeneous points carries the weights along.
      const double denominator = t[i + k - 1] - t[i];
      const double alpha = denominator != 0.0 ? (x - t[i]) / denominator : 0.0;
      result.controlPoints[static_cast<size_t>(i)] =
          AUXpPoint::sum(AUXpPoint::scaled(alpha, source.controlPoints[static_cast<size_t>(i)]),
                         AUXpPoint::scaled(1.0 - alpha, source.controlPoints[static_cast<size_t>(i - 1)]));
    } else {
      result.controlPoints[static_cast<size_t>(i)] = source.controlPoints[static_cast<size_t>(i - 1)];
    }
  }
  return result;
}

void ABc_NURBSCurve::allocate() {
  // Resets the points that exist but does not change their number, unlike the surface version,
  // which also sizes the array.
  for (AUXpPoint& p : controlPoints) p = AUXpPoint();
}

void ABc_NURBSCurve::copyControlPoints(const AUXpPoint* points) {
  if (!points) return;
  // The number copied is the current size of controlPoints, so that has to be set first and the
  // source has to hold as many.
  std::copy(points, points + controlPoints.size(), controlPoints.begin());
}

bool ABc_NURBSCurve::controlPointAt(int index, OdGePoint3d& point) const {
  if (index < 0 || index >= numControlPoints()) return false;
  controlPoints[static_cast<size_t>(index)].toPoint(point);
  return true;
}

bool ABc_NURBSCurve::isClosed() const {
  if (controlPoints.empty()) return false;
  // Compares the end control points after division by weight. They are the curve's end points when
  // the end knots have full multiplicity.
  return controlPoints.front().point().isEqualTo(controlPoints.back().point());
}

// Gives derivatives of the weighted coordinates and of the weight, before any division. Both
// arrays need d + 1 entries; those above the degree stay zero.
bool ABc_NURBSCurve::homogeneousDerivatives(double x, int d, AUXpPoint* points, double* weights) const {
  for (int j = 0; j <= d; ++j) {
    points[j] = AUXpPoint(0, 0, 0, 0);
    weights[j] = 0.0;
  }
  if (!m_hasKnots || controlPoints.empty()) return false;
  const int k = order();
  std::vector<std::vector<double>> rows;
  const int span = m_knots.basisDerivativesAt(x, d, rows);
  if (span < 0) return false;
  const int m = std::min(d, k - 1);
  for (int j = 0; j <= m; ++j) {
    for (int i = 0; i < k; ++i) {
      const int index = span - k + 1 + i;
      if (index < 0 || index >= numControlPoints()) continue;
      const AUXpPoint& p = controlPoints[static_cast<size_t>(index)];
      const double n = rows[static_cast<size_t>(j)][static_cast<size_t>(i)];
      points[j].wx += n * p.wx;
      points[j].wy += n * p.wy;
      points[j].wz += n * p.wz;
      weights[j] += n * p.w;
    }
    points[j].w = weights[j];
  }
  return true;
}

// Divides the homogeneous derivatives by the weight with the quotient rule. out needs d + 1
// entries, and out[0] is the point itself as a vector. Closed curves are not wrapped here, as they
// are in homogeneousPointAt.
bool ABc_NURBSCurve::derivatives(double x, int d, OdGeVector3d* out) const {
  if (d < 1 || d > 4) return false;
  AUXpPoint a[5];
  double w[5];
  if (!homogeneousDerivatives(x, d, a, w)) return false;
  if (w[0] == 0.0) return false;
  for (int j = 0; j <= d; ++j) {
    OdGeVector3d v(a[j].wx, a[j].wy, a[j].wz);
    // Each order needs the finished lower ones, so j has to rise. For j = 2 this subtracts 2 *
    // w[1] * out[1] and w[2] * out[0].
    for (int i = 1; i <= j; ++i) v -= kBinomial[j][i] * w[i] * out[j - i];
    out[j] = v / w[0];
  }
  return true;
}

OdGeVector3d ABc_NURBSCurve::unitTangentAt(double x) const {
  OdGeVector3d d[2];
  if (!derivatives(x, 1, d)) return OdGeVector3d();
  const double length = d[1].length();
  // A derivative shorter than 1e-6 has no dependable direction, so the zero vector stands for no
  // tangent, as it does when evaluation fails.
  return length < 1e-6 ? OdGeVector3d() : d[1] / length;
}

bool ABc_NURBSCurve::homogeneousPointAt(double x, AUXpPoint& out) const {
  out = AUXpPoint();
  if (!m_hasKnots || controlPoints.empty()) return false;
  const double start = startParam(), end = endParam();
  // A closed curve is wrapped by one period at most. Over 0..1, 1.25 becomes 0.25, but 2.5 becomes
  // 1.5, which has no span and returns false.
  if (x < start && isClosed())
    x += end - start;
  else if (x > end && isClosed())
    x -= end - start;
  const int k = order();
  std::vector<double> basis(static_cast<size_t>(k));
  const int span = m_knots.basisAt(x, basis.data());
  if (span < 0) return false;
  out = AUXpPoint(0, 0, 0, 0);
  for (int i = 0; i < k; ++i) {
    const int index = span - k + 1 + i;
    if (index < 0 || index >= numControlPoints()) continue;
    out.addTo(AUXpPoint::scaled(basis[static_cast<size_t>(i)], controlPoints[static_cast<size_t>(index)]));
  }
  return true;
}

bool ABc_NURBSCurve::pointAt(double x, OdGePoint3d& out) const {
  AUXpPoint p;
  if (!homogeneousPointAt(x, p)) return false;
  p.toPoint(out);
  return true;
}

// Points and knots have to be turned round together. The knot range stays the same, and what lay
// at x now lies at first knot + last knot - x.
bool ABc_NURBSCurve::reverse() {
  if (controlPoints.empty() || !m_hasKnots) return false;
  std::reverse(controlPoints.begin(), controlPoints.end());
  m_knots.reverse();
  return true;
}

void ABc_NURBSCurve::toGeCurve(OdGeNurbCurve3d& target) const {
  OdGeKnotSequence knots(1e-9);
  OdGePoint3dArray points;
  OdGeDoubleArray weights;
  try {
    for (int i = 0; i < knotCount(); ++i) knots.append(knotValues()[i]);
    points.reserve(controlPoints.size());
    weights.reserve(controlPoints.size());
  } catch (const std::bad_alloc&) {
    throw OdError(eOutOfMemory);
  }
  for (const AUXpPoint& p : controlPoints) {
    // The library takes ordinary points with separate weights, so each point is divided out here.
    points.append(p.point());
    weights.append(p.w);
  }
  target.set(order() - 1, knots, points, weights, false);
}

// ---- elliptical arcs

ABc_NURBSEllipse::ABc_NURBSEllipse(const OdGeEllipArc3d& arc, double start, double end, int mode, double rangeLower,
                                   double rangeUpper, int minimumSegments) {
  minimumSegments = std::max(1, std::min(4, minimumSegments));
  startAngle = start;
  if (std::isfinite(start) && std::isfinite(end) && std::fabs(end - start) > 1e-8) {
    // An end at or before the start goes round once more; far-off angles wrap in one step.
    double sweep = end - start;
    if (sweep <= 0.0) sweep = odgeAngleInTurn(sweep, OdGeTurnEdge::kAboveZero);
    // For sweeps up to a full turn no segment exceeds a quarter turn: 200 degrees gives three
    // segments of about 67 degrees.
    segmentCount = std::max(quadrantCount(sweep), minimumSegments);
    segmentSweep = sweep / segmentCount;
  } else {
    // Equal angles give no sweep, not a full turn, so the points coincide at the start angle.
    segmentSweep = 0.0;
    segmentCount = minimumSegments;
  }
  // Neighbouring segments share an end point, so three segments need seven points.
  controlPoints.assign(static_cast<size_t>(2 * segmentCount + 1), AUXpPoint());
  // Points and tangents by angle on the full ellipse.
  const OdGePoint3d centre = arc.center();
  OdGeVector3d major = arc.ellipImpl() ? arc.ellipImpl()->majorAxis() : OdGeVector3d(1, 0, 0);
  OdGeVector3d minor = arc.ellipImpl() ? arc.ellipImpl()->minorAxis() : OdGeVector3d(0, 1, 0);
  const double a = arc.semiMajorLength(), b = arc.semiMinorLength();
  auto pointAt = [&](double t) { return centre + major * (a * std::cos(t)) + minor * (b * std::sin(t)); };
  auto tangentAt = [&](double t) {
    OdGeVector3d v = major * (-a * std::sin(t)) + minor * (b * std::cos(t));
    const double length = v.length();
    return length > 0.0 ? v / length : v;
  };
  OdGePoint3d low, high;
  arc.orthoBoundBlock().getMinMaxPoints(low, high);
  double tol = low.distanceTo(high) * 1e-8;
  // The negated test also catches a NaN from the box and sets the smallest tolerance.
  if (!(tol >= 1e-8)) tol = 1e-8;
  // The middle point of each quadratic piece has the cosine of half its sweep as weight, about
  // 0.7071 for a quarter turn.
  const double w = std::cos(segmentSweep / 2);
  controlPoints[0] = AUXpPoint::fromPoint(pointAt(start), 1.0);
  for (int i = 0; i < segmentCount; ++i) {
    const double a0 = start + i * segmentSweep, a1 = a0 + segmentSweep;
    const OdGePoint3d p0 = pointAt(a0), e = pointAt(a1);
    const OdGeVector3d t0 = tangentAt(a0), t1 = tangentAt(a1);
    OdGePoint3d m;
    // Parallel tangents have a zero cross product, which the division by nn below could not take.
    if (t0.isParallelTo(t1)) {
      m = pointAt(a0 + segmentSweep / 2);
    } else {
      // The meeting point of the two tangent lines, when they meet within the tolerance.
      const OdGeVector3d n = t0.crossProduct(t1);
      const double nn = n.lengthSqrd();
      const OdGeVector3d d = e - p0;
      // s and u are the distances along each tangent to the crossing. For a unit quarter circle
      // from (1,0) to (0,1), s = 1 and u = -1, and both lines reach (1,1).
      const double s = d.crossProduct(t1).dot(n) / nn;
      const double u = d.crossProduct(t0).dot(n) / nn;
      const OdGePoint3d q0 = p0 + t0 * s, q1 = e + t1 * u;
      if (q0.distanceTo(q1) <= tol) {
        m = q0;
      } else {
        // If the tangents miss each other but the end lies on the start tangent, the piece is
        // straight and its end serves as middle point.
        const double along = (e - p0).dot(t0);
        if ((p0 + t0 * along).distanceTo(e) <= tol) {
          m = e;
        } else {
          // No middle point was found, so construction stops before knots are set; revolve checks
          // for an arc without control points.
          clear();
          return;
        }
      }
    }
    controlPoints[static_cast<size_t>(2 * i + 1)] = AUXpPoint::fromPoint(m, w);
    controlPoints[static_cast<size_t>(2 * i + 2)] = AUXpPoint::fromPoint(e, 1.0);
  }
  std::vector<double> knots;
  knots.insert(knots.end(), 3, 0.0);
  // Interior knots are doubled, one pair per joint. Two segments give {0,0,0,0.5,0.5,1,1,1}.
  for (int j = 1; j < segmentCount; ++j) knots.insert(knots.end(), 2, double(j) / segmentCount);
  knots.insert(knots.end(), 3, 1.0);
  m_knots.setup(2 * segmentCount, 3, knots.data());
  m_hasKnots = true;
  // In mode 1 the parameter equals the angle at the segment joints, though not at every point
  // between. Mode 2 needs an ascending range; otherwise the knots stay on 0..1.
  if (mode == 1)
    m_knots.mapToRange(start, start + segmentSweep * segmentCount);
  else if (mode == 2 && rangeUpper > rangeLower)
    m_knots.mapToRange(rangeLower, rangeUpper);
}

// ---- surfaces

ABc_NURBSSurface ABc_NURBSSurface::fromData(const AUXpPoint* points, int numU, int numV, const double* uKnots,
                                            int uCount, const double* vKnots, int vCount) {
  ABc_NURBSSurface s;
  s.numU = numU;
  s.numV = numV;
  // Each order is the knot count less the point count, so both counts have to be right: 6 knots
  // and 3 points give order 3.
  s.uKnots.setup(numU - 1, uCount - numU, uKnots);
  s.vKnots.setup(numV - 1, vCount - numV, vKnots);
  s.allocate();
  if (points) std::copy(points, points + s.controlPoints.size(), s.controlPoints.begin());
  return s;
}

void ABc_NURBSSurface::allocate() {
  // A negative count is taken as zero and yields an empty grid.
  controlPoints.assign(static_cast<size_t>(std::max(0, numU) * std::max(0, numV)), AUXpPoint());
}

ABc_NURBSSurface ABc_NURBSSurface::extrudeAlongV(const OdGeVector3d& a, const OdGeVector3d& b, double lower,
                                                 double upper, const ABc_NURBSCurve& curve) {
  ABc_NURBSSurface s;
  s.numU = 2;
  s.numV = curve.numControlPoints();
  const double u[4] = {lower, lower, upper, upper};
  s.uKnots.setup(1, 2, u);
  if (curve.knots()) s.vKnots = *curve.knots();
  s.allocate();
  for (int j = 0; j < s.numV; ++j) {
    const AUXpPoint& c = curve.controlPoints[static_cast<size_t>(j)];
    // The offset is added to the divided-out point and the weight put back afterwards. Added to
    // the weighted coordinates, it would come out divided by the weight.
    s.at(0, j) = AUXpPoint::fromPoint(c.point() + a, c.w);
    s.at(1, j) = AUXpPoint::fromPoint(c.point() + b, c.w);
  }
  return s;
}

ABc_NURBSSurface ABc_NURBSSurface::extrudeAlongU(const ABc_NURBSCurve& curve, const OdGeVector3d& a,
                                                 const OdGeVector3d& b, double lower, double upper) {
  ABc_NURBSSurface s;
  s.numU = curve.numControlPoints();
  s.numV = 2;
  // Here the curve runs in u and the straight direction in v, the reverse of extrudeAlongV.
  if (curve.knots()) s.uKnots = *curve.knots();
  const double v[4] = {lower, lower, upper, upper};
  s.vKnots.setup(1, 2, v);
  s.allocate();
  for (int i = 0; i < s.numU; ++i) {
    const AUXpPoint& c = curve.controlPoints[static_cast<size_t>(i)];
    s.at(i, 0) = AUXpPoint::fromPoint(c.point() + a, c.w);
    s.at(i, 1) = AUXpPoint::fromPoint(c.point() + b, c.w);
  }
  return s;
}

ABc_NURBSSurface ABc_NURBSSurface::translational(const ABc_NURBSCurve& c, const ABc_NURBSCurve& d,
                                                 const OdGePoint3d& origin) {
  ABc_NURBSSurface s;
  s.numU = c.numControlPoints();
  s.numV = d.numControlPoints();
  if (c.knots()) s.uKnots = *c.knots();
  if (d.knots()) s.vKnots = *d.knots();
  s.allocate();
  for (int i = 0; i < s.numU; ++i)
    for (int j = 0; j < s.numV; ++j) {
      const AUXpPoint& p = c.controlPoints[static_cast<size_t>(i)];
      const AUXpPoint& q = d.controlPoints[static_cast<size_t>(j)];
      // Multiplying the weights makes the surface exactly c(u) + d(v) - origin, even for rational
      // curves.
      s.at(i, j) = AUXpPoint::fromPoint(p.point() + (q.point() - origin), p.w * q.w);
    }
  return s;
}

ABc_NURBSSurface ABc_NURBSSurface::revolve(const OdGePoint3d& origin, const OdGeVector3d& axis,
                                           const ABc_NURBSCurve& profile, double profileLower, double profileUpper,
                                           double startAngle, double endAngle) {
  ABc_NURBSSurface s;
  s.uFlags = profile.propertyFlags;
  // A closed profile has flag bit 1 cleared and bit 2 set, whatever its own flags were.
  if (profile.isClosed()) s.uFlags = (s.uFlags & ~1) | 2;
  OdGePoint3d middle;
  profile.pointAt((profileLower + profileUpper) / 2, middle);
  OdGeVector3d parallel, perpendicular;
  splitAlongAxis(axis, middle - origin, parallel, perpendicular);
  double radius = perpendicular.length();
  OdGeVector3d reference;
  if (radius < 1e-6) {
    radius = 5.0;
    OdGeVector3d x, y, z = axis;
    frameFromAxis(x, y, z);
    reference = x;
  } else {
    reference = perpendicular / radius;
  }
  const OdGeVector3d unitAxis = axis.isNegligible() ? OdGeVector3d(0, 0, 1) : axis.normal();
  const OdGeEllipArc3d circle(OdGeCircArc3d(origin, unitAxis, reference, radius, startAngle, endAngle));
  ABc_NURBSEllipse arc(circle, startAngle, endAngle, 1, 0.0, 1.0, 1);
  if (arc.knots()) s.vKnots = *arc.knots();
  s.numV = arc.numControlPoints();
  s.numU = profile.numControlPoints();
  if (profile.knots()) s.uKnots = *profile.knots();
  s.allocate();
  if (s.numV == 0) return s;
  const int quadrants = quadrantCount(endAngle - startAngle);
  const double b = (endAngle - startAngle) / quadrants;
  const double w = std::cos(b / 2);
  const OdGeMatrix3d q = OdGeMatrix3d::makeRotationMatrix(b, unitAxis, origin);
  OdGeMatrix3d scale;
  radialScaleMatrix(unitAxis, 1.0 / w, scale, origin);
  // Moves a point out from the axis by 1/w and back by half a step, so that the next rotation by q
  // lands on the tangent corner. For a quarter turn about z, (1,0) goes to (1.4142,0), then
  // (1,-1), and q brings it to (1,1).
  const OdGeMatrix3d h = OdGeMatrix3d::makeRotationMatrix(-b / 2, unitAxis, origin) * scale;
  const OdGeMatrix3d first = OdGeMatrix3d::makeRotationMatrix(startAngle, unitAxis, origin);
  for (int i = 0; i < s.numU; ++i) {
    const AUXpPoint& pp = profile.controlPoints[static_cast<size_t>(i)];
    const AUXpPoint row0 = AUXpPoint::transformed(first, pp);
    s.at(i, 0) = row0;
    OdGePoint3d p = row0.point();
    OdGePoint3d sp = OdGeMatrix3d::transformPoint(h, p);
    // Even columns lie on the circle with the profile's weight; odd ones are tangent corners with
    // that weight times w. The second test keeps the index inside the grid.
    for (int j = 1; j <= quadrants && 2 * j < s.numV; ++j) {
      p = OdGeMatrix3d::transformPoint(q, p);
      s.at(i, 2 * j) = AUXpPoint::fromPoint(p, pp.w);
      sp = OdGeMatrix3d::transformPoint(q, sp);
      s.at(i, 2 * j - 1) = AUXpPoint::fromPoint(sp, pp.w * w);
    }
  }
  return s;
}

void ABc_NURBSSurface::toGeSurface(OdGeNurbSurface& target) const {
  OdGePoint3dArray points;
  OdGeDoubleArray weights;
  OdGeKnotSequence u(1e-9), v(1e-9);
  try {
    points.reserve(controlPoints.size());
    weights.reserve(controlPoints.size());
  } catch (const std::bad_alloc&) {
    throw OdError(eOutOfMemory);
  }
  // Points go out with v running fastest, and the weights are appended in step with them.
  for (int i = 0; i < numU; ++i)
    for (int j = 0; j < numV; ++j) {
      points.append(at(i, j).point());
      weights.append(at(i, j).w);
    }
  for (int i = 0; i < uKnots.knotCount(); ++i) u.append(uKnots.values()[i]);
  for (int i = 0; i < vKnots.knotCount(); ++i) v.append(vKnots.values()[i]);
  target.set(uKnots.order() - 1, vKnots.order() - 1, uFlags, vFlags, numU, numV, points, weights, u, v,
             geDefaultTolerance);
}

// ---- helpers

int quadrantCount(double angle) {
  // The limits are inclusive, so exactly a quarter turn is one piece. Zero or negative angles also
  // give 1, which keeps the count usable as a divisor, and anything above three quarters gives 4.
  if (angle <= std::numbers::pi / 2) return 1;
  if (angle <= std::numbers::pi) return 2;
  if (angle <= 3 * std::numbers::pi / 2) return 3;
  return 4;
}

void splitAlongAxis(const OdGeVector3d& u, const OdGeVector3d& v, OdGeVector3d& parallel, OdGeVector3d& perpendicular) {
  // This is the projection only if u has unit length; a length of 2 would make it four times too
  // large.
  parallel = u * u.dot(v);
  perpendicular = v - parallel;
}

// Drops the smallest component and swaps the other two with one sign changed, so the dot product
// is zero. For (1,2,3) the result is (0,-3,2). It is not of unit length.
OdGeVector3d anyPerpendicular(const OdGeVector3d& v) {
  const double ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
  int smallest;
  if (ax >= ay)
    smallest = az < ay ? 2 : 1;
  else
    smallest = az < ax ? 2 : 0;
  switch (smallest) {
    case 0: return ay > az ? OdGeVector3d(0, v.z, -v.y) : OdGeVector3d(0, -v.z, v.y);
    case 1: return (ax > az || ax < 1e-6) ? OdGeVector3d(v.z, 0, -v.x) : OdGeVector3d(-v.z, 0, v.x);
    default: return ax > ay ? OdGeVector3d(v.y, -v.x, 0) : OdGeVector3d(-v.y, v.x, 0);
  }
}

void frameFromAxis(OdGeVector3d& x, OdGeVector3d& y, OdGeVector3d& z) {
  if (z.length() == 0.0) {
    x = OdGeVector3d(1, 0, 0);
    y = OdGeVector3d(0, 1, 0);
    z = OdGeVector3d(0, 0, 1);
    return;
  }
  // z has to be a unit vector before the next line can remove x's share along it. For z = (0,0,2)
  // and x = (1,0,1) the frame becomes (1,0,0), (0,1,0), (0,0,1); the incoming y is not used.
  z = z / z.length();
  x -= z * x.dot(z);
  // An x that was zero or parallel to z leaves nothing after the projection, so another direction
  // is chosen.
  if (x.length() == 0.0) x = anyPerpendicular(z);
  x = x / x.length();
  y = z.crossProduct(x);
  y = y / y.length();
}

void radialScaleMatrix(const OdGeVector3d& axis, double factor, OdGeMatrix3d& matrix, const OdGePoint3d& centre) {
  OdGeVector3d a = axis;
  const double length = a.length();
  if (length > 0.0) a = a / length;
  // M = f I + (1 - f) a a^T about the centre.
  matrix.setToIdentity();
  // Lengths along the axis stay and those across it grow by factor: axis z with factor 2 gives the
  // diagonal 2, 2, 1. A zero axis scales evenly in all directions.
  const double c[3] = {a.x, a.y, a.z};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) matrix.entry[i][j] = (i == j ? factor : 0.0) + (1.0 - factor) * c[i] * c[j];
  const double o[3] = {centre.x, centre.y, centre.z};
  for (int i = 0; i < 3; ++i) {
    double moved = 0.0;
    for (int j = 0; j < 3; ++j) moved += matrix.entry[i][j] * o[j];
    // The translation is the centre less its scaled image, which keeps the centre fixed.
    matrix.entry[i][3] = o[i] - moved;
  }
}

void mergeParamRange(const OdGeParamInterval& interval, double& lower, double& upper, bool& reversed) {
  const double oldLower = lower, oldUpper = upper;
  if (interval.isBoundedBelow()) lower = interval.lowerLimit();
  if (interval.isBoundedAbove()) upper = interval.upperLimit();
  // True when the range has changed into its exact mirror about zero, as from 1..3 to -3..-1. A
  // symmetric range such as -2..2 that stays as it was is not reported.
  reversed = (lower != oldLower || upper != oldUpper) && lower == -oldUpper && upper == -oldLower;
}

}  // namespace ACIS
