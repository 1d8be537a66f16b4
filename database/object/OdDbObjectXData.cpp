// The extended data of database objects: storing and fetching result-buffer chains, DWG and DXF
// transfer, transformation and audit.
#include "database/object/OdDbObjectXData.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/object/OdDbObject.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/xdata/OdDbXDataBlock.h"
#include "database/xdata/OdDbXDataEntry.h"
#include "database/xdata/OdDxfGroupCodes.h"
#include "database/xdata/OdError_InvalidResBuf.h"
#include "database/xdata/OdResBuf.h"
#include "database/xdata/OdXDataIterator.h"
#include "database/xdata/OdXDataIteratorImpl.h"
#include "database/xdata/OdXDataLookups.h"
#include "database/tables/OdDbRegAppTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "runtime/errors/OdError.h"
#include "database/core/OdDbLoadRepair.h"

namespace {

// DXF group codes of extended data: 1001 opens the items of one application, 1002 holds a brace of
// a list, 1003 names a layer and 1005 holds a handle.
constexpr int kAppNameCode = 1001;
constexpr int kControlCode = 1002;
constexpr int kLayerCode = 1003;
constexpr int kHandleCode = 1005;
// The limit itself is already too much: 32767 bytes pass checkXDataSize, 32768 do not.
constexpr OdUInt32 kFileSizeLimit = 0x8000;
// The largest value a 16-bit size field can hold, as the DWG form writes each entry's length in 16
// bits.
constexpr OdUInt32 kFilerChainLimit = 65535;
// Bound on DXF groups skipped before the extended data of one object.
constexpr OdUInt32 kMaxSkippedGroups = 1u << 24;
// Bound on the entries of one object read from a DWG filer.
constexpr OdUInt32 kMaxDwgEntries = 1u << 16;

// When ids are allowed, an object id starts a group and a 1001 does not, which is why storeXData
// tests the head of a chain both ways.
bool startsGroup(const OdResBuf* buffer, bool idsAllowed) {
  return buffer->typeCode() == (idsAllowed ? int(OdResBuf::kRtObjectId) : kAppNameCode);
}

// The offset of the entry of the application, by id when both sides have one, else by name.
OdUInt32 entryOffsetFor(OdDbXDataBlock& block, const OdString& name, const OdDbObjectId& id, OdDbDatabase* database) {
  if (id.isNull()) return block.entryOffsetByName(name, database);
  OdUInt32 offset = 0;
  OdDbXDataEntry entry;
  // The offset moves past each entry as it is read, so the trailing variable keeps the start of
  // the entry under test.
  for (OdUInt32 at = 0; block.nextEntry(offset, entry); at = offset) {
    if (entry.m_appId == id) return at;
    // Names decide just for entries without an id. An entry with a different id is passed over
    // even when its name is the same.
    if (entry.m_appId.isNull() && !name.isEmpty() && entry.m_appName.compareIgnoringCase(name) == 0) return at;
  }
  // No match: the end of the block is returned, so replaceEntryAt adds a new entry there.
  return block.m_bytes.length();
}

// The chain of one entry: a 1001 buffer with the name, then one buffer per item.
OdResBufPtr chainOfEntry(OdDbXDataEntry& entry, const OdString& name, int layerNameMode, OdDbDatabase* database,
                         OdResBufPtr& tail) {
  OdResBufPtr head = OdResBuf::newWithString(kAppNameCode, name);
  // The tail goes back to the caller, which links the next application to it without walking the
  // chain again.
  tail = head;
  OdXDataIteratorPtr items = entry.newIterator(OdUInt8(layerNameMode));
  // The loop has no step of its own; it counts on currentResBuf to move the iterator on.
  while (!items->atEnd()) {
    OdResBufPtr item = items->currentResBuf(database);
    tail->linkNext(item);
    tail = item;
  }
  return head;
}

OdDbDatabase* databaseOf(const OdDbObjectImpl* impl, const OdDbFiler* filer) {
  if (filer && filer->targetDatabase()) return filer->targetDatabase();
  return impl->m_pDatabase;
}

OdString message(OdDbHostAppServices& host, int code) { return host.formatCodeMessage(static_cast<OdResult>(code)); }

void reportFinding(OdDbAuditInfo* audit, const OdDbObject* object, const OdString& value, int validationCode,
                   int actionCode, OdDbHostAppServices& host) {
  audit->reportObjectError(object, value, message(host, validationCode), message(host, actionCode));
}

// "Set to %g" with 0: the value a bad real or coordinate gets.
void reportSetToZero(OdDbAuditInfo* audit, const OdDbObject* object, const OdString& value, OdDbHostAppServices& host) {
  audit->reportObjectError(object, value, message(host, 497), host.formatCodeMessage(static_cast<OdResult>(502), 0.0));
}

// The registered application of an entry, when the entry names one that the table holds under
// that name: the entry's application is then valid.
OdSmartPtr<OdDbRegAppTableRecord> validApplication(const OdDbObjectId& appId, OdDbSymbolTable* table) {
  if (appId.isNull() || !table) return OdSmartPtr<OdDbRegAppTableRecord>();
  OdDbObjectPtr object;
  if (appId.openObject(object, OdDb::kForRead) != eOk) return OdSmartPtr<OdDbRegAppTableRecord>();
  OdSmartPtr<OdDbRegAppTableRecord> record = OdSmartPtr<OdDbRegAppTableRecord>::cast(object.get());
  // The table must lead from the record's name back to the same id. A record whose name belongs to
  // another record counts as invalid, just like an erased or missing one.
  if (record.isNull() || table->lookupId(record->recordName()) != appId) return OdSmartPtr<OdDbRegAppTableRecord>();
  return record;
}

// The name an entry's application is reported under: its record's name, else the name of the id's
// handle, else the entry's own name.
OdString applicationNameForReport(const OdDbObjectId& appId, const OdString& entryName) {
  OdDbObjectPtr object;
  // Erased records are opened too, so an erased application is still reported under its name.
  if (!appId.isNull() && appId.openObject(object, OdDb::kForRead, true) == eOk) {
    OdSmartPtr<OdDbRegAppTableRecord> record = OdSmartPtr<OdDbRegAppTableRecord>::cast(object.get());
    if (!record.isNull() && !record->recordName().isEmpty()) return record->recordName();
  }
  if (!appId.isNull()) {
    // A handle whose text is 2A is reported as _APP2A.
    OdString name(OD_T("_APP"));
    name += handleToText(appId.handleValue());
    return name;
  }
  return entryName;
}

// Makes the application of an entry keyed by id valid again: an erased record is unerased; else the
// table's record of the name is taken, or a new one is made, under the entry's own id when that id
// holds no object. The id the entry is then to name.
OdDbObjectId restoreApplication(const OdDbObjectId& appId, const OdString& name, OdDbSymbolTable* table) {
  OdDbObjectPtr object;
  if (!appId.isNull() && appId.openObject(object, OdDb::kForWrite, true) == eOk) {
    OdSmartPtr<OdDbRegAppTableRecord> record = OdSmartPtr<OdDbRegAppTableRecord>::cast(object.get());
    // The order matters: the record is unerased first, and then its name must lead back to this
    // id. If another record has taken the name meanwhile, the lookup below decides.
    if (!record.isNull() && record->isErasedChecked() && record->setErasedState(false) == eOk &&
        table->lookupId(record->recordName()) == appId)
      return appId;
  }
  const OdDbObjectId held = table->lookupId(name);
  // A live record of the same name is taken over, so no second one is made.
  if (!held.isNull() && !held.isErasedOrMissing()) return held;
  OdDbRegAppTableRecordPtr record = OdDbRegAppTableRecord::newInstance();
  record->setRecordName(name);
  // An id that holds no object, nor one still on the file, takes the new record under its handle.
  const OdDbIdStub* stub = appId.stub();
  // Binding comes before the record is added, so it enters the table under the id the entry
  // already names. The caller then gets the same id back and need not rewrite the entry.
  if (stub && !stub->object() && !stub->flagSet(OdDbIdStub::kPendingLoad | OdDbIdStub::kPermErased) &&
      stub->database() == table->residentDatabase())
    OdDbObjectId(appId).bindObject(record.get());
  return table->addRecord(record.get());
}

}  // namespace

