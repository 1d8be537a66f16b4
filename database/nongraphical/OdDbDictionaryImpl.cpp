// Storage operations and iterators of dictionaries.

#include "database/nongraphical/OdDbDictionaryImpl.h"

#include "database/nongraphical/OdDbDictionary.h"
#include "database/filers/OdDbDwgFiler.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace {

// One iterator for both orders: by name it walks the sorted index, by item the item array.
class OdDbDictionaryIteratorImpl : public OdDbDictionaryIterator {
 public:
  // The position starts at 0 without a check; newIterator calls skip() afterwards to reach the
  // first entry to be shown.
  OdDbDictionaryIteratorImpl(const OdDbDictionaryImpl* dictionary, bool byName, bool skipErased)
      : m_dictionary(dictionary), m_byName(byName), m_skipErased(skipErased) {}

  bool isDone() const override { return m_position >= length(); }

  bool advance() override {
    // The length is read anew at each call because entries may have been removed meanwhile. A
    // position equal to it is the ordinary end and is not reset.
    const OdUInt32 count = length();
    // Entries were removed since the position was reached: start again.
    if (m_position > count && count != 0) {
      m_position = 0;
      skip();
    }
    if (m_position >= length()) return false;
    m_position += m_step;
    skip();
    return m_position < length();
  }

  OdRxObjectPtr currentObject() const override { return OdRxObjectPtr(openEntryObject(OdDb::kForRead)); }

  OdString entryName() const override { return current().name; }

  OdDbObjectPtr openEntryObject(OdDb::OpenMode mode) const override {
    const OdDbObjectId id = current().id;
    OdDbObjectPtr object;
    id.openObject(object, mode, false);
    return object;
  }

  OdDbObjectId entryObjectId() const override { return current().id; }

  // Searches from the start and also finds entries that skip() would pass over. When the id is
  // absent the position stays where it was.
  bool seekToId(const OdDbObjectId& id) override {
    const OdUInt32 count = length();
    for (OdUInt32 position = 0; position < count; ++position) {
      if (itemAt(position).id == id) {
        m_position = position;
        return true;
      }
    }
    return false;
  }

  void skip() {
    if (!m_skipErased) return;
    while (m_position < length() && itemAt(m_position).id.isErasedOrMissing()) m_position += m_step;
  }

 private:
  // In item order the length includes holes, which have no position in the sorted index.
  OdUInt32 length() const { return m_byName ? m_dictionary->sortedCount() : m_dictionary->itemCount(); }
  const OdDbDictItem& itemAt(OdUInt32 position) const {
    return m_byName ? m_dictionary->itemAtPosition(position) : m_dictionary->item(position);
  }
  const OdDbDictItem& current() const {
    // Reading a name, id or object past the end throws, so callers test isDone() first.
    if (m_position >= length()) throw OdError_InvalidIndex();
    return itemAt(m_position);
  }

  const OdDbDictionaryImpl* m_dictionary;  // no reference: the dictionary stays open meanwhile
  bool m_byName;
  OdUInt32 m_position = 0;
  OdUInt32 m_step = 1;
  bool m_skipErased;
};

}  // namespace

ODRX_DEFINE_RTTI(OdDbDictionaryIterator, OdRxIterator, OD_T("OdDbDictionaryIterator"))

OdDbDictionaryImpl::OdDbDictionaryImpl() { setFlags(kInitialBit, false); }

OdDbDictionaryImpl::~OdDbDictionaryImpl() = default;

void OdDbDictionaryImpl::destroyAndFree(bool freeBlock) {
  // The destructor is called directly and the memory released separately, so with freeBlock false
  // the storage is left in place. The block is freed from the start of the whole object, as the
  // entry storage precedes the object part.
  this->~OdDbDictionaryImpl();
  if (freeBlock) OdDbObjectImpl::operator delete(static_cast<void*>(this));
}

OdDbDictionaryImpl* OdDbDictionaryImpl::getImpl(const OdDbDictionary* dictionary) {
  return static_cast<OdDbDictionaryImpl*>(OdDbObjectImpl::getImpl(dictionary));
}

