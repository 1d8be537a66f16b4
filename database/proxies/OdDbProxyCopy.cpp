/*
 * Turns a live object or entity into a proxy that carries its class-specific DWG bits for a target
 * version. Both makers create the proxy, let a shared template fill its data block, then bring
 * over extended data; the entity maker also supplies graphics. The template writes the source
 * twice through the proxy filer, measures the common part in the first pass and cuts it off the
 * result of the second. The filer keeps references in a list beside the bits, so bits and
 * references have to be cut at matching places.
 */
#include "database/proxies/OdDbProxyCopy.h"

#include <algorithm>

#include "database/entity/OdDbEntityImpl.h"
#include "database/xdata/OdResBuf.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/streams/OdStreamBuf.h"

// ---------------------------------------------------------------------------------------------
// The filer

OdSmartPtr<OdDwgProxyFiler> OdDwgProxyFiler::createObject(OdDbDatabase* database, OdProxyStuff* block) {
  return OdRxObjectImpl<OdDwgProxyFiler>::createObject(database, block);
}

// The makers pack version + maintenance * 65536, and this takes it apart: 27 with maintenance 2 is
// stored as 131099, which gives back 27 here and 2 through the pointer. Without a block both are
// 0.
OdDb::DwgVersion OdDwgProxyFiler::fileVersion(OdInt32* maintenanceVersion) const {
  const OdInt32 stored = m_block ? m_block->m_storedVersion : 0;
  if (maintenanceVersion) *maintenanceVersion = (stored >> 16) & 0xFFFF;
  return static_cast<OdDb::DwgVersion>(stored & 0xFFFF);
}

OdString OdDwgProxyFiler::readString() {
  return m_strings.isNull() ? OdDwgStream::readString() : m_strings->readString();
}

void OdDwgProxyFiler::writeString(const OdString& value) {
  if (m_strings.isNull())
    OdDwgStream::writeString(value);
  else
    m_strings->writeString(value);
}

void OdDwgProxyFiler::keep(const OdDbObjectId& id, OdInt32 kind) {
  OdProxyReference reference;
  reference.id = id;
  reference.kind = kind;
  m_references.push_back(reference);
}

// Reads come back in the order of writing, whatever their kind. The sign is tested before the
// cast, so the -1 left by openForWriting throws instead of becoming a huge index.
OdDbObjectId OdDwgProxyFiler::take() {
  if (m_readIndex < 0 || static_cast<OdUInt32>(m_readIndex) >= m_references.size()) throw OdError(eInvalidIndex);
  return m_references[static_cast<OdUInt32>(m_readIndex++)].id;
}

void OdDwgProxyFiler::writeSoftOwnerRef(const OdDbObjectId& id) { keep(id, OdDb::kSoftOwnerRef); }
void OdDwgProxyFiler::writeHardOwnerRef(const OdDbObjectId& id) { keep(id, OdDb::kHardOwnerRef); }
void OdDwgProxyFiler::writeSoftPointerRef(const OdDbObjectId& id) { keep(id, OdDb::kSoftPointerRef); }
void OdDwgProxyFiler::writeHardPointerRef(const OdDbObjectId& id) { keep(id, OdDb::kHardPointerRef); }
OdDbObjectId OdDwgProxyFiler::readSoftOwnerRef() { return take(); }
OdDbObjectId OdDwgProxyFiler::readHardOwnerRef() { return take(); }
OdDbObjectId OdDwgProxyFiler::readHardPointerRef() { return take(); }
OdDbObjectId OdDwgProxyFiler::readSoftPointerRef() { return take(); }

// May be called again on the same filer: position, string stream and references of the earlier
// pass are dropped, so a second pass counts from zero.
void OdDwgProxyFiler::openForWriting(const OdBinaryData& data, const OdBinaryData* strings) {
  OdDwgStream::openForWriting(data);
  m_readIndex = -1;
  m_strings = nullptr;
  if (strings) {
    m_strings = createR21Stream();
    m_strings->openForWriting(*strings);
  }
  m_references.clear();
}

// The bit counts are cut to what the bytes can hold: 100 bits claimed over 10 bytes become 80. The
// reference list is left as it is, so references written before can be read back.
void OdDwgProxyFiler::openForReading(const OdBinaryData& data, OdUInt64 dataBits, const OdBinaryData* strings,
                                     OdUInt64 stringBits) {
  OdDwgStream::openForReading(data, std::min<OdUInt64>(dataBits, OdUInt64(data.size()) * 8));
  m_strings = nullptr;
  if (strings && !strings->isEmpty()) {
    m_strings = createR21Stream();
    m_strings->openForReading(*strings, std::min<OdUInt64>(stringBits, OdUInt64(strings->size()) * 8));
  }
  m_readIndex = 0;
}

OdBinaryData OdDwgProxyFiler::detachBuffer() {
  OdBinaryData own = OdDwgStream::detachBuffer();
  // Emptied first, so that strings of an earlier pass do not show up after one that had no string
  // stream.
  m_detachedStrings = OdBinaryData();
  if (!m_strings.isNull()) {
    m_detachedStrings = m_strings->detachBuffer();
    m_strings = nullptr;
  }
  return own;
}

OdUInt64 OdDwgProxyFiler::stringBitCount() const { return m_strings.isNull() ? 0 : m_strings->bitPosition(); }

// ---------------------------------------------------------------------------------------------
// Proxies of live objects

