/*
 * Holds the ids of the drawing's fields and carries them through DWG and DXF files and through
 * saves to older formats. The ids sit in one indexed list on the implementation object, which the
 * public methods reach after their read or write check. A DWG read fills that list directly, while
 * a DXF read under a load controller only collects handles and queues a resolver that fills it
 * later. Both paths keep just the ids of available objects, so a list can come back shorter than
 * it was written.
 */
#include "database/nongraphical/OdDbFieldList.h"
#include <algorithm>

#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbContextDataObject.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDbDxfLoadController.h"
#include "database/filers/OdDbFiledCounts.h"
#include "database/object/OdDbIdList.h"
#include "database/object/OdObjectWithImpl.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace {

class OdDbFieldListImpl : public OdDbObjectImpl {
 public:
  // Files before the list's own version: R13 and R14 keep it as a proxy while the host keeps
  // round-trip data and lose it otherwise; R12 and an R2000 file without round-trip data do not
  // write it.
  void downgradeForSave(OdDbObject* object, int format, int version) override {
    // Round-trip data decides two cases: proxy or erasure for R13 and R14, and keeping or dropping
    // the list for R2000.
    const bool proxies = odDbSaveRoundTripOn(object);
    if (version > OdDb::kDwgVersionR12 && version <= OdDb::kDwgVersionR14) {
      if (proxies) {
        OdDbObjectImpl::downgradeForSave(object, format, version);
        odDbReplaceByProxyForSave(object, format, version);
      } else {
        // The list has to be open for write before its erased state can change.
        object->upgradeToWrite();
        object->setErasedState(true);
      }
      return;
    }
    // R2000 passes only with round-trip data, a later version passes either way. The R12 test is
    // repeated because round-trip data alone would otherwise let an R12 save in here.
    if (version > OdDb::kDwgVersionR12 && (proxies || version > OdDb::kDwgVersionR2000)) {
      OdDbObjectImpl::downgradeForSave(object, format, version);
      return;
    }
    // What remains is R12 or older, and R2000 without round-trip data. The list itself is not
    // erased, only its entry in the owning dictionary goes, and nothing happens when the owner is
    // null or no dictionary.
    const OdDbObjectId ownerId = object->recordedOwnerId();
    OdDbDictionaryPtr owner =
        ownerId.isNull() ? OdDbDictionaryPtr() : OdDbDictionaryPtr::cast(ownerId.fetchObject(OdDb::kForWrite).get());
    if (!owner.isNull()) owner->removeId(object->ownId());
  }

  // Every field that gets an id joins the list: indexed.
  OdDbIdList<OdArray<OdDbObjectId>> m_fieldIds;
  // Carried unchanged from a DWG read to a DWG write; the DXF methods neither read nor write it.
  bool m_flag = false;
};

// Limits only the space reserved ahead of a DWG read, not the number of ids. A stored count of
// 5000 reserves 1024 places, and the list grows as the other ids arrive.
constexpr OdInt32 kMostReserved = 1024;

// Turns handles into ids in file order, dropping each one that gives no id or an unavailable
// object. A null database adds nothing.
void appendAvailable(OdDbIdList<OdArray<OdDbObjectId>>& ids, OdDbDatabase* db, const OdArray<OdUInt64>& handles) {
  if (!db) return;
  for (unsigned i = 0; i < handles.length(); ++i) {
    const OdDbObjectId id = db->idFromHandle(OdObjectHandle(handles[i]), false);
    if (!id.isNull() && id.objectAvailable()) ids.append(id);
  }
}

OdDbFieldListImpl* listImpl(const OdDbFieldList* list) {
  return static_cast<OdDbFieldListImpl*>(OdDbObjectImpl::getImpl(list));
}

// The list's handles name fields that may come later in the file.
class FieldListDxfLoadResolver : public DxfLoadResolver {
 public:
  // The handles are kept by value because the array in readDxfFields is gone by the time resolve
  // runs.
  FieldListDxfLoadResolver(const OdDbObjectId& listId, const OdArray<OdUInt64>& handles)
      : m_listId(listId), m_handles(handles) {}
  void resolve() override {
    // The list may have been erased between queueing and resolving, so it is held by id and
    // checked before it is opened.
    if (m_listId.isErasedOrMissing()) return;
    OdDbObjectPtr object = m_listId.fetchObject(OdDb::kForWrite);
    // A file that gives the list's handle to a later record of another class leaves no list here.
    OdDbFieldList* list = dynamic_cast<OdDbFieldList*>(object.get());
    if (!list) return;
    appendAvailable(listImpl(list)->m_fieldIds, m_listId.databaseOf(), m_handles);
  }

 private:
  OdDbObjectId m_listId;
  OdArray<OdUInt64> m_handles;
};

}  // namespace

ODDB_DEFINE_MEMBERS(OdDbFieldList, OdDbFieldListImpl, OdDbObject, OdDbObject)

