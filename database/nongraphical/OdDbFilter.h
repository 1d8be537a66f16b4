#pragma once
// The abstract filter object kept under "ACAD_FILTER" in a block reference's extension
// dictionary; its DXF groups start with the subclass marker "AcDbFilter".

#include "database/object/OdDbObject.h"
#include "database/object/OdDbObjectImpl.h"

class OdDbFilter : public OdDbObject {
 public:
  // Registered as the abstract class "AcDbFilter" (rxInit: OdError 312 when already registered;
  // rxUninit: 254 when not).
  ODRX_DECLARE_MEMBERS(OdDbFilter);

  explicit OdDbFilter(OdDbObjectImpl* impl);

  // The class of the index objects that serve this kind of filter; null while it is not registered.
  virtual OdRxClass* matchingIndexKind() const = 0;

  // The object groups, then the subclass marker "AcDbFilter".
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbFilter() override = default;
};

using OdDbFilterPtr = OdSmartPtr<OdDbFilter>;

// The implementation base of the filters: nothing beyond the object part.
class OdDbFilterImpl : public OdDbObjectImpl {
 public:
  OdDbFilterImpl() = default;

 protected:
  ~OdDbFilterImpl() override = default;
};
