#pragma once
// One numbered shape of a compiled shape file (the font of a text style record), placed at a
// position in the plane of its normal with size, rotation, width factor and slant. The shape's name
// is taken from the font and only cached.

#include "database/entity/OdDbEntity.h"
#include "database/object/OdDbClassGlue.h"
#include "geometry/math/OdGePoint3d.h"

class OdDbShape;
using OdDbShapePtr = OdSmartPtr<OdDbShape>;

class OdDbShape : public OdDbEntity {
 public:
  ODDB_DECLARE_MEMBERS(OdDbShape);

  static OdDbShapePtr createObject();

  // In the coordinate system of the normal.
  OdGePoint3d fetchPosition() const;
  void assignPosition(const OdGePoint3d& position);
  OdGePoint3d worldPosition() const;
  double fetchSize() const;
  void assignSize(double size);
  double fetchRotation() const;
  void assignRotation(double rotation);
  double fetchWidthFactor() const;
  void assignWidthFactor(double factor);
  double fetchOblique() const;
  void assignOblique(double angle);
  OdGeVector3d fetchNormal() const;
  void assignNormal(const OdGeVector3d& normal);
  OdInt16 shapeNumber() const;
  // Empties the cached name.
  void assignShapeNumber(OdInt16 number);
  OdDbObjectId styleId() const;
  void assignStyleId(const OdDbObjectId& id);
  // The name of the number in the style's font, cached; empty when the font has none.
  OdString shapeName() const;
  // Looks the name up in the style's font, else in the text style table (which may change the
  // style); eRecordNotInTable when no font knows it.
  OdResult assignShapeName(const OdString& name);

  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  // A shape without a name is left out of DXF (warned) except for the bag filer.
  void writeDxf(OdDbDxfFiler* filer) const override;
  OdResult readDxfFieldsR12(OdDbDxfFiler* filer) override;
  void writeDxfFieldsR12(OdDbDxfFiler* filer) const override;
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;
  void entityCoordinateSystem(OdGeMatrix3d& xform) const override;
  OdResult planeOf(OdGePlane& plane, OdInt32& planarity) const override;
  // A missing style or shape number is reported; fixing erases the shape.
  void auditObject(OdDbAuditInfo* auditInfo) override;

 protected:
  ~OdDbShape() override = default;
};
