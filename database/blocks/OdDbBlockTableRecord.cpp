/*
 * Keeps a block record's name, markers and version-dependent data in step with its block table and
 * with the file format. A star name is held in two parts: a stem in m_name, such as "*U", and the
 * full name in m_numberedName, such as "*U12", left empty when both are equal. Loading splits
 * stored names, and renumbering or renaming builds the full name again from the record's item
 * index in the owning table. Before a save for an older version, downgradeForSave moves some
 * fields into extended data and the extension dictionary; upgradeAfterLoad reads them back. The
 * record's own methods mostly check access and forward to the implementation.
 */
#include "database/blocks/OdDbBlockTableRecord.h"

#include "database/blocks/OdDbBlockBegin.h"
#include "database/blocks/OdDbBlockEnd.h"
#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableImpl.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/blocks/OdDbBlockTableRecordUndo.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/object/OdDbIdBuffer.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdResBuf.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdError_DuplicateRecordName.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbFilerController.h"
#include "database/filers/OdDbUndoFiler.h"
#include "runtime/errors/OdError.h"
#include "runtime/strings/OdString.h"

ODDB_DEFINE_MEMBERS(OdDbBlockTableRecord, OdDbBlockTableRecordImpl, OdDbSymbolTableRecord, OdDbSymbolTableRecord)

namespace {

using Impl = OdDbBlockTableRecordImpl;
// The implementation comes back non-const even from a const record, but requireReadable() has
// checked for reading only. Setters call requireWritable() first.
Impl* readImpl(const OdDbBlockTableRecord* record) { return static_cast<Impl*>(record->requireReadable()); }

const OdChar* const kModelSpace = OD_T("*Model_Space");
const OdChar* const kPaperSpace = OD_T("*Paper_Space");

bool startsWithStar(const OdString& name) { return name.getLength() > 0 && name.codeUnitAt(0) == OD_T('*'); }

OdString upperCased(const OdString& text) {
  OdString copy(text);
  copy.toUpperInPlace();
  return copy;
}

// Cuts the name to the stem when its upper-cased form begins with the upper-cased stem.
bool cutToStem(OdString& name, const OdChar* stem) {
  // Comparing upper-cased text makes the match ignore case, while the cut keeps the name's own
  // spelling: "*PAPER_SPACE2" becomes "*PAPER_SPACE".
  const OdString upperStem = upperCased(OdString(stem));
  const int length = upperStem.getLength();
  if (name.getLength() < length) return false;
  if (upperCased(name.substring(0, length)) != upperStem) return false;
  name = name.substring(0, length);
  return true;
}

// Gives -1 when there is no digit. splitAnonymousName compares the result with 2, so the exact
// index matters and not just whether a digit exists.
int firstDigitIndex(const OdString& name) {
  for (int i = 0; i < name.getLength(); ++i) {
    const OdChar unit = name.codeUnitAt(i);
    if (unit >= OD_T('0') && unit <= OD_T('9')) return i;
  }
  return -1;
}

// The block table that owns the record (the database's table when the owner does not open).
OdDbObjectPtr openOwnerTable(const Impl* impl, OdDb::OpenMode mode) {
  OdDbObjectPtr owner = impl->ownerIdFromStub().fetchObject(mode, true);
  // The recorded owner may open and still be something other than a block table, so its class is
  // checked before it is accepted; the same test is made on the database's table below. A caller
  // gets a null pointer when neither fits.
  if (!OdDbBlockTable::tryCast(owner.heldObject()).isNull()) return owner;
  if (OdDbDatabase* db = impl->m_pDatabase) {
    owner = db->idOfBlockTable().fetchObject(mode, true);
    if (!OdDbBlockTable::tryCast(owner.heldObject()).isNull()) return owner;
  }
  return OdDbObjectPtr();
}

bool isSpaceRecordOf(const OdDbBlockTableImpl* table, const OdDbObjectId& id) {
  // The null test comes first because a table without a space block has a null id in that field,
  // and a record without an id would then compare equal to it.
  return !id.isNull() && (id == table->modelSpaceId() || id == table->paperSpaceId());
}

// "*Paper_Space", alone or with the number of a later layout's block.
bool isNumberedPaperSpaceName(const OdString& name) {
  const int stem = OdString(kPaperSpace).getLength();
  if (name.getLength() < stem || name.substring(0, stem).compareIgnoringCase(kPaperSpace) != 0) return false;
  // The rest after the stem must be digits or nothing: "*Paper_Space" and "*paper_space12" pass,
  // "*Paper_Space1a" does not.
  for (int i = stem; i < name.getLength(); ++i)
    if (name.codeUnitAt(i) < OD_T('0') || name.codeUnitAt(i) > OD_T('9')) return false;
  return true;
}

}  // namespace

