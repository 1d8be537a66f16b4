// The linetype table: the two fixed records outside the items, their indices in old files, the
// iterator that visits them first, and the audit that puts every fixed record back in its place.
#include "database/tables/OdDbLinetypeTable.h"

#include <memory>

#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/tables/OdDbLinetypeTableImpl.h"
#include "database/tables/OdDbLinetypeTableIterator.h"
#include "database/tables/OdDbLinetypeTableIteratorImpl.h"
#include "database/tables/OdDbLinetypeTableRecord.h"
#include "database/tables/OdDbSymbolTableRecordImpl.h"
#include "database/tables/OdError_DuplicateRecordName.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

ODDB_DEFINE_MEMBERS(OdDbLinetypeTable, OdDbLinetypeTableImpl, OdDbSymbolTable, OdDbSymbolTable)

ODRX_DEFINE_MEMBERS(OdDbLinetypeTableIterator, OdDbSymbolTableIterator, OD_T("OdDbLinetypeTableIterator"),
                    nullConstructor, 0, 0, 0, OD_T(""), OD_T(""), 0)

namespace {

using LinetypeTableImpl = OdDbLinetypeTableImpl;

const OdChar* const kByBlock = OD_T("ByBlock");
const OdChar* const kByLayer = OD_T("ByLayer");
const OdChar* const kContinuous = OD_T("Continuous");

LinetypeTableImpl* readLinetypeTableImpl(const OdDbLinetypeTable* table) {
  return static_cast<LinetypeTableImpl*>(table->requireReadable());
}

bool isNamed(const OdString& name, const OdChar* fixed) { return lessnocase::equal(name, OdString(fixed)); }

class LinetypeTableIteratorObject : public OdDbLinetypeTableIterator {
 public:
  explicit LinetypeTableIteratorObject(OdDbSymbolTableIteratorImpl* impl) : OdDbLinetypeTableIterator(impl) {}
};

}  // namespace

OdDbLinetypeTableIterator::OdDbLinetypeTableIterator(OdDbSymbolTableIteratorImpl* impl)
    : OdDbSymbolTableIterator(impl) {}

OdSmartPtr<OdDbLinetypeTableIterator> odDbNewLinetypeTableIterator(OdDbLinetypeTableIteratorImpl* impl) {
  std::unique_ptr<OdDbLinetypeTableIteratorImpl> owned(impl);
  OdSmartPtr<OdDbLinetypeTableIterator> iterator =
      OdRxObjectImpl<LinetypeTableIteratorObject, OdDbLinetypeTableIterator>::createObject(owned.get());
  (void)owned.release();
  return iterator;
}

// ---------------------------------------------------------------------------------------------
// Iterator.

OdDbObjectId OdDbLinetypeTableIteratorImpl::firstFixedId() const { return m_tableImpl->m_byBlockId; }
OdDbObjectId OdDbLinetypeTableIteratorImpl::secondFixedId() const { return m_tableImpl->m_byLayerId; }

bool OdDbLinetypeTableIteratorImpl::seekToId(const OdDbObjectId& id) {
  if (!id.isNull() && id == m_tableImpl->m_byLayerId) {
    m_state = kAtByLayer;
    return true;
  }
  if (!id.isNull() && id == m_tableImpl->m_byBlockId) {
    m_state = kAtByBlock;
    return true;
  }
  m_state = kInItems;
  return seekItem(id);
}

// ---------------------------------------------------------------------------------------------
// Implementation.

OdDbLinetypeTableImpl::OdDbLinetypeTableImpl() = default;
OdDbLinetypeTableImpl::~OdDbLinetypeTableImpl() = default;

OdDbLinetypeTableImpl* OdDbLinetypeTableImpl::getImpl(const OdDbLinetypeTable* table) {
  return static_cast<OdDbLinetypeTableImpl*>(OdDbObjectImpl::getImpl(table));
}

