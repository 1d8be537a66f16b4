/*
 * Stores a list of light handles and names and passes it unchanged between DWG or DXF and memory.
 * Each method of the public class checks read or write access and then works on the paired
 * LightListImpl, which holds the version and the entries. Both readers bound the stored count with
 * kMaxEntries before they use it, and both writers put the version first, then the count, then
 * handle and name for each light, the order the readers rely on. A save to a version that cannot
 * hold the list takes it out of its owner dictionary.
 */
#include "render/OdDbLightList.h"

#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDbFiledCounts.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "runtime/errors/OdError.h"

namespace {

// Serves as both the class name given to rxInit and the DXF subclass marker, so the reader, the
// writer and the registration change together.
const OdChar* const kLightListMarker = OD_T("AcDbLightList");
// More entries than any drawing holds lights; a count beyond it is damage.
constexpr OdInt32 kMaxEntries = 1 << 20;

struct LightEntry {
  OdObjectHandle handle;
  OdString name;
};

class LightListImpl : public OdDbObjectImpl {
 public:
  OdInt32 m_classVersion = 0;
  std::vector<LightEntry> m_lights;

  // Versions up to R2000 hold no light list unless round-trip saving keeps it.
  void downgradeForSave(OdDbObject* object, int format, int version) override {
    // At version 24 and above the list stays, from 17 to 23 it stays only with round-trip saving
    // on, and at 16 or below it goes even then.
    if (version > 16 && (odDbSaveRoundTripOn(object) || version > 23)) {
      OdDbObjectImpl::downgradeForSave(object, format, version);
      return;
    }
    // The entry is removed by object id, so the key it was stored under need not be known. An
    // owner that is not a dictionary throws.
    const OdDbObjectId ownerId = object->recordedOwnerId();
    OdDbObjectPtr owner = ownerId.fetchObjectOrThrow(OdDb::kForWrite);
    OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(owner.get());
    if (dictionary.isNull()) throw OdError_NotThatKindOfClass(owner->classDescriptor(), OdDbDictionary::desc());
    dictionary->removeId(object->ownId());
  }
};

LightListImpl* lightListImplOf(const OdDbLightList* list) {
  return static_cast<LightListImpl*>(OdDbObjectImpl::getImpl(list));
}

}  // namespace

ODDB_DEFINE_MEMBERS(OdDbLightList, LightListImpl, OdDbObject, OdDbObject)

void OdDbLightList::rxInit() {
  rxInitCheck(g_classDesc);
  g_classDesc = createClassDescriptor(kLightListMarker, OdDbObject::desc(), newPairedObject, 27, 0, 0,
                                      OD_T("LIGHTLIST"), OD_T("SCENEOE"), 0x80);
}

void OdDbLightList::rxUninit() {
  rxUninitCheck(g_classDesc);
  retireClassDescriptor(g_classDesc);
  g_classDesc = nullptr;
}

OdDbLightListPtr OdDbLightList::newInstance() {
  if (!desc()) throw OdError(eNotInitializedYet);
  OdRxObjectPtr made = desc()->createInstance();
  OdDbLightListPtr list = OdDbLightListPtr::cast(made.get());
  // A null result has no class to name, so the error then gets a null descriptor.
  if (list.isNull()) throw OdError_NotThatKindOfClass(made.isNull() ? nullptr : made->classDescriptor(), desc());
  return list;
}

OdInt32 OdDbLightList::classVersion() const {
  requireReadable();
  return lightListImplOf(this)->m_classVersion;
}

OdUInt32 OdDbLightList::lightCount() const {
  requireReadable();
  return static_cast<OdUInt32>(lightListImplOf(this)->m_lights.size());
}

OdObjectHandle OdDbLightList::lightHandleAt(OdUInt32 index) const {
  requireReadable();
  // The index is unsigned, so this one comparison covers every bad value, including any index into
  // an empty list.
  if (index >= lightListImplOf(this)->m_lights.size()) throw OdError_InvalidIndex();
  return lightListImplOf(this)->m_lights[index].handle;
}

OdString OdDbLightList::lightNameAt(OdUInt32 index) const {
  requireReadable();
  if (index >= lightListImplOf(this)->m_lights.size()) throw OdError_InvalidIndex();
  return lightListImplOf(this)->m_lights[index].name;
}

OdResult OdDbLightList::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  const OdResult status = OdDbObject::readDwgFields(filer);
  if (status != eOk) return status;
  LightListImpl* self = lightListImplOf(this);
  self->m_classVersion = filer->readInt32();
  const OdInt32 count = filer->readInt32();
  // Clearing before the count is checked means a refused count leaves an empty list, not the
  // entries of an earlier read.
  self->m_lights.clear();
  if (!filed::countFits(count, kMaxEntries)) return eObjectImproperlyRead;
  for (OdInt32 i = 0; i < count; ++i) {
    LightEntry entry;
    entry.handle = filer->readHandle();
    entry.name = filer->readString();
    // A count beyond the data stops at the data's end.
    if (filer->currentStatus() != eOk) break;
    self->m_lights.push_back(entry);
  }
  return eOk;
}

void OdDbLightList::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbObject::writeDwgFields(filer);
  const LightListImpl* self = lightListImplOf(this);
  filer->writeInt32(self->m_classVersion);
  filer->writeInt32(static_cast<OdInt32>(self->m_lights.size()));
  for (const LightEntry& entry : self->m_lights) {
    filer->writeHandle(entry.handle);
    filer->writeString(entry.name);
  }
}

OdResult OdDbLightList::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  const OdResult status = OdDbObject::readDxfFields(filer);
  if (status != eOk) return status;
  if (!filer->isAtSubclassMarker(OdString(kLightListMarker))) return eBadDxfSequence;
  LightListImpl* self = lightListImplOf(this);
  bool versionRead = false;
  OdInt32 index = -1, count = -1;
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 90:
        // Code 90 is used twice: the first one is the version, a later one the count. Only
        // versionRead tells them apart.
        if (!versionRead) {
          self->m_classVersion = filer->readInt32();
          versionRead = true;
        } else {
          count = filer->readInt32();
          if (!filed::countFits(count, kMaxEntries)) return eObjectImproperlyRead;
          // All entries are made at once here, which is why the count has to be bounded first.
          // Entries the data never fills stay blank.
          self->m_lights.assign(static_cast<std::size_t>(count), LightEntry());
          index = 0;
        }
        break;
      case 5:
        // The index is -1 until the count is read, so an early handle is refused. With a count of
        // 2, a third handle finds index 2 and is refused too.
        if (index < 0 || index >= count) return eBadDxfSequence;
        self->m_lights[static_cast<std::size_t>(index)].handle = filer->readHandle();
        break;
      case 1:
        if (index < 0 || index >= count) return eBadDxfSequence;
        self->m_lights[static_cast<std::size_t>(index)].name = filer->readString();
        // The name closes an entry, so its handle has to come before it; a handle after the name
        // would land in the next entry.
        ++index;
        break;
      default: break;
    }
  }
  return eOk;
}

void OdDbLightList::writeDxfFields(OdDbDxfFiler* filer) const {
  requireReadable();
  OdDbObject::writeDxfFields(filer);
  const LightListImpl* self = lightListImplOf(this);
  filer->writeString(100, OdString(kLightListMarker));
  filer->writeInt32(90, self->m_classVersion);
  filer->writeInt32(90, static_cast<OdInt32>(self->m_lights.size()));
  for (const LightEntry& entry : self->m_lights) {
    filer->writeHandle(5, entry.handle);
    filer->writeString(1, entry.name);
  }
}