// Leaves the stem in name and the whole name in fullName. A name without a leading star is its own
// stem and gives true. False means that name could not be reduced to a known stem; adoptStoredName
// then sets kStateNameNotStem, and renumberAnonymousName settles the stem later.
bool splitAnonymousName(OdString& name, OdString& fullName, int version) {
  fullName = name;
  if (!startsWithStar(name)) return true;
  const bool old = version <= OdDb::kDwgVersionR12;
  if (cutToStem(name, old ? OD_T("$PAPER_SPACE") : kPaperSpace)) return true;
  if (cutToStem(name, old ? OD_T("$MODEL_SPACE") : kModelSpace)) return true;
  // A lone "*" becomes "*U" in both outputs, so that a star name has at least two characters from
  // here on. renumberAnonymousName relies on this when it takes the first two.
  if (name.getLength() == 1) {
    name += OdString(OD_T("U"));
    fullName += OdString(OD_T("U"));
  }
  // Index 2 means exactly one character between the star and the number. "*U12" gives the stem
  // "*U" and the full name "*U12"; in "*AB3" the digit is at index 3, so that name is not cut.
  if (firstDigitIndex(name) == 2) {
    name = name.substring(0, 2);
    return true;
  }
  // A star name that was not cut, "*U" without a number included, is accepted as it stands for R12
  // and older and reported as no stem for newer versions.
  return old;
}

// ---------------------------------------------------------------------------------------------
// Implementation.

OdDbBlockTableRecordImpl::OdDbBlockTableRecordImpl() { m_entities.m_owner = this; }
OdDbBlockTableRecordImpl::~OdDbBlockTableRecordImpl() = default;
OdEntityContainer* OdDbBlockTableRecordImpl::entityContainerPart() { return &m_entities; }
void OdDbBlockTableRecordImpl::setModifiedFlags(bool modified) {
  OdDbSymbolTableRecordImpl::setModifiedFlags(modified);
  if (!modified) setStateBit(kStateReferencesChanged, false);
  // Its extended data or flags may change from here on.
  if (modified) m_annotativeFacts.store(0, std::memory_order_release);
}
OdDbBlockTableRecordImpl* OdDbBlockTableRecordImpl::getImpl(const OdDbBlockTableRecord* record) {
  return static_cast<OdDbBlockTableRecordImpl*>(OdDbObjectImpl::getImpl(record));
}

// Two-character stems such as "*U" take a number, and so does the paper space stem. "*Model_Space"
// does not.
bool OdDbBlockTableRecordImpl::takesNumber() const {
  if (!startsWithStar(m_name)) return false;
  return m_name.getLength() == 2 || m_name.compareIgnoringCase(kPaperSpace) == 0 ||
         m_name.compareIgnoringCase(OD_T("$PAPER_SPACE")) == 0;
}

OdString OdDbBlockTableRecordImpl::nameValue() const { return fullName(); }

void OdDbBlockTableRecordImpl::storeName(const OdString& name) { assignBothNames(name); }

// The numbered name has to go together with the stem, or the full name would still show the old
// name and number.
void OdDbBlockTableRecordImpl::assignBothNames(const OdString& name) {
  m_name = name;
  m_numberedName = OdString();
}

bool OdDbBlockTableRecordImpl::composeCloneName(int context, int mode, const OdString& baseName, int number,
                                                const OdString& prefix) {
  const bool overlaid = flagBit(kOverlaid);
  // An external reference gets no composed name, except an overlaid one in mode 1 or 4. Both name
  // fields are still untouched when this returns false.
  if (flagBit(kExternalReference) && !(overlaid && (mode == 1 || mode == 4))) return false;
  if (flagBit(kAnonymous) || startsWithStar(m_name)) {
    // Star names are not composed from the base name and prefix. They stay as they are, apart from
    // the "|REF" ending in mode 3 with context 4.
    if (mode == 3 && context == 4) m_name += OD_T("|REF");
  } else {
    // An overlaid reference reaches this point in mode 1 or 4, and the base class is given mode 4
    // in both cases.
    OdDbSymbolTableRecordImpl::composeCloneName(context, flagBit(kExternalReference) && overlaid ? 4 : mode, baseName,
                                                number, prefix);
  }
  // The number belonged to the source record's place in its table, so the clone must not carry it
  // along.
  m_numberedName = OdString();
  return true;
}

void OdDbBlockTableRecordImpl::adoptStoredName(const OdString& name, int version) {
  OdString base = name;
  if (base.isEmpty()) {
    OdDbFilerController* controller =
        m_pDatabase ? static_cast<OdDbFilerController*>(m_pDatabase->impl()->filerController().heldObject()) : nullptr;
    // An empty name is an error unless an audit is running. During an audit the record gets the
    // placeholder name "," so that the work can go on.
    if (!controller || !controller->currentAuditInfo()) throw OdError(eEmptyRecordName);
    base = OdString(OD_T(","));
  }
  OdString full;
  // The split cuts base in place, so the two fields are assigned after it. "*U12" gives m_name
  // "*U" and m_numberedName "*U12"; "Door" gives "Door" and an empty numbered name.
  setStateBit(kStateNameNotStem, !splitAnonymousName(base, full, version));
  m_name = base;
  m_numberedName = full == base ? OdString() : full;
}

