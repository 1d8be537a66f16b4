// The extension dictionary, persistent reactors and fields of every object.

#include "database/core/OdDbDatabase.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryImpl.h"
#include "database/nongraphical/OdDbField.h"
#include "database/nongraphical/OdDbFieldList.h"
#include "database/object/OdDbObject.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdRxDictionaryIterator.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/strings/OdString.h"

#include "database/object/OdDbObjectExtDictSupport.h"

using Impl = OdDbObjectImpl;

namespace {

// The same key is used in the extension dictionary of a resident object and in the in-memory
// dictionary of one without an id. moveInMemoryFields relies on this when it carries fields from
// one to the other.
const OdChar* const kFieldDictionaryName = OD_T("ACAD_FIELD");

OdDbDictionaryPtr asDictionary(const OdDbObjectPtr& object) {
  // A non-null object of another class raises OdError_NotThatKindOfClass.
  return OdDbDictionaryPtr(object);
}

OdDbXrecordPtr asXrecord(const OdDbObjectPtr& object) { return OdDbXrecordPtr(object); }

// A new hard-owning dictionary made resident under the owner; the id is returned, and the
// dictionary closes when the pointer goes.
OdDbObjectId newExtensionDictionary(OdDbObjectImpl* impl) {
  OdDbDictionaryPtr dictionary = OdDbDictionary::createObject();
  // Joining the database gives the dictionary its id, and passing the object's own id makes the
  // object its owner.
  const OdDbObjectId id = impl->m_pDatabase->addObjectToDatabase(dictionary, impl->m_id);
  dictionary->setEntriesHardOwned(true);
  return id;
}

}  // namespace

// Makes or revives the extension dictionary of a resident object.
void odDbEnsureExtensionDictionaryImpl(OdDbObject* object) {
  Impl* impl = Impl::getImpl(object);
  const OdDbObjectId present = impl->extensionDictionaryMemberId();
  // A live dictionary is left as it is, so repeated calls cost nothing and need no write access to
  // the object.
  if (!present.isNull() && !present.isErasedOrMissing()) return;
  if (!present.isNull()) {
    OdDbObjectPtr opened;
    // The last argument admits an erased dictionary. Reviving it keeps its id, so the object's
    // member stays unchanged and the write check further down is not reached. If it cannot be
    // opened, control falls through and a new dictionary replaces it.
    if (present.openObject(opened, OdDb::kForWrite, true) == eOk && !opened.isNull()) {
      OdDbDictionaryPtr dictionary = asDictionary(opened);
      dictionary->requireWritable(true, true);
      dictionary->setErasedState(false);
      // Entries from before the erase are dropped, so a revived dictionary starts out empty just
      // as a new one does.
      OdDbDictionaryImpl::getImpl(dictionary)->clearEntries();
      dictionary->setEntriesHardOwned(true);
      return;
    }
  }
  // Only making a new dictionary changes the object itself, because its member takes a new id;
  // hence the check stands here and not at the top.
  if (!impl->flagSet(Impl::kOpenForWrite)) throw OdError(eNotOpenedForWrite);
  // The flag is saved here and put back after the id is stored, so gaining an extension dictionary
  // never counts as a change of graphics.
  const bool graphicsChanged = impl->flagSet(Impl::kGraphicsChanged);
  const OdDbObjectId id = newExtensionDictionary(impl);
  impl->setExtensionDictionaryMemberId(id);
  impl->setFlags(Impl::kGraphicsChanged, graphicsChanged);
}

// Reports live dictionaries only: an object without an id, a null member and an erased dictionary
// all give a null id. Code that must see an erased dictionary, such as the one that revives it,
// reads extensionDictionaryMemberId() instead.
OdDbObjectId OdDbObject::extensionDictionaryId() const {
  Impl* impl = requireReadable();
  if (impl->m_id.isNull()) return OdDbObjectId();
  const OdDbObjectId id = impl->extensionDictionaryMemberId();
  if (id.isNull() || id.isErasedOrMissing()) return OdDbObjectId();
  return id;
}

