#pragma once
// Public handle of the NURBS surface. Control point and weight arrays run with the v index
// fastest: point (i, j) at i * numControlPointsInV() + j. Property words: 1 open, 2 closed,
// 4 periodic, further bits as the property analysis gives them.

#include "geometry/surfaces/OdGeSurface.h"

class OdGeKnotSequence;
class OdGeNurbCurve3d;
class OdGeNurbSurfaceImpl;
class OdGeCurve3d;

class OdGeNurbSurface : public OdGeSurface {
 public:
  OdGeNurbSurface();
  OdGeNurbSurface(const OdGeNurbSurface& other);
  // Copies in place when both hold NURBS surfaces.
  OdGeNurbSurface& operator=(const OdGeNurbSurface& other);

  bool isRationalAlongU() const;
  bool isRationalAlongV() const;
  // The period is the length of the first knot span.
  bool isPeriodicInU(double& period) const;
  bool isPeriodicInV(double& period) const;
  int degreeInU() const;
  int degreeInV() const;
  int numControlPointsInU() const;
  int numControlPointsInV() const;
  // The same counts and grid under the names the point-set routines use.
  int controlCountU() const { return numControlPointsInU(); }
  int controlCountV() const { return numControlPointsInV(); }
  OdGePoint3dArray& controlPointGrid(OdGePoint3dArray& points) const { return getControlPoints(points); }
  int numKnotsInU() const;
  int numKnotsInV() const;
  OdGeKnotSequence& getUKnots(OdGeKnotSequence& knots) const;
  OdGeKnotSequence& getVKnots(OdGeKnotSequence& knots) const;
  OdGePoint3dArray& getControlPoints(OdGePoint3dArray& points) const;
  // Empty and false for a polynomial surface.
  bool getWeights(OdGeDoubleArray& weights) const;
  void getDefinition(int& degreeU, int& degreeV, int& propsU, int& propsV, int& countU, int& countV,
                     OdGePoint3dArray& controlPoints, OdGeDoubleArray& weights, OdGeKnotSequence& knotsU,
                     OdGeKnotSequence& knotsV) const;
  // Empty weights make a polynomial surface. Error 5 for counts that do not match the arrays, 144
  // for definitions no surface can be made of. The property words are recomputed afterwards.
  OdGeNurbSurface& set(int degreeU, int degreeV, int propsU, int propsV, int countU, int countV,
                       const OdGePoint3dArray& controlPoints, const OdGeDoubleArray& weights,
                       const OdGeKnotSequence& knotsU, const OdGeKnotSequence& knotsV,
                       const OdGeTolerance& tol = geDefaultTolerance);
  // Keeps the old words when the analysis fails.
  OdGeNurbSurface& recomputeProperties();
  // Which boundaries of constant u (of constant v) collapse to a point, as the property words hold
  // them: 0x10 none, 0x20 the start, 0x40 the end, 0x80 both; 0 where the analysis never ran.
  int degenerateFlagsU() const;
  int degenerateFlagsV() const;
  // Moves every control point by the distance along a normal estimated from the control net;
  // false, unchanged, when a point has no usable normal.
  bool offsetControlNet(double distance);
  // The curve of constant u (running along v) and of constant v (running along u).
  void isoCurveAtU(double u, OdGeNurbCurve3d& curve) const;
  void isoCurveAtV(double v, OdGeNurbCurve3d& curve) const;
  // The parameter of the nearest surface point, found by the point search and, when that misses,
  // by the search for all nearest points and curves.
  OdGeFlatPoint paramOfNearest(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const;

  // The blend of the given radius between two surfaces along a spine (the path of the ball's
  // centre), asking the surfaces only for foot points. False when a cross-section cannot be found
  // or option is not 0.
  static bool makeRollingBallBlend(OdGeNurbSurface& result, const OdGeCurve3d& spine, const OdGeSurface& first,
                                   const OdGeSurface& second, double radius, int option);

  OdGeNurbSurfaceImpl* nurbImpl() const;
};
