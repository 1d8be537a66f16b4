/*
 * Builds approximate NURBS surfaces in two ways. The offset reads a surface's definition, sums
 * unit normals from up to four grid quadrants round each control point, and writes the moved net
 * back with weights and knots kept. The blend samples the spine, finds a circular section at each
 * parameter, turns the arcs into rational quadratics with one common span count and uses their
 * points as the control grid. Both set the surface last, so a false answer leaves it as it was.
 */
#include "geometry/surfaces/OdGeNurbSurfaceApprox.h"

#include <cmath>
#include <numbers>

#include "geometry/curves/OdGeCircArc3d.h"
#include "geometry/nurbs/OdGeKnotSequence.h"
#include "geometry/surfaces/OdGeNurbSurface.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"

namespace {

// First neighbour of (i, j) stepping by (di, dj) that is not negligibly close; false when the walk
// leaves the grid.
bool distinctNeighbour(const OdGePoint3dArray& pts, int nu, int nv, int i, int j, int di, int dj, bool squaredTest,
                       OdGeVector3d& out) {
  const OdGePoint3d& p = pts[static_cast<unsigned>(i * nv + j)];
  // Walking on past coincident points lets a doubled control point still find a direction; a row
  // collapsed to one point yields none.
  for (int a = i + di, b = j + dj; a >= 0 && a < nu && b >= 0 && b < nv; a += di, b += dj) {
    const OdGeVector3d d = pts[static_cast<unsigned>(a * nv + b)] - p;
    // The squared test compares 1e-10 with a squared length, so it skips points closer than 1e-5.
    const bool negligible = squaredTest ? std::fabs(d.lengthSqrd()) <= 1e-10 : d.isNegligible(geDefaultTolerance);
    if (!negligible) {
      out = d;
      return true;
    }
  }
  return false;
}

// Adds unit(first x second) when both neighbours exist and the product is usable.
void addQuadrant(const OdGePoint3dArray& pts, int nu, int nv, int i, int j, int d1i, int d1j, int d2i, int d2j,
                 bool squaredTest, OdGeVector3d& sum) {
  OdGeVector3d first, second;
  if (!distinctNeighbour(pts, nu, nv, i, j, d1i, d1j, squaredTest, first)) return;
  if (!distinctNeighbour(pts, nu, nv, i, j, d2i, d2j, squaredTest, second)) return;
  const OdGeVector3d n = first.crossProduct(second);
  if (n.isNegligible(geDefaultTolerance)) return;
  sum += n / n.length();
}

// Rational quadratic form of a circular arc in k equal spans: 2k + 1 points and weights.
void arcToRationalQuadratic(const OdGeCircArc3d& arc, int spans, OdGePoint3d* points, double* weights) {
  OdGeParamInterval iv;
  arc.getInterval(iv);
  const double s = iv.lowerLimit();
  const double delta = (iv.upperLimit() - s) / spans;
  const double w = std::cos(delta / 2.0);
  const OdGePoint3d c = arc.center();
  for (int m = 0; m < spans; ++m) {
    const double a0 = s + m * delta;
    points[2 * m] = arc.evalPoint(a0);
    weights[2 * m] = 1.0;
    // The middle point sits where the end tangents of the span meet.
    points[2 * m + 1] = c + (arc.evalPoint(a0 + delta / 2.0) - c) / w;
    // On a unit circle with a quarter-turn span, w is 0.7071 and the middle point lies 1.4142 from
    // the centre; this weight pulls the curve back onto the circle.
    weights[2 * m + 1] = w;
  }
  points[2 * spans] = arc.evalPoint(s + spans * delta);
  weights[2 * spans] = 1.0;
}
}  // namespace

