/*
 * Parks data that an older file format cannot hold in an extension dictionary record on save, and
 * takes it back after a load. Producers add marked entries to the record and list the object with
 * its database, so that its load conversion can run once the file is written. The reader keeps a
 * working copy of the item chain: entries are found in it, unlinked from it, and each removal
 * writes the chain back. The finish step comes last and erases a record with no items left.
 */
#include "database/nongraphical/OdDbRoundTripXrecord.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/object/OdDbObject.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdDxfGroupCodes.h"
#include "database/xdata/OdError_InvalidResBuf.h"
#include "runtime/errors/OdError.h"

const OdChar* const kOdDbRoundTripXrecordName = OD_T("ACAD_XREC_ROUNDTRIP");

namespace {

// The text of a text item; false for other items.
bool textOf(const OdResBuf* item, OdString& text) {
  // The value type is tested before the text is asked for, so items holding numbers or points are
  // passed over rather than read as strings.
  const int type = dxfGroupCodeValueType(item->typeCode());
  if (type != OdDxfCode::kName && type != OdDxfCode::kString && type != OdDxfCode::kLayerName &&
      type != OdDxfCode::kHandle)
    return false;
  text = item->stringValue();
  return true;
}

// Chains are walked with a bound: a chain that links back on itself must not hang a load.
constexpr OdUInt32 kChainBound = 0x1000000;

}  // namespace

bool odDbSaveRoundTripOn(const OdDbObject* object) {
  // An object outside a database has no host services to ask, so the answer is false and nothing
  // gets parked for it.
  OdDbDatabase* database = object ? OdDbObjectImpl::getImpl(object)->m_pDatabase : nullptr;
  OdDbHostAppServices* host = database ? database->appServices() : nullptr;
  return host && host->saveRoundTrip();
}

bool findResBufEntry(const OdResBuf* start, OdResBufPtr& found, OdResBufPtr& previous, const OdString& text, int code) {
  // Both results are cleared first, so a search without a hit leaves no item from an earlier call
  // in them.
  found = nullptr;
  previous = nullptr;
  OdResBufPtr before;
  OdUInt32 steps = 0;
  // The cast only lets the smart pointer hold the items; the search alters none of them. After
  // 16777216 steps it gives up and reports no hit.
  for (OdResBufPtr item(const_cast<OdResBuf*>(start)); item && steps < kChainBound; item = item->next(), ++steps) {
    OdString itemText;
    if (item->typeCode() == code && textOf(item, itemText) && itemText.compareWith(text) == 0) {
      found = item;
      previous = before;
      return true;
    }
    // Trails one item behind the loop, so that a caller can unlink the hit, which needs the item
    // in front of it.
    before = item;
  }
  return false;
}

OdResBufPtr makeBoolResBuf(int code, bool value) {
  OdResBufPtr item = OdResBuf::createWithTypeCode(code);
  item->setBoolValue(value);
  return item;
}

void odDbPutBackAfterSave(OdDbObject* object) {
  OdDbObjectImpl* impl = object ? OdDbObjectImpl::getImpl(object) : nullptr;
  // Without a database there is no list to join, and without an id nothing to find the object by
  // later, so such an object is passed over.
  if (!impl || !impl->m_pDatabase || impl->m_id.isNull()) return;
  OdDbDatabaseImpl::getImpl(impl->m_pDatabase)->m_restoreSet.append(impl->m_id);
}

void odDbBringBackAfterSave(OdDbObject* object) {
  OdDbObjectImpl* impl = object ? OdDbObjectImpl::getImpl(object) : nullptr;
  if (!impl || !impl->m_pDatabase || impl->m_id.isNull()) return;
  OdDbDatabaseImpl* database = OdDbDatabaseImpl::getImpl(impl->m_pDatabase);
  // The two lists grow together, so the same position in both belongs to one object. The pointer
  // is kept besides the id because a proxy stands in for the object meanwhile.
  database->m_leftOutIds.append(impl->m_id);
  database->m_leftOutObjects.append(OdDbObjectPtr(object));
}

void odDbLeaveOutOfSave(OdDbObject* object) {
  OdDbObjectImpl* impl = object ? OdDbObjectImpl::getImpl(object) : nullptr;
  // An object that is already erased is not listed, as it would otherwise count as one that was
  // merely hidden for the save.
  if (!impl || !impl->m_pDatabase || impl->m_id.isNull() || impl->m_id.isErasedOrMissing()) return;
  OdDbDatabaseImpl::getImpl(impl->m_pDatabase)->m_hiddenIds.append(impl->m_id);
  impl->markStubFlag(true);
}

void odDbParkRoundTripItems(OdDbObject* object, const OdResBuf* chain) {
  // Tested before anything else, so an empty parking neither lists the object nor creates a
  // container. With a chain, the object must not be null.
  if (!chain) return;
  odDbPutBackAfterSave(object);
  OdDbXrecordPtr container = object->namedXrecordInExtensionDictionary(OdString(kOdDbRoundTripXrecordName), 1);
  container->appendItems(chain, OdDbObjectImpl::getImpl(object)->m_pDatabase);
}