// Starts with the plain base, and that is the result whenever no number applies: the owner is not
// a block table, the record is a space block, or it is not among the table's items. A null table
// means the owner is looked up; a negative number means the item index is used.
void OdDbBlockTableRecordImpl::makeNumberedName(const OdString& base, OdString& output, OdDbBlockTableImpl* table,
                                                int number) const {
  output = base;
  // Declared outside the branch so that the owner opened there stays held while the raw table
  // pointer taken from it is in use.
  OdDbObjectPtr owner;
  if (!table) {
    owner = ownerIdFromStub().fetchObject(OdDb::kForRead, true);
    OdDbBlockTablePtr blockTable = OdDbBlockTable::tryCast(owner.heldObject());
    if (blockTable.isNull()) return;
    table = OdDbBlockTableImpl::getImpl(blockTable.heldObject());
  }
  // The two space blocks have fields of their own in the table and no item index, so there is no
  // number to give them.
  if (isSpaceRecordOf(table, m_id)) return;
  if (number < 0) {
    OdUInt32 item = 0;
    if (m_id.isNull() || !table->findItemOfId(m_id, item)) return;
    number = static_cast<int>(static_cast<OdUInt16>(item));
  }
  // Base "*U" with number 7 gives "*U7".
  output.printFormatted(OD_T("%ls%d"), base, number);
}

void OdDbBlockTableRecordImpl::renumberAnonymousName(OdDbBlockTableImpl* table, int number) {
  if (!startsWithStar(m_name)) return;
  if (stateBit(kStateNameNotStem)) {
    OdString full;
    const int version = m_pDatabase ? m_pDatabase->currentFileVersion() : OdDb::kDwgVersionCurrent;
    // When the split finds no stem, the first two characters serve as one: "*ABC" becomes "*A".
    // The full name from the split is dropped because a new one is composed below.
    if (!splitAnonymousName(m_name, full, version)) m_name = m_name.substring(0, 2);
    setStateBit(kStateNameNotStem, false);
  }
  OdString numbered;
  makeNumberedName(m_name, numbered, table, number);
  // An equal name is stored as empty, the same convention that adoptStoredName and
  // renameThroughTable follow.
  m_numberedName = numbered == m_name ? OdString() : numbered;
}

// The flag is settled first, then the table is asked, and the two name fields change once it has
// agreed. Records with no id, no table to open, or a space block's place skip the table and simply
// take the name.
void OdDbBlockTableRecordImpl::renameThroughTable(const OdString& newName) {
  if (newName == m_name) return;
  if (newName.isEmpty()) throw OdError(eEmptyRecordName);
  // Space names begin with a star but are not anonymous, so they must be told apart before the
  // length rule below is applied.
  const bool space = newName.compareIgnoringCase(kModelSpace) == 0 || isNumberedPaperSpaceName(newName);
  if (!startsWithStar(newName) || space) {
    setFlagBit(kAnonymous, false);
  } else {
    // The caller gives the stem and the table's index supplies the number: "*U" is accepted, "*U5"
    // throws.
    if (newName.getLength() > 2) throw OdError(eInvalidBlockName);
    setFlagBit(kAnonymous, true);
  }
  if (m_id.isNull()) {
    assignBothNames(newName);
    return;
  }
  OdDbObjectPtr owner = openOwnerTable(this, OdDb::kForWrite);
  if (owner.isNull()) {
    assignBothNames(newName);
    return;
  }
  OdDbBlockTableImpl* table = OdDbBlockTableImpl::getImpl(OdDbBlockTable::tryCast(owner.heldObject()).heldObject());
  // Space blocks are not items of the table, so there is no item to rename and no index to number
  // from.
  if (isSpaceRecordOf(table, m_id)) {
    assignBothNames(newName);
    return;
  }
  owner->requireWritable(true, true);
  OdString newFull = newName;
  // The table has to know the full name, not the stem, because several anonymous blocks can share
  // the stem "*U". With item index 7 the item is renamed to "*U7".
  if (startsWithStar(newName) && table->findId(m_id)) makeNumberedName(newName, newFull, table, -1);
  // Taken before either name field changes, since the table finds the item by the name it holds
  // now.
  const OdString oldFull = fullName();
  const OdResult result = table->renameItem(oldFull, newFull, m_id);
  switch (result) {
    case eOk:
      m_name = newName;
      m_numberedName = newFull == newName ? OdString() : newFull;
      return;
    // The table has no item under the old name, so there is nothing to keep in step and the record
    // takes the name alone.
    case eKeyNotFound: assignBothNames(newName); return;
    // The exception carries the id of the record that already has the name. m_name and
    // m_numberedName still hold the old name here.
    case eDuplicateRecordName: throw OdError_DuplicateRecordName(table->idOfName(newFull));
    default: throw OdError(result);
  }
}

namespace {

// Erases the entry's object and removes the entry; false when there is none.
bool eraseEntry(OdDbDictionary* dictionary, const OdChar* name) {
  const OdString key(name);
  if (!dictionary->hasName(key)) return false;
  OdDbObjectPtr entry = dictionary->openEntry(key, OdDb::kForWrite);
  // An entry whose object does not open is still removed by name, and the result is still true.
  // For "ACAD_UNLOAD" the mere presence of the name is what counts.
  if (!entry.isNull()) entry->setErasedState(true);
  dictionary->removeName(key);
  return true;
}

}  // namespace

