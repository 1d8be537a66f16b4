/*
 * Reads, keeps and writes the fields of a stored spatial index without ever answering a query from
 * them. The fields sit in OdDbSpatialIndexImpl: six doubles, a run of uninterpreted bytes and a
 * list of entity ids. A complete read from a file also sets a flag, and upgradeAfterLoad acts on
 * it later by taking the object out of its dictionary and erasing it; with other kinds of filer
 * the object stays. DWG stores the bytes before the ids and DXF the ids before the bytes, so the
 * reader and writer of one format must change together.
 */
#include "indexes/OdDbSpatialIndex.h"

#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdDbIdBufferIdArrays.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/filers/OdDbFiledCounts.h"
#include "runtime/errors/OdError.h"
#include "indexes/OdDbIndexImpl.h"

namespace {

const OdChar* const kSpatialMarker = OD_T("AcDbSpatialIndex");
const OdChar* const kDataEnd = OD_T("END ACDBSPATIALINDEX BINARY DATA");
constexpr OdUInt32 kChunkBytes = 127;

class OdDbSpatialIndexImpl : public OdDbIndexImpl {
 public:
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;

  // Holds 0 or 1 and is not part of either file format, so it does not survive a write and a read.
  OdInt32 m_refreshMarker = 0;
  OdArray<OdUInt8> m_binaryData;
  OdArray<OdDbObjectId> m_entityIds;
  double m_reals[6] = {0, 0, 0, 0, 0, 0};
  // Set by a read from a file: the index is dropped once the load has it.
  bool m_dropAfterLoad = false;
};

// The cast is unchecked: it relies on ODDB_DEFINE_MEMBERS pairing this class with
// OdDbSpatialIndexImpl. A const index still yields a writable implementation, so callers check
// access themselves.
OdDbSpatialIndexImpl* spatialImplOf(const OdDbSpatialIndex* index) {
  return static_cast<OdDbSpatialIndexImpl*>(OdDbObjectImpl::getImpl(index));
}

// This system keeps no stored spatial index: it leaves its owner and is erased. The step runs
// after the record is read, where the loader allows the owner to be opened; a failure leaves the
// index in place and the load goes on.
void OdDbSpatialIndexImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  OdDbIndexImpl::upgradeAfterLoad(object, format, version);
  if (!m_dropAfterLoad) return;
  // Cleared before the work starts, so a failed attempt is not repeated by a later call.
  m_dropAfterLoad = false;
  try {
    const OdDbObjectId ownerId = object->recordedOwnerId();
    // The cast gives null when the owner is not a dictionary; the object is then erased without
    // being removed from anything.
    OdDbDictionaryPtr owner = OdDbDictionaryPtr::cast(ownerId.fetchObject(OdDb::kForWrite).get());
    // Removal comes before erasing: if it throws, the erase is skipped and the object stays whole
    // in its owner.
    if (!owner.isNull()) owner->removeId(object->ownId());
    object->setErasedState(true);
  } catch (const OdError&) {
  }
}

}  // namespace

ODDB_DEFINE_MEMBERS(OdDbSpatialIndex, OdDbSpatialIndexImpl, OdDbIndex, OdDbIndex)

void OdDbSpatialIndex::rxInit() {
  rxInitCheck(g_classDesc);
  g_classDesc = createClassDescriptor(kSpatialMarker, OdDbIndex::desc(), newPairedObject, 20, 0, 0,
                                      OD_T("SPATIAL_INDEX"), OD_T("AutoCAD 2000"), 0);
}

void OdDbSpatialIndex::rxUninit() {
  rxUninitCheck(g_classDesc);
  retireClassDescriptor(g_classDesc);
  g_classDesc = nullptr;
}

OdDbSpatialIndexPtr OdDbSpatialIndex::newInstance() {
  if (!desc()) throw OdError(eNotInitializedYet);
  OdRxObjectPtr made = desc()->createInstance();
  OdDbSpatialIndexPtr index = OdDbSpatialIndexPtr::cast(made.get());
  if (index.isNull()) throw OdError_NotThatKindOfClass(made.isNull() ? nullptr : made->classDescriptor(), desc());
  return index;
}

OdDbFilteredBlockIteratorPtr OdDbSpatialIndex::iteratorForFilter(const OdDbFilter*) const {
  requireReadable();
  return OdDbFilteredBlockIteratorPtr();
}

// No part of this system builds a change iterator; the marker only records that a refresh came.
void OdDbSpatialIndex::refreshWhole(OdRxObject* changes) {
  requireWritable();
  // Only whether an object was passed is recorded; the pointer itself is not kept.
  spatialImplOf(this)->m_refreshMarker = changes ? 1 : 0;
}

void OdDbSpatialIndex::refreshChanged(OdRxObject* changes) { refreshWhole(changes); }