OdResBufPtr OdDbObject::xDataFor(const OdString& appName) const { return requireReadable()->xDataForApp(appName, 0); }

void OdDbObject::replaceXData(const OdResBuf* chain) {
  requireWritable();
  // Chains given here are limited to below 0x4000 bytes (16384) for each application, and their
  // groups must start with a 1001 name, not an object id.
  m_pImpl->storeXData(chain, 0x4000, false);
}

OdResBufPtr OdDbObjectImpl::xDataForApp(const OdString& appName, int layerNameMode) const {
  if (!m_pXData) return OdResBufPtr();
  OdDbXDataEntry entry;
  OdResBufPtr tail;
  if (!appName.isEmpty()) {
    if (!m_pXData->findEntryByName(appName, entry, m_pDatabase)) return OdResBufPtr();
    return chainOfEntry(entry, entry.applicationName(), layerNameMode, m_pDatabase, tail);
  }
  OdResBufPtr head;
  OdResBufPtr last;
  OdUInt32 offset = 0;
  while (m_pXData->nextEntry(offset, entry)) {
    const OdString name = entry.applicationName();
    if (name.isEmpty()) break;
    OdResBufPtr chain = chainOfEntry(entry, name, layerNameMode, m_pDatabase, tail);
    if (last) {
      last->linkNext(chain);
    } else {
      head = chain;
    }
    // The last buffer of this application, set by chainOfEntry, is where the next application's
    // chain is attached.
    last = tail;
  }
  return head;
}