// Older versions keep the editing options in an "Edit" xrecord: (…, block scaling, explodable).
void OdDbBlockTableRecordImpl::restoreEditDataFromXrecord(OdDbDictionary* extension) {
  OdDbBlockTableRecordImpl* impl = this;
  OdDbDictionaryPtr data =
      OdDbDictionaryPtr::cast(extension->openEntry(OdString(OD_T("AcDbBlockTableRecordData")), OdDb::kForWrite).get());
  if (data.isNull()) return;
  OdDbXrecordPtr edit = OdDbXrecordPtr::cast(data->openEntry(OdString(OD_T("Edit")), OdDb::kForWrite).get());
  if (edit.isNull()) return;
  OdResBufPtr item;
  edit->itemChain(item);
  // Steps over the leading item, for which writeEditDataXrecord writes a 0. A chain of 0, 2, 1
  // gives block scaling 2 and explodable true; if the chain ends early, the remaining fields keep
  // their values.
  if (!item.isNull()) item = item->next();
  if (!item.isNull()) {
    impl->m_blockScaling = static_cast<OdUInt8>(item->int16Value());
    item = item->next();
    if (!item.isNull()) impl->m_explodable = item->int16Value() != 0;
  }
  // Once read, the values live in the record's fields. The xrecord is erased and its name removed
  // so that no second copy is left to disagree with them.
  edit->setErasedState(true);
  data->removeName(OdString(OD_T("Edit")));
}

// The insert units kept in the "ACAD" data: "DesignCenter Data" { 1070 version, 1070 units ... };
// 0 for a malformed group, and the units as they are when there is none (DXF files of these
// versions may give them in the record itself).
OdInt16 OdDbBlockTableRecordImpl::readDesignCenterUnits() const {
  const OdDbBlockTableRecordImpl* impl = this;
  OdResBufPtr item = impl->xDataForApp(OdString(OD_T("ACAD")), 0);
  // The guard ends the walk after 4096 items, so even a chain linked back to itself terminates.
  for (int guard = 0; !item.isNull() && guard < 4096; ++guard, item = item->next()) {
    if (item->typeCode() != 1000 || item->stringValue() != OdString(OD_T("DesignCenter Data"))) continue;
    OdResBufPtr open = item->next();
    OdResBufPtr first = open.isNull() ? OdResBufPtr() : open->next();
    OdResBufPtr second = first.isNull() ? OdResBufPtr() : first->next();
    if (open.isNull() || open->typeCode() != 1002 || first->typeCode() != 1070 || second.isNull() ||
        second->typeCode() != 1070)
      return 0;
    return second->int16Value();
  }
  return impl->m_insertUnits;
}

namespace {

const OdChar* const kEditDataDictionary = OD_T("AcDbBlockTableRecordData");
const OdChar* const kDesignCenterData = OD_T("DesignCenter Data");

// The entry of the dictionary opened for write, made by the maker when absent; OdError_NotThatKindOfClass
// for an entry of another class.
template <class T, class Make>
OdSmartPtr<T> entryOrNew(OdDbDictionary* dictionary, const OdChar* name, Make make) {
  const OdString key(name);
  if (!dictionary->hasName(key)) {
    OdSmartPtr<T> made = make();
    // The new object is placed in the dictionary before it is returned, so the caller fills an
    // entry that is already in its place.
    dictionary->putEntry(key, made.get());
    return made;
  }
  OdDbObjectPtr entry = dictionary->openEntry(key, OdDb::kForWrite);
  OdSmartPtr<T> typed = OdSmartPtr<T>::cast(entry.get());
  if (typed.isNull()) throw OdError_NotThatKindOfClass(entry.isNull() ? nullptr : entry->classDescriptor(), T::desc());
  return typed;
}

}  // namespace

void OdDbBlockTableRecordImpl::writeEditDataXrecord(OdDbObject* object) {
  object->ensureExtensionDictionary();
  OdDbObjectPtr extensionObject = object->extensionDictionaryId().fetchObjectOrThrow(OdDb::kForWrite);
  OdDbDictionaryPtr extension = OdDbDictionaryPtr::cast(extensionObject.get());
  if (extension.isNull()) throw OdError_NotThatKindOfClass(extensionObject->classDescriptor(), OdDbDictionary::desc());
  OdDbDictionaryPtr data =
      entryOrNew<OdDbDictionary>(extension.get(), kEditDataDictionary, [] { return OdDbDictionary::createObject(); });
  OdDbXrecordPtr edit = entryOrNew<OdDbXrecord>(data.get(), OD_T("Edit"), [] { return OdDbXrecord::createObject(); });
  // The order is the contract with restoreEditDataFromXrecord: a leading 0, the scaling, then 1 or
  // 0 for explodable. Scaling 1 on a block that cannot be exploded is written as 0, 1, 0.
  OdResBufPtr head = OdResBuf::newWithInt16(1070, 0);
  head->linkNext(OdResBuf::newWithInt16(1070, m_blockScaling))
      ->linkNext(OdResBuf::newWithInt16(1070, m_explodable ? 1 : 0));
  edit->replaceItems(head.get(), m_pDatabase);
}

