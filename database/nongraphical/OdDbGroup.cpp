/*
 * Keeps a list of member ids and two flags, and keeps the members' persistent reactors in step
 * with that list. The name is not stored in the group: it is the key of its entry in the owner
 * dictionary, so reading or changing it goes through that dictionary. Reactors are set at once by
 * appendEntity in a database, and otherwise in beforeCloseHook or by a repairing audit. The DWG
 * and DXF writers and readers carry the same fields, and a file receives only ids that are neither
 * null nor flagged erased. After a load, upgradeAfterLoad takes an empty anonymous group out of
 * its dictionary.
 */
#include "database/nongraphical/OdDbGroup.h"

#include "database/filers/OdDbCommonDxfFilerImpl.h"
#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryIterator.h"
#include "database/entity/OdDbEntity.h"
#include "database/nongraphical/OdDbGroupImpl.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "runtime/errors/OdError.h"

#include <algorithm>

ODDB_DEFINE_MEMBERS(OdDbGroup, OdDbGroupImpl, OdDbObject, OdDbObject)

using GroupImpl = OdDbGroupImpl;

namespace {
// Written by writeDxfFields and tested by readDxfFields, so both sides must keep using the same
// text.
const OdChar* const kGroupMarker = OD_T("AcDbGroup");
// The largest run of references a file read reserves room for at once.
constexpr OdUInt32 kGroupReadChunk = 65535;

// The length test comes first so that an empty name is never asked for its first character. "*A1"
// gives true, "Walls" and an empty name give false.
bool startsAnonymous(const OdString& name) { return name.getLength() > 0 && name.codeUnitAt(0) == u'*'; }

// The null test must stay first, because the flag is read through the stub of the id.
bool isLive(const OdDbObjectId& id) { return !id.isNull() && !id.stub()->flagSet(OdDbIdStub::kErasedMask); }

// Opens the owner in the caller's mode, so a caller that changes the entries must ask for write.
// The result is null when the owner is not a dictionary, and callers have to allow for that.
OdDbDictionaryPtr openGroupOwnerDictionary(const OdDbObject* group, OdDb::OpenMode mode) {
  OdDbObjectPtr owner = group->recordedOwnerId().fetchObject(mode);
  return OdDbDictionaryPtr::cast(owner.get());
}

// Every member gets (or loses) the group as persistent reactor; members that do not open are passed over.
void linkMembers(const OdArray<OdDbObjectId>& members, const OdDbObjectId& groupId, bool attach) {
  for (const OdDbObjectId& id : members) {
    if (id.isNull()) continue;
    OdDbObjectPtr member;
    if (id.openObject(member, OdDb::kForWrite, true) != eOk || member.isNull()) continue;
    if (attach)
      member->attachPersistentReactor(groupId);
    else
      member->detachPersistentReactor(groupId);
  }
}
}  // namespace

GroupImpl::OdDbGroupImpl() = default;
GroupImpl::~OdDbGroupImpl() = default;

// The cast is unchecked: it relies on the macro at the top pairing OdDbGroup with this
// implementation class.
GroupImpl* GroupImpl::getImpl(const OdDbGroup* group) {
  return static_cast<GroupImpl*>(OdDbObjectImpl::getImpl(group));
}

