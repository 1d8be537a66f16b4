// The block reference's context data: its position, rotation and scale factors at one scale.

#include "entities/blocks/OdDbContextDataBlockReference.h"

#include "database/entity/OdDbContextDataStore.h"
#include "runtime/rx/OdRxObjectImpl.h"

#include "entities/blocks/OdDbBlockReference.h"
#include "entities/blocks/OdDbBlockReferenceImpl.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"

ODRX_DEFINE_MEMBERS(OdDbBlkRefObjectContextData, OdDbAnnotScaleObjectContextData, OD_T("AcDbBlkRefObjectContextData"),
                    odDbNewContextRecord<OdDbBlkRefObjectContextData>, kContextRecordDwgVersion, 0,
                    kContextRecordProxyFlags, OD_T("ACDB_BLKREFOBJECTCONTEXTDATA_CLASS"), OD_T("ObjectDBX Classes"),
                    kContextRecordCustomFlags)

OdDbBlkRefObjectContextDataPtr OdDbBlkRefObjectContextData::createObject() {
  return OdDbBlkRefObjectContextDataPtr(new OdDbBlkRefObjectContextData(), kOdAdopt);
}

OdDbObjectContextDataPtr OdDbBlkRefObjectContextData::duplicate() const {
  OdDbBlkRefObjectContextDataPtr copy = createObject();
  copy->copyBaseFrom(*this);
  copy->m_position = m_position;
  copy->m_rotation = m_rotation;
  copy->m_scale = m_scale;
  return OdDbObjectContextDataPtr(copy.get());
}

void OdDbBlkRefObjectContextData::copyContentsFrom(const OdRxObject* source) {
  if (!source || source == this) return;
  if (source->classDescriptor() == classDescriptor()) {
    copyRecordFrom(*static_cast<const OdDbObjectContextData*>(source));
  } else if (const auto* reference = dynamic_cast<const OdDbBlockReference*>(source)) {
    const OdDbBlockReferenceImpl* impl = OdDbBlockReferenceImpl::getImpl(reference);
    m_position = impl->ocsPosition();
    m_rotation = impl->m_rotation;
    m_scale = impl->m_scale;
  }
}

void OdDbBlkRefObjectContextData::copyRecordFrom(const OdDbObjectContextData& source) {
  OdDbObjectContextData::copyRecordFrom(source);
  if (const OdDbBlkRefObjectContextDataPtr other = OdDbBlkRefObjectContextDataPtr::cast(&source)) {
    m_position = other->m_position;
    m_rotation = other->m_rotation;
    m_scale = other->m_scale;
  }
}

void OdDbBlkRefObjectContextData::applyToEntity(OdDbEntity* entity) const {
  OdDbBlockReferencePtr reference = OdDbBlockReference::tryCast(entity);
  if (reference.isNull()) return;
  OdDbBlockReferenceImpl* impl = OdDbBlockReferenceImpl::getImpl(reference.get());
  const OdGeVector3d& normal = impl->m_normal;
  impl->m_position = normal.isEqualTo(OdGeVector3d(0.0, 0.0, 1.0))
                         ? m_position
                         : OdGeMatrix3d::transformPoint(OdGeMatrix3d::normalFrameToWorld(normal), m_position);
  impl->m_rotation = m_rotation;
  impl->m_scale = m_scale;
}

void OdDbBlkRefObjectContextData::readDwgRecordFields(OdDbDwgFiler* filer) {
  m_rotation = filer->readDouble();
  m_position = filer->readPoint3d();
  const double x = filer->readDouble(), y = filer->readDouble(), z = filer->readDouble();
  m_scale = OdGeScale3d(x, y, z);
}

void OdDbBlkRefObjectContextData::writeDwgRecordFields(OdDbDwgFiler* filer) const {
  filer->writeDouble(m_rotation);
  filer->writePoint3d(m_position);
  filer->writeDouble(m_scale.sx);
  filer->writeDouble(m_scale.sy);
  filer->writeDouble(m_scale.sz);
}