void OdDbObjectImpl::storeXData(const OdResBuf* chain, OdUInt32 sizeLimit, bool idsAllowed) {
  // A null chain changes nothing; it does not remove the stored data.
  if (!chain) return;
  // Tested before anything is touched, so a chain with a wrong head leaves the object as it was.
  if (!startsGroup(chain, false) && !(idsAllowed && startsGroup(chain, true))) throw OdError_InvalidResBuf();
  if (!m_pXData) m_pXData = new OdDbXDataBlock();
  // A failing item leaves the applications stored before it; a block left empty goes.
  struct EmptyBlockGuard {
    OdDbObjectImpl* impl;
    ~EmptyBlockGuard() {
      if (impl->m_pXData && impl->m_pXData->isEmpty()) impl->freeXData();
    }
  } guard{this};
  // The cast lets the smart pointer count references on the buffers; their contents are only read.
  OdResBufPtr current(const_cast<OdResBuf*>(chain));
  while (current) {
    OdString name;
    OdDbObjectId appId;
    if (current->typeCode() == kAppNameCode) {
      name = current->stringValue();
    } else if (idsAllowed && current->typeCode() == OdResBuf::kRtObjectId) {
      appId = current->objectIdValue(m_pDatabase);
      // The name is fetched as well, so that the data can replace an entry stored earlier under
      // the name without an id.
      name = OdXDataLookups::regAppName(appId);
    } else {
      break;
    }
    // Taken before the items are read; the offset stays good until replaceEntryAt because the
    // items go into a separate buffer.
    const OdUInt32 offset = entryOffsetFor(*m_pXData, name, appId, m_pDatabase);
    OdBinaryData data;
    // The items are written in the encoding the block has, since one flag covers all of its
    // entries.
    OdXDataIteratorPtr items = newXDataIterator(data, m_pXData->m_preR21, 0);
    bool tooMuch = false;
    current = current->next();
    while (current && !startsGroup(current, idsAllowed)) {
      items->writeResBuf(current, m_pDatabase);
      current = current->next();
      // Tested after each item and reached at equality: with a limit of 16384, 16383 bytes are
      // kept and 16384 are refused. The application's data is then cleared as a whole, not cut
      // short.
      if (data.length() >= sizeLimit) {
        hostServicesFor(m_pDatabase).warnCodeWithObjectPlain(eXDataSizeExceeded, m_id);
        data.clear();
        tooMuch = true;
        break;
      }
    }
    m_pXData->replaceEntryAt(offset, name, appId, data, m_pDatabase);
    // Items of the refused application still follow, and they belong to no other one, so the
    // storing ends. If the next buffer starts a group, the loop goes on with it.
    if (tooMuch && current && !startsGroup(current, idsAllowed)) break;
  }
  setFlags(kXDataReplaced);
  setModifiedFlags(true);
}

bool OdDbObjectImpl::hasXDataForVersion(int version, int) const { return m_pXData != nullptr && version > 13; }

void OdDbObjectImpl::freeXData() {
  delete m_pXData;
  m_pXData = nullptr;
}

bool checkXDataSize(OdUInt32 size, OdDbFiler* filer, const OdDbObject* object) {
  if (size < kFileSizeLimit) return true;
  OdDbDatabase* database = filer ? filer->targetDatabase() : nullptr;
  OdDbHostAppServices& host = hostServicesFor(database);
  // During an audit the dropped data counts as one error found and one repaired; otherwise the
  // host just gives a warning. In both cases the false result tells the caller to drop the data.
  if (OdDbAuditInfo* audit = filerAuditInfo(filer)) {
    audit->reportObjectError(object, host.formatCodeMessage(static_cast<OdResult>(542), int(size)),
                             host.formatCodeMessage(static_cast<OdResult>(496), int(kFileSizeLimit)),
                             message(host, 516));
    audit->countFoundErrors(1);
    audit->countFixedErrors(1);
  } else {
    host.warnCodeWithObjectPlain(eXDataSizeExceeded, object ? object->ownId() : OdDbObjectId());
  }
  return false;
}