// Read access is enough to call this; write access to the object is demanded further down, and
// only when a new dictionary has to be made.
void OdDbObject::ensureExtensionDictionary() {
  Impl* impl = requireReadable();
  if (impl->m_id.isNull()) throw eNoDatabase;
  odDbEnsureExtensionDictionaryImpl(this);
}

// True means that no live extension dictionary is left, including when there was none or it could
// not be opened; false means that it still has entries and was kept.
bool OdDbObject::dropEmptyExtensionDictionary() {
  Impl* impl = requireReadable();
  if (impl->m_id.isNull()) return true;
  const OdDbObjectId id = impl->extensionDictionaryMemberId();
  if (id.isNull()) return true;
  OdDbObjectPtr opened;
  if (id.openObject(opened, OdDb::kForRead, false) != eOk || opened.isNull()) return true;
  OdDbDictionaryPtr dictionary = asDictionary(opened);
  if (dictionary->entryCount() > 0) return false;
  // The dictionary is opened for read first and upgraded only once it proves empty, so one with
  // entries is never opened for write here.
  dictionary->upgradeToWrite();
  // The object's member keeps the id of the erased dictionary, which lets a later
  // ensureExtensionDictionary() revive it under the same id.
  dictionary->setErasedState(true);
  return true;
}

OdDbXrecordPtr OdDbObject::namedXrecordInExtensionDictionary(const OdString& name, int duplicateRecordMode) {
  requireReadable();
  ensureExtensionDictionary();
  // The raw member id can be used because the call above has just made sure that it names a live
  // dictionary.
  const OdDbObjectId id = m_pImpl->extensionDictionaryMemberId();
  OdDbDictionaryPtr dictionary = asDictionary(id.fetchObjectOrThrow(OdDb::kForWrite));
  OdDbObjectPtr entry = dictionary->openEntry(name, OdDb::kForWrite);
  // The cast gives null both for a missing entry and for one of another class, so either case goes
  // on to put a new xrecord under the name.
  OdDbXrecordPtr xrecord = OdDbXrecordPtr::cast(entry.heldObject());
  if (!xrecord.isNull()) {
    xrecord->setMergeStyle(duplicateRecordMode);
    return xrecord;
  }
  xrecord = OdDbXrecord::createObject();
  dictionary->putEntry(name, xrecord);
  return xrecord;
}

bool OdDbObject::holdsPersistentReactor(const OdDbObjectId& reactorId) const {
  return requireReadable()->m_persistentReactors.contains(reactorId);
}

// ---------------------------------------------------------------------------------------------
// Field accessors.

OdDbObjectId OdDbObject::fieldDictionaryId() const {
  // Starting from extensionDictionaryId() means that an object without an id, or with an erased
  // dictionary, gives a null id here too.
  const OdDbObjectId dictionaryId = extensionDictionaryId();
  if (dictionaryId.isNull()) return OdDbObjectId();
  OdDbObjectPtr opened;
  if (dictionaryId.openObject(opened, OdDb::kForRead, false) != eOk || opened.isNull()) return OdDbObjectId();
  return asDictionary(opened)->entryId(OdString(kFieldDictionaryName));
}

// Null stands for both "no field dictionary" and "could not be opened in this mode"; callers
// cannot tell the two apart.
OdDbDictionaryPtr OdDbObject::openFieldDictionary(OdDb::OpenMode mode) const {
  const OdDbObjectId id = fieldDictionaryId();
  if (id.isNull()) return OdDbDictionaryPtr();
  OdDbObjectPtr opened;
  if (id.openObject(opened, mode, false) != eOk) return OdDbDictionaryPtr();
  return asDictionary(opened);
}

// Tests for the field dictionary, not for its entries. removeFieldById takes the dictionary away
// with its last field, so the answer turns false then. Child fields of a field live in
// childFieldList() and are not seen here.
bool OdDbObject::hasFields() const {
  Impl* impl = requireReadable();
  if (!impl->m_id.isNull()) return !fieldDictionaryId().isNull();
  OdRxDictionary* inMemory = impl->inMemoryDictionary();
  return inMemory && inMemory->hasKey(OdString(kFieldDictionaryName));
}

