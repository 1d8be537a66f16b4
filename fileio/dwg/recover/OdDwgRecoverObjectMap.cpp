// The object map of a damaged file: read page by page, or rebuilt from the object records when a
// page is damaged; then every located object gets its class and the root tables are noted. Also the
// placeholder that reads a located object on first use and the object stream of the recovery.

#include "fileio/dwg/recover/OdDwgRecover.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/entity/OdDbEntity.h"
#include "database/filers/OdDwgStream.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObject.h"
#include "database/tables/OdDbSymbolTable.h"
#include "fileio/dwg/OdDwgBytes.h"
#include "fileio/dwg/OdStreamWithCrc.h"
#include "fileio/dwg/recover/OdObjRecoverResolver.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace {

// Both meters advance one step for each run of this many bytes, with a limit of bytes / step + 1:
// a 5000-byte map gives a limit of 3 and is done after two full steps.
constexpr OdUInt32 kProgressStep = 2032;
constexpr OdUInt8 kClassesEndSentinel[16] = {0x72, 0x5E, 0x3B, 0x47, 0x3B, 0x56, 0x07, 0x3A,
                                             0x3F, 0x23, 0x0B, 0xA0, 0x18, 0x30, 0x49, 0x75};
// The first object record lies this far after the classes end sentinel.
constexpr OdUInt32 kObjectsAfterClasses = 0x210;

}  // namespace

// -------------------------------------------------------------------------------------------------
// Placeholder and stream.

OdRxObjectPtr makeObjRecoverResolver(OdDbDatabase* database, OdUInt32 entryIndex) {
  return OdRxObjectImpl<OdObjRecoverResolver, OdRxObject>::createObject(database, entryIndex);
}

// Asking for the database object class, or a class derived from it, is what triggers the read; any
// other query is answered by the placeholder itself and leaves the file untouched.
OdRxObject* OdObjRecoverResolver::queryInterface(const OdRxClass* asked) const {
  const OdRxClass* objectClass = OdDbObject::desc();
  if (!asked || !objectClass || !asked->isDerivedFromClass(objectClass)) return OdRxObject::queryInterface(asked);
  OdDbDatabaseFiling* impl = m_database ? OdDbDatabaseFiling::of(m_database) : nullptr;
  // Without a current controller there is nothing to read with, so the query answers null instead
  // of failing.
  if (!impl || impl->filerController().isNull()) return nullptr;
  // Only filer controllers are kept as the database's current controller.
  OdSmartPtr<OdDbFilerController> controller(static_cast<OdDbFilerController*>(impl->filerController().heldObject()));
  // Binding the object read releases this placeholder: keep it alive until it has answered.
  OdRxObjectPtr self(const_cast<OdObjRecoverResolver*>(this));
  // Null comes back when the entry has been read already, is being read further up, or the nesting
  // is too deep, so a cycle of objects opening each other ends here.
  OdDbObjectPtr object = controller->readOneObject(m_entryIndex);
  if (object.isNull()) return nullptr;
  return object->queryInterface(asked);
}

// While no records share a handle, the plain lookup is the whole answer. Otherwise the choice
// depends on the kind of reference, the object being read and the place in the handle stream, so
// this has to run while the stream still stands at that reference.
OdDbObjectId OdObjectDwgRecoverStream::idFromHandle(OdUInt64 handle) {
  const OdDbObjectId id = knownIdOfHandle(handle);
  // Records that share a handle: the reference goes to the one it needs.
  if (m_recover && m_recover->sharesHandles())
    return m_recover->traceReference(id, m_referenceCode, m_objectId, m_currentHandles->bitPosition(), m_trail);
  return id;
}

// Handle 0 gives a null id and a known handle gives its id. An id is created for an unknown handle
// only when the map was rebuilt and the handle lies below the handle seed range; with a map that
// read well, an unknown handle stays null.
OdDbObjectId OdObjectDwgRecoverStream::knownIdOfHandle(OdUInt64 handle) {
  if (handle == 0 || !m_recover) return OdDbObjectId();
  OdDbDatabase* database = m_recover->database();
  if (!database) return OdDbObjectId();
  const OdObjectHandle wanted(handle);
  OdDbObjectId id = database->idFromHandle(wanted, false);
  if (!id.isNull() || !m_recover->mapRebuilt() || handle >= database->handseedRange()) return id;
  // The rebuilt map misses the records that could not be read; what refers to them gets an id that
  // is marked erased at the end unless something fills it.
  id = database->idFromHandle(wanted, true);
  // Noted so that resolveMissingReferences can settle it; otherwise the created id would stay
  // behind without an object and without an erased mark.
  m_recover->noteMissingReference(id);
  return id;
}

