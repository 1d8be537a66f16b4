// The long transaction manager: taking a block's entities out for editing in another block,
// putting the edited copies back in the place of their sources, and cancelling.

#include "longtransactions/OdApLongTransactionManager.h"

#include <algorithm>
#include <map>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbLongTransaction.h"
#include "database/core/OdDbLongTransactionImpl.h"
#include "database/entity/OdDbEntity.h"
#include "database/object/OdDbIdMapping.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbSortentsTable.h"
#include "database/proxies/OdDbProxyEntity.h"
#include "database/proxies/OdDbProxyObject.h"
#include "database/xdata/OdResBuf.h"
#include "dimension/OdDbDimension.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "longtransactions/OdApLongTransactionManagerImpl.h"
#include "copying/OdDbObjectCopying.h"
#include "xref/OdDbXrefLoader.h"

ODRX_DEFINE_MEMBERS(OdApLongTransactionReactor, OdRxObject, OD_T("OdApLongTransactionReactor"), nullptr, 0, 0, 0,
                    OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdApLongTransactionManager, OdRxObject, OD_T("OdApLongTransactionManager"), nullptr, 0, 0, 0,
                    OD_T(""), OD_T(""), 0)

void OdApLongTransactionReactor::beginTakeOut(OdDbLongTransaction&, OdArray<OdDbObjectId>&) {}
void OdApLongTransactionReactor::endTakeOut(OdDbLongTransaction&) {}
void OdApLongTransactionReactor::beginPutBack(OdDbLongTransaction&) {}
void OdApLongTransactionReactor::endPutBack(OdDbLongTransaction&) {}
void OdApLongTransactionReactor::abortTransaction(OdDbLongTransaction&) {}

