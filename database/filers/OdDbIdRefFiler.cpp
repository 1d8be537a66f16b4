// Reference counting and unreferenced-object filtering over the ownership graph of a drawing.
#include "database/filers/OdDbIdRefFiler.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/object/OdDbIdStub.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace {
// Set on stubs by OdDbPurgeFiler during a walk and tested by filterUnreferenced afterwards. The
// stub flags last as long as the walk's controller, so the test has to run while that controller
// is still in scope.
constexpr OdUInt32 kHardReferenced = 0x40;
}  // namespace

// ---------------------------------------------------------------------------------------------
// Id filer.

OdDbDatabase* OdIdFiler::targetDatabase() const { return m_controller ? m_controller->database() : nullptr; }

// No stream stands behind this filer, so the answer is fixed. An object that branches on the
// version writes its R2013 form during the walk.
OdDb::DwgVersion OdIdFiler::fileVersion(OdInt32* maintenanceVersion) const {
  if (maintenanceVersion) *maintenanceVersion = 1;
  return OdDb::kDwgVersionR2013;
}

// One on each axis is the neutral scale; zeros, as the other readers answer, would collapse
// geometry.
OdGeScale3d OdIdFiler::readScale3d() { return OdGeScale3d(1.0, 1.0, 1.0); }

// The null test comes first, so the noteReference overrides reach id.stub() only with a non-null
// id.
bool OdIdFiler::notable(const OdDbObjectId& id) const { return !id.isNull() && !id.isErasedOrMissing(); }

// False also when no controller is attached. The callers therefore test m_controller themselves
// before they take false to mean another database.
bool OdIdFiler::ofControllerDatabase(const OdDbObjectId& id) const {
  return m_controller && id.databaseOf() == m_controller->database();
}

// Reached from the reference writers of OdIdFiler. Soft pointers never arrive, because
// writeSoftPointerRef does nothing.
void OdDbPurgeFiler::noteReference(const OdDbObjectId& id, OdDb::ReferenceType kind) {
  if (!notable(id) || !m_controller) return;
  if (ofControllerDatabase(id)) {
    OdDbDwgFiler::noteReference(id, kind);
    if (kind == OdDb::kHardOwnerRef) id.stub()->setFlags(kHardReferenced);
    return;
  }
  // Another database (an external reference): its owned objects are visited too, so that what
  // they refer to in this database counts. Pointers into it refer to nothing here.
  if (kind == OdDb::kSoftOwnerRef || kind == OdDb::kHardOwnerRef)
    static_cast<OdDbPurgeController*>(m_controller)->queueForeign(id, kind);
}

// The map has one place per stub: an id registered twice keeps the later place, and the earlier
// one receives no increments.
void OdDbCountFiler::registerCountTargets(const OdDbObjectId& id, OdInt32* count) {
  if (id.stub() && count) m_targets[id.stub()] = count;
}

void OdDbCountFiler::noteReference(const OdDbObjectId& id, OdDb::ReferenceType kind) {
  if (!notable(id) || !m_controller) return;
  if (ofControllerDatabase(id)) {
    OdDbDwgFiler::noteReference(id, kind);
    // Soft owner references have already gone to the base class above; they take part in the walk
    // but add nothing to a count.
    if (kind != OdDb::kHardOwnerRef && kind != OdDb::kHardPointerRef) return;
    const auto target = m_targets.find(id.stub());
    // Most of a drawing is not asked about; a reference to an unregistered id is passed over
    // without creating a map entry.
    if (target != m_targets.end()) ++*target->second;
    return;
  }
  if (kind == OdDb::kSoftOwnerRef || kind == OdDb::kHardOwnerRef)
    static_cast<OdDbPurgeController*>(m_controller)->queueForeign(id, kind);
}

// ---------------------------------------------------------------------------------------------
// Ownership walk.

