// What the node cache learns of drawing objects.

#include "bridge/context/OdGsIndirectEntityAccessorForDbDatabase.h"

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbLongTransaction.h"
#include "database/core/OdDbLongTransactionImpl.h"
#include "database/entity/OdDbEntity.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/nongraphical/OdDbSortentsTable.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/blocks/OdDbMInsertBlock.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gs/OdGsSectionGeometry.h"
#include "layouts/OdDbLayout.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/rx/RxInit.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "sections/OdDbSection.h"
#include "sections/OdDbSectionManager.h"
#include "sections/OdDbSectionSettings.h"
#include "sections/OdGiSectionGeometryMap.h"

namespace {

// A class registered under the name (classes of subsystems not present here are absent).
const OdRxClass* registeredClass(const OdChar* name) {
  // The class is looked up by name, so this code needs no header of the subsystem that owns it.
  // The cast below is unchecked and relies on the dictionary holding class objects.
  OdSmartPtr<OdRxDictionary> classes = classDictionary();
  if (classes.isNull()) return nullptr;
  // The class dictionary keeps its classes.
  return static_cast<const OdRxClass*>(classes->itemByKey(OdString(name)).heldObject());
}

// The answer is null for an unknown kind and for a class that is not registered. isDerivedFrom
// takes a null class as no match, so isOfKind then says false instead of failing.
const OdRxClass* kindClass(OdInt32 kind) {
  switch (kind) {
    case OdGiIndirectEntityAccessor::kLayout: return OdDbLayout::desc();
    case OdGiIndirectEntityAccessor::kBlockTableRecord: return OdDbBlockTableRecord::desc();
    case OdGiIndirectEntityAccessor::kBlockReference: return OdDbBlockReference::desc();
    case OdGiIndirectEntityAccessor::kSortTable: return OdDbSortentsTable::desc();
    case OdGiIndirectEntityAccessor::kLongTransaction: return OdDbLongTransaction::desc();
    case OdGiIndirectEntityAccessor::kAttribute: return registeredClass(OD_T("AcDbAttribute"));
    case OdGiIndirectEntityAccessor::kUnderlayReference: return registeredClass(OD_T("AcDbUnderlayReference"));
    default: return nullptr;
  }
}

// The test follows the object's runtime class chain, so objects of derived classes match too. A
// null object or a null class gives false, which lets callers pass both in without testing them
// first.
bool isDerivedFrom(const OdRxObject* object, const OdRxClass* cls) {
  if (!object || !cls) return false;
  const OdRxClass* own = object->classDescriptor();
  return own && own->isDerivedFromClass(cls);
}

// The object as the class, or null; objects are the callers' and stay alive.
template <class T>
const T* as(const OdRxObject* object) {
  // The static cast is reached only after the class test has passed. For null or another class the
  // result is null, with no exception.
  return isDerivedFrom(object, T::desc()) ? static_cast<const T*>(object) : nullptr;
}

// Null stays null, so the callers can answer with a null id or do nothing. An object of another
// class throws, unlike in as(), which quietly turns it into null. The const is dropped because
// callers add reactors to the database and switch its mode.
OdDbDatabase* databaseOrThrow(const OdRxObject* database) {
  if (!database) return nullptr;
  if (!isDerivedFrom(database, OdDbDatabase::desc()))
    throw OdError_NotThatKindOfClass(database->classDescriptor(), OdDbDatabase::desc());
  return const_cast<OdDbDatabase*>(static_cast<const OdDbDatabase*>(database));
}

// Walks the attributes of a block reference. The inner iterator may be null and then stands for an
// empty list: done() is true at once, start() and step() do nothing, and the id and the entity are
// null.
class AttribIteratorImpl : public OdGiIndirectEntityDataForBlockRef::AttribIterator {
 public:
  AttribIteratorImpl(OdDbObjectIteratorPtr iterator, bool skipErased)
      : m_iterator(std::move(iterator)), m_skipErased(skipErased) {}
  // Rewinding gets the same skip flag as step(), so the first attribute is filtered by the same
  // rule as those after it.
  void start() override {
    if (m_iterator.get()) m_iterator->rewindTo(true, m_skipErased);
  }
  bool done() const override { return !m_iterator.get() || m_iterator->isAtEnd(); }
  void step() override {
    if (m_iterator.get()) m_iterator->stepOnce(true, m_skipErased);
  }
  OdDbIdStub* objectId() const override { return m_iterator.get() ? m_iterator->currentId().stub() : nullptr; }
  OdSmartPtr<OdGiDrawable> entity() const override {
    if (!m_iterator.get()) return OdSmartPtr<OdGiDrawable>();
    // The current object is opened for reading on each call, so a caller that needs only its id
    // does better with objectId().
    OdDbObjectPtr object = m_iterator->openCurrent(OdDb::kForRead, false);
    return OdSmartPtr<OdGiDrawable>(object.get());
  }