// True means that a new group was added, false that the units in an existing group were
// overwritten. The caller remembers a true result so that upgradeAfterLoad removes just the group
// made for the save.
bool OdDbBlockTableRecordImpl::writeDesignCenterData(OdDbObject* object) {
  OdResBufPtr chain = xDataForApp(OdString(OD_T("ACAD")), 0);
  OdResBufPtr last;
  // When the loop runs through, last is the final item of the chain, which is where the new group
  // is attached.
  for (OdResBufPtr item = chain; !item.isNull(); last = item, item = item->next()) {
    if (item->typeCode() != 1000 || item->stringValue() != OdString(kDesignCenterData)) continue;
    OdResBufPtr open = item->next();
    OdResBufPtr first = open.isNull() ? OdResBufPtr() : open->next();
    OdResBufPtr second = first.isNull() ? OdResBufPtr() : first->next();
    if (!open.isNull() && open->typeCode() == 1002 && first->typeCode() == 1070 && !second.isNull() &&
        second->typeCode() == 1070) {
      second->setInt16Value(m_insertUnits);
      object->replaceXData(chain.get());
      return false;
    }
  }
  // Five items in a fixed order: name, opening brace, 1, units, closing brace.
  // dropDesignCenterData counts on exactly this length when it cuts the group out.
  OdResBufPtr group = OdResBuf::newWithString(1000, OdString(kDesignCenterData));
  group->linkNext(OdResBuf::newWithString(1002, OdString(OD_T("{"))))
      ->linkNext(OdResBuf::newWithInt16(1070, 1))
      ->linkNext(OdResBuf::newWithInt16(1070, m_insertUnits))
      ->linkNext(OdResBuf::newWithString(1002, OdString(OD_T("}"))));
  // Without "ACAD" data the chain must begin with the application name (1001), and the group then
  // follows that item.
  if (chain.isNull()) {
    chain = OdResBuf::newWithString(1001, OdString(OD_T("ACAD")));
    last = chain;
  }
  last->linkNext(group);
  object->replaceXData(chain.get());
  return true;
}

void OdDbBlockTableRecordImpl::dropDesignCenterData(OdDbObject* object) {
  OdResBufPtr chain = xDataForApp(OdString(OD_T("ACAD")), 0);
  OdResBufPtr before = chain;
  // The walk begins at the second item, so before always points at an item ahead of the group. The
  // first one is the application name and stays.
  for (OdResBufPtr item = chain.isNull() ? OdResBufPtr() : chain->next(); !item.isNull();
       before = item, item = item->next()) {
    if (item->typeCode() != 1000 || item->stringValue() != OdString(kDesignCenterData)) continue;
    // The name, the opening brace, two integers and the closing brace, as the save wrote them.
    OdResBufPtr after = item;
    for (int k = 0; k < 5 && !after.isNull(); ++k) after = after->next();
    // When the group was the last thing in the chain, after is null here and the chain ends at
    // before.
    before->linkNext(after.get());
    object->replaceXData(chain.get());
    return;
  }
}

// The argument must be one of this record's two marker fields: its address decides the class, and
// any reference other than m_blockBeginId makes a block end.
void OdDbBlockTableRecordImpl::createMarker(OdDbObjectId& marker) {
  // Does nothing for a marker that exists or for a record that is not yet in a database, so
  // createMissingMarkers may be called on every save and load.
  if (!marker.isNull() || m_id.isNull() || !m_pDatabase) return;
  OdDbObjectPtr made;
  if (&marker == &m_blockBeginId)
    made = OdDbBlockBegin::createObject();
  else
    made = OdDbBlockEnd::createObject();
  // The markers come with the record: no undo entry of their own.
  m_pDatabase->impl()->suspendUndo(true);
  // Undo recording must be resumed on the failing path as well, or it would stay suspended for the
  // whole database.
  try {
    marker = m_pDatabase->addObjectToDatabase(made.get(), m_id);
  } catch (...) {
    m_pDatabase->impl()->suspendUndo(false);
    throw;
  }
  m_pDatabase->impl()->suspendUndo(false);
}

void OdDbBlockTableRecordImpl::createMissingMarkers() {
  createMarker(m_blockBeginId);
  createMarker(m_blockEndId);
}

void OdDbBlockTableRecordImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  OdDbSymbolTableRecordImpl::downgradeForSave(object, format, version);
  // A record without its block begin or end marker would not be written whole.
  createMissingMarkers();
  const bool space = m_name.compareIgnoringCase(kModelSpace) == 0 || m_name.compareIgnoringCase(kPaperSpace) == 0;
  // Applies to versions after R12 up to R2004, and only to ordinary named blocks when the host
  // asks for round-trip data. Default values (explodable, scaling 0, units 0) write nothing.
  if (version > OdDb::kDwgVersionR12 && version <= OdDb::kDwgVersionR2004 && !flagBit(kAnonymous) && !space &&
      hostServicesFor(m_pDatabase).saveRoundTrip()) {
    // Older programs keep the editing options and the insert units beside the record.
    if (!m_explodable || m_blockScaling != 0) writeEditDataXrecord(object);
    // The flag stays unset when the drawing already had a group of its own, which upgradeAfterLoad
    // must leave in place.
    if (m_insertUnits != 0 && writeDesignCenterData(object)) m_designCenterDataMadeForSave = true;
    if (!m_explodable || m_blockScaling != 0 || m_insertUnits != 0) odDbPutBackAfterSave(object);
  }
  if (version <= OdDb::kDwgVersionR2007 && !flagBit(kAnonymous)) {
    // A dynamic block goes to older programs as an anonymous block; its name waits in the data.
    OdResBufPtr app = xDataForApp(OdString(OD_T("AcDbDynamicBlockTrueName")), 0);
    OdResBufPtr item = app.isNull() ? OdResBufPtr() : app->next();
    if (!item.isNull() && item->typeCode() == 1000) {
      // The true name is stored before the record is renamed to "*U" below, because m_name no
      // longer holds it afterwards. restoreDynamicBlockTrueName reads the same item to bring it
      // back.
      if (item->stringValue() != m_name) {
        item->setStringValue(m_name);
        object->replaceXData(app.get());
      }
      if (OdDbBlockTableRecord* record = dynamic_cast<OdDbBlockTableRecord*>(object))
        record->setRecordName(OdString(OD_T("*U")));
      odDbPutBackAfterSave(object);
    }
  }
  if (flagBit(kExternalReference) && stateBit(kStateUnloaded) && version <= OdDb::kDwgVersionR14) {
    // Older files mark an unloaded reference by an entry of its extension dictionary.
    object->ensureExtensionDictionary();
    // The dictionary was ensured just above, so failing to open it is an error and not a case to
    // pass over.
    OdDbObjectPtr extensionObject = object->extensionDictionaryId().fetchObjectOrThrow(OdDb::kForWrite);
    OdDbDictionaryPtr extension = OdDbDictionaryPtr::cast(extensionObject.get());
    if (extension.isNull())
      throw OdError_NotThatKindOfClass(extensionObject->classDescriptor(), OdDbDictionary::desc());
    // The entry's presence is the whole message: upgradeAfterLoad looks for the name and does not
    // read the buffer.
    extension->putEntry(OdString(OD_T("ACAD_UNLOAD")), OdDbIdBuffer::newInstance().get());
  }
  // The entities are prepared with their block; a reference's entities belong to its own file.
  if (!flagBit(kExternalReference) && !flagBit(kOverlaid)) m_entities.propagateSaveDowngrade(format, version);
}

// The steps depend on their order: names first, then the data kept beside the record, then the
// base class, the dynamic block name, the entities, and last the numbering, which needs the final
// stem.
void OdDbBlockTableRecordImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  // A record read without its block begin or end marker (a damaged file) gets new ones.
  createMissingMarkers();
  if (version <= OdDb::kDwgVersionR12) {
    if (m_name.compareIgnoringCase(OD_T("$MODEL_SPACE")) == 0) {
      assignBothNames(OdString(kModelSpace));
      markOwnerUnsorted();
    } else if (m_name.compareIgnoringCase(OD_T("$PAPER_SPACE")) == 0) {
      assignBothNames(OdString(kPaperSpace));
      markOwnerUnsorted();
    } else {
      OdString name = fullName();
      OdString full;
      // Used for its verdict alone; the two strings it changes are local. "*U12" from an R12 file
      // passes and keeps its name, while "*ABC" does not fit the current form and becomes an
      // anonymous "*U".
      if (!splitAnonymousName(name, full, OdDb::kDwgVersionCurrent)) {
        assignBothNames(OdString(OD_T("*U")));
        setFlagBit(kAnonymous, true);
        markOwnerUnsorted();
      }
    }
  }
  // Older files keep the unloaded state of a reference and the editing options beside the record.
  const OdDbObjectId extensionId = object->extensionDictionaryId();
  OdDbObjectPtr extensionObject = extensionId.isNull() ? OdDbObjectPtr() : extensionId.fetchObject(OdDb::kForWrite);
  OdDbDictionaryPtr extension = OdDbDictionaryPtr::cast(extensionObject.get());
  if (!extension.isNull() && version <= OdDb::kDwgVersionR14) {
    // This entry is discarded for every block, whereas "ACAD_UNLOAD" is looked for on external
    // references alone.
    eraseEntry(extension.get(), OD_T("ACAD_BLKREFS"));
    if (flagBit(kExternalReference) && eraseEntry(extension.get(), OD_T("ACAD_UNLOAD")))
      setStateBit(kStateUnloaded, true);
  }
  if (version <= OdDb::kDwgVersionR2004) {
    if (!extension.isNull()) restoreEditDataFromXrecord(extension.get());
    // The units must be read before the next line can remove the group that holds them.
    m_insertUnits = readDesignCenterUnits();
    if (m_designCenterDataMadeForSave) dropDesignCenterData(object);
  }
  m_designCenterDataMadeForSave = false;
  // Both pointers are let go here so that the dictionary is no longer held for writing when the
  // later steps, dropEmptyExtensionDictionary among them, reach it.
  extension = nullptr;
  extensionObject = nullptr;

  OdDbSymbolTableRecordImpl::upgradeAfterLoad(object, format, version);
  restoreDynamicBlockTrueName(object);
  // During a load the loader brings every entity up itself, in file order; outside one the
  // block's entities follow their block.
  if (m_pDatabase && m_pDatabase->impl()->filerController().isNull() && m_pDatabase->impl()->multiThreadingMode() != 2)
    OdDbBlockTableRecord::propagateToEntities(object, format, version);
  if (!extensionId.isNull()) object->dropEmptyExtensionDictionary();
  // DWG files keep the stems of anonymous names; the number is the record's place in the table.
  // A DXF file gives the whole name.
  if (format == 0 && startsWithStar(m_name) && !m_id.isNull()) {
    // The owner is marked unsorted only if numbering changed the full name, as when "*U" at item
    // index 5 becomes "*U5".
    const OdString before = fullName();
    renumberAnonymousName(nullptr, -1);
    if (fullName() != before) markOwnerUnsorted();
  }
}