namespace {

// The references the database itself holds: its root objects as owned, the ids of its header as
// hard pointers.
void writeDatabaseReferences(OdDbDatabase* database, OdIdFiler* filer) {
  const OdDbObjectId roots[] = {database->idOfBlockTable(),     database->idOfLayerTable(),
                                database->idOfTextStyleTable(), database->idOfLinetypeTable(),
                                database->idOfViewTable(),      database->idOfUcsTable(),
                                database->idOfViewportTable(),  database->idOfRegAppTable(),
                                database->idOfDimStyleTable(),  database->idOfNamedObjectsDictionary()};
  // Null or erased roots need no test here, since the filer's notable() drops them.
  for (const OdDbObjectId& id : roots) filer->writeHardOwnerRef(id);
  OdDbDatabaseImpl* impl = database->impl();
  filer->writeHardOwnerRef(impl->m_vxTableId);
// The header tables are expanded once per row, and the row's kind selects the macro. A row Foo of
// kind Id becomes filer->writeHardPointerRef(database->getFoo()), while the kinds below expand to
// nothing. A new kind in the tables needs its own macro here, or the expansion does not compile.
#define ODDB_IDREF_HEADER_Id(id) filer->writeHardPointerRef(database->get##id());
#define ODDB_IDREF_HEADER_OTHER(id)
#define ODDB_IDREF_HEADER_Double(id) ODDB_IDREF_HEADER_OTHER(id)
#define ODDB_IDREF_HEADER_Byte(id) ODDB_IDREF_HEADER_OTHER(id)
#define ODDB_IDREF_HEADER_Bool(id) ODDB_IDREF_HEADER_OTHER(id)
#define ODDB_IDREF_HEADER_Int16(id) ODDB_IDREF_HEADER_OTHER(id)
#define ODDB_IDREF_HEADER_Int32(id) ODDB_IDREF_HEADER_OTHER(id)
#define ODDB_IDREF_HEADER_UInt64(id) ODDB_IDREF_HEADER_OTHER(id)
#define ODDB_IDREF_HEADER_Point2d(id) ODDB_IDREF_HEADER_OTHER(id)
#define ODDB_IDREF_HEADER_Point3d(id) ODDB_IDREF_HEADER_OTHER(id)
#define ODDB_IDREF_HEADER_Vector3d(id) ODDB_IDREF_HEADER_OTHER(id)
#define ODDB_IDREF_HEADER_Color(id) ODDB_IDREF_HEADER_OTHER(id)
#define ODDB_IDREF_HEADER_String(id) ODDB_IDREF_HEADER_OTHER(id)
#define ODDB_IDREF_HEADER_Guid(id) ODDB_IDREF_HEADER_OTHER(id)
#define ODDB_IDREF_HEADER_Date(id) ODDB_IDREF_HEADER_OTHER(id)
#define ODDB_IDREF_HEADER_Transparency(id) ODDB_IDREF_HEADER_OTHER(id)
#define ODDB_IDREF_HEADER_Object(id) ODDB_IDREF_HEADER_OTHER(id)
#define ODDB_IDREF_HEADER_Char(id) ODDB_IDREF_HEADER_OTHER(id)
#define ODDB_IDREF_HV(X, id, kind, access, code, rule, c, i, m) ODDB_IDREF_HEADER_##kind(id)
#define ODDB_IDREF_DV(X, id, kind, rule, i, m) ODDB_IDREF_HEADER_##kind(id)
  ODDB_HEADER_TABLE(ODDB_IDREF_HV, 0)
  ODDB_DIMENSION_TABLE(ODDB_IDREF_DV, 0)
#undef ODDB_IDREF_HV
#undef ODDB_IDREF_DV
}

}  // namespace

// The order matters: noteReference drops references without a controller and compares ids with the
// controller's database, so both are set before the first reference is written.
void OdDbPurgeController::walkOwnership(OdDbDatabase* database, OdIdFiler* filer) {
  if (!database || !filer) return;
  // A database still tied to a loading controller is completed first, so the walk does not run
  // over a partly loaded drawing.
  if (!database->impl()->filerController().isNull()) database->completeLoadFromController();
  m_database = database;
  filer->attachController(this);
  writeDatabaseReferences(database, filer);
  // Bounded by the objects that can be queued: each is queued once (stub flag 0x20).
  while (!isLoadQueueEmpty()) {
    const OdDbTypedId next = takeNextFromQueue();
    OdDbObjectPtr object;
    // An object that cannot be opened is skipped and the walk goes on with the rest of the queue.
    if (next.id.openObject(object, OdDb::kForRead) != eOk || object.isNull()) continue;
    object->writeXDataForRegApps(filer);
  }
}

// ---------------------------------------------------------------------------------------------
// The two database operations.

void OdDbDatabase::filterUnreferenced(OdArray<OdDbObjectId>& ids) {
  OdStaticRxObject<OdDbPurgeFiler> filer;
  OdStaticRxObject<OdDbPurgeController> controller;
  controller.walkOwnership(this, &filer);
  OdArray<OdDbObjectId> kept;
  for (unsigned n = 0; n < ids.size(); ++n) {
    OdDbIdStub* stub = ids[n].stub();
    // Null ids have no stub to carry the flag and are kept. The order of the remaining ids is
    // unchanged.
    if (!stub || !stub->flagSet(kHardReferenced)) kept.append(ids[n]);
  }
  ids = kept;
}

void OdDbDatabase::countReferencesTo(const OdArray<OdDbObjectId>& ids, OdArray<OdInt32>* counts) {
  if (!counts) return;
  // Only ids that have a count are counted; the places stay put while nothing else holds the array.
  const unsigned length = ids.size() < counts->size() ? ids.size() : counts->size();
  OdInt32* places = length ? counts->asArrayPtr() : nullptr;
  OdStaticRxObject<OdDbCountFiler> filer;
  // Increments are added to the values already in the array; nothing is zeroed here, so a caller
  // wanting plain totals passes zeros.
  for (unsigned n = 0; n < length; ++n)
    if (!ids[n].isNull() && !ids[n].isErasedOrMissing()) filer.registerCountTargets(ids[n], &places[n]);
  OdStaticRxObject<OdDbPurgeController> controller;
  controller.walkOwnership(this, &filer);
}
