// The whole-database audit: the controller's walk, the audit filer's findings and repairs, the
// standard entries of the named objects dictionary, and the database's audit entry.

#include "database/audit/OdDbAuditController.h"

#include <cmath>
#include <initializer_list>

#include "database/audit/OdDbAuditSupport.h"
#include "database/audit/OdDbBlockCycleAudit.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbHostAppProgressMeter.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbRequiredRecords.h"
#include "database/core/OdDbHostMessages.h"
#include "database/filers/OdCopyFilerBase.h"
#include "database/filers/OdCopyFilerImpl.h"
#include "database/filers/OdDbDwgCopyFiler.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObject.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/rx/RxInit.h"

namespace {

// Tested on an id's stub by noteOwnedReference. A stub that already carries it has been claimed by
// an owner, so a further owned reference to it is a duplicate.
constexpr OdUInt32 kOwnedMark = 0x20;
// Reals of this size or more are damage; a NaN passes.
constexpr double kHugeReal = 1e100;

// The sign is dropped first, so -1e100 counts as huge just as 1e100 does, and so do both
// infinities.
bool isHuge(double value) { return std::fabs(value) >= kHugeReal; }

using MemoryCopyFiler =
    OdDbDwgCopyFiler<OdCopyFilerImpl<OdCopyFilerBase<OdDbDwgFiler, OdMemoryStreamImpl<OdMemoryStreamDummyBase>>>>;

// Reads back every owned reference to one id as the null id.
class OdDbIdRemoveFiler : public MemoryCopyFiler {
 public:
  explicit OdDbIdRemoveFiler(OdDbDatabase* database) { setTargetDatabase(database); }
  // Has to be called before each refile, because removeDuplicateOwnerships runs one filer over
  // several ids in turn.
  void setIdToRemove(const OdDbObjectId& id) { m_remove = id; }
  // Just the two owner reads are replaced here. The pointer reads are not overridden, so a plain
  // pointer to the same id is not turned into null by this class.
  OdDbObjectId readSoftOwnerRef() override { return kept(readRawId()); }
  OdDbObjectId readHardOwnerRef() override { return kept(readRawId()); }

 private:
  OdDbObjectId kept(const OdDbObjectId& id) const { return id == m_remove ? OdDbObjectId() : id; }
  OdDbObjectId m_remove;
};

// Reads back huge reals as 0, and huge or vanishing scale factors as 1.
class OdDbDoubleFixFiler : public MemoryCopyFiler {
 public:
  // The compound reads below are overridden as well as readDouble, so each coordinate is examined
  // even where the base class reads a point or vector without going through readDouble.
  explicit OdDbDoubleFixFiler(OdDbDatabase* database) { setTargetDatabase(database); }
  double readDouble() override { return fixed(MemoryCopyFiler::readDouble()); }
  OdGeFlatPoint readPoint2d() override {
    OdGeFlatPoint p = MemoryCopyFiler::readPoint2d();
    return OdGeFlatPoint(fixed(p.x), fixed(p.y));
  }
  OdGeFlatVector readVector2d() override {
    OdGeFlatVector v = MemoryCopyFiler::readVector2d();
    return OdGeFlatVector(fixed(v.x), fixed(v.y));
  }
  OdGePoint3d readPoint3d() override {
    OdGePoint3d p = MemoryCopyFiler::readPoint3d();
    return OdGePoint3d(fixed(p.x), fixed(p.y), fixed(p.z));
  }
  OdGeVector3d readVector3d() override {
    OdGeVector3d v = MemoryCopyFiler::readVector3d();
    return OdGeVector3d(fixed(v.x), fixed(v.y), fixed(v.z));
  }
  OdGeScale3d readScale3d() override {
    OdGeScale3d s = MemoryCopyFiler::readScale3d();
    return OdGeScale3d(scaleFixed(s.sx), scaleFixed(s.sy), scaleFixed(s.sz));
  }

