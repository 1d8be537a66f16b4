#include "database/core/OdDbLoadRepair.h"

#include <algorithm>
#include <optional>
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
#include "database/core/OdDbWrongKindLinks.h"
#include "database/audit/OdDbAuditController.h"
#include "database/filers/OdDbIdRefFiler.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/object/OdStubBTree.h"
#include "database/object/OdObjectHandle.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryImpl.h"
#include "database/nongraphical/OdDbDictionaryIterator.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "database/tables/OdDbDimStyleTableRecordImpl.h"
#include "database/tables/OdDbLayerTable.h"
#include "database/tables/OdDbLayerTableImpl.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbLayerTableRecordImpl.h"
#include "database/entity/OdDbEntity.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbLinetypeTable.h"
#include "database/tables/OdDbLinetypeTableImpl.h"
#include "database/tables/OdDbSymbolTableImpl.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "database/tables/OdDbSymbolTableRecordImpl.h"
#include "database/tables/OdDbViewportTable.h"
#include "database/tables/OdDbViewportTableRecord.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/rx/RxInit.h"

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
const OdDbRepairKind kBlockWithoutEnd{"1 block without its end is closed where the next record begins: ",
                                      " blocks without their ends are closed where the next record begins, the "
                                      "first ",
                                      OdDbRepairKind::Detail::kAfterColon, 10};
// A table record that no entry of its table names, listed in the table again.
const OdDbRepairKind kTableEntryRestored{"1 table record its table does not list is listed again: ",
                                         " table records their tables do not list are listed again, the first ",
                                         OdDbRepairKind::Detail::kInParentheses, 31};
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
  OdDbRepair repair{recordNameOf(object), handleOf(object), detail};
  repair.handleOrigin = odDbHandleOrigin(OdDbObjectImpl::getImpl(object)->m_id);
  odDbNoteRepair(database, kind, std::move(repair));
}

OdString odDbRecordDescription(const OdDbObject* object) {
  if (!object) return OdString(OD_T("no record"));
  return recordNameOf(object) + odDbRepairHandleText(OdDbObjectImpl::getImpl(object)->m_id);
}

void odDbNoteSharedHandle(OdDbDatabase* database, const OdString& kind, OdObjectHandle carried,
                          const OdString& keeperKind, OdObjectHandle given) {
  const OdString detail = OdString(OD_T("with the ")) + keeperKind + OD_T(", given handle ") + handleToText(given);
  // The handle both records carry is the file's, whichever record holds it now; each record given a
  // handle of its own is counted, however many carry the one handle.
  OdDbRepair repair{kind, handleToText(carried), detail, OdString(), handleToText(given)};
  repair.handleOrigin = OdDbRepair::HandleOrigin::kFile;
  odDbNoteRepair(database, kSharedHandle, std::move(repair));
}

namespace {

const OdDbRepairKind kHandleSeedAtTheEnd{
    "1 handle seed that leaves no room for new records is taken as the next free handle: ",
    " handle seeds that leave no room for new records are taken as the next free handles, the first ",
    OdDbRepairKind::Detail::kInParentheses, 20};

}  // namespace

