/*
 * Declares a dimension that holds two lines by their end points plus a point on the dimension arc,
 * with DWG, DXF and R12 DXF filing.
 */
#pragma once
// 2-line angular dimension: the angle between two lines.

#include "database/object/OdDbClassGlue.h"
#include "dimension/OdDbDimension.h"

class OdDb2LineAngularDimension : public OdDbDimension {
 public:
  ODDB_DECLARE_MEMBERS(OdDb2LineAngularDimension);

  // Through the registered class (OdError 254 when it is not registered).
  static OdSmartPtr<OdDb2LineAngularDimension> createObject();

  // The arc point can belong to the context data of the current scale, so both accessors go
  // through it; the line points are read and set on the object alone.
  OdGePoint3d fetchDimensionArcPoint() const;
  void assignDimensionArcPoint(const OdGePoint3d& point);
  OdGePoint3d fetchFirstLineStart() const;
  void assignFirstLineStart(const OdGePoint3d& point);
  OdGePoint3d fetchFirstLineEnd() const;
  void assignFirstLineEnd(const OdGePoint3d& point);
  OdGePoint3d fetchSecondLineStart() const;
  void assignSecondLineStart(const OdGePoint3d& point);
  // Kept in the inherited definition point, which is why the arc point needs a field of its own.
  OdGePoint3d fetchSecondLineEnd() const;
  void assignSecondLineEnd(const OdGePoint3d& point);
  bool showsExtensionArc() const;

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  OdResult readDxfFieldsR12(OdDbDxfFiler* filer) override;
  void writeDxfFieldsR12(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDb2LineAngularDimension() override = default;
};

using OdDb2LineAngularDimensionPtr = OdSmartPtr<OdDb2LineAngularDimension>;
