#pragma once
// A dimension style: one complete set of the dimension variables under a name. The variables live in
// the implementation (OdDbDimStyleTableRecordImpl.h).

#include "database/header/OdDimVarAccess.h"
#include "database/object/OdDbClassGlue.h"
#include "database/tables/OdDbSymbolTableRecord.h"

class OdDbDimStyleTableRecord;
using OdDbDimStyleTableRecordPtr = OdSmartPtr<OdDbDimStyleTableRecord>;

class OdDbDimStyleTableRecord : public OdDbSymbolTableRecord {
 public:
  ODDB_DECLARE_MEMBERS(OdDbDimStyleTableRecord);

  // A new record through the registered class: OdError 254 when it is not registered.
  static OdDbDimStyleTableRecordPtr newInstance();
  // The record interface of an object; null for another class.
  static OdDbDimStyleTableRecordPtr tryCast(const OdRxObject* object);

  // Overrides, in slot order.
  // The drawing's current style refuses to be erased (116).
  OdResult eraseRequestHook(bool erasing) override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  OdResult readDxfFieldsR12(OdDbDxfFiler* filer) override;
  void writeDxfFieldsR12(OdDbDxfFiler* filer) const override;

  // With DIMSAH set, end 0 gives DIMBLK1 and end 1 DIMBLK2; DIMBLK otherwise, and for a null
  // separate block or another end.
  OdDbObjectId arrowBlockForEnd(int end) const;

  // One getter (after the read check) and one setter per dimension variable, in table order:
  // fetchDimadec, assignDimadec, ... A setter checks the value as the variable's override setter
  // does (not while undo replays the record), then makes the write check; every call counts as a
  // change of the style. Booleans are stored as 0 or 1.
#define ODDB_DIMSTYLE_DECLARE_ACCESSORS(id, name, code, kind) \
  OdDimFetch##kind fetch##name() const;                       \
  void assign##name(OdDbHvArg##kind value);
  ODDB_DIMENSION_GROUP_CODES(ODDB_DIMSTYLE_DECLARE_ACCESSORS)
#undef ODDB_DIMSTYLE_DECLARE_ACCESSORS

  // The jog height factor kept in the record's extended data; 1.5 when absent or zero.
  double fetchJogHeightFactor() const;

 protected:
  ~OdDbDimStyleTableRecord() override = default;
};

// Whether the object is a dimension style changed since it stopped being new.
bool dimStyleModifiedFlagOf(const OdDbObject* object);
