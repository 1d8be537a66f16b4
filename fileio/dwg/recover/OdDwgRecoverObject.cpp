// Reading one object in recovery: the record's offset, size and CRC are checked, the object is read
// on its own with checks of its handle, its graphics and the ends of its data, and what fails is
// replaced, erased or kept as its class requires. Records of the root tables are put back into
// their tables.

#include "fileio/dwg/recover/OdDwgRecover.h"
#include "database/filers/OdError_DwgObjectImproperlyRead.h"

#include <algorithm>
#include <initializer_list>

#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdEntityContainerChainLinks.h"
#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbEntity.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/object/OdDbClassNames.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObject.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/object/OdObjectHandle.h"
#include "database/proxies/OdDbProxyObject.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableImpl.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "fileio/dwg/OdDwgBytes.h"
#include "fileio/dwg/recover/OdObjRecoverResolver.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace {

// An object being read is open for write and new; once read it is closed and unchanged.
constexpr OdUInt32 kReadOpenState =
    OdDbObjectImpl::kNewObjectFlags | OdDbObjectImpl::kOpen | OdDbObjectImpl::kOpenForWrite | OdDbObjectImpl::kModified;
// An object whose reading opens another, and so on, deeper than this is a cycle.
constexpr std::size_t kMaxNestedReads = 256;

bool isRecoveredEntity(const OdDbObject* object) {
  const OdRxClass* entity = OdDbEntity::desc();
  const OdRxClass* cls = object ? object->classDescriptor() : nullptr;
  return entity && cls && cls->isDerivedFromClass(entity);
}

bool isAnyOf(const OdDbObject* object, std::initializer_list<const OdChar*> names) {
  for (const OdChar* name : names)
    if (derivesFromClassNamed(object, name)) return true;
  return false;
}

bool isProxy(const OdDbObject* object) { return isAnyOf(object, {OD_T("AcDbProxyEntity"), OD_T("AcDbProxyObject")}); }

// The data part and the handle part were read to their ends; the bits of the handle part that do
// not fill a byte are padding.
bool readToTheEnd(OdDwgFileSplitStream& stream) {
  if (!stream.handlesSeparate()) return true;
  if (stream.bitPosition() != stream.bitSize()) return false;
  OdDwgFileStream& handles = stream.handleStream();
  const OdUInt64 at = handles.bitPosition();
  const OdUInt64 end = handles.bitSize();
  return !(at < end && end - at >= 8 && ((end + 7) / 8 - (at + 7) / 8) > 0);
}

}  // namespace

void OdDwgRecover::forgetReplaced(OdDbObject* object) {
  OdDbObjectImpl* impl = OdDbObjectImpl::getImpl(object);
  impl->setFlags(kReadOpenState, false);
  // As a stub detaches its object: the extension dictionary member of a resident object is an id,
  // which an object out of the database would take for a dictionary of its own.
  impl->m_id = OdDbObjectId();
  impl->m_pDatabase = nullptr;
  impl->m_extensionDictionary = nullptr;
}

void OdDwgRecover::bindToId(const OdDbObjectId& id, OdDbObject* object) {
  OdDbIdStub* stub = id.stub();
  stub->bindObject(object);
  stub->setFlags(OdDbIdStub::kPendingLoad, false);
}

OdDbObjectPtr OdDwgRecover::readOneObject(OdUInt64 entryIndex) {
  if (entryIndex >= m_located.length()) throw OdError_InvalidIndex();
  const OdUInt32 index = static_cast<OdUInt32>(entryIndex);
  OdDbIdStub* stub = m_located[index].id.stub();
  // Read already (through another path), or being read further up: the stub answers for itself.
  if (!stub || !stub->flagSet(OdDbIdStub::kPendingLoad) ||
      std::find(m_reading.begin(), m_reading.end(), index) != m_reading.end())
    return OdDbObjectPtr();
  if (m_reading.size() >= kMaxNestedReads) return OdDbObjectPtr();

  // The stream is shared with an outer read that opened this object; it goes back where it was.
  StreamPlace place(*this);
  m_reading.push_back(index);
  struct ReadingGuard {
    std::vector<OdUInt32>& reading;
    ~ReadingGuard() { reading.pop_back(); }
  } reading{m_reading};
  return readRecoveredObject(index);
}

