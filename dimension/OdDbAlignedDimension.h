#pragma once
// Aligned dimension: the dimension line runs parallel to the line through the two extension line origins.

#include "database/object/OdDbClassGlue.h"
#include "dimension/OdDbDimension.h"

class OdDbAlignedDimension : public OdDbDimension {
 public:
  ODDB_DECLARE_MEMBERS(OdDbAlignedDimension);

  // Through the registered class (OdError 254 when it is not registered).
  static OdSmartPtr<OdDbAlignedDimension> createObject();

  OdGePoint3d fetchFirstExtensionPoint() const;
  void assignFirstExtensionPoint(const OdGePoint3d& point);
  OdGePoint3d fetchSecondExtensionPoint() const;
  void assignSecondExtensionPoint(const OdGePoint3d& point);
  // The definition point: of the current scale's data unless that is the default one.
  OdGePoint3d fetchDimensionLinePoint() const;
  void assignDimensionLinePoint(const OdGePoint3d& point);
  // The "ACAD_DSTYLE_DIMJAG" factor; the style's (1.5 without a style) when it has no size.
  double fetchJogHeightFactor() const;
  void assignJogPosition(const OdGePoint3d& point);
  bool hasJogSymbol() const;
  OdGePoint3d fetchJogPosition() const;

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  OdResult readDxfFieldsR12(OdDbDxfFiler* filer) override;
  void writeDxfFieldsR12(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbAlignedDimension() override = default;
};

using OdDbAlignedDimensionPtr = OdSmartPtr<OdDbAlignedDimension>;
