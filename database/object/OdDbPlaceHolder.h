#pragma once
// An object without data of its own that stands as a dictionary entry.

#include "database/object/OdDbClassGlue.h"
#include "database/object/OdDbObject.h"

class OdDbPlaceHolder;
using OdDbPlaceHolderPtr = OdSmartPtr<OdDbPlaceHolder>;

class OdDbPlaceHolder : public OdDbObject {
  ODDB_DECLARE_MEMBERS(OdDbPlaceHolder);

 public:
  // A new placeholder through the registered class: OdError 254 when it is not registered.
  static OdDbPlaceHolderPtr newInstance();

  // Files of AC1014 and older carry an empty subclass part; newer ones carry nothing.
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
};
