#pragma once
// A named view: the view, optionally with a UCS associated with it. Record flag bit 0 makes it a
// paper-space view.

#include "database/tables/OdDbAbstractViewTableRecord.h"
#include "database/object/OdDbClassGlue.h"

class OdDbViewTableRecord;
class OdDbAnnotationScale;
class OdDbDatabase;
class OdDbScale;
class OdDbXrecord;
using OdDbViewTableRecordPtr = OdSmartPtr<OdDbViewTableRecord>;

class OdDbViewTableRecord : public OdDbAbstractViewTableRecord {
 public:
  ODDB_DECLARE_MEMBERS(OdDbViewTableRecord);

  // A new record through the registered class: OdError 254 when it is not registered.
  static OdDbViewTableRecordPtr newInstance();

  void identitySwapHook(const OdDbObjectId& otherId, bool swapXData, bool swapExtDict) override;
  void beforeCloseHook() override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  OdResult readDxfFieldsR12(OdDbDxfFiler* filer) override;
  void writeDxfFieldsR12(OdDbDxfFiler* filer) const override;

  bool isPaperspaceView() const;
  void setIsPaperspaceView(bool paperSpace);
  bool isUcsAssociated() const;
  // The UCS values stay.
  void disassociateUcs();
  bool isCameraPlottable() const;
  void setCameraPlottable(bool plottable);
  OdDbObjectId fetchLiveSectionId() const;
  void setLiveSectionId(const OdDbObjectId& id);
  OdDbObjectId fetchCameraId() const;
  void setCameraId(const OdDbObjectId& id);

  static OdDbViewTableRecordPtr tryCast(const OdRxObject* object);

 protected:
  ~OdDbViewTableRecord() override = default;
};

// The object's "ADSK_XREC_VTRVIEWINFO" xrecord; with create, made when missing (with the
// extension dictionary) and, while empty, given four false booleans 290, 292, 293 and 294.
OdSmartPtr<OdDbXrecord> viewInfoXrecord(OdDbObject* object, bool create);
// The id of the first 330 item before any 293 item of that xrecord; null without it.
OdDbObjectId viewInfoObjectId(OdDbObject* object);

// The annotation scale an object's xrecord of that name names (its last 340 item, which must be a
// scale object: OdError_NotThatKindOfClass otherwise), taken from the database's annotation scales.
// Without one: the scale of the name of firstFlaggedScale, or "1:1"; failing that the collection's
// current scale for the object, else its first. Null without the collection.
OdSmartPtr<OdDbAnnotationScale> annotationScaleFromXrecord(OdDbObject* object, const OdString& xrecordName);
// The first scale object of "ACAD_SCALELIST" that is flagged as the unit scale (DXF 290); null for none.
OdSmartPtr<OdDbScale> firstFlaggedScale(OdDbDatabase* database);
