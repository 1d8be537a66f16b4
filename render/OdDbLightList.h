#pragma once
// The list of a drawing's lights as handle and name pairs. It is kept and written back as read;
// nothing here fills or consults it. A save to a version that cannot hold it drops it from its
// dictionary.

#include "database/object/OdDbClassGlue.h"
#include "database/object/OdDbObject.h"
#include "database/object/OdObjectHandle.h"
#include "runtime/strings/OdString.h"

class OdDbLightList : public OdDbObject {
  ODDB_DECLARE_MEMBERS(OdDbLightList);

 public:
  static void rxInit();
  static void rxUninit();
  static OdSmartPtr<OdDbLightList> newInstance();

  OdInt32 classVersion() const;
  OdUInt32 lightCount() const;
  // OdError_InvalidIndex past the end.
  OdObjectHandle lightHandleAt(OdUInt32 index) const;
  OdString lightNameAt(OdUInt32 index) const;

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbLightList() override = default;
};
using OdDbLightListPtr = OdSmartPtr<OdDbLightList>;
