/*
 * Keeps the list of a drawing's section ids and sees to it that turning one section live turns the
 * others off. One manager is stored under a fixed name in the named objects dictionary, and
 * openOrCreate fetches or makes it. A closing section calls noteSection, which adds or removes its
 * id. While the rebuild flag is set the list is not yet complete, so the methods that depend on it
 * first scan the block table.
 */
#include "sections/OdDbSectionManager.h"

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdDbIdBufferIdArrays.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/filers/OdDbFiledCounts.h"
#include "runtime/errors/OdError.h"
#include "sections/OdDbSection.h"

namespace {

const OdChar* const kSectionManagerMarker = OD_T("AcDbSectionManager");
const OdChar* const kDictionaryName = OD_T("ACAD_SECTION_MANAGER");

class OdDbSectionManagerImpl : public OdDbObjectImpl {
 public:
  // A new manager starts with the flag set, so sections already in the drawing are gathered at its
  // first real use.
  bool m_needsRebuild = true;
  OdArray<OdDbObjectId> m_sectionIds;
};

OdDbSectionManagerImpl* sectionManagerImplOf(const OdDbSectionManager* object) {
  return static_cast<OdDbSectionManagerImpl*>(OdDbObjectImpl::getImpl(object));
}

bool listed(const OdArray<OdDbObjectId>& ids, const OdDbObjectId& id) {
  for (const OdDbObjectId& entry : ids)
    if (entry == id) return true;
  return false;
}

// Walks all block table records, so sections inside block definitions are listed along with those
// in the layouts. The flag is cleared before anything else, which means a call without a database
// also counts as done.
void rebuild(OdDbSectionManagerImpl* self, OdDbDatabase* db) {
  self->m_needsRebuild = false;
  if (!db) return;
  OdDbSymbolTablePtr blocks = OdDbSymbolTablePtr::cast(db->idOfBlockTable().fetchObject().get());
  if (blocks.isNull()) return;
  for (OdDbSymbolTableIteratorPtr it = blocks->makeIterator(); !it->isDone(); it->advance()) {
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecordPtr::cast(it->currentId().fetchObject().get());
    if (block.isNull()) continue;
    for (OdSmartPtr<OdDbObjectIterator> entities = block->makeEntityIterator(); !entities->isAtEnd();
         entities->stepOnce()) {
      OdDbObjectPtr entity = entities->openCurrent();
      if (OdDbSection::tryCast(entity.get())) self->m_sectionIds.append(entities->currentId());
    }
  }
}

}  // namespace

ODDB_DEFINE_MEMBERS(OdDbSectionManager, OdDbSectionManagerImpl, OdDbObject, OdDbObject)

void OdDbSectionManager::rxInit() {
  // OdDbObject has to be registered first, since its descriptor is passed as the parent.
  rxInitCheck(g_classDesc);
  g_classDesc = createClassDescriptor(kSectionManagerMarker, OdDbObject::desc(), newPairedObject, 26, 0, 0x400,
                                      OD_T("SECTION_MANAGER"), OD_T("ObjectDBX Classes"), 0x80);
}

void OdDbSectionManager::rxUninit() {
  rxUninitCheck(g_classDesc);
  retireClassDescriptor(g_classDesc);
  g_classDesc = nullptr;
}

OdDbSectionManagerPtr OdDbSectionManager::newInstance() {
  if (!desc()) throw OdError(eNotInitializedYet);
  OdRxObjectPtr made = desc()->createInstance();
  OdDbSectionManagerPtr manager = OdDbSectionManagerPtr::cast(made.get());
  if (manager.isNull()) throw OdError_NotThatKindOfClass(made.isNull() ? nullptr : made->classDescriptor(), desc());
  return manager;
}

// Both the dictionary and the manager are opened for write, as the caller is about to record a
// section. The result is null without a database or a named objects dictionary, so callers have to
// test it.
OdDbSectionManagerPtr OdDbSectionManager::openOrCreate(OdDbDatabase* db) {
  if (!db) return OdDbSectionManagerPtr();
  OdDbDictionaryPtr named =
      OdDbDictionaryPtr::cast(db->idOfNamedObjectsDictionary().fetchObject(OdDb::kForWrite).get());
  if (named.isNull()) return OdDbSectionManagerPtr();
  OdDbObjectPtr existing = named->openEntry(OdString(kDictionaryName), OdDb::kForWrite);
  if (!existing.isNull()) return OdDbSectionManagerPtr::cast(existing.get());
  OdDbSectionManagerPtr manager = newInstance();
  named->putEntry(OdString(kDictionaryName), manager.get());
  return manager;
}

// The comma operator runs the open-mode check before the field is read.
bool OdDbSectionManager::needsRebuild() const { return requireReadable(), sectionManagerImplOf(this)->m_needsRebuild; }

OdArray<OdDbObjectId> OdDbSectionManager::sectionIds() const {
  return requireReadable(), sectionManagerImplOf(this)->m_sectionIds;
}

// Can fill the list on an object opened for read, because the change is made in the implementation
// object.
void OdDbSectionManager::rebuildIfNeeded() const {
  requireReadable();
  OdDbSectionManagerImpl* self = sectionManagerImplOf(this);
  if (self->m_needsRebuild) rebuild(self, residentDatabase());
}