bool offsetNurbSurfaceByControlNet(OdGeNurbSurface& surface, double distance) {
  int degU = 0, degV = 0, propsU = 0, propsV = 0, nu = 0, nv = 0;
  OdGePoint3dArray pts;
  OdGeDoubleArray weights;
  OdGeKnotSequence knotsU(1e-9), knotsV(1e-9);
  surface.getDefinition(degU, degV, propsU, propsV, nu, nv, pts, weights, knotsU, knotsV);
  if (nu <= 0 || nv <= 0 || pts.length() != static_cast<unsigned>(nu) * static_cast<unsigned>(nv)) return false;

  // Normals are taken from pts while results go to moved, so a shifted point does not bend its
  // neighbours' normals.
  OdGePoint3dArray moved(pts);
  for (int i = 0; i < nu; ++i) {
    for (int j = 0; j < nv; ++j) {
      OdGeVector3d sum(0, 0, 0);
      // The four calls pass their directions in the same turning sense, so on a regular net the
      // products point along +u cross +v and add up. A corner has one quadrant, an edge point two,
      // an inner point four.
      if (j < nv - 1 && i < nu - 1) addQuadrant(pts, nu, nv, i, j, 1, 0, 0, 1, false, sum);
      if (j < nv - 1 && i > 0) addQuadrant(pts, nu, nv, i, j, 0, 1, -1, 0, false, sum);
      if (j > 0 && i > 0) addQuadrant(pts, nu, nv, i, j, -1, 0, 0, -1, false, sum);
      if (j > 0 && i < nu - 1) addQuadrant(pts, nu, nv, i, j, 0, -1, 1, 0, true, sum);
      if (sum.isNegligible(geDefaultTolerance)) return false;
      const unsigned k = static_cast<unsigned>(i * nv + j);
      // Only the direction of the sum counts: a sum (0, 0, 4) with distance 2 moves the point by
      // (0, 0, 2), and a negative distance moves it the other way.
      moved[k] = pts[k] + sum * (distance / sum.length());
    }
  }
  surface.set(degU, degV, propsU, propsV, nu, nv, moved, weights, knotsU, knotsV, geDefaultTolerance);
  return true;
}

bool rollingBallSectionArc(const OdGeSurface& supportA, const OdGeSurface& supportB, const OdGeCurve3d& spine,
                           double param, double radius, double tolerance, OdGeCircArc3d& arc, double& startAngle,
                           double& endAngle) {
  const double r = std::fabs(radius);
  double e = tolerance;
  if (std::fabs(e) <= 1e-10) e = 1e-10;

  OdGeVector3dArray derivs;
  const OdGePoint3d p = spine.evalPoint(param, 1, derivs);
  if (derivs.length() < 1) return false;
  const OdGeVector3d t = derivs[0];

  const OdGeTolerance footTol{r * 1e-5, r * 1e-5};
  OdGePoint3d qa, qb;
  if (!supportA.footPointOf(p, qa, footTol)) return false;
  if (!supportB.footPointOf(p, qb, footTol)) return false;

  OdGeVector3d n = (p - qa).crossProduct(p - qb);
  // Feet in line with the centre span no plane, so the spine tangent serves as the normal.
  if (n.isNegligible(OdGeTolerance{e, e})) {
    n = t;
  } else {
    n.makeUnitLength();
    if (n.dot(t) < 0) n = -n;
  }

  arc.set(p, n, r);
  double s = arc.paramOf(qa, geDefaultTolerance);
  double f = arc.paramOf(qb, geDefaultTolerance);
  // Chooses the sweep from A to B of at most a half turn. Angles of 90 and 30 degrees would need
  // 300 upwards, so the arc is reversed; 350 and 20 only need f raised to 380, a sweep of 30.
  if ((f >= s && f - s > std::numbers::pi) || (f < s && s - f <= std::numbers::pi)) {
    arc.reverseParam();
    s = arc.paramOf(qa, geDefaultTolerance);
    f = arc.paramOf(qb, geDefaultTolerance);
    if (f < s) f += kTurn;
  } else if (f < s && s - f > std::numbers::pi) {
    f += kTurn;
  }
  if (s < f && f - s < 0.001) {
    s -= 0.001;
    f += 0.001;
  }
  arc.setStartEndAngles(s, f);
  startAngle = s;
  endAngle = f;
  return true;
}

