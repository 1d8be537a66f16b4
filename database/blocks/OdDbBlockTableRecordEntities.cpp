// The entity list of a block table record: what it accepts, appending, iterating, and the
// snapshot of the whole list for undo.

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockBegin.h"
#include "database/blocks/OdDbBlockEnd.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/blocks/OdDbBlockTableRecordUndo.h"
#include "database/object/OdDbClassNames.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/entity/OdDbEntity.h"
#include "database/nongraphical/OdDbSortentsTable.h"
#include "database/nongraphical/OdDbSortentsTableIterator.h"
#include "database/filers/OdDbUndoFiler.h"
#include "runtime/errors/OdError.h"

using Impl = OdDbBlockTableRecordImpl;

namespace {

// The classes no block holds, with the lengths of their names: a class name is compared only with
// those of its own length (every new entity of a load is asked about, class by class up its chain).
struct RefusedClass {
  const OdChar* name;
  // Counted in OdChar units without the terminating zero, so it can be compared directly with the
  // count made in isRefusedClassName.
  std::size_t length;
};

// Being constexpr, it lets the whole table below be built at compile time. The text must end in a
// zero unit.
constexpr std::size_t textLength(const OdChar* text) {
  std::size_t n = 0;
  while (text[n]) ++n;
  return n;
}

#define ODDB_REFUSED_CLASS(NAME) \
  RefusedClass { OD_T(NAME), textLength(OD_T(NAME)) }
constexpr RefusedClass kRefusedClasses[] = {ODDB_REFUSED_CLASS("AcDbBlockBegin"),  ODDB_REFUSED_CLASS("AcDbBlockEnd"),
                                            ODDB_REFUSED_CLASS("AcDbSequenceEnd"), ODDB_REFUSED_CLASS("AcDbVertex"),
                                            ODDB_REFUSED_CLASS("AcDbFaceRecord"),  ODDB_REFUSED_CLASS("AcDbAttribute")};
#undef ODDB_REFUSED_CLASS

// Derived from the table, so a longer name added there widens the scan in isRefusedClassName by
// itself. With the present names the result is 15, from AcDbSequenceEnd.
constexpr std::size_t longestRefusedName() {
  std::size_t longest = 0;
  for (const RefusedClass& refused : kRefusedClasses) longest = refused.length > longest ? refused.length : longest;
  return longest;
}

// Tells whether the name equals a table entry in full; a shared beginning is not enough.
// AcDbAttribute is refused, while AcDbAttributeDefinition has 23 units, stops the scan at 16 and
// is accepted.
bool isRefusedClassName(const OdChar* name) {
  constexpr std::size_t kLongest = longestRefusedName();
  // The scan goes at most one unit past the longest refused name. That one extra unit is what
  // tells a name of exactly 15 units from a longer one.
  std::size_t n = 0;
  while (n <= kLongest && name[n]) ++n;
  if (n > kLongest) return false;
  for (const RefusedClass& refused : kRefusedClasses) {
    if (refused.length != n) continue;
    std::size_t i = 0;
    while (i < n && refused.name[i] == name[i]) ++i;
    if (i == n) return true;
  }
  return false;
}

// The raw class name text is preferred because it needs no string object. Only a class that gives
// no such text is compared through an OdString, with the same outcome.
bool isRefusedClass(const OdRxClass* cls) {
  if (const OdChar* text = cls->classNameText()) return isRefusedClassName(text);
  const OdString own = cls->className();
  for (const RefusedClass& refused : kRefusedClasses)
    if (own == refused.name) return true;
  return false;
}

// One of the two markers (field is the marker's id in the record), made when missing.
template <class Marker>
OdSmartPtr<Marker> openMarker(OdDbBlockTableRecord* record, OdDbObjectId Impl::*field, OdDb::OpenMode mode) {
  // Read access is enough while the marker exists; the record goes to write only when the marker
  // has to be made.
  Impl* impl = static_cast<Impl*>(record->requireReadable());
  if ((impl->*field).isNull()) {
    // A marker can be made only for a record that has an id and a database. Otherwise the caller
    // gets an empty pointer and must test for it.
    if (impl->m_id.isNull() || !impl->m_pDatabase) return OdSmartPtr<Marker>();
    if (!record->isOpenForWrite()) record->upgradeToWrite();
    // Making a missing marker is not to leave an undo entry of its own, so the write check runs
    // with undo suppressed.
    writeCheckWithoutUndo(record);
    impl->createMarker(impl->*field);
  }
  OdDbObjectPtr object = (impl->*field).fetchObjectOrThrow(mode);
  OdSmartPtr<Marker> marker = OdSmartPtr<Marker>::cast(object.get());
  // An id that leads to an object of another class is an error, unlike the empty pointer returned
  // above for a record outside a database.
  if (marker.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), Marker::desc());
  return marker;
}

}  // namespace