// Sorts the members three ways: null, erased or missing ids are passed over, an entity without the
// group as reactor is reported and linked, and an id that does not open as an entity is reported
// and blanked. Without fixing, the errors are only reported and counted.
void GroupImpl::auditImpl(OdDbAuditInfo* auditInfo) {
  OdDbObjectImpl::auditImpl(auditInfo);
  if (!auditInfo) return;
  OdDbObjectPtr self;
  // The opened group serves only as the subject of the reports; it stays null when the group has
  // no id yet.
  if (!m_id.isNull()) m_id.openObject(self, OdDb::kForRead, true);
  const bool fixing = auditInfo->fixErrors();
  OdDbHostAppServices& host = hostServicesFor(m_pDatabase);
  const OdString invalid = host.formatCodeMessage(eMsgInvalid);
  int errors = 0;
  for (OdUInt32 i = 0; i < m_entityIds.size(); ++i) {
    const OdDbObjectId id = m_entityIds[i];
    // Blanks left by an earlier repair end here, so a second audit does not report them again.
    if (id.isNull() || id.isErasedOrMissing()) continue;
    OdDbObjectPtr member;
    const bool opened = id.openObject(member, OdDb::kForRead) == eOk && !member.isNull();
    if (opened && OdDbEntity::desc() && member->supportsInterface(OdDbEntity::desc())) {
      if (member->holdsPersistentReactor(m_id)) continue;
      ++errors;
      auditInfo->reportObjectError(
          self, host.formatCodeMessage(eMsgEntityLsInGroupDoesNotHaveGroupAsPersistentReact, describeObjectId(id)),
          invalid, host.formatCodeMessage(eMsgAddPersistentReactor));
      if (fixing) {
        // The read opening is let go before the same object is opened for write.
        member = nullptr;
        OdDbObjectPtr writable;
        if (id.openObject(writable, OdDb::kForWrite) == eOk && !writable.isNull())
          writable->attachPersistentReactor(m_id);
      }
      continue;
    }
    ++errors;
    auditInfo->reportObjectError(self, host.formatCodeMessage(eMsgEntryObjectLs, describeObjectId(id)), invalid,
                                 host.formatCodeMessage(eMsgRemoved));
    // The list keeps its length: the place is left empty.
    if (fixing) m_entityIds.set(i, OdDbObjectId());
  }
  if (errors) {
    auditInfo->countFoundErrors(errors);
    if (fixing) auditInfo->countFixedErrors(errors);
  }
}

// A named group survives a load without members; an anonymous one does not. Null references in a
// DWG file are dropped by readDwgFields, so a group that had nothing else counts as empty here.
void GroupImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  OdDbObjectImpl::upgradeAfterLoad(object, format, version);
  if (!m_isAnonymous || !m_entityIds.isEmpty()) return;
  OdDbDictionaryPtr owner = openGroupOwnerDictionary(object, OdDb::kForWrite);
  if (!owner.isNull()) owner->removeId(m_id);
}

OdDbGroup::~OdDbGroup() = default;

OdDbGroupPtr OdDbGroup::createObject() {
  // The descriptor is null until the class is registered, so it is tested before it is used to
  // make the instance.
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbGroupPtr::cast(desc()->createInstance());
}

// The key of the group's entry in its dictionary; "*A" when it has none.
static OdString keyIn(const OdDbDictionary* owner, const OdDbObjectId& self) {
  // The entries are walked one by one because the search is by id and not by key, so the cost
  // grows with the size of the dictionary. A null owner goes straight to the fallback.
  if (owner)
    for (OdDbDictionaryIteratorPtr it = owner->makeIterator(); !it->isDone(); it->advance())
      if (it->entryObjectId() == self) return it->entryName();
  return OdString(OD_T("*A"));
}

OdString OdDbGroup::groupName() const {
  requireReadable();
  OdDbDictionaryPtr owner = openGroupOwnerDictionary(this, OdDb::kForRead);
  return keyIn(owner.get(), ownId());
}

// An anonymous group asked to become "*B" returns unchanged, while "Walls" renames its entry and
// clears the flag. A named group given "*B" is renamed and becomes anonymous. The owner is tested
// first, so a missing dictionary raises the error even where no rename would follow. The flag
// changes last: if the rename throws, it still fits the old key.
void OdDbGroup::setGroupName(const OdString& name) {
  requireWritable();
  OdDbDictionaryPtr owner = openGroupOwnerDictionary(this, OdDb::kForWrite);
  if (owner.isNull()) throw OdError(eInvalidOwnerObject);
  GroupImpl* impl = GroupImpl::getImpl(this);
  const bool anonymous = startsAnonymous(name);
  if (impl->m_isAnonymous && anonymous) return;
  // The owner is open for write here: its key is read through that opening.
  owner->renameEntry(keyIn(owner.get(), ownId()), name);
  impl->m_isAnonymous = anonymous;
}

OdString OdDbGroup::description() const {
  requireReadable();
  return GroupImpl::getImpl(this)->m_description;
}

void OdDbGroup::setDescription(const OdString& description) {
  requireWritable();
  GroupImpl::getImpl(this)->m_description = description;
}

bool OdDbGroup::isSelectable() const {
  requireReadable();
  return GroupImpl::getImpl(this)->m_isSelectable;
}

void OdDbGroup::setSelectable(bool selectable) {
  requireWritable();
  GroupImpl::getImpl(this)->m_isSelectable = selectable;
}

bool OdDbGroup::isAnonymous() const {
  requireReadable();
  return GroupImpl::getImpl(this)->m_isAnonymous;
}

