#pragma once
// A text and a list of values (reals and object ids) kept for an outside application, reached
// only through the filers.

#include "database/object/OdDbObject.h"

class OdVLObject;
using OdVLObjectPtr = OdSmartPtr<OdVLObject>;

class OdVLObject : public OdDbObject {
 public:
  // Registered at module start as "vlo_VL".
  ODRX_DECLARE_MEMBERS(OdVLObject);

  explicit OdVLObject(OdDbObjectImpl* impl);
  static OdRxObjectPtr newPairedObject();
  // A new object through the registered class: OdError 254 when it is not registered.
  static OdVLObjectPtr newInstance();

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdVLObject() override = default;
};
