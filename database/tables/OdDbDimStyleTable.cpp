/*
 * Implements the dimension style table on top of the general symbol table, adding a class check
 * for its records and a second list of record ids. Adding a record puts its id in the list after
 * the base table has accepted it. Both readers let the base class go first and stop on its
 * failure, then rebuild the list from what the file holds for it. That part exists from file
 * version AC1500 on.
 */
#include "database/tables/OdDbDimStyleTable.h"

#include "database/tables/OdDbDimStyleTableImpl.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "runtime/errors/OdError.h"

ODDB_DEFINE_MEMBERS(OdDbDimStyleTable, OdDbDimStyleTableImpl, OdDbSymbolTable, OdDbSymbolTable)

namespace {
// The second list is filed from this file version on.
constexpr int kSecondListVersion = OdDb::kDwgVersionAC1500;
}  // namespace

OdDbDimStyleTablePtr OdDbDimStyleTable::newInstance() {
  // There is no descriptor until the class is registered, and so nothing to create from.
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbDimStyleTablePtr::cast(desc()->createInstance());
}

OdDbDimStyleTableImpl::OdDbDimStyleTableImpl() = default;
OdDbDimStyleTableImpl::~OdDbDimStyleTableImpl() = default;

OdDbDimStyleTableImpl* OdDbDimStyleTableImpl::getImpl(const OdDbDimStyleTable* table) {
  return static_cast<OdDbDimStyleTableImpl*>(OdDbObjectImpl::getImpl(table));
}

// Derived record classes are accepted too; a null class, or an unregistered record class, is
// refused.
bool OdDbDimStyleTableImpl::acceptsRecordClass(const OdRxClass* recordClass) const {
  const OdRxClass* base = OdDbDimStyleTableRecord::desc();
  return recordClass && base && recordClass->isDerivedFromClass(base);
}

OdString OdDbDimStyleTableImpl::tableDxfName() const { return OdString(OD_T("DIMSTYLE")); }

OdDbObjectId OdDbDimStyleTable::addRecord(OdDbSymbolTableRecord* record) {
  const OdRxClass* recordClass = record ? record->classDescriptor() : nullptr;
  // The check comes before the base call, so a record of the wrong class enters neither the index
  // nor the list. A null record passes through to the base class.
  if (record && !(recordClass && OdDbDimStyleTableRecord::desc() &&
                  recordClass->isDerivedFromClass(OdDbDimStyleTableRecord::desc())))
    throw OdError_NotThatKindOfClass(record->classDescriptor(), OdDbDimStyleTableRecord::desc());
  // The base call goes first: if it raises, the second list is unchanged.
  const OdDbObjectId id = OdDbSymbolTable::addRecord(record);
  OdDbDimStyleTableImpl::getImpl(this)->m_secondIds.append(id);
  return id;
}

// DWG.

void OdDbDimStyleTable::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbSymbolTable::writeDwgFields(filer);
  if (filerVersionFor(filer) >= kSecondListVersion) filer->writeUInt8(0);
}

OdResult OdDbDimStyleTable::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  const OdResult status = OdDbSymbolTable::readDwgFields(filer);
  if (status != eOk) return status;
  OdArray<OdDbObjectId>& ids = OdDbDimStyleTableImpl::getImpl(this)->m_secondIds;
  // Cleared before the version test, so a table read from an older file ends with an empty list
  // rather than the previous ids.
  ids.clear();
  if (filerVersionFor(filer) >= kSecondListVersion) {
    // The count is a single byte, so at most 255 ids follow.
    const OdUInt8 count = filer->readUInt8();
    ids.resize(count);
    for (OdUInt32 i = 0; i < count; ++i) ids[i] = filer->readHardPointerRef();
  }
  return eOk;
}

// DXF.

void OdDbDimStyleTable::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbSymbolTable::writeDxfFields(filer);
  if (filerVersionFor(filer) >= kSecondListVersion) filer->writeString(100, OdString(OD_T("AcDbDimStyleTable")));
}

OdResult OdDbDimStyleTable::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbSymbolTable::readDxfFields(filer);
  if (status != eOk) return status;
  // Without the marker the section has no part for this class, and the list stays as it is.
  if (!filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDbDimStyleTable")))) return eOk;
  requireWritable();
  OdArray<OdDbObjectId>& ids = OdDbDimStyleTableImpl::getImpl(this)->m_secondIds;
  OdUInt32 next = 0;
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 71: {
        // A negative count from the file means no entries.
        const OdInt16 count = filer->readInt16();
        ids.resize(count > 0 ? static_cast<OdUInt32>(count) : 0u);
        break;
      }
      case 340:
        // The ids are placed by their own counter, not by the announced count. After a count of 2,
        // a third id finds the counter at 2 and grows the list to 3.
        if (next >= ids.length()) ids.resize(next + 1);
        ids[next++] = filer->readObjectId();
        break;
      default: break;
    }
  }
  return eOk;
}
