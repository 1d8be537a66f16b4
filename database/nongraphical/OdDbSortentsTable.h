#pragma once
// The draw order of one block's entities. Every entity is drawn at its sort handle, by default its
// own handle; the table keeps the sort handles of the entities that were moved and produces the
// full order on demand. It sits in the block's extension dictionary under "ACAD_SORTENTS".

#include "database/object/OdDbObject.h"
#include "runtime/containers/OdArray.h"

class OdDbSortentsTable;
using OdDbSortentsTablePtr = OdSmartPtr<OdDbSortentsTable>;

class OdDbSortentsTable : public OdDbObject {
 public:
  // Registered at module start as "AcDbSortentsTable".
  ODRX_DECLARE_MEMBERS(OdDbSortentsTable);

  explicit OdDbSortentsTable(OdDbObjectImpl* impl);
  static OdRxObjectPtr newPairedObject();
  // A new table through the registered class: OdError 254 when it is not registered.
  static OdDbSortentsTablePtr newInstance();

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

  // The block whose entities are ordered; found through the owning dictionary when not yet known.
  OdDbObjectId owningBlockId() const;
  // The block's entities that are not erased, in draw order.
  void collectDrawOrder(OdArray<OdDbObjectId>& ids) const;
  // Sorts the ids in place into draw order.
  void arrangeIdsByDrawOrder(OdArray<OdDbObjectId>& ids) const;
  // The given entities take the draw positions they hold among themselves in the order of the
  // array; no other entity moves. OdError 26 when an id is not an entity of the block (nothing
  // changes then). A repeated id counts at its first place only.
  void reassignDrawSlots(const OdArray<OdDbObjectId>& ids);

 protected:
  ~OdDbSortentsTable() override = default;
};
