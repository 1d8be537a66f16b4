/*
 * Declares the jogged radial dimension, which adds an override centre and a jog point to the
 * centre and chord point. Unlike the plain radial class, it declares its constructor and its
 * pairing factory itself.
 */
#pragma once
// Large radial (jogged) dimension ("LARGE_RADIAL_DIMENSION").

#include "database/object/OdDbClassGlue.h"
#include "dimension/OdDbDimension.h"

class OdDbRadialDimensionLarge : public OdDbDimension {
 public:
  ODRX_DECLARE_MEMBERS(OdDbRadialDimensionLarge);
  explicit OdDbRadialDimensionLarge(OdDbObjectImpl* impl);

  // Through the registered class (OdError 254 when it is not registered).
  static OdSmartPtr<OdDbRadialDimensionLarge> createObject();

  // The class registration takes this function as its factory, so its signature has to stay as the
  // registration macro expects.
  static OdRxObjectPtr newPairedObject();
  OdGePoint3d fetchCenterPoint() const;
  void assignCenterPoint(const OdGePoint3d& point);
  OdGePoint3d fetchChordPoint() const;
  void assignChordPoint(const OdGePoint3d& point);
  OdGePoint3d fetchOverrideCenter() const;
  void assignOverrideCenter(const OdGePoint3d& point);
  OdGePoint3d fetchJogPoint() const;
  void assignJogPoint(const OdGePoint3d& point);
  // DIMJOGANG as it applies.
  double fetchJogAngle() const;
  bool showsExtensionArc() const;
  double fetchExtensionArcStartAngle() const;
  double fetchExtensionArcEndAngle() const;

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  // Const, yet it sets the implementation's definition point to the centre before writing;
  // writeDxfFields does the same.
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbRadialDimensionLarge() override = default;
};

using OdDbRadialDimensionLargePtr = OdSmartPtr<OdDbRadialDimensionLarge>;
