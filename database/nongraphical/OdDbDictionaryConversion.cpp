// Saving dictionaries to older versions (short upper-case names, hard ownership as extended data),
// taking both back after loading, and the audit of a dictionary's merge style and entries.

#include <utility>
#include <vector>

#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryImpl.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObject.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdResBuf.h"
#include "runtime/errors/OdError.h"
#include "runtime/strings/OdString.h"
#include "database/xdata/OdError_InvalidResBuf.h"

namespace {

// Key of the xrecord in a dictionary's extension dictionary in which downgradeForSave leaves the
// shortened names and from which upgradeAfterLoad takes them back; both must use the same key.
const OdChar kRoundTripName[] = OD_T("ACAD_XREC_ROUNDTRIP");
// Stands in front of the name pairs, so that other items of the same xrecord can be told apart
// from them and kept.
const OdChar kExtNamesMarker[] = OD_T("EXTNAMES");
const OdChar kHardMarker[] = OD_T("TREAT_AS_HARD");
const OdChar kAcadApp[] = OD_T("ACAD");

// The pair list is one chain: 102 "EXTNAMES", then 1 (short name) and 2 (long name) in turn for
// each renamed entry. The reader stops at the first item that is not a 1 where a short name is
// due.
constexpr int kMarkerCode = 102;
constexpr int kShortNameCode = 1;
constexpr int kLongNameCode = 2;
constexpr int kAppNameCode = 1001;
constexpr int kXDataStringCode = 1000;
constexpr int kXDataInt16Code = 1070;

// The audit mark of a stub while the entries are checked for repeated references.
constexpr OdUInt32 kAuditMark = 0x4;

constexpr int kMaxNesting = 64;

// The type code is tested before the text, so the string value is asked only of an item with the
// expected code. A null item gives false, which lets callers pass the end of a chain.
bool isTextItem(const OdResBuf* item, int code, const OdChar* text) {
  if (!item || item->typeCode() != code) return false;
  return item->stringValue().compareWith(text) == 0;
}

// The shortened name an older version can hold: at most 31 characters (else the first 26), upper
// case, spaces as "_".
OdString shortenedName(const OdString& name) {
  // A name of 31 characters keeps its length, one of 32 is cut to 26; "Door set" becomes
  // "DOOR_SET". The result need not be unique, which is left to the caller.
  OdString result = name.characterCount() > 31 ? name.leading(26) : name;
  result.toUpperInPlace();
  for (int i = 0; i < result.characterCount(); ++i)
    if (result.codeUnitAt(i) == OD_T(' ')) result.setCharAt(i, OD_T('_'));
  return result;
}

bool listed(const std::vector<OdString>& names, const OdString& name) {
  for (const OdString& n : names)
    if (n.compareWith(name) == 0) return true;
  return false;
}

// Looks at the object the stub already holds and does not open it, so the answer is the state
// before the caller's own open. A stub without an object counts as not open.
bool isOpen(const OdDbObjectId& id) {
  OdDbIdStub* stub = id.stub();
  if (!stub || !stub->object()) return false;
  OdDbObjectPtr held = OdDbObjectPtr::cast(stub->object());
  return !held.isNull() && OdDbObjectImpl::getImpl(held)->openMode() != OdDb::kNotOpen;
}

// Turns item i into a hole and drops the first sorted position that holds it.
void makeHole(OdDbDictionaryImpl* impl, OdUInt32 itemIndex) {
  // indexArray() merges pending additions first, so the search sees them too.
  OdDbDictionaryImpl::IndexArray& index = impl->indexArray();
  for (OdUInt32 position = 0; position < index.length(); ++position) {
    if (impl->itemIndexAt(position) == itemIndex) {
      index.removeAt(position);
      break;
    }
  }
  // The item is emptied, not taken out of the array: the index stores item numbers, and those of
  // later items would shift otherwise.
  OdDbDictItem& entry = impl->itemForWrite(itemIndex);
  entry.name = OdString();
  entry.id = OdDbObjectId();
}

}  // namespace

void OdDbDictionaryImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  // Versions up to 16 leave here before even the base class step, so the tests below for 21 and 19
  // mean 17 to 21 and 17 to 19.
  if (version <= 16) return;
  OdDbObjectImpl::downgradeForSave(object, format, version);
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(object);
  if (dictionary.isNull()) return;

  // Dictionaries read from a file may hold each other in a loop: the nesting is bounded.
  static thread_local int nesting = 0;
  // At the bound only the descent stops; the dictionary reached there still has its own names and
  // hard flag converted. The Depth destructor lowers the count on an exception too.
  if (nesting < kMaxNesting) {
    struct Depth {
      Depth() { ++nesting; }
      ~Depth() { --nesting; }
    } depth;
    for (OdDbDictionaryIteratorPtr it = newIterator(OdDbDictionary::kByItem, true); !it->isDone(); it->advance()) {
      const OdDbObjectId entryId = it->entryObjectId();
      // An entry someone else holds open (in a loop, this very dictionary) is not ours to close.
      const bool openBefore = isOpen(entryId);
      OdDbObjectPtr entry;
      // Entries that do not open are passed over, and so is an entry that is this dictionary
      // itself.
      if (entryId.openObject(entry, OdDb::kForWrite) != eOk || entry.isNull() || entry.heldObject() == object) continue;
      OdDbObjectImpl::getImpl(entry)->downgradeForSave(entry, format, version);
      if (!openBefore) entry->closeAfterUse();
    }
  }

  if (version <= 21) {
    std::vector<OdString> newNames;
    std::vector<OdString> oldNames;
    // The loop only collects renames. Applying them here would move positions in the sorted index
    // the iterator is walking.
    for (OdDbDictionaryIteratorPtr it = newIterator(OdDbDictionary::kByName, true); !it->isDone(); it->advance()) {
      const OdString name = it->entryName();
      const OdDbObjectId id = it->entryObjectId();
      OdString candidate = shortenedName(name);
      // Names other entries hold now are taken as well: renaming onto them would fail, and the
      // recorded pair would later rename the wrong entry.
      auto taken = [&](const OdString& c) {
        if (listed(newNames, c)) return true;
        if (c.compareWith(name) == 0) return false;
        return dictionary->hasName(c) && dictionary->entryId(c) != id;
      };
      // The counter overwrites the tail, so the length normally stays the same: if "WALL" is
      // taken, "WAL0" is tried, then "WAL1", and at 10 "WA10". Only when the digits outnumber the
      // characters does the name grow, as from "9" to "10".
      for (int counter = 0; taken(candidate); ++counter) {
        OdString digits;
        digits.printFormatted(OD_T("%i"), counter);
        const int keep = candidate.characterCount() - digits.characterCount();
        OdString next = candidate.leading(keep > 0 ? keep : 0);
        next += digits;
        candidate = next;
      }
      // Unchanged names are not recorded. The two vectors run in parallel: newNames[i] replaces
      // oldNames[i].
      if (candidate.compareWith(name) != 0) {
        newNames.push_back(candidate);
        oldNames.push_back(name);
      }
    }

    // This condition governs only the record. The renaming below happens regardless, so without
    // the record a later load has no long names to restore.
    if (!newNames.empty() && format == 0 && hostServicesFor(m_pDatabase).saveRoundTrip()) {
      OdSmartPtr<OdDbXrecord> xrecord = object->namedXrecordInExtensionDictionary(OdString(kRoundTripName), 1);
      if (!xrecord.isNull()) {
        OdResBufPtr head = OdResBuf::newWithString(kMarkerCode, OdString(kExtNamesMarker));
        OdResBufPtr tail = head;
        for (std::size_t i = 0; i < newNames.size(); ++i) {
          tail = tail->linkNext(OdResBuf::newWithString(kShortNameCode, newNames[i]));
          tail = tail->linkNext(OdResBuf::newWithString(kLongNameCode, oldNames[i]));
        }
        // What the xrecord already held is hung behind the new list, because replaceItems is given
        // the whole chain starting at the marker.
        OdResBufPtr present;
        xrecord->itemChain(present, m_pDatabase);
        if (!present.isNull()) tail->linkNext(present);
        xrecord->replaceItems(head, m_pDatabase);
      }
    }
    for (std::size_t i = 0; i < newNames.size(); ++i) dictionary->renameEntry(oldNames[i], newNames[i]);
  }

  if (version <= 19) {
    OdResBufPtr chain = object->xDataFor(OdString(kAcadApp));
    if (!chain.isNull()) {
      // The search starts at the second item because the first is the application name. A marker
      // already present ends the method, so no second one is added; code placed after this block
      // would be skipped as well.
      for (OdResBufPtr item = chain->next(); !item.isNull(); item = item->next())
        if (isTextItem(item, kXDataStringCode, kHardMarker)) return;
    } else {
      // With no data for the application yet, the chain has to begin with the application name
      // item.
      chain = OdResBuf::newWithString(kAppNameCode, OdString(kAcadApp));
    }
    OdResBufPtr last = OdResBuf::lastInChain(chain);
    last = last->linkNext(OdResBuf::newWithString(kXDataStringCode, OdString(kHardMarker)));
    // The flag item directly follows its marker, as upgradeAfterLoad expects, and is written as 0
    // too when the entries are not hard owned.
    last->linkNext(OdResBuf::newWithInt16(kXDataInt16Code, isHardOwner() ? 1 : 0));
    object->replaceXData(chain);
  }
}

void OdDbDictionaryImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  OdDbObjectImpl::upgradeAfterLoad(object, format, version);
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(object);
  if (dictionary.isNull()) return;

  std::vector<std::pair<OdString, OdString>> pairs;  // short name, long name
  const OdDbObjectId extDictId = object->extensionDictionaryId();
  if (!extDictId.isNull()) {
    // The result is kept outside the inner block so that the pointers to the extension dictionary
    // are gone before dropEmptyExtensionDictionary is called on the owner.
    bool empty = false;
    {
      OdDbObjectPtr opened;
      if (extDictId.openObject(opened, OdDb::kForWrite) == eOk && !opened.isNull()) {
        OdDbDictionaryPtr extDict(opened);  // OdError_NotThatKindOfClass for another class
        OdSmartPtr<OdDbXrecord> xrecord =
            OdSmartPtr<OdDbXrecord>::cast(extDict->openEntry(OdString(kRoundTripName), OdDb::kForWrite));
        if (!xrecord.isNull()) {
          OdResBufPtr head;
          xrecord->itemChain(head, m_pDatabase);
          OdResBufPtr before;
          OdResBufPtr marker = head;
          // "before" trails one item behind, so the list can be cut out of the chain later; it
          // stays null when the marker comes first.
          while (!marker.isNull() && !isTextItem(marker, kMarkerCode, kExtNamesMarker)) {
            before = marker;
            marker = marker->next();
          }
          if (!marker.isNull()) {
            OdResBufPtr after = marker->next();
            // A short name without its long name throws before the xrecord is rewritten and before
            // any entry is renamed.
            while (!after.isNull() && after->typeCode() == kShortNameCode) {
              OdResBufPtr longName = after->next();
              if (longName.isNull() || longName->typeCode() != kLongNameCode) throw OdError_InvalidResBuf();
              pairs.emplace_back(after->stringValue(), longName->stringValue());
              after = longName->next();
            }
            // Cuts the list out and keeps the rest: X, marker, pairs, Y becomes X, Y. With nothing
            // in front, the rest behind becomes the new chain; with nothing on either side, the
            // xrecord is erased.
            if (!before.isNull()) {
              before->linkNext(after);
              xrecord->replaceItems(head, m_pDatabase);
            } else if (!after.isNull()) {
              xrecord->replaceItems(after, m_pDatabase);
            } else {
              xrecord->setErasedState(true);
            }
          }
          // The pointer is let go before the name is opened again. An erased xrecord does not
          // open, so a null result means that its name must go as well; removing an absent name
          // does nothing.
          xrecord = nullptr;
          OdDbObjectPtr again = extDict->openEntry(OdString(kRoundTripName), OdDb::kForWrite);
          if (again.isNull())
            extDict->removeName(OdString(kRoundTripName));
          else
            (void)OdSmartPtr<OdDbXrecord>(again);  // OdError_NotThatKindOfClass for another class
        }
        empty = extDict->entryCount() == 0;
      }
    }
    if (empty) object->dropEmptyExtensionDictionary();
  }

  // A pair whose short name no longer exists, or whose long name another entry has, is skipped:
  // renameEntry returns false and changes nothing.
  for (const auto& pair : pairs) dictionary->renameEntry(pair.first, pair.second);

  // The same range in which downgradeForSave writes the marker.
  if (m_pXData && version >= 17 && version <= 19) {
    OdResBufPtr chain = object->xDataFor(OdString(kAcadApp));
    OdResBufPtr before = chain;
    OdResBufPtr item = chain.isNull() ? OdResBufPtr() : chain->next();
    while (!item.isNull() && !isTextItem(item, kXDataStringCode, kHardMarker)) {
      before = item;
      item = item->next();
    }
    if (!item.isNull()) {
      OdResBufPtr flag = item->next();
      if (flag.isNull() || flag->typeCode() != kXDataInt16Code) throw OdError_InvalidResBuf();
      setDictFlag(kHardOwner, flag->int16Value() != 0);
      // Unlinks marker and flag together, leaving other data of the application in place. "before"
      // is never null here, since it starts at the application name item.
      before->linkNext(flag->next());
      object->replaceXData(chain);
    }
  }

  OdDbDatabaseImpl* dbImpl = m_pDatabase ? m_pDatabase->impl() : nullptr;
  if (dbImpl && dbImpl->filerController().isNull()) {
    for (OdDbDictionaryIteratorPtr it = newIterator(OdDbDictionary::kByItem, true); !it->isDone(); it->advance()) {
      OdDbObjectPtr entry;
      if (it->entryObjectId().openObject(entry, OdDb::kForWrite) != eOk || entry.isNull()) continue;
      // No controller means no file being recovered, so there is no audit information to pass.
      entry->notifyStubOnce(format, version, nullptr);
    }
  }
}