namespace {

using Impl = OdDbLongTransactionImpl;

// Bits of a status in the work set, which maps object ids to what the edit may do with them. This
// one marks the entities the caller listed, through their copies or directly. A status of 0
// belongs to an object that was copied along with them.
constexpr OdUInt8 kMember = 0x01;
// Such a copy is not sent back and not erased with the work set; if it has no returned copy, its
// source is erased at put-back.
constexpr OdUInt8 kRemoved = 0x02;
// Listed after the null separator: the object takes part as it is, was not made by the edit and
// must outlive it.
constexpr OdUInt8 kNotCopied = 0x04;
// Survives a cancel. At put-back a returned object of this kind swaps with the copy rather than
// with the source.
constexpr OdUInt8 kSpared = 0x08;
// The source was invisible before the edit, so the code that shows sources again passes it over.
constexpr OdUInt8 kStaysHidden = 0x20;

// Holds the one manager between registration and unregistration, and is null outside that time.
OdSmartPtr<OdApLongTransactionManagerImpl> g_manager;

OdDbDatabase* databaseOf(const OdDbObjectId& id) { return id.isNull() ? nullptr : id.databasePtr(); }

// An object counts as alive when it can be opened for read.
bool isAlive(const OdDbObjectId& id) { return !id.isNull() && !id.fetchObject(OdDb::kForRead).isNull(); }

// The extension dictionary of the block, open for write; null when it has none.
OdDbDictionaryPtr blockExtensionDictionary(const OdDbObjectId& blockId) {
  OdDbObjectPtr block = blockId.fetchObject(OdDb::kForRead);
  if (block.isNull()) return OdDbDictionaryPtr();
  const OdDbObjectId dictId = block->extensionDictionaryId();
  if (dictId.isNull()) return OdDbDictionaryPtr();
  return OdDbDictionaryPtr::cast(dictId.fetchObject(OdDb::kForWrite).get());
}

bool hasAssocNetwork(const OdDbObjectId& blockId) {
  OdDbObjectPtr block = blockId.fetchObject(OdDb::kForRead);
  if (block.isNull() || block->extensionDictionaryId().isNull()) return false;
  OdDbDictionaryPtr dict = OdDbDictionaryPtr::cast(block->extensionDictionaryId().fetchObject(OdDb::kForRead).get());
  return !dict.isNull() && dict->hasName(OdString(OD_T("ACAD_ASSOCNETWORK")));
}

// While a block is edited its own draw order is set aside under another entry.
void setDrawOrderAside(const OdDbObjectId& blockId) {
  OdDbDictionaryPtr dict = blockExtensionDictionary(blockId);
  // Frees the ACAD_SORTENTS name, so that the draw order made for the edit gets a table of its
  // own.
  if (!dict.isNull()) dict->renameEntry(OdString(OD_T("ACAD_SORTENTS")), OdString(OD_T("ACAD_REFEDIT")));
}

void restoreDrawOrder(const OdDbObjectId& blockId) {
  OdDbDictionaryPtr dict = blockExtensionDictionary(blockId);
  if (dict.isNull()) return;
  // The edit's own table goes first, because the one set aside needs its name.
  dict->removeName(OdString(OD_T("ACAD_SORTENTS")));
  dict->renameEntry(OdString(OD_T("ACAD_REFEDIT")), OdString(OD_T("ACAD_SORTENTS")));
}

OdDbSortentsTablePtr drawOrderOf(const OdDbObjectId& blockId, bool create) {
  // Opened for write when a table may have to be created, since that changes the block.
  OdDbBlockTableRecordPtr block =
      OdDbBlockTableRecordPtr::cast(blockId.fetchObject(create ? OdDb::kForWrite : OdDb::kForRead).get());
  if (block.isNull()) return OdDbSortentsTablePtr();
  return block->sortentsTable(create);
}

// The pairs of a map, in its order.
std::vector<OdDbIdMapPair> pairsOf(const OdDbIdMapping& map) {
  // Callers walk this copy, so they do not depend on an open iterator while they change objects or
  // look up the map.
  std::vector<OdDbIdMapPair> pairs;
  for (OdDbIdMappingIterPtr it = map.makeIterator(); !it->isExhausted(); it->advance()) {
    OdDbIdMapPair pair;
    it->currentPair(pair);
    pairs.push_back(pair);
  }
  return pairs;
}

// An unknown id and a known one without bits both give 0; pass found where the difference matters.
OdUInt8 statusOf(const Impl* impl, const OdDbObjectId& id, bool* found = nullptr) {
  const auto at = impl->m_workSet.find(id);
  if (found) *found = at != impl->m_workSet.end();
  return at == impl->m_workSet.end() ? 0 : at->second;
}

void setVisibility(const OdDbObjectId& id, OdInt32 visibility) {
  OdDbEntityPtr entity = OdDbEntityPtr::cast(id.fetchObject(OdDb::kForWrite).get());
  // 0 is visible and 1 invisible; an entity already in the wanted state is not written to.
  if (!entity.isNull() && entity->effectiveVisibility() != visibility) entity->setVisibilityState(visibility);
}

void eraseObject(const OdDbObjectId& id) {
  OdDbObjectPtr object = id.fetchObject(OdDb::kForWrite);
  if (!object.isNull() && !object->isErasedChecked()) object->setErasedState(true);
}

// Source objects hidden during the edit are shown again, those that were invisible before stay so.
void showSourceObjects(Impl* impl) {
  if (impl->m_idMapping.isNull()) return;
  for (const OdDbIdMapPair& pair : pairsOf(*impl->m_idMapping)) {
    if (!pair.flag1 || pair.value.isNull()) continue;
    const OdUInt8 status = statusOf(impl, pair.value);
    if ((status & kMember) != 0 && (status & kStaysHidden) == 0) setVisibility(pair.key, 0);
  }
}

// Erases the objects the take-out made: not those marked removed, with sparing not those marked
// spared, and never the objects that were listed without being copied (they are not the edit's).
void eraseWorkSet(const Impl* impl, bool spareFlagged) {
  for (const auto& [id, status] : impl->m_workSet) {
    // Removed copies no longer belong to the edit, and uncopied objects were there before it.
    if ((status & (kRemoved | kNotCopied)) != 0) continue;
    if (spareFlagged && (status & kSpared) != 0) continue;
    eraseObject(id);
  }
}

// Calls the reactors attached when the notice starts, skipping those detached meanwhile.
template <class Call>
void notifyReactors(const std::vector<OdApLongTransactionReactor*>& attached, Call call) {
  // A reactor may attach or detach others during its call, which would invalidate an iteration
  // over the live list. attached still refers to that list, so if the first reactor detaches the
  // second, the second is not called; one attached meanwhile waits for the next notice.
  const std::vector<OdApLongTransactionReactor*> snapshot = attached;
  for (OdApLongTransactionReactor* reactor : snapshot)
    if (std::find(attached.begin(), attached.end(), reactor) != attached.end()) call(reactor);
}

// Opens the transaction for write, and throws when the id cannot be opened or names an object of
// another class.
OdDbLongTransactionPtr openTransaction(const OdDbObjectId& id) {
  OdDbObjectPtr object = id.fetchObjectOrThrow(OdDb::kForWrite);
  OdDbLongTransactionPtr transaction = OdDbLongTransactionPtr::cast(object.get());
  if (transaction.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbLongTransaction::desc());
  return transaction;
}

}  // namespace