void OdDbBlkRefObjectContextData::readDxfRecordFields(OdDbDxfFiler* filer) {
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 50: m_rotation = filer->readAngle(); break;
      case 10: m_position = filer->readPoint3d(); break;
      case 41: m_scale.sx = filer->readDouble(); break;
      case 42: m_scale.sy = filer->readDouble(); break;
      case 43: m_scale.sz = filer->readDouble(); break;
      default: break;
    }
  }
}

void OdDbBlkRefObjectContextData::writeDxfRecordFields(OdDbDxfFiler* filer) const {
  filer->writeAngle(50, m_rotation);
  filer->writePoint3d(10, m_position);
  filer->writeDouble(41, m_scale.sx);
  filer->writeDouble(42, m_scale.sy);
  filer->writeDouble(43, m_scale.sz);
}

namespace {

OdRxObjectPtr newBlkRefPE() { return OdRxObjectPtr(OdRxObjectImpl<OdDbObjectContextBlkRefPE>::createObject().get()); }

OdDbBlockReference* referenceOrThrow(OdDbObject* object) {
  OdDbBlockReference* reference = dynamic_cast<OdDbBlockReference*>(object);
  if (!reference)
    throw OdError_NotThatKindOfClass(object ? object->classDescriptor() : nullptr, OdDbBlockReference::desc());
  return reference;
}

}  // namespace

ODRX_DEFINE_MEMBERS(OdDbObjectContextBlkRefPE, OdDbObjectContextPE, OD_T("OdDbObjectContextBlkRefPE"), newBlkRefPE, 0,
                    0, 0, OD_T(""), OD_T(""), 0)

OdDbObjectContextDataPtr OdDbObjectContextBlkRefPE::createContextData(const OdDbObject* object,
                                                                      const OdDbObjectContext* context) const {
  OdDbBlockReferencePtr reference = OdDbBlockReference::tryCast(object);
  if (reference.isNull())
    throw OdError_NotThatKindOfClass(object ? object->classDescriptor() : nullptr, OdDbBlockReference::desc());
  return filledRecordOf(OdDbBlkRefObjectContextData::desc(), reference.get(), context);
}

OdResult OdDbObjectContextBlkRefPE::addContext(OdDbObject* object, const OdDbObjectContext* context) const {
  OdDbBlockReference* reference = referenceOrThrow(object);
  const OdResult result = OdDbObjectContextPE::addContext(reference, context);
  if (result != eOk) return result;
  OdDbObjectContexts::forEachAttribute(reference, [context](OdDbObject* attribute) {
    const OdDbObjectContextInterfacePtr own = OdDbObjectContextInterface::queryFor(attribute);
    if (!own.isNull()) (void)own->addContext(attribute, context);
  });
  return eOk;
}

OdResult OdDbObjectContextBlkRefPE::removeContext(OdDbObject* object, const OdDbObjectContext* context) const {
  OdDbBlockReference* reference = referenceOrThrow(object);
  const OdResult result = OdDbObjectContextPE::removeContext(reference, context);
  if (result != eOk) return result;
  OdDbObjectContexts::forEachAttribute(reference, [context](OdDbObject* attribute) {
    if (OdDbContextDataList* list = listOf(attribute, context)) (void)list->removeContext(context);
  });
  return eOk;
}

OdResult OdDbObjectContextBlkRefPE::setDefaultContext(OdDbObject* object, const OdDbObjectContext* context) const {
  OdDbBlockReference* reference = referenceOrThrow(object);
  const OdResult result = OdDbObjectContextPE::setDefaultContext(reference, context);
  if (result != eOk) return result;
  OdDbObjectContexts::forEachAttribute(reference, [context](OdDbObject* attribute) {
    if (OdDbContextDataList* list = listOf(attribute, context)) (void)list->makeDefault(context);
  });
  return eOk;
}

void odDbRegisterBlkRefObjectContextPE() {
  OdDbObjectContextBlkRefPE::rxInit();
  odDbAttachObjectContextPE(OdDbBlockReference::desc(), OdDbObjectContextBlkRefPE::desc());
}

void odDbUnregisterBlkRefObjectContextPE() {
  odDbDetachObjectContextPE(OdDbBlockReference::desc());
  OdDbObjectContextBlkRefPE::rxUninit();
}
