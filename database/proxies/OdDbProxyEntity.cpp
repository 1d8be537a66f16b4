/*
 * Implements an entity that stands in for one of another class: it loads and saves the foreign
 * data through its data block and lets edits pass according to the proxy flags of the real class.
 * Loading reads the entity part, then the block, and for file filers goes on to settle the
 * graphics kind and try to turn the proxy back into its real object. The guarded setters ask for a
 * flag first and then defer to the base entity. A transform redraws the graphics and stores the
 * matrix in the extension dictionary, since the foreign data bits stay untouched.
 */
#include "database/proxies/OdDbProxyEntity.h"

#include <cstring>

#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbEntityHooks.h"
#include "database/object/OdDbIdMapping.h"
#include "database/object/OdDbObjectXData.h"
#include "database/object/OdDbZombie.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/proxies/OdDbProxyGraphicsSaver.h"
#include "database/proxies/OdDbProxyEntityImpl.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "runtime/errors/OdError.h"

// Names newPairedObject as the factory, which createFor reaches through desc()->createInstance().
ODRX_DEFINE_MEMBERS(OdDbProxyEntity, OdDbEntity, OD_T("AcDbProxyEntity"), OdDbProxyEntity::newPairedObject, 0, 0, 0,
                    OD_T("ACAD_PROXY_ENTITY"), OD_T("ObjectDBX Classes"), 131)

using ProxyEntityImpl = OdDbProxyEntityImpl;

namespace {

// Without a real class the result is 0, so each operation that goes through allowedBy is refused.
OdUInt32 flagsOf(const OdProxyStuff* stuff) { return stuff->m_realClass ? stuff->m_realClass->proxyFlags() : 0; }

}  // namespace

ProxyEntityImpl::OdDbProxyEntityImpl() = default;
ProxyEntityImpl::~OdDbProxyEntityImpl() = default;

// The choice of writing the data as stored is made here, ahead of the field writing that depends
// on the block.
void ProxyEntityImpl::beforeDxfWrite(OdDbDxfFiler* filer) {
  OdDbEntityImpl::beforeDxfWrite(filer);
  decideWriteAsStored(filer);
}

void ProxyEntityImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  OdDbEntityImpl::downgradeForSave(object, format, version);
  odProxyPrepareForOlderSave(object, format, version);
}

// The static cast is not checked at run time; it holds because newPairedObject pairs this entity
// class with this impl class.
ProxyEntityImpl* ProxyEntityImpl::getImpl(const OdDbProxyEntity* entity) {
  return static_cast<ProxyEntityImpl*>(OdDbObjectImpl::getImpl(entity));
}

// Gives a null pointer for an impl that has no id yet.
OdDbObjectPtr ProxyEntityImpl::owningProxy() const {
  OdDbObjectPtr object;
  if (!m_id.isNull()) m_id.openObject(object, OdDb::kForRead);
  return object;
}

OdDbProxyEntity::OdDbProxyEntity(OdDbObjectImpl* impl) : OdDbEntity(impl) {}

// With kOdAdopt the smart pointer takes over the reference the new object is born with; adding
// another would keep the object from being freed.
OdRxObjectPtr OdDbProxyEntity::newPairedObject() {
  return OdRxObjectPtr(OdObjectWithImpl<OdDbProxyEntity, ProxyEntityImpl>::allocatePairedObject(), kOdAdopt);
}

// Throws until the class is registered, as there is no descriptor to create from. Setting the real
// class here also matters for a later readDwgFields, which takes a proxy with a class for a record
// of that class and not for a proxy record.
OdDbProxyEntityPtr OdDbProxyEntity::createFor(OdRxClass* realClass, OdInt32 storedVersion) {
  if (!desc()) throw OdError(eNotInitializedYet);
  OdDbProxyEntityPtr proxy = OdDbProxyEntityPtr::cast(desc()->createInstance());
  OdProxyStuff* stuff = proxy->proxyStuff();
  stuff->m_realClass = realClass;
  stuff->m_storedVersion = storedVersion;
  return proxy;
}

// The block is a base part of the impl, so the pointer is good for as long as the proxy lives and
// needs no release.
OdProxyStuff* OdDbProxyEntity::proxyStuff() const { return ProxyEntityImpl::getImpl(this); }

// Meant for one flag bit at a time: a mask of several would pass if any one of them were set. The
// setters test the result as a condition, which relies on eOk being zero.
OdResult OdDbProxyEntity::allowedBy(OdUInt32 flag) const {
  return (flagsOf(proxyStuff()) & flag) ? eOk : eNotAllowedForThisProxy;
}

