#include "database/blocks/OdEntitySeqEndContainer.h"

#include "database/object/OdDbIdStub.h"

#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbEntity.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/object/OdDbObject.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbCommonDxfFilerImpl.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDbFilerController.h"
#include "platform/CaseMap.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/strings/OdString.h"
#include "runtime/rx/RxInit.h"
#include "database/core/OdDbLoadRepair.h"

namespace {

const OdDbRepairKind kSequenceWithoutEnd{"1 sequence without its end is closed where the next record begins: ",
                                         " sequences without their ends are closed where the next record begins, "
                                         "the first ",
                                         OdDbRepairKind::Detail::kAfterColon, 10};

// The repair noted for the owner of the id (whose record, when it is in memory, gives its name).
void noteSequenceRepair(OdDbDatabase* db, const OdString& record, const OdDbObjectId& owner, const OdString& detail) {
  odDbNoteRepair(db, kSequenceWithoutEnd,
                 OdDbRepair{record, owner.isNull() ? OdString() : handleToText(owner.handleValue()), detail});
}

// The class of a sequence end told by its name (no class derives from it): asked of every owner
// after a load, where looking the class up would cost more than the rest of the step.
bool isSequenceEndByName(const OdDbObject* object) {
  static const OdString kName(OD_T("AcDbSequenceEnd"));
  return object->classDescriptor()->className() == kName;
}

OdString recordNameOf(const OdDbObjectId& id) {
  const OdDbObject* object = id.stub() ? id.stub()->residentObjectForLook() : nullptr;
  return object ? object->classDescriptor()->dxfName() : OdString();
}

constexpr OdResult kMsgEntryObject = static_cast<OdResult>(685);
constexpr OdResult kMsgSeqEndInvalid = static_cast<OdResult>(497);
constexpr OdResult kMsgCreated = static_cast<OdResult>(515);

// The object as a sequence end: OdError_NotThatKindOfClass for another class.
void requireSequenceEnd(const OdDbObject* object) {
  OdRxClass* cls = OdEntitySeqEndContainer::sequenceEndClass();
  if (!cls || !object->classDescriptor()->isDerivedFromClass(cls))
    throw OdError_NotThatKindOfClass(object->classDescriptor(), cls);
}

}  // namespace

OdEntitySeqEndContainer::OdEntitySeqEndContainer(OdUInt32 pageCapacity) : OdEntityContainer(pageCapacity) {}

OdRxClass* OdEntitySeqEndContainer::sequenceEndClass() {
  OdSmartPtr<OdRxDictionary> classes;
  try {
    classes = classDictionary();
  } catch (const OdError&) {
    return nullptr;
  }
  if (classes.isNull()) return nullptr;
  return OdRxClassPtr::cast(classes->itemByKey(OdString(OD_T("AcDbSequenceEnd")))).heldObject();
}

bool OdEntitySeqEndContainer::needsSequenceEnd() const { return true; }

OdDbObjectId OdEntitySeqEndContainer::nextSubEntityId(const OdDbObjectId& id) {
  if (!id.isNull() && id == m_sequenceEndId) return OdDbObjectId();
  const OdDbObjectId next = OdEntityContainer::nextSubEntityId(id);
  return next.isNull() ? m_sequenceEndId : next;
}

void OdEntitySeqEndContainer::propagateLoadUpgrade(int format, int version) {
  OdEntityContainer::propagateLoadUpgrade(format, version);
  if (m_sequenceEndId.isNull()) return;
  OdDbObjectPtr end = m_sequenceEndId.fetchObject(OdDb::kForWrite, false);
  if (!end.isNull()) end->notifyStubOnce(format, version, nullptr);
}

void OdEntitySeqEndContainer::propagateSaveDowngrade(int format, int version) {
  OdEntityContainer::propagateSaveDowngrade(format, version);
  if (m_sequenceEndId.isNull()) return;
  OdDbObjectPtr end = m_sequenceEndId.fetchObject(OdDb::kForWrite, false);
  if (end.isNull()) return;
  OdDbObjectImpl::getImpl(end.get())->downgradeForSave(end.get(), format, version);
  end->closeAfterUse();
}