OdArray<OdDbObjectId> OdDbSpatialIndex::entityIds() const {
  requireReadable();
  return spatialImplOf(this)->m_entityIds;
}

OdResult OdDbSpatialIndex::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbIndex::readDwgFields(filer);
  if (status != eOk) return status;
  OdDbSpatialIndexImpl* self = spatialImplOf(this);
  for (double& value : self->m_reals) value = filer->readDouble();
  const OdUInt32 bytes = filed::readDwgItemCount(filer, 8);
  // The array must have its full length before readBytes fills it in place.
  self->m_binaryData.resize(bytes);
  if (bytes) filer->readBytes(self->m_binaryData.asArrayPtr(), bytes);
  // Ids from an earlier read are dropped first, so reading twice does not list them double.
  self->m_entityIds.clear();
  readIdArray(filer, self->m_entityIds);
  // What follows in a file record is not interpreted; the index is dropped after the load.
  if (filer->kindOfFiler() == OdDbFiler::kFileFiler) self->m_dropAfterLoad = true;
  return eOk;
}

void OdDbSpatialIndex::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbIndex::writeDwgFields(filer);
  const OdDbSpatialIndexImpl* self = spatialImplOf(this);
  for (double value : self->m_reals) filer->writeDouble(value);
  // The count goes out even when it is 0, because the reader expects it before it decides whether
  // bytes follow.
  filer->writeInt32(static_cast<OdInt32>(self->m_binaryData.size()));
  if (!self->m_binaryData.isEmpty()) filer->writeBytes(self->m_binaryData.asArrayPtr(), self->m_binaryData.size());
  writeLiveIdArray(filer, self->m_entityIds);
}

OdResult OdDbSpatialIndex::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbIndex::readDxfFields(filer);
  if (status != eOk) return status;
  // Without the marker there are no fields of this class to read: the members keep their values
  // and the result is still eOk.
  if (!filer->isAtSubclassMarker(OdString(kSpatialMarker))) return eOk;
  OdDbSpatialIndexImpl* self = spatialImplOf(this);
  // Asked before each group is taken, so a record that ends early gives eBadDxfSequence instead of
  // running into the next section.
  auto nextIsEnd = [&] { return filer->atDataSectionEnd(); };
  for (double& value : self->m_reals) {
    if (nextIsEnd()) return eBadDxfSequence;
    filer->nextGroupCode();
    value = filer->readDouble();
  }
  if (nextIsEnd()) return eBadDxfSequence;
  filer->nextGroupCode();
  const OdInt32 idCount = filer->readInt32();
  self->m_entityIds.clear();
  // The ids come from the groups present, never more than the count.
  for (OdInt32 i = 0; i < idCount; ++i) {
    if (nextIsEnd()) return eBadDxfSequence;
    filer->nextGroupCode();
    self->m_entityIds.append(filer->readObjectId());
  }
  if (nextIsEnd()) return eBadDxfSequence;
  filer->nextGroupCode();
  const OdInt32 byteCount = filer->readInt32();
  self->m_binaryData.clear();
  // The stated count only sizes the reservation. The real length comes from the 310 groups that
  // follow, and the two are not compared.
  if (byteCount > 0) self->m_binaryData.reserve(filed::cappedReserve(static_cast<OdUInt64>(byteCount)));
  // The loop ends at the end text or at the end of the section; a group that is neither a 310
  // chunk nor that text makes the read fail.
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    if (code == 310) {
      OdArray<OdUInt8> chunk;
      filer->readBinaryChunk(chunk);
      self->m_binaryData.append(chunk);
    } else if (code == 1 && filer->readString() == OdString(kDataEnd)) {
      break;
    } else {
      return eBadDxfSequence;
    }
  }
  self->m_dropAfterLoad = filer->kindOfFiler() == OdDbFiler::kFileFiler;
  return eOk;
}

void OdDbSpatialIndex::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbIndex::writeDxfFields(filer);
  const OdDbSpatialIndexImpl* self = spatialImplOf(this);
  filer->writeString(100, OdString(kSpatialMarker));
  for (double value : self->m_reals) filer->writeDouble(40, value);
  // Group 90 appears twice, first for the ids and then for the bytes. The reader tells them apart
  // by position alone.
  filer->writeInt32(90, static_cast<OdInt32>(self->m_entityIds.size()));
  for (const OdDbObjectId& id : self->m_entityIds) filer->writeObjectId(330, id);
  const OdUInt32 size = self->m_binaryData.size();
  filer->writeInt32(90, static_cast<OdInt32>(size));
  // Cuts the bytes into groups of at most 127: 300 bytes become chunks of 127, 127 and 46, and an
  // empty array writes none.
  for (OdUInt32 at = 0; at < size; at += kChunkBytes)
    filer->writeBinaryChunk(310, self->m_binaryData.asArrayPtr() + at, std::min(kChunkBytes, size - at));
  filer->writeString(1, OdString(kDataEnd));
}