OdResult OdDbObject::readDwgXData(OdDbDwgFiler* filer) {
  OdDbObjectImpl* impl = m_pImpl;
  // The cast through OdUInt16 keeps sizes above 32767 positive: 0x9000 arrives as -28672 and
  // becomes 36864.
  OdUInt32 size = OdUInt16(filer->readInt16());
  // A zero in the first place means that the object has no extended data, so what it held before
  // goes too.
  if (size == 0) {
    impl->freeXData();
    return eOk;
  }
  if (impl->m_pXData) {
    impl->m_pXData->clear();
  } else {
    impl->m_pXData = new OdDbXDataBlock();
  }
  OdDbXDataBlock& block = *impl->m_pXData;
  // The bytes below are stored as they come, so the block must remember which encoding they are
  // in; the flag is compared when the block is written or converted.
  block.m_preR21 = filer->fileVersion() < OdDb::kDwgVersionAC701a;
  OdDbDatabase* database = databaseOf(impl, filer);
  const bool fromFile = filer->kindOfFiler() == OdDbFiler::kFileFiler;
  // Sizes and entries alternate until a size of zero. The next size is read in the loop's own
  // step, so the continue below reads it as well.
  for (OdUInt32 entries = 0; size != 0; size = OdUInt16(filer->readInt16())) {
    if (++entries > kMaxDwgEntries) throw OdError(eBadDwgFile);
    OdDbObjectId appId;
    if (!fromFile) {
      appId = filer->readHardPointerRef();
    } else {
      const OdObjectHandle handle = filer->readHandle();
      // With false, a handle the database does not know gives the null id; the call with true
      // further down makes a stub for it.
      appId = database ? OdXDataLookups::idOfHandle(database, handle, false) : OdDbObjectId();
      if (appId.isNull()) {
        // An application the file does not define: reported, and the data kept under a stub of its
        // handle so that nothing is lost.
        OdDbHostAppServices& host = hostServicesFor(database);
        const OdString handleText = handleToText(handle);
        OdString appName(OD_T("_APP"));
        appName += handleText;
        const OdString value = host.formatCodeMessage(static_cast<OdResult>(539), handleText);
        odDbNoteObjectRepair(database, this, kReferenceRepaired, odDbRepairDetail(value, message(host, 515)));
        if (OdDbAuditInfo* audit = filerAuditInfo(filer)) {
          reportFinding(audit, this, value, 497, 515, host);
          audit->countFoundErrors(1);
          audit->countFixedErrors(1);
        } else {
          OdString warning = describeObject(this);
          warning += OD_T(": ");
          warning += value;
          warning += OD_T(" ");
          warning += message(host, 497);
          host.warnObject(warning);
        }
        // The data goes under a registered application of that name, made when the drawing has none;
        // a drawing whose table cannot take it keeps the data under a stub of the handle.
        if (database) {
          try {
            OdXDataLookups::registerApp(database, appName);
            appId = OdXDataLookups::regAppId(database, appName);
          } catch (const OdError&) {
            appId = OdDbObjectId();
          }
        }
        if (appId.isNull() && database && !handle.isNull()) appId = OdXDataLookups::idOfHandle(database, handle, true);
      }
      if (!checkXDataSize(size, filer, this)) {
        // Data that is too long must still be read from the filer, or the next size would be taken
        // from the middle of it.
        std::vector<OdUInt8> skipped(size);
        filer->readBytes(skipped.data(), size);
        continue;
      }
    }
    // The entry is made at its full size first, and the filer then fills its bytes in place.
    OdUInt8* data = block.appendIdEntry(appId, OdUInt16(size));
    filer->readBytes(data, size);
  }
  // Can be empty even after entries were read, when each of them was too long and skipped.
  if (block.isEmpty()) impl->freeXData();
  return eOk;
}

void writeXDataDwg(const OdDbObjectImpl* impl, OdDbDwgFiler* filer) {
  if (OdDbXDataBlock* block = impl->m_pXData) {
    OdDbDatabase* database = databaseOf(impl, filer);
    // The entries are written out byte for byte, so the block is brought to the filer's encoding
    // first. This changes the object's own block, not a copy.
    block->convertFormat(filer->fileVersion() < OdDb::kDwgVersionAC701a, database);
    OdUInt32 offset = 0;
    OdDbXDataEntry entry;
    while (block->nextEntry(offset, entry)) {
      const OdDbObjectId appId = entry.applicationId(database);
      // Size, application, then bytes: the order readDwgXData takes them in.
      filer->writeInt16(OdInt16(OdUInt16(entry.m_dataLength)));
      // A file names the application by its handle among the values, as the reader takes it.
      if (filer->kindOfFiler() == OdDbFiler::kFileFiler)
        filer->writeHandle(appId.isNull() ? OdObjectHandle() : appId.handleValue());
      else
        filer->writeHardPointerRef(appId);
      filer->writeBytes(block->m_bytes.getPtr() + entry.m_dataOffset, entry.m_dataLength);
    }
  }
  // The closing zero size is written for an object without data too, as the reader expects at
  // least this.
  filer->writeInt16(0);
}

