#pragma once
// The one drawing-wide object under "ACAD_IMAGE_VARS" of the named objects dictionary that holds the
// image frame, image quality and units settings of all raster images.

#include "database/object/OdDbObject.h"

class OdDbRasterVariables;
using OdDbRasterVariablesPtr = OdSmartPtr<OdDbRasterVariables>;

class OdDbRasterVariables : public OdDbObject {
 public:
  // Registered as "AcDbRasterVariables" ("RASTERVARIABLES", application "ISM").
  ODRX_DECLARE_MEMBERS(OdDbRasterVariables);

  explicit OdDbRasterVariables(OdDbObjectImpl* impl);
  static OdRxObjectPtr newPairedObject();
  // A new object through the registered class: OdError 254 when it is not registered.
  static OdDbRasterVariablesPtr newInstance();
  // The drawing's object opened in the mode, made (with units from INSUNITS) when the dictionary has
  // none; null without a database or when the entry does not open. An entry or dictionary of
  // another class throws OdError_NotThatKindOfClass.
  static OdDbRasterVariablesPtr openForDatabase(OdDbDatabase* database, OdDb::OpenMode mode);

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

  // Own virtual operations, in their fixed order.
  virtual OdInt32 fetchImageFrame() const;
  // -1 throws OdError 5 before anything else; other values are kept unchecked.
  virtual void assignImageFrame(OdInt32 frame);
  virtual OdInt32 fetchImageQuality() const;
  virtual void assignImageQuality(OdInt32 quality);
  virtual OdInt32 fetchUnits() const;
  virtual void assignUnits(OdInt32 units);

  OdInt32 fetchClassVersion() const;

 protected:
  ~OdDbRasterVariables() override = default;
};

// The raster units code of an INSUNITS value.
OdInt32 rasterUnitsForInsertionUnits(OdInt32 insertionUnits);
