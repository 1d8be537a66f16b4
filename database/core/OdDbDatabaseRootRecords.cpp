// The database's accessors of its root records and of the font table.

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbRenderContentsHooks.h"
#include "database/entity/OdDbEntityLookups.h"
#include "database/tables/OdDbFontTable.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbRegAppTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "runtime/errors/OdError.h"

namespace {

// Gives a null pointer for a null id and for an object that is not a symbol table, so callers must
// test the result before use.
OdDbSymbolTablePtr openTable(const OdDbObjectId& tableId, OdDb::OpenMode mode) {
  if (tableId.isNull()) return OdDbSymbolTablePtr();
  OdDbObjectPtr object = tableId.fetchObject(mode);
  return OdDbSymbolTable::tryCast(object.get());
}

// Walks the table in iterator order and tests ids only, so no record is opened. A missing table
// and a table with no live record both give a null id.
OdDbObjectId firstLiveRecord(const OdDbObjectId& tableId) {
  OdDbSymbolTablePtr table = openTable(tableId, OdDb::kForRead);
  if (table.isNull()) return OdDbObjectId();
  for (OdDbSymbolTableIteratorPtr it = table->makeIterator(true, true); !it->isDone(); it->advance()) {
    const OdDbObjectId id = it->currentId();
    if (!id.isErasedOrMissing()) return id;
  }
  return OdDbObjectId();
}

// A default material: the cached id while it is live; a stale one has the default materials made
// again (a drawing saved without them, or one erased), then the id is found in the dictionary.
OdDbObjectId defaultMaterial(OdDbDatabase* db, int kind) {
  // The kind indexes the array below directly and must be 0, 1 or 2: by layer, by block, global.
  // The same number goes on to the material lookup at the end, so the order of the slots must
  // agree with the three accessors that pass it.
  OdDbDatabaseImpl* impl = db->impl();
  const OdDbObjectId* slots[3] = {&impl->m_byLayerMaterialId, &impl->m_byBlockMaterialId, &impl->m_globalMaterialId};
  const OdDbObjectId& cached = *slots[kind];
  if (!cached.isNull() && !cached.isErasedOrMissing()) return cached;
  // Without a named objects dictionary there is nowhere to put materials, so that step is left out
  // and only the lookup runs.
  if (!impl->m_namedObjectsDictionaryId.isNull()) db->ensureDefaultMaterials();
  return odDbEntityLookups::material(db, kind);
}

}  // namespace

OdDbObjectId OdDbDatabase::idOfLayerZero() { return odDbEntityLookups::layerZero(this); }
OdDbObjectId OdDbDatabase::idOfByLayerLinetype() { return odDbEntityLookups::byLayerLinetype(this); }
OdDbObjectId OdDbDatabase::idOfByBlockLinetype() { return odDbEntityLookups::byBlockLinetype(this); }
OdDbObjectId OdDbDatabase::idOfContinuousLinetype() { return odDbEntityLookups::continuousLinetype(this); }
OdDbObjectId OdDbDatabase::idOfByLayerMaterial() { return defaultMaterial(this, 0); }
OdDbObjectId OdDbDatabase::idOfByBlockMaterial() { return defaultMaterial(this, 1); }
OdDbObjectId OdDbDatabase::idOfGlobalMaterial() { return defaultMaterial(this, 2); }

// The contents are made through a table of hooks, and a hook that is not set turns the call into a
// no-op. Callers therefore look up the dictionary again afterwards and must accept a null id. The
// two material operations below work the same way.
void OdDbDatabase::ensureStandardVisualStyles() {
  if (auto ensure = odDbRenderContentsHooks().ensureStandardVisualStyles) ensure(this);
}

void OdDbDatabase::createDefaultMaterials() {
  if (auto create = odDbRenderContentsHooks().createDefaultMaterials) create(this);
}

void OdDbDatabase::ensureDefaultMaterials() {
  if (auto ensure = odDbRenderContentsHooks().ensureDefaultMaterials) ensure(this);
}

// The cached reference is the database's own member, so a null or erased id is replaced in place
// by a new lookup. Nothing is created: without the table or the record the result is null, and the
// next call tries again.
OdDbObjectId OdDbDatabase::idOfAcadRegApp() {
  OdDbObjectId& cached = impl()->m_acadRegAppId;
  if (!cached.isNull() && !cached.isErasedOrMissing()) return cached;
  OdDbSymbolTablePtr table = openTable(idOfRegAppTable(), OdDb::kForRead);
  cached = table.isNull() ? OdDbObjectId() : table->lookupId(OdString(OD_T("ACAD")));
  return cached;
}

// Returns true only when a record was added. The table is opened for write before the name is
// checked, and a missing table throws here, whereas the lookups above answer with null. Undo is
// not suspended, so the addition is recorded as usual.
bool OdDbDatabase::addRegAppIfMissing(const OdString& name) {
  OdDbSymbolTablePtr table = OdDbSymbolTable::castOrThrow(idOfRegAppTable().fetchObjectOrThrow(OdDb::kForWrite).get());
  if (table->containsName(name)) return false;
  OdDbRegAppTableRecordPtr app = OdDbRegAppTableRecord::newInstance();
  app->setRecordName(name);
  table->addRecord(app.get());
  return true;
}

OdDbObjectId OdDbDatabase::idOfDefpointsLayer(bool create) {
  const OdString name(OD_T("Defpoints"));
  OdDbSymbolTablePtr table = openTable(idOfLayerTable(), OdDb::kForRead);
  if (table.isNull()) return OdDbObjectId();
  OdDbObjectId id = table->lookupId(name);
  // Creation hangs on a null id alone; an id that was found is returned without testing whether
  // its record is erased.
  if (!id.isNull() || !create) return id;
  OdDbDatabaseImpl* self = impl();
  // Keeps the layer out of the undo records, so undoing a user's step does not take it away. Both
  // ways out of the block below must lower the counter again.
  self->suspendUndo(true);
  try {
    table->upgradeToWrite();
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::newInstance();
    layer->setRecordName(name);
    // The layer pointer ends with the try block, so it is let go while undo is still suspended.
    id = table->addRecord(layer.get());
  } catch (...) {
    self->suspendUndo(false);
    throw;
  }
  self->suspendUndo(false);
  return id;
}

OdDbObjectId OdDbDatabase::firstTextStyleId() { return firstLiveRecord(idOfTextStyleTable()); }
OdDbObjectId OdDbDatabase::firstDimStyleId() { return firstLiveRecord(idOfDimStyleTable()); }

// Makes the font table on first use and remembers its id; the table is handed out open for write
// either way. Only a null id leads to creation: an id that is set but cannot be opened throws, so
// no second table is made.
OdSmartPtr<OdDbFontTable> OdDbDatabase::openFontTable() {
  OdDbDatabaseImpl* self = impl();
  if (self->m_fontTableId.isNull()) {
    OdSmartPtr<OdDbFontTable> table = OdDbFontTable::newInstance();
    self->m_fontTableId = addObjectToDatabase(table.get());
    return table;
  }
  return OdSmartPtr<OdDbFontTable>::cast(self->m_fontTableId.fetchObjectOrThrow(OdDb::kForWrite).heldObject());
}