void OdEntitySeqEndContainer::readDwgIds(OdDbDwgFiler* filer) {
  OdEntityContainer::readDwgIds(filer);
  m_sequenceEndId = filer->readHardOwnerRef();
  // The members stay without an end; the audit makes one.
  if (filer->kindOfFiler() == OdDbFiler::kFileFiler && m_sequenceEndId.isNull() && needsSequenceEnd())
    noteSequenceRepair(ownerDatabase(), recordNameOf(ownerId()), ownerId(), OdString(OD_T("no SEQEND handle")));
}

void OdEntitySeqEndContainer::writeDwgIds(OdDbDwgFiler* filer) {
  OdEntityContainer::writeDwgIds(filer);
  filer->writeHardOwnerRef(filer->kindOfFiler() == OdDbFiler::kCopyFiler ? OdDbObjectId() : m_sequenceEndId);
}

void OdEntitySeqEndContainer::writeSubEntitiesDxf(OdDbDxfFiler* filer) const {
  if (filer->kindOfFiler() != OdDbFiler::kFileFiler) return;
  OdEntityContainer::writeSubEntitiesDxf(filer);
  OdDbObjectPtr end = m_sequenceEndId.fetchObject(OdDb::kForRead, false);
  if (end.isNull()) return;
  requireSequenceEnd(end.get());
  end->writeDxf(filer);
}

void OdEntitySeqEndContainer::createSequenceEndIfMissing() {
  if (!m_sequenceEndId.isNull()) return;
  const OdDbObjectId owner = ownerId();
  if (owner.isErasedOrMissing()) return;
  if (!sequenceEndClass()) throw OdError(eNotInitializedYet);
  // The owner must open as an entity.
  OdDbEntityPtr ownerEntity(owner.fetchObjectOrThrow(OdDb::kForRead, false).get());
  addSequenceEndFor(ownerEntity.get());
}

void OdEntitySeqEndContainer::addSequenceEndFor(OdDbEntity* owner) {
  OdRxClass* cls = sequenceEndClass();
  if (!cls) throw OdError(eNotInitializedYet);
  OdDbEntityPtr end(cls->createInstance().get());
  // The sequence end stands on the owner's layer, in its colour.
  if (OdDbEntityImpl::getImpl(owner) && OdDbEntityImpl::getImpl(end.get())) end->adoptPropertiesOf(owner, false);
  OdDbDatabase* db = ownerDatabase();
  if (!db) throw OdError(eNoDatabase);
  m_sequenceEndId = db->addObjectToDatabase(end.get(), owner->ownId(), 0);
}

void OdEntitySeqEndContainer::auditSubEntities(OdDbAuditInfo* auditInfo) {
  if (!auditInfo) return;
  auditSubEntityList(auditInfo);
  if (!needsSequenceEnd()) return;
  OdDbObjectPtr end = m_sequenceEndId.fetchObject(OdDb::kForRead, false);
  if (!end.isNull()) {
    requireSequenceEnd(end.get());
    return;
  }
  auditInfo->countFoundErrors(1);
  OdDbObjectPtr owner = ownerId().fetchObjectOrThrow(OdDb::kForWrite, true);
  OdDbHostAppServices& host = hostServicesFor(ownerDatabase());
  auditInfo->reportObjectError(owner.get(), host.formatCodeMessage(kMsgEntryObject, OdString(OD_T("SEQEND"))),
                               host.formatCodeMessage(kMsgSeqEndInvalid), host.formatCodeMessage(kMsgCreated));
  if (!auditInfo->fixErrors()) return;
  owner->requireWritable(true, true);
  // A sequence end id that does not open is replaced.
  m_sequenceEndId = OdDbObjectId();
  createSequenceEndIfMissing();
  auditInfo->countFixedErrors(1);
}