OdResult OdDwgRecover::readRecoveredBody(OdDbObject* object, OdObjectDwgRecoverStream& stream, OdUInt64 recordSize) {
  const OdResult status = object->readDwgXData(&stream);
  if (status != eOk) return status;
  if (isRecoveredEntity(object) && stream.readBool()) {
    const OdUInt32 length = stream.readRawLong();
    if (length != 0 && length >= recordSize) {
      reportFinding(message(eMsgGrDataOfEntityLsHasInvalidLengthD, describeObject(object), static_cast<int>(length)),
                    message(eMsgSkip));
      throw OdError(eInvalidInput);
    }
    if (length > stream.bitsLeft() / 8) throw OdError_DwgObjectImproperlyRead();
    OdDbEntityImpl* entity = OdDbEntityImpl::getImpl(object);
    OdUInt8* buffer = entity && length ? entity->sizeGraphicsBuffer(length) : nullptr;
    if (buffer)
      stream.readBytes(buffer, length);
    else
      stream.seekTo(static_cast<OdInt64>(length) * 8, OdDbDwgFiler::kSeekFromCurrent);
  }
  if (m_version <= OdDb::kDwgVersionR14) stream.splitAtDataEnd();
  return object->readDwgFields(&stream);
}

OdDbObjectPtr OdDwgRecover::readRecoveredObject(OdUInt32 index) {
  if (m_meter) m_meter->meterProgress();
  const OdDbObjectId id = m_located[index].id;
  const OdUInt64 offset = m_located[index].fileOffset;
  OdDbIdStub* stub = id.stub();
  OdDbObjectPtr object;
  try {
    const OdUInt64 mapAddress = m_sections[2].address;
    if (mapAddress != 0 && offset >= mapAddress) {
      reportFinding(message(eMsgObjectLsHasInvalidOffset08X, describeObjectId(id), static_cast<OdUInt32>(offset)),
                    message(eMsgSkip));
      dwgbytes::needsRecovery();
    }
    m_stream->seekTo(static_cast<OdInt64>(offset), OdStreamBuf::kSeekFromStart);
    setCrc(0xC0C1);
    OdUInt64 size = readRecordSize();
    const OdUInt64 limit = mapAddress != 0 ? mapAddress : fileLength();
    const OdUInt64 position = m_stream->currentPosition();
    const OdUInt64 available = limit > position ? limit - position : 0;
    if (size > available) {
      reportFinding(message(eMsgObjectLsHasInvalidSizeD, describeObjectId(id), static_cast<int>(size)),
                    message(eMsgResize));
      size = available >= 2 ? available - 2 : 0;
    }
    ObjectBufferLease lease(*this);
    OdArray<OdUInt8>* buffer = &lease.bytes();
    buffer->resize(static_cast<OdUInt32>(size));
    if (size) m_stream->readBytes(buffer->asArrayPtr(), static_cast<OdUInt32>(size));
    readRawUInt16();
    checkSectionCrc(this, message(eMsgObjectLs, describeObjectId(id)));

    OdBinaryData bytes(*buffer);
    OdStaticRxObject<OdObjectDwgRecoverStream> stream(this);
    stream.openObjectBuffer(bytes, this);
    stream.setObjectId(id);
    // A record given a free handle because another took its own carries the one it had.
    const OdUInt64 carried = carriedHandle(stub);
    if (carried) stream.setRecordHandle(carried);
    const OdUInt16 type = stream.readObjectType();
    OdRxClass* cls = nullptr;
    OdRxClass* realClass = nullptr;
    object = newObjectOfType(type, cls, realClass);
    if (object.isNull()) throw OdError(eNoClassId);
    bindToId(id, object.get());
    stub->setFlags(OdDbIdStub::kReadByLoader);

    if (m_version >= OdDb::kDwgVersionAC1500) stream.splitAtDataEnd();
    const OdObjectHandle handle = stream.readHandle();
    if (static_cast<OdUInt64>(handle) != static_cast<OdUInt64>(id.handleValue()) &&
        (!carried || static_cast<OdUInt64>(handle) != carried)) {
      // The object keeps the map's id.
      const OdString mapHandle = describeObjectId(id);
      OdString readHandle;
      readHandle.printFormatted(OD_T("(%ls)"), handleToText(handle).c_str());
      reportFinding(
          message(eMsgObjectLsHasHandleDifferentFromObjectMapHandleLs, describeObject(object.get()), readHandle),
          mapHandle, mapHandle);
    }
    OdInt64 dataPosition = 0, stringPosition = 0, handlePosition = 0;
    stream.streamPositions(dataPosition, stringPosition, handlePosition);
    OdResult status = eOk;
    try {
      status = readRecoveredBody(object.get(), stream, size);
      if (status == eMakeMeProxy && !realClass && cls) {
        // The class's reader asks for a proxy: the record is read again into one, at the same id.
        OdDbObjectPtr proxy = odDbNewProxyFor(cls, 0);
        if (proxy.isNull()) throw OdError(eMakeMeProxy);
        forgetReplaced(object.get());
        bindToId(id, proxy.get());
        object = proxy;
        stream.seekBoth(dataPosition, stringPosition, handlePosition);
        status = readRecoveredBody(object.get(), stream, size);
      }
    } catch (const OdError&) {
      // Extended data read before the failure goes with it.
      OdDbObjectImpl::getImpl(object.get())->freeXData();
      throw;
    }
    if (status != eOk) throw OdError(status);
    if (stub->object() != object.heldObject()) {
      // A proxy record of a class the engine has handed its id to the real object.
      OdDbObjectPtr restored = OdDbObject::castFromRx(stub->object());
      if (restored.isNull()) throw OdError(eObjectImproperlyRead);
      OdDbObjectImpl::getImpl(object.get())->setFlags(kReadOpenState, false);
      object = restored;
    }

    OdDbObjectImpl* impl = OdDbObjectImpl::getImpl(object.get());
    impl->setFlags(OdDbObjectImpl::kAppendPending, false);
    if (!m_conversionSuppressed) {
      try {
        object->notifyStubOnce(0, m_version, m_auditInfo);
      } catch (const OdError&) {
        if (isProxy(object.get())) throw;
      }
    }
    if (!readToTheEnd(stream)) throw OdError_DwgObjectImproperlyRead();
    m_located[index].loaded = true;
  } catch (const OdError&) {
    object = handleFailedObject(index, object);
  }
  if (!object.isNull()) {
    try {
      checkRootRecord(object.get());
    } catch (const OdError&) {
      // A table that cannot be opened yet is made by the root table phase.
    }
    OdDbObjectImpl::getImpl(object.get())->setFlags(kReadOpenState, false);
  }
  return object;
}