 private:
  OdDbObjectIteratorPtr m_iterator;
  bool m_skipErased;
};

// Walks the ids in the work set of a long transaction. It has no rewind of its own: it begins
// where makeWorkSetIterator left the inner iterator and runs once. A null inner iterator counts as
// finished.
class WorkSetIteratorImpl : public OdGiIndirectEntityDataForLongTransaction::WorkSetIterator {
 public:
  explicit WorkSetIteratorImpl(OdDbLongTransWorkSetIteratorPtr iterator) : m_iterator(std::move(iterator)) {}
  bool done() const override { return !m_iterator.get() || m_iterator->isDone(); }
  void step() override {
    if (m_iterator.get()) m_iterator->advance();
  }
  OdDbIdStub* objectId() const override { return m_iterator.get() ? m_iterator->currentId().stub() : nullptr; }

 private:
  OdDbLongTransWorkSetIteratorPtr m_iterator;
};

}  // namespace

// --- Data objects --------------------------------------------------------------------------------

OdDbIdStub* OdGsIndirectEntityDataForLayout::blockId(const OdRxObject* layout) const {
  // The data objects take null or an object of the wrong class without an error and give a neutral
  // answer: null, false, the identity matrix or an empty iterator. The exception is
  // activeTransactionId, which goes through databaseOrThrow.
  const OdDbLayout* l = as<OdDbLayout>(layout);
  return l ? l->fetchBlockRecordId().stub() : nullptr;
}

bool OdGsIndirectEntityDataForLayout::isModelLayout(const OdRxObject* layout) const {
  const OdDbLayout* l = as<OdDbLayout>(layout);
  if (!l) return false;
  // The model layout is known by its block being the model space of its own database, not by its
  // name. A layout outside a database has nothing to compare with and answers false.
  OdDbDatabase* db = l->ownId().databaseOf();
  return db && l->fetchBlockRecordId() == db->idOfModelSpace();
}

bool OdGsIndirectEntityDataForLayout::scalesLinetypesInPaper(const OdRxObject* layout) const {
  const OdDbLayout* l = as<OdDbLayout>(layout);
  return l && l->fetchPsltscale();
}

bool OdGsIndirectEntityDataForBlock::hasReferenceList(const OdRxObject* block) const {
  const OdDbBlockTableRecord* b = as<OdDbBlockTableRecord>(block);
  const OdDbBlockTableRecordImpl* impl = b ? OdDbBlockTableRecordImpl::getImpl(b) : nullptr;
  // The answer comes from one state bit of the block's implementation; no reference is opened or
  // counted here.
  return impl && impl->stateBit(OdDbBlockTableRecordImpl::kStateReferencesChanged);
}

bool OdGsIndirectEntityDataForBlock::isExternalReference(const OdRxObject* block) const {
  const OdDbBlockTableRecord* b = as<OdDbBlockTableRecord>(block);
  return b && b->isExternalReference();
}

OdRxObject* OdGsIndirectEntityDataForBlock::externalDatabase(const OdRxObject* block) const {
  const OdDbBlockTableRecord* b = as<OdDbBlockTableRecord>(block);
  const OdDbBlockTableRecordImpl* impl = b ? OdDbBlockTableRecordImpl::getImpl(b) : nullptr;
  // The database comes back as a plain pointer, so the caller gets no counted reference that would
  // keep it alive.
  return impl ? impl->xrefDatabase() : nullptr;
}

