#pragma once
// Ordinate dimension: the X or Y distance of a feature from the origin (the definition point).

#include "database/object/OdDbClassGlue.h"
#include "dimension/OdDbDimension.h"

class OdDbOrdinateDimension : public OdDbDimension {
 public:
  ODDB_DECLARE_MEMBERS(OdDbOrdinateDimension);

  // Through the registered class (OdError 254 when it is not registered).
  static OdSmartPtr<OdDbOrdinateDimension> createObject();

  OdGePoint3d fetchOriginPoint() const;
  void assignOriginPoint(const OdGePoint3d& point);
  OdGePoint3d fetchLeaderEndPoint() const;
  void assignLeaderEndPoint(const OdGePoint3d& point);
  OdGePoint3d fetchFeaturePoint() const;
  void assignFeaturePoint(const OdGePoint3d& point);
  bool measuresAlongXAxis() const;
  void switchToXAxis();
  void switchToYAxis();

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  OdResult readDxfFieldsR12(OdDbDxfFiler* filer) override;
  void writeDxfFieldsR12(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbOrdinateDimension() override = default;
};

using OdDbOrdinateDimensionPtr = OdSmartPtr<OdDbOrdinateDimension>;