// -------------------------------------------------------------------------------------------------
// Reading the map.

void OdDwgRecover::recoverObjectMap() {
  const OdString name = message(eMsgObjectMap);
  // The map has no sentinel to search for.
  seekToRecoveredSection(m_sections[2].address, m_secondHeader.m_sections[2].address, nullptr, name);
  const OdUInt64 mapStart = m_stream->currentPosition();
  // The size must come from the same header as the address the seek settled on, so the position
  // reached decides which of the two is used.
  const OdUInt64 mapSize = mapStart == m_sections[2].address ? m_sections[2].size : m_secondHeader.m_sections[2].size;
  try {
    const OdUInt64 mapEnd = mapStart + mapSize;
    if (m_meter) {
      m_meter->start(message(eMsgLoadingObjectMap));
      m_meter->setLimit(static_cast<int>(mapSize / kProgressStep + 1));
    }
    const OdUInt64 length = fileLength();
    OdArray<OdUInt8> page;
    OdUInt32 progress = 0;
    // Every page takes at least its two size bytes.
    for (OdUInt64 guard = 0; guard <= length / 2; ++guard) {
      // Each page has its own CRC, which starts afresh before the size bytes because it covers
      // them as well as the data.
      setCrc(0xC0C1);
      OdUInt8 sizeBytes[2];
      m_stream->readBytes(sizeBytes, 2);
      const OdUInt32 pageSize = dwgbytes::getU16HighFirst(sizeBytes);
      // The page size counts its own two bytes; a smaller value would wrap around in the
      // subtraction below.
      if (pageSize < 2) dwgbytes::needsRecovery();
      progress += pageSize;
      const OdUInt32 dataSize = pageSize - 2;
      // The two extra bytes are the page's CRC. A page size of 2032 means 2030 data bytes, and
      // 2032 bytes must still be left in the file.
      if (static_cast<OdUInt64>(dataSize) + 2 > dwgbytes::bytesLeft(m_stream)) throw OdError(eUnexpectedEndOfFile);
      page.resize(dataSize);
      if (dataSize) m_stream->readBytes(page.asArrayPtr(), dataSize);
      // Entries are taken over before the page's CRC is compared. That is acceptable because a
      // mismatch leads to the rebuild, which clears everything located so far after using it to
      // find its starting offset.
      const OdInt64 lastOffset =
          dwgbytes::forEachObjectMapEntry(page.asArrayPtr(), dataSize, [&](OdUInt64 handle, OdInt64 offset) {
            const OdObjectHandle key(handle);
            const OdDbObjectId known = m_database->idFromHandle(key, false);
            if (known.isNull()) {
              addLocated(m_database->idFromHandle(key, true), static_cast<OdUInt64>(offset), false);
            } else if (!locateSharedHandle(known.stub(), static_cast<OdUInt64>(offset), nullptr)) {
              throw OdError(eInvalidInput);
            }
          });
      // Taken before the stored CRC is read, so that the value covers the size bytes and the data
      // only.
      const OdUInt16 computed = currentCrc();
      m_stream->readBytes(sizeBytes, 2);
      if (dwgbytes::getU16HighFirst(sizeBytes) != computed) {
        reportFinding(message(eMsgCRCDoesNotMatchInLs, name), OdString());
        throw OdError(eInvalidInput);
      }
      // One page can complete several steps; the remainder carries over to the next page.
      for (; progress >= kProgressStep; progress -= kProgressStep)
        if (m_meter) m_meter->meterProgress();
      if (lastOffset == 0 || m_stream->currentPosition() >= mapEnd) break;
    }
    // A handle the map repeats is two records only when the record there carries it; else the map
    // is damaged, and is rebuilt.
    for (const RepeatedRecord& repeated : m_repeatedRecords)
      if (recordHandleAt(repeated.position) != OdUInt64(repeated.keeper->handle())) throw OdError(eInvalidInput);
    if (m_meter) m_meter->stop();
  } catch (const OdError&) {
    if (m_meter) m_meter->stop();
    reportFinding(message(eMsgObjectMapHasErrors), message(eMsgReconstruct));
    rebuildObjectMapFromObjects();
  }
  // The order matters: the extra records get their entries first, so that classifyMapEntries can
  // find their classes, and placing the pairs needs the classes of both.
  arrangeRecoveredTwins();
  classifyMapEntries();
  placeRecoveredTwins();
}