 private:
  // For example, 2e120 reads back as 0.0, while 5.5 comes back unchanged. The value must agree
  // with the one that the audit filer's write methods announce in their reports.
  static double fixed(double value) { return isHuge(value) ? 0.0 : value; }
  // A zero scale cannot be inverted, so 0 or 1e-12 becomes 1.0, while 0.001 and a mirroring -1 are
  // kept. The audit filer counts huge scales but not vanishing ones, so a vanishing scale is
  // changed only when some huge real of the same object has caused a refile.
  static double scaleFixed(double value) { return isHuge(value) || (value >= -1e-10 && value <= 1e-10) ? 1.0 : value; }
};

// Writes the object's fields into the filer and reads them back, leaving its changed flag as it was.
void refileThrough(OdDbObject* object, MemoryCopyFiler& filer) {
  OdDbObjectImpl* impl = OdDbObjectImpl::getImpl(object);
  // Reading the fields back may change this flag, although the refile is not an edit of the
  // drawing by the user. The state is therefore taken before the write and put back at the end.
  const bool changed = impl->flagSet(OdDbObjectImpl::kGraphicsChanged);
  // The filer may still hold the data of an earlier pass, so writing has to start again from the
  // beginning.
  filer.rewind();
  object->writeDwgFields(&filer);
  // Ends the stream at what has just been written. Without this, the tail of an earlier and longer
  // pass would remain behind the new data.
  filer.truncateHere();
  filer.rewind();
  object->readDwgFields(&filer);
  impl->setFlags(OdDbObjectImpl::kGraphicsChanged, changed);
}

// A null object, or one without a database, leads to hostServicesFor being asked with a null
// database.
OdDbHostAppServices& hostOf(const OdDbObject* object) {
  return hostServicesFor(object ? OdDbObjectImpl::getImpl(object)->m_pDatabase : nullptr);
}

}  // namespace

// -------------------------------------------------------------------------------------------------
// Audit filer.

OdDbAuditInfo* OdDbAuditFiler::auditInfo() const { return m_controller ? m_controller->currentAuditInfo() : nullptr; }

OdDbObjectPtr OdDbAuditFiler::currentObject() const { return m_current.fetchObject(OdDb::kForRead, true); }

// Runs before and after each object is filed. Besides emptying the findings, it leaves m_current
// null, and noteOwnedReference and checkReal do nothing in that state.
void OdDbAuditFiler::reset() {
  m_current = OdDbObjectId();
  m_duplicates.clear();
  m_wrongOwners.clear();
  m_badReals = 0;
  m_checkReals = true;
}

// Works in three stages: the object's own audit, then a filing of its fields into this filer,
// which examines them instead of storing them, and last the repairs of what the filing found. The
// findings are collected per object and dropped at the end.
void OdDbAuditFiler::auditOneObject(OdDbObject* object) {
  OdDbAuditInfo* audit = auditInfo();
  if (!object || !audit || !m_controller) return;
  OdDbDatabase* database = object->residentDatabase();
  // An object living in another database is left alone. One with no database gets past this test
  // and has its own audit run, but stops at the isInDatabase test below.
  if (database && database != m_controller->database()) return;
  OdDbHostAppServices& host = hostOf(object);
  const bool fixing = audit->isFixing();
  try {
    // Comes before the filing, so that the fields examined below already include whatever this
    // audit has repaired.
    object->auditObject(audit);
  } catch (const OdError&) {
    // A throwing audit becomes one finding against the object, and the walk goes on. The repair
    // for it is to erase the object.
    audit->countFoundErrors(1);
    audit->reportObjectError(object, host.formatCodeMessage(eMsgAuditFailed), host.formatCodeMessage(eMsgInvalid),
                             host.formatCodeMessage(eMsgRemoved));
    if (fixing) {
      try {
        object->setErasedState(true);
      } catch (const OdError&) {
        // An object that cannot be erased stays; the finding is still counted as handled.
      }
      audit->countFixedErrors(1);
    }
  }
  // This also catches an object that the handler above, or its own audit, has just erased. Its
  // references are not followed.
  if (!object->isInDatabase() || object->isErasedChecked()) return;

  reset();
  m_current = object->ownId();
  const OdRxClass* cls = object->classDescriptor();
  const OdString name = cls ? cls->className() : OdString();
  // Must follow reset, which turns the check on again. Reals are judged only for classes whose
  // name begins with AcDb in any case: AcDbLine is checked, while a class called MyWall may hold
  // huge values without a report.
  m_checkReals = name.getLength() >= 4 && name.substring(0, 4).compareIgnoringCase(OD_T("AcDb")) == 0;
  try {
    // Passing this filer sends each owned reference and real to the write methods below, which
    // record their findings in the sets and the counter.
    object->writeDwgFields(this);
  } catch (const OdError&) {
    // What the object filed before the failure has been examined.
  }
  // Repairs wait until the filing is over, because they rewrite the object whose fields were being
  // read. Each of the three returns at once when its kind of finding is absent.
  if (fixing) {
    removeDuplicateOwnerships(object);
    repairOwnerIds();
    repairBadReals(object);
  }
  reset();
}