// Outside a database only the id is recorded and the entity is not opened. The reactor then waits
// for beforeCloseHook, which links all members when a changed group in a database closes.
void OdDbGroup::appendEntity(const OdDbObjectId& entityId) {
  requireWritable();
  GroupImpl* impl = GroupImpl::getImpl(this);
  if (impl->m_entityIds.contains(entityId)) throw OdError(eEntityAlreadyInGroup);
  impl->m_entityIds.push_back(entityId);
  if (!isInDatabase()) return;
  OdDbObjectPtr entity = entityId.fetchObjectOrThrow(OdDb::kForWrite);
  entity->attachPersistentReactor(ownId());
}

bool OdDbGroup::hasEntity(const OdDbObjectId& id) const {
  requireReadable();
  return GroupImpl::getImpl(this)->m_entityIds.contains(id);
}

// The list comes back unfiltered, so it can hold blanks left by a repairing audit and ids of
// erased members.
OdArray<OdDbObjectId> OdDbGroup::allEntityIds() const {
  requireReadable();
  return GroupImpl::getImpl(this)->m_entityIds;
}

// A member that cannot be opened raises an error here, whereas linkMembers skips it.
void OdDbGroup::attachGroupReactor(const OdDbObjectId& entityId, const OdDbObjectId& groupId) {
  if (groupId.isNull()) return;
  OdDbObjectPtr entity = entityId.fetchObjectOrThrow(OdDb::kForWrite);
  entity->attachPersistentReactor(groupId);
}

// Brings the members' reactors in line with the group's state as it closes. A group erased in this
// opening is detached from its members; one that was changed or unerased is attached; one that was
// already erased is left alone.
void OdDbGroup::beforeCloseHook() {
  GroupImpl* impl = GroupImpl::getImpl(this);
  const bool loading = impl->m_pDatabase && OdDbDatabaseImpl::getImpl(impl->m_pDatabase)->isBeingLoaded();
  // None of this runs while the database loads, for changes made by undo, or for a group outside a
  // database. The base hook below still runs in those cases.
  if (!loading && !changedByUndo() && !impl->flagSet(OdDbObjectImpl::kFlagTwo) && isInDatabase()) {
    const bool erased = isErasedChecked();
    const bool eraseChanged = isEraseStateDifferent();
    // A copy: iterating while members are opened must not see the list change under it.
    const OdArray<OdDbObjectId> members = impl->m_entityIds;
    if (erased && eraseChanged)
      linkMembers(members, ownId(), false);
    else if (!erased && (notifyPendingFlagSet() || eraseChanged))
      linkMembers(members, ownId(), true);
  }
  OdDbObject::beforeCloseHook();
}

// The order of fields is a contract with readDwgFields: description, anonymous flag, selectable
// flag, count, then that many references.
void OdDbGroup::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbObject::writeDwgFields(filer);
  const GroupImpl* impl = GroupImpl::getImpl(this);
  filer->writeString(impl->m_description);
  filer->writeInt16(impl->m_isAnonymous ? 1 : 0);
  filer->writeInt16(impl->m_isSelectable ? 1 : 0);
  // Other filers get the list as it stands, blanks and erased ids included, so the places of the
  // members survive the round trip.
  if (filer->kindOfFiler() != OdDbFiler::kFileFiler) {
    filer->writeInt32(static_cast<OdInt32>(impl->m_entityIds.size()));
    for (const OdDbObjectId& id : impl->m_entityIds) filer->writeHardPointerRef(id);
    return;
  }
  // The count goes out ahead of the references, so the survivors are gathered first. Five members
  // with one null and one erased write a count of 3 and three references.
  OdArray<OdDbObjectId> live;
  for (const OdDbObjectId& id : impl->m_entityIds)
    if (isLive(id)) live.push_back(id);
  filer->writeInt32(static_cast<OdInt32>(live.size()));
  for (const OdDbObjectId& id : static_cast<const OdArray<OdDbObjectId>&>(live)) filer->writeHardPointerRef(id);
}