OdDbObjectPtr OdDwgRecover::handleFailedObject(OdUInt32 index, const OdDbObjectPtr& object) {
  RecoverMapEntry& entry = m_located[index];
  entry.invalid = true;
  const OdDbObjectId id = entry.id;
  if (object.isNull()) {
    reportFinding(message(eMsgObjectLs_762, describeObjectId(id)), message(eMsgSkip));
    releasePlaceholder(entry);
    return OdDbObjectPtr();
  }
  const OdString invalidData = message(eMsgObjectLsHasInvalidData, describeObject(object.get()));
  if (isAnyOf(object.get(), {OD_T("AcDbProxyEntity"), OD_T("AcDbRegion"), OD_T("AcDbMline"), OD_T("AcDbOle2Frame")})) {
    reportFinding(invalidData, message(eMsgRemoved));
    // An erased stand-in keeps the entity's place in its block's chain.
    OdRxClass* textClass = standInClassOfType(1);
    OdDbObjectPtr replacement = textClass ? odDbNewProxyFor(textClass, 0) : OdDbObjectPtr();
    if (replacement.isNull()) {
      id.stub()->setFlags(OdDbIdStub::kErased);
      return object;
    }
    OdEntityContainerChainLinks* from = OdEntityContainerChainLinks::of(object.get());
    OdEntityContainerChainLinks* to = OdEntityContainerChainLinks::of(replacement.get());
    OdDbObjectId previous, next;
    if (from && from->chainNeighbourIds(previous, next)) {
      from->setChainNeighbourIds(OdDbObjectId(), OdDbObjectId());
      if (to) to->setChainNeighbourIds(previous, next);
    }
    forgetReplaced(object.get());
    bindToId(id, replacement.get());
    // Erased as the loader's repair: a stand-in proxy would refuse an erase request.
    OdDbObjectImpl::getImpl(replacement.get())->markStubFlag(true);
    return replacement;
  }
  if (isAnyOf(object.get(),
              {OD_T("AcDbProxyObject"), OD_T("AcDbXrecord"), OD_T("AcDbSpatialIndex"), OD_T("AcDbLayerIndex")})) {
    reportFinding(invalidData, message(eMsgRemoved));
    OdDbObjectId(id).markPermanentlyErased();
    OdDbObjectImpl::getImpl(object.get())->setFlags(kReadOpenState, false);
    return OdDbObjectPtr();
  }
  reportFinding(invalidData, message(eMsgRecover));
  entry.loaded = true;
  return object;
}

