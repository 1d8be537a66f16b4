#pragma once
// A named annotation scale of the drawing's scale list ("ACAD_SCALELIST"): how many drawing units
// one paper unit stands for ("1:50" is one paper unit for fifty drawing units).

#include "database/object/OdDbClassGlue.h"
#include "database/object/OdDbObject.h"
#include "runtime/strings/OdString.h"

class OdDbScale;
using OdDbScalePtr = OdSmartPtr<OdDbScale>;

class OdDbScale : public OdDbObject {
 public:
  // Registered as "AcDbScale" ("SCALE").
  ODDB_DECLARE_MEMBERS(OdDbScale);
  static void rxInit();
  static void rxUninit();
  // A new scale through the registered class: OdError 254 when it is not registered,
  // OdError_NotThatKindOfClass when the class makes something else.
  static OdDbScalePtr newInstance();

  OdString scaleName() const;
  void setScaleName(const OdString& name);
  // Units not greater than 0 are refused with OdError 5 and change nothing (a NaN is kept).
  double paperUnits() const;
  void setPaperUnits(double units);
  double drawingUnits() const;
  void setDrawingUnits(double units);
  // Paper units / drawing units; 0.0 while the drawing units are within 1e-10 of zero.
  double scaleFactor() const;
  bool isUnitScale() const;
  void setIsUnitScale(bool unitScale);
  // Set only by a DWG record whose leading value is 1; never written.
  bool isTemporary() const;

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  // Joins a scale list (a dictionary; OdError 187 otherwise) under a name free there: a scale of the
  // same name and units already in the list takes the copy's place; a name taken by other units
  // is followed by (2), (3) ...; a scale new to the list, or one with other units while a
  // reference is brought in, is marked "_XREF".
  void attachToOwnerAfterCopy(OdDbIdMapPair& idPair, OdDbObject* owner, OdDbIdMapping& idMap) override;

 protected:
  ~OdDbScale() override = default;
};

// The same as OdDbScale::newInstance.
OdDbScalePtr createScaleObject();
