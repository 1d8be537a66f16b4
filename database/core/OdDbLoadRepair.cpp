#include "database/core/OdDbLoadRepair.h"

#include <unordered_map>
#include <unordered_set>

#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableImpl.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/core/OdDbRepairReport.h"
#include "database/core/OdDbRequiredRecords.h"
#include "database/filers/OdDbIdRefFiler.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/object/OdObjectHandle.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryImpl.h"
#include "database/tables/OdDbLayerTable.h"
#include "database/tables/OdDbLayerTableImpl.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbLayerTableRecordImpl.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "database/tables/OdDbSymbolTableRecordImpl.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"

const OdDbRepairKind kRecordLeftOutUnread{
    "1 record that could not be read is left out: ", " records that could not be read are left out, the first ",
    OdDbRepairKind::Detail::kAfterColon, 60};
const OdDbRepairKind kEntityLeftOutOfItsOwner{"1 entity that its owner may not hold is left out: ",
                                              " entities that their owners may not hold are left out, the first ",
                                              OdDbRepairKind::Detail::kInParentheses, 61};
const OdDbRepairKind kValueRepaired{"1 record holds a value it may not take, which is repaired: ",
                                    " records hold values they may not take, which are repaired, the first ",
                                    OdDbRepairKind::Detail::kAfterColon, 62};
const OdDbRepairKind kReferenceRepaired{
    "1 record whose reference leads to no record it may name is repaired: ",
    " records whose references lead to no record they may name are repaired, the first ",
    OdDbRepairKind::Detail::kAfterColon, 63};
const OdDbRepairKind kSharedHandle{"1 record shares its handle with another and is given one of its own: ",
                                   " records share their handle with another and are given one of their own, the "
                                   "first ",
                                   OdDbRepairKind::Detail::kInParentheses, 30};
const OdDbRepairKind kTableRecordLeftOutForItsName{
    "1 table record whose name is empty or another's is left out: ",
    " table records whose names are empty or others' are left out, the first ", OdDbRepairKind::Detail::kAfterColon,
    65};
const OdDbRepairKind kTableRecordRenamed{"1 table record whose name is empty or another's is renamed: ",
                                         " table records whose names are empty or others' are renamed, the first ",
                                         OdDbRepairKind::Detail::kInParentheses, 66};

namespace {

// The record's name in a repair: its DXF name, a table record's with its name.
OdString recordNameOf(const OdDbObject* object) {
  const OdRxClass* cls = object->classDescriptor();
  OdString record = cls ? cls->dxfName() : OdString();
  if (record.isEmpty()) record = cls ? cls->className() : OdString(OD_T("record"));
  if (cls && cls->isDerivedFromClass(OdDbSymbolTableRecord::desc())) {
    const OdString name =
        OdDbSymbolTableRecordImpl::getImpl(static_cast<const OdDbSymbolTableRecord*>(object))->nameValue();
    if (!name.isEmpty()) record += OD_T(" \"") + name + OD_T("\"");
  }
  return record;
}

OdString handleOf(const OdDbObject* object) {
  const OdDbObjectId& id = OdDbObjectImpl::getImpl(object)->m_id;
  return id.isNull() ? OdString() : handleToText(id.handleValue());
}

}  // namespace

void odDbNoteObjectRepair(OdDbDatabase* database, const OdDbObject* object, const OdDbRepairKind& kind,
                          const OdString& detail) {
  if (!object) return;
  if (!database) database = OdDbObjectImpl::getImpl(object)->m_pDatabase;
  odDbNoteRepair(database, kind, OdDbRepair{recordNameOf(object), handleOf(object), detail});
}

OdString odDbRecordDescription(const OdDbObject* object) {
  if (!object) return OdString(OD_T("no record"));
  const OdString handle = handleOf(object);
  return handle.isEmpty() ? recordNameOf(object) : recordNameOf(object) + OD_T(" (handle ") + handle + OD_T(")");
}

void odDbNoteSharedHandle(OdDbDatabase* database, const OdString& kind, OdObjectHandle carried,
                          const OdString& keeperKind, OdObjectHandle given) {
  const OdString detail = OdString(OD_T("with the ")) + keeperKind + OD_T(", given handle ") + handleToText(given);
  odDbNoteRepair(database, kSharedHandle, OdDbRepair{kind, handleToText(carried), detail});
}

OdString odDbRepairDetail(const OdString& found, const OdString& done) {
  if (done.isEmpty() || found.isEmpty()) return found.isEmpty() ? done : found;
  OdString text = done;
  if (text.codeUnitAt(0) >= u'A' && text.codeUnitAt(0) <= u'Z') text.setCharAt(0, OdChar(text.codeUnitAt(0) + 32));
  return found + OD_T(", ") + text;
}