void OdDbAuditFiler::writeSoftOwnerRef(const OdDbObjectId& id) { noteOwnedReference(id, OdDb::kSoftOwnerRef); }

void OdDbAuditFiler::writeHardOwnerRef(const OdDbObjectId& id) { noteOwnedReference(id, OdDb::kHardOwnerRef); }

// Soft and hard ownership are judged alike; the kind is merely handed on to noteReference.
void OdDbAuditFiler::noteOwnedReference(const OdDbObjectId& id, OdDb::ReferenceType kind) {
  if (id.isNull() || id.isErasedOrMissing() || m_current.isNull()) return;
  // The first owner to file an id keeps it. If dictionaries A and B both own entry E and A is
  // filed first, E is noted for A, and B gets the duplicate finding. E is then neither noted again
  // nor has its owner compared with B.
  if (id.stub()->flagSet(kOwnedMark)) {
    reportDuplicateOwnership(id);
    return;
  }
  noteReference(id, kind);
  OdDbObjectPtr owned = id.fetchObject(OdDb::kForRead);
  // The object that files an ownership reference is taken as the true owner, so the owned object's
  // recorded owner has to match it.
  if (!owned.isNull() && owned->recordedOwnerId() != m_current) reportWrongOwner(owned.get());
}

void OdDbAuditFiler::reportDuplicateOwnership(const OdDbObjectId& id) {
  // An id filed several times by one object is reported once. The found count thus equals the size
  // of the set, which removeDuplicateOwnerships adds to the fixed count.
  if (!m_duplicates.insert(id).second) return;
  OdDbAuditInfo* audit = auditInfo();
  OdDbObjectPtr current = currentObject();
  OdDbHostAppServices& host = hostOf(current.get());
  audit->countFoundErrors(1);
  audit->reportObjectError(current.get(),
                           host.formatCodeMessage(eMsgDuplicateOwnershipOfReferenceLs, describeObjectId(id)),
                           host.formatCodeMessage(eMsgInvalid), host.formatCodeMessage(eMsgRemoved));
}

void OdDbAuditFiler::reportWrongOwner(OdDbObject* owned) {
  // Reported once per owned object, even if the current object files the reference again.
  if (!m_wrongOwners.insert(owned->ownId()).second) return;
  OdDbAuditInfo* audit = auditInfo();
  OdDbObjectPtr current = currentObject();
  OdDbHostAppServices& host = hostOf(owned);
  audit->countFoundErrors(1);
  // The finding is made against the owned object, not the one being filed: the value shown is its
  // recorded owner, and the repair text names the current object.
  audit->reportObjectError(owned, host.formatCodeMessage(eMsgOwnerIdLs, describeObjectId(owned->recordedOwnerId())),
                           host.formatCodeMessage(eMsgInvalid),
                           host.formatCodeMessage(eMsgSetToLs, describeObject(current.get())));
}