OdUInt64 OdDwgRecover::readRecordSize() { return dwgbytes::readUnsignedMS(m_stream, 2); }

// Gives the handle stored in the record at this position, or 0 when the record cannot be read,
// which matches no real handle. The stream is left wherever the reading stopped, so whoever reads
// next has to seek first.
OdUInt64 OdDwgRecover::recordHandleAt(OdUInt64 position) {
  try {
    m_stream->seekTo(static_cast<OdInt64>(position), OdStreamBuf::kSeekFromStart);
    const OdUInt64 size = readRecordSize();
    // Checked before the buffer is sized, so a damaged size cannot ask for more memory than the
    // file has bytes left.
    if (size == 0 || size > dwgbytes::bytesLeft(m_stream)) return 0;
    OdArray<OdUInt8> record;
    record.resize(static_cast<OdUInt32>(size));
    m_stream->readBytes(record.asArrayPtr(), static_cast<OdUInt32>(size));
    OdBinaryData bytes(record);
    OdStaticRxObject<OdObjectDwgRecoverStream> stream(this);
    stream.openObjectBuffer(bytes, this);
    stream.readObjectType();
    // From this version on a raw long stands between the type and the handle. Its value is not
    // needed here, but the handle would be read from the wrong bits if it were not consumed.
    if (m_version >= OdDb::kDwgVersionAC1500) stream.readRawLong();
    return OdUInt64(stream.readHandle());
  } catch (const OdError&) {
    return 0;
  }
}

// Walks the records one after another, each starting where the last one's CRC ended, and builds
// m_located from the handles found inside them. It throws when no starting point or no record at
// all is found; otherwise a partial result is kept.
void OdDwgRecover::rebuildObjectMapFromObjects() {
  m_mapRebuilt = true;
  reportInfo(message(eMsgHandleTableObjectMapWasReconstructedFromObjects));
  OdUInt64 start = 0;
  // The entries read before the map failed still tell where the objects begin: with offsets 0,
  // 5000 and 3000 the walk starts at 3000.
  for (const RecoverMapEntry& entry : m_located)
    if (entry.fileOffset != 0 && (start == 0 || entry.fileOffset < start)) start = entry.fileOffset;
  if (start == 0) {
    // With no entry located, the map's address is dropped too: the walk then runs to the end of
    // the file, and later checks no longer reject offsets for lying beyond the map.
    m_sections[2].address = 0;
    const OdUInt32 sentinel = findInFile(this, kClassesEndSentinel, sizeof(kClassesEndSentinel));
    if (sentinel == 0) throw OdError(eRecoveryFailed);
    start = static_cast<OdUInt64>(sentinel) + kObjectsAfterClasses;
  }
  const OdUInt64 length = fileLength();
  const OdUInt64 end = m_sections[2].address != 0 && m_sections[2].address < length ? m_sections[2].address : length;
  // Placeholders name their entry by index, so they have to go before the list is cleared. One
  // left on a stub would also make the first record met with that handle look like a repeat.
  releaseUnreadPlaceholders();
  m_located.clear();
  m_repeatedRecords.clear();
  if (start >= length) throw OdError(eRecoveryFailed);

  m_stream->seekTo(static_cast<OdInt64>(start), OdStreamBuf::kSeekFromStart);
  if (m_meter) {
    m_meter->start(message(eMsgLoadingObjectMapFromObjects));
    m_meter->setLimit(static_cast<int>((end > start ? end - start : 0) / kProgressStep + 1));
  }
  OdUInt64 progress = 0;
  OdArray<OdUInt8> record;
  try {
    // Every record takes at least its size word and CRC.
    for (OdUInt64 guard = 0; m_stream->currentPosition() < end && guard <= length / 2; ++guard) {
      const OdUInt64 position = m_stream->currentPosition();
      setCrc(0xC0C1);
      OdUInt64 size = readRecordSize();
      const OdUInt64 left = dwgbytes::bytesLeft(m_stream);
      if (left < size) {
        reportFinding(
            message(eMsgObjectAtAddress08XHasInvalidSizeD, static_cast<OdUInt32>(position), static_cast<int>(size)),
            message(eMsgResize));
        // Two bytes are kept back for the CRC: with 100 bytes left, a size of 500 becomes 98.
        size = left >= 2 ? left - 2 : 0;
      } else if (size == 0) {
        reportFinding(message(eMsgObjectAtAddress08XHasInvalidSizeD, static_cast<OdUInt32>(position), 0),
                      message(eMsgSkip));
        // A size of zero gives no way to tell where the next record starts, so the walk ends here;
        // the outer handler keeps the records found before it.
        throw OdError(eInvalidInput);
      }
      record.resize(static_cast<OdUInt32>(size));
      if (size) m_stream->readBytes(record.asArrayPtr(), static_cast<OdUInt32>(size));
      // The CRC is only stepped over here; it is compared when the object itself is read. A record
      // at the very end of the file may lack it.
      if (dwgbytes::bytesLeft(m_stream) >= 2) readRawUInt16();
      try {
        OdBinaryData bytes(record);
        OdStaticRxObject<OdObjectDwgRecoverStream> stream(this);
        stream.openObjectBuffer(bytes, this);
        const OdUInt16 type = stream.readObjectType();
        OdRxClass* cls = recoveredClassOfType(type);
        if (m_version >= OdDb::kDwgVersionAC1500) stream.readRawLong();
        const OdObjectHandle handle = stream.readHandle();
        const OdDbObjectId id = m_database->idFromHandle(handle, true);
        OdDbIdStub* stub = id.stub();
        if (stub->object() != nullptr) {
          // A handle met twice: the later record is given a free one, as the ordinary loader does.
          if (!locateSharedHandle(stub, position, cls)) addLocated(id, position, true);
        } else {
          addLocated(id, position, false);
          // Keeping the class now spares classifyMapEntries a second read of this record.
          m_located[m_located.length() - 1].objectClass = cls;
        }
      } catch (const OdError&) {
        // A record that does not decode is passed over.
      }
      progress += 2 + size;
      for (; progress >= kProgressStep; progress -= kProgressStep)
        if (m_meter) m_meter->meterProgress();
    }
  } catch (const OdError&) {
    if (m_meter) m_meter->stop();
    // Records located before the failure are enough to go on with; only an empty list makes the
    // failure final.
    if (m_located.isEmpty()) throw;
    return;
  }
  if (m_meter) m_meter->stop();
}