OdApLongTransactionManagerImpl::OdApLongTransactionManagerImpl() {
  // Proxies are excluded from the start; desc() is null while a class is not registered, and such
  // a class is passed over.
  if (OdDbProxyObject::desc()) m_excludedClasses.push_back(OdDbProxyObject::desc());
  if (OdDbProxyEntity::desc()) m_excludedClasses.push_back(OdDbProxyEntity::desc());
}

OdDbObjectId OdApLongTransactionManagerImpl::activeTransactionOf(const OdDbDatabase* database) const {
  return database ? database->longTransactionId() : OdDbObjectId();
}

void OdApLongTransactionManagerImpl::attachReactor(OdApLongTransactionReactor* reactor) {
  // A reactor is entered once however often it is attached; the list holds plain pointers and does
  // not own them.
  if (reactor && std::find(m_reactors.begin(), m_reactors.end(), reactor) == m_reactors.end())
    m_reactors.push_back(reactor);
}

void OdApLongTransactionManagerImpl::detachReactor(OdApLongTransactionReactor* reactor) {
  const auto at = std::find(m_reactors.begin(), m_reactors.end(), reactor);
  if (at != m_reactors.end()) m_reactors.erase(at);
}

OdResult OdApLongTransactionManagerImpl::excludeClass(const OdRxClass* cls) {
  if (!cls) return eNullObjectPointer;
  // Exclusion reaches derived classes, so excluding either of these bases would bar every entity.
  if (cls == OdDbObject::desc() || cls == OdDbEntity::desc()) return eWrongObjectType;
  if (!isClassExcluded(cls)) m_excludedClasses.push_back(cls);
  return eOk;
}

bool OdApLongTransactionManagerImpl::isClassExcluded(const OdRxClass* cls) const {
  // Looks for exactly this class; isExcludedKind also accepts classes derived from an excluded
  // one.
  return std::find(m_excludedClasses.begin(), m_excludedClasses.end(), cls) != m_excludedClasses.end();
}

bool OdApLongTransactionManagerImpl::isExcludedKind(const OdRxClass* cls) const {
  for (const OdRxClass* excluded : m_excludedClasses)
    if (cls && excluded && cls->isDerivedFromClass(excluded)) return true;
  return false;
}

// Ends a transaction without put-back, after a veto or a cancel. The reactors are told first,
// while the transaction object is not yet erased.
void OdApLongTransactionManagerImpl::endTransaction(OdDbLongTransaction* transaction) {
  notifyReactors(m_reactors, [&](OdApLongTransactionReactor* r) { r->abortTransaction(*transaction); });
  if (OdDbDatabase* db = transaction->residentDatabase()) db->setLongTransactionId(OdDbObjectId());
  transaction->setErasedState(true);
}