namespace {

// A record name's units.
struct NameUnits {
  const OdChar* units;
  std::size_t length;
};

bool isNamed(const NameUnits& name, const OdChar* expected) {
  // Texts of different lengths never compare equal: the units are compared only at the same length
  // (each record of a vertex list is asked about seven names).
  std::size_t length = 0;
  while (expected[length]) ++length;
  if (name.length != length) return false;
  return compareIgnoringCaseUnits(name.units, length, expected, length) == 0;
}

// The current record name, widened into a buffer of its own while its bytes read as themselves and
// are few (most names); else read as a text.
class RecordNameUnits {
 public:
  RecordNameUnits(const RecordNameUnits&) = delete;
  RecordNameUnits& operator=(const RecordNameUnits&) = delete;
  RecordNameUnits(OdDbDxfFiler* filer, OdDbCommonDxfFilerImpl* common) {
    const char* bytes = nullptr;
    std::size_t n = 0;
    if (common && common->plainValueText(bytes, n) && n <= kCapacity) {
      for (std::size_t i = 0; i < n; ++i) m_units[i] = static_cast<OdChar>(static_cast<unsigned char>(bytes[i]));
      m_view = NameUnits{m_units, n};
    } else {
      filer->readStringInto(m_text);
      m_view = NameUnits{m_text.c_str(), static_cast<std::size_t>(m_text.getLength())};
      m_made = true;
    }
  }
  const NameUnits& units() const { return m_view; }
  OdString text() const { return m_made ? m_text : OdString(m_units, static_cast<int>(m_view.length)); }

 private:
  static constexpr std::size_t kCapacity = 64;
  OdChar m_units[kCapacity];
  NameUnits m_view{nullptr, 0};
  OdString m_text;
  bool m_made = false;
};

void reportRefusedRecord(OdDbEntity* owner, OdDbDxfFiler* filer, const OdString& name) {
  OdDbDatabase* db = owner->residentDatabase() ? owner->residentDatabase() : filer->targetDatabase();
  OdDbHostAppServices* host = db ? db->appServices() : nullptr;
  OdString text;
  text.printFormatted(OD_T("Invalid subentity type %ls"), name.c_str());
  OdDbFilerController* controller = filer->attachedController();
  if (OdDbAuditInfo* audit = controller ? controller->currentAuditInfo() : nullptr) {
    audit->countFoundErrors(1);
    audit->countFixedErrors(1);
    audit->reportObjectError(owner, text, OdString(OD_T("Invalid")), OdString(OD_T("Removed")));
  } else if (host) {
    host->warnObject(text);
  }
}

}  // namespace

OdResult OdEntitySeqEndContainer::readFollowingDxfRecords(OdDbEntity* owner, OdDbDxfFiler* filer,
                                                          const OdChar* memberName, bool announced) {
  // A result-buffer filer carries the owner alone.
  if (filer->kindOfFiler() == OdDbFiler::kBagFiler) return eOk;
  OdDbFilerController* controller = filer->attachedController();
  if (!controller) return announced ? eBadDxfSequence : eOk;
  OdDbCommonDxfFilerImpl* common = commonDxfFilerOf(filer);
  try {
    for (;;) {
      if (filer->nextGroupCode() != 0) return eBadDxfSequence;
      const RecordNameUnits name(filer, common);
      filer->replayCurrentItem();
      // The member name (most records) is none of the names below: asked first, it settles them.
      const bool isMember = isNamed(name.units(), memberName);
      const bool sequenceEnd = !isMember && isNamed(name.units(), OD_T("SEQEND"));
      // Any other record ends the list as its end would: it is read next, as a record of its own.
      if (!sequenceEnd && !isMember && !announced) return eOk;
      if (!sequenceEnd && !isMember) {
        closeWithoutSequenceEnd(owner, odDbDxfRecordEndingAt(filer, name.text()));
        return eOk;
      }
      OdDbObjectPtr object = controller->readOneObject(filer->position());
      if (object.isNull()) {
        if (sequenceEnd) return eOk;
        continue;
      }
      if (sequenceEnd) {
        if (!sequenceEndClass() || !object->classDescriptor()->isDerivedFromClass(sequenceEndClass()))
          return eBadDxfSequence;
        m_sequenceEndId = object->ownId();
        if (!owner->ownId().isNull()) OdDbObjectImpl::getImpl(object.get())->storeInOwnerRecord(owner->ownId());
        return eOk;
      }
      // The record's class is checked before the object is taken for an entity.
      if (!acceptsSubEntityClass(object->classDescriptor())) {
        reportRefusedRecord(owner, filer, object->classDescriptor()->className());
        odDbNoteObjectRepair(filer->targetDatabase(), object.get(), kEntityLeftOutOfItsOwner,
                             OD_T("in ") + odDbRecordDescription(owner));
        object->setErasedState(true);
        continue;
      }
      OdDbEntity* member = static_cast<OdDbEntity*>(object.get());
      member->assignOwnerId(OdDbObjectId());
      addEntity(member);
      announced = true;
    }
  } catch (const OdError& error) {
    // The file ends inside the list: the owner keeps what was read; the loader says how the file
    // ends.
    if (error.code() != eUnexpectedEndOfFile && error.code() != eBadDxfFile) throw;
    closeWithoutSequenceEnd(owner, OdString(OD_T("the end of the file")));
    return eOk;
  }
}

