#pragma once
// Diametric dimension: the chord point and the far chord point (the definition point).

#include "database/object/OdDbClassGlue.h"
#include "dimension/OdDbDimension.h"

class OdDbDiametricDimension : public OdDbDimension {
 public:
  ODDB_DECLARE_MEMBERS(OdDbDiametricDimension);

  // Through the registered class (OdError 254 when it is not registered).
  static OdSmartPtr<OdDbDiametricDimension> createObject();

  OdGePoint3d fetchChordPoint() const;
  void assignChordPoint(const OdGePoint3d& point);
  OdGePoint3d fetchFarChordPoint() const;
  void assignFarChordPoint(const OdGePoint3d& point);
  double fetchLeaderLength() const;
  void assignLeaderLength(double length);
  bool showsExtensionArc() const;
  double fetchExtensionArcStartAngle() const;
  double fetchExtensionArcEndAngle() const;

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  OdResult readDxfFieldsR12(OdDbDxfFiler* filer) override;
  void writeDxfFieldsR12(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbDiametricDimension() override = default;
};

using OdDbDiametricDimensionPtr = OdSmartPtr<OdDbDiametricDimension>;