void OdDbFieldList::rxInit() {
  rxInitCheck(g_classDesc);
  g_classDesc = createClassDescriptor(OD_T("AcDbFieldList"), OdDbObject::desc(), &newPairedObject, 25, 0, 1152,
                                      OD_T("FIELDLIST"), OD_T("ObjectDBX Classes"), 128);
}

void OdDbFieldList::rxUninit() {
  rxUninitCheck(g_classDesc);
  retireClassDescriptor(g_classDesc);
  g_classDesc = nullptr;
}

OdDbFieldListPtr OdDbFieldList::createObject() {
  // The descriptor is null before rxInit and again after rxUninit, which resets it.
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbFieldListPtr(allocatePairedObject(), kOdAdopt);
}

OdDbFieldList::~OdDbFieldList() = default;

void OdDbFieldList::addField(const OdDbObjectId& fieldId) {
  requireWritable(true, true);
  auto& ids = listImpl(this)->m_fieldIds;
  if (!ids.contains(fieldId)) ids.append(fieldId);
}

OdResult OdDbFieldList::removeFieldById(const OdDbObjectId& fieldId) {
  // A null id is refused before the write check, so the list is not touched. An id that is merely
  // absent still passes the check and gives eOk.
  if (fieldId.isNull()) return eInvalidInput;
  requireWritable(true, true);
  auto& ids = listImpl(this)->m_fieldIds;
  const std::size_t found = ids.indexOf(fieldId);
  if (found != ids.npos) ids.removeAt(found);
  return eOk;
}

OdArray<OdDbObjectId> OdDbFieldList::fieldIds() const {
  requireReadable();
  return listImpl(this)->m_fieldIds;
}

OdResult OdDbFieldList::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  const OdResult status = OdDbObject::readDwgFields(filer);
  if (status != eOk) return status;
  OdDbFieldListImpl* self = listImpl(this);
  // Count, flag and ids must be read in the order writeDwgFields puts them. A negative count
  // reserves nothing and skips the loop, leaving an empty list.
  const OdInt32 count = static_cast<OdInt32>(filed::readDwgItemCount(filer, 0));
  self->m_flag = filer->readBool();
  self->m_fieldIds.clear();
  self->m_fieldIds.reserve(static_cast<std::size_t>(std::max(0, std::min(count, kMostReserved))));
  for (OdInt32 i = 0; i < count; ++i) {
    // The pointer is read even when its id is then dropped, since the next read depends on the
    // filer having moved past it.
    const OdDbObjectId id = filer->readSoftPointerRef();
    if (id.objectAvailable()) self->m_fieldIds.append(id);
  }
  return eOk;
}

void OdDbFieldList::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbObject::writeDwgFields(filer);
  const OdDbFieldListImpl* self = listImpl(this);
  filer->writeInt32(static_cast<OdInt32>(self->m_fieldIds.length()));
  filer->writeBool(self->m_flag);
  for (unsigned i = 0; i < self->m_fieldIds.length(); ++i) filer->writeSoftPointerRef(self->m_fieldIds[i]);
}

OdResult OdDbFieldList::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  const OdResult status = OdDbObject::readDxfFields(filer);
  if (status != eOk) return status;
  // Without the marker the read ends before the list is cleared, so the present ids stay.
  if (!filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDbIdSet")))) return eOk;
  OdDbFieldListImpl* self = listImpl(this);
  self->m_fieldIds.clear();
  OdArray<OdUInt64> handles;
  while (!filer->atDataSectionEnd()) {
    // The count in group 90 is not used: the number of 330 groups decides how many handles are
    // collected.
    if (filer->nextGroupCode() == 330) handles.append(static_cast<OdUInt64>(filer->readHandle()));
  }
  filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDbFieldList")));
  // Queueing needs an id, because the resolver finds the list again through it. Without a loader
  // or an id the handles are resolved at once, against the filer's database or else the list's
  // own.
  if (OdDbDxfLoadController* loader = OdDbDxfLoadController::loaderOf(filer); loader && !ownId().isNull()) {
    OdSmartPtr<DxfLoadResolver> resolver = OdRxObjectImpl<FieldListDxfLoadResolver>::createObject(ownId(), handles);
    loader->queueResolver(resolver.get());
  } else {
    appendAvailable(self->m_fieldIds, filer->targetDatabase() ? filer->targetDatabase() : residentDatabase(), handles);
  }
  return eOk;
}

void OdDbFieldList::writeDxfFields(OdDbDxfFiler* filer) const {
  requireReadable();
  OdDbObject::writeDxfFields(filer);
  const OdDbFieldListImpl* self = listImpl(this);
  filer->writeString(100, OdString(OD_T("AcDbIdSet")));
  filer->writeInt32(90, static_cast<OdInt32>(self->m_fieldIds.length()));
  for (unsigned i = 0; i < self->m_fieldIds.length(); ++i) filer->writeObjectId(330, self->m_fieldIds[i]);
  filer->writeString(100, OdString(OD_T("AcDbFieldList")));
}
