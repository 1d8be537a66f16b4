#pragma once
// A single point with thickness, normal and an x-axis angle that turns its display symbol.

#include "database/object/OdDbClassGlue.h"
#include "database/entity/OdDbEntity.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"

class OdDbPoint;
using OdDbPointPtr = OdSmartPtr<OdDbPoint>;

class OdDbPoint : public OdDbEntity {
 public:
  ODDB_DECLARE_MEMBERS(OdDbPoint);

  static OdDbPointPtr createObject();

  OdGePoint3d fetchPosition() const;
  void assignPosition(const OdGePoint3d& position);
  double fetchXAxisAngle() const;
  void assignXAxisAngle(double angle);
  double fetchThickness() const;
  void assignThickness(double thickness);
  OdGeVector3d fetchNormal() const;
  // OdError 5 for a vector of length not above 1e-10; stored unit length.
  void assign2dNormal(const OdGeVector3d& normal);

  // A point on the "Defpoints" layer draws on layer "0".
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override;
  // The symbol chosen by PDMODE; modes above 1 ask for viewport drawing in standard display.
  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  // The symbol at the size PDSIZE gives in the viewport.
  void produceViewportGeometryImpl(OdGiViewportDraw* viewportDraw) const override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  OdResult readDxfFieldsR12(OdDbDxfFiler* filer) override;
  void writeDxfFieldsR12(OdDbDxfFiler* filer) const override;
  bool liesInPlane() const override;
  OdResult planeOf(OdGePlane& plane, OdInt32& planarity) const override;
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;

 protected:
  ~OdDbPoint() override = default;
};
