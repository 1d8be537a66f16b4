/*
 * Declares a dimension entity described by an arc: accessors for its points, arc parameters and
 * leader, with overrides of the four DWG and DXF field methods. Callers get an object from
 * createObject, while newPairedObject returns the general object pointer that a class factory has
 * to give.
 */
#pragma once
// Arc length dimension ("ARC_DIMENSION").

#include "database/object/OdDbClassGlue.h"
#include "dimension/OdDbDimension.h"

class OdDbArcDimension : public OdDbDimension {
 public:
  ODRX_DECLARE_MEMBERS(OdDbArcDimension);
  explicit OdDbArcDimension(OdDbObjectImpl* impl);

  // Through the registered class (OdError 254 when it is not registered).
  static OdSmartPtr<OdDbArcDimension> createObject();

  static OdRxObjectPtr newPairedObject();
  OdGePoint3d fetchDimensionArcPoint() const;
  void assignDimensionArcPoint(const OdGePoint3d& point);
  OdGePoint3d fetchFirstExtensionPoint() const;
  void assignFirstExtensionPoint(const OdGePoint3d& point);
  OdGePoint3d fetchSecondExtensionPoint() const;
  void assignSecondExtensionPoint(const OdGePoint3d& point);
  OdGePoint3d fetchArcCenter() const;
  void assignArcCenter(const OdGePoint3d& point);
  bool isPartialArc() const;
  void assignPartialArc(bool partial);
  double fetchArcStartParameter() const;
  void assignArcStartParameter(double value);
  double fetchArcEndParameter() const;
  void assignArcEndParameter(double value);
  bool hasLeaderFlag() const;
  void assignLeaderFlag(bool on);
  // The leader points have assign methods only; this class declares no getters for them.
  void assignFirstLeaderPoint(const OdGePoint3d& point);
  void assignSecondLeaderPoint(const OdGePoint3d& point);
  // DIMARCSYM as it applies.
  OdInt16 fetchArcSymbolType() const;

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  // Protected, so outside code can neither delete a dimension directly nor put one on the stack;
  // its life ends through the reference count that OdSmartPtr keeps.
  ~OdDbArcDimension() override = default;
};

using OdDbArcDimensionPtr = OdSmartPtr<OdDbArcDimension>;
