/*
 * Files a registered application name to DWG and reads it from DWG and DXF, and guards the
 * database's "ACAD" record against erasing. The DWG and newer DXF readers let the base class go
 * first and stop on its error; the R12 reader takes the groups itself. All of them store into the
 * shared implementation object, where the name and flags belong to the record base.
 */
#include "database/tables/OdDbRegAppTableRecord.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/tables/OdDbRegAppTableRecordImpl.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "runtime/errors/OdError.h"

ODDB_DEFINE_MEMBERS(OdDbRegAppTableRecord, OdDbRegAppTableRecordImpl, OdDbSymbolTableRecord, OdDbSymbolTableRecord)

using RegAppImpl = OdDbRegAppTableRecordImpl;

namespace {

// Whether the record is the database's "ACAD" application: the cached id while it is live, else
// the record named "ACAD" of the database's registered application table.
bool isDatabaseAcadRegApp(const OdDbRegAppTableRecord* record, const RegAppImpl* impl) {
  // A record without a database or an id is not resident, so it can be erased whatever its name.
  OdDbDatabase* db = impl->m_pDatabase;
  if (!db || impl->m_id.isNull()) return false;
  const OdDbObjectId cached = db->impl()->m_acadRegAppId;
  // A live cached id decides alone: another record that happens to be named "ACAD" is not
  // protected. Only when the cached one is erased or missing do owner and name count, and then
  // "acad" matches too.
  if (!cached.isErasedOrMissing()) return cached == impl->m_id;
  return record->recordedOwnerId() == db->idOfRegAppTable() &&
         impl->nameValue().compareIgnoringCase(OdString(OD_T("ACAD"))) == 0;
}

// Keeps the low byte of group 70: 321 (0x141) is stored as 65 (0x41).
void storeFlags(RegAppImpl* impl, OdInt16 value) { impl->setFlagsValue(static_cast<OdUInt8>(value & 0xFF)); }

}  // namespace

OdDbRegAppTableRecordPtr OdDbRegAppTableRecord::newInstance() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbRegAppTableRecordPtr::cast(desc()->createInstance());
}

RegAppImpl::OdDbRegAppTableRecordImpl() = default;
RegAppImpl::~OdDbRegAppTableRecordImpl() = default;

RegAppImpl* RegAppImpl::getImpl(const OdDbRegAppTableRecord* record) {
  return static_cast<RegAppImpl*>(OdDbObjectImpl::getImpl(record));
}

bool RegAppImpl::composeCloneName(int, int, const OdString&, int, const OdString&) { return false; }

OdResult OdDbRegAppTableRecord::eraseRequestHook(bool erasing) {
  // Only erasing is refused; a request to bring the record back goes straight to the base class.
  if (erasing && isDatabaseAcadRegApp(this, RegAppImpl::getImpl(this))) return eObjectCanTBeErased;
  return OdDbSymbolTableRecord::eraseRequestHook(erasing);
}

void OdDbRegAppTableRecord::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbSymbolTableRecord::writeDwgFields(filer);
  // The extra byte follows the base fields, and readDwgFields must take it at the same place or
  // everything after it is read shifted.
  filer->writeUInt8(RegAppImpl::getImpl(this)->m_extraValue);
}

OdResult OdDbRegAppTableRecord::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable(true, true);
  const OdResult status = OdDbSymbolTableRecord::readDwgFields(filer);
  if (status != eOk) return status;
  RegAppImpl::getImpl(this)->m_extraValue = filer->readUInt8();
  return eOk;
}

OdResult OdDbRegAppTableRecord::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable(true, true);
  const OdResult status = OdDbSymbolTableRecord::readDxfFields(filer);
  if (status != eOk) return status;
  // Without this marker the record keeps what the base class read, and that counts as success.
  if (!filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDbRegAppTableRecord")))) return eOk;
  RegAppImpl* impl = RegAppImpl::getImpl(this);
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 2: impl->storeName(filer->readString()); break;
      case 70: storeFlags(impl, filer->readInt16()); break;
      // Unknown groups are skipped, since the next call of nextGroupCode moves on.
      default: break;
    }
  }
  return eOk;
}

OdResult OdDbRegAppTableRecord::readDxfFieldsR12(OdDbDxfFiler* filer) {
  requireWritable(true, true);
  RegAppImpl* impl = RegAppImpl::getImpl(this);
  // R12 has no subclass markers, so the groups run to the next object. Stopping at the extended
  // data leaves it for the caller to read.
  while (!filer->atNextObjectStart() && !filer->atXdataStart()) {
    switch (filer->nextGroupCode()) {
      case 2: impl->storeName(filer->readString()); break;
      case 70: storeFlags(impl, filer->readInt16()); break;
      default: break;
    }
  }
  return eOk;
}