// Returns true when the position is a second record for the keeper's handle, and notes it. With an
// entry at 4000, a repeat at 9000 is noted, while 4000 again gives false, as does a keeper that
// has no entry. The map reader takes false as damage.
bool OdDwgRecover::locateSharedHandle(OdDbIdStub* keeper, OdUInt64 position, OdRxClass* cls) {
  for (const RecoverMapEntry& entry : m_located)
    if (entry.id.stub() == keeper) {
      if (entry.fileOffset == position) return false;
      // Its handle is taken once the map is whole: a free handle is known only then.
      m_repeatedRecords.push_back(RepeatedRecord{keeper, position, cls});
      return true;
    }
  return false;
}

// Gives each repeated record a free handle and an entry of its own, then remembers the pair for
// placeRecoveredTwins. Pairs are kept as indexes because the list grows while this runs.
void OdDwgRecover::arrangeRecoveredTwins() {
  for (const RepeatedRecord& repeated : m_repeatedRecords) {
    OdUInt32 keeperIndex = 0;
    while (keeperIndex < m_located.length() && m_located[keeperIndex].id.stub() != repeated.keeper) ++keeperIndex;
    if (keeperIndex == m_located.length()) continue;
    const OdObjectHandle given(OdDbDatabaseFiling::of(m_database)->takeFreeHandle());
    const OdDbObjectId givenId = m_database->idFromHandle(given, true);
    // Marks the handle as given by the loader and not taken from the record, whose own handle will
    // differ from it.
    if (OdDbIdStub* stub = givenId.stub()) stub->setFlags(OdDbIdStub::kHandleGiven);
    addLocated(givenId, repeated.position, false);
    m_located[m_located.length() - 1].objectClass = repeated.cls;
    m_recoveredTwins.emplace_back(keeperIndex, m_located.length() - 1);
  }
  m_repeatedRecords.clear();
}