// Returns the first listed section that is live, or a null id. Ids that open nothing are skipped,
// but a listed object of another class throws.
OdDbObjectId OdDbSectionManager::liveSectionId() const {
  rebuildIfNeeded();
  const OdArray<OdDbObjectId> ids = sectionManagerImplOf(this)->m_sectionIds;
  for (const OdDbObjectId& id : ids) {
    OdDbObjectPtr object = id.fetchObject();
    if (object.isNull()) continue;
    OdDbSection* section = OdDbSection::tryCast(object.get());
    if (!section) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbSection::desc());
    if (section->isLiveSectionEnabled()) return id;
  }
  return OdDbObjectId();
}

// A new or changed section is listed and, if live, switches the others off. If A is live and B is
// closed as live, B is added and A loses its flag. A section that was erased is taken off the
// list.
void OdDbSectionManager::noteSection(OdDbSection* section) {
  if (!section) return;
  if (!isOpenForWrite()) upgradeToWrite();
  OdDbSectionManagerImpl* self = sectionManagerImplOf(this);
  const OdDbObjectId sectionId = section->ownId();
  if (section->notifyPendingFlagSet() || section->isNewOrChanged()) {
    if (self->m_needsRebuild) rebuild(self, residentDatabase());
    // The rebuild just before may already have found this section in its block, so the check
    // prevents a second entry.
    if (!listed(self->m_sectionIds, sectionId)) self->m_sectionIds.append(sectionId);
    if (!section->isLiveSectionEnabled()) return;
    // The loop runs over a copy because closing another section can lead back here through its
    // beforeCloseHook. That section is no longer live by then, so the inner call stops at the test
    // above.
    const OdArray<OdDbObjectId> ids = self->m_sectionIds;
    for (const OdDbObjectId& id : ids) {
      if (id == sectionId) continue;
      OdDbObjectPtr other = id.fetchObject();
      OdDbSection* otherSection = OdDbSection::tryCast(other.get());
      if (!otherSection || !otherSection->isLiveSectionEnabled()) continue;
      // enableLiveSection demands write access, and the object was fetched without it.
      otherSection->upgradeToWrite();
      otherSection->enableLiveSection(false);
    }
    return;
  }
  // With a rebuild still pending there is nothing to remove, since the list will be collected from
  // the blocks later.
  if (section->isEraseStateDifferent() && sectionId.isErasedOrMissing() && !self->m_needsRebuild) {
    OdArray<OdDbObjectId> kept;
    for (const OdDbObjectId& id : self->m_sectionIds)
      if (id != sectionId) kept.append(id);
    self->m_sectionIds = kept;
  }
}

// The flag comes before the ids, in the same order as writeDwgFields.
OdResult OdDbSectionManager::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbObject::readDwgFields(filer);
  if (status != eOk) return status;
  OdDbSectionManagerImpl* self = sectionManagerImplOf(this);
  self->m_needsRebuild = filer->readBool();
  self->m_sectionIds.clear();
  readIdArray(filer, self->m_sectionIds);
  return eOk;
}

void OdDbSectionManager::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbObject::writeDwgFields(filer);
  // Has to run before the flag is written: it completes the list and clears the flag, so the saved
  // record does not ask for another rebuild.
  rebuildIfNeeded();
  const OdDbSectionManagerImpl* self = sectionManagerImplOf(this);
  filer->writeBool(self->m_needsRebuild);
  writeLiveIdArray(filer, self->m_sectionIds);
}

OdResult OdDbSectionManager::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbObject::readDxfFields(filer);
  if (status != eOk) return status;
  if (!filer->isAtSubclassMarker(OdString(kSectionManagerMarker))) return eOk;
  OdDbSectionManagerImpl* self = sectionManagerImplOf(this);
  self->m_sectionIds.clear();
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      // Any value other than 1 counts as no rebuild needed.
      case 70: self->m_needsRebuild = filer->readInt16() == 1; break;
      case 90: {
        // The count merely reserves room, and the 330 groups decide the length: a count of 5
        // followed by three ids gives three entries. The sign test keeps a negative count from
        // becoming huge in the unsigned cast.
        const OdInt32 count = filer->readInt32();
        if (count > 0) self->m_sectionIds.reserve(filed::cappedReserve(static_cast<OdUInt64>(count)));
        break;
      }
      case 330: self->m_sectionIds.append(filer->readObjectId()); break;
      default: break;
    }
  }
  return eOk;
}

void OdDbSectionManager::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbObject::writeDxfFields(filer);
  const OdDbSectionManagerImpl* self = sectionManagerImplOf(this);
  filer->writeString(100, OdString(kSectionManagerMarker));
  // The flag is written as it stands, so a list still waiting for its rebuild is marked with 1 and
  // readDxfFields takes it back as pending.
  filer->writeInt16(70, self->m_needsRebuild ? 1 : 0);
  filer->writeInt32(90, static_cast<OdInt32>(self->m_sectionIds.size()));
  for (const OdDbObjectId& id : self->m_sectionIds) filer->writeObjectId(330, id);
}