OdResult OdApLongTransactionManagerImpl::takeOutForEditing(OdDbObjectId& transactionId,
                                                           const OdArray<OdDbObjectId>& ids,
                                                           const OdDbObjectId& destinationBlockId,
                                                           OdDbIdMapping& errorMap,
                                                           const OdDbObjectId& lockReferenceId) {
  (void)lockReferenceId;  // moving the locking reference onto its own layer is not done here
  // The ids form two groups parted by a null id: in A, B, null, C the first two are copied into
  // the destination block, and C is listed without being copied. The entities must share one
  // owner, which becomes the origin block.
  if (ids.isEmpty() || !isAlive(destinationBlockId)) return eInvalidInput;
  OdDbDatabase* destination = databaseOf(destinationBlockId);
  if (!destination) return eInvalidInput;
  // A database that is itself attached to a host as an external reference cannot receive an edit.
  if (!destination->hostXrefBlockId().isNull()) return eWrongDatabase;

  OdArray<OdDbObjectId> firstGroup, secondGroup;
  bool firstOpen = true, excludedMet = false, checkAssoc = false;
  OdDbObjectId originBlockId;
  for (OdUInt32 i = 0; i < ids.length(); ++i) {
    const OdDbObjectId id = ids[i];
    if (id.isNull()) {
      // The first null id closes the copied group for good; further ones change nothing.
      firstOpen = false;
      continue;
    }
    OdDbObjectPtr object = id.fetchObject(OdDb::kForRead);
    if (object.isNull()) return eAnObjectInEntitiesToMoveIsNotAnEntity;
    OdDbEntityPtr entity = OdDbEntityPtr::cast(object.get());
    // An object that opens but is no entity throws, whereas an id that cannot be opened returns an
    // error code.
    if (entity.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbEntity::desc());
    if (originBlockId.isNull()) {
      // The first entity fixes the origin block, and the later ones are compared with it.
      originBlockId = entity->recordedOwnerId();
      if (originBlockId.isNull()) return eInvalidOwnerObject;
      checkAssoc = hasAssocNetwork(originBlockId);
    }
    if (entity->recordedOwnerId() != originBlockId) return eInvalidOwnerObject;
    if (isExcludedKind(entity->classDescriptor())) {
      // The loop goes on after an excluded entity, so that errorMap can gather the others too,
      // each with a null value. The call is refused after the loop, before anything has been
      // changed.
      excludedMet = true;
      errorMap.storePair(OdDbIdMapPair(id, OdDbObjectId()));
    }
    // In a block with an associative network, a dimension with a dependency reactor is passed over
    // without an error: it enters neither group.
    if (checkAssoc && OdDbDimension::desc() && entity->classDescriptor()->isDerivedFromClass(OdDbDimension::desc()) &&
        hasAssocDependencyReactor(entity.get()))
      continue;
    (firstOpen ? firstGroup : secondGroup).push_back(id);
  }
  if (excludedMet) return eEntityIsExcludedFromLongTransaction;

  OdDbDatabase* origin = databaseOf(originBlockId);
  OdDbLongTransactionPtr transaction = OdDbLongTransaction::createObject();
  Impl* impl = Impl::getImpl(transaction.get());
  // The type is 0 within one database, 1 when the origin is an external reference attached to the
  // destination, and 2 for two otherwise separate databases. It decides how objects are copied
  // both ways and whether the reference is bound again at the end.
  if (origin == destination)
    impl->m_transactionType = 0;
  else if (origin && databaseOf(origin->hostXrefBlockId()) == destination)
    impl->m_transactionType = 1;
  else
    impl->m_transactionType = 2;
  impl->m_originBlockId = originBlockId;
  impl->m_destinationBlockId = destinationBlockId;
  impl->m_idMapping = OdDbIdMapping::newInstance();

  // What follows runs in one transaction scope, so an error can roll back the copies and the
  // transaction object together.
  destination->beginTransactionScope();
  try {
    transactionId = destination->addObjectToDatabase(transaction.get());
    bool vetoed = false;
    // Reactors get a list of their own: what they do to it changes nothing here.
    OdArray<OdDbObjectId> told = ids;
    notifyReactors(m_reactors, [&](OdApLongTransactionReactor* r) {
      r->beginTakeOut(*transaction, told);
      // The veto is read and cleared after each call, so it does not carry over into a later
      // take-out; the remaining reactors are still told.
      if (r->m_veto) vetoed = true;
      r->m_veto = 0;
    });
    if (vetoed) {
      // The scope is closed before endTransaction erases the transaction object that was added
      // above.
      destination->commitTransactionScope();
      endTransaction(transaction.get());
      return eVetoed;
    }
    destination->setLongTransactionId(transactionId);
    // Must come before the copies get their draw order, otherwise their slots would be assigned in
    // the block's own table instead of a separate one.
    setDrawOrderAside(destinationBlockId);

    OdDbIdMapping& map = *impl->m_idMapping;
    if (impl->m_transactionType == 0) {
      duplicateObjects(destination, firstGroup, destinationBlockId, map);
    } else {
      if (impl->m_transactionType == 1) releaseXrefRedirections(origin);
      // Stays 0 when the variable is missing or cannot be read. The copying call gets 4 for 0, and
      // 1 for another value.
      OdInt16 bindType = 0;
      try {
        OdResBufPtr value = destination->sysVarByName(OdString(OD_T("BINDTYPE")));
        if (!value.isNull()) bindType = value->int16Value();
      } catch (const OdError&) {
      }
      duplicateObjectsInto(origin, firstGroup, destinationBlockId, map, bindType != 0 ? 1 : 4);
    }

    // The copies keep the draw order their sources had.
    if (OdDbSortentsTablePtr order = drawOrderOf(originBlockId, false); !order.isNull()) {
      // Sorted in a copy of its own, so that firstGroup keeps the caller's order.
      OdArray<OdDbObjectId> sorted = firstGroup;
      order->arrangeIdsByDrawOrder(sorted);
      OdArray<OdDbObjectId> copies;
      for (OdUInt32 i = 0; i < sorted.length(); ++i) {
        OdDbIdMapPair pair(sorted[i]);
        // Gathers the copies in the order of their sources: if B is drawn before A, the copy of B
        // comes before the copy of A. Sources without a copy are left out.
        if (map.lookUpPair(pair) && !pair.value.isNull()) copies.push_back(pair.value);
      }
      OdDbSortentsTablePtr target = drawOrderOf(destinationBlockId, true);
      if (!target.isNull() && !copies.isEmpty()) target->reassignDrawSlots(copies);
    }

    // These ids stand for themselves in the work set, because there is no copy to enter.
    for (OdUInt32 i = 0; i < secondGroup.length(); ++i) impl->m_workSet[secondGroup[i]] = kMember | kNotCopied;
    for (OdUInt32 i = 0; i < firstGroup.length(); ++i) {
      OdDbIdMapPair pair(firstGroup[i]);
      if (!map.lookUpPair(pair) || pair.value.isNull()) continue;
      OdDbEntityPtr source = OdDbEntityPtr::cast(firstGroup[i].fetchObject(OdDb::kForRead).get());
      // Noted now, so that cancel or put-back does not show an entity that was invisible to begin
      // with.
      const bool invisible = !source.isNull() && source->effectiveVisibility() == 1;
      impl->m_workSet[pair.value] = invisible ? (kMember | kStaysHidden) : kMember;
    }
    // The remaining copies came along with the listed entities. They are entered without bits, so
    // that eraseWorkSet finds them; the count test keeps statuses already given.
    for (const OdDbIdMapPair& pair : pairsOf(map))
      if (pair.flag1 && !pair.value.isNull() && !impl->m_workSet.count(pair.value)) impl->m_workSet[pair.value] = 0;

    notifyReactors(m_reactors, [&](OdApLongTransactionReactor* r) { r->endTakeOut(*transaction); });
    // Remembered for put-back, which may find a layer current that came from the external
    // reference.
    if (impl->m_transactionType == 1) impl->m_savedCurrentLayerId = destination->getCLAYER();
    destination->commitTransactionScope();
    return eOk;
  } catch (const OdError& e) {
    // The reactors hear of the abort before the rollback, which takes the transaction object away
    // with the copies.
    notifyReactors(m_reactors, [&](OdApLongTransactionReactor* r) { r->abortTransaction(*transaction); });
    destination->rollBackTransactionScope();
    // The error may have come before or after the id was set, so it is cleared just when it names
    // this transaction.
    if (destination->longTransactionId() == transactionId) destination->setLongTransactionId(OdDbObjectId());
    return e.code();
  } catch (...) {
    notifyReactors(m_reactors, [&](OdApLongTransactionReactor* r) { r->abortTransaction(*transaction); });
    destination->rollBackTransactionScope();
    if (destination->longTransactionId() == transactionId) destination->setLongTransactionId(OdDbObjectId());
    // Exceptions of other kinds have no result code to pass on, so they are reported as
    // eInvalidInput.
    return eInvalidInput;
  }
}