OdResult OdDbObject::readXDataFromDwg(OdDbDwgFiler* filer) {
  requireWritable();
  const OdResult fields = readDwgFields(filer);
  if (fields != eOk) return fields;
  const OdDbFiler::FilerKind kind = filer->kindOfFiler();
  if (kind == OdDbFiler::kIdXlateFiler || kind == OdDbFiler::kIdFiler) {
    // The data travels as a chain of buffers ending in code -1: 16-bit code, then the value.
    m_pImpl->freeXData();
    OdResBufPtr head;
    OdResBufPtr tail;
    for (;;) {
      const int code = filer->readInt16();
      if (code == -1) break;
      OdResBufPtr buffer = OdResBuf::createWithTypeCode(code);
      switch (dxfGroupCodeValueType(code)) {
        case OdDxfCode::kString:
        case OdDxfCode::kLayerName:
        case OdDxfCode::kHandle: buffer->setStringValue(filer->readString()); break;
        case OdDxfCode::kBinaryChunk: {
          OdBinaryData bytes;
          // A chunk's length travels in one byte, so a chunk holds at most 255 bytes.
          bytes.resize(OdUInt8(filer->readUInt8()));
          if (!bytes.isEmpty()) filer->readBytes(bytes.asArrayPtr(), bytes.length());
          buffer->setBinaryChunkValue(bytes);
          break;
        }
        case OdDxfCode::kPoint: buffer->setPointValue(filer->readPoint3d()); break;
        case OdDxfCode::kDouble:
        case OdDxfCode::kAngle: buffer->setDoubleValue(filer->readDouble()); break;
        case OdDxfCode::kInteger16: buffer->setInt16Value(filer->readInt16()); break;
        case OdDxfCode::kInteger32: buffer->setInt32Value(filer->readInt32()); break;
        default:
          // The object id code has no value type of its own in the switch, so it is recognised
          // here.
          if (code == OdResBuf::kRtObjectId) {
            buffer->setObjectIdValue(filer->readHardPointerRef());
            break;
          }
          // The length of an unknown value is not known, so the reader could not find the next
          // code after it.
          throw OdError(eInvalidGroupCode);
      }
      if (tail) {
        tail->linkNext(buffer);
      } else {
        head = buffer;
      }
      tail = buffer;
    }
    // When the first code was already -1 the head is null and nothing is stored; the old data was
    // freed above, so the object ends up with none.
    m_pImpl->storeXData(head, kFilerChainLimit, true);
    return eOk;
  }
  return readDwgXData(filer);
}

void OdDbObject::writeXDataForRegApps(OdDbDwgFiler* filer) const {
  OdDbObjectImpl* impl = requireReadable();
  writeDwgFields(filer);
  const OdDbFiler::FilerKind kind = filer->kindOfFiler();
  if (kind == OdDbFiler::kIdXlateFiler || kind == OdDbFiler::kIdFiler) {
    OdDbDatabase* database = databaseOf(impl, filer);
    // The empty name asks for the chains of the applications one after another.
    for (OdResBufPtr item = impl->xDataForApp(OdString(), 1); item; item = item->next()) {
      const int code = item->typeCode();
      // The name is replaced by the id of its record, so the filer sees the application as a
      // reference. A 1001 buffer with PARTS goes out as the object id code and the id of PARTS;
      // readXDataFromDwg takes it back as the start of a group.
      if (code == kAppNameCode) {
        filer->writeInt16(OdInt16(OdResBuf::kRtObjectId));
        filer->writeHardPointerRef(OdXDataLookups::regAppId(database, item->stringValue()));
        continue;
      }
      filer->writeInt16(OdInt16(code));
      switch (dxfGroupCodeValueType(code)) {
        case OdDxfCode::kString:
        case OdDxfCode::kLayerName:
        case OdDxfCode::kHandle: filer->writeString(item->stringValue()); break;
        case OdDxfCode::kBinaryChunk: {
          const OdBinaryData& bytes = item->binaryChunkValue();
          filer->writeUInt8(OdUInt8(bytes.length()));
          if (!bytes.isEmpty()) filer->writeBytes(bytes.getPtr(), bytes.length());
          break;
        }
        case OdDxfCode::kPoint: filer->writePoint3d(item->pointValue()); break;
        case OdDxfCode::kDouble:
        case OdDxfCode::kAngle: filer->writeDouble(item->doubleValue()); break;
        case OdDxfCode::kInteger16: filer->writeInt16(item->int16Value()); break;
        case OdDxfCode::kInteger32: filer->writeInt32(item->int32Value()); break;
        default: throw OdError(eInvalidGroupCode);
      }
    }
    // The code -1 ends the chain for the reader's loop.
    filer->writeInt16(-1);
    return;
  }
  // A pass that writes nothing: applications and layers are announced to the filer as references,
  // because layer handles inside the raw bytes would otherwise go unseen. Handles under 1005 are
  // not announced.
  if (kind == OdDbFiler::kWblockCloneFiler && filer->tracksReferences() && impl->m_pXData) {
    OdDbDatabase* database = databaseOf(impl, filer);
    OdUInt32 offset = 0;
    OdDbXDataEntry entry;
    while (impl->m_pXData->nextEntry(offset, entry)) {
      if (database) filer->noteReference(entry.applicationId(database), OdDb::kHardPointerRef);
      OdXDataIteratorPtr items = entry.newIterator(1);
      for (; !items->atEnd(); items->next()) {
        if (items->currentGroupCode() == kLayerCode && database) {
          filer->noteReference(OdXDataLookups::idOfHandle(database, items->readHandle(), false), OdDb::kHardPointerRef);
        }
      }
    }
  }
  writeXDataDwg(impl, filer);
}

void OdDbObject::writeDwgXData(OdDbDwgFiler* filer) const { writeXDataDwg(requireReadable(), filer); }

