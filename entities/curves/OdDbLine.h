#pragma once
// A straight segment from a start point to an end point (world coordinates), with thickness and normal.

#include "database/object/OdDbClassGlue.h"
#include "database/entity/OdDbCurve.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"

class OdDbLine;
using OdDbLinePtr = OdSmartPtr<OdDbLine>;

class OdDbLine : public OdDbCurve {
 public:
  ODDB_DECLARE_MEMBERS(OdDbLine);

  // A new line through the registered class (OdError 254 when it is not registered).
  static OdDbLinePtr createObject();

  // The kind's own form of the query, as its callers name it; the base's form stays reachable through the base.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Woverloaded-virtual"
#endif
  OdGePoint3d fetchStartPoint() const;
  OdGePoint3d fetchEndPoint() const;
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
  void assignStartPoint(const OdGePoint3d& point);
  void assignEndPoint(const OdGePoint3d& point);
  double fetchThickness() const;
  void assignThickness(double thickness);
  OdGeVector3d fetchNormal() const;
  // OdError 5 for a vector of length not above 1e-10; stored unit length.
  void assign2dNormal(const OdGeVector3d& normal);

  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  OdResult readDxfFieldsR12(OdDbDxfFiler* filer) override;
  void writeDxfFieldsR12(OdDbDxfFiler* filer) const override;
  bool liesInPlane() const override;
  OdResult planeOf(OdGePlane& plane, OdInt32& planarity) const override;
  void entityCoordinateSystem(OdGeMatrix3d& xform) const override;
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;
  OdResult geometricExtents(OdGeExtents3d& extents) const override;

  // Curve queries; the parameter is the distance from the start.
  bool isClosedCurve() const override { return false; }
  bool isPeriodicCurve() const override { return false; }
  OdResult fetchStartParam(double& param) const override;
  OdResult fetchEndParam(double& param) const override;
  // 147 for a degenerate line; 5 (point still computed) outside [0, length].
  OdResult pointForParam(double param, OdGePoint3d& point) const override;
  // 147 for a degenerate line; 5 for a point off the segment.
  OdResult paramForPoint(const OdGePoint3d& point, double& param) const override;
  OdResult firstDerivativeForParam(double param, OdGeVector3d& derivative) const override;

 protected:
  ~OdDbLine() override = default;
};