// Gives up the edit: sources are shown again, copies are erased unless keepObjects is set, and the
// block gets its own draw order back. Copies marked spared stay in either case.
OdResult OdApLongTransactionManagerImpl::cancelTransaction(const OdDbObjectId& transactionId, bool keepObjects) {
  OdDbLongTransactionPtr transaction = openTransaction(transactionId);
  Impl* impl = Impl::getImpl(transaction.get());
  // Read in advance, because endTransaction erases the transaction, while the type and the origin
  // are needed after it.
  const OdInt32 type = impl->m_transactionType;
  OdDbDatabase* origin = databaseOf(impl->m_originBlockId);
  showSourceObjects(impl);
  if (!keepObjects) eraseWorkSet(impl, true);
  restoreDrawOrder(impl->m_destinationBlockId);
  endTransaction(transaction.get());
  // Comes last, when the copies and the transaction are already dealt with.
  if (type == 1 && origin) rebindXrefAfterLongTransaction(origin);
  return eOk;
}

OdResult OdApLongTransactionManagerImpl::putBackEdited(const OdDbObjectId& transactionId, OdDbIdMapping& errorMap,
                                                       bool keepObjects) {
  (void)errorMap;
  OdDbLongTransactionPtr transaction = openTransaction(transactionId);
  Impl* impl = Impl::getImpl(transaction.get());
  notifyReactors(m_reactors, [&](OdApLongTransactionReactor* r) { r->beginPutBack(*transaction); });
  // The transaction object was added to the destination database, so its resident database is that
  // one.
  OdDbDatabase* destination = transaction->residentDatabase();
  OdDbDatabase* origin = databaseOf(impl->m_originBlockId);

  OdArray<OdDbObjectId> returning;
  bool anyMemberAlive = false;
  for (const auto& [id, status] : impl->m_workSet) {
    if ((status & kMember) == 0 || !isAlive(id)) continue;
    // A removed copy that still lives counts here, though it does not return. The edit then takes
    // the normal path, where swapBack erases its source.
    if ((status & kNotCopied) == 0) anyMemberAlive = true;
    if ((status & (kRemoved | kNotCopied)) == 0) returning.push_back(id);
  }
  // Kept, because m_idMapping is exchanged twice below.
  const OdDbIdMappingPtr takeOut = impl->m_idMapping;
  const std::vector<OdDbIdMapPair> takeOutPairs = takeOut.isNull() ? std::vector<OdDbIdMapPair>() : pairsOf(*takeOut);

  if (!anyMemberAlive) {
    // Every copy was erased in the edit: so are their sources.
    for (const OdDbIdMapPair& pair : takeOutPairs) {
      if (pair.value.isNull()) continue;
      bool found = false;
      const OdUInt8 status = statusOf(impl, pair.value, &found);
      // Sources of objects that merely came along are not touched; they may serve other entities
      // of the origin.
      if (found && (status & kMember) != 0 && (status & kNotCopied) == 0) eraseObject(pair.key);
    }
  } else if (!takeOut.isNull()) {
    OdDbIdMappingPtr putBack = OdDbIdMapping::newInstance();
    // The transaction shows the put-back map while the objects are copied back, then the take-out
    // map again because swapBack reads it from there, and finally keeps the put-back map.
    impl->m_idMapping = putBack;
    if (impl->m_transactionType == 0)
      duplicateObjects(destination, returning, impl->m_originBlockId, *putBack);
    else
      duplicateObjectsInto(destination, returning, impl->m_originBlockId, *putBack, 5);
    impl->m_idMapping = takeOut;
    // The copies now in the origin block have new ids; this gives them the ids of their sources,
    // so that existing references lead to the edited objects.
    swapBack(transaction.get(), *putBack);
    impl->m_idMapping = putBack;
    if (impl->m_transactionType == 1 && destination && !impl->m_savedCurrentLayerId.isNull()) {
      // If the current layer is among the objects copied back, it belongs to the edit, so the
      // layer saved at take-out becomes current again.
      OdDbIdMapPair current(destination->getCLAYER());
      if (putBack->lookUpPair(current)) destination->setCLAYER(impl->m_savedCurrentLayerId);
    }
  }
  // Spared copies are erased as well, unlike in a cancel, because their content has returned.
  if (!keepObjects) eraseWorkSet(impl, false);
  notifyReactors(m_reactors, [&](OdApLongTransactionReactor* r) { r->endPutBack(*transaction); });
  if (impl->m_transactionType == 1 && origin) rebindXrefAfterLongTransaction(origin);
  restoreDrawOrder(impl->m_destinationBlockId);
  // Done here and not through endTransaction, which would tell the reactors of an abort.
  if (destination) destination->setLongTransactionId(OdDbObjectId());
  transaction->setErasedState(true);
  return eOk;
}