void OdDbObject::rewriteXDataThroughFiler(OdDbDwgFiler* filer) {
  // Reading back may mark the object as changed, so the graphics flag is saved here and put back
  // at the end.
  const bool graphicsChanged = m_pImpl->flagSet(OdDbObjectImpl::kGraphicsChanged);
  writeXDataForRegApps(filer);
  // One filer serves as both target and source, so it must be able to seek, and the data must
  // begin at its start.
  filer->seekTo(0, OdDbDwgFiler::kSeekFromStart);
  readXDataFromDwg(filer);
  m_pImpl->setFlags(OdDbObjectImpl::kGraphicsChanged, graphicsChanged);
}

void OdDbObjectImpl::writeXDataDxf(OdDbDxfFiler* filer) const {
  if (!m_pXData) return;
  OdUInt32 offset = 0;
  OdDbXDataEntry entry;
  while (m_pXData->nextEntry(offset, entry)) {
    filer->writeString(kAppNameCode, entry.applicationName());
    OdXDataIteratorPtr items = entry.newIterator(0);
    for (; !items->atEnd(); items->next()) {
      bool written = false;
      try {
        written = items->writeItemDxf(filer);
      } catch (const OdError& e) {
        // Just a bad group code is handled here, as an item that was not written; other errors go
        // on to the caller.
        if (e.code() != eInvalidGroupCode) throw;
      }
      if (!written) {
        hostServicesFor(m_pDatabase).warnCodeWithObjectPlain(eInvalidGroupCode, m_id);
        // The rest of this application is left out, but the loop goes on with the next one.
        break;
      }
    }
  }
}

void readXDataDxf(OdDbObjectImpl* impl, OdDbDxfFiler* filer, bool clearFirst) {
  // A block is made only when an application's items arrive below: most records carry none.
  if (clearFirst && impl->m_pXData) {
    // The block is kept for new data and freed at the end if none arrives. Its flag is reset
    // because DXF items are stored in the newer encoding.
    impl->m_pXData->clear();
    impl->m_pXData->m_preR21 = false;
  }
  const bool bagFiler = filer->kindOfFiler() == OdDbFiler::kBagFiler;
  // A bag filer is not searched: it must already stand at the extended data, or the object is
  // taken to have none.
  if (!filer->atNextObjectStart() && !bagFiler) {
    for (OdUInt32 skipped = 0; !filer->atXdataStart() && !filer->atNextObjectStart(); ++skipped) {
      if (skipped > kMaxSkippedGroups) throw OdError(eBadDwgFile);
      filer->nextGroupCode();
    }
  }
  if (!filer->atXdataStart()) {
    if (impl->m_pXData && impl->m_pXData->isEmpty()) impl->freeXData();
    return;
  }
  OdDbDatabase* database = filer->targetDatabase() ? filer->targetDatabase() : impl->m_pDatabase;
  OdDbHostAppServices& host = hostServicesFor(database);
  OdDbAuditInfo* audit = filerAuditInfo(filer);
  // The implementation does not know its public object while it is being read.
  const OdDbObject* object = nullptr;
  while (filer->atXdataStart()) {
    filer->nextGroupCode();
    const OdString name = filer->readString();
    OdBinaryData data;
    OdXDataIteratorPtr items = newXDataIterator(data, false, 0);
    for (OdUInt32 count = 0; !filer->atXdataStart() && !filer->atNextObjectStart(); ++count) {
      if (count > kMaxSkippedGroups) throw OdError(eBadDwgFile);
      // The code is only looked at: replaying the item lets readItemDxf meet the same group again.
      const int code = filer->nextGroupCode();
      filer->replayCurrentItem();
      // A code below 1000 is not extended data and ends it in a bag. As the item was replayed, it
      // is still there for the next reader.
      if (bagFiler && code < 1000) break;
      // An item that is not accepted is reported and left out; the application's other items are
      // kept.
      if (!items->readItemDxf(filer)) {
        if (audit) {
          audit->reportObjectError(object, host.formatCodeMessage(static_cast<OdResult>(541), code), message(host, 497),
                                   message(host, 516));
          audit->countFoundErrors(1);
          audit->countFixedErrors(1);
        } else {
          host.warnCodeWithObjectPlain(eInvalidGroupCode, impl->m_id);
        }
      }
    }
    if (!checkXDataSize(data.length(), filer, object)) continue;
    if (!impl->m_pXData) {
      impl->m_pXData = new OdDbXDataBlock();
      impl->m_pXData->m_preR21 = false;
    }
    OdDbXDataBlock& block = *impl->m_pXData;
    // Can be true when the block was not cleared first and holds entries in the older encoding.
    if (block.m_preR21) {
      // Items read here are in the newer encoding; bring the block to it first.
      block.convertFormat(false, database);
    }
    // Looked up by name, so data for an application already in the block replaces the old data: of
    // two groups with the same name the later one stays.
    block.replaceEntryAt(block.entryOffsetByName(name), name, OdDbObjectId(), data, database);
  }
  if (impl->m_pXData && impl->m_pXData->isEmpty()) impl->freeXData();
}

