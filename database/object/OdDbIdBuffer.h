#pragma once
// A database object that holds nothing but a list of object ids, filed as soft pointers.

#include "database/object/OdDbIdBufferIterator.h"
#include "database/object/OdDbObject.h"
#include "runtime/containers/OdArray.h"

class OdDbIdBuffer;
using OdDbIdBufferPtr = OdSmartPtr<OdDbIdBuffer>;

class OdDbIdBuffer : public OdDbObject {
 public:
  // Registered at module start as "AcDbIdBuffer".
  ODRX_DECLARE_MEMBERS(OdDbIdBuffer);

  explicit OdDbIdBuffer(OdDbObjectImpl* impl);
  static OdRxObjectPtr newPairedObject();
  // A new buffer through the registered class: OdError 254 when it is not registered.
  static OdDbIdBufferPtr newInstance();

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

  // Read check; a new iterator at the first id.
  OdDbIdBufferIteratorPtr makeIterator() const;
  // Write check; appends (duplicates and null ids are kept).
  void addId(const OdDbObjectId& id);
  // Read check; the ids in stored order.
  OdArray<OdDbObjectId> ids() const;

 protected:
  ~OdDbIdBuffer() override = default;
};