void OdDbAuditFiler::reportBadReal(const OdChar* label, double value, double valueSet) {
  // Counts single reals, not objects or points, because repairBadReals later adds this number to
  // the fixed total.
  ++m_badReals;
  OdDbAuditInfo* audit = auditInfo();
  OdDbObjectPtr current = currentObject();
  OdDbHostAppServices& host = hostOf(current.get());
  audit->countFoundErrors(1);
  audit->reportObjectError(current.get(), host.formatCodeMessage(eMsgLsG, OdString(label), value),
                           host.formatCodeMessage(eMsgInvalid), host.formatCodeMessage(eMsgSetToG, valueSet));
}

// valueSet goes into the report text and changes nothing here. The replacement itself is made by
// OdDbDoubleFixFiler, so the two must be kept in step: 1 for scales and 0 for other reals.
void OdDbAuditFiler::checkReal(double value, const OdChar* label, double valueSet) {
  if (m_checkReals && !m_current.isNull() && isHuge(value)) reportBadReal(label, value, valueSet);
}

void OdDbAuditFiler::writeDouble(double value) { checkReal(value, OD_T("Double"), 0.0); }

// The labels advance together with the values, so the array needs at least as many entries as
// there are values. A 2D point uses just the first two of the three labels.
void OdDbAuditFiler::checkReals(std::initializer_list<double> values, const OdChar* const* labels, double valueSet) {
  for (double value : values) checkReal(value, *labels++, valueSet);
}

namespace {
const OdChar* const kCoordinates[] = {OD_T("X coordinate"), OD_T("Y coordinate"), OD_T("Z coordinate")};
const OdChar* const kOffsets[] = {OD_T("X offset"), OD_T("Y offset"), OD_T("Z offset")};
const OdChar* const kScales[] = {OD_T("X scale"), OD_T("Y scale"), OD_T("Z scale")};
}  // namespace

void OdDbAuditFiler::writePoint2d(const OdGeFlatPoint& value) { checkReals({value.x, value.y}, kCoordinates, 0.0); }

void OdDbAuditFiler::writePoint3d(const OdGePoint3d& value) {
  checkReals({value.x, value.y, value.z}, kCoordinates, 0.0);
}

void OdDbAuditFiler::writeVector2d(const OdGeFlatVector& value) { checkReals({value.x, value.y}, kOffsets, 0.0); }

void OdDbAuditFiler::writeVector3d(const OdGeVector3d& value) {
  checkReals({value.x, value.y, value.z}, kOffsets, 0.0);
}

// Scales are announced as set to 1.0, matching scaleFixed, because 0 would flatten the object.
void OdDbAuditFiler::writeScale3d(const OdGeScale3d& value) {
  checkReals({value.sx, value.sy, value.sz}, kScales, 1.0);
}

void OdDbAuditFiler::removeDuplicateOwnerships(OdDbObject* object) {
  if (m_duplicates.empty()) return;
  OdStaticRxObject<OdDbIdRemoveFiler> filer(m_controller->database());
  // One complete write and read per id: three duplicates mean three passes, each starting from the
  // result of the one before.
  for (const OdDbObjectId& id : m_duplicates) {
    filer.setIdToRemove(id);
    refileThrough(object, filer);
  }
  auditInfo()->countFixedErrors(static_cast<int>(m_duplicates.size()));
}

void OdDbAuditFiler::repairOwnerIds() {
  if (m_wrongOwners.empty()) return;
  for (const OdDbObjectId& id : m_wrongOwners) {
    OdDbObjectPtr owned = id.fetchObject(OdDb::kForWrite);
    // m_current is still the audited object here, so the reset in auditOneObject must not come
    // before this call.
    if (!owned.isNull()) owned->assignOwnerId(m_current);
  }
  auditInfo()->countFixedErrors(static_cast<int>(m_wrongOwners.size()));
}