void OdDwgRecover::placeRecoveredTwins() {
  const OdRxClass* entity = OdDbEntity::desc();
  auto isEntity = [entity](const OdRxClass* c) { return c && entity && c->isDerivedFromClass(entity); };
  for (const auto& [keeperIndex, twinIndex] : m_recoveredTwins) {
    RecoverMapEntry& first = m_located[keeperIndex];
    RecoverMapEntry& second = m_located[twinIndex];
    // An entry that classifyMapEntries could not read has no usable record, so its partner simply
    // stays as it is.
    if (first.invalid || second.invalid) continue;
    // The first entity keeps the handle, as in the ordinary loader.
    if (isEntity(second.objectClass) && !isEntity(first.objectClass)) {
      // The entity takes over the original handle by exchanging ids, while offsets and classes
      // stay in their entries. If entry 4 held id A and entry 9, the entity, held B, entry 9 now
      // holds A, so A's stub needs a placeholder that reads entry 9 and B's one that reads entry
      // 4.
      std::swap(first.id, second.id);
      first.id.stub()->replaceObjectReference(makeObjRecoverResolver(m_database, keeperIndex).heldObject());
      second.id.stub()->replaceObjectReference(makeObjRecoverResolver(m_database, twinIndex).heldObject());
      placeRecoveredTwin(second.id.stub(), second.objectClass, first.id.stub(), first.objectClass);
    } else {
      placeRecoveredTwin(first.id.stub(), first.objectClass, second.id.stub(), second.objectClass);
    }
  }
  m_recoveredTwins.clear();
}

// Fills in the class of entries that have none, reading only the size and type of each record, and
// notes the root tables. A failure is confined to its own entry, so one bad offset does not stop
// the rest.
void OdDwgRecover::classifyMapEntries() {
  const OdUInt64 mapAddress = m_sections[2].address;
  for (OdUInt32 index = 0; index < m_located.length(); ++index) {
    RecoverMapEntry& entry = m_located[index];
    try {
      if (!entry.objectClass) {
        if (mapAddress != 0 && entry.fileOffset >= mapAddress) dwgbytes::needsRecovery();
        m_stream->seekTo(static_cast<OdInt64>(entry.fileOffset), OdStreamBuf::kSeekFromStart);
        readRecordSize();
        OdBinaryData head;
        // Three bytes hold the longest form of the type: two code bits and sixteen value bits.
        head.resize(3);
        m_stream->readBytes(head.asArrayPtr(), 3);
        OdStaticRxObject<OdDwgStream> stream;
        stream.openForReading(head);
        entry.objectClass = recoveredClassOfType(static_cast<OdUInt16>(stream.readInt16()));
      }
      if (!entry.invalid) noteRootTable(index);
    } catch (const OdError&) {
      const bool beyondMap = mapAddress != 0 && entry.fileOffset >= mapAddress;
      reportFinding(message(beyondMap ? eMsgObjectLsHasInvalidOffset08X : eMsgObjectLs_762, describeEntry(entry),
                            static_cast<OdUInt32>(entry.fileOffset)),
                    message(eMsgSkip));
      // Without its placeholder the id no longer leads to an attempt to read this record, and the
      // invalid mark keeps the entry out of the pairing.
      releasePlaceholder(entry);
      entry.invalid = true;
    }
  }
}

OdRxClass* OdDwgRecover::recoveredClassOfType(OdUInt16 type) {
  OdRxClass* cls = classDescriptorOfType(type);
  // The fixed types whose classes are not built have descriptors without a name.
  if (cls && !cls->className().isEmpty()) return cls;
  // Types from 500 on index the file's own class list: 500 is its first class and 503 its fourth.
  // A type past the end of the list gives null.
  if (type >= 500) {
    const OdUInt32 index = type - 500u;
    return index < m_classes.length() ? m_classes[index].fileClass.heldObject() : nullptr;
  }
  OdRxClass* standIn = m_version <= OdDb::kDwgVersionR2000 ? standInClassOfType(type) : nullptr;
  return standIn ? standIn : cls;
}

// Has to run after the objects that could fill these ids are in place, since an id that still
// opens nothing is marked erased.
void OdDwgRecover::resolveMissingReferences() {
  for (const OdDbObjectId& id : m_missingReferences) {
    if (!id.fetchObject(OdDb::kForRead).isNull()) continue;
    if (OdDbIdStub* stub = id.stub()) stub->setFlags(OdDbIdStub::kErased);
  }
  m_missingReferences.clear();
}