// A dynamic block saved for an older program was renamed "*U"; its own name waits in the extended
// data and comes back unless the table has taken that name meanwhile.
void OdDbBlockTableRecordImpl::restoreDynamicBlockTrueName(OdDbObject* object) {
  OdResBufPtr app = xDataForApp(OdString(OD_T("AcDbDynamicBlockTrueName")), 0);
  OdResBufPtr item = app.isNull() ? OdResBufPtr() : app->next();
  if (item.isNull() || item->typeCode() != 1000) return;
  const OdString trueName = item->stringValue();
  // An empty name or a star name cannot be the name of an ordinary block, so the record stays
  // anonymous.
  if (trueName.isEmpty() || startsWithStar(trueName)) return;
  const OdDbObjectId ownerId = object->recordedOwnerId();
  OdDbObjectPtr ownerObject = ownerId.isNull() ? OdDbObjectPtr() : ownerId.fetchObject(OdDb::kForRead);
  OdSmartPtr<OdDbSymbolTable> table = OdDbSymbolTable::tryCast(ownerObject.get());
  // Keeps two records from sharing a name. When no table can be opened the check is skipped and
  // the name is restored.
  if (!table.isNull() && table->containsName(trueName)) return;
  assignBothNames(trueName);
  setFlagBit(kAnonymous, false);
  markOwnerUnsorted();
}

void OdDbBlockEntityContainer::completeEntityChain(OdDbDwgFiler* filer) {
  // The loader brings the first entity in (the last when the first is missing); the chain becomes
  // the list when the load completes.
  const OdDbObjectId& end = m_firstEntityId.isNull() ? m_lastEntityId : m_firstEntityId;
  // With neither end of the chain known there is nothing to bring in, and no reference is noted.
  if (!end.isNull()) filer->noteReference(end, OdDb::kSoftOwnerRef);
}

// ---------------------------------------------------------------------------------------------
// Record.

OdSmartPtr<OdDbBlockTableRecord> OdDbBlockTableRecord::newInstance() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return castOrThrow(desc()->createInstance().get());
}

void OdDbBlockTableRecord::propagateToEntities(OdDbObject* object, int format, int version) {
  OdSmartPtr<OdDbBlockTableRecord> record = tryCast(object);
  // An object of another class is passed over without an error.
  if (record.isNull()) return;
  Impl::getImpl(record.get())->m_entities.propagateLoadUpgrade(format, version);
}

// For files in which the full anonymous name stands in the block begin marker. Does nothing when
// the marker is absent, does not open or has another class; a marker recorded under a different
// owner is first given this record as its owner.
void OdDbBlockTableRecord::adoptNameFromBlockBegin(OdDbBlockTableRecord* record, int version) {
  Impl* impl = Impl::getImpl(record);
  if (impl->m_blockBeginId.isNull()) return;
  OdDbObjectPtr object = impl->m_blockBeginId.fetchObject(OdDb::kForRead);
  OdDbBlockBeginPtr begin = OdDbBlockBeginPtr::cast(object.get());
  if (begin.isNull()) return;
  if (begin->recordedOwnerId() != record->ownId()) {
    // Both smart pointers must drop the object opened for reading before it is opened again for
    // writing.
    object = nullptr;
    begin = nullptr;
    object = impl->m_blockBeginId.fetchObjectOrThrow(OdDb::kForWrite);
    begin = OdDbBlockBeginPtr::cast(object.get());
    begin->assignOwnerId(record->ownId());
  }
  const OdString name = begin->pendingBlockName();
  if (!startsWithStar(name)) return;
  // A record without a star name takes stem and number from the marker. One that has its stem
  // already takes just the full name: "*U" with a marker name of "*U12" keeps "*U" and gets "*U12"
  // as numbered name.
  if (!startsWithStar(impl->baseName()))
    impl->adoptStoredName(name, version);
  else
    impl->m_numberedName = name;
}

bool OdDbBlockTableRecord::isModelSpaceName(const OdString& name, int version) {
  // The spelling depends on the version: the "$" form up to 16, the "*" form above it. Case is
  // ignored.
  return name.compareIgnoringCase(version > 16 ? kModelSpace : OD_T("$MODEL_SPACE")) == 0;
}

bool OdDbBlockTableRecord::isPaperSpaceName(const OdString& name, int version) {
  // The whole name is compared, so a later layout's block such as "*Paper_Space1" is not matched.
  return name.compareIgnoringCase(version > 16 ? kPaperSpace : OD_T("$PAPER_SPACE")) == 0;
}