OdDbBlockBeginPtr OdDbBlockTableRecord::openBlockBegin(OdDb::OpenMode mode) {
  return openMarker<OdDbBlockBegin>(this, &Impl::m_blockBeginId, mode);
}

OdDbBlockEndPtr OdDbBlockTableRecord::openBlockEnd(OdDb::OpenMode mode) {
  return openMarker<OdDbBlockEnd>(this, &Impl::m_blockEndId, mode);
}

bool OdDbBlockEntityContainer::acceptsSubEntityClass(const OdRxClass* cls) const {
  if (!OdEntityContainer::acceptsSubEntityClass(cls)) return false;
  // All of them derive from the entity class, which the check above found in the chain: the walk
  // stops there.
  const OdRxClass* stop = OdDbEntity::desc();
  // The parents are tested too, so a class derived from AcDbVertex is refused along with
  // AcDbVertex itself. The depth of 64 bounds the walk should the chain not reach the entity
  // class.
  for (int depth = 0; cls && cls != stop && depth < 64; ++depth, cls = cls->parentClass())
    if (isRefusedClass(cls)) return false;
  return true;
}

OdDbObjectId OdDbBlockEntityContainer::adoptSubEntity(OdDbEntity* entity) {
  const OdDbObjectId id = OdEntityContainer::adoptSubEntity(entity);
  // Set only after the base class has taken the entity. OdDbBlockTableRecord::beforeCloseHook
  // reads this bit to decide whether the draw order table must be refreshed.
  if (m_owner) static_cast<Impl*>(m_owner)->setStateBit(Impl::kStateEntitiesChanged, true);
  return id;
}

OdDbObjectId OdDbBlockEntityContainer::nextSubEntityId(const OdDbObjectId& id) {
  const Impl* record = static_cast<const Impl*>(m_owner);
  // Only the step that follows the block begin marker is special; every other id, a null one
  // included, goes to the base container unchanged.
  if (!record || id.isNull() || id != record->m_blockBeginId) return OdEntityContainer::nextSubEntityId(id);
  OdDbDatabase* xref = record->flagBit(Impl::kExternalReference) ? record->xrefDatabase() : nullptr;
  // The marker is not an entity of the list, so a null id is passed on in its place.
  if (!xref) return OdEntityContainer::nextSubEntityId(OdDbObjectId());
  OdDbObjectPtr space = xref->idOfModelSpace().fetchObject(OdDb::kForRead);
  OdSmartPtr<OdDbBlockTableRecord> modelSpace = OdDbBlockTableRecord::tryCast(space.get());
  if (modelSpace.isNull()) return OdDbObjectId();
  // For a resolved external reference the step after the marker leads to the first entity of the
  // referenced drawing's model space that is not erased, or to a null id when there is none.
  OdDbObjectIteratorPtr it = Impl::getImpl(modelSpace.get())->entityContainerPart()->createEntityIterator(true, true);
  return it->isAtEnd() ? OdDbObjectId() : it->currentId();
}

OdDbObjectId OdDbBlockEntityContainer::popLastEntity() {
  // The cached iterator goes before the list changes, since it could otherwise stand on the
  // position about to be removed.
  dropCachedIterator();
  OdDbEntityIdList::Page* last = m_ids.lastPage();
  if (!last || last->count == 0) throw OdError(eInvalidIndex);
  // Positions count from zero within a page: with three ids on the last page the index is 2. The
  // id is copied out before removeAt changes the page.
  const OdDbEntityIdList::Position position{last, last->count - 1};
  const OdDbObjectId id = last->at(last->count - 1);
  m_ids.removeAt(position);
  return id;
}