bool OdGsIndirectEntityDataForBlock::isLayoutBlock(const OdRxObject* block) const {
  const OdDbBlockTableRecord* b = as<OdDbBlockTableRecord>(block);
  return b && b->isLayoutBlock();
}

OdDbIdStub* OdGsIndirectEntityDataForBlockRef::blockId(const OdRxObject* reference) const {
  const OdDbBlockReference* r = as<OdDbBlockReference>(reference);
  return r ? r->fetchBlockRecordId().stub() : nullptr;
}

OdGeMatrix3d& OdGsIndirectEntityDataForBlockRef::blockTransform(OdGeMatrix3d& matrix,
                                                                const OdRxObject* reference) const {
  const OdDbBlockReference* r = as<OdDbBlockReference>(reference);
  // The matrix is overwritten in either case, so nothing the caller left in it survives. An object
  // that is no block reference gives the identity. The same matrix is returned, which lets the
  // call stand inside an expression.
  matrix = r ? r->blockTransform() : OdGeMatrix3d();
  return matrix;
}

OdGiIndirectEntityDataForBlockRef::AttribIteratorPtr OdGsIndirectEntityDataForBlockRef::newAttribIterator(
    const OdGiDrawable* reference, bool skipErased) const {
  const OdDbBlockReference* r = as<OdDbBlockReference>(reference);
  OdDbObjectIteratorPtr iterator = r ? r->makeAttributeIterator() : OdDbObjectIteratorPtr();
  // An iterator object is made even when the drawable is no block reference. It then wraps null
  // and is done at once, so a caller can loop without a separate test.
  return AttribIteratorPtr(new AttribIteratorImpl(iterator, skipErased));
}

OdDbIdStub* OdGsIndirectEntityDataForSortents::blockId(const OdRxObject* sortTable) const {
  const OdDbSortentsTable* t = as<OdDbSortentsTable>(sortTable);
  return t ? t->owningBlockId().stub() : nullptr;
}

OdDbIdStub* OdGsIndirectEntityDataForLongTransaction::destinationBlockId(const OdRxObject* transaction) const {
  const OdDbLongTransaction* t = as<OdDbLongTransaction>(transaction);
  return t ? OdDbLongTransactionImpl::getImpl(t)->m_destinationBlockId.stub() : nullptr;
}

bool OdGsIndirectEntityDataForLongTransaction::isInWorkSet(const OdRxObject* transaction, OdDbIdStub* id) const {
  const OdDbLongTransaction* t = as<OdDbLongTransaction>(transaction);
  if (!t || !id) return false;
  const OdDbObjectId objectId(id);
  // Being listed in the work set is not enough: the object must also still exist, so an id that is
  // erased or missing is turned down.
  return t->isInWorkSet(objectId, false) && !objectId.isErasedOrMissing();
}

OdGiIndirectEntityDataForLongTransaction::WorkSetIteratorPtr
OdGsIndirectEntityDataForLongTransaction::newWorkSetIterator(const OdGiDrawable* transaction, bool includeRemoved,
                                                             bool includeSecondary) const {
  const OdDbLongTransaction* t = as<OdDbLongTransaction>(transaction);
  OdDbLongTransWorkSetIteratorPtr iterator =
      t ? t->makeWorkSetIterator(includeRemoved, includeSecondary) : OdDbLongTransWorkSetIteratorPtr();
  // As with the attributes, a drawable that is no long transaction gives an iterator that is
  // already done, not a null one.
  return WorkSetIteratorPtr(new WorkSetIteratorImpl(iterator));
}

OdDbIdStub* OdGsIndirectEntityDataForLongTransaction::activeTransactionId(const OdRxObject* database) const {
  OdDbDatabase* db = databaseOrThrow(database);
  return db ? db->longTransactionId().stub() : nullptr;
}

// --- The accessor ----------------------------------------------------------------------------------

OdGsIndirectEntityAccessorForDbDatabase& OdGsIndirectEntityAccessorForDbDatabase::instance() {
  // The static is built on the first call, and the language lets only one thread build it. Later
  // calls return the same object, so pointers to its data members may be kept.
  static OdStaticRxObject<OdGsIndirectEntityAccessorForDbDatabase> accessor;
  return accessor;
}

bool OdGsIndirectEntityAccessorForDbDatabase::isOfKind(const OdRxObject* object, OdInt32 kind) const {
  return isDerivedFrom(object, kindClass(kind));
}

