/*
 * Builds heap-allocated 2D curves from the stored data of hatch edges and reads ellipses and
 * splines back into that data. The path for an ellipse starts with setFromMajorAndRatio, which
 * looks at the clockwise flag, so the flag has to be set before that call; the axes it leaves are
 * what makeHatchEllipseEdge hands on. Data that fails the checks is refused with an OdError before
 * a curve is allocated. A returned edge is a plain pointer that the caller owns.
 */
#include "hatch/OdDbHatchCurves.h"

#include <cmath>

#include "geometry/curves/OdGeCircArc2d.h"
#include "geometry/curves/OdGeEllipArc2d.h"
#include "geometry/entity/OdGeEntityKind.h"
#include "geometry/math/OdGeBoundedSteps.h"
#include "geometry/nurbs/OdGeKnotSequence.h"
#include "geometry/nurbs/OdGeNurbCurve2d.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"

namespace {

constexpr double kLargestRatio = 1e6;

}  // namespace

void HatchEllipseData::setFromMajorAndRatio(const OdGeFlatVector& major, double ratio) {
  majorRadius = major.length();
  // Written as a negated comparison so that a NaN length is refused as well as zero.
  if (!(majorRadius > 0.0) || !std::isfinite(majorRadius)) throw OdError(eDegenerateGeometry);
  // An ellipse takes minor radii down to a millionth of the major one: an edge whose minor radius
  // is over a million times its major one is no ellipse either way round (a ratio of 1e300 would
  // make the loop reach far beyond everything else drawn).
  if (!(std::fabs(ratio) <= kLargestRatio)) throw OdError(eDegenerateGeometry);
  majorAxis = major.dividedBy(majorRadius);
  // For a major vector (2, 0) and ratio 0.5 the unit major axis is (1, 0), the minor axis (0, 1),
  // or (0, -1) when clockwise, and the minor radius 1.
  minorAxis = clockwise ? OdGeFlatVector(majorAxis.y, -majorAxis.x) : OdGeFlatVector(-majorAxis.y, majorAxis.x);
  minorRadius = majorRadius * ratio;
}

OdGeCurve2d* makeHatchEllipseEdge(const HatchEllipseData& data) {
  if (!std::isfinite(data.startParam) || !std::isfinite(data.endParam) || !std::isfinite(data.minorRadius) ||
      !std::isfinite(data.majorRadius))
    throw OdError(eInvalidInput);
  double start = data.startParam, end = data.endParam;
  odgeArcAnglesWithinTurn(start, end);
  // Parameters run the way the arc runs; the minor axis carries the direction.
  end = odgeRaiseByPeriods(end, start, kTurn);
  if (end - start > kTurn) end = start + kTurn;
  // Equal parameters mean the whole ellipse, not an empty arc: 1.0 and 1.0 give an end of 1.0 +
  // kTurn.
  if (end - start <= 1e-12) end = start + kTurn;
  return new OdGeEllipArc2d(data.center, data.majorAxis, data.minorAxis, data.majorRadius, data.minorRadius, start,
                            end);
}

OdGeCurve2d* makeHatchArcEdge(const OdGeFlatPoint& center, double radius, double start, double end, bool ccw) {
  odgeArcAnglesWithinTurn(start, end);
  return new OdGeCircArc2d(center, radius, start, end, OdGeFlatVector(1.0, 0.0), !ccw);
}

OdGeCurve2d* makeHatchSplineEdge(const HatchSplineData& data) {
  const int p = data.degree;
  const OdUInt32 n = data.controlPoints.length();
  // A spline needs one knot for each control point plus degree + 1 more: a cubic on 4 points takes
  // exactly 8.
  if (p < 1 || p > 25 || n < static_cast<OdUInt32>(p) + 1 || data.knots.length() != n + p + 1)
    throw OdError(eInvalidInput);
  const double* u = data.knots.getPtr();
  for (OdUInt32 i = 1; i < data.knots.length(); ++i)
    if (!(u[i] >= u[i - 1])) throw OdError(eInvalidInput);
  // Knots may repeat but the curve runs from u[p] to u[n], so that span must not be empty.
  if (!(u[n] > u[p])) throw OdError(eInvalidInput);
  const OdGeDoubleArray weights = data.weights.length() == n ? data.weights : OdGeDoubleArray();
  OdGeNurbCurve2d* curve = new OdGeNurbCurve2d();
  try {
    curve->set(p, OdGeKnotSequence(data.knots), data.controlPoints, weights, data.periodic);
  } catch (...) {
    // Nobody else holds the curve yet, so a throw from set would leak it.
    delete curve;
    throw;
  }
  return curve;
}

bool hatchEllipseDataOf(const OdGeCurve2d* edge, HatchEllipseData& data) {
  if (!edge || edge->entityKind() != OdGe::kEllipArc2d) return false;
  const OdGeEllipArc2d* arc = static_cast<const OdGeEllipArc2d*>(edge);
  data.center = arc->center();
  data.majorAxis = arc->majorAxis();
  data.minorAxis = arc->minorAxis();
  data.majorRadius = arc->majorRadius();
  data.minorRadius = arc->minorRadius();
  data.startParam = arc->startAng();
  data.endParam = arc->endAng();
  data.clockwise = arc->isClockWise();
  return true;
}

bool hatchSplineDataOf(const OdGeCurve2d* edge, HatchSplineData& data) {
  if (!edge || edge->entityKind() != OdGe::kNurbCurve2d) return false;
  const OdGeNurbCurve2d* curve = static_cast<const OdGeNurbCurve2d*>(edge);
  bool rational = false;
  OdGeKnotSequence knots;
  curve->getDefinitionData(data.degree, rational, data.periodic, knots, data.controlPoints, data.weights);
  data.knots = knots.values();
  if (!rational) data.weights.clear();
  // The caller's data may have been used before, and the loop below only appends.
  data.fitPoints.clear();
  for (int i = 0; i < curve->numFitPoints(); ++i) {
    OdGeFlatPoint point;
    if (curve->getFitPointAt(i, point)) data.fitPoints.append(point);
  }
  return true;
}
