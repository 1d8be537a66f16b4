// The block reference's context data: its position, rotation and scale factors at one scale.

#include "entities/blocks/OdDbContextDataBlockReference.h"

#include "entities/blocks/OdDbBlockReference.h"
#include "entities/blocks/OdDbBlockReferenceImpl.h"
#include "geometry/math/OdGeMatrix3d.h"

ODRX_DEFINE_MEMBERS(OdDbBlkRefObjectContextData, OdDbObjectContextData, OD_T("AcDbBlkRefObjectContextData"),
                    nullptr, 0, 0, 0, OD_T(""), OD_T(""), 0)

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

void OdDbBlkRefObjectContextData::copyRecordFrom(const OdDbObjectContextData& source) {
  OdDbObjectContextData::copyRecordFrom(source);
  if (const auto* other = dynamic_cast<const OdDbBlkRefObjectContextData*>(&source)) {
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

OdDbObjectContextDataPtr referenceContextData(const OdDbObject* object, const OdDbAnnotationScale* context) {
  OdDbBlockReferencePtr reference = OdDbBlockReference::tryCast(object);
  if (reference.isNull()) return OdDbObjectContextDataPtr();
  const OdDbBlockReferenceImpl* impl = OdDbBlockReferenceImpl::getImpl(reference.get());
  OdDbBlkRefObjectContextDataPtr data = OdDbBlkRefObjectContextData::createObject();
  data->setContext(context);
  data->assignContextPosition(impl->ocsPosition());
  data->assignContextRotation(impl->m_rotation);
  data->assignContextScaleFactors(impl->m_scale);
  return OdDbObjectContextDataPtr(data.get());
}