// Begins a partial undo record and returns the filer, so that the caller appends its own data
// directly after the opcode. The result is null when nothing is being recorded, and callers must
// test it.
OdDbUndoFiler* blockRecordUndoEntry(OdDbBlockTableRecord* record, OdInt16 opcode) {
  Impl* impl = Impl::getImpl(record);
  // A partial record is written even when the record's whole state was saved in this step.
  if (impl->m_pDatabase && !impl->m_id.isNull())
    OdDbDatabaseImpl::getImpl(impl->m_pDatabase)->setUndoStateBit(OdDbDatabaseImpl::kUndoForceRecord, true);
  record->requireWritable(false, true);
  OdDbUndoFiler* recorder = record->undoRecorderFor();
  if (recorder) {
    // Class first, then opcode, then the caller's data: whoever replays the entry has to read in
    // this same order.
    recorder->writeAddress(OdDbBlockTableRecord::desc());
    recorder->writeInt16(opcode);
  }
  return recorder;
}

// Suppression is lifted on both ways out, the error included; left on, it would silence the undo
// of later changes to the object. It ends as false whatever it was before the call.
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
  // The write check comes before the append but records nothing; the small entry written further
  // down stands for the whole change.
  writeCheckWithoutUndo(this);
  Impl* impl = Impl::getImpl(this);
  // Taken before the append and written to the undo entry, so that undoing can put back the old
  // value and not just clear the flag.
  const bool hadAttributeDefinitions = impl->flagBit(Impl::kHasAttributeDefinitions);
  // The entry follows the append, so a refused append leaves none that would pop another entity.
  const OdDbObjectId id = impl->m_entities.addEntity(entity);
  if (OdDbUndoFiler* recorder = blockRecordUndoEntry(this, kBlockUndoAddEntity))
    recorder->writeBool(hadAttributeDefinitions);
  // The flag is not set here for a block that has a layout. When it is already set, the class
  // chain of the entity need not be searched.
  if (impl->m_layoutId.isNull() && !hadAttributeDefinitions &&
      derivesFromClassNamed(entity, OD_T("AcDbAttributeDefinition")))
    impl->setFlagBit(Impl::kHasAttributeDefinitions, true);
  return id;
}

OdDbObjectIteratorPtr OdDbBlockTableRecord::makeEntityIterator(bool atBeginning, bool skipErased, bool sorted) const {
  Impl* impl = static_cast<Impl*>(requireReadable());
  // A record that holds a referenced drawing shows that drawing's model space. The test against
  // this record keeps the call from forwarding to itself without end.
  if (OdDbDatabase* external = impl->xrefDatabase()) {
    OdDbObjectPtr space = external->impl()->m_modelSpaceId.fetchObject(OdDb::kForRead);
    OdDbBlockTableRecordPtr block = tryCast(space.get());
    if (!block.isNull() && block.get() != this) return block->makeEntityIterator(atBeginning, skipErased, sorted);
  }
  // The sorted walk needs an extension dictionary and a draw order table in it. If either is
  // missing, the walk falls through to the plain order of the list and no error is raised.
  if (sorted) {
    const OdDbObjectId dictionaryId = extensionDictionaryId();
    if (!dictionaryId.isNull()) {
      OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(dictionaryId.fetchObject(OdDb::kForRead));
      if (!dictionary.isNull()) {
        OdDbSortentsTablePtr table = OdDbSortentsTablePtr::cast(
            dictionary->entryId(OdString(OD_T("ACAD_SORTENTS"))).fetchObject(OdDb::kForRead));
        if (!table.isNull())
          return OdDbSortedEntitiesIterator::createObject(table.get(), ownId(), atBeginning, skipErased);
      }
    }
  }
  return impl->m_entities.createEntityIterator(atBeginning, skipErased);
}

// Writes the ids as they stand at the moment of the call, so it has to be called before the list
// is changed.
void OdDbBlockTableRecord::recordEntityListSnapshot() {
  if (OdDbUndoFiler* recorder = blockRecordUndoEntry(this, kBlockUndoEntityList))
    Impl::getImpl(this)->m_entities.writeDwgIdsPlain(recorder);
}

OdDbDatabase* OdDbBlockTableRecordImpl::xrefDatabase() const {
  // The casts are not checked at run time, so m_xrefDatabase may hold nothing but a database. An
  // empty holder gives null, which callers take as an unresolved reference.
  return static_cast<OdDbDatabase*>(static_cast<OdDbObject*>(m_xrefDatabase.heldObject()));
}