void OdDbAuditFiler::repairBadReals(OdDbObject* object) {
  if (m_badReals <= 0) return;
  object->upgradeToWrite();
  OdStaticRxObject<OdDbDoubleFixFiler> filer(m_controller->database());
  // A single pass replaces all huge reals. A point with huge X and Z coordinates is refiled once,
  // yet adds 2 to the fixed count, just as it added 2 to the found count.
  refileThrough(object, filer);
  auditInfo()->countFixedErrors(m_badReals);
}

// -------------------------------------------------------------------------------------------------
// Controller.

void OdDbAuditController::auditOne(const OdDbObjectId& id, OdDbAuditInfo* auditInfo, OdDbAuditFiler& filer) {
  OdDbObjectPtr object;
  try {
    // Opened for write when fixing, so the object's own audit and the repairs can change it. A
    // failure code and an exception are treated alike: the object is skipped and does not enter
    // the audited total.
    if (id.openObject(object, auditInfo->isFixing() ? OdDb::kForWrite : OdDb::kForRead) != eOk) object = nullptr;
  } catch (const OdError&) {
    object = nullptr;
  }
  if (object.isNull()) return;
  filer.auditOneObject(object.get());
  auditInfo->countAuditedObject();
  if (m_meter) m_meter->meterAdvance();
}

void OdDbAuditController::auditObjectTree(const OdDbObjectId& id, OdDbAuditInfo* auditInfo, OdDbAuditFiler& filer) {
  // The root goes first, because filing it is what fills the queue. Objects audited in the loop
  // may add more ids, so the whole tree below the root is reached without recursion.
  auditOne(id, auditInfo, filer);
  // Each id is queued once (its stub is marked), so the walk ends.
  while (!isLoadQueueEmpty()) auditOne(takeNextFromQueue().id, auditInfo, filer);
}

// Answers false for a null entry as well as when the question cannot be settled, so true means
// that the class is registered and the entry is not of it.
bool odDbEntryOfWrongKind(const OdDbObject* entry, const OdChar* expectedClass) {
  // An entry of the class is of its kind, which the entry's own classes tell; only for one of
  // another class is the class looked for: a class this system does not register cannot be checked.
  if (!entry || odDbIsOfNamedClass(entry, expectedClass)) return false;
  OdSmartPtr<OdRxDictionary> classes = classDictionary();
  return !classes.isNull() && !classes->itemByKey(OdString(expectedClass)).isNull();
}

void auditStandardDictionaryEntry(OdDbDictionary* dictionary, const OdChar* expectedClass, OdDbAuditInfo* auditInfo,
                                  const OdString& entryName) {
  const OdDbObjectId id = dictionary->entryId(entryName);
  // A missing entry is no finding; the check concerns the kind of what is present.
  if (id.isNull()) return;
  OdDbObjectPtr entry = id.fetchObject(OdDb::kForRead);
  // A null entry also returns here, since it is not counted as a wrong kind, so entry can be used
  // below.
  if (!odDbEntryOfWrongKind(entry.get(), expectedClass)) return;
  OdDbHostAppServices& host = hostOf(entry.get());
  const OdRxClass* cls = entry->classDescriptor();
  auditInfo->countFoundErrors(1);
  auditInfo->reportObjectError(entry.get(),
                               host.formatCodeMessage(eMsgLsLs_771, cls ? cls->className() : OdString(), entryName),
                               OdString(expectedClass), host.formatCodeMessage(eMsgRemoved));
  // Without fixing, the finding has been counted and reported, and the entry stays in the
  // dictionary.
  if (!auditInfo->isFixing()) return;
  odDbDropWrongKindEntry(dictionary, entryName, entry.get());
  auditInfo->countFixedErrors(1);
}

// The name is removed in any case. With a null entry, that is all that happens.
void odDbDropWrongKindEntry(OdDbDictionary* dictionary, const OdString& entryName, OdDbObject* entry) {
  dictionary->upgradeToWrite();
  dictionary->removeName(entryName);
  // An object of the dictionary's own goes with its entry; one that another record owns (a line of
  // a block, a block of the block table) is a record of its own, and stays as it is.
  if (entry && entry->recordedOwnerId() == dictionary->ownId()) {
    entry->upgradeToWrite();
    entry->setErasedState(true);
  }
}