OdDbObjectId OdDbObject::fieldIdByName(const OdString& name) const {
  Impl* impl = requireReadable();
  if (impl->m_id.isNull()) {
    OdRxObjectPtr holder = odDbInMemoryFieldHolder(impl, name);
    // The id is null as well when the holder keeps the field object itself, so a null result does
    // not prove that the name is unused; openFieldByName reaches such a field.
    return holder.isNull() ? OdDbObjectId() : static_cast<OdDbFieldContainer*>(holder.heldObject())->m_fieldId;
  }
  OdDbDictionaryPtr fields = openFieldDictionary(OdDb::kForRead);
  return fields.isNull() ? OdDbObjectId() : fields->entryId(name);
}

OdDbObjectPtr OdDbObject::openFieldByName(const OdString& name, OdDb::OpenMode mode) const {
  Impl* impl = requireReadable();
  if (impl->m_id.isNull()) {
    OdRxObjectPtr holder = odDbInMemoryFieldHolder(impl, name);
    if (holder.isNull()) return OdDbObjectPtr();
    OdDbFieldContainer* container = static_cast<OdDbFieldContainer*>(holder.heldObject());
    // A field held directly is returned as it stands; the open mode matters only for one reached
    // through its id.
    if (!container->m_field.isNull()) return container->m_field;
    OdDbObjectPtr opened;
    container->m_fieldId.openObject(opened, mode, false);
    return opened;
  }
  const OdDbObjectId id = fieldIdByName(name);
  OdDbObjectPtr opened;
  if (!id.isNull()) id.openObject(opened, mode, false);
  return opened;
}

// ---------------------------------------------------------------------------------------------
// Xrecords by path.

OdDbXrecordPtr OdDbObject::openXrecordByPath(const OdArray<OdString>& path, int createFlags, int mergeStyle) {
  requireReadable();
  // Only the lowest bit is looked at: 1 and 3 create what is missing, 0 and 2 only look it up.
  const bool create = (createFlags & 1) != 0;
  if (create) ensureExtensionDictionary();
  const OdDbObjectId dictionaryId = extensionDictionaryId();
  // The empty path must be turned away here, since the unsigned length() - 1 below would wrap
  // round for a length of 0.
  if (dictionaryId.isNull() || path.isEmpty()) return OdDbXrecordPtr();
  OdDbObjectPtr opened;
  if (dictionaryId.openObject(opened, OdDb::kForRead, false) != eOk || opened.isNull()) return OdDbXrecordPtr();
  OdDbDictionaryPtr dictionary = asDictionary(opened);
  const unsigned last = path.length() - 1;
  // All names but the last are dictionaries. For a path of A, B, C, last is 2: the loop steps
  // through A and B, and C is the xrecord opened after it.
  for (unsigned i = 0; i < last; ++i) {
    OdDbObjectPtr entry = dictionary->openEntry(path[i], OdDb::kForRead);
    if (!entry.isNull()) {
      // An entry of another class in the middle of the path raises an error instead of being
      // replaced.
      dictionary = asDictionary(entry);
      continue;
    }
    if (!create) return OdDbXrecordPtr();
    // Write access is taken only where an entry is about to be added, so walking an existing path
    // leaves its dictionaries open for read.
    dictionary->upgradeToWrite();
    OdDbDictionaryPtr nested = OdDbDictionary::createObject();
    dictionary->putEntry(path[i], nested);
    dictionary = nested;
  }
  OdDbObjectPtr entry = dictionary->openEntry(path[last], OdDb::kForWrite);
  if (!entry.isNull()) return asXrecord(entry);
  if (!create) return OdDbXrecordPtr();
  dictionary->upgradeToWrite();
  OdDbXrecordPtr xrecord = OdDbXrecord::createObject();
  // The merge style goes to a newly made record only; an existing one was returned above with its
  // own style.
  xrecord->setMergeStyle(mergeStyle);
  dictionary->putEntry(path[last], xrecord);
  return xrecord;
}