// Climbs from the drawable's own class towards the root. isMultiInsert is written only when the
// answer is true; after false it still holds whatever the caller put there.
bool OdGsIndirectEntityAccessorForDbDatabase::isBlockReference(const OdGiDrawable* drawable,
                                                               bool* isMultiInsert) const {
  if (!drawable) return false;
  const OdRxClass* reference = OdDbBlockReference::desc();
  const OdRxClass* stopAt[2] = {OdGiDrawable::desc(), OdDbEntity::desc()};
  // Class chains are short; the bound keeps a broken chain from looping.
  const OdRxClass* cls = drawable->classDescriptor();
  for (int depth = 0; cls && depth < 64; ++depth, cls = cls->parentClass()) {
    // A block reference is itself an entity and a drawable, so its class lies below both of these.
    // Once either is reached, the reference class can no longer turn up, and other entities are
    // turned down without climbing to the root.
    if (cls == stopAt[0] || cls == stopAt[1]) return false;
    if (cls == reference) {
      if (isMultiInsert) {
        *isMultiInsert = false;
        // A second climb covers the classes below the reference class, the only place where the
        // multiple insert can be. For a plain block reference the loop ends before its first step
        // and the flag stays false; for a multiple insert it finds the class on the way and sets
        // true.
        const OdRxClass* walk = drawable->classDescriptor();
        for (int d = 0; walk && walk != reference && d < 64; ++d, walk = walk->parentClass()) {
          if (walk == OdDbMInsertBlock::desc()) {
            *isMultiInsert = true;
            break;
          }
        }
      }
      return true;
    }
  }
  return false;
}

OdGiIndirectEntityDataBase* OdGsIndirectEntityAccessorForDbDatabase::dataForKind(const OdRxObject* object,
                                                                                 OdInt32 kind) const {
  // A null object skips the class test, and the kind alone picks the data object. That is how a
  // caller holding only a database can reach activeTransactionId.
  if (object && !isOfKind(object, kind)) return nullptr;
  // The data objects are members handed out as writable pointers from a const method. They belong
  // to the accessor, so the caller must not delete them.
  auto* self = const_cast<OdGsIndirectEntityAccessorForDbDatabase*>(this);
  switch (kind) {
    case kLayout: return &self->m_layout;
    case kBlockTableRecord: return &self->m_block;
    case kBlockReference: return &self->m_blockRef;
    case kSortTable: return &self->m_sortents;
    case kLongTransaction: return &self->m_longTransaction;
    // Attributes and underlay references end here too: isOfKind recognises them, but there is no
    // data object for them, so null does not prove that the object is of another kind.
    default: return nullptr;
  }
}

OdRxObjectPtr OdGsIndirectEntityAccessorForDbDatabase::attachUnloadReactor(OdRxObject* database, OdRxObject* reactor,
                                                                           DatabaseUnloadReactor* target) {
  OdDbDatabase* db = databaseOrThrow(database);
  OdRxObjectPtr held(reactor);
  // A reactor passed in is used again and target is then ignored. Only when there is none is a new
  // one made that forwards to target. So one reactor can be attached to several databases by
  // passing the returned object back in.
  if (held.isNull()) held = OdRxObjectImpl<OdGsXrefUnloadReactor, OdGsXrefUnloadReactor>::createObject(target);
  const OdSmartPtr<OdDbDatabaseReactor> databaseReactor = OdSmartPtr<OdDbDatabaseReactor>::cast(held);
  // With a null database, or a reactor that is no database reactor, nothing is attached, yet the
  // reactor is still returned. A result that is not null therefore does not prove that it was
  // attached.
  if (db && databaseReactor) db->addDatabaseReactor(databaseReactor);
  return held;
}

// Pass the object that attachUnloadReactor returned, as removal goes by that reactor. A null
// database or a reactor of another class is passed over without an error.
void OdGsIndirectEntityAccessorForDbDatabase::detachUnloadReactor(OdRxObject* database, OdRxObject* reactor) {
  OdDbDatabase* db = databaseOrThrow(database);
  const OdSmartPtr<OdDbDatabaseReactor> databaseReactor = OdSmartPtr<OdDbDatabaseReactor>::cast(reactor);
  if (db && databaseReactor) db->removeDatabaseReactor(databaseReactor);
}