OdDbObjectId OdDbLinetypeTableImpl::idAtIndex(OdUInt16 index) const {
  if (index == OdDbLinetypeTable::kByLayerIndex) return m_byLayerId;
  if (index == OdDbLinetypeTable::kByBlockIndex) return m_byBlockId;
  return OdDbSymbolTableImpl::idAtIndex(index);
}

OdInt16 OdDbLinetypeTableImpl::indexOfId(const OdDbObjectId& id) const {
  if (id.isNull() || id == m_byLayerId) return static_cast<OdInt16>(OdDbLinetypeTable::kByLayerIndex);
  if (id == m_byBlockId) return static_cast<OdInt16>(OdDbLinetypeTable::kByBlockIndex);
  return OdDbSymbolTableImpl::indexOfId(id);
}

OdString OdDbLinetypeTableImpl::nameAtIndex(OdUInt16 index) const {
  if (index == OdDbLinetypeTable::kByLayerIndex) return OdString(kByLayer);
  if (index == OdDbLinetypeTable::kByBlockIndex) return OdString(kByBlock);
  return OdDbSymbolTableImpl::nameAtIndex(index);
}

OdInt16 OdDbLinetypeTableImpl::indexOfName(const OdString& name) {
  if (isNamed(name, kByLayer)) return static_cast<OdInt16>(OdDbLinetypeTable::kByLayerIndex);
  if (isNamed(name, kByBlock)) return static_cast<OdInt16>(OdDbLinetypeTable::kByBlockIndex);
  return OdDbSymbolTableImpl::indexOfName(name);
}

bool OdDbLinetypeTableImpl::acceptsRecordClass(const OdRxClass* recordClass) const {
  const OdRxClass* linetypeClass = OdDbLinetypeTableRecord::desc();
  for (const OdRxClass* c = recordClass; c && linetypeClass; c = c->parentClass())
    if (c == linetypeClass) return true;
  return false;
}

OdString OdDbLinetypeTableImpl::tableDxfName() const { return OdString(OD_T("LTYPE")); }

