/*
 * Declares the shared state and virtual interface behind flat surfaces. Queries such as distance,
 * projection, parallelism and line intersection are declared here, while a derived class such as
 * OdGePlaneImpl adds its kind, its copy and the setters that fill the protected members. The
 * public OdGePlanarEnt methods reach this class through planarImpl() and forward their arguments.
 * Because the normal is stored next to the axes, code that changes the axes has to renew the
 * normal in the same step.
 */
#pragma once
// Implementation base of flat surfaces: origin, two spanning axes (the (u, v) parametrisation)
// and a stored normal.

#include "geometry/surfaces/OdGeSurfaceImpl.h"

class OdGeLinearEnt3dImpl;
class OdGeLinearEnt3d;
class OdGePlanarEnt;

class OdGePlanarEntImpl : public OdGeSurfaceImpl {
  ODGE_POOLED_IMPL(OdGePlanarEntImpl)
 public:
  // Leaves origin, axes and normal at their own defaults. The OdGePlaneImpl constructors that go
  // through set(), setThroughPoints() or setOriginAndAxes() start from this state and then
  // overwrite it.
  constexpr OdGePlanarEntImpl() = default;
  constexpr OdGePlanarEntImpl(const OdGePlanarEntImpl&) = default;
  // The defaulted assignment of OdGePlaneImpl runs through this operator for the members held
  // here.
  OdGePlanarEntImpl& operator=(const OdGePlanarEntImpl& other);
  // Constant-initialised form for the library's standard planes.
  constexpr OdGePlanarEntImpl(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                              const OdGeVector3d& normal)
      : m_origin(origin), m_uAxis(u), m_vAxis(v), m_normal(normal) {}

  bool matchesKind(OdUInt32 kind) const override;
  OdUInt32 entityKind() const override;
  OdGeEntity3dImpl* copy() const override;
  bool isEqualTo(const OdGeEntity3dImpl* other, const OdGeTolerance& tol = geDefaultTolerance) const override;
  OdGeEntity3dImpl& transformBy(const OdGeMatrix3d& m) override;
  // Declaring isOn here hides the base overloads of the same name, so the using line below brings
  // them back; evalPoint needs the same.
  bool isOn(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const override;
  using OdGeSurfaceImpl::isOn;
  OdGeFlatPoint paramOf(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const override;
  bool normalIsReversed() const override;
  OdGeSurfaceImpl& flipNormal() override;
  void getEnvelope(OdGeParamInterval& u, OdGeParamInterval& v) const override;
  bool isClosedInU(const OdGeTolerance& tol = geDefaultTolerance) const override;
  bool isClosedInV(const OdGeTolerance& tol = geDefaultTolerance) const override;
  OdGePoint3d evalPoint(const OdGeFlatPoint& param, int derivOrder, OdGeVector3dArray& derivatives,
                        OdGeVector3d& normal) const override;
  using OdGeSurfaceImpl::evalPoint;
  OdGePoint3d evalPoint(const OdGeFlatPoint& param) const override;
  bool footPointOf(const OdGePoint3d& point, OdGePoint3d& result,
                   const OdGeTolerance& tol = geDefaultTolerance) const override;

  virtual bool intersectWith(const OdGeLinearEnt3dImpl* line, OdGePoint3d& point,
                             const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual OdGePoint3d closestPointToLine(const OdGeLinearEnt3dImpl* line, OdGePoint3d& pointOnLine,
                                         const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual OdGePoint3d closestPointToPlanar(const OdGePlanarEntImpl* other, OdGePoint3d& pointOnOther,
                                           const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual bool isParallelTo(const OdGePlanarEntImpl* other, const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual bool isParallelTo(const OdGeLinearEnt3dImpl* line, const OdGeTolerance& tol = geDefaultTolerance) const;
  // Takes the public handle, as isCoplanarTo does, whereas the isParallelTo overloads take
  // implementation pointers.
  virtual bool isPerpendicularTo(const OdGePlanarEnt& other, const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual bool isPerpendicularTo(const OdGeLinearEnt3d& line, const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual bool isCoplanarTo(const OdGePlanarEnt& other, const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual void getAxisPoints(OdGePoint3d& onU, OdGePoint3d& origin, OdGePoint3d& onV) const;
  virtual void getOriginAndAxes(OdGePoint3d& origin, OdGeVector3d& u, OdGeVector3d& v) const;
  virtual OdGePoint3d originPoint() const;
  virtual OdGeVector3d normal() const;
  virtual void getCoefficients(double& a, double& b, double& c, double& d) const;
  virtual void getCoordSystem(OdGePoint3d& origin, OdGeVector3d& axis1, OdGeVector3d& axis2) const;
  virtual void setEnvelope(const OdGeParamInterval& u, const OdGeParamInterval& v);
  virtual double signedDistanceOf(const OdGePoint3d& point) const;
  virtual bool projectAlong(const OdGePoint3d& point, const OdGeVector3d& direction, OdGePoint3d& result,
                            const OdGeTolerance& tol = geDefaultTolerance) const;

 protected:
  OdGePoint3d m_origin;
  // The axes need not have unit length: OdGePlaneImpl::set() leaves its perpendicular
  // unnormalised, so the normal (0.6, 0, 0.8) gives u = (0, 0.6, 0).
  OdGeVector3d m_uAxis;
  OdGeVector3d m_vAxis;
  // Stored rather than derived on demand. OdGePlaneImpl::setOriginAndAxes() points it along u
  // cross v, so swapping the axes turns it over.
  OdGeVector3d m_normal;
  // Parameter ranges in u and v. The setters of OdGePlaneImpl leave both untouched when they move
  // the plane.
  OdGeParamInterval m_uEnvelope{1e-12};
  OdGeParamInterval m_vEnvelope{1e-12};
};