namespace {

// Hands the findings of one repair step to the load's audit, and notes each in the repair report.
class NotingAudit : public OdDbAuditInfo {
 public:
  NotingAudit(OdDbDatabase* database, OdDbAuditInfo* audit, const OdDbRepairKind& kind)
      : OdDbAuditInfo(audit->fixErrors()), m_database(database), m_audit(audit), m_kind(kind) {}
  void reportObjectError(const OdDbObject* object, const OdString& valueText, const OdString& validationText,
                         const OdString& defaultText) override {
    odDbNoteObjectRepair(m_database, object, m_kind, odDbRepairDetail(valueText, defaultText));
    m_audit->reportObjectError(object, valueText, validationText, defaultText);
  }

 private:
  OdDbDatabase* m_database;
  OdDbAuditInfo* m_audit;
  const OdDbRepairKind& m_kind;
};

}  // namespace

OdDbLoadNotices::OdDbLoadNotices(OdDbDatabase* database) : OdDbAuditInfo(true), m_database(database) {}

void OdDbLoadNotices::reportNamedError(const OdString& name, const OdString& valueText, const OdString& validationText,
                                       const OdString& defaultText) {
  ++m_count;
  OdString text = valueText;
  for (const OdString* part : {&validationText, &defaultText}) {
    if (part->isEmpty()) continue;
    if (!text.isEmpty()) text += OD_T(", ");
    text += *part;
  }
  hostServicesFor(m_database).warnText(name, text);
}

OdDbLoadRepair::OdDbLoadRepair(OdDbDatabase* database, OdDbAuditInfo* auditInfo)
    : m_database(database), m_notices(database), m_audit(auditInfo ? auditInfo : &m_notices) {}

void OdDbLoadRepair::report(const OdDbObject* object, const OdString& value, const OdString& validation,
                            const OdString& fix) {
  m_audit->reportObjectError(object, value, validation, fix);
  m_audit->countFoundErrors(1);
  m_audit->countFixedErrors(1);
}

void OdDbLoadRepair::completeTableRecords() { odDbEnsureRequiredTableRecords(m_database, m_audit, true); }

namespace {

// Notes who owns the ids it is looking for: the object filed into it when it writes an owner
// reference to one of them.
class OwnerFinder : public OdIdFiler {
 public:
  OwnerFinder(OdDbDatabase* database, std::unordered_map<OdDbIdStub*, OdDbObjectId>& wanted)
      : m_database(database), m_wanted(wanted) {}
  OdDbDatabase* targetDatabase() const override { return m_database; }
  OdDb::DwgVersion fileVersion(OdInt32* maintenanceVersion) const override {
    if (maintenanceVersion) *maintenanceVersion = OdDb::kDwgMaintenanceCurrent;
    return OdDb::kDwgVersionCurrent;
  }
  void noteReference(const OdDbObjectId& id, OdDb::ReferenceType kind) override {
    if (kind != OdDb::kHardOwnerRef && kind != OdDb::kSoftOwnerRef) return;
    auto it = m_wanted.find(id.stub());
    if (it != m_wanted.end() && it->second.isNull() && id != m_current) it->second = m_current;
  }
  OdDbObjectId m_current;

 private:
  OdDbDatabase* m_database;
  std::unordered_map<OdDbIdStub*, OdDbObjectId>& m_wanted;
};

}  // namespace

void OdDbLoadRepair::assignOwners(const std::vector<OdDbObjectId>& ownerless,
                                  const std::vector<OdDbObjectId>& candidates) {
  if (ownerless.empty()) return;
  std::unordered_map<OdDbIdStub*, OdDbObjectId> owners;
  for (const OdDbObjectId& id : ownerless)
    if (id.stub()) owners.emplace(id.stub(), OdDbObjectId());
  OdStaticRxObject<OwnerFinder> finder(m_database, owners);
  std::size_t left = owners.size();
  for (const OdDbObjectId& id : candidates) {
    if (left == 0) break;
    OdDbObjectPtr object = id.fetchObject(OdDb::kForRead);
    if (object.isNull()) continue;
    finder.m_current = id;
    try {
      object->writeDwgFields(&finder);
    } catch (const OdError&) {
      continue;  // what the object filed before the failure was seen
    }
    left = 0;
    for (const auto& [stub, owner] : owners) left += owner.isNull() ? 1 : 0;
  }
  OdDbHostAppServices& host = hostServicesFor(m_database);
  for (const OdDbObjectId& id : ownerless) {
    auto it = owners.find(id.stub());
    if (it == owners.end() || it->second.isNull()) continue;
    OdDbObjectPtr object = id.fetchObject(OdDb::kForWrite);
    OdDbObjectPtr owner = it->second.fetchObject(OdDb::kForRead);
    if (object.isNull() || !object->recordedOwnerId().isNull()) continue;
    report(object.get(), host.formatCodeMessage(eMsgOwnerIdLs, describeObjectId(OdDbObjectId())),
           host.formatCodeMessage(eMsgInvalid), host.formatCodeMessage(eMsgSetToLs, describeObject(owner.get())));
    object->assignOwnerId(it->second);
  }
}

