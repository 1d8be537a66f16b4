#pragma once
// Radial dimension: the definition point is the centre of the measured curve.

#include "database/object/OdDbClassGlue.h"
#include "dimension/OdDbDimension.h"

class OdDbRadialDimension : public OdDbDimension {
 public:
  ODDB_DECLARE_MEMBERS(OdDbRadialDimension);

  // Through the registered class (OdError 254 when it is not registered).
  static OdSmartPtr<OdDbRadialDimension> createObject();

  // The chord point of the current scale's data when there is one (default or not).
  OdGePoint3d fetchChordPoint() const;
  void assignChordPoint(const OdGePoint3d& point);
  OdGePoint3d fetchCenterPoint() const;
  void assignCenterPoint(const OdGePoint3d& point);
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
  ~OdDbRadialDimension() override = default;
};

using OdDbRadialDimensionPtr = OdSmartPtr<OdDbRadialDimension>;