void OdDbLinetypeTableImpl::auditImpl(OdDbAuditInfo* auditInfo) {
  OdDbSymbolTableImpl::auditImpl(auditInfo);
  if (!auditInfo) return;
  OdDbObjectPtr object = m_id.fetchObject(OdDb::kForRead);
  OdDbLinetypeTablePtr table = OdDbLinetypeTable::tryCast(object.heldObject());
  if (table.isNull()) return;
  OdDbHostAppServices& host = hostServicesFor(m_pDatabase);
  const bool fix = auditInfo->fixErrors();
  int errors = 0;
  OdDbObjectId candidate[2];  // ByBlock, ByLayer found in the ordinary list
  const OdChar* const names[2] = {kByBlock, kByLayer};
  OdDbObjectId* fields[2] = {&m_byBlockId, &m_byLayerId};
  const int invalidName[2] = {468, 470};
  const int inOrdinaryList[2] = {469, 471};

  const bool missing[2] = {m_byBlockId.isNull(), m_byLayerId.isNull()};
  for (int which = 0; which < 2; ++which) {
    OdDbObjectId& field = *fields[which];
    if (field.isNull()) continue;
    OdDbObjectPtr recordObject = field.fetchObjectOrThrow(OdDb::kForRead);
    OdDbLinetypeTableRecordPtr record = OdDbLinetypeTableRecord::tryCast(recordObject.heldObject());
    if (record.isNull())
      throw OdError_NotThatKindOfClass(recordObject->classDescriptor(), OdDbLinetypeTableRecord::desc());
    const OdString name = record->recordName();
    if (isNamed(name, names[which])) continue;
    ++errors;
    auditInfo->reportObjectError(table.heldObject(),
                                 host.formatCodeMessage(static_cast<OdResult>(invalidName[which]), name),
                                 OdString(names[which]), OdString(names[which]));
    const OdDbObjectId listed = idOfName(OdString(names[which]));
    if (!listed.isNull()) {
      candidate[which] = listed;
      ++errors;
      auditInfo->reportObjectError(
          table.heldObject(), host.formatCodeMessage(static_cast<OdResult>(inOrdinaryList[which])),
          host.formatCodeMessage(static_cast<OdResult>(497)), host.formatCodeMessage(static_cast<OdResult>(516)));
    }
    if (!fix) continue;
    const int other = 1 - which;
    const OdDbObjectId recordId = field;
    field = OdDbObjectId();
    if (isNamed(name, names[other])) {
      if (candidate[other].isNull()) candidate[other] = recordId;
    } else if (idOfName(name).isNull()) {
      table->upgradeToWrite();
      record->upgradeToWrite();
      table->addRecord(record.heldObject());
    }
  }

  // A missing record is a fault of its own, unless the other field held it under its name (told
  // above); it is taken from the ordinary list, else made, when fixing.
  for (int which = 0; which < 2; ++which) {
    if (!missing[which] || !candidate[which].isNull()) continue;
    ++errors;
    const OdDbObjectId listed = idOfName(OdString(names[which]));
    if (!listed.isNull()) {
      candidate[which] = listed;
      auditInfo->reportObjectError(
          table.heldObject(), host.formatCodeMessage(static_cast<OdResult>(inOrdinaryList[which])),
          host.formatCodeMessage(static_cast<OdResult>(497)), host.formatCodeMessage(static_cast<OdResult>(516)));
    } else {
      auditInfo->reportObjectError(
          table.heldObject(), host.formatCodeMessage(static_cast<OdResult>(459), OdString(names[which])),
          host.formatCodeMessage(static_cast<OdResult>(497)), host.formatCodeMessage(static_cast<OdResult>(515)));
    }
  }

  if (fix) {
    for (int which = 0; which < 2; ++which) {
      OdDbObjectId& field = *fields[which];
      if (!field.isNull()) continue;
      table->upgradeToWrite();
      if (!candidate[which].isNull()) {
        field = candidate[which];
      } else {
        OdDbLinetypeTableRecordPtr record = OdDbLinetypeTableRecord::newInstance();
        OdDbSymbolTableRecordImpl::getImpl(record.heldObject())->storeName(OdString(names[which]));
        table->addRecord(record.heldObject());
      }
      if (m_pDatabase) {
        OdDbDatabaseImpl* dbImpl = m_pDatabase->impl();
        (which == 0 ? dbImpl->m_byBlockLinetypeId : dbImpl->m_byLayerLinetypeId) = field;
      }
    }
    for (const OdDbObjectId& listed : candidate) {
      if (listed.isNull()) continue;
      OdUInt32 item = 0;
      if (!findItemOfId(listed, item)) continue;
      clearItem(item);
    }
  }

  const OdDbObjectId continuousId = idOfName(OdString(kContinuous));
  if (continuousId.isNull()) {
    ++errors;
    auditInfo->reportObjectError(
        table.heldObject(), host.formatCodeMessage(static_cast<OdResult>(459), OdString(kContinuous)),
        host.formatCodeMessage(static_cast<OdResult>(497)), host.formatCodeMessage(static_cast<OdResult>(515)));
    if (fix) {
      table->upgradeToWrite();
      OdDbLinetypeTableRecordPtr record = OdDbLinetypeTableRecord::newInstance();
      OdDbSymbolTableRecordImpl::getImpl(record.heldObject())->storeName(OdString(kContinuous));
      table->addRecord(record.heldObject());
    }
  } else if (m_items.empty() || m_items[0].id != continuousId) {
    ++errors;
    int index = 0;
    for (std::size_t i = 0; i < m_items.size(); ++i)
      if (m_items[i].id == continuousId) index = static_cast<int>(i);
    auditInfo->reportObjectError(table.heldObject(), host.formatCodeMessage(static_cast<OdResult>(460), index),
                                 host.formatCodeMessage(static_cast<OdResult>(487), 0),
                                 host.formatCodeMessage(static_cast<OdResult>(503), 0));
    if (fix) {
      table->upgradeToWrite();
      moveRecordToFront(continuousId);
    }
  }
  auditInfo->countFoundErrors(errors);
  if (fix) auditInfo->countFixedErrors(errors);
}