bool rollingBallBlendSurface(OdGeNurbSurface& surface, const OdGeCurve3d& spine, const OdGeSurface& supportA,
                             const OdGeSurface& supportB, double radius, bool vAlongArcs) {
  OdGeParamInterval iv;
  spine.getInterval(iv);
  OdGePoint3dArray samples;
  OdGeDoubleArray params;
  if (iv.isBoundedAbove() && iv.isBoundedBelow())
    spine.sampleOverInterval(&iv, 0.01 * std::fabs(radius), samples, &params);
  if (params.length() != samples.length()) throw OdError_InvalidIndex();

  // Going from the end keeps the indices still to be visited valid after a removal.
  for (unsigned i = samples.length(); i-- > 1;) {
    if (samples[i].isEqualTo(samples[i - 1], geDefaultTolerance)) {  // drops the parameter with its point
      samples.removeAt(i);
      params.removeAt(i);
    }
  }
  // Too few samples, as from an unbounded spine, raise an error instead of answering false.
  if (params.length() < 2) throw OdError_InvalidIndex();

  // Parameters 0, 1, 2 become 0, 0.5, 1, 1.5, 2. Even two samples give four, the fewest a cubic
  // needs: 0, 1 turns into 0, 0.5, 0.75, 1.
  params.insertAt(1, (params[0] + params[1]) / 2.0);
  const unsigned last = params.length() - 1;
  params.insertAt(last, (params[last - 1] + params[last]) / 2.0);
  const int n = static_cast<int>(params.length());

  OdArray<OdGeCircArc3d> arcs;
  arcs.resize(static_cast<unsigned>(n));
  double largest = 0.0;
  for (int i = 0; i < n; ++i) {
    double s = 0, f = 0;
    if (!rollingBallSectionArc(supportA, supportB, spine, params[static_cast<unsigned>(i)], radius, 0.0,
                               arcs[static_cast<unsigned>(i)], s, f))
      return false;
    if (i == 0 || f - s > largest) largest = f - s;
  }
  if (largest > std::numbers::pi) largest = kTurn - largest;
  // Checked before the cast: an angle that is no number counts as none.
  if (!(largest >= 0.0)) largest = 0.0;
  // One span count serves all sections so that the grid is rectangular. A largest sweep of 2.0
  // gives 1 + 1 = 2 spans and m = 5.
  const int k = static_cast<int>(largest / (std::numbers::pi / 2.0)) + 1;
  const int m = 2 * k + 1;

  OdGePoint3dArray grid;
  OdGeDoubleArray weights;
  grid.resize(static_cast<unsigned>(m * n));
  weights.resize(static_cast<unsigned>(m * n));
  OdGePoint3dArray sectionPts;
  OdGeDoubleArray sectionWts;
  sectionPts.resize(static_cast<unsigned>(m));
  sectionWts.resize(static_cast<unsigned>(m));
  for (int i = 0; i < n; ++i) {
    arcToRationalQuadratic(arcs[static_cast<unsigned>(i)], k, sectionPts.asArrayPtr(), sectionWts.asArrayPtr());
    for (int j = 0; j < m; ++j) {
      // The v index runs fastest in the grid that set expects, so the factor is the count in v: n
      // when v follows the spine, m when it follows the arcs.
      const unsigned at = static_cast<unsigned>(vAlongArcs ? i * m + j : j * n + i);
      grid[at] = sectionPts[static_cast<unsigned>(j)];
      weights[at] = sectionWts[static_cast<unsigned>(j)];
    }
  }

  // Clamped quadratic along the arcs on [0, 1]; span joins are double knots.
  OdGeKnotSequence arcKnots(1e-9);
  // For k = 2 this gives 0, 0, 0, 0.5, 0.5, 1, 1, 1: eight knots, equal to m + 3, as setDefinition
  // demands.
  for (int c = 0; c < 3; ++c) arcKnots.append(0.0);
  for (int c = 1; c < k; ++c) {
    arcKnots.append(static_cast<double>(c) / k);
    arcKnots.append(static_cast<double>(c) / k);
  }
  for (int c = 0; c < 3; ++c) arcKnots.append(1.0);

  // Clamped cubic along the spine; the two inserted midpoints are not knots.
  OdGeKnotSequence spineKnots(1e-9);
  // The sections are control rows, so the surface meets the first and last one and is only drawn
  // towards those between. With n = 5 there are 4 + 1 + 4 = 9 knots, which is n + 4.
  for (int c = 0; c < 4; ++c) spineKnots.append(params[0]);
  for (int c = 2; c <= n - 3; ++c) spineKnots.append(params[static_cast<unsigned>(c)]);
  for (int c = 0; c < 4; ++c) spineKnots.append(params[static_cast<unsigned>(n - 1)]);

  const double tol = std::fabs(radius) * 1e-5;
  if (!vAlongArcs)
    surface.set(2, 3, 0, 0, m, n, grid, weights, arcKnots, spineKnots, OdGeTolerance{tol, tol});
  else
    surface.set(3, 2, 0, 0, n, m, grid, weights, spineKnots, arcKnots, OdGeTolerance{tol, tol});
  return true;
}