bool OdDbDictionaryImpl::findId(const OdDbObjectId& id, OdUInt32& position) const {
  const OdUInt32 count = sortedCount();
  // The index is ordered by name, so an id needs a linear search; position is set only on success.
  for (OdUInt32 i = 0; i < count; ++i) {
    if (itemAtPosition(i).id == id) {
      position = i;
      return true;
    }
  }
  return false;
}

void OdDbDictionaryImpl::appendUnsorted(const OdString& name, const OdDbObjectId& id) {
  mergeAdded();
  // Read after the merge and before the append: a single entry is sorted by itself, while any
  // further one may be out of order.
  const bool wasEmpty = m_sortedIndex.isEmpty();
  reserveOneMore();
  m_items.append(OdDbDictItem{name, id});
  m_sortedIndex.append(m_items.length() - 1);
  m_isSorted = wasEmpty;
}

void OdDbDictionaryImpl::removeAtPosition(OdUInt32 position, OdDbDwgFiler* undoRecorder) {
  const OdUInt32 index = itemIndexAt(position);
  // The record is written before the item is cleared, since it needs the name and id as well as
  // both numbers.
  if (undoRecorder) {
    const OdDbDictItem& entry = m_items[index];
    undoRecorder->writeAddress(OdDbDictionary::desc());
    undoRecorder->writeInt16(kUndoRemoved);
    undoRecorder->writeString(entry.name);
    undoRecorder->writeHardPointerRef(entry.id);
    undoRecorder->writeInt32(static_cast<OdInt32>(index));
    undoRecorder->writeInt32(static_cast<OdInt32>(position));
  } else {
    noteChangeWithoutUndo();
  }
  // Only the index shrinks: with index 2, 0, 1, removing position 0 leaves 0, 1 and still three
  // items, so the stored numbers stay right.
  OdDbDictItem& entry = m_items[index];
  entry.name = OdString();
  entry.id = OdDbObjectId();
  m_sortedIndex.removeAt(position);
}

bool OdDbDictionaryImpl::renameKey(const OdString& oldName, const OdString& newName) {
  OdUInt32 position;
  if (!findKey(oldName, position)) return false;
  const OdUInt32 index = itemIndexAt(position);
  // The entry leaves the index before the new name is sought, so it cannot clash with itself when
  // only letter case changes, and the position found is right for the shortened index. Renaming A
  // to D in A, B, C searches B, C and inserts at 2.
  m_sortedIndex.removeAt(position);
  OdUInt32 newPosition;
  bool taken;
  try {
    taken = findKey(newName, newPosition);
  } catch (...) {
    // A failed search must not lose the entry, so it goes back to its old position, as it does
    // when the name is taken.
    m_sortedIndex.insertAt(position, index);
    throw;
  }
  if (taken) {
    m_sortedIndex.insertAt(position, index);
    return false;
  }
  m_sortedIndex.insertAt(newPosition, index);
  m_items[index].name = newName;
  return true;
}

OdString OdDbDictionaryImpl::assignAnonymousName(const OdString& name) {
  if (name.isEmpty() || name.codeUnitAt(0) != u'*') return name;
  // The text after "*" is ignored: with the counter at 4, "*X" becomes "*A5". Each such call uses
  // up a number.
  ++m_anonymousCounter;
  OdString result;
  result.printFormatted(OD_T("*A%d"), m_anonymousCounter);
  return result;
}

OdDbDictionaryIteratorPtr OdDbDictionaryImpl::newIterator(int order, bool skipErased) const {
  const bool byName = order == OdDbDictionary::kByName;
  // Only the walk by name depends on the index being in order.
  if (byName) ensureSorted();
  auto* iterator = new OdRxObjectImpl<OdDbDictionaryIteratorImpl>(this, byName, skipErased);
  OdDbDictionaryIteratorPtr result(static_cast<OdDbDictionaryIterator*>(iterator), kOdAdopt);
  iterator->skip();
  return result;
}

void OdDbDictionaryImpl::clearEntries() {
  m_items.clear();
  m_sortedIndex.clear();
  // Pending additions are dropped along with the items, and the empty index counts as sorted.
  // Merge style, flags and anonymous counter are kept.
  forgetAdded();
  m_isSorted = true;
}
