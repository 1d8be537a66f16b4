/*
 * Holds the two values that define the point and derives the position from them on request.
 * setSurface() and setParameter() may be called in either order, since nothing is evaluated until
 * a point() overload or point3d() runs.
 */
#pragma once
// A point tied to a surface by a parameter pair; refers to (does not own) its surface.

#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/curves/OdGePointEnt3dImpl.h"

class OdGeSurface;

class OdGePointOnSurfaceImpl : public OdGePointEnt3dImpl {
  ODGE_POOLED_IMPL(OdGePointOnSurfaceImpl)
 public:
  OdGePointOnSurfaceImpl() = default;
  OdGePointOnSurfaceImpl(const OdGePointOnSurfaceImpl&) = default;
  OdGePointOnSurfaceImpl& operator=(const OdGePointOnSurfaceImpl&) = default;

  bool matchesKind(OdUInt32 kind) const override;
  OdUInt32 entityKind() const override;
  bool isEqualTo(const OdGeEntity3dImpl* other, const OdGeTolerance& tol = geDefaultTolerance) const override;
  // Gives the position to code that knows just the base point type; it goes through point() and so
  // needs a surface too.
  OdGePoint3d& point3d(OdGePoint3d& result) const override;

  virtual const OdGeSurface* surface() const;
  virtual OdGeFlatPoint surfaceParameter() const;
  // Replaces both surface and parameter, while the overload with one argument keeps the surface.
  virtual OdGePoint3d point(const OdGeSurface& surface, const OdGeFlatPoint& param);
  virtual OdGePoint3d point(const OdGeFlatPoint& param);
  // Reports 254 without a surface; the answer is then the origin.
  virtual OdGePoint3d point() const;
  virtual OdGeVector3d normal() const;
  virtual OdGeVector3d uDeriv(int order) const;
  virtual OdGeVector3d vDeriv(int order) const;
  virtual OdGeVector3d mixedPartial() const;
  virtual OdGeVector3d tangentVector(const OdGeFlatVector& vector) const;
  virtual OdGeFlatVector inverseTangentVector(const OdGeVector3d& vector) const;
  virtual OdGePointOnSurfaceImpl& setSurface(const OdGeSurface* surface);
  virtual OdGePointOnSurfaceImpl& setParameter(const OdGeFlatPoint& param);

 private:
  // Null until a surface is set. Copies share the pointer.
  const OdGeSurface* m_surface = nullptr;
  OdGeFlatPoint m_parameter;
};