// The argument is ignored, so erasing and unerasing depend on the same flag.
OdResult OdDbProxyEntity::eraseRequestHook(bool) { return allowedBy(OdDbProxyFlags::kEraseAllowed); }

OdResult OdDbProxyEntity::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  const OdResult status = OdDbEntity::readDwgFields(filer);
  if (status != eOk) return status;
  ProxyEntityImpl* impl = ProxyEntityImpl::getImpl(this);
  // Has to be noted before readDwgData, which may fill in the class. A null class at this point
  // means the record itself is a proxy record.
  const bool recordOfProxy = impl->m_realClass.isNull();
  const OdResult result = impl->readDwgData(filer);
  // The graphics kind is worked out for file filers alone; with other filers the value already on
  // the impl is left as it is.
  if (filer->kindOfFiler() == OdDbFiler::kFileFiler) {
    OdUInt32 size = 0;
    // Called for the size it returns through the reference; the bytes themselves are not needed
    // here.
    impl->graphicsBuffer(size);
    impl->m_graphicsKind = 0;
    // A buffer of 8 bytes or fewer counts as no graphics and leaves kind 0. One of 200 bytes gives
    // 2 when PROXYGRAPHICS is nonzero, and 1 when it is 0 or no database is at hand.
    if (size > 8) {
      OdDbDatabase* database = impl->m_pDatabase ? impl->m_pDatabase : filer->targetDatabase();
      impl->m_graphicsKind = (database && database->getPROXYGRAPHICS() != 0) ? 2 : 1;
    }
  }
  if (result != eOk || filer->kindOfFiler() != OdDbFiler::kFileFiler) return result;
  // A proxy record of a class the engine has becomes that object. One of a wrapper class (an older
  // file's form of newer data) takes back the class its extended data, read before the fields, names.
  if (recordOfProxy) {
    const OdResult restored = restoreFromProxy(this, filer->attachedController());
    if (restored != eOk || !impl->m_isWrapper) return restored;
  }
  // Reached by a wrapper whose restoring returned eOk, and directly by one whose class was known
  // before reading.
  if (impl->m_isWrapper) return odProxyFinishAfterLoad(this, 0, filer->fileVersion(), filer->attachedController());
  return result;
}

// The entity part goes first and the block second, the order in which readDwgFields takes them
// back.
void OdDbProxyEntity::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbEntity::writeDwgFields(filer);
  proxyStuff()->writeDwgData(filer);
}

OdResult OdDbProxyEntity::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  OdResult status = OdDbEntity::readDxfFields(filer);
  OdProxyStuff* stuff = proxyStuff();
  // After an error in the entity part the proxy groups are passed over.
  if (status == eOk) {
    // Either marker leads to the proxy groups. At any other position the record is one of the real
    // class in its own DXF form, and keepDxfRecord takes it.
    if (filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDbProxyEntity"))) ||
        filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDbZombieEntity"))))
      status = stuff->readDxfData(filer);
    else
      status = stuff->keepDxfRecord(filer);
  }
  // A missing class outweighs the status, even when that is an earlier error.
  return stuff->m_realClass.isNull() ? eNoClassId : status;
}

void OdDbProxyEntity::writeDxfFields(OdDbDxfFiler* filer) const {
  // R12 DXF holds no proxies.
  if (static_cast<OdInt32>(filer->fileVersion()) <= OdDb::kDwgVersionR12) return;
  OdDbEntity::writeDxfFields(filer);
  proxyStuff()->writeDxfData(filer);
}

// A refusal is a null pointer here, while makeWblockCopyDefault throws; callers have to handle the
// two differently.
OdDbObjectPtr OdDbProxyEntity::makeDeepCopyDefault(OdDbIdMapping& idMap) const {
  if (allowedBy(OdDbProxyFlags::kCloningAllowed) != eOk) return OdDbObjectPtr();
  return OdDbEntity::makeDeepCopyDefault(idMap);
}

OdDbObjectPtr OdDbProxyEntity::makeWblockCopyDefault(OdDbIdMapping& idMap) const {
  if (!odDbProxyWblockAllowed(flagsOf(proxyStuff()), idMap)) throw OdError(eNotAllowedForThisProxy);
  return OdDbEntity::makeWblockCopyDefault(idMap);
}