OdDbXrecordPtr OdDbObject::openXrecordByName(const OdString& name, int createFlags, int mergeStyle) {
  // With a single name the loop over nested dictionaries does not run, so the record sits directly
  // in the extension dictionary.
  OdArray<OdString> path;
  path.append(name);
  return openXrecordByPath(path, createFlags, mergeStyle);
}

// Looks up two levels: the field dictionary inside the in-memory dictionary, then the name inside
// that. Callers cast the result to OdDbFieldContainer without a check, so nothing else may be
// stored at the second level.
OdRxObjectPtr odDbInMemoryFieldHolder(const OdDbObjectImpl* impl, const OdString& name) {
  OdRxDictionary* inMemory = impl->inMemoryDictionary();
  if (!inMemory) return OdRxObjectPtr();
  OdRxObjectPtr fieldsObject = inMemory->itemByKey(OdString(kFieldDictionaryName));
  OdRxDictionaryPtr fields = OdRxDictionaryPtr::cast(fieldsObject.heldObject());
  if (fields.isNull()) return OdRxObjectPtr();
  return fields->itemByKey(name);
}

// ---------------------------------------------------------------------------------------------
// Persistent reactors and fields: the virtual operations, and the move of in-memory fields.

void OdDbObject::attachPersistentReactor(const OdDbObjectId& reactorId) {
  Impl* impl = requireReadable();
  // A reactor already attached ends the call before write access is asked for, so a repeated
  // attach neither adds a duplicate nor touches the object.
  if (impl->m_persistentReactors.contains(reactorId)) return;
  const bool graphicsChanged = impl->flagSet(Impl::kGraphicsChanged);
  requireWritable(true, true);
  impl->m_persistentReactors.append(reactorId);
  impl->setFlags(Impl::kGraphicsChanged, graphicsChanged);
}

void OdDbObject::detachPersistentReactor(const OdDbObjectId& reactorId) {
  Impl* impl = m_pImpl;
  // Read before requireWritable and restored at the end, so that a change of reactors leaves the
  // graphics flag as it was.
  const bool graphicsChanged = impl->flagSet(Impl::kGraphicsChanged);
  requireWritable(true, true);
  const std::size_t found = impl->m_persistentReactors.indexOf(reactorId);
  // An unknown id is no error: the list stays as it is, though write access has been required by
  // then.
  if (found != impl->m_persistentReactors.npos) impl->m_persistentReactors.removeAt(found);
  impl->setFlags(Impl::kGraphicsChanged, graphicsChanged);
}

namespace {

const OdChar* const kFieldListName = OD_T("ACAD_FIELDLIST");

OdDbDictionaryPtr namedObjectsDictionaryForWrite(OdDbDatabase* database) {
  return asDictionary(database->idOfNamedObjectsDictionary().fetchObjectOrThrow(OdDb::kForWrite));
}

// The field dictionary under a live extension dictionary, made (hard-owning) when missing.
OdDbDictionaryPtr fieldDictionaryForWrite(OdDbObject* object) {
  // An erased dictionary counts as null here and is revived, so the raw member id fetched next
  // refers to a live one.
  if (object->extensionDictionaryId().isNull()) object->ensureExtensionDictionary();
  OdDbDictionaryPtr extension =
      asDictionary(Impl::getImpl(object)->extensionDictionaryMemberId().fetchObjectOrThrow(OdDb::kForWrite));
  if (!extension->hasName(OdString(kFieldDictionaryName))) {
    OdDbDictionaryPtr fields = OdDbDictionary::createObject();
    fields->setEntriesHardOwned(true);
    extension->putEntry(OdString(kFieldDictionaryName), fields);
  }
  // Fetched by id in both cases, so a dictionary just made and one already there reach the caller
  // the same way, open for write.
  return asDictionary(extension->entryId(OdString(kFieldDictionaryName)).fetchObjectOrThrow(OdDb::kForWrite));
}

}  // namespace