// Tells whether the mode changed, not whether it is on. Switching on a database that is off gives
// true, and switching it on again gives false. A caller can use this to switch back only what it
// switched itself. A null database gives false.
bool OdGsIndirectEntityAccessorForDbDatabase::setDatabaseThreading(OdRxObject* database, bool on) {
  OdDbDatabase* db = databaseOrThrow(database);
  // The switch answers 0 when the database was in that mode already.
  return db && db->integerDatabaseOp(on ? 1 : 0) != 0;
}

OdDbIdStub* OdGsIndirectEntityAccessorForDbDatabase::modelSpaceId(const OdRxObject* database) const {
  OdDbDatabase* db = databaseOrThrow(database);
  // Here and in the id queries that follow, a null database gives a null id, while an object that
  // is no database throws.
  return db ? db->idOfModelSpace().stub() : nullptr;
}

OdDbIdStub* OdGsIndirectEntityAccessorForDbDatabase::paperSpaceId(const OdRxObject* database) const {
  OdDbDatabase* db = databaseOrThrow(database);
  return db ? db->idOfPaperSpace().stub() : nullptr;
}

OdDbIdStub* OdGsIndirectEntityAccessorForDbDatabase::currentLayoutId(const OdRxObject* database) const {
  OdDbDatabase* db = databaseOrThrow(database);
  return db ? db->layoutIdOfCurrentSpace().stub() : nullptr;
}

bool OdGsIndirectEntityAccessorForDbDatabase::isPlainCachedEntity(const OdRxObject* object) const {
  const OdDbObject* o = as<OdDbObject>(object);
  if (!o) return false;
  // The flag sits in the object's internal data, and asking for that may throw. An error becomes a
  // plain false, so one unreadable object does not stop the caller.
  try {
    return o->requireReadable()->flagSet(OdDbObjectImpl::kFlagOne);
  } catch (const OdError&) {
    return false;
  }
}

// The live section of the block's drawing, usable as a cutting plane: one with at least two
// boundary vertices and a vertical direction.
OdDbIdStub* OdGsIndirectEntityAccessorForDbDatabase::liveSectionOfBlock(OdDbIdStub* blockId,
                                                                        OdDbIdStub** settingsId) const {
  // Cleared first, so that the early returns below leave no old id behind. It is filled only when
  // a section is returned as well.
  if (settingsId) *settingsId = nullptr;
  OdDbDatabase* db = OdDbObjectId(blockId).databaseOf();
  // The section classes may not be registered; without a class descriptor there is nothing to cast
  // the manager to, so the search ends here.
  if (!db || !OdDbSectionManager::desc()) return nullptr;
  try {
    OdDbSectionManagerPtr manager = OdDbSectionManagerPtr::cast(db->idOfSectionManager().fetchObject().get());
    if (manager.isNull()) return nullptr;
    const OdDbObjectId live = manager->liveSectionId();
    if (live.isNull() || live.databaseOf() != db) return nullptr;
    // A live section cuts only the block that holds it: one in a layout's sheet does not cut the
    // model, nor the model's the blocks it inserts.
    if (live.stub()->ownerId() != OdDbObjectId(blockId)) return nullptr;
    OdDbSectionPtr section = OdDbSectionPtr::cast(live.fetchObject().get());
    // Two boundary points and the vertical direction span the cutting plane. With one vertex, or a
    // direction of almost no length, there is no plane to cut with.
    if (section.isNull() || section->boundaryVertexCount() <= 1 || section->verticalDirection().isNegligible())
      return nullptr;
    if (settingsId) *settingsId = section->settingsId().stub();
    return live.stub();
  } catch (const OdError&) {
    // A damaged manager or section cuts nothing; the drawing is still drawn.
    return nullptr;
  }
}

bool OdGsIndirectEntityAccessorForDbDatabase::isLiveSection(const OdRxObject* object) const {
  // This reads only the section's own switch. liveSectionOfBlock starts from the manager and also
  // checks the owner and the shape, so a section can be live here and still not be the one that
  // cuts a block.
  const OdDbSection* section = OdDbSection::tryCast(object);
  return section && section->isLiveSectionEnabled();
}