void OdDwgRecover::checkRootRecord(OdDbObject* object) {
  OdSmartPtr<OdDbSymbolTableRecord> record = OdSmartPtr<OdDbSymbolTableRecord>::cast(object);
  if (record.isNull()) return;
  const int row = rootTableRowOfRecordClass(object->classDescriptor());
  if (row < 0) return;
  const OdDbObjectId tableId = rootTableIdOfRow(row);
  OdDbObjectPtr tableObject = tableId.fetchObjectOrThrow(OdDb::kForWrite);
  OdSmartPtr<OdDbSymbolTable> table = OdSmartPtr<OdDbSymbolTable>::cast(tableObject);
  if (table.isNull()) throw OdError_NotThatKindOfClass(tableObject->classDescriptor(), OdDbSymbolTable::desc());
  const OdDbObjectId recordId = object->ownId();
  const bool blockTable = !OdDbBlockTable::tryCast(table.get()).isNull();
  const OdString name = record->recordName();
  if (!table->containsId(recordId)) {
    reportFinding(message(eMsgRecordLsIsSkipped, describeObject(object)), message(eMsgAdd));
    const bool spaceName =
        name.compareIgnoringCase(OD_T("*Model_Space")) == 0 || name.compareIgnoringCase(OD_T("*Paper_Space")) == 0;
    bool added = false;
    if (!blockTable || spaceName) {
      try {
        table->addRecord(record.get());
        added = true;
      } catch (const OdError&) {
      }
    }
    if (!added) {
      // Anonymous and numbered blocks go in without the name checks.
      OdDbSymbolTableImpl* tableImpl = OdDbSymbolTableImpl::getImpl(table.get());
      tableImpl->appendItem(recordId);
      tableImpl->clearSortedFlag();
      OdDbObjectImpl::getImpl(object)->storeInOwnerRecord(tableId);
    }
  }
  const OdDbObjectId owner = object->recordedOwnerId();
  if (owner != tableId) {
    countError();
    const OdString tableText = describeObject(table.get());
    if (m_auditInfo)
      m_auditInfo->reportObjectError(object, message(eMsgOwnerIdLs, describeObjectId(owner)), tableText, tableText);
    OdDbObjectImpl::getImpl(object)->storeInOwnerRecord(tableId);
  }
  if (m_version >= OdDb::kDwgVersionAC1500 && blockTable && name.leading(12).compareWith(OD_T("*Paper_Space")) == 0)
    m_paperSpaceBlocks.append(recordId);
}