namespace {

// Each row pairs an entry name with the class its object must have. An AcDbXrecord stored under
// ACAD_LAYOUT, for example, is a finding because an AcDbDictionary is expected there.
constexpr OdDbStandardDictionaryEntry kStandardEntries[] = {
    {OD_T("ACAD_VBA"), OD_T("AcDbDictionary")},
    {OD_T("ACAD_IMAGE_VARS"), OD_T("AcDbRasterVariables")},
    {OD_T("ACAD_SECTION_MANAGER"), OD_T("AcDbSectionManager")},
    {OD_T("ACAD_BACKGROUND"), OD_T("AcDbDictionary")},
    {OD_T("AcDbVariableDictionary"), OD_T("AcDbDictionary")},
    {OD_T("ACAD_FIELDLIST"), OD_T("AcDbFieldList")},
    {OD_T("ACAD_IMAGE_DICT"), OD_T("AcDbDictionary")},
    {OD_T("ACAD_WIPEOUT_VARS"), OD_T("AcDbWipeoutVariables")},
    {OD_T("ACAD_LAYOUT"), OD_T("AcDbDictionary")},
    {OD_T("ACAD_PLOTSETTINGS"), OD_T("AcDbDictionary")},
    {OD_T("ACAD_COLOR"), OD_T("AcDbDictionary")},
    {OD_T("ACAD_MATERIAL"), OD_T("AcDbDictionary")},
    {OD_T("ACAD_VISUALSTYLE"), OD_T("AcDbDictionary")},
    {OD_T("ACAD_TABLESTYLE"), OD_T("AcDbDictionary")},
    {OD_T("ACAD_MLEADERSTYLE"), OD_T("AcDbDictionary")},
    {OD_T("ACAD_PLOTSTYLENAME"), OD_T("AcDbDictionaryWithDefault")},
    {OD_T("ACAD_GROUP"), OD_T("AcDbDictionary")},
    {OD_T("ACAD_MLINESTYLE"), OD_T("AcDbDictionary")},
    {OD_T("ACAD_SCALELIST"), OD_T("AcDbDictionary")},
    {OD_T("ACDBHEADERROUNDTRIPXREC"), OD_T("AcDbDictionary")},
    {OD_T("ACAD_2007HEADERVARS_RT"), OD_T("AcDbDictionary")},
    {OD_T("DWGPROPS"), OD_T("AcDbXrecord")},
};

}  // namespace

// The span points at a constant array with static lifetime, so callers may keep it.
std::span<const OdDbStandardDictionaryEntry> odDbStandardDictionaryEntries() { return kStandardEntries; }

void OdDbAuditController::auditNamedObjectsDictionary(const OdDbObjectId& id, OdDbAuditInfo* auditInfo,
                                                      OdDbAuditFiler& filer) {
  {
    // The standard entries are checked before the tree is walked, so when fixing, an entry of the
    // wrong kind has already left the dictionary by the time its references are filed.
    OdDbObjectPtr object = id.fetchObject(auditInfo->isFixing() ? OdDb::kForWrite : OdDb::kForRead);
    if (object.isNull()) return;
    OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(object);
    // A named objects dictionary of another class is not treated as a repairable finding: the
    // exception leaves runAudit.
    if (dictionary.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbDictionary::desc());
    for (const OdDbStandardDictionaryEntry& entry : kStandardEntries)
      auditStandardDictionaryEntry(dictionary.get(), entry.className, auditInfo, OdString(entry.name));
  }
  // The inner block has released its pointers to the dictionary by now, and auditOne opens it
  // again like other objects.
  auditObjectTree(id, auditInfo, filer);
}