namespace {

constexpr double kTol = 1e-10;

bool near(double a, double b) { return std::fabs(a - b) <= kTol; }

// Tells transformXDataPoints which kinds of items a matrix affects; more than one flag can be set.
struct MatrixKind {
  bool scales = false;
  bool rotates = false;
  bool mirrors = false;
};

MatrixKind classify(const OdGeMatrix3d& m) {
  MatrixKind kind;
  // True only if all three diagonal terms are positive and differ from 1: a diagonal of 2, 2, 2
  // scales, one of 2, 2, 1 does not.
  kind.scales = true;
  for (int i = 0; i < 3; ++i) {
    if (!(m(i, i) > kTol && !near(m(i, i), 1.0))) kind.scales = false;
  }
  // Equal first two diagonal terms, opposite terms across them and a unit column make a turn about
  // Z. The identity passes too, so a plain move counts as turning; displacements then pass through
  // the matrix and come out unchanged.
  const bool turnAboutZ = near(m(0, 0), m(1, 1)) && near(m(0, 1) + m(1, 0), 0.0) && near(m(2, 0), 0.0) &&
                          near(m(2, 1), 0.0) && near(m(0, 0) * m(0, 0) + m(1, 0) * m(1, 0), 1.0);
  kind.rotates = !near(m(1, 0), 0.0) || !near(m(0, 1), 0.0) || turnAboutZ;
  // A negative determinant means that the matrix reverses handedness.
  kind.mirrors = m.determinantOf3x3() < -kTol;
  return kind;
}

}  // namespace

void transformXDataPoints(OdDbObject* entity, const OdGeMatrix3d& matrix) {
  // Without data the function returns before it asks for write access, so such an entity need not
  // be open for writing.
  OdDbObjectImpl* impl = entity->requireReadable();
  if (!impl->m_pXData) return;
  entity->requireWritable();
  const MatrixKind kind = classify(matrix);
  // One factor has to serve for distances, so under unequal scaling the largest axis decides.
  const double scale = matrix.largestAxisScale();
  OdDbXDataBlock& block = *impl->m_pXData;
  OdUInt32 offset = 0;
  OdDbXDataEntry entry;
  while (block.nextEntry(offset, entry)) {
    OdXDataIteratorPtr items = entry.newIterator(1);
    for (; !items->atEnd(); items->next()) {
      const int code = items->currentGroupCode();
      // A 1011 position follows the matrix in each case, a 1012 displacement when it scales,
      // mirrors or turns, and a 1013 direction when it mirrors or turns but not when it only
      // scales. A plain 1010 point is left alone.
      if (code == 1011 || (code == 1012 && (kind.scales || kind.mirrors || kind.rotates)) ||
          (code == 1013 && (kind.mirrors || kind.rotates))) {
        OdGePoint3d p = items->readPoint();
        if (code == 1011) {
          p.transformBy(matrix);
        } else {
          // Taken as a vector so that the translation stays out: under a move by (5, 0, 0), the
          // displacement (1, 0, 0) keeps its value.
          OdGeVector3d v = p.asVector();
          v.transformBy(matrix);
          p.set(v.x, v.y, v.z);
        }
        // Overwrites the item just read at the same place; the iterator moves on with next()
        // alone.
        items->writePoint(code, p);
      } else if ((code == 1041 || code == 1042) && (kind.scales || kind.mirrors)) {
        double value = items->readDouble() * scale;
        // A mirror turns the sign as well: a distance of 3 under a mirroring matrix with scale 2
        // becomes -6.
        if (kind.mirrors) value = -value;
        items->writeDouble(code, value);
      }
    }
  }
}