void OdEntitySeqEndContainer::closeWithoutSequenceEnd(OdDbEntity* owner, const OdString& followedBy) {
  OdDbDatabase* db = owner->residentDatabase();
  if (m_sequenceEndId.isNull() && db && !owner->ownId().isNull()) {
    try {
      addSequenceEndFor(owner);
    } catch (const OdError&) {
      // Without one the owner keeps its members; the audit reports the missing end.
    }
  }
  noteSequenceRepair(db, owner->classDescriptor()->dxfName(), owner->ownId(),
                     OdString(OD_T("no SEQEND before ")) + followedBy);
}

// Property hand-down.

OdDbObjectPtr OdEntitySeqEndContainer::openSequenceEnd(OdDb::OpenMode mode, bool openErased) const {
  if (m_sequenceEndId.isNull()) return OdDbObjectPtr();
  OdDbObjectPtr end = m_sequenceEndId.fetchObject(mode, openErased);
  OdRxClass* cls = sequenceEndClass();
  if (end.isNull() || !cls || !end->classDescriptor()->isDerivedFromClass(cls)) return OdDbObjectPtr();
  return end;
}

void OdEntitySeqEndContainer::bindSequenceEnd() {
  const OdDbObjectId owner = ownerId();
  if (owner.isNull() || m_sequenceEndId.isNull()) return;
  // Nearly always right already: a sequence end is not opened to find that out. One in memory is
  // known by its class; one still on the file is taken for what it names, as reading it here would
  // read every sequence end of the drawing.
  const OdDbIdStub* stub = m_sequenceEndId.stub();
  if (stub->object() && stub->ownerId() == owner) {
    const OdDbObject* resident = stub->residentObjectForLook();
    if (!resident || isSequenceEndByName(resident)) return;
  }
  OdDbObjectPtr end = openSequenceEnd(OdDb::kForRead, true);
  if (end.isNull()) {
    // A handle that names nothing the file holds, or a record of another kind: the members stay
    // without an end, and no other record is taken for theirs.
    noteSequenceRepair(ownerDatabase(), recordNameOf(owner), owner,
                       OdString(OD_T("its SEQEND handle names no sequence end")));
    m_sequenceEndId = OdDbObjectId();
    return;
  }
  if (end->recordedOwnerId() == owner) return;
  end->upgradeToWrite();
  end->assignOwnerId(owner);
}

void OdEntitySeqEndContainer::applyToSequenceEnd(const std::function<void(OdDbEntity*)>& step) {
  OdDbEntityPtr end = OdDbEntityPtr::cast(openSequenceEnd(OdDb::kForWrite, true).get());
  if (!end.isNull()) step(end.get());
}

void OdEntitySeqEndContainer::propagateColorIndex(OdUInt16 colorIndex) {
  OdEntityContainer::propagateColorIndex(colorIndex);
  applyToSequenceEnd([&](OdDbEntity* e) { e->setColorIndexValue(colorIndex, false); });
}

