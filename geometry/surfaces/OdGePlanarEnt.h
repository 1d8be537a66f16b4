/*
 * Lets callers measure and relate flat surfaces without seeing how the plane is stored: incidence,
 * parallelism, coplanarity, distance and projection against points, lines or other planes. The
 * queries are const and hand results back by value or through reference arguments, while
 * planarImpl gives access to the OdGePlanarEntImpl object, which has counterparts for many of
 * them.
 */
#pragma once
// Public handle of flat surfaces.

#include "geometry/surfaces/OdGeSurface.h"

class OdGeLinearEnt3d;
class OdGePlanarEntImpl;

class OdGePlanarEnt : public OdGeSurface {
 public:
  bool intersectWith(const OdGeLinearEnt3d& line, OdGePoint3d& point,
                     const OdGeTolerance& tol = geDefaultTolerance) const;
  OdGePoint3d closestPointToPlanarEnt(const OdGePlanarEnt& other, OdGePoint3d& pointOnOther,
                                      const OdGeTolerance& tol = geDefaultTolerance) const;
  bool isParallelTo(const OdGePlanarEnt& other, const OdGeTolerance& tol = geDefaultTolerance) const;
  bool isParallelTo(const OdGeLinearEnt3d& line, const OdGeTolerance& tol = geDefaultTolerance) const;
  bool isPerpendicularTo(const OdGePlanarEnt& other, const OdGeTolerance& tol = geDefaultTolerance) const;
  bool isPerpendicularTo(const OdGeLinearEnt3d& line, const OdGeTolerance& tol = geDefaultTolerance) const;
  bool isCoplanarTo(const OdGePlanarEnt& other, const OdGeTolerance& tol = geDefaultTolerance) const;
  void getAxisPoints(OdGePoint3d& onU, OdGePoint3d& origin, OdGePoint3d& onV) const;
  void getOriginAndAxes(OdGePoint3d& origin, OdGeVector3d& u, OdGeVector3d& v) const;
  OdGePoint3d originPoint() const;
  OdGeVector3d normal() const;
  void getCoefficients(double& a, double& b, double& c, double& d) const;
  // The implementation's counterpart returns unit, mutually perpendicular axes here, whereas its
  // getOriginAndAxes returns the stored axes with their own lengths.
  void getCoordSystem(OdGePoint3d& origin, OdGeVector3d& axis1, OdGeVector3d& axis2) const;
  double signedDistanceOf(const OdGePoint3d& point) const;
  bool projectAlong(const OdGePoint3d& point, const OdGeVector3d& direction, OdGePoint3d& result,
                    const OdGeTolerance& tol = geDefaultTolerance) const;

  OdGePlanarEntImpl* planarImpl() const;

 protected:
  // Protected construction and copying keep a bare planar handle from being created or sliced out
  // of a derived one.
  OdGePlanarEnt() = default;
  OdGePlanarEnt(const OdGePlanarEnt& other) = default;
};
