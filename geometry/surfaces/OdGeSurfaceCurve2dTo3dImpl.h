#pragma once
// A 3d curve given by a 2d curve in the parameter plane of a surface: the point at t is the
// surface's point at the 2d curve's point at t. The parameter and interval are the 2d curve's.

#include "geometry/curves/OdGeCurve2d.h"
#include "geometry/curves/OdGeCurve3dImpl.h"
#include "geometry/surfaces/OdGeSurface.h"

class OdGeSurfaceCurve2dTo3dImpl : public OdGeCurve3dImpl {
  ODGE_POOLED_IMPL(OdGeSurfaceCurve2dTo3dImpl)
 public:
  // Holds copies of both.
  OdGeSurfaceCurve2dTo3dImpl(const OdGeCurve2d& curve, const OdGeSurface& surface);
  OdGeSurfaceCurve2dTo3dImpl(const OdGeSurfaceCurve2dTo3dImpl& other);
  OdGeSurfaceCurve2dTo3dImpl& operator=(const OdGeSurfaceCurve2dTo3dImpl&) = delete;
  ~OdGeSurfaceCurve2dTo3dImpl() override;

  bool matchesKind(OdUInt32 kind) const override;
  OdUInt32 entityKind() const override;
  OdGeEntity3dImpl* copy() const override;
  // Moves the surface; the parameter curve stays as it is.
  OdGeEntity3dImpl& transformBy(const OdGeMatrix3d& m) override;
  // Not implemented: reports error 3 through the error hook.
  using OdGeCurve3dImpl::isOn;
  bool isOn(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const override;
  using OdGeCurve3dImpl::getInterval;
  void getInterval(OdGeParamInterval& interval) const override;
  OdGeCurve3dImpl& reverseParam() override;
  using OdGeCurve3dImpl::setInterval;
  bool setInterval(const OdGeParamInterval& interval) override;
  // The surface's parameter pair of the point, brought into the period of the 2d curve's samples on
  // closed surfaces, then the 2d curve's parameter of it. Error 145 when the surface finds no pair.
  double paramOf(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const override;
  bool isClosed(const OdGeTolerance& tol = geDefaultTolerance) const override;
  bool hasStartPoint(OdGePoint3d& point) const override;
  bool hasEndPoint(OdGePoint3d& point) const override;
  // One derivative at most (error 3 beyond), and it is the unit tangent of a finite difference.
  OdGePoint3d evalPoint(double param, int numDerivatives, OdGeVector3dArray& derivatives) const override;
  // A closed curve takes parameters outside its interval modulo its length.
  OdGePoint3d evalPoint(double param) const override;
  // Halves parameter ranges until neighbouring points lie within the deviation (or the range within
  // 1e-10); deviation 0 picks a hundredth of the curve's extent. Error 5 unless from < to.
  void appendSamplesByDeviation(double from, double to, double deviation, OdGePoint3dArray& points,
                                OdGeDoubleArray* params) const override;

 private:
  double wrapped(double t) const;
  OdGePoint3d pointAt(double t) const;
  void subdivide(double a, const OdGePoint3d& pa, double b, const OdGePoint3d& pb, double deviation,
                 OdGePoint3dArray& points, OdGeDoubleArray* params) const;

  OdGeCurve2d* m_curve;
  OdGeSurface* m_surface;
};