bool OdGsIndirectEntityAccessorForDbDatabase::makeSectionGeometry(const OdRxObject* sectionObject,
                                                                  const OdGiDrawable* drawable,
                                                                  const OdGeMatrix3d& transform,
                                                                  OdGsSectionGeometry& record, bool*) {
  const OdDbSection* section = OdDbSection::tryCast(sectionObject);
  const OdDbEntity* entity = as<OdDbEntity>(drawable);
  // The record is not touched until the cut has succeeded, so after false it holds what it held
  // before. The last parameter is ignored.
  if (!section || !entity) return false;
  // The section lies in the world: an entity drawn under a transform is cut where it is drawn,
  // and its pieces are taken back into its own coordinates, in which they are drawn.
  const bool moved = !transform.isEqualTo(OdGeMatrix3d());
  OdDbEntityPtr placed;
  // The cut works on a transformed copy, so the entity in the drawing stays as it is. If no such
  // copy can be made, there is no section geometry for it. An entity drawn in place skips the
  // copy.
  if (moved && (entity->transformedCopy(transform, placed) != eOk || placed.isNull())) return false;
  OdRxObjectPtrArray lists[5];
  if (section->makeCutGeometry(moved ? placed.get() : entity, lists[0], lists[1], lists[2], lists[3], lists[4], true) !=
      eOk)
    return false;
  if (moved) {
    // For an entity drawn 10 units along X, its own point at 2 is cut at 12, and the inverse
    // brings the piece back to 12 - 10 = 2. Left at 12, the piece would be drawn at 22, because
    // the transform is applied again on drawing. The transform must have an inverse.
    const OdGeMatrix3d back = transform.inverse();
    // The four lists that go into the record are moved back; the fifth is not kept and needs no
    // change. Items that are no entities are passed over.
    for (int kind = 0; kind < 4; ++kind)
      for (OdRxObjectPtr& item : lists[kind])
        if (OdDbEntityPtr cut = OdDbEntityPtr::cast(item.get()); !cut.isNull()) cut->applyTransform(back);
  }
  for (int kind = 0; kind < 4; ++kind) record.lists[kind] = lists[kind];
  // The settings are opened only when the fourth list has something in it. Otherwise, or when they
  // cannot be opened, both percentages keep the values the caller set, so the record should come
  // in with usable ones.
  if (!lists[3].isEmpty()) {
    OdDbSectionSettingsPtr settings = section->openSettings(OdDb::kForRead);
    if (!settings.isNull()) {
      record.firstPercentage =
          settings->firstTransparency(OdDbSectionSettings::kLiveSection, OdDbSectionSettings::kKindEight);
      record.secondPercentage =
          settings->secondTransparency(OdDbSectionSettings::kLiveSection, OdDbSectionSettings::kKindEight);
    }
  }
  return true;
}

OdRxObjectPtr OdGsIndirectEntityAccessorForDbDatabase::newSectionGeometryMap() {
  // The map is given this accessor as a plain pointer, which suits the process-wide instance
  // because that lives until the program ends.
  return OdRxObjectPtr(odGiNewSectionGeometryMap(this).get());
}

OdInt32 OdGsIndirectEntityAccessorForDbDatabase::classifyAgainstSection(const OdRxObject* object,
                                                                        const OdGeExtents3d& extents) const {
  const OdDbSection* section = OdDbSection::tryCast(object);
  // The value -2 stands for an object that is no section; the other answers come straight from
  // classifyExtents.
  if (!section) return -2;
  return section->classifyExtents(extents.minPoint(), extents.maxPoint());
}

OdDbIdStub* OdGsIndirectEntityAccessorForDbDatabase::hostXrefBlockId(const OdRxObject* database) const {
  OdDbDatabase* db = databaseOrThrow(database);
  return db ? db->hostXrefBlockId().stub() : nullptr;
}

void OdGsXrefUnloadReactor::onDatabaseGoingAway(const OdDbDatabase* database) {
  // A reactor made without a target does nothing. The const is dropped because the target takes a
  // writable database pointer.
  if (m_target) m_target->databaseUnloading(const_cast<OdDbDatabase*>(database));
}
