// The common part of context data: the context and the default flag.

#include "database/entity/OdDbContextDataObject.h"

#include "runtime/OdError.h"
#include "runtime/OdRxObjectImpl.h"

ODRX_DEFINE_MEMBERS(OdDbObjectContextData, OdRxObject, OD_T("AcDbObjectContextData"), nullptr, 0, 0, 0, OD_T(""),
                    OD_T(""), 0)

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

void odDbRegisterContextDataClasses() { OdDbObjectContextData::rxInit(); }

void odDbUnregisterContextDataClasses() { OdDbObjectContextData::rxUninit(); }
