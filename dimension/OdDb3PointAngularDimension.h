/*
 * Declares a dimension held as a vertex, two leg points and a point on the dimension arc, with
 * DWG, DXF and R12 DXF filing.
 */
#pragma once
// 3-point angular dimension: the angle at the vertex between two points.

#include "database/object/OdDbClassGlue.h"
#include "dimension/OdDbDimension.h"

class OdDb3PointAngularDimension : public OdDbDimension {
 public:
  ODDB_DECLARE_MEMBERS(OdDb3PointAngularDimension);

  // Through the registered class (OdError 254 when it is not registered).
  static OdSmartPtr<OdDb3PointAngularDimension> createObject();

  // This is the inherited definition point, not a separate field, and access to it takes the
  // context data of the current scale into account.
  OdGePoint3d fetchDimensionArcPoint() const;
  void assignDimensionArcPoint(const OdGePoint3d& point);
  OdGePoint3d fetchFirstExtensionPoint() const;
  void assignFirstExtensionPoint(const OdGePoint3d& point);
  OdGePoint3d fetchSecondExtensionPoint() const;
  void assignSecondExtensionPoint(const OdGePoint3d& point);
  // The vertex of the angle; the 2-line kind keeps the start of its second line in the same stored
  // point.
  OdGePoint3d fetchCenterPoint() const;
  void assignCenterPoint(const OdGePoint3d& point);
  bool showsExtensionArc() const;

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  OdResult readDxfFieldsR12(OdDbDxfFiler* filer) override;
  void writeDxfFieldsR12(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDb3PointAngularDimension() override = default;
};

using OdDb3PointAngularDimensionPtr = OdSmartPtr<OdDb3PointAngularDimension>;