void odDbParkRoundTripItemsInFront(OdDbObject* object, OdResBuf* chain) {
  if (!chain) return;
  odDbPutBackAfterSave(object);
  OdDbDatabase* database = OdDbObjectImpl::getImpl(object)->m_pDatabase;
  OdDbXrecordPtr container = object->namedXrecordInExtensionDictionary(OdString(kOdDbRoundTripXrecordName), 1);
  OdResBufPtr present;
  container->itemChain(present, database);
  OdResBufPtr whole(chain);
  // The link is made in the caller's own items: with A, B passed in and C present, the chain
  // becomes A, B, C, and the caller's chain then runs on into C.
  if (present) OdResBuf::lastInChain(chain)->linkNext(present);
  container->replaceItems(whole, database);
}

// ---------------------------------------------------------------------------------------------
// Reader.

OdDbRoundTripReader::OdDbRoundTripReader(OdDbObject* object) : m_object(object) {
  const OdDbObjectId dictionaryId = object->extensionDictionaryId();
  if (dictionaryId.isNull()) return;
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr(dictionaryId.fetchObjectOrThrow(OdDb::kForWrite));
  OdDbObjectPtr entry = dictionary->openEntry(OdString(kOdDbRoundTripXrecordName), OdDb::kForWrite);
  // A null result covers both a missing entry and one of another class; the reader then stays
  // empty and its methods find nothing to do.
  OdDbXrecordPtr xrecord = OdDbXrecordPtr::cast(entry.heldObject());
  if (xrecord.isNull()) return;
  m_xrecord = xrecord.heldObject();
  // The local smart pointer ends with this constructor, so the raw member needs a reference of its
  // own, given back in the destructor.
  m_xrecord->addReference();
  // A container whose items do not read leaves no reader whose destructor would let it go.
  try {
    reload();
  } catch (...) {
    m_chain = nullptr;
    m_xrecord->releaseReference();
    m_xrecord = nullptr;
    throw;
  }
}

OdDbRoundTripReader::~OdDbRoundTripReader() {
  // Nothing is written back here; changes reach the container through store(), which removeItems
  // and cutAfter call themselves.
  m_chain = nullptr;
  if (m_xrecord) m_xrecord->releaseReference();
}

bool OdDbRoundTripReader::hasContainer() const { return m_xrecord != nullptr; }

void OdDbRoundTripReader::reload() {
  // Changes to the chain that were not stored are lost. Clearing it first also means that a failed
  // read leaves no old items behind.
  m_chain = nullptr;
  if (m_xrecord) m_xrecord->itemChain(m_chain, OdDbObjectImpl::getImpl(m_object)->m_pDatabase);
}

OdResBufPtr OdDbRoundTripReader::findEntry(const OdString& key, OdResBufPtr& previous) const {
  OdResBufPtr found;
  // The previous item handed out belongs to the present chain, so it should be used for a removal
  // before the chain is read again.
  if (!findResBufEntry(m_chain, found, previous, key, 102)) return OdResBufPtr();
  return found;
}

void OdDbRoundTripReader::removeItems(const OdResBufPtr& previous, int count) {
  // For the chain X, marker, value, Y with previous X and count 2, the pointer moves from the
  // marker over the value to Y, and X is linked to Y. With a null previous and count 2, a chain of
  // marker, value, Y starts at Y afterwards.
  OdResBufPtr after = previous ? previous->next() : m_chain;
  for (int i = 0; i < count && after; ++i) after = after->next();
  if (previous)
    previous->linkNext(after);
  else
    m_chain = after;
  store();
}

void OdDbRoundTripReader::cutAfter(const OdResBufPtr& previous) {
  // For X, marker, value with previous X, just X remains; valid entries behind the cut go as well.
  if (previous)
    previous->linkNext(nullptr);
  else
    m_chain = nullptr;
  store();
}

void OdDbRoundTripReader::store() {
  if (m_xrecord) m_xrecord->replaceItems(m_chain, OdDbObjectImpl::getImpl(m_object)->m_pDatabase);
}

void OdDbRoundTripReader::finish(bool removeEntryOfErased) {
  if (m_xrecord) {
    // The container is read afresh, so the choice to erase it rests on what it really holds and
    // not on the working chain.
    reload();
    if (m_chain.isNull()) {
      m_xrecord->setErasedState(true);
      if (removeEntryOfErased) {
        // Erasing the record does not by itself take its name out of the dictionary here; that is
        // done only on request.
        const OdDbObjectId dictionaryId = m_object->extensionDictionaryId();
        if (!dictionaryId.isNull()) {
          OdDbDictionaryPtr dictionary = OdDbDictionaryPtr(dictionaryId.fetchObjectOrThrow(OdDb::kForWrite));
          dictionary->removeName(OdString(kOdDbRoundTripXrecordName));
        }
      }
    }
  }
  // Runs even when there was no container, so an extension dictionary that was empty from the
  // start is dropped too.
  if (!m_object->extensionDictionaryId().isNull()) m_object->dropEmptyExtensionDictionary();
}
