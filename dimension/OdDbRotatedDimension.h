/*
 * Declares a dimension entity with accessors for two extension points, a dimension line point, a
 * jog and an angle, and with overrides that carry its fields through DWG, DXF and R12 DXF filers.
 */
#pragma once
// Rotated dimension: the dimension line has a stored direction in the dimension plane.

#include "database/object/OdDbClassGlue.h"
#include "dimension/OdDbDimension.h"

class OdDbRotatedDimension : public OdDbDimension {
 public:
  ODDB_DECLARE_MEMBERS(OdDbRotatedDimension);

  // Through the registered class (OdError 254 when it is not registered).
  static OdSmartPtr<OdDbRotatedDimension> createObject();

  OdGePoint3d fetchFirstExtensionPoint() const;
  void assignFirstExtensionPoint(const OdGePoint3d& point);
  OdGePoint3d fetchSecondExtensionPoint() const;
  void assignSecondExtensionPoint(const OdGePoint3d& point);
  OdGePoint3d fetchDimensionLinePoint() const;
  void assignDimensionLinePoint(const OdGePoint3d& point);
  double fetchJogHeightFactor() const;
  void assignJogPosition(const OdGePoint3d& point);
  bool hasJogSymbol() const;
  OdGePoint3d fetchJogPosition() const;
  double fetchRotationAngle() const;
  void assignRotationAngle(double angle);

  // The readers return an OdResult; the const writers return nothing.
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  OdResult readDxfFieldsR12(OdDbDxfFiler* filer) override;
  void writeDxfFieldsR12(OdDbDxfFiler* filer) const override;

 protected:
  // Protected, so outside code can neither delete an instance directly nor place one on the stack;
  // createObject hands it out through OdSmartPtr instead.
  ~OdDbRotatedDimension() override = default;
};

using OdDbRotatedDimensionPtr = OdSmartPtr<OdDbRotatedDimension>;