void OdDbAuditController::runAudit(OdDbDatabase* database, OdDbAuditInfo* auditInfo) {
  if (!database || !auditInfo) throw OdError(eNullObjectPointer);
  database->completeLoadFromController();
  // Must be set before anything is filed, because the audit filer gets its audit info through the
  // controller and skips objects when there is none. m_database is likewise needed for its test of
  // foreign objects.
  useAuditInfo(auditInfo);
  m_database = database;
  startProgress(hostServicesFor(database).formatCodeMessage(eMsgAuditing));
  struct ProgressGuard {
    OdDbAuditController* controller;
    // Stops the progress display on normal return and also when an exception leaves the audit.
    ~ProgressGuard() { controller->stopProgress(); }
  } progress{this};
  clearLoadMarks();

  OdStaticRxObject<OdDbAuditFiler> filer;
  filer.attachController(this);
  database->impl()->auditImpl(auditInfo);
  auditInfo->countAuditedObject();
  // Cleared a second time, so that marks set during auditImpl do not carry over into the walk
  // below.
  clearLoadMarks();

  // The order matters where two owners claim one object: the first to file it keeps it, so an
  // owner reached through these tables wins over one reached through the named objects dictionary.
  const OdDbObjectId tables[] = {
      database->idOfRegAppTable(),   database->idOfTextStyleTable(), database->idOfUcsTable(),
      database->idOfLinetypeTable(), database->idOfLayerTable(),     database->idOfDimStyleTable(),
      database->idOfBlockTable(),    database->idOfViewportTable(),  database->idOfViewTable()};
  // Marks are not cleared between the tables, which lets an object claimed in two different trees
  // be found as a duplicate.
  for (const OdDbObjectId& table : tables) auditObjectTree(table, auditInfo, filer);
  auditNamedObjectsDictionary(database->idOfNamedObjectsDictionary(), auditInfo, filer);
  auditBlockReferenceCycles(database, auditInfo);
}

// -------------------------------------------------------------------------------------------------
// The database's audit entry.

namespace {

// The audit, then the required records unless they were made whole and the audit repaired nothing,
// then the totals.
void auditDrawing(OdDbDatabase* database, OdDbAuditInfo* auditInfo, bool recordsWhole) {
  if (!auditInfo) throw OdError(eNullObjectPointer);
  // The audit info may already carry repairs from earlier work, so a difference is compared, not
  // the total. With 3 before and 3 after, this audit repaired nothing; with 5 after, it made two
  // repairs.
  const int fixedBefore = auditInfo->fixedErrorTotal();
  {
    // The block ends the controller's life before required records are made and the totals are
    // reported.
    OdStaticRxObject<OdDbAuditController> controller;
    controller.runAudit(database, auditInfo);
  }
  // A repair may have erased or detached a required record, so even records known to be whole are
  // ensured again once something was fixed.
  if (!recordsWhole || auditInfo->fixedErrorTotal() != fixedBefore)
    odDbEnsureRequiredRecords(database, auditInfo, auditInfo->fixErrors());
  OdDbHostAppServices& host = hostServicesFor(database);
  // The totals are read last, because odDbEnsureRequiredRecords receives the same audit info and
  // may add to them.
  auditInfo->reportInfo(host.formatCodeMessage(eMsgDObjectsAudited, auditInfo->auditedObjectTotal()));
  auditInfo->reportInfo(host.formatCodeMessage(eMsgTotalErrorsFoundDuringAuditDFixedD, auditInfo->foundErrorTotal(),
                                               auditInfo->fixedErrorTotal()));
}

}  // namespace

// Passes false, so the required records are ensured even when the audit repairs nothing.
void OdDbDatabase::auditObject(OdDbAuditInfo* auditInfo) { auditDrawing(this, auditInfo, false); }

// For a caller that has already made the required records whole; they are ensured again only if
// this audit repairs something.
void odDbAuditRecoveredDrawing(OdDbDatabase* database, OdDbAuditInfo* auditInfo) {
  auditDrawing(database, auditInfo, true);
}
