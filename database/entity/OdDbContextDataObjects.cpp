// The context data classes: the common part (context and default flag) and the block reference's.

#include "database/entity/OdDbContextDataBlockReference.h"
#include "database/entity/OdDbContextDataObject.h"

#include "entities/OdDbBlockReference.h"
#include "entities/OdDbBlockReferenceImpl.h"
#include "geometry/OdGeMatrix3d.h"
#include "runtime/OdError.h"
#include "runtime/OdRxObjectImpl.h"

ODRX_DEFINE_MEMBERS(OdDbObjectContextData, OdRxObject, OD_T("AcDbObjectContextData"), nullptr, 0, 0, 0, OD_T(""),
                    OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdDbBlkRefObjectContextData, OdDbObjectContextData, OD_T("AcDbBlkRefObjectContextData"),
                    nullptr, 0, 0, 0, OD_T(""), OD_T(""), 0)

OdDbObjectContextDataPtr OdDbObjectContextData::createObject() {
  return OdRxObjectImpl<OdDbObjectContextData>::createObject();
}

void OdDbObjectContextData::setContext(const OdDbAnnotationScale* scale) {
  m_context = const_cast<OdDbAnnotationScale*>(scale);
}

bool OdDbObjectContextData::isForContext(const OdDbAnnotationScale* scale) const {
  return !m_context.isNull() && m_context->isSameScale(scale);
}

void OdDbObjectContextData::copyBaseFrom(const OdDbObjectContextData& other) {
  m_context = other.m_context;
  m_isDefault = false;
}

OdDbObjectContextDataPtr OdDbObjectContextData::duplicate() const {
  OdDbObjectContextDataPtr copy = createObject();
  copy->copyBaseFrom(*this);
  return copy;
}

void OdDbObjectContextData::applyToEntity(OdDbEntity*) const {}

OdDbObjectContextDataPtr odDbContextDataOf(const OdRxObjectPtr& entry) {
  if (entry.isNull()) throw OdError(eNullObjectPointer);
  return OdDbObjectContextDataPtr(entry);  // OdError_NotThatKindOfClass for another class
}

OdDbBlkRefObjectContextDataPtr OdDbBlkRefObjectContextData::createObject() {
  return OdRxObjectImpl<OdDbBlkRefObjectContextData>::createObject();
}

OdDbObjectContextDataPtr OdDbBlkRefObjectContextData::duplicate() const {
  OdDbBlkRefObjectContextDataPtr copy = createObject();
  copy->copyBaseFrom(*this);
  copy->m_position = m_position;
  copy->m_rotation = m_rotation;
  copy->m_scale = m_scale;
  return OdDbObjectContextDataPtr(copy.get());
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

void odDbRegisterContextDataClasses() {
  OdDbObjectContextData::rxInit();
  OdDbBlkRefObjectContextData::rxInit();
}

void odDbUnregisterContextDataClasses() {
  OdDbBlkRefObjectContextData::rxUninit();
  OdDbObjectContextData::rxUninit();
}
