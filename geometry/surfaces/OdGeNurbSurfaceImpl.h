#pragma once
// Implementation of the NURBS surface over a spline-library surface record. Control point arrays
// exchanged with callers run with the v index fastest: point (i, j) at i * count v + j. The property
// words (closed, periodic along u and v) are recomputed from the geometry whenever it is set.

#include "geometry/nurbs/OdGeKnotSequence.h"
#include "geometry/surfaces/OdGeSurfaceImpl.h"

struct SISLSurf;
class OdGeNurbCurve3d;

class OdGeNurbSurfaceImpl : public OdGeSurfaceImpl {
  ODGE_POOLED_IMPL(OdGeNurbSurfaceImpl)
 public:
  OdGeNurbSurfaceImpl() = default;
  OdGeNurbSurfaceImpl(const OdGeNurbSurfaceImpl& other);
  OdGeNurbSurfaceImpl& operator=(const OdGeNurbSurfaceImpl& other);
  ~OdGeNurbSurfaceImpl() override;

  bool matchesKind(OdUInt32 kind) const override;
  OdUInt32 entityKind() const override;
  OdGeEntity3dImpl* copy() const override;
  bool isEqualTo(const OdGeEntity3dImpl* other, const OdGeTolerance& tol = geDefaultTolerance) const override;
  OdGeFlatPoint paramOf(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const override;
  OdGePoint3d closestPointTo(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const override;
  void getClosestPointTo(const OdGePoint3d& point, OdGePointOnSurface& result,
                         const OdGeTolerance& tol = geDefaultTolerance) const override;
  // Unbounded intervals without a surface.
  void getEnvelope(OdGeParamInterval& u, OdGeParamInterval& v) const override;
  bool isClosedInU(const OdGeTolerance& tol = geDefaultTolerance) const override;
  bool isClosedInV(const OdGeTolerance& tol = geDefaultTolerance) const override;
  // Order 2 gives Su, Suu, Sv, Svv, Suv; order 1 Su, Sv; the normal is unit and follows the flag.
  OdGePoint3d evalPoint(const OdGeFlatPoint& param, int derivOrder, OdGeVector3dArray& derivatives,
                        OdGeVector3d& normal) const override;
  OdGePoint3d evalPoint(const OdGeFlatPoint& param, int derivOrder, OdGeVector3dArray& derivatives) const override;
  OdGePoint3d evalPoint(const OdGeFlatPoint& param) const override;
  bool footPointOf(const OdGePoint3d& point, OdGePoint3d& result,
                   const OdGeTolerance& tol = geDefaultTolerance) const override;

  virtual bool isRationalAlongU() const;
  virtual bool isPeriodicAlongU(double& period) const;
  virtual bool isRationalAlongV() const;
  virtual bool isPeriodicAlongV(double& period) const;
  virtual int propertiesAlongU() const;
  virtual int propertiesAlongV() const;
  virtual int degreeAlongU() const;
  virtual int numControlPointsAlongU() const;
  virtual int degreeAlongV() const;
  virtual int numControlPointsAlongV() const;
  virtual void getControlPoints(OdGePoint3dArray& points) const;
  virtual bool getWeights(OdGeDoubleArray& weights) const;
  virtual int numKnotsAlongU() const;
  virtual void getUKnots(OdGeKnotSequence& knots) const;
  virtual int numKnotsAlongV() const;
  virtual void getVKnots(OdGeKnotSequence& knots) const;
  virtual void getDefinition(int& degreeU, int& degreeV, int& propsU, int& propsV, int& countU, int& countV,
                             OdGePoint3dArray& controlPoints, OdGeDoubleArray& weights, OdGeKnotSequence& knotsU,
                             OdGeKnotSequence& knotsV) const;
  // Error 5 when the counts do not match the points, the weights or the knots; 144 for definitions
  // the library cannot hold (decreasing or non-finite knots, an empty range, weights not above 0,
  // non-finite points).
  virtual void setDefinition(int degreeU, int degreeV, int propsU, int propsV, int countU, int countV,
                             const OdGePoint3dArray& controlPoints, const OdGeDoubleArray& weights,
                             const OdGeKnotSequence& knotsU, const OdGeKnotSequence& knotsV,
                             const OdGeTolerance& tolerance);
  virtual OdGeFlatPoint paramOfNearest(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const;

  // The constant-parameter curves; nothing without a surface.
  void isoCurveAtV(double v, OdGeNurbCurve3d& curve) const;
  void isoCurveAtU(double u, OdGeNurbCurve3d& curve) const;
  void updateProperties();

  bool hasSurface() const { return m_surface != nullptr; }

 private:
  double searchTolerance(double given) const;
  OdGeFlatPoint wrapped(const OdGeFlatPoint& param) const;
  void envelopeLengths(double& lu, double& lv) const;
  void isoCurve(double value, int direction, OdGeNurbCurve3d& curve) const;

  int m_propsU = 0;
  int m_propsV = 0;
  double m_vectorTolerance = 1e-10;
  mutable double m_pointTolerance = 1e-10;
  SISLSurf* m_surface = nullptr;
};