// Stores the field in one of three places: the child list when this object is itself a field, the
// field dictionary when the object is resident, or the in-memory dictionary otherwise. The
// returned id is null when the field has none yet.
OdDbObjectId OdDbObject::attachField(const OdString& name, OdDbObject* field) {
  requireWritable(true, true);
  Impl* impl = requireReadable();
  if (!impl->m_pDatabase) throw OdError(eNoDatabase);
  if (!field) throw OdError(eInvalidInput);
  Impl* fieldImpl = Impl::getImpl(field);
  const bool resident = !impl->m_id.isNull();
  // The child list, the owner link and the database's field list all work with ids, so the field
  // of a resident object must get its own before any of them is touched.
  if (resident && fieldImpl->m_id.isNull()) {
    OdDbFieldPtr asField = OdDbFieldPtr::cast(field);
    if (!asField.isNull())
      asField->makeResidentWithoutOwner(impl->m_pDatabase);
    else
      impl->m_pDatabase->addObjectToDatabase(field);
  }
  OdDbFieldPtr self = OdDbFieldPtr::cast(this);
  if (!self.isNull()) {
    if (!resident) return OdDbObjectId();
    field->requireReadable();
    self->childFieldList().append(fieldImpl->m_id);
    field->assignOwnerId(impl->m_id);
  } else if (resident) {
    fieldDictionaryForWrite(this)->putEntry(name, field);
  } else {
    // surrender() gives the reference up to the implementation, which holds a plain pointer;
    // moveInMemoryFields later adopts that same reference.
    if (!impl->inMemoryDictionary()) impl->setInMemoryDictionary(OdRxDictionaryPtr(newDictionaryObject()).surrender());
    OdRxDictionary* inMemory = impl->inMemoryDictionary();
    OdRxDictionaryPtr fields =
        OdRxDictionaryPtr::cast(inMemory->itemByKey(OdString(kFieldDictionaryName)).heldObject());
    if (fields.isNull()) {
      fields = OdRxDictionaryPtr(newDictionaryObject());
      inMemory->storeByKey(OdString(kFieldDictionaryName), fields);
    }
    OdSmartPtr<OdDbFieldContainer> holder = OdRxObjectImpl<OdDbFieldContainer>::createObject();
    // A holder carries either the id or the object. Without an id, the smart pointer in the holder
    // is what refers to the field until the object becomes resident.
    if (!fieldImpl->m_id.isNull())
      holder->m_fieldId = fieldImpl->m_id;
    else
      holder->m_field = field;
    fields->storeByKey(name, holder);
  }
  // Fields with an id are also listed in the database-wide field list, which is created on first
  // use under the named objects dictionary.
  if (!fieldImpl->m_id.isNull()) {
    OdDbDictionaryPtr root = namedObjectsDictionaryForWrite(impl->m_pDatabase);
    if (!root->hasName(OdString(kFieldListName)))
      root->putEntry(OdString(kFieldListName), OdDbFieldList::newInstance());
    OdDbFieldListPtr list =
        OdDbFieldListPtr(root->entryId(OdString(kFieldListName)).fetchObjectOrThrow(OdDb::kForWrite));
    list->addField(fieldImpl->m_id);
  }
  field->requireReadable();
  return fieldImpl->m_id;
}

OdDbObjectId OdDbObject::removeFieldByName(const OdString& name) {
  requireWritable(true, true);
  // The id is looked up before the removal because the name no longer finds it afterwards; it is
  // returned whatever removeFieldById reports.
  const OdDbObjectId id = fieldIdByName(name);
  if (!id.isNull()) removeFieldById(id);
  return id;
}

