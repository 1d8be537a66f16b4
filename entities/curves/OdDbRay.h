#pragma once
// The ray (a half-infinite line from a base point along a direction) and the construction line
// (infinite both ways). The parameter of a point is its signed distance from the base point along
// the direction. Both are drawn as infinite primitives clipped by the pipeline; no extents.

#include "database/object/OdDbClassGlue.h"
#include "database/entity/OdDbCurve.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"

class OdDbRay;
class OdDbXline;
using OdDbRayPtr = OdSmartPtr<OdDbRay>;
using OdDbXlinePtr = OdSmartPtr<OdDbXline>;

// clang-format off
#define ODDB_RAY_OPERATIONS                                                                 \
  OdGePoint3d fetchBasePoint() const;                                                       \
  void assignBasePoint(const OdGePoint3d& point);                                           \
  OdGeVector3d fetchUnitDir() const;                                                        \
  /* OdError 5 for a vector not longer than 1e-10; stored unit length. */                   \
  void assignUnitDir(const OdGeVector3d& direction);                                        \
  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;                   \
  OdResult readDwgFields(OdDbDwgFiler* filer) override;                                     \
  void writeDwgFields(OdDbDwgFiler* filer) const override;                                  \
  OdResult readDxfFields(OdDbDxfFiler* filer) override;                                     \
  void writeDxfFields(OdDbDxfFiler* filer) const override;                                  \
  OdResult planeOf(OdGePlane& plane, OdInt32& planarity) const override;                    \
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;                       \
  OdResult geometricExtents(OdGeExtents3d& extents) const override;                         \
  OdResult fetchStartParam(double& param) const override;                                   \
  OdResult fetchEndParam(double& param) const override;                                     \
  OdResult fetchStartPoint(OdGePoint3d& point) const override;                              \
  OdResult fetchEndPoint(OdGePoint3d& point) const override;                                \
  OdResult pointForParam(double param, OdGePoint3d& point) const override;                  \
  OdResult paramForPoint(const OdGePoint3d& point, double& param) const override;           \
  OdResult distanceForParam(double param, double& distance) const override;                 \
  OdResult paramForDistance(double distance, double& param) const override;                 \
  OdResult firstDerivativeForParam(double param, OdGeVector3d& derivative) const override;  \
  OdResult secondDerivativeForParam(double param, OdGeVector3d& derivative) const override;
// clang-format on

class OdDbRay : public OdDbCurve {
 public:
  ODDB_DECLARE_MEMBERS(OdDbRay);
  static OdDbRayPtr createObject();
  ODDB_RAY_OPERATIONS

 protected:
  ~OdDbRay() override = default;
};

class OdDbXline : public OdDbCurve {
 public:
  ODDB_DECLARE_MEMBERS(OdDbXline);
  static OdDbXlinePtr createObject();
  ODDB_RAY_OPERATIONS

 protected:
  ~OdDbXline() override = default;
};

#undef ODDB_RAY_OPERATIONS
