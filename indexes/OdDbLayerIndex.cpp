/*
 * Finds the entities of a block by layer: an entry pairs a layer name with an id buffer listing
 * that layer's entities. iteratorForFilter() checks the filter and the age of the index, then
 * builds an iterator that looks up one buffer for each name in the filter and walks the buffers
 * one after another. The entries are filled by addEntry() or from a file, and lookups take the
 * first entry with a matching name.
 */
#include "indexes/OdDbLayerIndex.h"

#include <vector>

#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdDbIdBuffer.h"
#include "database/object/OdDbIdBufferIterator.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/filers/OdDbFiledCounts.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "indexes/OdDbIndexImpl.h"
#include "indexes/OdDbLayerFilter.h"
#include "indexes/OdDbLayerIndexIterator.h"

namespace {

const OdChar* const kLayerIndexMarker = OD_T("AcDbLayerIndex");
// An entry is at least a bit-coded long, a string and a reference.
constexpr OdUInt64 kMinEntryBits = 12;

// The number in value is carried through files unchanged, and the lookups here do not use it.
struct LayerEntry {
  OdString layerName;
  OdInt32 value = 0;
  OdDbObjectId idBufferId;
};

class OdDbLayerIndexImpl : public OdDbIndexImpl {
 public:
  OdArray<LayerEntry> m_entries;
};

OdDbLayerIndexImpl* layerIndexImplOf(const OdDbLayerIndex* index) {
  return static_cast<OdDbLayerIndexImpl*>(OdDbObjectImpl::getImpl(index));
}

// Other kinds of filer, a copying one among them, get the base fields without the entries. Reading
// and writing share this test so that both sides agree on what follows those fields.
bool carriesEntries(const OdDbFiler* filer) {
  return filer->kindOfFiler() == OdDbFiler::kFileFiler || filer->kindOfFiler() == OdDbFiler::kIdFiler;
}

}  // namespace

ODDB_DEFINE_MEMBERS(OdDbLayerIndex, OdDbLayerIndexImpl, OdDbIndex, OdDbIndex)

void OdDbLayerIndex::rxInit() {
  rxInitCheck(g_classDesc);
  g_classDesc = createClassDescriptor(kLayerIndexMarker, OdDbIndex::desc(), newPairedObject, 20, 0, 0x8000,
                                      OD_T("LAYER_INDEX"), OD_T("ObjectDBX Classes"), 0x80);
}

void OdDbLayerIndex::rxUninit() {
  rxUninitCheck(g_classDesc);
  retireClassDescriptor(g_classDesc);
  g_classDesc = nullptr;
}

OdDbLayerIndexPtr OdDbLayerIndex::newInstance() {
  if (!desc()) throw OdError(eNotInitializedYet);
  OdRxObjectPtr made = desc()->createInstance();
  OdDbLayerIndexPtr index = OdDbLayerIndexPtr::cast(made.get());
  if (index.isNull()) throw OdError_NotThatKindOfClass(made.isNull() ? nullptr : made->classDescriptor(), desc());
  return index;
}

// A null iterator means that the index cannot serve the request: no filter, an index older than
// the drawing, or a name that is not a layer. The caller has to be ready for it. A filter of
// another class raises an error.
OdDbFilteredBlockIteratorPtr OdDbLayerIndex::iteratorForFilter(const OdDbFilter* filter) const {
  requireReadable();
  if (!filter) return OdDbFilteredBlockIteratorPtr();
  OdDbLayerFilterPtr layers = OdDbLayerFilterPtr::cast(filter);
  if (layers.isNull()) throw OdError_NotThatKindOfClass(filter->classDescriptor(), OdDbLayerFilter::desc());
  // isUpToDate() goes first; it is false outside a database, so isValid() is reached only with a
  // drawing present.
  if (!isUpToDate() || !layers->isValid(residentDatabase())) return OdDbFilteredBlockIteratorPtr();
  return OdDbLayerIndexIterator::createObject(this, layers.get());
}

OdDbFilteredBlockIteratorPtr OdDbLayerIndexIterator::createObject(const OdDbLayerIndex* index,
                                                                  const OdDbLayerFilter* filter) {
  // Adopting takes over the reference the new object is born with, so none is left over when the
  // pointer lets go.
  return OdDbFilteredBlockIteratorPtr(new OdDbLayerIndexIterator(index, filter), kOdAdopt);
}

// Buffers are queued in the order of the filter's names, and a name listed twice queues its buffer
// twice. For an outdated index the queue stays empty and id() gives the null id.
OdDbLayerIndexIterator::OdDbLayerIndexIterator(const OdDbLayerIndex* index, const OdDbLayerFilter* filter)
    : m_index(index) {
  if (index->isUpToDate()) {
    for (int i = 0; i < filter->layerCount(); ++i) {
      OdDbObjectPtr object = index->idBufferForLayer(filter->layerNameAt(i)).fetchObjectOrThrow();
      OdDbIdBufferPtr buffer = OdDbIdBufferPtr::cast(object.get());
      if (buffer.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbIdBuffer::desc());
      m_buffers.push_back(buffer->makeIterator());
    }
  }
  start();
}

OdDbLayerIndexIterator::~OdDbLayerIndexIterator() = default;

// Only the first buffer is rewound here; next() rewinds a later one when it gets there.
void OdDbLayerIndexIterator::start() {
  m_position = 0;
  if (!m_buffers.empty()) m_buffers[0]->restart();
}