// The flag is tested before the base call, so a refused edit leaves the entity and its subentities
// unchanged. The setters below follow the same pattern.
OdResult OdDbProxyEntity::setColorFrom(const OdCmColor& color, bool doSubents) {
  if (const OdResult r = allowedBy(OdDbProxyFlags::kColorChangeAllowed)) return r;
  return OdDbEntity::setColorFrom(color, doSubents);
}

OdResult OdDbProxyEntity::setColorIndexValue(OdUInt16 colorIndex, bool doSubents) {
  if (const OdResult r = allowedBy(OdDbProxyFlags::kColorChangeAllowed)) return r;
  return OdDbEntity::setColorIndexValue(colorIndex, doSubents);
}

// The three ways of setting a color share one flag, so none of them gets around a refusal of the
// others.
OdResult OdDbProxyEntity::setColorEntryId(const OdDbObjectId& entryId, bool doSubents) {
  if (const OdResult r = allowedBy(OdDbProxyFlags::kColorChangeAllowed)) return r;
  return OdDbEntity::setColorEntryId(entryId, doSubents);
}

OdResult OdDbProxyEntity::setPlotStyleRef(OdUInt8 kind, const OdDbObjectId& plotStyleId, bool doSubents) {
  if (const OdResult r = allowedBy(OdDbProxyFlags::kPlotStyleNameChangeAllowed)) return r;
  return OdDbEntity::setPlotStyleRef(kind, plotStyleId, doSubents);
}

// Setting by name asks for the same flag as setting by reference, and a refused name is not even
// looked up. Layer, linetype and material work alike.
OdResult OdDbProxyEntity::setPlotStyleByName(const OdString& name, bool doSubents) {
  if (const OdResult r = allowedBy(OdDbProxyFlags::kPlotStyleNameChangeAllowed)) return r;
  return OdDbEntity::setPlotStyleByName(name, doSubents);
}

OdResult OdDbProxyEntity::setLayerById(const OdDbObjectId& layerId, bool doSubents, bool allowHidden) {
  if (const OdResult r = allowedBy(OdDbProxyFlags::kLayerChangeAllowed)) return r;
  return OdDbEntity::setLayerById(layerId, doSubents, allowHidden);
}

OdResult OdDbProxyEntity::setLayerByName(const OdString& name, bool doSubents, bool allowHidden) {
  if (const OdResult r = allowedBy(OdDbProxyFlags::kLayerChangeAllowed)) return r;
  return OdDbEntity::setLayerByName(name, doSubents, allowHidden);
}

OdResult OdDbProxyEntity::setLinetypeById(const OdDbObjectId& linetypeId, bool doSubents) {
  if (const OdResult r = allowedBy(OdDbProxyFlags::kLinetypeChangeAllowed)) return r;
  return OdDbEntity::setLinetypeById(linetypeId, doSubents);
}

OdResult OdDbProxyEntity::setLinetypeByName(const OdString& name, bool doSubents) {
  if (const OdResult r = allowedBy(OdDbProxyFlags::kLinetypeChangeAllowed)) return r;
  return OdDbEntity::setLinetypeByName(name, doSubents);
}

OdResult OdDbProxyEntity::setMaterialById(const OdDbObjectId& materialId, bool doSubents) {
  if (const OdResult r = allowedBy(OdDbProxyFlags::kMaterialChangeAllowed)) return r;
  return OdDbEntity::setMaterialById(materialId, doSubents);
}

OdResult OdDbProxyEntity::setMaterialByName(const OdString& name, bool doSubents) {
  if (const OdResult r = allowedBy(OdDbProxyFlags::kMaterialChangeAllowed)) return r;
  return OdDbEntity::setMaterialByName(name, doSubents);
}

OdResult OdDbProxyEntity::setLinetypeScaleValue(double scale, bool doSubents) {
  if (const OdResult r = allowedBy(OdDbProxyFlags::kLinetypeScaleChangeAllowed)) return r;
  return OdDbEntity::setLinetypeScaleValue(scale, doSubents);
}

OdResult OdDbProxyEntity::setLineweightValue(OdInt32 lineweight, bool doSubents) {
  if (const OdResult r = allowedBy(OdDbProxyFlags::kLineweightChangeAllowed)) return r;
  return OdDbEntity::setLineweightValue(lineweight, doSubents);
}