// ---------------------------------------------------------------------------------------------
// Table.

OdDbLinetypeTablePtr OdDbLinetypeTable::newInstance() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbLinetypeTablePtr(allocatePairedObject(), kOdAdopt);
}

OdDbLinetypeTablePtr OdDbLinetypeTable::tryCast(const OdRxObject* object) {
  if (!object || !desc()) return OdDbLinetypeTablePtr();
  return OdDbLinetypeTablePtr::cast(object);
}

const OdDbObjectId& OdDbLinetypeTable::byLayerIdRef() const { return readLinetypeTableImpl(this)->m_byLayerId; }
const OdDbObjectId& OdDbLinetypeTable::byBlockIdRef() const { return readLinetypeTableImpl(this)->m_byBlockId; }

OdDbObjectId OdDbLinetypeTable::lookupId(const OdString& name, bool includeErased) const {
  LinetypeTableImpl* impl = readLinetypeTableImpl(this);
  if (isNamed(name, kByBlock)) return impl->m_byBlockId;
  if (isNamed(name, kByLayer)) return impl->m_byLayerId;
  return OdDbSymbolTable::lookupId(name, includeErased);
}

OdDbSymbolTableRecordPtr OdDbLinetypeTable::openRecord(const OdString& name, OdDb::OpenMode mode,
                                                       bool openErased) const {
  LinetypeTableImpl* impl = readLinetypeTableImpl(this);
  const OdDbObjectId* fixed = nullptr;
  if (isNamed(name, kByBlock))
    fixed = &impl->m_byBlockId;
  else if (isNamed(name, kByLayer))
    fixed = &impl->m_byLayerId;
  if (!fixed) return OdDbSymbolTable::openRecord(name, mode, openErased);
  if (fixed->isNull()) return OdDbSymbolTableRecordPtr();
  OdDbObjectPtr object = fixed->fetchObject(mode, openErased);
  return OdDbSymbolTableRecord::castOrThrow(object.heldObject());
}

bool OdDbLinetypeTable::containsId(const OdDbObjectId& id) const {
  LinetypeTableImpl* impl = readLinetypeTableImpl(this);
  if (id.isNull()) return false;
  if (id == impl->m_byBlockId || id == impl->m_byLayerId) return true;
  return OdDbSymbolTable::containsId(id);
}

bool OdDbLinetypeTable::containsName(const OdString& name) const {
  readLinetypeTableImpl(this);
  if (isNamed(name, kByBlock) || isNamed(name, kByLayer)) return true;
  return OdDbSymbolTable::containsName(name);
}

OdDbSymbolTableIteratorPtr OdDbLinetypeTable::makeIterator(bool atBeginning, bool skipErased) const {
  LinetypeTableImpl* impl = readLinetypeTableImpl(this);
  OdDbLinetypeTableIteratorPtr iterator = odDbNewLinetypeTableIterator(new OdDbLinetypeTableIteratorImpl(impl));
  iterator->impl()->attachTable(const_cast<OdDbLinetypeTable*>(this), &impl->items());
  iterator->restart(atBeginning, skipErased);
  return iterator;
}