void OdDbDictionaryImpl::auditImpl(OdDbAuditInfo* auditInfo) {
  OdDbObjectImpl::auditImpl(auditInfo);
  if (!auditInfo) return;
  OdDbObjectPtr self;
  if (!m_id.isNull()) m_id.openObject(self, OdDb::kForRead, true);
  const bool fixing = auditInfo->fixErrors();
  OdDbHostAppServices& host = hostServicesFor(m_pDatabase);
  const OdString invalid = host.formatCodeMessage(eMsgInvalid);
  const OdString removed = host.formatCodeMessage(eMsgRemoved);
  int errors = 0;

  // Valid styles are 0 to 5, so -1 or 6 is reported; the repair value 1 is also what a new
  // dictionary starts with.
  if (m_mergeStyle < 0 || m_mergeStyle > 5) {
    errors = 1;
    auditInfo->reportObjectError(self, host.formatCodeMessage(eMsgDuplicateRecordCloningMergeFlagD, int(m_mergeStyle)),
                                 host.formatCodeMessage(eMsgNotDD, 0, 5), host.formatCodeMessage(eMsgSetToD, 1));
    if (fixing) m_mergeStyle = 1;
  }

  {
    // The marks must not outlive the check, whatever a report does.
    struct MarkCleaner {
      OdDbDictionaryImpl* impl;
      ~MarkCleaner() {
        // A repeat made into a hole has lost its id, but the first item with that id remains, so
        // its stub is still reached here.
        for (OdUInt32 i = 0; i < impl->itemCount(); ++i)
          if (OdDbIdStub* stub = impl->item(i).id.stub()) stub->setFlags(kAuditMark, false);
      }
    } cleaner{this};
    const OdUInt32 count = itemCount();
    for (OdUInt32 i = 0; i < count; ++i) {
      const OdDbObjectId id = item(i).id;
      if (id.isErasedOrMissing()) continue;
      OdDbIdStub* stub = id.stub();
      // The first item with an id marks the stub, a later one finds the mark: with ids A, B, A the
      // third item is reported and the first kept.
      if (!stub->flagSet(kAuditMark)) {
        stub->setFlags(kAuditMark);
        continue;
      }
      ++errors;
      auditInfo->reportObjectError(self, host.formatCodeMessage(eMsgMultipleEntriesOfReferenceLs, describeObjectId(id)),
                                   invalid, removed);
      // The hole keeps the item count unchanged, so the loop's bound and numbers stay valid.
      if (fixing) makeHole(this, i);
    }
  }

  errors += checkEntryObjects(self.get(), auditInfo, fixing);

  if (errors) {
    auditInfo->countFoundErrors(errors);
    if (fixing) auditInfo->countFixedErrors(errors);
  }
}

int OdDbDictionaryImpl::checkEntryObjects(const OdDbObject* self, OdDbAuditInfo* auditInfo, bool fixing) {
  OdDbHostAppServices& host = hostServicesFor(m_pDatabase);
  const OdString invalid = host.formatCodeMessage(eMsgInvalid);
  const OdString removed = host.formatCodeMessage(eMsgRemoved);
  int errors = 0;
  // Failing ids are collected first, because makeHole removes index positions the iterator would
  // still be walking.
  std::vector<OdDbObjectId> failing;
  // Erased entries are not skipped, so opening is tried on them too.
  for (OdDbDictionaryIteratorPtr it = newIterator(OdDbDictionary::kByName, false); !it->isDone(); it->advance()) {
    const OdDbObjectId id = it->entryObjectId();
    OdDbObjectPtr entry;
    if (id.openObject(entry, OdDb::kForRead, false) != eOk) failing.push_back(id);
  }
  for (const OdDbObjectId& id : failing) {
    OdUInt32 position;
    // The position is looked up afresh for each id, as earlier removals have shifted the later
    // ones.
    if (!findId(id, position)) continue;
    ++errors;
    OdString what;
    {
      OdDbObjectPtr entry;
      // The second attempt passes true as its last argument; if it gets an object the report
      // describes that, otherwise only the id.
      what = id.openObject(entry, OdDb::kForRead, true) == eOk && !entry.isNull() ? describeObject(entry)
                                                                                  : describeObjectId(id);
    }
    auditInfo->reportObjectError(self, host.formatCodeMessage(eMsgEntryObjectLs, what), invalid, removed);
    // findId gives a sorted position, while makeHole wants an item number.
    if (fixing) makeHole(this, itemIndexAt(position));
  }
  return errors;
}