OdResult OdDbGroup::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  const OdResult status = OdDbObject::readDwgFields(filer);
  if (status != eOk) return status;
  GroupImpl* impl = GroupImpl::getImpl(this);
  impl->m_description = filer->readString();
  // Only a positive value counts as true here, while readDxfFields accepts any value other than
  // zero.
  impl->m_isAnonymous = filer->readInt16() > 0;
  impl->m_isSelectable = filer->readInt16() > 0;
  const OdInt32 signedCount = filer->readInt32();
  // A negative count from a damaged file reads as no members.
  const OdUInt32 count = signedCount > 0 ? static_cast<OdUInt32>(signedCount) : 0;
  auto& ids = impl->m_entityIds;
  // Reading replaces the members, so nothing from before the read remains.
  ids.clear();
  const bool fromFile = filer->kindOfFiler() == OdDbFiler::kFileFiler;
  // Room is reserved a chunk at a time so that a false count cannot claim memory up front.
  for (OdUInt32 chunkStart = 0; chunkStart < count;) {
    // Comparing the remainder, not chunkStart plus the chunk size, keeps the sum from overflowing
    // near the top of the range. A count of 150000 is read as 65535, 65535 and 18930.
    const OdUInt32 chunkEnd = count - chunkStart > kGroupReadChunk ? chunkStart + kGroupReadChunk : count;
    ids.reserve(ids.size() + (chunkEnd - chunkStart));
    for (OdUInt32 i = chunkStart; i < chunkEnd; ++i) {
      const OdDbObjectId id = filer->readHardPointerRef();
      // Each reference is consumed even when it is dropped, which keeps the filer in step. From a
      // file the list can end up shorter than the count; other filers keep their nulls.
      if (!fromFile || !id.isNull()) ids.push_back(id);
    }
    chunkStart = chunkEnd;
  }
  return eOk;
}

void OdDbGroup::writeDxfFields(OdDbDxfFiler* filer) const {
  requireReadable();
  OdDbObject::writeDxfFields(filer);
  const GroupImpl* impl = GroupImpl::getImpl(this);
  filer->writeString(100, OdString(kGroupMarker));
  filer->writeString(300, impl->m_description);
  filer->writeInt16(70, impl->m_isAnonymous ? 1 : 0);
  filer->writeInt16(71, impl->m_isSelectable ? 1 : 0);
  // DXF carries no count: each live member is one 340 item, and the reader goes on until the data
  // section ends.
  for (const OdDbObjectId& id : impl->m_entityIds)
    if (isLive(id)) filer->writeObjectId(340, id);
}

OdResult OdDbGroup::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  const OdResult status = OdDbObject::readDxfFields(filer);
  if (status != eOk) return status;
  // Without the marker, the record is read a second time if the helper allows it; otherwise the
  // read ends with eOk and the group's own fields untouched.
  if (!filer->isAtSubclassMarker(OdLiteralString(kGroupMarker)))
    return odDbReadRecordAgainWithoutMarkers(filer) ? readDxfFields(filer) : eOk;
  GroupImpl* impl = GroupImpl::getImpl(this);
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 70: impl->m_isAnonymous = filer->readInt16() != 0; break;
      case 71: impl->m_isSelectable = filer->readInt16() != 0; break;
      case 300: filer->readStringInto(impl->m_description); break;
      case 340: {
        const OdDbObjectId id = filer->readObjectId();
        // A repeated id keeps its first place. This break leaves only the switch, so reading goes
        // on with the next code.
        if (impl->m_entityIds.contains(id)) break;
        impl->m_entityIds.push_back(id);
        // Only a bag filer links the member at once; with other filers the entity is not opened
        // during the read.
        if (filer->kindOfFiler() == OdDbFiler::kBagFiler) attachGroupReactor(id, ownId());
        break;
      }
      default: break;
    }
  }
  return eOk;
}

// Enters the copy in the target dictionary as an anonymous group, whatever the source was called.
// The owner is tested before anything changes, so a wrong owner leaves the copy as it was.
void OdDbGroup::attachToOwnerAfterCopy(OdDbIdMapPair&, OdDbObject* owner, OdDbIdMapping&) {
  const OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(owner);
  if (!dictionary) throw OdError(eInvalidOwnerObject);
  requireWritable();
  // Done before the new entry is made, while the recorded owner is still the one to be dropped.
  detachPersistentReactor(recordedOwnerId());
  GroupImpl::getImpl(this)->m_isAnonymous = true;
  dictionary->putEntry(OdString(OD_T("*A")), this);
}

// The copy is not in the member list, so it must not go on reporting to this group. One that is
// not open for write is left as it is.
void OdDbGroup::notificationHookA(const OdDbObject*, const OdDbObject* copy) {
  if (copy && copy->isOpenForWrite()) const_cast<OdDbObject*>(copy)->detachPersistentReactor(ownId());
}
