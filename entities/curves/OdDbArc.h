#pragma once
// A circular arc: the circle's data and a start and end angle about the normal, counter-clockwise.

#include "database/object/OdDbClassGlue.h"
#include "database/entity/OdDbCurve.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"

class OdDbArc;
using OdDbArcPtr = OdSmartPtr<OdDbArc>;

class OdDbArc : public OdDbCurve {
 public:
  ODDB_DECLARE_MEMBERS(OdDbArc);

  // Through the registered class (OdError 254 when it is not registered).
  static OdDbArcPtr createObject();

  OdGePoint3d fetchCenter() const;
  void assignCenter(const OdGePoint3d& center);
  double fetchRadius() const;
  // Any value is stored.
  void assignRadius(double radius);
  double fetchThickness() const;
  void assignThickness(double thickness);
  OdGeVector3d fetchNormal() const;
  // OdError 5 for a vector of length not above 1e-10; stored unit length.
  void assign2dNormal(const OdGeVector3d& normal);
  double fetchStartAngle() const;
  double fetchEndAngle() const;
  // Angles are brought into [0, 2pi).
  void assignStartAngle(double angle);
  void assignEndAngle(double angle);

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
  // A matrix that does not keep the curve round gives an ellipse with the curve's common data.
  OdResult transformedCopyDefault(const OdGeMatrix3d& xform, OdDbEntityPtr& copy) const override;

  // Curve queries; the parameter is the angle.
  bool isClosedCurve() const override;
  OdResult fetchStartParam(double& param) const override;
  OdResult fetchEndParam(double& param) const override;
  OdResult pointForParam(double param, OdGePoint3d& point) const override;

 protected:
  ~OdDbArc() override = default;
};
