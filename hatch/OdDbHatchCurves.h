#pragma once
// The elliptical and spline edges of hatch loops, as the files carry them, and the curves that
// stand for them in a loop.

#include "geometry/math/OdGeArrays.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "platform/Turn.h"

class OdGeCurve2d;

struct HatchEllipseData {
  OdGeFlatPoint center;
  OdGeFlatVector majorAxis{1.0, 0.0};  // unit
  OdGeFlatVector minorAxis{0.0, 1.0};  // unit
  double majorRadius = 1.0;
  double minorRadius = 1.0;
  double startParam = 0.0;
  double endParam = kTurn;
  bool clockwise = false;
  // The minor axis a quarter turn from the major one, to the left unless clockwise.
  void setFromMajorAndRatio(const OdGeFlatVector& major, double ratio);
};

struct HatchSplineData {
  int degree = 3;
  bool periodic = false;
  OdGeDoubleArray knots;
  OdGeFlatPointArray controlPoints;
  OdGeDoubleArray weights;  // empty when not rational
  OdGeFlatPointArray fitPoints;
  OdGeFlatVector startTangent;
  OdGeFlatVector endTangent;
};

// A new edge for the data; OdError 5 when the data cannot make a curve.
OdGeCurve2d* makeHatchEllipseEdge(const HatchEllipseData& data);
// A circular arc edge from its stored angles (counter-clockwise unless `ccw` is false), a sweep of
// more than a turn taken as what is left after its whole turns, so that a far angle does not have
// the edge stroked round as many times.
OdGeCurve2d* makeHatchArcEdge(const OdGeFlatPoint& center, double radius, double start, double end, bool ccw);
OdGeCurve2d* makeHatchSplineEdge(const HatchSplineData& data);
// The data of an edge made by these; false for other curves.
bool hatchEllipseDataOf(const OdGeCurve2d* edge, HatchEllipseData& data);
bool hatchSplineDataOf(const OdGeCurve2d* edge, HatchSplineData& data);