// A null result does not mean the end. With buffers of three and two ids, the first two calls move
// within the first buffer and return null, the third returns the first id of the second buffer,
// the fourth returns null again, and the fifth passes the end. Use id() after each step to see
// where the iterator stands.
OdDbObjectId OdDbLayerIndexIterator::next() {
  if (m_position >= m_buffers.size()) return OdDbObjectId();
  m_buffers[m_position]->advance();
  if (!m_buffers[m_position]->isDone()) return OdDbObjectId();
  if (++m_position >= m_buffers.size()) return OdDbObjectId();
  m_buffers[m_position]->restart();
  // The new buffer may be empty, so isDone() is asked before its current id is read.
  return m_buffers[m_position]->isDone() ? OdDbObjectId() : m_buffers[m_position]->currentId();
}

OdDbObjectId OdDbLayerIndexIterator::id() const {
  if (m_position >= m_buffers.size()) return OdDbObjectId();
  return m_buffers[m_position]->currentId();
}

// The search begins with the first buffer, wherever the iterator stands, and the earliest buffer
// holding the target wins. After a success next() goes on from there; after a failure m_position
// is unchanged.
bool OdDbLayerIndexIterator::seek(const OdDbObjectId& target) {
  for (std::size_t i = 0; i < m_buffers.size(); ++i) {
    if (m_buffers[i]->moveToId(target)) {
      m_position = i;
      return true;
    }
  }
  return false;
}

// Names are compared ignoring case, so "Walls" finds "WALLS". A layer without an entry gives the
// null id.
OdDbObjectId OdDbLayerIndex::idBufferForLayer(const OdString& name) const {
  requireReadable();
  for (const LayerEntry& entry : layerIndexImplOf(this)->m_entries)
    if (entry.layerName.compareIgnoringCase(name) == 0) return entry.idBufferId;
  return OdDbObjectId();
}

// Nothing checks for a name already present. A second entry for a layer is kept and filed, but
// idBufferForLayer() goes on returning the first.
void OdDbLayerIndex::addEntry(const OdString& layerName, OdInt32 value, const OdDbObjectId& idBufferId) {
  requireWritable();
  layerIndexImplOf(this)->m_entries.append(LayerEntry{layerName, value, idBufferId});
}

OdUInt32 OdDbLayerIndex::entryCount() const {
  requireReadable();
  return layerIndexImplOf(this)->m_entries.size();
}

// The caller keeps index below entryCount().
OdString OdDbLayerIndex::layerNameAt(OdUInt32 index) const {
  requireReadable();
  return layerIndexImplOf(this)->m_entries[index].layerName;
}

OdResult OdDbLayerIndex::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbIndex::readDwgFields(filer);
  if (status != eOk) return status;
  OdDbLayerIndexImpl* self = layerIndexImplOf(this);
  // Old entries are dropped before the filer's kind is tested, so reading from a filer without
  // entries leaves the index empty.
  self->m_entries.clear();
  if (!carriesEntries(filer)) return eOk;
  const OdUInt32 count = filed::readDwgItemCount(filer, kMinEntryBits);
  self->m_entries.reserve(filed::cappedReserve(count));
  for (OdUInt32 i = 0; i < count; ++i) {
    LayerEntry entry;
    // The number comes before the name and the reference, the same order in which writeDwgFields()
    // puts them.
    entry.value = filer->readInt32();
    entry.layerName = filer->readString();
    entry.idBufferId = filer->readHardOwnerRef();
    self->m_entries.append(entry);
  }
  return eOk;
}

void OdDbLayerIndex::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbIndex::writeDwgFields(filer);
  if (!carriesEntries(filer)) return;
  const OdDbLayerIndexImpl* self = layerIndexImplOf(this);
  filer->writeInt32(static_cast<OdInt32>(self->m_entries.size()));
  for (const LayerEntry& entry : self->m_entries) {
    filer->writeInt32(entry.value);
    filer->writeString(entry.layerName);
    // A hard owner reference makes the index the owner of the id buffer.
    filer->writeHardOwnerRef(entry.idBufferId);
  }
}

// An entry is complete when its group 90 arrives: 8 "WALLS", 360 with an id, then 90 with 5 append
// one entry. Groups 8 and 360 only fill in the current entry. Without the marker the method
// returns before clearing, and the entries held stay.
OdResult OdDbLayerIndex::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbIndex::readDxfFields(filer);
  if (status != eOk) return status;
  if (!filer->isAtSubclassMarker(OdString(kLayerIndexMarker))) return eOk;
  OdDbLayerIndexImpl* self = layerIndexImplOf(this);
  self->m_entries.clear();
  LayerEntry current;
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 8: current.layerName = filer->readString(); break;
      case 360: current.idBufferId = filer->readObjectId(); break;
      case 90:
        current.value = filer->readInt32();
        self->m_entries.append(current);
        break;
      default: break;
    }
  }
  return eOk;
}

void OdDbLayerIndex::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbIndex::writeDxfFields(filer);
  filer->writeString(100, OdString(kLayerIndexMarker));
  for (const LayerEntry& entry : layerIndexImplOf(this)->m_entries) {
    filer->writeString(8, entry.layerName);
    filer->writeObjectId(360, entry.idBufferId);
    // Group 90 has to come last, because readDxfFields() appends the entry on meeting it.
    filer->writeInt32(90, entry.value);
  }
}