// The take-out map names each source O and its copy C; the put-back map names C and its returned
// copy R. Afterwards the source ids name the edited objects and the previous versions are erased.
void OdApLongTransactionManagerImpl::swapBack(OdDbLongTransaction* transaction, OdDbIdMapping& putBackMap) {
  Impl* impl = Impl::getImpl(transaction);
  const std::vector<OdDbIdMapPair> takeOutPairs = pairsOf(*impl->m_idMapping);
  // Tells whether a copy has a returned copy; a pair with a null value counts as none.
  auto returned = [&](const OdDbObjectId& copy, OdDbObjectId* value) {
    OdDbIdMapPair pair(copy);
    if (!putBackMap.lookUpPair(pair) || pair.value.isNull()) return false;
    if (value) *value = pair.value;
    return true;
  };

  // The draw order of the returning set, read before anything changes.
  OdArray<OdDbObjectId> order;
  // Spared objects take part besides the members, while uncopied ones never left their place.
  for (const auto& [id, status] : impl->m_workSet)
    if ((status & (kMember | kSpared)) != 0 && (status & kNotCopied) == 0) order.push_back(id);
  if (OdDbSortentsTablePtr table = drawOrderOf(impl->m_destinationBlockId, false); !table.isNull())
    table->arrangeIdsByDrawOrder(order);
  OdArray<OdDbObjectId> returnedOrder;
  for (OdUInt32 i = 0; i < order.length(); ++i) {
    OdDbObjectId r;
    if (returned(order[i], &r) && isAlive(r)) returnedOrder.push_back(r);
  }

  OdStaticRxObject<OdApLongTransactionManagerImpl::CombinedIdMapping> forward(&putBackMap);
  OdStaticRxObject<OdApLongTransactionManagerImpl::CombinedIdMapping> backward(&putBackMap);
  // Joins the two maps: from O to C and C to R, forward gets O to R and backward gets R to O.
  // Sources whose copy did not return have no entry in either.
  for (const OdDbIdMapPair& pair : takeOutPairs) {
    // The origin block keeps its identity; its contents are exchanged, not the block itself.
    if (pair.key == impl->m_originBlockId) continue;
    OdDbIdMapPair back(pair.value);
    if (pair.value.isNull() || !putBackMap.lookUpPair(back) || back.value.isNull()) continue;
    forward.storePair(OdDbIdMapPair(pair.key, back.value, back.flag1, 1));
    backward.storePair(OdDbIdMapPair(back.value, pair.key, back.flag1, 1));
  }

  // Copies that did not come back: their sources stay (shown again) or go with them.
  for (const OdDbIdMapPair& pair : takeOutPairs) {
    if (!pair.flag1 || pair.value.isNull() || returned(pair.value, nullptr)) continue;
    bool found = false;
    const OdUInt8 status = statusOf(impl, pair.value, &found);
    if (!found || (status & kMember) == 0 || !isAlive(pair.key)) continue;
    // A living copy that was not removed and yet has no returned copy leaves its source in force,
    // shown unless it was invisible before. If the copy was removed or erased, the source goes
    // too.
    if ((status & kRemoved) == 0 && isAlive(pair.value)) {
      if ((status & kStaysHidden) == 0) setVisibility(pair.key, 0);
    } else {
      eraseObject(pair.key);
    }
  }

  OdStaticRxObject<SwappingFiler> filer;
  std::map<OdDbObjectId, OdDbObjectId> sourceOfCopy;
  for (const OdDbIdMapPair& pair : takeOutPairs)
    if (!pair.value.isNull()) sourceOfCopy.emplace(pair.value, pair.key);
  // Leads from an object owned by a previous version to its copy, and from there to the returned
  // copy.
  std::map<OdDbObjectId, OdDbObjectId> copyOfSource;
  for (const OdDbIdMapPair& pair : takeOutPairs) copyOfSource.emplace(pair.key, pair.value);

  // Exchanges the identities of R and its source; owned objects follow. The depth bound keeps a
  // damaged ownership loop finite.
  std::vector<OdDbObjectId> swapped;
  auto exchange = [&](auto&& self, const OdDbObjectId& r, int depth) -> void {
    if (depth > 64) return;
    OdDbIdMapPair back(r);
    if (!backward.lookUpPair(back) || back.value == r || back.value.isNull()) return;
    // An object can be reached through its owner and again as a member; a second swap would undo
    // the first.
    if (std::find(swapped.begin(), swapped.end(), r) != swapped.end()) return;
    swapped.push_back(r);
    const OdDbObjectId o = back.value;
    OdDbObjectPtr edited = r.fetchObject(OdDb::kForWrite);
    OdDbObjectPtr previous = o.fetchObject(OdDb::kForWrite);
    if (edited.isNull() || previous.isNull()) return;
    edited->swapIdentityWith(o, true, true);
    // Now the object at o is the edited content and the object at r the previous version.
    filer.clearMet();
    filer.setOwnedSwap(false);
    // References inside the previous version are turned to the returned ids, where the previous
    // versions now live, and those inside the edited object to the source ids. Each of the two
    // stays consistent with its own side.
    filer.setTranslationMap(&forward);
    filer.fileObject(previous.get());
    // Taken as a copy, because the met ids are cleared before the edited object is filed. They are
    // source ids, which is why copyOfSource can look them up.
    const std::vector<OdDbObjectId> owned = filer.ownedIdsMet();
    filer.clearMet();
    filer.setTranslationMap(&backward);
    filer.fileObject(edited.get());
    for (const OdDbObjectId& x : owned) {
      const auto copy = copyOfSource.find(x);
      if (copy == copyOfSource.end()) continue;
      bool found = false;
      const OdUInt8 status = statusOf(impl, copy->second, &found);
      OdDbObjectId rOwned;
      if (!found || !returned(copy->second, &rOwned)) continue;
      // An owned object normally changes places with its source, along with what it owns in turn.
      // A spared one swaps with its copy, and its source is left alone.
      if ((status & kSpared) == 0) {
        self(self, rOwned, depth + 1);
      } else {
        OdDbObjectPtr a = rOwned.fetchObject(OdDb::kForWrite);
        if (!a.isNull() && isAlive(copy->second)) a->swapIdentityWith(copy->second, true, true);
      }
    }
  };
  // Starts from the listed entities; owned objects are reached from there by the recursion.
  for (const auto& [id, status] : impl->m_workSet) {
    OdDbObjectId r;
    if ((status & kMember) == 0 || (status & kNotCopied) != 0 || !returned(id, &r)) continue;
    exchange(exchange, r, 0);
  }

  // The draw order goes back to the origin block through the sources' ids.
  OdArray<OdDbObjectId> originOrder;
  for (OdUInt32 i = 0; i < returnedOrder.length(); ++i) {
    OdDbObjectPtr object = returnedOrder[i].fetchObject(OdDb::kForRead);
    // Objects owned by something other than the origin block have no slot in its draw order.
    if (object.isNull() || object->recordedOwnerId() != impl->m_originBlockId) continue;
    OdDbIdMapPair back(returnedOrder[i]);
    // After the swap the edited entity answers to its source's id, so that id takes the slot; an
    // object without a source keeps its own.
    originOrder.push_back(backward.lookUpPair(back) && !back.value.isNull() ? back.value : returnedOrder[i]);
  }
  if (!originOrder.isEmpty()) {
    if (OdDbSortentsTablePtr table = drawOrderOf(impl->m_originBlockId, true); !table.isNull()) {
      try {
        table->reassignDrawSlots(originOrder);
      } catch (const OdError&) {
        // An id that is no longer the block's leaves the order as it was.
      }
    }
  }

  // The last pass turns references to returned ids into source ids in objects that the exchange
  // did not file.
  filer.setTranslationMap(&backward);
  filer.setOwnedSwap(false);
  for (const auto& [id, status] : impl->m_workSet) {
    OdDbObjectId r;
    if ((status & kNotCopied) != 0 || !returned(id, &r)) continue;
    if ((status & kSpared) != 0) {
      OdDbObjectPtr object = r.fetchObject(OdDb::kForWrite);
      if (!object.isNull()) filer.fileObject(object.get());
    } else if ((status & kMember) != 0) {
      OdDbIdMapPair back(r);
      // The returned id now holds the previous version, which is erased. An object that has no
      // separate source is kept.
      if (backward.lookUpPair(back) && back.value != r) eraseObject(r);
    }
  }
  for (const OdDbIdMapPair& pair : pairsOf(putBackMap)) {
    // An id missing from the work set has status 0, so objects copied along just at put-back are
    // filed too; members were dealt with above.
    if (pair.value.isNull() || (statusOf(impl, pair.key) & kMember) != 0) continue;
    OdDbObjectPtr object = pair.value.fetchObject(OdDb::kForWrite);
    if (!object.isNull()) filer.fileObject(object.get());
  }
}

OdApLongTransactionManager* odapLongTransactionManager() { return g_manager.get(); }

void odapRegisterLongTransactionManager() {
  // A class descriptor shows that registration has been done, so a repeated call does nothing.
  if (OdApLongTransactionManager::desc()) return;
  OdApLongTransactionReactor::rxInit();
  OdApLongTransactionManager::rxInit();
  // Created last, after the classes it relies on have been initialised.
  g_manager = OdRxObjectImpl<OdApLongTransactionManagerImpl>::createObject();
}

void odapUnregisterLongTransactionManager() {
  if (!OdApLongTransactionManager::desc()) return;
  // Drops the module's reference first, then takes the classes down in the reverse order of
  // registration.
  g_manager = nullptr;
  OdApLongTransactionManager::rxUninit();
  OdApLongTransactionReactor::rxUninit();
}
