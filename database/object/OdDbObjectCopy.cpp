// Copying objects by streaming their fields, within a drawing and into another one, attaching copies
// to their new owners, and handing over or exchanging object identities.

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/object/OdDbDwgClassMap.h"
#include "database/object/OdDbIdMapping.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObject.h"
#include "database/object/OdDbObjectCoreLink.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/object/OdDbObjectReactor.h"
#include "database/proxies/OdDbProxyObject.h"
#include "database/proxies/OdProxyClass.h"
#include "database/proxies/OdProxyStuff.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "database/entity/OdDbContextDataHolder.h"
#include "database/blocks/OdEntityContainer.h"
#include "database/filers/OdDbDeepCloneFiler.h"
#include "database/filers/OdDbDwgCopyFilerForClone.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbUndoFiler.h"
#include "database/filers/OdDbWblockCloneFiler.h"
#include "gs/OdGsNode.h"
#include "gs/model/OdGsBaseModel.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/strings/OdString.h"

using Impl = OdDbObjectImpl;

namespace {

constexpr OdInt16 kRecordedIdentityHandBack = 4;
constexpr OdInt16 kRecordedIdentitySwap = 5;  // plus 1 with extended data, plus 2 with extension dictionaries
constexpr OdUInt8 kClonedMark = 1;

// The node-cache node behind an object's graphics cache, or null.
OdGsNode* cacheNodeOf(OdGsCache* cache) { return dynamic_cast<OdGsNode*>(cache); }

OdGsBaseModel* modelOf(OdGsCache* cache) {
  OdGsNode* node = cacheNodeOf(cache);
  return node ? node->model() : nullptr;
}

OdDbIdStub* recordedOwnerStub(const Impl* impl) { return impl->ownerIdFromStub().stub(); }

// The object and its node no longer know each other.
void detachCacheNode(Impl* impl) {
  OdGsCache* cache = impl->m_pGsNode;
  if (!cache) return;
  impl->m_pGsNode = nullptr;
  if (OdGsNode* node = cacheNodeOf(cache)) node->drawableGone();
}

// Hears only owner references: every object named as owned records the filer's owner id.
class OwnerIdUpdateFiler : public OdDbDwgFiler {
 public:
  OwnerIdUpdateFiler(const OdDbObjectId& ownerId, OdDbDatabase* database) : m_owner(ownerId), m_database(database) {}

  FilerKind kindOfFiler() const override { return kIdFiler; }
  OdDbDatabase* targetDatabase() const override { return m_database; }

  void writeSoftOwnerRef(const OdDbObjectId& id) override { reOwn(id); }
  void writeHardOwnerRef(const OdDbObjectId& id) override { reOwn(id); }

  // Everything else is ignored.
  void seekTo(OdInt64, OdInt32) override {}
  OdUInt64 position() override { return 0; }
  bool readBool() override { return false; }
  OdString readString() override { return OdString(); }
  void readBytes(void*, OdUInt32) override {}
  OdInt8 readInt8() override { return 0; }
  OdUInt8 readUInt8() override { return 0; }
  OdInt16 readInt16() override { return 0; }
  OdInt32 readInt32() override { return 0; }
  OdInt64 readInt64() override { return 0; }
  void* readAddress() override { return nullptr; }
  double readDouble() override { return 0.0; }
  OdObjectHandle readHandle() override { return OdObjectHandle(); }
  OdDbObjectId readSoftOwnerRef() override { return OdDbObjectId(); }
  OdDbObjectId readHardOwnerRef() override { return OdDbObjectId(); }
  OdDbObjectId readHardPointerRef() override { return OdDbObjectId(); }
  OdDbObjectId readSoftPointerRef() override { return OdDbObjectId(); }
  OdGeFlatPoint readPoint2d() override { return OdGeFlatPoint(); }
  OdGePoint3d readPoint3d() override { return OdGePoint3d(); }
  OdGeFlatVector readVector2d() override { return OdGeFlatVector(); }
  OdGeVector3d readVector3d() override { return OdGeVector3d(); }
  OdGeScale3d readScale3d() override { return OdGeScale3d(); }
  void writeBool(bool) override {}
  void writeString(const OdString&) override {}
  void writeBytes(const void*, OdUInt32) override {}
  void writeInt8(OdInt8) override {}
  void writeUInt8(OdUInt8) override {}
  void writeInt16(OdInt16) override {}
  void writeInt32(OdInt32) override {}
  void writeInt64(OdInt64) override {}
  void writeAddress(const void*) override {}
  void writeDouble(double) override {}
  void writeHandle(const OdObjectHandle&) override {}
  void writeSoftPointerRef(const OdDbObjectId&) override {}
  void writeHardPointerRef(const OdDbObjectId&) override {}
  void writePoint2d(const OdGeFlatPoint&) override {}
  void writePoint3d(const OdGePoint3d&) override {}
  void writeVector2d(const OdGeFlatVector&) override {}
  void writeVector3d(const OdGeVector3d&) override {}
  void writeScale3d(const OdGeScale3d&) override {}