// The flag, the matrix and the database are checked before anything is altered. Graphics, stored
// matrix and extended data points then change together, so that they describe the same placement.
OdResult OdDbProxyEntity::applyTransformDefault(const OdGeMatrix3d& xform) {
  if (const OdResult r = allowedBy(OdDbProxyFlags::kTransformAllowed)) return r;
  if (!xform.isOrthogonalUniformScale()) return eCannotTransformByNonUniformScalingMatrix;
  requireWritable();
  ProxyEntityImpl* self = ProxyEntityImpl::getImpl(this);
  OdDbDatabase* database = self->m_pDatabase;
  if (!database) return eObjectNotInDatabase;
  // The graphics are drawn again through a transforming recorder; a proxy without graphics keeps none.
  OdUInt32 size = 0;
  if (self->graphicsBuffer(size) && size) {
    // The new graphics are built in a separate array, because drawing the proxy reads the present
    // buffer, which must not be resized until that is done.
    OdArray<OdUInt8> bytes;
    odDbBuildTransformedGraphics(this, xform, bytes, database->loadedFileVersion());
    OdUInt8* into = self->sizeGraphicsBuffer(bytes.length());
    if (into) std::memcpy(into, bytes.getPtr(), bytes.length());
  }
  // The kept data bits never change: the matrix waits for the real object.
  if (!ownId().isNull()) {
    // Created when absent, so that the fetch on the next line has a dictionary to open.
    ensureExtensionDictionary();
    OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(extensionDictionaryId().fetchObjectOrThrow(OdDb::kForWrite));
    if (dictionary.isNull()) throw OdError(eNotThatKindOfClass);
    const OdString name(OD_T("ACAD_PROXY_DATA"));
    if (dictionary->hasName(name)) {
      OdDbObjectPtr entry = dictionary->openEntry(name, OdDb::kForWrite);
      OdDbProxyEntityDataPtr data(entry.get());  // OdError_NotThatKindOfClass for another class
      // The new matrix goes on the left and so acts after those already stored: a move by 1 along
      // x followed by a scaling by 2 takes the origin to x = 2. Replacing the entry instead would
      // lose the earlier transforms.
      data->setStoredTransform(xform * data->storedTransform());
    } else {
      OdDbProxyEntityDataPtr data = OdDbProxyEntityData::createObject();
      data->setStoredTransform(xform);
      dictionary->putEntry(name, data.get());
    }
  }
  // Points in extended data lie outside the kept bits, so they can be moved at once.
  transformXDataPoints(this, xform);
  return eOk;
}

// No proxy flag is asked here, and read access is enough, because the results go into the caller's
// array.
OdResult OdDbProxyEntity::explodeDefault(OdRxObjectPtrArray& entities) const {
  requireReadable();
  // The explode collector draws the recorded graphics into new entities.
  return odDbEntityHooks().explodeToEntities(this, entities);
}

OdResult OdDbProxyEntity::setVisibilityDefault(OdInt32 visibility, bool doSubents) {
  if (const OdResult r = allowedBy(OdDbProxyFlags::kVisibilityChangeAllowed)) return r;
  return OdDbEntity::setVisibilityDefault(visibility, doSubents);
}

// Returns the kind held by the impl without looking at PROXYGRAPHICS again.
OdInt32 OdDbProxyEntity::graphicsKind() const { return ProxyEntityImpl::getImpl(this)->m_graphicsKind; }

int OdDbProxyEntity::storedProxyFlags() const {
  requireReadable();
  return static_cast<int>(flagsOf(proxyStuff()));
}

// Without a real class the name comes back empty, whatever the caller's string held; the DXF and
// application names behave the same way.
void OdDbProxyEntity::storedClassName(OdString& name) const {
  requireReadable();
  const OdProxyStuff* stuff = proxyStuff();
  name = stuff->m_realClass ? stuff->m_realClass->className() : OdString();
}

void OdDbProxyEntity::storedDxfName(OdString& name) const {
  requireReadable();
  const OdProxyStuff* stuff = proxyStuff();
  name = stuff->m_realClass ? stuff->m_realClass->dxfName() : OdString();
}

void OdDbProxyEntity::storedApplicationName(OdString& name) const {
  requireReadable();
  const OdProxyStuff* stuff = proxyStuff();
  name = stuff->m_realClass ? stuff->m_realClass->applicationName() : OdString();
}

// Replaces the contents of the caller's array. For a proxy made from a live entity the list leaves
// out the references of the common entity part.
void OdDbProxyEntity::storedReferences(OdArray<OdProxyReference>& references) const {
  requireReadable();
  references = proxyStuff()->m_references;
}