namespace {

// Writes the object twice: its common part only, to learn where its own data starts and how many
// references that part has, then whole; the proxy keeps what follows the common part.
template <class Writer, class CommonWriter>
void fillFrom(OdProxyStuff* block, OdDbDatabase* database, OdInt32 version, Writer&& writeWhole,
              CommonWriter&& writeCommon) {
  OdDwgProxyFilerPtr filer = OdDwgProxyFiler::createObject(database, block);
  const OdBinaryData empty;
  filer->openForWriting(empty, nullptr);
  writeCommon(filer.get());
  // The cut is right as long as the whole write begins with the common part and spends the same
  // bits and references on it as this pass did.
  const OdUInt64 commonBits = filer->bitPosition();
  const OdUInt32 commonReferences = filer->references().size();

  const bool ownStrings = version > OdDb::kDwgVersionR2004;
  filer->openForWriting(empty, ownStrings ? &block->m_strings : nullptr);
  filer->seekTo(0, OdStreamBuf::kSeekFromStart);
  writeWhole(filer.get());
  // Both counts are taken before detachBuffer, which releases the string stream and would make
  // stringBitCount return 0.
  const OdUInt64 stringBits = filer->stringBitCount();
  const OdUInt64 dataBits = filer->bitPosition();
  OdBinaryData local = filer->detachBuffer();
  if (ownStrings) {
    // Fetched before the closing detachBuffer call, which empties the filer's copy.
    block->m_strings = filer->detachedStrings();
    block->m_stringBits = static_cast<OdUInt32>(stringBits);
    block->m_strings.resize(static_cast<OdUInt32>((stringBits + 7) / 8));
  } else {
    block->m_strings.clear();
    block->m_stringBits = 0;
  }
  // Rounds up to whole bytes, so 165 bits keep 21. The exact count goes on in dataBits, because
  // the last byte may be partly filled.
  local.resize(static_cast<OdUInt32>((dataBits + 7) / 8));

  const OdArray<OdProxyReference> references = filer->references();
  // With 100 common bits out of 165, reading starts at bit 100 and ends at 165, so the block gets
  // 65 bits without the padding of the last byte.
  filer->openForReading(local, dataBits, nullptr, 0);
  filer->seekTo(static_cast<OdInt64>(commonBits), OdStreamBuf::kSeekFromStart);
  filer->copyRemainingBits(block->m_data, block->m_dataBits);
  block->m_references.clear();
  // If the common part wrote 3 of 5 references, those at indexes 3 and 4 are kept.
  for (OdUInt32 i = commonReferences; i < references.size(); ++i) block->m_references.push_back(references[i]);
  filer->detachBuffer();
}

}  // namespace

OdDbProxyObjectPtr makeProxyObjectFrom(const OdDbObject* object, OdInt32 version, OdInt32 maintenance) {
  if (!object) throw OdError(eNullObjectPointer);
  OdDbProxyObjectPtr proxy = OdDbProxyObject::createFor(object->classDescriptor(), version + maintenance * 65536);
  OdProxyStuff* block = proxy->proxyStuff();
  block->m_dataIsDxf = 0;
  // The plain call is virtual and writes all levels of the class; the qualified one bypasses the
  // override and writes the OdDbObject level alone. Losing the qualifier would make both passes
  // equal and leave the block empty.
  fillFrom(
      block, object->residentDatabase(), version, [&](OdDbDwgFiler* filer) { object->writeDwgFields(filer); },
      [&](OdDbDwgFiler* filer) { object->OdDbObject::writeDwgFields(filer); });
  proxy->replaceXData(object->xDataFor(OdString()).get());
  return proxy;
}

OdDbProxyEntityPtr makeProxyEntityFrom(const OdDbEntity* entity, OdInt32 version, OdInt32 maintenance) {
  if (!entity) throw OdError(eNullObjectPointer);
  OdDbProxyEntityPtr proxy = OdDbProxyEntity::createFor(entity->classDescriptor(), version + maintenance * 65536);
  OdProxyStuff* block = proxy->proxyStuff();
  block->m_dataIsDxf = 0;
  proxy->adoptPropertiesOf(entity, true);
  // Asked after the properties are adopted; the source's database serves when the proxy has none
  // of its own.
  OdDbDatabase* database = proxy->residentDatabase() ? proxy->residentDatabase() : entity->residentDatabase();
  fillFrom(
      block, database, version, [&](OdDbDwgFiler* filer) { entity->writeDwgFields(filer); },
      [&](OdDbDwgFiler* filer) { entity->OdDbEntity::writeDwgFields(filer); });
  proxy->replaceXData(entity->xDataFor(OdString()).get());

  OdDbEntityImpl* source = OdDbEntityImpl::getImpl(entity);
  OdDbEntityImpl* target = block->entityPart();
  OdUInt32 size = 0;
  // Graphics that the source already holds are copied as they are. Otherwise they are recorded for
  // the target version, and kept then points into the local array, which has to live until the
  // copy below is done.
  const OdUInt8* kept = source ? source->graphicsBuffer(size) : nullptr;
  OdArray<OdUInt8> recorded;
  if (!kept || size == 0) {
    if (source) source->proxyGraphicsFor(entity, recorded, version);
    kept = recorded.getPtr();
    size = recorded.size();
  }
  if (target && kept && size) {
    OdUInt8* into = target->sizeGraphicsBuffer(size);
    if (into) std::copy(kept, kept + size, into);
  }
  return proxy;
}