OdDbObjectId OdDbLinetypeTable::addRecord(OdDbSymbolTableRecord* record) {
  if (!record) throw OdError(eInvalidInput);
  if (OdDbLinetypeTableRecord::tryCast(record).isNull())
    throw OdError_NotThatKindOfClass(record->classDescriptor(), OdDbLinetypeTableRecord::desc());
  LinetypeTableImpl* impl = readLinetypeTableImpl(this);
  const OdString name = OdDbSymbolTableRecordImpl::getImpl(record)->nameValue();
  OdDbObjectId* field = nullptr;
  bool byBlock = false;
  if (isNamed(name, kByBlock)) {
    field = &impl->m_byBlockId;
    byBlock = true;
  } else if (isNamed(name, kByLayer)) {
    field = &impl->m_byLayerId;
  }
  if (!field) return OdDbSymbolTable::addRecord(record);

  OdDbDatabase* db = impl->m_pDatabase;
  if (!db) throw OdError(eNoDatabase);
  requireWritable();
  if (!field->isNull() && !field->isErasedOrMissing()) throw OdError_DuplicateRecordName(*field);
  OdDbObjectId id = OdDbObjectImpl::getImpl(record)->m_id;
  if (id.isNull())
    id = db->addObjectToDatabase(record, impl->m_id);
  else
    record->assignOwnerId(impl->m_id);
  *field = id;
  (byBlock ? db->impl()->m_byBlockLinetypeId : db->impl()->m_byLayerLinetypeId) = id;
  return id;
}

// ---------------------------------------------------------------------------------------------
// Filing.

void OdDbLinetypeTable::writeDwgFields(OdDbDwgFiler* filer) const {
  LinetypeTableImpl* impl = readLinetypeTableImpl(this);
  OdDbSymbolTable::writeDwgFields(filer);
  filer->writeHardOwnerRef(impl->m_byBlockId);
  filer->writeHardOwnerRef(impl->m_byLayerId);
}

OdResult OdDbLinetypeTable::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  const OdResult status = OdDbSymbolTable::readDwgFields(filer);
  if (status != eOk) return status;
  LinetypeTableImpl* impl = LinetypeTableImpl::getImpl(this);
  impl->m_byBlockId = filer->readHardOwnerRef();
  impl->m_byLayerId = filer->readHardOwnerRef();
  return eOk;
}

void OdDbLinetypeTable::writeDxf(OdDbDxfFiler* filer) const {
  requireReadable();
  OdDbObject::writeDxf(filer);
  if (filer->kindOfFiler() != OdDbFiler::kFileFiler) return;
  const bool oldFile = filer->fileVersion() <= OdDb::kDwgVersionR12;
  for (OdDbSymbolTableIteratorPtr it = makeIterator(true, true); !it->isDone(); it->advance()) {
    if (it->currentId().isNull()) continue;
    OdDbSymbolTableRecordPtr record = it->openCurrent(OdDb::kForRead, false);
    if (record.isNull()) continue;
    if (oldFile) {
      const OdString name = record->recordName();
      if (isNamed(name, kByBlock) || isNamed(name, kByLayer)) continue;
    }
    record->writeDxf(filer);
  }
  filer->writeString(0, OdString(OD_T("ENDTAB")));
}

OdDbObjectId recreateMissingLinetype(OdDbAuditInfo* auditInfo, OdDbHostAppServices* host, bool fix,
                                     OdDbLinetypeTable* table, const OdString& name, const OdString& description) {
  if (auditInfo) {
    OdDbHostAppServices& messages = host ? *host : hostServicesFor(table ? table->residentDatabase() : nullptr);
    auditInfo->countFoundErrors(1);
    auditInfo->reportObjectError(table, messages.formatCodeMessage(eMsgLineTypeLsMissing, name),
                                 messages.formatCodeMessage(eMsgInvalid), messages.formatCodeMessage(eMsgCreated));
    if (fix) auditInfo->countFixedErrors(1);
  }
  if (!fix || !table) return OdDbObjectId();
  OdDbLinetypeTableRecordPtr record = OdDbLinetypeTableRecord::newInstance();
  record->setRecordName(name);
  record->setDescription(description);
  return table->addRecord(record.get());
}