void OdDbObjectImpl::auditXData(OdDbAuditInfo* audit) {
  if (!audit || !m_pXData) return;
  const bool fixing = audit->fixErrors();
  OdDbHostAppServices& host = hostServicesFor(m_pDatabase);
  OdDbObjectPtr self;
  // Opened just to name the object in the reports, erased or not; it stays null for an object
  // without an id.
  if (!m_id.isNull()) m_id.openObject(self, OdDb::kForRead, true);
  int errors = 0;
  OdDbSymbolTablePtr table;
  if (m_pDatabase) {
    OdDbObjectPtr object;
    // Opened for write because a repair may add records. If the table does not open, the
    // application checks are skipped and the items are still checked.
    if (m_pDatabase->idOfRegAppTable().openObject(object, OdDb::kForWrite) == eOk)
      table = OdDbSymbolTablePtr::cast(object.get());
  }
  OdDbXDataBlock& block = *m_pXData;
  OdUInt32 offset = 0;
  OdUInt32 at = 0;
  OdDbXDataEntry entry;
  while (block.nextEntry(offset, entry)) {
    if (table) {
      const bool keyedById = !entry.m_appId.isNull();
      const OdDbObjectId appId = keyedById ? entry.m_appId : OdXDataLookups::regAppId(m_pDatabase, entry.m_appName);
      if (validApplication(appId, table.get()).isNull()) {
        const OdString name = applicationNameForReport(appId, entry.m_appName);
        reportFinding(audit, self, host.formatCodeMessage(static_cast<OdResult>(539), name), 497, 515, host);
        ++errors;
        if (fixing && !keyedById) {
          // Entries of resident objects keep their names as keys here: the data stays, under a
          // record of its name.
          restoreApplication(OdDbObjectId(), entry.m_appName, table.get());
        } else if (fixing) {
          const OdDbObjectId restored = restoreApplication(appId, name, table.get());
          // With the same id back the entry is right as it stands. Otherwise its data is copied
          // out first, because it lies in the very bytes replaceEntryAt changes.
          if (restored != appId) {
            OdBinaryData data;
            data.resize(entry.m_dataLength);
            if (entry.m_dataLength)
              std::memcpy(data.asArrayPtr(), block.m_bytes.getPtr() + entry.m_dataOffset, entry.m_dataLength);
            block.replaceEntryAt(at, name, restored, data, m_pDatabase);
            // A copy of the offset is used, so that the start of the entry stays known for a
            // removal below. The entry is read again because its items are walked next.
            OdUInt32 again = at;
            block.nextEntry(again, entry);
          }
        }
      }
    }
    bool invalid = false;
    int depth = 0;
    OdXDataIteratorPtr items = entry.newIterator(1);
    while (!invalid && !items->atEnd()) {
      int code = 0;
      int type = OdDxfCode::kUnknown;
      try {
        code = items->currentGroupCode();
        type = items->impl()->currentValueType();
        // Called for its exception, not its result: an item whose size cannot be told cannot be
        // stepped over, so the check of this application ends there.
        items->impl()->currentDataSize();
      } catch (const OdError&) {
        reportFinding(audit, self, host.formatCodeMessage(static_cast<OdResult>(541), code), 497, 516, host);
        ++errors;
        invalid = true;
        break;
      }
      if (code == kControlCode) {
        // An opening brace adds one and any other control string takes one off. A closing brace
        // without a partner gives -1 and ends the walk at once.
        depth += items->readString().codeUnitAt(0) == OD_T('{') ? 1 : -1;
        if (depth < 0) invalid = true;
      } else if (type == OdDxfCode::kDouble || type == OdDxfCode::kAngle) {
        const double value = items->readDouble();
        // Errors are counted whether or not repairs are on; the value is changed just when they
        // are.
        if (std::fabs(value) >= 1e100) {
          reportSetToZero(audit, self, host.formatCodeMessage(static_cast<OdResult>(544), code, value), host);
          ++errors;
          if (fixing) items->writeDouble(code, 0.0);
        }
      } else if (type == OdDxfCode::kPoint) {
        OdGePoint3d p = items->readPoint();
        if (std::fabs(p.x) >= 1e100 || std::fabs(p.y) >= 1e100 || std::fabs(p.z) >= 1e100) {
          reportSetToZero(audit, self, host.formatCodeMessage(static_cast<OdResult>(543), code, p.x, p.y, p.z), host);
          ++errors;
          if (fixing) {
            // Coordinates are judged one by one: (1e200, 5, 0) becomes (0, 5, 0).
            if (std::fabs(p.x) >= 1e100) p.x = 0.0;
            if (std::fabs(p.y) >= 1e100) p.y = 0.0;
            if (std::fabs(p.z) >= 1e100) p.z = 0.0;
            items->writePoint(code, p);
          }
        }
      } else if ((code == kLayerCode || code == kHandleCode) && m_pDatabase) {
        const OdObjectHandle handle = items->readHandle();
        // A null handle refers to nothing and is accepted.
        if (!handle.isNull()) {
          OdDbObjectPtr target;
          const OdDbObjectId id = OdXDataLookups::idOfHandle(m_pDatabase, handle, false);
          if (id.isNull() || id.openObject(target, OdDb::kForRead, true) != eOk) {
            reportFinding(audit, self, host.formatCodeMessage(static_cast<OdResult>(540), handleToText(handle)), 497,
                          513, host);
            ++errors;
            // The item stays in place with a null handle, which the test above accepts in a later
            // audit.
            if (fixing) items->impl()->writeHandleValue(code, OdObjectHandle());
          }
        }
      }
      items->next();
    }
    bool remove = false;
    // Not zero for a brace left open as well as for one closed too often: the strings { { } end
    // with a depth of 1.
    if (depth != 0) {
      reportFinding(audit, self, message(host, 545), 497, 516, host);
      ++errors;
      remove = fixing;
    } else if (invalid) {
      // With the depth at zero, the bad item was already reported and counted where it was caught,
      // so here the entry is just marked for removal.
      remove = fixing;
    }
    if (remove) {
      // A size of zero takes the entry out, and what followed it moves up to its place. The walk
      // therefore goes on from the same offset instead of the old end.
      block.resizeEntryAt(at, 0);
      offset = at;
    }
    at = offset;
  }
  // The block reference above is dead after this, so it comes after the last use of the entries.
  if (block.isEmpty()) freeXData();
  audit->countFoundErrors(errors);
  if (fixing) audit->countFixedErrors(errors);
}
