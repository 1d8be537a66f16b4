#include "database/xdata/OdXDataLookups.h"

#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/object/OdDbIdStub.h"
#include "database/tables/OdDbRegAppTableRecord.h"
#include "database/tables/OdDbSymbolTableRecordImpl.h"
#include "database/tables/OdDbSymbolTable.h"
#include "runtime/errors/OdError.h"

namespace {

// The record the id leads to, when it is of the class T; null for null, erased or missing ids and
// for records of other classes.
template <class T>
OdSmartPtr<T> recordOf(const OdDbObjectId& id) {
  if (id.isNull() || id.isErasedOrMissing()) return OdSmartPtr<T>();
  try {
    OdDbObjectPtr object = id.fetchObject(OdDb::kForRead);
    return OdSmartPtr<T>::cast(object.get());
  } catch (const OdError&) {
    return OdSmartPtr<T>();
  }
}

// The live record of that name in the table, null when there is none.
OdDbObjectId lookupInTable(const OdDbObjectId& tableId, const OdString& name) {
  if (tableId.isNull() || name.isEmpty()) return OdDbObjectId();
  try {
    OdDbObjectPtr object = tableId.fetchObject(OdDb::kForRead);
    OdSmartPtr<OdDbSymbolTable> table = OdSmartPtr<OdDbSymbolTable>::cast(object.get());
    if (table.isNull()) return OdDbObjectId();
    const OdDbObjectId id = table->lookupId(name);
    return id.isErasedOrMissing() ? OdDbObjectId() : id;
  } catch (const OdError&) {
    return OdDbObjectId();
  }
}

}  // namespace

// Blocks stay keyed by name unless the id is at hand: name-keyed blocks copy between databases.
bool OdXDataLookups::resolvesRegApps(OdDbDatabase*) { return false; }

OdString OdXDataLookups::regAppName(const OdDbObjectId& id) {
  // Asked for each entry an application's data is searched in: a record in memory is read where it
  // lies, without an open and close.
  if (const OdDbIdStub* stub = id.stub()) {
    if (!id.isErasedOrMissing()) {
      if (const OdDbObject* resident = stub->residentObjectForLook()) {
        const OdRxClass* cls = resident->classDescriptor();
        const OdRxClass* appClass = OdDbRegAppTableRecord::desc();
        if (cls && appClass && (cls == appClass || cls->isDerivedFromClass(appClass)))
          return OdDbSymbolTableRecordImpl::getImpl(static_cast<const OdDbRegAppTableRecord*>(resident))->nameValue();
      }
    }
  }
  OdSmartPtr<OdDbRegAppTableRecord> app = recordOf<OdDbRegAppTableRecord>(id);
  return app.isNull() ? OdString() : app->recordName();
}

OdDbObjectId OdXDataLookups::regAppId(OdDbDatabase* database, const OdString& name) {
  if (!database) return OdDbObjectId();
  const OdDbObjectId id = lookupInTable(database->idOfRegAppTable(), name);
  return recordOf<OdDbRegAppTableRecord>(id).isNull() ? OdDbObjectId() : id;
}

void OdXDataLookups::registerApp(OdDbDatabase* database, const OdString& name) {
  if (!database || name.isEmpty()) return;
  OdDbObjectPtr object = database->idOfRegAppTable().fetchObject(OdDb::kForRead);
  if (object.isNull()) return;
  OdDbSymbolTablePtr table = OdDbSymbolTable::castOrThrow(object.get());
  if (table->containsName(name)) return;
  table->upgradeToWrite();
  OdDbRegAppTableRecordPtr record = OdDbRegAppTableRecord::newInstance();
  record->setRecordName(name);
  table->addRecord(record.get());
}

OdString OdXDataLookups::layerName(OdDbDatabase* database, const OdObjectHandle& handle) {
  if (!database || handle.isNull()) return OdString();
  OdDbObjectId id;
  try {
    id = database->idFromHandle(handle, false);
  } catch (const OdError&) {
    return OdString();
  }
  OdSmartPtr<OdDbLayerTableRecord> layer = recordOf<OdDbLayerTableRecord>(id);
  return layer.isNull() ? OdString() : layer->recordName();
}

OdObjectHandle OdXDataLookups::layerHandle(OdDbDatabase* database, const OdString& name) {
  if (!database) return OdObjectHandle();
  const OdDbObjectId id = lookupInTable(database->idOfLayerTable(), name);
  if (recordOf<OdDbLayerTableRecord>(id).isNull()) return OdObjectHandle();
  return id.handleValue();
}

OdDbObjectId OdXDataLookups::idOfHandle(OdDbDatabase* database, const OdObjectHandle& handle, bool create) {
  if (!database || handle.isNull()) return OdDbObjectId();
  return database->idFromHandle(handle, create);
}