void OdDbLoadRepair::completeAfterLoad() {
  odDbEnsureRequiredRecords(m_database, m_audit, true);
  layerZeroFirst();
  blockMarkers();
  currentRecords();
  danglingDictionaryEntries();
  danglingLayerPlotStyles();
}

void OdDbLoadRepair::layerZeroFirst() {
  OdDbObjectPtr object = m_database->idOfLayerTable().fetchObject(OdDb::kForRead);
  OdSmartPtr<OdDbLayerTable> table = OdSmartPtr<OdDbLayerTable>::cast(object);
  if (table.isNull()) return;
  OdDbLayerTableImpl* impl = OdDbLayerTableImpl::getImpl(table.get());
  const int errors = impl->checkLayerZero(table.get(), m_audit, true);
  m_audit->countFoundErrors(errors);
  m_audit->countFixedErrors(errors);
  if (errors && m_database->impl()->m_layerZeroId.isNull())
    m_database->impl()->m_layerZeroId = table->lookupId(OdString(OD_T("0")));
}

void OdDbLoadRepair::blockMarkers() {
  OdDbObjectPtr object = m_database->idOfBlockTable().fetchObject(OdDb::kForRead);
  OdSmartPtr<OdDbSymbolTable> table = OdDbSymbolTable::tryCast(object.get());
  if (table.isNull()) return;
  OdDbAuditInfo* reports = m_database->loadedFileVersion() > OdDb::kDwgVersionR12 ? m_audit : nullptr;
  for (OdDbSymbolTableIteratorPtr it = table->makeIterator(); !it->isDone(); it->advance()) {
    OdDbSymbolTableRecordPtr record = it->openCurrent();
    OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::tryCast(record.get());
    if (block.isNull()) continue;
    OdDbBlockTableRecordImpl* impl = OdDbBlockTableRecordImpl::getImpl(block.get());
    const int made = impl->makeMissingMarkers(reports);
    if (made && reports) {
      reports->countFoundErrors(made);
      reports->countFixedErrors(made);
    }
  }
}

void OdDbLoadRepair::currentRecords() {
  OdDbDatabaseImpl* impl = m_database->impl();
  OdDbHostAppServices& host = hostServicesFor(m_database);
  OdDbObjectId mlineStandard;
  {
    OdDbDictionaryPtr styles =
        OdDbDictionaryPtr::cast(m_database->idOfMlineStyleDictionary(false).fetchObject(OdDb::kForRead));
    if (!styles.isNull()) mlineStandard = styles->entryId(OdString(OD_T("Standard")));
  }
  // The header's current layer, linetype and multiline style, when the file gives none that can be
  // had, are the standard records; the current text and dimension styles are settled by the
  // required records.
  struct Current {
    const OdChar* name;
    OdDbObjectId& value;
    OdDbObjectId standard;
    const OdChar* standardName;
  } currents[] = {
      {OD_T("CLAYER"), impl->header().CLAYER, impl->m_layerZeroId, OD_T("0")},
      {OD_T("CELTYPE"), impl->header().CELTYPE, impl->m_byLayerLinetypeId, OD_T("ByLayer")},
      {OD_T("CMLSTYLE"), impl->header().CMLSTYLE, mlineStandard, OD_T("Standard")},
  };
  for (Current& c : currents) {
    if ((!c.value.isNull() && !c.value.isErasedOrMissing()) || c.standard.isNull() || c.standard.isErasedOrMissing())
      continue;
    // One that names a record the file does not hold is repaired; one the file leaves out is only
    // completed.
    if (!c.value.isNull())
      odDbNoteRepair(m_database, kReferenceRepaired,
                     OdDbRepair{OdString(OD_T("header variable $")) + c.name, OdString(),
                                odDbRepairDetail(describeObjectId(c.value),
                                                 OdString(OD_T("set to \"")) + c.standardName + OD_T("\""))});
    m_audit->reportNamedError(host.formatCodeMessage(eMsgDatabaseHeader),
                              host.formatCodeMessage(eMsgSystemVariableLs, OdString(c.name)),
                              host.formatCodeMessage(eMsgInvalid), OdString(c.standardName));
    m_audit->countFoundErrors(1);
    m_audit->countFixedErrors(1);
    c.value = c.standard;  // stored as it stands: no notice to reactors, no undo
  }
}