// Only a null id is reported as an error; an id that is not among the fields still gives eOk.
OdResult OdDbObject::removeFieldById(const OdDbObjectId& fieldId) {
  if (fieldId.isNull()) return eInvalidInput;
  requireWritable(true, true);
  Impl* impl = requireReadable();
  OdDbFieldPtr self = OdDbFieldPtr::cast(this);
  if (!self.isNull()) {
    OdDbObjectPtr field;
    if (fieldId.openObject(field, OdDb::kForWrite, false) == eOk && !field.isNull())
      field->assignOwnerId(OdDbObjectId());
    OdArray<OdDbObjectId>& children = self->childFieldList();
    const OdArray<OdDbObjectId>& view = children;
    for (unsigned i = 0; i < view.length(); ++i) {
      if (view[i] == fieldId) {
        children.removeAt(i);
        // Only the first match is taken out, and the loop stops there because the removal shifts
        // the later indexes.
        break;
      }
    }
    return eOk;
  }
  OdDbDictionaryPtr fields = openFieldDictionary(OdDb::kForWrite);
  if (fields.isNull()) return eOk;
  fields->removeId(fieldId);
  // Once the last field is gone the field dictionary goes too, which is what makes hasFields()
  // turn false. The extension dictionary itself stays, even if it is now empty.
  if (fields->entryCount() == 0) {
    OdDbDictionaryPtr extension = asDictionary(impl->extensionDictionaryMemberId().fetchObjectOrThrow(OdDb::kForWrite));
    extension->removeName(OdString(kFieldDictionaryName));
  }
  OdDbDictionaryPtr root = namedObjectsDictionaryForWrite(impl->m_pDatabase);
  if (root->hasName(OdString(kFieldListName))) {
    OdDbFieldListPtr list =
        OdDbFieldListPtr(root->entryId(OdString(kFieldListName)).fetchObjectOrThrow(OdDb::kForWrite));
    list->removeFieldById(fieldId);
  }
  return eOk;
}

void OdDbObjectImpl::moveInMemoryFields(OdDbObject* object) {
  // Runs when the object has received its id but the member still points to the in-memory
  // dictionary. That pointer must not be read as an id, so this has to come before any use of
  // extensionDictionaryMemberId().
  if (m_id.isNull() || !m_extensionDictionary) return;
  // The member holds the in-memory dictionary until now; from here on it holds an id.
  OdRxDictionaryPtr inMemory(static_cast<OdRxDictionary*>(m_extensionDictionary), kOdAdopt);
  // Must be cleared before odDbEnsureExtensionDictionaryImpl, which would otherwise take the old
  // pointer for a dictionary id. The adopted reference is released when inMemory goes out of
  // scope.
  m_extensionDictionary = nullptr;
  OdRxObjectPtr held = inMemory->itemByKey(OdString(kFieldDictionaryName));
  // Only the field dictionary is carried over; other entries of the in-memory dictionary are not
  // moved.
  if (held.isNull()) return;
  OdRxDictionaryPtr fields = OdRxDictionaryPtr(held);
  odDbEnsureExtensionDictionaryImpl(object);
  OdDbDictionaryPtr extension = asDictionary(extensionDictionaryMemberId().fetchObjectOrThrow(OdDb::kForWrite));
  OdDbDictionaryPtr target = OdDbDictionary::createObject();
  target->setEntriesHardOwned(true);
  extension->putEntry(OdString(kFieldDictionaryName), target);
  for (OdRxDictionaryIteratorPtr it = fields->createIterator(kRxIterByIndex); !it->isDone(); it->advance()) {
    OdRxObjectPtr entry = it->currentObject();
    OdDbFieldContainer* holder = static_cast<OdDbFieldContainer*>(entry.heldObject());
    if (!holder) continue;
    OdDbObjectPtr field = holder->m_field;
    // A field held by id is opened for write, since putEntry takes the object itself and not its
    // id.
    if (field.isNull() && !holder->m_fieldId.isNull()) field = holder->m_fieldId.fetchObjectOrThrow(OdDb::kForWrite);
    // Each field keeps the name it had in memory, so lookups by name go on working after the move.
    if (!field.isNull()) target->putEntry(it->currentKey(), field);
  }
}