void OdEntitySeqEndContainer::propagateColor(const OdCmColor& color) {
  OdEntityContainer::propagateColor(color);
  applyToSequenceEnd([&](OdDbEntity* e) { e->setColorFrom(color, false); });
}

void OdEntitySeqEndContainer::propagateTransparency(OdUInt32 transparency) {
  OdEntityContainer::propagateTransparency(transparency);
  applyToSequenceEnd([&](OdDbEntity* e) { e->setTransparencyValue(transparency, false); });
}

void OdEntitySeqEndContainer::propagateDatabaseDefaults(OdDbDatabase* database) {
  OdEntityContainer::propagateDatabaseDefaults(database);
  applyToSequenceEnd([&](OdDbEntity* e) { e->applyDatabaseDefaults(database, true); });
}

void OdEntitySeqEndContainer::propagateColorEntry(const OdDbObjectId& entryId) {
  OdEntityContainer::propagateColorEntry(entryId);
  applyToSequenceEnd([&](OdDbEntity* e) { e->setColorEntryId(entryId, false); });
}

void OdEntitySeqEndContainer::propagateLayer(const OdDbObjectId& layerId) {
  OdEntityContainer::propagateLayer(layerId);
  applyToSequenceEnd([&](OdDbEntity* e) { e->setLayerById(layerId, false, true); });
}

void OdEntitySeqEndContainer::propagateLinetype(const OdDbObjectId& linetypeId) {
  OdEntityContainer::propagateLinetype(linetypeId);
  applyToSequenceEnd([&](OdDbEntity* e) { e->setLinetypeById(linetypeId, false); });
}

void OdEntitySeqEndContainer::propagateMaterial(const OdDbObjectId& materialId) {
  OdEntityContainer::propagateMaterial(materialId);
  applyToSequenceEnd([&](OdDbEntity* e) { e->setMaterialById(materialId, false); });
}

void OdEntitySeqEndContainer::propagateVisualStyle(const OdDbObjectId& visualStyleId, int index) {
  OdEntityContainer::propagateVisualStyle(visualStyleId, index);
  applyToSequenceEnd([&](OdDbEntity* e) { e->setVisualStyleId(visualStyleId, index, false); });
}

void OdEntitySeqEndContainer::propagatePlotStyle(OdUInt8 kind, const OdDbObjectId& plotStyleId) {
  OdEntityContainer::propagatePlotStyle(kind, plotStyleId);
  applyToSequenceEnd([&](OdDbEntity* e) { e->setPlotStyleRef(kind, plotStyleId, false); });
}

void OdEntitySeqEndContainer::propagateMaterialMapping(const OdDbMaterialMapping* mapper) {
  OdEntityContainer::propagateMaterialMapping(mapper);
  applyToSequenceEnd([&](OdDbEntity* e) { e->setMaterialMapping(mapper, false); });
}

void OdEntitySeqEndContainer::propagateLinetypeScale(double scale) {
  OdEntityContainer::propagateLinetypeScale(scale);
  applyToSequenceEnd([&](OdDbEntity* e) { e->setLinetypeScaleValue(scale, false); });
}

void OdEntitySeqEndContainer::propagateVisibility(OdInt32 visibility) {
  OdEntityContainer::propagateVisibility(visibility);
  applyToSequenceEnd([&](OdDbEntity* e) { e->setVisibilityState(visibility, false); });
}

void OdEntitySeqEndContainer::propagateLineweight(OdInt32 lineweight) {
  OdEntityContainer::propagateLineweight(lineweight);
  applyToSequenceEnd([&](OdDbEntity* e) { e->setLineweightValue(lineweight, false); });
}

void OdEntitySeqEndContainer::propagatePropertiesFrom(const OdDbEntity* source) {
  OdEntityContainer::propagatePropertiesFrom(source);
  applyToSequenceEnd([&](OdDbEntity* e) { e->adoptPropertiesOf(source, false); });
}