OdUInt64 odDbFileHandleSeed(OdDbDatabase* database, OdUInt64 seed, const OdString& record) {
  if (seed < kOdHandleGrowthLimit) return seed;
  odDbNoteRepair(database, kHandleSeedAtTheEnd, OdDbRepair{record, OdString(), handleToText(OdObjectHandle(seed))});
  return 0;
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
    : m_database(database), m_notices(database), m_audit(auditInfo ? auditInfo : &m_notices),
      m_tablesListByHandle(database->dxfLoadState() != 1 && database->loadedFileVersion() > OdDb::kDwgVersionR12) {}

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

void OdDbLoadRepair::noteDropped(const OdString& link, const OdDbObjectId& holder, const OdDbObjectId& target) {
  odDbNoteDroppedLink(m_database, link, holder, target);
  m_audit->countFoundErrors(1);
  m_audit->countFixedErrors(1);
}

void OdDbLoadRepair::dropWrongKindRootLinks() {
  OdDbDatabaseImpl* impl = m_database->impl();
  // The dictionary ids the database keeps, as a DWG header gives them, each with its entry's name.
  struct Cached {
    OdDbObjectId& id;
    const OdChar* entry;
  } cached[] = {
      {impl->m_groupDictionaryId, OD_T("ACAD_GROUP")},
      {impl->m_mlineStyleDictionaryId, OD_T("ACAD_MLINESTYLE")},
      {impl->m_layoutDictionaryId, OD_T("ACAD_LAYOUT")},
      {impl->m_plotSettingsDictionaryId, OD_T("ACAD_PLOTSETTINGS")},
      {impl->m_colorDictionaryId, OD_T("ACAD_COLOR")},
      {impl->m_materialDictionaryId, OD_T("ACAD_MATERIAL")},
      {impl->m_visualStyleDictionaryId, OD_T("ACAD_VISUALSTYLE")},
      {impl->m_tableStyleDictionaryId, OD_T("ACAD_TABLESTYLE")},
      {impl->m_mleaderStyleDictionaryId, OD_T("ACAD_MLEADERSTYLE")},
      {impl->m_plotStyleNameDictionaryId, OD_T("ACAD_PLOTSTYLENAME")},
      {impl->m_scaleListDictionaryId, OD_T("ACAD_SCALELIST")},
      {impl->m_detailViewStyleDictionaryId, OD_T("ACAD_DETAILVIEWSTYLE")},
      {impl->m_sectionViewStyleDictionaryId, OD_T("ACAD_SECTIONVIEWSTYLE")},
  };
  // Compared as the texts they are: no string is made for it.
  const auto expectedClassOf = [](const OdChar* entry) -> const OdChar* {
    for (const OdDbStandardDictionaryEntry& standard : odDbStandardDictionaryEntries()) {
      const OdChar* a = entry;
      const OdChar* b = standard.name;
      while (*a && *a == *b) ++a, ++b;
      if (*a == *b) return standard.className;
    }
    return OD_T("AcDbDictionary");
  };
  const auto wrongKind = [](const OdDbObjectId& id, const OdChar* className) {
    if (!odDbLinkNamesRecord(id)) return false;
    OdDbObjectPtr object = id.fetchObject(OdDb::kForRead);
    return !object.isNull() && odDbEntryOfWrongKind(object.get(), className);
  };
  for (Cached& c : cached) {
    if (!wrongKind(c.id, expectedClassOf(c.entry))) continue;
    noteDropped(OdString(OD_T("header handle of \"")) + c.entry + OD_T("\""), OdDbObjectId(), c.id);
    c.id = OdDbObjectId();
  }

  OdDbObjectPtr object = impl->m_namedObjectsDictionaryId.fetchObject(OdDb::kForRead);
  OdDbDictionaryPtr named = OdDbDictionaryPtr::cast(object);
  if (named.isNull()) return;
  const auto drop = [&](const OdString& entry, const OdChar* className) {
    const OdDbObjectId id = named->entryId(entry);
    // An entry that names the root itself would make the root one of its own dictionaries.
    if (!wrongKind(id, className) && (id.isNull() || id != named->ownId())) return;
    noteDropped(OD_T("entry \"") + entry + OD_T("\""), named->ownId(), id);
    OdDbObjectPtr entryObject = id.fetchObject(OdDb::kForRead);
    odDbDropWrongKindEntry(named.get(), entry, entryObject.get());
    for (Cached& c : cached)
      if (c.id == id) c.id = OdDbObjectId();
  };
  for (const OdDbStandardDictionaryEntry& standard : odDbStandardDictionaryEntries())
    drop(OdString(standard.name), standard.className);
  // The root dictionaries the database makes besides those the audit checks.
  drop(OdString(OD_T("ACAD_DETAILVIEWSTYLE")), OD_T("AcDbDictionary"));
  drop(OdString(OD_T("ACAD_SECTIONVIEWSTYLE")), OD_T("AcDbDictionary"));

  // The entries of the standard dictionaries, each of its dictionary's kind (the layouts are the
  // layout repair's).
  static const struct {
    const OdChar* dictionary;
    const OdChar* memberClass;
  } kMembers[] = {
      {OD_T("ACAD_GROUP"), OD_T("AcDbGroup")},
      {OD_T("ACAD_MLINESTYLE"), OD_T("AcDbMlineStyle")},
      {OD_T("ACAD_PLOTSETTINGS"), OD_T("AcDbPlotSettings")},
      {OD_T("ACAD_PLOTSTYLENAME"), OD_T("AcDbPlaceHolder")},
      {OD_T("ACAD_SCALELIST"), OD_T("AcDbScale")},
      {OD_T("ACAD_MATERIAL"), OD_T("AcDbMaterial")},
      {OD_T("ACAD_VISUALSTYLE"), OD_T("AcDbVisualStyle")},
      {OD_T("ACAD_TABLESTYLE"), OD_T("AcDbTableStyle")},
      {OD_T("ACAD_MLEADERSTYLE"), OD_T("AcDbMLeaderStyle")},
      {OD_T("ACAD_COLOR"), OD_T("AcDbColor")},
      {OD_T("ACAD_DETAILVIEWSTYLE"), OD_T("AcDbDetailViewStyle")},
      {OD_T("ACAD_SECTIONVIEWSTYLE"), OD_T("AcDbSectionViewStyle")},
      {OD_T("AcDbVariableDictionary"), OD_T("AcDbDictionaryVar")},
  };
  for (const auto& members : kMembers) {
    OdDbDictionaryPtr dictionary =
        OdDbDictionaryPtr::cast(named->entryId(OdString(members.dictionary)).fetchObject(OdDb::kForRead));
    if (dictionary.isNull()) continue;
    std::vector<std::pair<OdString, OdDbObjectId>> wrong;
    for (OdDbDictionaryIteratorPtr it = dictionary->makeIterator(OdDbDictionary::kByItem); !it->isDone(); it->advance())
      if (wrongKind(it->entryObjectId(), members.memberClass)) wrong.emplace_back(it->entryName(), it->entryObjectId());
    for (const auto& [entry, id] : wrong) {
      noteDropped(OD_T("entry \"") + entry + OD_T("\""), dictionary->ownId(), id);
      OdDbObjectPtr entryObject = id.fetchObject(OdDb::kForRead);
      odDbDropWrongKindEntry(dictionary.get(), entry, entryObject.get());
    }
  }
}

namespace {

// A record a link names, looked at where it lies in memory; opened only where it does not simply
// lie there (on the file, a placeholder, redirected or overruled).
class LinkTarget {
 public:
  explicit LinkTarget(const OdDbObjectId& id) {
    OdDbIdStub* stub = id.stub();
    m_object = stub ? stub->residentObjectForLook() : nullptr;
    if (!m_object && stub) {
      m_held = id.fetchObject(OdDb::kForRead, true);
      m_object = m_held.get();
    }
  }
  const OdDbObject* get() const { return m_object; }

 private:
  const OdDbObject* m_object = nullptr;
  OdDbObjectPtr m_held;
};

// The class a kind of link must name, looked up once per load by its name; null where this system
// registers none of the name, and a link to it cannot be checked (the dictionary keeps it alive).
const OdRxClass* registeredClassNamed(const OdChar* name) {
  OdSmartPtr<OdRxDictionary> classes = classDictionary();
  if (classes.isNull()) return nullptr;
  OdRxObjectPtr entry = classes->itemByKey(OdString(name));
  return static_cast<const OdRxClass*>(entry.heldObject());
}

// The kinds of record link: the link's name in the warnings, the class it must name, and which
// class of LinkHolders::classes that is.
struct LinkKind {
  const char* link;
  const OdChar* className;
  int cls;
};
enum : OdUInt8 { kEntityLayer, kEntityLinetype, kEntityMaterial, kEntityVisualStyle, kLayerLinetype, kLayerMaterial };
constexpr LinkKind kLinkKinds[] = {
    {"layer link", OD_T("AcDbLayerTableRecord"), 0},
    {"linetype link", OD_T("AcDbLinetypeTableRecord"), 1},
    {"material link", OD_T("AcDbMaterial"), 2},
    {"visual style link", OD_T("AcDbVisualStyle"), 3},
    {"linetype link", OD_T("AcDbLinetypeTableRecord"), 1},
    {"material link", OD_T("AcDbMaterial"), 2},
};
constexpr const OdChar* kLinkClassNames[4] = {OD_T("AcDbLayerTableRecord"), OD_T("AcDbLinetypeTableRecord"),
                                              OD_T("AcDbMaterial"), OD_T("AcDbVisualStyle")};

// Whether the record a link names is of another kind than the class its kind needs: a record of
// the class itself answers at once, any other (a derived class, a proxy of the class) by the
// class's name.
bool namesOtherKind(const OdDbObject* named, const OdRxClass* cls, const OdChar* className) {
  return cls && named->classDescriptor() != cls && odDbEntryOfWrongKind(named, className);
}

bool derivesFrom(const OdRxClass* cls, const OdRxClass* base) {
  for (int depth = 0; cls && depth < 64; ++depth, cls = cls->parentClass())
    if (cls == base) return true;
  return false;
}

}  // namespace

namespace {

// The settling of the load running on this thread: its reader's objects are read here.
thread_local OdDbLinksAsRead* t_settling = nullptr;

}  // namespace

void odDbLinksUnsettled(OdDbIdStub* stub) noexcept { OdDbLinksAsRead::unsettle(stub); }

OdDbLinksAsRead::OdDbLinksAsRead(OdDbDatabase* database)
    : m_database(database), m_entity(OdDbEntity::desc()), m_tableRecord(OdDbSymbolTableRecord::desc()),
      m_dictionary(OdDbDictionary::desc()) {
  for (int i = 0; i < 4; ++i) m_classes[i] = registeredClassNamed(kLinkClassNames[i]);
  const OdDbDatabaseImpl* impl = database ? database->impl() : nullptr;
  const OdUInt64 stubs = impl && impl->m_handleTree ? OdUInt64(impl->m_handleTree->stubCount()) : 0;
  m_bound = 2 * stubs + 4096;
  t_settling = this;
}

OdDbLinksAsRead::~OdDbLinksAsRead() { end(); }

void OdDbLinksAsRead::end() noexcept {
  if (t_settling == this) t_settling = nullptr;
}

void OdDbLinksAsRead::unsettle(OdDbIdStub* stub) noexcept {
  OdDbLinksAsRead* settling = t_settling;
  if (!settling || !stub || stub->database() != settling->m_database) return;
  const OdUInt64 handle = OdUInt64(stub->handle());
  if (handle / 64 < settling->m_settled.size()) settling->m_settled[handle / 64] &= ~(OdUInt64(1) << handle % 64);
}

void OdDbLinksAsRead::classify(const OdRxClass* cls, OdDbObjectImpl* fields) {
  m_lastClass = cls;
  bool entity = false;
  m_isTableRecord = false;
  for (const OdRxClass* c = cls; c && !entity && !m_isTableRecord; c = c->parentClass()) {
    entity = c == m_entity;
    m_isTableRecord = c == m_tableRecord;
  }
  // The objects of a class all have fields of one kind.
  m_hasEntityFields = entity && fields->isEntityImpl();
}

bool OdDbLinksAsRead::settlesNamed(OdDbIdStub* target, int cls) {
  const OdDbObject* named = target->flagSet(OdDbIdStub::kReadByLoader) ? target->residentObjectForLook() : nullptr;
  if (!named || (m_classes[cls] && named->classDescriptor() != m_classes[cls])) return false;
  m_lastOfClass[cls] = target;
  return true;
}

bool OdDbLinksAsRead::settlesDictionary(OdDbIdStub* named) const {
  const OdDbObject* dictionary = named->flagSet(OdDbIdStub::kReadByLoader) ? named->residentObjectForLook() : nullptr;
  return dictionary && derivesFrom(dictionary->classDescriptor(), m_dictionary);
}

bool OdDbLinksAsRead::settlesRarerLinks(OdDbEntityImpl* entity) {
  if (!settles(entity->m_materialId.stub(), kLinkKinds[kEntityMaterial].cls)) return false;
  for (const OdDbObjectId& style : entity->m_visualStyleIds)
    if (!settles(style.stub(), kLinkKinds[kEntityVisualStyle].cls)) return false;
  return true;
}

void OdDbLinksAsRead::settle(OdDbIdStub* stub, OdDbObject* object) {
  if (!stub || !object || stub->object() != object) return;
  OdDbObjectImpl* fields = OdDbObjectImpl::getImpl(object);
  const OdRxClass* cls = object->classDescriptor();
  if (cls != m_lastClass) classify(cls, fields);
  // The checks list every table record (a layer among them).
  if (m_isTableRecord) return;
  if (const OdDbObjectId xdict = fields->extensionDictionaryMemberId();
      !xdict.isNull() && !settlesDictionary(xdict.stub()))
    return;
  if (m_hasEntityFields) {
    OdDbEntityImpl* entity = static_cast<OdDbEntityImpl*>(fields);
    if (!settles(entity->m_layerId.stub(), kLinkKinds[kEntityLayer].cls) ||
        !settles(entity->m_linetypeId.stub(), kLinkKinds[kEntityLinetype].cls))
      return;
    // Most entities name no material and no visual style.
    if ((entity->m_materialId.stub() || entity->m_visualStyleIds[0].stub() || entity->m_visualStyleIds[1].stub() ||
         entity->m_visualStyleIds[2].stub()) &&
        !settlesRarerLinks(entity))
      return;
  }
  stub->setFlags(OdDbIdStub::kLinksSettled);
  const OdUInt64 handle = OdUInt64(stub->handle());
  if (handle >= m_bound) return;
  if (handle / 64 >= m_settled.size()) m_settled.resize(handle / 64 + 1 + m_settled.size() / 2, 0);
  m_settled[handle / 64] |= OdUInt64(1) << handle % 64;
}

OdDbLoadRepair::LinkHolders OdDbLoadRepair::gatherLinkHolders(bool tableRecords, bool extensionDictionaries,
                                                              bool records, const OdDbLinksAsRead* settled) const {
  LinkHolders holders;
  OdDbDatabaseImpl* impl = m_database->impl();
  if (!impl->m_handleTree || (!tableRecords && !extensionDictionaries && !records)) return holders;
  // The classes each kind of record link must name, once for the load.
  if (records)
    for (int i = 0; i < 4; ++i) holders.classes[i] = registeredClassNamed(kLinkClassNames[i]);
  struct Walk {
    LinkHolders& holders;
    bool tableRecords, extensionDictionaries, records, passSettled;
    const OdRxClass* entity;
    const OdRxClass* layer;
    const OdRxClass* tableRecord;
    const OdRxClass* dictionary;
    // The answers for the class met last: most objects follow one of their own class.
    const OdRxClass* lastClass = nullptr;
    bool isEntity = false, isLayer = false, isTableRecord = false;
    // Of each class a record link must name, the record a link named last that was of it: most
    // links of a drawing name one of a few records.
    OdDbIdStub* lastOfClass[4] = {};

    // A link settled by a look when it names nothing or a record in memory of the class its kind
    // needs; any other is checked once the walk is done.
    void look(OdDbIdStub* holder, OdDbObjectId& id, OdUInt8 kind) {
      OdDbIdStub* target = id.stub();
      if (target && target != lastOfClass[kLinkKinds[kind].cls]) lookFurther(holder, id, kind);
    }
    void lookFurther(OdDbIdStub* holder, OdDbObjectId& id, OdUInt8 kind) {
      const int cls = kLinkKinds[kind].cls;
      const OdDbObject* named = id.stub()->residentObjectForLook();
      if (named && (!holders.classes[cls] || named->classDescriptor() == holders.classes[cls])) {
        lastOfClass[cls] = id.stub();
        return;
      }
      holders.recordLinks.push_back(RecordLink{holder, &id, kind});
    }
    void classify(const OdRxClass* cls) {
      lastClass = cls;
      isEntity = isLayer = isTableRecord = false;
      for (const OdRxClass* c = cls; c && !isEntity && !isTableRecord; c = c->parentClass()) {
        isEntity = c == entity;
        isLayer = isLayer || c == layer;
        isTableRecord = c == tableRecord;
      }
    }
    // An object the walk must bring in (one on the file, a placeholder's, a redirected one's):
    // the cast of the stub's object brings it, and it is kept while its links are checked.
    OdDbObject* bring(OdDbIdStub* stub) {
      OdDbObjectPtr brought = OdDbObjectPtr::cast(stub->object());
      if (brought.isNull()) return nullptr;
      holders.brought.push_back(std::move(brought));
      return holders.brought.back().get();
    }
    void visit(OdDbIdStub* stub) {
      // Settled as it was read: the object is not met again out of the caches.
      if (passSettled && stub->flagSet(OdDbIdStub::kLinksSettled)) return;
      OdRxObject* held = stub->object();
      if (!held) return;
      OdDbObject* object = stub->flagSet(OdDbIdStub::kPendingLoad | OdDbIdStub::kPlaceholder | OdDbIdStub::kRedirected)
                               ? bring(stub)
                               : static_cast<OdDbObject*>(held);
      if (!object) return;
      const OdRxClass* cls = object->classDescriptor();
      if (cls != lastClass) classify(cls);
      OdDbObjectImpl* fields = OdDbObjectImpl::getImpl(object);
      if (tableRecords && isTableRecord && !OdDbObjectId(stub).isErasedOrMissing())
        holders.tableRecords.push_back(OdDbObjectId(stub));
      if (extensionDictionaries) {
        const OdDbObjectId xdict = fields->extensionDictionaryMemberId();
        OdRxObject* named = xdict.isNull() ? nullptr : xdict.stub()->object();
        if (named && !derivesFrom(named->classDescriptor(), dictionary) && OdDbDictionaryPtr::cast(named).isNull())
          holders.wrongExtensionDictionaries.emplace_back(OdDbObjectId(stub), xdict);
      }
      if (!records) return;
      if (isEntity) {
        if (!fields->isEntityImpl()) return;
        OdDbEntityImpl* entityFields = static_cast<OdDbEntityImpl*>(fields);
        look(stub, entityFields->m_layerId, kEntityLayer);
        look(stub, entityFields->m_linetypeId, kEntityLinetype);
        look(stub, entityFields->m_materialId, kEntityMaterial);
        for (OdDbObjectId& style : entityFields->m_visualStyleIds) look(stub, style, kEntityVisualStyle);
      } else if (isLayer) {
        OdDbLayerTableRecordImpl* layerFields =
            OdDbLayerTableRecordImpl::getImpl(static_cast<OdDbLayerTableRecord*>(object));
        look(stub, layerFields->m_linetypeId, kLayerLinetype);
        look(stub, layerFields->m_materialId, kLayerMaterial);
      }
    }
  } walk{holders,
         tableRecords,
         extensionDictionaries,
         records,
         settled != nullptr,
         OdDbEntity::desc(),
         OdDbLayerTableRecord::desc(),
         OdDbSymbolTableRecord::desc(),
         OdDbDictionary::desc()};
  // The stubs of the handles settled as they were read are not looked at.
  if (settled)
    impl->handleTree().forEachStubInlineExcept(settled->settledWords(), settled->settledWordCount(),
                                               [&walk](OdDbIdStub* stub) { walk.visit(stub); });
  else
    impl->handleTree().forEachStubInline([&walk](OdDbIdStub* stub) { walk.visit(stub); });
  return holders;
}

void OdDbLoadRepair::dropWrongKindExtensionDictionaries() {
  dropWrongKindExtensionDictionaries(gatherLinkHolders(false, true, false));
}

void OdDbLoadRepair::dropWrongKindExtensionDictionaries(const LinkHolders& holders) {
  for (const auto& [holder, xdict] : holders.wrongExtensionDictionaries) {
    noteDropped(OdString(OD_T("extension dictionary")), holder, xdict);
    // Stored as it stands, as the load stores it: no notice, no undo.
    if (OdDbObjectPtr object = OdDbObjectPtr::cast(holder.stub()->object()); !object.isNull())
      OdDbObjectImpl::getImpl(object.get())->setExtensionDictionaryMemberId(OdDbObjectId());
  }
}

void OdDbLoadRepair::dropWrongKindTableRecords() {
  // Only a DWG file of R13 on lists its tables' records by handle: an old one keeps records of its
  // own out of the tables (its placeholders), and a DXF file lists them as it reads them.
  dropWrongKindTableRecords(gatherLinkHolders(m_tablesListByHandle, false, false).tableRecords);
}

void OdDbLoadRepair::dropWrongKindTableRecords(const std::vector<OdDbObjectId>& records) {
  OdDbDatabaseImpl* impl = m_database->impl();
  // The table records in memory: one that names a table its owner though no entry of the table
  // names it (an entry naming another record, nothing or a missing one) is listed again below.
  for (const OdDbObjectId& tableId :
       {impl->m_blockTableId, impl->m_layerTableId, impl->m_linetypeTableId, impl->m_textStyleTableId,
        impl->m_dimStyleTableId, impl->m_regAppTableId, impl->m_ucsTableId, impl->m_viewTableId,
        impl->m_viewportTableId, impl->m_vxTableId}) {
    OdSmartPtr<OdDbSymbolTable> table =
        OdDbSymbolTable::tryCast(tableId.isNull() || !tableId.stub() ? nullptr : tableId.stub()->object());
    if (table.isNull()) continue;
    OdDbSymbolTableImpl* items = OdDbSymbolTableImpl::getImpl(table.get());

    for (OdUInt32 i = 0; i < items->itemCount(); ++i) {
      const OdDbObjectId id = items->items()[i].id;
      // A record of another kind is dropped; one not read yet is read when it is asked for (the
      // load reads its records in their own order).
      OdDbObjectPtr record = id.isNull() ? OdDbObjectPtr() : OdDbObjectPtr::cast(id.stub()->object());
      if (record.isNull() || items->acceptsRecordClass(record->classDescriptor())) continue;
      noteDropped(OdString(OD_T("record link")), tableId, id);
      // Stored as it stands, as the load stores it: no notice, no undo.
      items->clearItem(i);
    }
    // The linetype table keeps "ByBlock" and "ByLayer" in fields of their own, the block table the
    // two spaces; a dropped one is made again with the standard records.
    std::vector<OdDbObjectId*> fields;
    if (OdSmartPtr<OdDbLinetypeTable> linetypes = OdSmartPtr<OdDbLinetypeTable>::cast(table); !linetypes.isNull()) {
      OdDbLinetypeTableImpl* fixed = OdDbLinetypeTableImpl::getImpl(linetypes.get());
      fields = {&fixed->m_byBlockId, &fixed->m_byLayerId};
    } else if (OdDbBlockTable* blocks = dynamic_cast<OdDbBlockTable*>(table.get())) {
      OdDbBlockTableImpl* spaces = OdDbBlockTableImpl::getImpl(blocks);
      fields = {spaces->modelSpaceIdField(), spaces->paperSpaceIdField()};
    }
    {
      for (OdDbObjectId* id : fields) {
        OdDbObjectPtr record = odDbLinkNamesRecord(*id) ? id->fetchObject(OdDb::kForRead, true) : OdDbObjectPtr();
        if (record.isNull() || items->acceptsRecordClass(record->classDescriptor())) continue;
        noteDropped(OdString(OD_T("record link")), tableId, *id);
        *id = OdDbObjectId();
      }
    }
    // A record that names the table its owner though no entry of the table names it (nor a field):
    // listed again, unless a record of its name is listed (or its name is empty), as a repair of
    // names leaves it.
    for (const OdDbObjectId& id : records) {
      if (id.stub()->ownerId() != tableId || items->findId(id) ||
          std::any_of(fields.begin(), fields.end(), [&](const OdDbObjectId* field) { return *field == id; }))
        continue;
      OdSmartPtr<OdDbSymbolTableRecord> record = OdDbSymbolTableRecord::tryCast(id.fetchObject(OdDb::kForRead).get());
      if (record.isNull() || !items->acceptsRecordClass(record->classDescriptor())) continue;
      const OdString name = record->recordName();
      if (name.isEmpty() || !items->anyIdOfName(name).isNull()) continue;
      odDbNoteRepair(m_database, kTableEntryRestored,
                     OdDbRepair{odDbRecordDescription(record.get()), OdString(), OdString()});
      items->appendItemOfNewName(id, name);
    }
  }
  noteLostActiveViewport();
}

void OdDbLoadRepair::noteLostActiveViewport() {
  const OdDbObjectId tableId = m_database->impl()->m_viewportTableId;
  OdSmartPtr<OdDbViewportTable> table = OdDbViewportTable::tryCast(tableId.fetchObject(OdDb::kForRead).get());
  if (table.isNull() || !table->activeRecordId().isNull() || !m_database->impl()->m_handleTree) return;
  // A table that lists no active record lost it by its links when an entry names a record the
  // file does not hold, or when an active record that names the table its owner is there unlisted
  // (its entry left none); the completion gives the table a new one. A table the file left
  // without one says nothing.
  std::optional<OdDbObjectId> lost;
  for (const OdSymbolTableItem& item : OdDbSymbolTableImpl::getImpl(table.get())->items())
    if (!lost && !item.id.isNull() && !odDbLinkNamesRecord(item.id)) lost = item.id;
  if (!lost) {
    struct Search {
      OdDbObjectId table;
      bool found = false;
    } search{tableId};
    m_database->impl()->handleTree().forEachStub(
        [](OdDbIdStub* stub, void* context) {
          Search& s = *static_cast<Search*>(context);
          OdSmartPtr<OdDbViewportTableRecord> record =
              OdSmartPtr<OdDbViewportTableRecord>::cast(OdDbObjectPtr::cast(stub->object()));
          if (s.found || record.isNull() || OdDbObjectId(stub).isErasedOrMissing() ||
              OdDbObjectImpl::getImpl(record.get())->ownerIdFromStub() != s.table)
            return;
          s.found =
              OdDbSymbolTableRecordImpl::getImpl(record.get())->nameValue().compareIgnoringCase(OD_T("*Active")) == 0;
        },
        &search);
    if (search.found) lost = OdDbObjectId();
  }
  table = nullptr;
  if (lost) noteDropped(OdString(OD_T("record link")), tableId, *lost);
}

void OdDbLoadRepair::dropWrongKindRecordLinks() { dropWrongKindRecordLinks(gatherLinkHolders(false, false, true)); }

void OdDbLoadRepair::dropWrongKindRecordLinks(const LinkHolders& holders) {
  if (holders.recordLinks.empty()) return;
  OdDbDatabaseImpl* impl = m_database->impl();
  // The standard records, by the ids the database keeps or else by their names.
  const auto lookup = [](const OdDbObjectId& cachedId, const OdDbObjectId& tableId, const OdChar* name) {
    if (odDbLinkNamesRecord(cachedId)) return cachedId;
    OdSmartPtr<OdDbSymbolTable> table = OdDbSymbolTable::tryCast(tableId.fetchObject(OdDb::kForRead).get());
    return table.isNull() ? OdDbObjectId() : table->lookupId(OdString(name));
  };
  // A layer or linetype link that names a record the file does not hold is taken as the standard
  // record too; a material or visual style may be none. A link of none is left to the records that
  // leave theirs unset (a block's begin and end).
  const OdDbObjectId standards[] = {lookup(impl->m_layerZeroId, impl->m_layerTableId, OD_T("0")),
                                    lookup(impl->m_byLayerLinetypeId, impl->m_linetypeTableId, OD_T("ByLayer")),
                                    OdDbObjectId(),
                                    OdDbObjectId(),
                                    lookup(impl->m_continuousLinetypeId, impl->m_linetypeTableId, OD_T("Continuous")),
                                    OdDbObjectId()};
  for (const RecordLink& link : holders.recordLinks) {
    const LinkKind& kind = kLinkKinds[link.kind];
    const OdDbObjectId& standard = standards[link.kind];
    OdDbObjectId& id = *link.id;
    const LinkTarget named(id);
    if (named.get() ? !namesOtherKind(named.get(), holders.classes[kind.cls], kind.className) : standard.isNull())
      continue;
    noteDropped(OdString(kind.link), OdDbObjectId(link.holder), id);
    // Stored as it stands, as the load stores it: no notice, no undo.
    id = standard;
  }
}

void OdDbLoadRepair::dropWrongKindHeaderDimensionLinks() {
  const int dropped = m_database->impl()->dropWrongKindRecords(m_database, OdDbObjectId());
  m_audit->countFoundErrors(dropped);
  m_audit->countFixedErrors(dropped);
}

void OdDbLoadRepair::dropWrongKindLinks() {
  const LinkHolders holders = gatherLinkHolders(m_tablesListByHandle, true, true, m_linksAsRead);
  dropWrongKindTableRecords(holders.tableRecords);
  dropWrongKindRootLinks();
  dropWrongKindExtensionDictionaries(holders);
  dropWrongKindRecordLinks(holders);
  // The header's current records of another kind are taken as absent: the standard records
  // settle them.
  OdDbDatabaseImpl* impl = m_database->impl();
  int dropped = 0;
  const struct {
    const OdChar* name;
    OdDbObjectId& value;
    const OdChar* className;
  } currents[] = {{OD_T("CLAYER"), impl->header().CLAYER, OD_T("AcDbLayerTableRecord")},
                  {OD_T("CELTYPE"), impl->header().CELTYPE, OD_T("AcDbLinetypeTableRecord")},
                  {OD_T("TEXTSTYLE"), impl->header().TEXTSTYLE, OD_T("AcDbTextStyleTableRecord")},
                  {OD_T("DIMSTYLE"), impl->header().DIMSTYLE, OD_T("AcDbDimStyleTableRecord")},
                  {OD_T("CMLSTYLE"), impl->header().CMLSTYLE, OD_T("AcDbMlineStyle")}};
  for (const auto& c : currents) {
    if (!odDbLinkNamesRecord(c.value)) continue;
    OdDbObjectPtr named = c.value.fetchObject(OdDb::kForRead, true);
    if (named.isNull() || !odDbEntryOfWrongKind(named.get(), c.className)) continue;
    noteDropped(OD_T("header variable $") + OdString(c.name), OdDbObjectId(), c.value);
    c.value = OdDbObjectId();
  }
  // The dimension variables of the header and of the dimension styles that name records.
  dropped += impl->dropWrongKindRecords(m_database, OdDbObjectId());
  OdSmartPtr<OdDbSymbolTable> styles =
      OdDbSymbolTable::tryCast(impl->m_dimStyleTableId.fetchObject(OdDb::kForRead).get());
  if (!styles.isNull()) {
    for (OdDbSymbolTableIteratorPtr it = styles->makeIterator(); !it->isDone(); it->advance()) {
      OdDbSymbolTableRecordPtr record = it->openCurrent();
      if (OdDbDimStyleTableRecord* style = dynamic_cast<OdDbDimStyleTableRecord*>(record.get()))
        dropped += OdDbDimStyleTableRecordImpl::getImpl(style)->dropWrongKindRecords(m_database, style->ownId());
    }
  }
  m_audit->countFoundErrors(dropped);
  m_audit->countFixedErrors(dropped);
}

void OdDbLoadRepair::completeAfterLoad() {
  dropWrongKindLinks();
  completeRequiredRecords();
}

void OdDbLoadRepair::completeRequiredRecords() {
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

void OdDbLoadRepair::completeStandardIdsFromNames() {
  OdDbDatabaseImpl* impl = m_database->impl();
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

void OdDbDatabaseImpl::completeStandardObjects(OdDbDatabase* database, OdDbAuditInfo* auditInfo, int flag) {
  if (!database) return;
  OdDbLoadRepair repair(database, auditInfo);
  if (flag == 1) repair.completeStandardIdsFromNames();
  repair.completeAfterLoad();
}
