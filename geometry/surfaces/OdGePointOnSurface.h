/*
 * Forwards to an OdGePointOnSurfaceImpl reached through posImpl(); the surface must stay alive
 * while the point refers to it, because its address is kept and not a copy.
 */
#pragma once
// Public handle of a point on a surface.

#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/curves/OdGePointEnt3d.h"

class OdGeSurface;
class OdGePointOnSurfaceImpl;

class OdGePointOnSurface : public OdGePointEnt3d {
 public:
  OdGePointOnSurface();
  OdGePointOnSurface(const OdGePointOnSurface& other);
  OdGePointOnSurface& operator=(const OdGePointOnSurface& other) = default;

  const OdGeSurface* surface() const;
  OdGeFlatPoint surfaceParameter() const;
  OdGePoint3d point() const;
  // Not const, because param is stored as the new parameter before the surface is evaluated.
  OdGePoint3d point(const OdGeFlatPoint& param);
  OdGePoint3d point(const OdGeSurface& surface, const OdGeFlatPoint& param);
  OdGePointOnSurface& setSurface(const OdGeSurface& surface);
  OdGePointOnSurface& setParameter(const OdGeFlatPoint& param);

  OdGePointOnSurfaceImpl* posImpl() const;
};
