// The entity list of a block table record: what it accepts, appending, iterating, and the
// snapshot of the whole list for undo.

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/blocks/OdDbBlockTableRecordUndo.h"
#include "database/object/OdDbClassNames.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/objects/OdDbDictionary.h"
#include "database/entity/OdDbEntity.h"
#include "database/objects/OdDbSortentsTable.h"
#include "database/objects/OdDbSortentsTableIterator.h"
#include "database/filers/OdDbUndoFiler.h"
#include "runtime/OdError.h"

using Impl = OdDbBlockTableRecordImpl;

bool OdDbBlockEntityContainer::acceptsSubEntityClass(const OdRxClass* cls) const {
  if (!OdEntityContainer::acceptsSubEntityClass(cls)) return false;
  static const OdChar* const kRefused[] = {OD_T("AcDbBlockBegin"), OD_T("AcDbBlockEnd"),  OD_T("AcDbSequenceEnd"),
                                           OD_T("AcDbVertex"),     OD_T("AcDbFaceRecord"), OD_T("AcDbAttribute")};
  // All of them derive from the entity class, which the check above found in the chain: the walk
  // stops there (every new entity of a load passes here).
  return !classDerivesFromAnyNamed(cls, kRefused, OdDbEntity::desc());
}

OdDbObjectId OdDbBlockEntityContainer::adoptSubEntity(OdDbEntity* entity) {
  const OdDbObjectId id = OdEntityContainer::adoptSubEntity(entity);
  if (m_owner) static_cast<Impl*>(m_owner)->setStateBit(Impl::kStateEntitiesChanged, true);
  return id;
}

OdDbObjectId OdDbBlockEntityContainer::popLastEntity() {
  dropCachedIterator();
  OdDbEntityIdList::Page* last = m_ids.lastPage();
  if (!last || last->count == 0) throw OdError(eInvalidIndex);
  const OdDbEntityIdList::Position position{last, last->count - 1};
  const OdDbObjectId id = last->at(last->count - 1);
  m_ids.removeAt(position);
  return id;
}

OdDbUndoFiler* blockRecordUndoEntry(OdDbBlockTableRecord* record, OdInt16 opcode) {
  Impl* impl = Impl::getImpl(record);
  // A partial record is written even when the record's whole state was saved in this step.
  if (impl->m_pDatabase && !impl->m_id.isNull())
    OdDbDatabaseImpl::getImpl(impl->m_pDatabase)->setUndoStateBit(OdDbDatabaseImpl::kUndoForceRecord, true);
  record->requireWritable(false, true);
  OdDbUndoFiler* recorder = record->undoRecorderFor();
  if (recorder) {
    recorder->writeAddress(OdDbBlockTableRecord::desc());
    recorder->writeInt16(opcode);
  }
  return recorder;
}

void writeCheckWithoutUndo(OdDbObject* object) {
  object->suppressUndo(true);
  try {
    object->requireWritable(false, true);
  } catch (...) {
    object->suppressUndo(false);
    throw;
  }
  object->suppressUndo(false);
}

OdDbObjectId OdDbBlockTableRecord::addEntity(OdDbEntity* entity) {
  writeCheckWithoutUndo(this);
  Impl* impl = Impl::getImpl(this);
  const bool hadAttributeDefinitions = impl->flagBit(Impl::kHasAttributeDefinitions);
  // The entry follows the append, so a refused append leaves none that would pop another entity.
  const OdDbObjectId id = impl->m_entities.addEntity(entity);
  if (OdDbUndoFiler* recorder = blockRecordUndoEntry(this, kBlockUndoAddEntity))
    recorder->writeBool(hadAttributeDefinitions);
  if (impl->m_layoutId.isNull() && !hadAttributeDefinitions &&
      derivesFromClassNamed(entity, OD_T("AcDbAttributeDefinition")))
    impl->setFlagBit(Impl::kHasAttributeDefinitions, true);
  return id;
}

OdDbObjectIteratorPtr OdDbBlockTableRecord::makeEntityIterator(bool atBeginning, bool skipErased, bool sorted) const {
  Impl* impl = static_cast<Impl*>(requireReadable());
  if (OdDbDatabase* external = impl->xrefDatabase()) {
    OdDbObjectPtr space = external->impl()->m_modelSpaceId.fetchObject(OdDb::kForRead);
    OdDbBlockTableRecordPtr block = tryCast(space.get());
    if (!block.isNull() && block.get() != this) return block->makeEntityIterator(atBeginning, skipErased, sorted);
  }
  if (sorted) {
    const OdDbObjectId dictionaryId = extensionDictionaryId();
    if (!dictionaryId.isNull()) {
      OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(dictionaryId.fetchObject(OdDb::kForRead));
      if (!dictionary.isNull()) {
        OdDbSortentsTablePtr table =
            OdDbSortentsTablePtr::cast(dictionary->entryId(OdString(OD_T("ACAD_SORTENTS"))).fetchObject(OdDb::kForRead));
        if (!table.isNull())
          return OdDbSortedEntitiesIterator::createObject(table.get(), ownId(), atBeginning, skipErased);
      }
    }
  }
  return impl->m_entities.createEntityIterator(atBeginning, skipErased);
}

void OdDbBlockTableRecord::recordEntityListSnapshot() {
  if (OdDbUndoFiler* recorder = blockRecordUndoEntry(this, kBlockUndoEntityList))
    Impl::getImpl(this)->m_entities.writeDwgIdsPlain(recorder);
}

OdDbDatabase* OdDbBlockTableRecordImpl::xrefDatabase() const {
  return static_cast<OdDbDatabase*>(static_cast<OdDbObject*>(m_xrefDatabase.heldObject()));
}