void OdDbLoadRepair::danglingDictionaryEntries() {
  // The dictionaries under the named objects dictionary, each once, to a bounded depth.
  std::vector<std::pair<OdDbObjectId, int>> queue{{m_database->idOfNamedObjectsDictionary(), 0}};
  std::unordered_set<OdDbIdStub*> seen;
  constexpr int kDepthBound = 64;
  while (!queue.empty()) {
    const auto [id, depth] = queue.back();
    queue.pop_back();
    if (!id.stub() || !seen.insert(id.stub()).second) continue;
    OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(id.fetchObject(OdDb::kForRead));
    if (dictionary.isNull()) continue;
    OdDbDictionaryImpl* impl = OdDbDictionaryImpl::getImpl(dictionary.get());
    OdDbAuditInfo silent(false);
    if (impl->checkEntryObjects(dictionary.get(), &silent, false) > 0) {
      dictionary->upgradeToWrite();
      dictionary->requireWritable();
      NotingAudit noting(m_database, m_audit, kReferenceRepaired);
      const int errors = impl->checkEntryObjects(dictionary.get(), &noting, true);
      m_audit->countFoundErrors(errors);
      m_audit->countFixedErrors(errors);
    }
    if (depth >= kDepthBound) continue;
    for (OdDbDictionaryIteratorPtr it = dictionary->makeIterator(OdDbDictionary::kByItem); !it->isDone(); it->advance())
      queue.push_back({it->entryObjectId(), depth + 1});
  }
}

void OdDbLoadRepair::danglingLayerPlotStyles() {
  OdDbObjectPtr object = m_database->idOfLayerTable().fetchObject(OdDb::kForRead);
  OdSmartPtr<OdDbSymbolTable> table = OdDbSymbolTable::tryCast(object.get());
  if (table.isNull()) return;
  OdDbAuditInfo silent(false);
  for (OdDbSymbolTableIteratorPtr it = table->makeIterator(); !it->isDone(); it->advance()) {
    OdDbSymbolTableRecordPtr record = it->openCurrent();
    OdSmartPtr<OdDbLayerTableRecord> layer = OdDbLayerTableRecord::tryCast(record.get());
    if (layer.isNull()) continue;
    OdDbLayerTableRecordImpl* impl = OdDbLayerTableRecordImpl::getImpl(layer.get());
    if (impl->checkPlotStyle(layer.get(), &silent, false) == 0) continue;
    layer->upgradeToWrite();
    layer->requireWritable();
    m_audit->countFoundErrors(1);
    NotingAudit noting(m_database, m_audit, kReferenceRepaired);
    m_audit->countFixedErrors(impl->checkPlotStyle(layer.get(), &noting, true));
  }
}

namespace {

// The ids a DWG file names in its header; a DXF file gives only the records.
void completeStandardIdsFromNames(OdDbDatabase* database) {
  OdDbDatabaseImpl* impl = database->impl();
  auto lookup = [](const OdDbObjectId& tableId, const OdChar* name) {
    OdDbObjectPtr object = tableId.fetchObject(OdDb::kForRead);
    OdSmartPtr<OdDbSymbolTable> table = OdDbSymbolTable::tryCast(object.get());
    return table.isNull() ? OdDbObjectId() : table->lookupId(OdString(name));
  };
  auto fill = [](OdDbObjectId& field, const OdDbObjectId& found) {
    if (field.isErasedOrMissing() && !found.isNull()) field = found;
  };
  fill(impl->m_layerZeroId, lookup(impl->m_layerTableId, OD_T("0")));
  fill(impl->m_continuousLinetypeId, lookup(impl->m_linetypeTableId, OD_T("Continuous")));
  fill(impl->m_byLayerLinetypeId, lookup(impl->m_linetypeTableId, OD_T("ByLayer")));
  fill(impl->m_byBlockLinetypeId, lookup(impl->m_linetypeTableId, OD_T("ByBlock")));
  fill(impl->m_acadRegAppId, lookup(impl->m_regAppTableId, OD_T("ACAD")));
  OdDbObjectPtr object = impl->m_blockTableId.fetchObject(OdDb::kForRead);
  if (OdDbBlockTable* table = dynamic_cast<OdDbBlockTable*>(object.get()))
    fill(impl->m_modelSpaceId, OdDbBlockTableImpl::getImpl(table)->modelSpaceId());
}

}  // namespace

void OdDbDatabaseImpl::completeStandardObjects(OdDbDatabase* database, OdDbAuditInfo* auditInfo, int flag) {
  if (!database) return;
  if (flag == 1) completeStandardIdsFromNames(database);
  OdDbLoadRepair(database, auditInfo).completeAfterLoad();
}