bool OdDbBlockTableRecord::isAnonymous() const { return readImpl(this)->flagBit(Impl::kAnonymous); }
bool OdDbBlockTableRecord::hasAttributeDefinitions() const {
  return readImpl(this)->flagBit(Impl::kHasAttributeDefinitions);
}
bool OdDbBlockTableRecord::isExternalReference() const { return readImpl(this)->flagBit(Impl::kExternalReference); }
bool OdDbBlockTableRecord::isOverlaidReference() const { return readImpl(this)->flagBit(Impl::kOverlaid); }
bool OdDbBlockTableRecord::isUnloaded() const { return readImpl(this)->stateBit(Impl::kStateUnloaded); }
// A block counts as a layout's block simply by having a layout id.
bool OdDbBlockTableRecord::isLayoutBlock() const { return !readImpl(this)->m_layoutId.isNull(); }
OdDbObjectId OdDbBlockTableRecord::layoutId() const { return readImpl(this)->m_layoutId; }
OdDbObjectId OdDbBlockTableRecord::fetchLayoutId() const { return readImpl(this)->m_layoutId; }
void OdDbBlockTableRecord::setLayoutId(const OdDbObjectId& id) {
  requireWritable();
  Impl::getImpl(this)->m_layoutId = id;
}
OdGePoint3d OdDbBlockTableRecord::fetchOrigin() const { return readImpl(this)->m_origin; }
OdString OdDbBlockTableRecord::description() const { return readImpl(this)->m_description; }
OdString OdDbBlockTableRecord::xrefPathName() const { return readImpl(this)->m_xrefPath.fileName(); }
OdInt16 OdDbBlockTableRecord::insertUnits() const { return readImpl(this)->m_insertUnits; }
OdUInt8 OdDbBlockTableRecord::blockScaling() const { return readImpl(this)->m_blockScaling; }
void OdDbBlockTableRecord::setBlockScaling(OdUInt8 value) {
  requireWritable();
  Impl::getImpl(this)->m_blockScaling = value;
}
bool OdDbBlockTableRecord::isExplodable() const { return readImpl(this)->m_explodable; }
OdDbObjectId OdDbBlockTableRecord::blockBeginId() const { return readImpl(this)->m_blockBeginId; }
OdDbObjectId OdDbBlockTableRecord::blockEndId() const { return readImpl(this)->m_blockEndId; }
std::vector<OdDbObjectId> OdDbBlockTableRecord::blockReferenceIds() const {
  // The list is returned by value, so it is a snapshot: later changes to the record do not show in
  // it, and changing it does not touch the record.
  return readImpl(this)->m_blockReferenceIds;
}
std::vector<OdDbObjectId> OdDbBlockTableRecord::nestedXrefIds() const { return readImpl(this)->m_nestedXrefIds; }
std::vector<OdUInt8> OdDbBlockTableRecord::previewBytes() const { return readImpl(this)->m_preview; }

void OdDbBlockTableRecord::setAsksNumberedName(bool value) {
  requireWritable(true, true);
  Impl::getImpl(this)->m_asksNumberedName = value;
}

OdString OdDbBlockTableRecord::numberedName() const { return readImpl(this)->fullName(); }

void OdDbBlockTableRecord::numberAnonymousName(OdUInt32 itemIndex) {
  Impl* impl = readImpl(this);
  const OdString& base = impl->baseName();
  // Requires both a two-character star stem and the request made through setAsksNumberedName;
  // otherwise the name is left alone. "*U" with item index 7 becomes "*U7".
  if (base.getLength() != 2 || base.codeUnitAt(0) != OD_T('*') || !impl->m_asksNumberedName) return;
  impl->m_numberedName.printFormatted(OD_T("%ls%d"), base, static_cast<int>(itemIndex));
}

void OdDbBlockTableRecord::setStoredName(const OdString& name) {
  Impl* impl = Impl::getImpl(this);
  // The old full name is read before the change, because the undo entry has to hold what the
  // record was called until now.
  const OdString oldName = readImpl(this)->fullName();
  if (OdDbUndoFiler* recorder = blockRecordUndoEntry(this, kBlockUndoStoredName)) recorder->writeString(oldName);
  // The stem in m_name is not touched; a name equal to it is stored as empty.
  impl->m_numberedName = name == impl->baseName() ? OdString() : name;
}

void OdDbBlockTableRecord::renumberAnonymousName(int number) {
  writeCheckWithoutUndo(this);
  // The null table makes makeNumberedName find the table through the owner, and a negative number
  // asks it for the item index.
  Impl::getImpl(this)->renumberAnonymousName(nullptr, number);
}

OdSmartPtr<OdDbBlockTableRecord> OdDbBlockTableRecord::tryCast(const OdRxObject* object) {
  // Null comes back for a null object, for an object of another class, and while the class has no
  // descriptor yet.
  if (!object || !desc()) return OdSmartPtr<OdDbBlockTableRecord>();
  return OdSmartPtr<OdDbBlockTableRecord>::cast(object);
}

OdSmartPtr<OdDbBlockTableRecord> OdDbBlockTableRecord::castOrThrow(const OdRxObject* object) {
  // Null passes through as null; an exception is raised only for an existing object of the wrong
  // class.
  if (!object) return OdSmartPtr<OdDbBlockTableRecord>();
  OdSmartPtr<OdDbBlockTableRecord> record = tryCast(object);
  if (record.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), desc());
  return record;
}