 private:
  void reOwn(const OdDbObjectId& id) {
    OdDbIdStub* stub = id.stub();
    if (!stub) return;
    if (!stub->object()) {
      // Loads it, so that the stub is bound when the owner is recorded.
      OdDbObjectPtr loaded;
      id.openObject(loaded, OdDb::kForRead, true);
    }
    stub->setOwnerId(m_owner);
  }

  OdDbObjectId m_owner;
  OdDbDatabase* m_database;
};

void reOwnObjectsOf(const OdDbObject* object, const OdDbObjectId& ownerId, OdDbDatabase* database) {
  OdStaticRxObject<OwnerIdUpdateFiler> filer(ownerId, database);
  object->writeDwgFields(&filer);
}

bool alreadyCopied(const OdDbObject* object, const OdDbIdMapping& idMap) {
  OdDbIdMapPair pair(object->ownId());
  return idMap.lookUpPair(pair) && (!pair.value.isNull() || (pair.flag1 & kClonedMark) != 0);
}

// Classes that are not built into the module are numbered by the drawing's class dictionary, as when
// an object is added.
void makeClassKnown(OdDbDatabase* database, OdDbObject* object) {
  OdDbDatabaseImpl* impl = OdDbCoreLink::databaseImpl(database);
  // A proxy by the class it stands for, which its record names by number even when built in.
  const OdProxyStuff* stuff = OdDbObjectImpl::getImpl(object)->proxyStuffPart();
  OdRxClass* cls = stuff ? stuff->m_realClass.get() : object->classDescriptor();
  if (!impl || !cls) return;
  const OdDbDwgClassMap* builtIn = OdDbDwgClassMap::current();
  if ((stuff || !(builtIn && builtIn->holdsEntry(cls))) && impl->classDictionary())
    impl->classDictionary()->storeByKey(cls->className(), cls);
}

OdDbObjectPtr newObjectOfClass(const OdDbObject* object) {
  OdRxClass* cls = object->classDescriptor();
  if (!cls) throw OdError(eNotApplicable);
  OdRxObjectPtr made = cls->createInstance();
  OdDbObjectPtr copy = OdDbObjectPtr::cast(made);
  if (copy.isNull()) throw OdError(eNotApplicable);
  return copy;
}

// The copy of a proxy stands for the class its source stands for, before it is added (the drawing
// lists it by that class). In another drawing that is the class of the name the drawing lists;
// when it lists none, the class is entered there: a class the engine lacks as a copy of its own,
// which that drawing's proxies share, any other as it is.
void shareProxyClass(const OdDbObject* source, OdDbObject* copy, OdDbDatabase* destination) {
  const OdProxyStuff* from = OdDbObjectImpl::getImpl(source)->proxyStuffPart();
  OdProxyStuff* to = OdDbObjectImpl::getImpl(copy)->proxyStuffPart();
  if (!from || !to) return;
  OdRxClassPtr cls = from->m_realClass;
  OdDbDatabaseImpl* impl = OdDbCoreLink::databaseImpl(destination);
  OdRxDictionary* classes = impl ? impl->classDictionary() : nullptr;
  if (cls && classes && destination != OdDbObjectImpl::getImpl(source)->m_pDatabase) {
    OdRxClassPtr listed = OdRxClassPtr::cast(classes->itemByKey(cls->className()));
    if (listed.isNull()) {
      if (const auto* lacking = dynamic_cast<const OdProxyClass*>(cls.get())) {
        OdRxClassPtr own = odDbNewStoredClass(OdString(), OdString(), OdString(), 0, lacking->isEntity());
        own->copyContentsFrom(lacking);
        static_cast<OdProxyClass*>(own.get())->setWasAZombie(lacking->wasAZombie());
        listed = own;
      } else {
        listed = cls;
      }
      classes->storeByKey(listed->className(), listed);
    }
    cls = listed;
  }
  to->m_realClass = cls;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Contents copy.

void OdDbObject::copyContentsFrom(const OdRxObject* source) {
  if (!source) throw OdError(eNullObjectPointer);
  OdDbObjectPtr from(const_cast<OdRxObject*>(source));  // OdError_NotThatKindOfClass for another kind
  if (from->classDescriptor() != classDescriptor()) throw OdError(eWrongObjectType);
  Impl* fromImpl = from->m_pImpl;
  OdDbDatabase* database = fromImpl->m_pDatabase;
  if (database) {
    if (!m_pImpl->m_pDatabase)
      m_pImpl->m_pDatabase = database;
    else if (m_pImpl->m_pDatabase != database)
      throw OdError(eWrongDatabase);
  }
  {
    OdStaticRxObject<OdDbDwgCopyFilerForClone> filer(database);
    from->writeXDataForRegApps(&filer);
    filer.rewind();
    readXDataFromDwg(&filer);
  }
  fromImpl->fireCopied(from.heldObject(), this);
}

// ---------------------------------------------------------------------------------------------
// Deep copy and copy into another database.

OdDbObjectPtr OdDbObject::makeDeepCopyDefault(OdDbIdMapping& idMap) const {
  requireReadable();
  if (alreadyCopied(this, idMap)) return OdDbObjectPtr();
  OdDbDatabase* destination = idMap.destinationDatabase();
  if (!destination) throw OdError(eNoDatabase);

  OdDbObjectPtr copy = newObjectOfClass(this);
  shareProxyClass(this, copy, destination);
  destination->addObjectToDatabase(copy);

  OdDbDeepCloneFilerPtr filer = newDeepCloneFiler(&idMap);
  writeXDataForRegApps(filer.heldObject());
  filer->seekTo(0, OdDbDwgFiler::kSeekFromStart);
  copy->readXDataFromDwg(filer.heldObject());

  idMap.storePair(OdDbIdMapPair(ownId(), copy->ownId(), kClonedMark));
  copy->m_pImpl->setFlags(Impl::kFlagTwo);
  filer->processQueue();
  return copy;
}

OdDbObjectPtr OdDbObject::makeWblockCopyDefault(OdDbIdMapping& idMap) const {
  // This kind of copy leaves what paper space holds behind.
  if (idMap.cloneContext() == 3 && m_pImpl->m_pDatabase && !m_pImpl->m_id.isNull() &&
      m_pImpl->ownerIdFromStub() == m_pImpl->m_pDatabase->idOfPaperSpace())
    return OdDbObjectPtr();
  requireReadable();
  if (alreadyCopied(this, idMap)) return OdDbObjectPtr();
  OdDbDatabase* destination = idMap.destinationDatabase();
  if (!destination) throw OdError(eNoDatabase);

  OdDbWblockCloneFilerPtr filer = newWblockCloneFiler(&idMap);
  writeXDataForRegApps(filer.heldObject());

  OdDbObjectPtr copy;
  if (idMap.cloneContext() == 6) {
    // This kind of copy moves the object itself.
    copy = OdDbObjectPtr(const_cast<OdDbObject*>(this));
    copy->upgradeToWrite();
  } else {
    copy = newObjectOfClass(this);
    shareProxyClass(this, copy, destination);
  }
  destination->addObjectToDatabase(copy);
  filer->seekTo(0, OdDbDwgFiler::kSeekFromStart);
  copy->requireReadable();
  copy->readXDataFromDwg(filer.heldObject());
  copy->m_pImpl->setFlags(Impl::kFlagTwo);
  idMap.storePair(OdDbIdMapPair(ownId(), copy->ownId(), kClonedMark));
  filer->processQueue();
  return copy;
}

// ---------------------------------------------------------------------------------------------
// Attaching a copy to its owner dictionary.

void OdDbObject::attachToOwnerAfterCopy(OdDbIdMapPair& idPair, OdDbObject* owner, OdDbIdMapping& idMap) {
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(owner);
  if (dictionary.isNull()) throw OdError(eInvalidOwnerObject);
  Impl* impl = requireReadable();

  const OdDbObjectId previousOwner = impl->ownerIdFromStub();
  detachPersistentReactor(previousOwner);
  if (dictionary->hasId(impl->m_id)) return;

  OdString name(OD_T("*A"));
  bool named = false;
  const OdDbObjectId sourceOwnerId = idPair.key.stub() ? idPair.key.stub()->ownerId() : OdDbObjectId();
  {
    OdDbObjectPtr sourceOwner;
    if (!sourceOwnerId.isNull() && sourceOwnerId.openObject(sourceOwner, OdDb::kForRead) == eOk) {
      OdDbDictionaryPtr sourceDictionary = OdDbDictionaryPtr::cast(sourceOwner);
      if (!sourceDictionary.isNull() && sourceDictionary->hasId(idPair.key)) {
        const OdString entryName = sourceDictionary->nameOf(idPair.key);
        if (entryName.leading(2).compareWith(OD_T("*A")) != 0) {
          name = entryName;
          named = true;
        }
      }
    }
  }

  OdDbObjectId existing;
  if (named) {
    OdDbObjectId extra;
    idMap.extraId(extra);
    OdDbIdMapPair ownerPair(sourceOwnerId);
    const bool ownerCloned = !sourceOwnerId.isNull() && idMap.lookUpPair(ownerPair) && (ownerPair.flag1 & kClonedMark);
    if (!extra.isNull() && !ownerCloned) {
      const OdInt32 context = idMap.cloneContext();
      const OdString recordName = symbolRecordNameOfId(extra);
      if (context == 3) {
        // Free within entryCount() + 1 tries at most.
        const OdString base = name;
        for (int counter = 0;; ++counter) {
          OdString prefix;
          prefix.printFormatted(OD_T("$%d$"), counter);
          OdString candidate = recordName;
          candidate += prefix;
          candidate += base;
          if (!dictionary->hasName(candidate)) {
            name = candidate;
            break;
          }
        }
      } else if (context != 9) {
        OdString qualified = recordName;
        qualified += OD_T("|");
        qualified += name;
        name = qualified;
      }
    }
    if (dictionary->hasName(name)) existing = dictionary->entryId(name);
  }

  if (existing.isNull()) {
    dictionary->putEntry(name, this);
    if (Impl::getImpl(dictionary)->flagSet(Impl::kFlagTwo)) assignOwnerId(previousOwner);
    return;
  }

  idPair.value = existing;
  if (idMap.duplicateRecordMode() == 2) {
    swapIdentityWith(existing, false, false);
    OdDbObjectPtr replaced = existing.fetchObjectOrThrow(OdDb::kForWrite);
    const OdDbObjectId dictionaryId = dictionary->ownId();
    replaced->detachPersistentReactor(dictionaryId);
    replaced->attachPersistentReactor(dictionaryId);
  } else {
    OdDbDatabase* destination = idMap.destinationDatabase();
    if (!destination) throw OdError(eNoDatabase);
    assignOwnerId(destination->ownId());
    idPair.flag1 = static_cast<OdUInt8>(idPair.flag1 & ~kClonedMark);
  }
  idMap.storePair(idPair);
}

// ---------------------------------------------------------------------------------------------
// Identity hand-over and exchange.

void OdDbObject::transferIdentityTo(OdDbObject* newObject, bool moveXData, bool takeExtDict) {
  Impl* impl = requireReadable();
  if (impl->m_id.isNull()) throw OdError(eIllegalReplacement);
  if (!newObject) throw OdError(eNotOpenedForRead);
  Impl* newImpl = newObject->requireReadable();
  if (!newImpl->m_id.isNull()) throw OdError(eIllegalReplacement);
  // Both write checks below need write access: refuse before anything has changed.
  if (!impl->flagSet(Impl::kOpenForWrite) || !newImpl->flagSet(Impl::kOpenForWrite)) throw OdError(eNotOpenedForWrite);
  OdDbObjectPtr keepThis(this);
  OdDbObjectPtr keepNew(newObject);

  OdDbDatabase* database = impl->m_pDatabase;
  if (OdDbDatabaseImpl* dbImpl = OdDbCoreLink::databaseImpl(database))
    dbImpl->setUndoStateBit(OdDbDatabaseImpl::kUndoForceRecord, true);
  requireWritable(false, true);
  if (OdDbUndoFiler* recorder = undoRecorderFor()) {
    recorder->writeAddress(OdDbObject::desc());
    recorder->writeInt16(kRecordedIdentityHandBack);
    recorder->writeAddress(classDescriptor());
    // A proxy is made again as the class it stands for; an owner of entities gets its list back.
    if (OdProxyStuff* stuff = impl->proxyStuffPart()) recorder->writeAddress(stuff->m_realClass.get());
    writeXDataForRegApps(recorder);
    if (const OdEntityContainer* container = impl->entityContainerPart()) container->writeDwgIdsPlain(recorder);
  }

  identityHandOverHook(newObject);

  if (moveXData) {
    newImpl->freeXData();
    newImpl->m_pXData = impl->m_pXData;
    impl->m_pXData = nullptr;
  }

  const OdDbObjectId keptExtDict = impl->extensionDictionaryMemberId();
  impl->m_extensionDictionary = nullptr;

  newImpl->m_persistentReactors = impl->m_persistentReactors;
  impl->m_persistentReactors = OdArray<OdDbObjectId>();
  {
    OdArray<OdDbObjectReactor*> released = newImpl->m_transientReactors;
    newImpl->m_transientReactors = impl->m_transientReactors;  // the references move along
    impl->m_transientReactors = OdArray<OdDbObjectReactor*>();
    for (OdDbObjectReactor* r : static_cast<const OdArray<OdDbObjectReactor*>&>(released)) r->releaseReference();
  }

  // The in-memory fields of the new object, before it becomes resident and the member means an id.
  OdRxDictionary* newInMemory = newImpl->inMemoryDictionary();

  OdDbIdStub* stub = impl->m_id.stub();
  reOwnObjectsOf(this, OdDbObjectId(), database);
  impl->m_id.setNull();
  newImpl->m_id = OdDbObjectId(stub);
  newImpl->m_pDatabase = database;
  stub->replaceObjectReference(newObject);

  makeClassKnown(database, newObject);

  constexpr OdUInt32 kCarried = Impl::kAppendPending | Impl::kChangedByUndo | Impl::kErasedAnnounced;
  newImpl->m_flags = (newImpl->m_flags & ~kCarried) | (impl->m_flags & kCarried);
  newObject->requireWritable(false, true);
  newImpl->m_undoTransactionMark = impl->m_undoTransactionMark;
  newImpl->m_transactionAddMark = impl->m_transactionAddMark;
  impl->setFlags(Impl::kInTransaction, false);
  impl->setFlags(Impl::kAppendPending);
  impl->m_undoTransactionMark = 0;
  impl->m_transactionAddMark = 0;

  if (OdEntityContainer* container = newImpl->entityContainerPart()) container->makeSubEntitiesResident();

  if (takeExtDict) {
    newImpl->m_extensionDictionary = keptExtDict.stub();
    if (newInMemory) newInMemory->releaseReference();
    if (OdDbContextDataHolder* holder = newImpl->attachedDataHolder()) holder->updateFromObject(newObject);
  } else {
    newImpl->moveInMemoryFields(newObject);
  }

  newObject->requireReadable();
  reOwnObjectsOf(newObject, newImpl->m_id, database);

  // The node follows the id: it must not keep pointing at the object that gives the id up.
  if (OdGsCache* cache = impl->m_pGsNode) {
    impl->m_pGsNode = nullptr;
    newImpl->m_pGsNode = cache;
    if (OdGsNode* node = cacheNodeOf(cache)) {
      node->drawableReplaced(newObject);
      if (OdGsBaseModel* model = node->model()) model->noteModifiedById(newObject, recordedOwnerStub(newImpl));
    }
  }
}

void OdDbObject::swapIdentityWith(const OdDbObjectId& otherId, bool swapXData, bool swapExtDict) {
  OdDbObjectPtr other;
  if (otherId.openObject(other, OdDb::kForWrite, true) != eOk || other.isNull()) throw OdError(eNoDatabase);
  Impl* impl = requireReadable();
  if (impl->m_id.isNull()) throw OdError(eNoDatabase);
  Impl* otherImpl = other->m_pImpl;
  if (otherImpl->m_id.isNull()) throw OdError(eNoDatabase);
  other->requireReadable();
  if (otherImpl->m_pDatabase != impl->m_pDatabase) throw OdError(eWrongDatabase);
  // An object exchanging its identity with itself keeps it.
  if (other.heldObject() == this) return;

  requireWritable(false, false);
  identitySwapHook(otherId, swapXData, swapExtDict);
  OdDbObjectPtr keepThis(this);

  requireReadable();
  OdDbDatabase* database = impl->m_pDatabase;
  OdDbDatabaseImpl* dbImpl = OdDbCoreLink::databaseImpl(database);
  if (dbImpl) dbImpl->setUndoStateBit(OdDbDatabaseImpl::kUndoForceRecord, true);
  requireWritable(false, true);
  if (OdDbUndoFiler* recorder = undoRecorderFor()) {
    recorder->writeAddress(OdDbObject::desc());
    recorder->writeInt16(static_cast<OdInt16>(kRecordedIdentitySwap + (swapXData ? 1 : 0) + (swapExtDict ? 2 : 0)));
    recorder->writeSoftPointerRef(otherId);
  }

  other->requireWritable(false, false);
  otherImpl->setModifiedFlags(true);

  if (swapXData) std::swap(impl->m_pXData, otherImpl->m_pXData);
  if (swapExtDict) std::swap(impl->m_extensionDictionary, otherImpl->m_extensionDictionary);
  OdDbIdStub* mine = impl->m_id.stub();
  OdDbIdStub* theirs = otherImpl->m_id.stub();
  std::swap(impl->m_id, otherImpl->m_id);
  mine->replaceObjectReference(other.heldObject());
  theirs->replaceObjectReference(this);

  const bool thisFresh = impl->flagSet(Impl::kFlagTwo);
  const bool otherFresh = otherImpl->flagSet(Impl::kFlagTwo);
  if (!thisFresh || !otherFresh) {
    requireReadable();
    if (!thisFresh) reOwnObjectsOf(this, impl->m_id, database);
    if (!otherFresh) reOwnObjectsOf(other.heldObject(), otherImpl->m_id, database);
  }

  if (dbImpl && database->openTransactionCount() > 0) dbImpl->fireObjectsSwapped(this, other.heldObject(), database);

  // Graphics nodes follow the identities within one model; across models each object leaves its
  // model and is added to the other's.
  if (impl->m_pGsNode != otherImpl->m_pGsNode) {
    OdDbObject* that = other.heldObject();
    OdGsBaseModel* mine = modelOf(impl->m_pGsNode);
    OdGsBaseModel* theirs = modelOf(otherImpl->m_pGsNode);
    if (mine == theirs) {
      std::swap(impl->m_pGsNode, otherImpl->m_pGsNode);
      if (OdGsNode* node = cacheNodeOf(impl->m_pGsNode)) node->drawableReplaced(this);
      if (OdGsNode* node = cacheNodeOf(otherImpl->m_pGsNode)) node->drawableReplaced(that);
    } else {
      if (mine) mine->noteErasedById(this, recordedOwnerStub(impl));
      if (theirs) theirs->noteErasedById(that, recordedOwnerStub(otherImpl));
      detachCacheNode(impl);
      detachCacheNode(otherImpl);
      if (mine) mine->noteAddedById(that, recordedOwnerStub(otherImpl));
      if (theirs) theirs->noteAddedById(this, recordedOwnerStub(impl));
    }
  }

  other = nullptr;
  keepThis = nullptr;
}

void OdDbCoreLink::replayIdentityHandBack(OdDbObject* current, OdDbDwgFiler* undoFiler) {
  OdRxClass* cls = static_cast<OdRxClass*>(undoFiler->readAddress());
  if (!cls) throw OdError(eNullObjectPointer);
  OdRxObjectPtr created = cls->createInstance();
  OdDbObjectPtr restored = OdDbObject::castFromRx(created.heldObject());
  if (restored.isNull()) throw OdError_NotThatKindOfClass(cls, OdDbObject::desc());
  Impl* restoredImpl = Impl::getImpl(restored.get());
  if (OdProxyStuff* stuff = restoredImpl->proxyStuffPart())
    stuff->m_realClass = static_cast<OdRxClass*>(undoFiler->readAddress());
  current->transferIdentityTo(restored.get(), false, false);
  // The object read back records nothing of its own while it is being rebuilt.
  restored->suppressUndo(true);
  restored->readXDataFromDwg(undoFiler);
  if (OdEntityContainer* container = restoredImpl->entityContainerPart()) container->readDwgIdsPlain(undoFiler);
  // What it owns names it as owner again.
  reOwnObjectsOf(restored.get(), restoredImpl->m_id, restoredImpl->m_pDatabase);
}
